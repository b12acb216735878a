#include "partnerimport/ImportWindow.h"

#include "core/DataModule.h"
#include "core/Errors.h"
#include "core/PartnerOptions.h"
#include "core/ProgramState.h"
#include "core/TextFiles.h"
#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportOutcomeText.h"
#include "partnerimport/ImportPipeline.h"
#include "platform/archive/Archive.h"
#include "platform/workbook/Workbook.h"
#include "masterdata/ConnectionRefresh.h"
#include "masterdata/Launcher.h"
#include "masterdata/PartnerButtons.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace partnerimport {

using namespace Qt::StringLiterals;

namespace {

constexpr int kHelpContext = 800;
constexpr int kFileNameOption = 4;  // OpzioniClientiSpeciali.NomeFileImportazione
constexpr int kFlowTop = 80;

}  // namespace

TfrmImportaTracciati::TfrmImportaTracciati() {
  setObjectName(u"frmImportaTracciati"_s);
  setCaption(u"Importa da Tracciato Record"_s);
  setHelpContext(kHelpContext);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(1220, 680);

  forms::Builder ui(this);
  forms::ToolBar bar = ui.toolBar(u"ToolBar2");
  spdHelp = bar.button(u"spdHelp", u"Aiuto", u"Guida in linea del programma");
  spdIndietro = bar.button(u"spdIndietro", u"Indietro", u"Torna indietro");
  Partners = ui.add<shell::PartnerButtons>(u"PartnerButtons", {}, shell::PartnerWindow::Import);
  // The panel's grid gives way to the flow layout of placeButtons.
  Partners->startFlow(kFlowTop, [](int number) { return number == 15 ? 112 : 110; },
                      [this](int number) { btnClienteClick(number); });
  chkCodificaUtf = ui.checkBox(u"chkCodificaUtf", u"Codifica caratteri UTF8");
  ProgressBar1 = ui.progressBar(u"ProgressBar1");
  ProgressBar1->setFixedHeight(60);
  ProgressBar1->setValue(0);
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

void TfrmImportaTracciati::resizeEvent(QResizeEvent* event) {
  forms::Form::resizeEvent(event);
  placeButtons();
}

void TfrmImportaTracciati::placeButtons() { Partners->flow(kFlowTop); }

void TfrmImportaTracciati::btnClienteClick(int button) {
  const shell::PartnerSlot* partner = shell::PartnerOfButton(button);
  if (partner == nullptr) return;
  const ImportLayout* layout = LayoutOfButton(button);
  if (layout == nullptr) {
    // A partner whose layout is not built yet.
    shell::OpenNotAvailable(u"Importazione "_s + QString::fromUtf16(partner->key), shell::ShowMode::Modal);
    return;
  }
  const auto slot = static_cast<std::size_t>(partner->slot);
  const ImportCustomer customer{core::PartnerCustomerId[slot], core::PartnerCustomerName[slot]};
  const QString fileName =
      core::GetPartnerOptionText(layout->partnerKey, *form_DB->TableOpzioniClientiSpeciali, kFileNameOption);
  const QString path = forms::openFileDialog(u"Tracciato "_s + customer.name + fileName + layout->filterEnd);
  if (path.isEmpty()) return;
  if (!QFile::exists(path)) throw core::FileError(u"Impossibile aprire il file \"%1\"."_s.arg(path));

  ImportPipeline pipeline(*form_DB->Connessione, *layout, customer, core::ComputerName);
  pipeline.progress = [this](int line, int) { ProgressBar1->setValue(line); };
  pipeline.fileName = QFileInfo(path).fileName();
  ProgressBar1->setMinimum(0);
  ProgressBar1->setValue(0);
  ImportOutcome outcome;
  try {
    if (layout->form == RecordForm::Cells) {
      // The workbook is read whole, and the suite ended, before anything is written.
      forms::BusyCursor busy;
      workbook::Workbook book(path);
      ProgressBar1->setMaximum(workbook::kRowBound);
      outcome = pipeline.run(book.sheet());
    } else {
      const QString text = core::LoadTextFile(
          path, false, chkCodificaUtf->isChecked() ? core::TextEncoding::Utf8 : core::TextEncoding::Windows1252);
      const QStringList lines = SplitImportLines(text);
      if (std::all_of(lines.begin(), lines.end(), [](const QString& l) { return l.trimmed().isEmpty(); })) return;
      ProgressBar1->setMaximum(static_cast<int>(lines.size()));
      outcome = pipeline.run(lines);
    }
  } catch (const workbook::WorkbookError& e) {
    forms::showMessage(e.message(), u"Messaggio di errore"_s);
    return;
  } catch (const ImportError& e) {
    forms::showMessage(e.text(), u"Messaggio di errore"_s);
    return;
  }
  if (outcome.staged == 0) {
    forms::showMessage(u"Il file non contiene spedizioni da importare."_s, u"Messaggio di avviso"_s);
    ProgressBar1->setValue(0);
    return;
  }
  shell::RefreshConnection(*form_DB, core::ComputerName);
  archive::Query& options = *form_DB->TableOpzioni;
  if (options.active() && !options.isEmpty() && options.fieldByName(u"EliminaFilesDopoImportazione"_s).asBoolean())
    QFile::remove(path);
  QString message = ImportOutcomeText(outcome);
  for (const QString& notice : outcome.notices) message += u'\n' + notice;
  forms::showMessage(message, u"Messaggio di avviso"_s);
  ProgressBar1->setValue(0);
}

}  // namespace partnerimport
