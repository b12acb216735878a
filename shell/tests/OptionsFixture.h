#pragma once
// The fixture of the options window tests: the data module on a fresh
// archive with the shared queries the window uses open, the programs'
// folder (where the encryption key of velmora.ini is written) in a
// temporary folder, the launcher's page captions fixed, the associated
// program opener recorded, and the window driven as a user would.

#include "core/Deployment.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "shell/HelpVideos.h"
#include "shell/Options.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/TestSupport.h"

#include <QTabWidget>
#include <QUrl>

namespace shelltest {

class OptionsTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    programs_ = std::make_unique<testsupport::TempDir>();
    core::SetProgramsFolder(programs_->path());
    shell::SetUrlOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    core::AccountPickMode = false;
    core::AccountPicked = false;
    for (archive::Query* q : {form_DB->TableOpzioni, form_DB->Table12, form_DB->TableModPaga,
                              form_DB->TableContabilitaCercaConti, form_DB->TableContabilitaConti,
                              form_DB->TableTipoEsportazioniCrystalReport, form_DB->TableSerieFatturazione})
      q->open();
  }
  void TearDown() override {
    driver.reset();
    shell::SetUrlOpener({});
    core::SetProgramsFolder(QString());
    core::AccountPickMode = false;
    core::AccountPicked = false;
    MasterFormsTest::TearDown();
    programs_.reset();
  }
  // The window on screen, its start tab list the launcher's nine pages.
  shell::TfrmOpzioni& open() {
    shell::TfrmOpzioni* form = shell::frmOpzioni.get();
    form->StartTabCaptions = [] {
      return QStringList{QStringLiteral("Archivio"), QStringLiteral("Attività"), QStringLiteral("Documenti Clienti"),
                         QStringLiteral("Documenti Fornitori"), QStringLiteral("Stampe"), QStringLiteral("Storico"),
                         QStringLiteral("Scadenziario"), QStringLiteral("Utility"), QStringLiteral("Video")};
    };
    form->PageControl1->setCurrentIndex(0);
    driver = std::make_unique<forms::testkit::Driver>(form);
    return *form;
  }
  // Brings a tab forward, as the user's click on it.
  void tab(int index) {
    shell::frmOpzioni->PageControl1->setCurrentIndex(index);
    forms::testkit::settle();
  }
  QVariant option(const QString& field) { return stored(QStringLiteral("select %1 from opzioni").arg(field)); }
  QVariant company(const QString& field) { return stored(QStringLiteral("select %1 from ditta").arg(field)); }
  // The current, unsaved value of the shared options row.
  QVariant pending(const QString& field) { return form_DB->TableOpzioni->fieldByName(field).value(); }

  std::unique_ptr<testsupport::TempDir> programs_;
  std::unique_ptr<forms::testkit::Driver> driver;
  std::vector<QUrl> opened;
};

}  // namespace shelltest
