// The values an office's "SQLAggio.sql" stores into the archive's own
// tables, on a fresh archive and on the layouts of archives made by earlier
// builds: each as Jet converts it for its column, and a value past its
// column's kind stopping the script whole.
#include "masterdata/UpgradeScript.h"
#include "schema/Schema.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray readBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

QString declaredStatement(const QString& table) {
  for (const schema::DeclaredTable& t : schema::declaredTables())
    if (t.name == table) return t.statement;
  return {};
}

// The archive's tables as a fresh archive has them, or as an earlier build
// left them: invoices with their amounts in plain numbers and the company
// without its last columns; owner-drivers' instalments before their period;
// shipments before some of their indexes.
enum class Layout { Fresh, InvoicesInNumbers, InstalmentsWithoutPeriod, ShipmentsWithoutIndexes };

void makeLayout(archive::Connection& c, Layout layout) {
  switch (layout) {
    case Layout::Fresh: break;
    case Layout::InvoicesInNumbers: {
      QString invoices = declaredStatement(u"fattura"_s);
      invoices.replace(u" CURRENCY"_s, u" DOUBLE"_s);
      QString company = declaredStatement(u"ditta"_s);
      company.remove(QRegularExpression(u",\\s*(CertificatoCADbOnline|NonCifrataDbOnline) [^,]*(?=,|$)"_s));
      c.execute(u"DROP TABLE fattura"_s);
      c.execute(invoices);
      c.execute(u"DROP TABLE ditta"_s);
      c.execute(company);
      break;
    }
    case Layout::InstalmentsWithoutPeriod:
      c.execute(u"DROP TABLE PadronciniScadenze"_s);
      c.execute(u"CREATE TABLE PadronciniScadenze (Id COUNTER CONSTRAINT PK_PadronciniScadenze PRIMARY KEY, "
                u"DataPagamento DATETIME, DataScadenza DATETIME, Padroncino_ID LONG, Numero LONG, "
                u"DataRiferimento DATETIME, Importo CURRENCY, Pagato YESNO, ModPagamento_Id LONG, "
                u"Banca_ID LONG, Note TEXT(255), Dettagli TEXT(255))"_s);
      break;
    case Layout::ShipmentsWithoutIndexes:
      c.execute(u"DROP INDEX IX_Spedizioni_TipoPorto_id ON Spedizioni"_s);
      c.execute(u"DROP INDEX IX_Spedizioni_DestinatarioComune_id ON Spedizioni"_s);
      break;
  }
}

// Every script begins with an invoice of 10 euro and this workstation's
// print job, so that its statements have rows to change.
const QByteArray kRows = "INSERT INTO fattura (Num, Cliente, TotFattura) VALUES (1, 'Rossi', 10);\r\n"
                         "INSERT INTO TempStampa (NomeComputer, TipoEsportazione) VALUES ('PC1', 1);\r\n";

struct Case {
  const char* statements;  // after kRows
  const char* column;      // the column the refusal names; nullptr when the script runs
  const char* check;       // when it runs: the value stored
  double stored;
};

const Case kCases[] = {
    // Past the kind's range: Jet's "Overflow", the script refused whole.
    {"UPDATE fattura SET Num = 2147483648 WHERE Cliente = 'Rossi'", "Num", nullptr, 0},
    {"UPDATE fattura SET Num = -2147483649", "Num", nullptr, 0},
    {"INSERT INTO TempStampa (NomeComputer, TipoEsportazione) VALUES ('PC2', 32768)", "TipoEsportazione", nullptr, 0},
    {"UPDATE TempStampa SET TipoEsportazione = -32769", "TipoEsportazione", nullptr, 0},
    {"ALTER TABLE fattura ADD COLUMN Copie BYTE;\r\nUPDATE fattura SET Copie = 256", "Copie", nullptr, 0},
    {"ALTER TABLE fattura ADD COLUMN Copie BYTE;\r\nUPDATE fattura SET Copie = -1", "Copie", nullptr, 0},
    {"INSERT INTO PadronciniScadenze (Numero, Importo) VALUES (1, 922337203685478)", "Importo", nullptr, 0},
    // Through a sub-select and a query read as a table, over the invoices.
    {"UPDATE fattura SET Num = (SELECT Count(*) * 2147483648 FROM fattura)", "Num", nullptr, 0},
    {"INSERT INTO PadronciniScadenze (Numero, Importo) SELECT Num, TotFattura * 100000000000000 "
     "FROM (SELECT Num, TotFattura FROM fattura)",
     "Importo", nullptr, 0},
    // Within the range: a fraction and a numeric text rounded half to even.
    {"UPDATE fattura SET Num = 2.5", nullptr, "SELECT Num FROM fattura", 2},
    {"UPDATE fattura SET Num = -2.5", nullptr, "SELECT Num FROM fattura", -2},
    {"UPDATE fattura SET Num = '2,5'", nullptr, "SELECT Num FROM fattura", 2},
    {"UPDATE fattura SET Num = (SELECT TotFattura / 4 FROM fattura)", nullptr, "SELECT Num FROM fattura", 2},
    {"INSERT INTO TempStampa (NomeComputer, TipoEsportazione) VALUES ('PC2', '3,5')", nullptr,
     "SELECT TipoEsportazione FROM TempStampa WHERE NomeComputer = 'PC2'", 4},
    {"INSERT INTO PadronciniScadenze (Numero, Importo) SELECT TotFattura / 4, '12,34567' "
     "FROM (SELECT TotFattura FROM fattura)",
     nullptr, "SELECT Numero + Importo FROM PadronciniScadenze", 14.3457},
};

TEST(UpgradeScriptValues, AreStoredAsJetStoresThemAndAValuePastItsKindStopsTheScriptWhole) {
  const std::pair<Layout, const char*> layouts[] = {
      {Layout::Fresh, "fresh archive"},
      {Layout::InvoicesInNumbers, "invoices in plain numbers"},
      {Layout::InstalmentsWithoutPeriod, "instalments without their period"},
      {Layout::ShipmentsWithoutIndexes, "shipments without their indexes"},
  };
  for (const auto& [layout, name] : layouts) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(name) + ": " + c.statements);
      testsupport::TempArchive archive;
      archive::Connection& connection = archive.connection();
      makeLayout(connection, layout);
      const QString script = archive.folder() + u"/SQLAggio.sql"_s;
      const QByteArray text = kRows + c.statements + ";\r\n";
      QFile f(script);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text);
      f.close();
      connection.close();
      const QByteArray before = readBytes(archive.path());
      connection.open(archive.connectionString());
      archive::Command command(connection);
      if (c.column) {
        try {
          shell::RunUpgradeScript(connection, command, script);
          ADD_FAILURE() << "the script ran";
        } catch (const archive::ArchiveError& e) {
          EXPECT_TRUE(e.message().contains(u"Overflow: il valore "_s)) << e.message().toStdString();
          EXPECT_TRUE(e.message().contains(u"per il campo '%1'"_s.arg(QLatin1String(c.column))))
              << e.message().toStdString();
        }
        EXPECT_FALSE(connection.inTransaction());
        EXPECT_EQ(readBytes(script), text);
        connection.close();
        EXPECT_EQ(readBytes(archive.path()), before);
      } else {
        try {
          EXPECT_TRUE(shell::RunUpgradeScript(connection, command, script));
          EXPECT_FALSE(QFileInfo::exists(script));
          const QVariant stored = archive::FirstValue(connection, QString::fromUtf8(c.check));
          EXPECT_DOUBLE_EQ(stored.toDouble(), c.stored) << stored.toString().toStdString();
        } catch (const archive::ArchiveError& e) {
          ADD_FAILURE() << e.message().toStdString();
        }
      }
    }
  }
}

}  // namespace
