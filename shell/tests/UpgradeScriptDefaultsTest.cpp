// An office's "SQLAggio.sql" that adds a column with a DEFAULT to the
// invoices, on a new archive and on each earlier layout: every invoice,
// those there before the column as those added after it, holds the default
// as the column stores it, or the script is refused whole, naming the
// column, the archive left as it was and the script kept.
#include "core/Deployment.h"
#include "platform/forms/testkit/TestKit.h"
#include "shell/ArchiveStartup.h"
#include "shell/tests/ShellTestSupport.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using shelltest::readBytes;
using namespace Qt::StringLiterals;

namespace {

TEST(UpgradeScriptDefaults, AreStoredInEveryInvoiceOrStopTheScriptWholeOnEachLayout) {
  struct Case {
    const char* column;
    const char* definition;  // after the column's name
    const char* stored;      // every invoice's value as the user reads it; nullptr: refused
    const char* refusal;     // part of the refusal, before the column's name
  };
  const Case cases[] = {
      {"CopieTesto", "LONG DEFAULT '2,5'", "2", nullptr},
      {"CopieMezze", "LONG DEFAULT 2.5", "2", nullptr},
      {"Arrotondo", "LONG DEFAULT -0.5", "0", nullptr},
      {"Nessuna", "LONG DEFAULT Null", "", nullptr},
      {"Maggiorazione", "CURRENCY DEFAULT '12,34567'", "12,3457", nullptr},
      {"Scadenza", "DATETIME DEFAULT '30/06/2024'", "30/06/2024", nullptr},
      {"Stampata", "YESNO DEFAULT 'S\xEC'", "True", nullptr},  // the script's Windows-1252 'Sì'
      {"Copie", "BYTE DEFAULT 3000000", nullptr, "Overflow: il valore 3000000 è fuori dall'intervallo di un Byte"},
      {"Copie", "BYTE DEFAULT -1", nullptr, "Overflow: il valore -1 è fuori dall'intervallo di un Byte"},
      {"Sconto", "CURRENCY DEFAULT 'abc'", nullptr, "'abc' non è un numero valido"},
      {"Giorni", "LONG DEFAULT #6/30/2024#", nullptr, "'2024-06-30 00:00:00' non è un valore intero valido"},
  };
  for (const auto& [name, make] : shelltest::archivesOfEveryLayout()) {
    testsupport::TempDir programs;
    testsupport::TempDir share;
    forms::testkit::ScriptedPrompter prompter;
    core::SetProgramsFolder(programs.path());
    make(share.path());
    const QString archivePath = QDir(share.path()).filePath("archivio.mdb");
    core::WriteArchiveLocation(archivePath, core::ProgramsFolder());
    archive::Connection connection;
    shell::ArchiveStartup startup(connection);
    startup.setCreationPause({});
    startup.runSteps();  // the layout brought up to date first
    for (const Case& c : cases) {
      const QString column = QString::fromUtf8(c.column);
      const QByteArray script = "INSERT INTO fattura (Num, Cliente, TotFattura) VALUES (901, 'Rossi', 10);\r\n"
                                "ALTER TABLE fattura ADD COLUMN " + QByteArray(c.column) + ' ' + c.definition +
                                ";\r\nINSERT INTO fattura (Num, Cliente, TotFattura) VALUES (902, 'Bianchi', 5);\r\n";
      SCOPED_TRACE(name + ": " + script.toStdString());
      connection.close();
      const QByteArray before = readBytes(archivePath);
      share.write("SQLAggio.sql", script);
      try {
        startup.runSteps();
        if (!c.stored) ADD_FAILURE() << "the script ran";
      } catch (const archive::ArchiveError& e) {
        if (c.stored) {
          ADD_FAILURE() << e.what();
        } else {
          EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
          EXPECT_TRUE(e.message().contains(u"per il campo '%1'"_s.arg(column))) << e.message().toStdString();
        }
      }
      if (c.stored) {
        EXPECT_FALSE(QFileInfo::exists(share.file("SQLAggio.sql")));
        archive::Query q(&connection);
        q.setSql(u"SELECT Num, %1 FROM fattura ORDER BY Id"_s.arg(column));
        q.open();
        int invoices = 0;
        bool added = false;
        for (q.first(); !q.eof(); q.next(), ++invoices) {
          SCOPED_TRACE(q.field(0).asString().toStdString());
          EXPECT_EQ(q.field(1).asString().toStdString(), c.stored);
          added = added || q.field(0).asInteger() == 902;
        }
        EXPECT_GE(invoices, 2);
        EXPECT_TRUE(added);
        // The next script's invoices are its own.
        connection.execute(u"DELETE FROM fattura WHERE Num > 900"_s);
      } else {
        EXPECT_EQ(readBytes(share.file("SQLAggio.sql")), script);
        connection.close();
        EXPECT_EQ(readBytes(archivePath), before);
        QFile::remove(share.file("SQLAggio.sql"));
      }
    }
    connection.close();
    core::SetProgramsFolder({});
  }
}

}  // namespace
