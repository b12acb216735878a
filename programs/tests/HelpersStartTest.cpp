// A new office's programs' folder where only creaarchivio has run: every
// helper program's start-up finds the archive through what creaarchivio
// left there and opens it.
#include "core/ComputerName.h"
#include "core/Deployment.h"
#include "einvoiceeditor/DataModule.h"
#include "einvoiceeditor/ProgramState.h"
#include "einvoiceeditor/Startup.h"
#include "exporttool/ExportData.h"
#include "exporttool/ExportWindows.h"
#include "monthlycheck/CheckWindow.h"
#include "platform/forms/testkit/TestKit.h"
#include "publisher/PublisherWindows.h"
#include "reportprinter/TForm1.h"
#include "schema/Schema.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/EarlierLayouts.h"
#include "testsupport/archive/ObservedStatements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

class NewOffice : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = work.file(QStringLiteral("programmi"));
    runCreaarchivio(folder);
    core::SetProgramsFolder(folder);
  }
  static void runCreaarchivio(const QString& where) {
    const QString tool = QDir(testsupport::programsDir()).filePath(QStringLiteral("creaarchivio"));
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << tool.toStdString();
    QProcess p;
    p.start(tool, {where});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  }
  void TearDown() override {
    forms::destroyAllForms();
    exporttool::form_DB().close();
    publisher::form_DB().close();
    monthlycheck::form_DB().close();
    core::SetProgramsFolder({});
  }
  // No message on finding or opening the archive (the missing help files
  // and the web settings of a fresh archive are told, and are not that).
  void expectNoArchiveMessage() {
    for (const auto& m : prompter.messages())
      EXPECT_FALSE(m.text.contains(QStringLiteral("percorso.txt")) ||
                   m.text.contains(QStringLiteral("Impossibile aprire l'archivio")))
          << m.text.toStdString();
  }

  testsupport::TempDir work;
  QString folder;
  forms::testkit::ScriptedPrompter prompter;
};

TEST_F(NewOffice, EveryHelperOpensTheArchiveThatCreaarchivioMade) {
  {
    SCOPED_TRACE("Esportazioni");
    exporttool::Form1->showModeless();
    EXPECT_TRUE(exporttool::form_DB().Connessione.connected());
    EXPECT_FALSE(exporttool::Form1->programEnded());
  }
  {
    SCOPED_TRACE("Rondavo");
    publisher::Form1->showModeless();
    EXPECT_TRUE(publisher::form_DB().Connessione.connected());
  }
  {
    SCOPED_TRACE("Calvessa");
    monthlycheck::Form1->setArguments({QStringLiteral("1")});
    monthlycheck::Form1->showModeless();
    EXPECT_TRUE(monthlycheck::form_DB().Connessione.connected());
    EXPECT_FALSE(monthlycheck::Form1->programEnded());
  }
  {
    SCOPED_TRACE("Quintelo");
    quintelo::InvoiceStartup(*quintelo::form_DB).run();
    EXPECT_TRUE(quintelo::form_DB->connessioneVelmora->connected());
    EXPECT_EQ(QFileInfo(quintelo::MainArchivePath).canonicalFilePath(),
              QFileInfo(QDir(folder).filePath(QStringLiteral("archivio.mdb"))).canonicalFilePath());
  }
  expectNoArchiveMessage();
  {
    SCOPED_TRACE("Stampa");
    prompter.clear();
    reportprinter::TForm1 form;
    // The archive opened: what is missing is only a print job.
    EXPECT_EQ(form.FormLoad(core::ProgramsFolder(), core::ReadComputerName()), reportprinter::kExitNoJob);
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Nessuna stampa in attesa")));
  }
}

// An archive left on an earlier layout (the monthly VAT settlements without
// the moment they were computed): each helper's start brings it up to date
// before working on it, as the main program's start does.
TEST_F(NewOffice, EveryHelperBringsAnArchiveOfAnEarlierLayoutUpToDate) {
  const QString connectionString = core::BuildConnectionString(QDir(folder).filePath(QStringLiteral("archivio.mdb")),
                                                                core::ReadWorkgroupLogin(folder));
  const auto columns = [&] {
    archive::Connection c;
    c.open(connectionString);
    archive::Query q(&c);
    q.setSql(QStringLiteral("SELECT * FROM ContabilitaChiusuraIvaMensile"));
    q.open();
    QStringList names;
    for (int i = 0; i < q.fieldCount(); ++i) names << q.field(i).name();
    return names;
  };
  const auto makeEarlier = [&] {
    const auto declared = schema::declaredTables();
    QString statement = std::find_if(declared.begin(), declared.end(), [](const schema::DeclaredTable& t) {
                          return t.name == QStringLiteral("ContabilitaChiusuraIvaMensile");
                        })->statement;
    statement.remove(QRegularExpression(QStringLiteral(",\\s*DataCalcolo [^,)]*")));
    archive::Connection c;
    c.open(connectionString);
    c.execute(QStringLiteral("DROP TABLE ContabilitaChiusuraIvaMensile"));
    c.execute(statement);
    c.execute(QStringLiteral("INSERT INTO ContabilitaChiusuraIvaMensile (Anno, Mese) VALUES (2025, 11)"));
  };
  const std::pair<const char*, std::function<void()>> helpers[] = {
      {"Esportazioni", [] { exporttool::Form1->showModeless(); }},
      {"Rondavo", [] { publisher::Form1->showModeless(); }},
      {"Calvessa",
       [] {
         monthlycheck::Form1->setArguments({QStringLiteral("1")});
         monthlycheck::Form1->showModeless();
       }},
      {"Quintelo", [] { quintelo::InvoiceStartup(*quintelo::form_DB).run(); }},
      {"Stampa",
       [] {
         reportprinter::TForm1 form;
         EXPECT_EQ(form.FormLoad(core::ProgramsFolder(), core::ReadComputerName()), reportprinter::kExitNoJob);
       }},
  };
  for (const auto& [name, start] : helpers) {
    SCOPED_TRACE(name);
    makeEarlier();
    ASSERT_FALSE(columns().contains(QStringLiteral("DataCalcolo")));
    start();
    EXPECT_TRUE(columns().contains(QStringLiteral("DataCalcolo")));
    forms::destroyAllForms();
    exporttool::form_DB().close();
    publisher::form_DB().close();
    monthlycheck::form_DB().close();
    quintelo::form_DB->connessioneVelmora->close();
    quintelo::form_DB->Connessione->close();
  }
  expectNoArchiveMessage();
}

// What a helper's start costs follows what it shows: none of its
// statements reads a table of the archive's history whole.
TEST_F(NewOffice, NoHelperStartReadsTheHistoryWhole) {
  std::vector<archive::StatementRun> ran;
  for (archive::Connection* c : {&exporttool::form_DB().Connessione, &publisher::form_DB().Connessione,
                                 &monthlycheck::form_DB().Connessione, quintelo::form_DB->connessioneVelmora})
    c->setStatementObserver([&ran](const archive::StatementRun& r) { ran.push_back(r); });
  exporttool::Form1->showModeless();
  publisher::Form1->showModeless();
  monthlycheck::Form1->setArguments({QStringLiteral("1")});
  monthlycheck::Form1->showModeless();
  quintelo::InvoiceStartup(*quintelo::form_DB).run();
  for (archive::Connection* c : {&exporttool::form_DB().Connessione, &publisher::form_DB().Connessione,
                                 &monthlycheck::form_DB().Connessione, quintelo::form_DB->connessioneVelmora})
    c->setStatementObserver({});
  ASSERT_FALSE(ran.empty());
  // A field list read with a condition that holds for no row reads none.
  std::erase_if(ran, [](const archive::StatementRun& r) { return r.text.endsWith(QStringLiteral("WHERE 1 = 0")); });

  static const QRegularExpression history(
      QStringLiteral(R"(^SCAN (Spedizioni|fattura|fattdett|FatturaDettaglio_Righe|FatturaScadenze|Pagamenti|)"
                     R"(Anomalie|Giacenze|Borderau|finanzia|DistinteUscita|DistinteResi)\b)"),
      QRegularExpression::CaseInsensitiveOption);
  for (const QString& step : testsupport::QueryPlans(QDir(folder).filePath(QStringLiteral("archivio.mdb")), ran))
    EXPECT_FALSE(history.match(step).hasMatch()) << step.toStdString();
}

}  // namespace

namespace {

// A copy of the archive on a folder this workstation may only read, of the
// current layout: made new by creaarchivio, of the last release (its layout
// current, never marked as checked), or of an earlier release brought up to
// date by a start. The helpers that only read it, Stampa and Esportazioni,
// open it and write nothing.
TEST_F(NewOffice, TheReadingHelpersOpenACurrentArchiveOnAReadOnlyFolder) {
  const auto byCreaarchivio = [](const QString& share) {
    runCreaarchivio(share);
    QFile::remove(QDir(share).filePath(QStringLiteral("percorso.txt")));
  };
  const auto ofTheLastRelease = [](const QString& share) {
    schema::createArchive(share);
    archive::Connection c;
    c.open(schema::connectionString(share));
    c.setHeaderMark(0);
  };
  const auto upgraded = [](const QString& share) {
    testsupport::MakeEarlierArchive(share, testsupport::EarlierLayouts().front());
    archive::Connection c;
    c.open(schema::connectionString(share));
    ASSERT_FALSE(schema::bringLayoutUpToDate(c, schema::connectionString(share)).isEmpty());
  };
  const std::pair<const char*, std::function<void(const QString&)>> archives[] = {
      {"creaarchivio", byCreaarchivio}, {"ultima versione", ofTheLastRelease}, {"aggiornato", upgraded}};
  for (const auto& [name, make] : archives) {
    SCOPED_TRACE(name);
    testsupport::TempDir share;
    make(share.path());
    const QString archivePath = QDir(share.path()).filePath(QStringLiteral("archivio.mdb"));
    core::WriteArchiveLocation(archivePath, folder);
    const QByteArray before = [&] {
      QFile f(archivePath);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    prompter.clear();
    {
      testsupport::ReadOnlyFolder readOnly(share.path());
      {
        SCOPED_TRACE("Esportazioni");
        exporttool::Form1->showModeless();
        EXPECT_TRUE(exporttool::form_DB().Connessione.connected());
        EXPECT_FALSE(exporttool::Form1->programEnded());
        EXPECT_TRUE(exporttool::form_DB().TableQuery.active());
      }
      expectNoArchiveMessage();
      {
        SCOPED_TRACE("Stampa");
        prompter.clear();
        reportprinter::TForm1 form;
        EXPECT_EQ(form.FormLoad(core::ProgramsFolder(), core::ReadComputerName()), reportprinter::kExitNoJob);
        EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("Nessuna stampa in attesa")))
            << prompter.lastText().toStdString();
      }
      forms::destroyAllForms();
      exporttool::form_DB().close();
    }
    QFile f(archivePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
  }
}

}  // namespace
