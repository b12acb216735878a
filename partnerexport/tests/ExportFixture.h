#pragma once
// The two export windows on a temporary archive, as the office uses them:
// the archive opened under the data module, this workstation named, the
// export folder in the test's own folder; partners linked to customers,
// bordereaux, shipments, holds and payments added as rows; an export run by
// a partner's button with the question and the dialog answered, the file
// read back line by line.

#include "core/DataModule.h"
#include "core/PrintHandoff.h"
#include "core/ProgramState.h"
#include "core/TextFiles.h"
#include "masterdata/ConnectionRefresh.h"
#include "partnerexport/ExportWindows.h"
#include "partnerexport/OutcomeExport.h"
#include "partnerexport/PartnerExportWindows.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QDir>
#include <QFile>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

namespace partnerexporttest {

using namespace Qt::StringLiterals;

class ExportFixture : public ::testing::Test {
 public:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    form_DB->Connessione->open(archive_->connectionString());
    core::ComputerName = u"PC-UFFICIO"_s;
  }
  void TearDown() override {
    forms::destroyAllForms();
    for (const Tform_DB::SharedQuery& q : form_DB->sharedQueries()) q.query->close();
    form_DB->Connessione->close();
    archive_.reset();
  }
  // The data module reads the test's rows; the windows are registered.
  void refresh() {
    shell::RefreshConnection(*form_DB, core::ComputerName);
    partnerexport::RegisterWindows();
  }

  void exec(const QString& sql) { archive_->connection().execute(sql); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive_->connection(), sql); }
  int count(const QString& from) { return stored(u"SELECT Count(*) FROM "_s + from).toInt(); }

  // One row of a table with the values given; its Id.
  qint64 insert(const QString& table, const QVariantMap& values) {
    QStringList names, marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      names << it.key();
      marks << u"?"_s;
      bound << it.value();
    }
    archive::Execute(archive_->connection(),
                     u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u", "), marks.join(u", ")), bound);
    return archive_->connection().lastIdentity();
  }

  int addCustomer(const QString& name) { return int(insert(u"Clienti"_s, {{u"Cliente"_s, name}})); }
  // The partner's options row active for the customer.
  void linkPartner(const QString& key, int customer, const QString& exportFileName = {}) {
    archive::Execute(archive_->connection(),
                     u"UPDATE OpzioniClientiSpeciali SET Attivo = True, Cliente_id = ?, NomeFileEsportazione = ? "
                     u"WHERE Nominativo = ?"_s,
                     {customer, exportFileName, key});
  }
  qint64 addBordereau(const QString& code, int customer) {
    return insert(u"Borderau"_s, {{u"Codice"_s, code}, {u"Cliente_id"_s, customer}, {u"Data"_s, QDate(2024, 3, 1)}});
  }

  // The file's lines: Windows-1252, every line ended by CR LF.
  static QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {u"<no file>"_s};
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << path.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = core::DecodeText(bytes, core::TextEncoding::Windows1252).split(u"\r\n"_s);
    lines.removeLast();
    for (const QString& l : lines) EXPECT_FALSE(l.contains(u'\n') || l.contains(u'\r'));
    return lines;
  }

  // The partner button clicked on a window, Yes to the question and the
  // path to the dialog (an empty path cancels it): the messages read (the
  // OK boxes; the questions are in prompts).
  QStringList click(forms::Form* window, int button, const QString& path, bool yes = true) {
    prompts.clear();
    if (yes) prompts.answerYes(); else prompts.answerNo();
    prompts.answerFile(path);
    forms::testkit::Driver d(window);
    EXPECT_TRUE(d.click(u"btnCliente%1"_s.arg(button))) << button;
    QStringList texts;
    for (const auto& m : prompts.messages())
      if (m.buttons == forms::MessageButtons::Ok) texts << m.text;
    return texts;
  }
  // The export by date of a range.
  QStringList exportByDate(int button, const QString& from, const QString& to, const QString& path) {
    partnerexport::frmEsportaData->maskDa->setText(from);
    partnerexport::frmEsportaData->maskA->setText(to);
    return click(partnerexport::frmEsportaData.get(), button, path);
  }
  // The export of the pending shipments, the window shown modally.
  QStringList exportPending(int button, const QString& path) {
    QStringList texts;
    modals.then([&](forms::Form& f) {
      texts = click(&f, button, path);
      f.close();
    });
    partnerexport::frmEsportaSpedizioni->showModal();
    return texts;
  }

  QString file(const QString& name) const { return dir_.file(name); }

  testsupport::TempUserData user_;
  testsupport::TempDir dir_;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

}  // namespace partnerexporttest
