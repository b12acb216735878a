#pragma once
// The data module on a fresh archive with the shared queries the
// accounting windows use open, message boxes and modal windows scripted,
// every global form destroyed at the end.

#include "accounting/AccountingWindows.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace accountingtest {

class AccountingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    archive_ = std::make_unique<testsupport::TempArchive>();
    open();
    accounting::RegisterWindows();
  }
  void TearDown() override {
    forms::destroyAllForms();
    closeAll();
    archive_.reset();
  }
  void open() { open(archive_->connectionString()); }
  // The data module on the archive of the connection string.
  void open(const QString& connectionString) {
    form_DB->Connessione->open(connectionString);
    archive::Query* list = form_DB->TableCercaPrimaNota;
    QString sql = list->sqlText();
    list->setSql(sql.replace(QStringLiteral("SELECT TOP 1 "), QStringLiteral("SELECT ")));
    for (archive::Query* q :
         {form_DB->Table5, form_DB->Table7, form_DB->Table9, form_DB->TableIva, form_DB->TableModPaga,
          form_DB->TableTipoPrimaNota, form_DB->TableOpzioni, form_DB->TablePersonalizzazioni, form_DB->TableGriglie,
          form_DB->TableContabilitaClassi, form_DB->TableContabilitaRaggruppamenti, form_DB->TableContabilitaConti,
          form_DB->TableContabilitaCercaRaggruppamenti, form_DB->TableContabilitaCercaConti, form_DB->Table2,
          form_DB->TableCercaPrimaNota, form_DB->TableMesi})
      q->open();
  }
  void closeAll() {
    for (const Tform_DB::SharedQuery& q : form_DB->sharedQueries()) q.query->close();
    form_DB->Connessione->close();
  }
  // Runs a statement on the archive past the shared queries.
  void exec(const QString& sql) { archive_->connection().execute(sql); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(archive_->connection(), sql); }
  int count(const QString& table, const QString& where = {}) {
    return stored(QStringLiteral("select count(*) from ") + table + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toInt();
  }
  // The shared queries read the rows written past them.
  void requeryAll() {
    for (archive::Query* q : {form_DB->TableContabilitaClassi, form_DB->TableContabilitaCercaRaggruppamenti,
                              form_DB->TableContabilitaCercaConti, form_DB->TableCercaPrimaNota, form_DB->Table5,
                              form_DB->TableIva, form_DB->TableOpzioni})
      q->requery();
  }

  // The print hand-off starts a report printer of the folder that ends at
  // once; the job rows stay for the test to read.
  static void useQuietReportPrinter(const QString& folder) {
    const QString stampa = folder + QStringLiteral("/Stampa");
    QFile f(stampa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(folder);
    form_DB->PrinterLaunch.pauseMs = 0;
  }

  // Replaces what a box holds, as a user selecting all and typing over.
  static void retype(forms::testkit::Driver& d, const QString& name, const QString& text) {
    d.focus(name);
    d.key(name, Qt::Key_A, Qt::ControlModifier);
    d.key(name, Qt::Key_Delete);
    if (!text.isEmpty()) d.type(name, text);
  }

  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  std::unique_ptr<testsupport::TempArchive> archive_;
};

// An accounting test whose prints are this workstation's ("PC1") jobs, handed
// to a report printer in programs_ that ends at once.
class AccountingPrintTest : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    core::ComputerName = QStringLiteral("PC1");
    useQuietReportPrinter(programs_.path());
  }
  void TearDown() override {
    core::ComputerName.clear();
    core::ReportNumber = 0;
    AccountingTest::TearDown();
  }
  // A field of this workstation's print job.
  QVariant job(const char* field) {
    return stored(QStringLiteral("select %1 from TempStampa where NomeComputer = 'PC1'").arg(QString::fromLatin1(field)));
  }

  testsupport::TempDir programs_;
};

}  // namespace accountingtest
