// What keeps a master row from being deleted: every row that points at it,
// named in the refusal with its count; a row nobody uses may go.

#include "core/References.h"

#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "schema/Schema.h"
#include "testsupport/archive/TempArchive.h"
#include "testsupport/archive/ObservedStatements.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct UseCase {
  const char* master;
  const char* insert;  // a row that uses the master row 900001
  const char* named;   // what the refusal calls it
};

// One use of each kind the office meets: documents and their rows, the cash
// book, instalments, remittances, the VAT settlements, shipments, staff and
// fleet, the program's options.
const UseCase kUses[] = {
    {"Bank", "INSERT INTO fattura (Banca_ID, FattNota, Carico) VALUES (900001, false, false)", "documenti"},
    {"Bank", "INSERT INTO finanzia (Banca_ID) VALUES (900001)", "prima nota"},
    {"Bank", "INSERT INTO FatturaScadenze (Banca_ID) VALUES (900001)", "scadenze"},
    {"Bank", "INSERT INTO Rimesse (Banca_ID) VALUES (900001)", "rimesse"},
    {"Bank", "INSERT INTO PadronciniScadenze (Banca_ID) VALUES (900001)", "padroncini"},
    {"Iva", "INSERT INTO fattdett (Iva_Id) VALUES (900001)", "righe di documenti"},
    {"Iva", "INSERT INTO Movimenti (Iva_ID) VALUES (900001)", "righe di acquisto"},
    {"Iva", "INSERT INTO ContabilitaChiusuraIvaMensileRighe (Iva_ID) VALUES (900001)", "liquidazioni Iva"},
    {"Comuni", "INSERT INTO Clienti (Cliente, Comune_id) VALUES ('Rossi', 900001)", "clienti"},
    {"Comuni", "INSERT INTO Fornitor (Fornitore, Comune_id) VALUES ('Ferri', 900001)", "fornitori"},
    {"Comuni", "INSERT INTO Spedizioni (DestinatarioComune_id) VALUES (900001)", "spedizioni"},
    {"Comuni", "INSERT INTO Personale (LuogoNascita_id) VALUES (900001)", "personale"},
    {"ClientiCategoria", "INSERT INTO Clienti (Cliente, Categoria_ID) VALUES ('Rossi', 900001)", "clienti"},
    {"FornitorCategoria", "INSERT INTO Fornitor (Fornitore, Categoria_ID) VALUES ('Ferri', 900001)", "fornitori"},
    {"ModPagamento", "UPDATE opzioni SET Carico_ModPagamento_Id = 900001", "opzioni"},
    {"ModPagamento", "INSERT INTO PadronciniScadenze (ModPagamento_Id) VALUES (900001)", "padroncini"},
    {"ModPagamento", "INSERT INTO finanzia (ModPagamento_Id) VALUES (900001)", "prima nota"},
    {"ModPagamento", "INSERT INTO Clienti (Cliente, Pagamento_ID) VALUES ('Rossi', 900001)", "clienti"},
    {"ContabilitaConti", "INSERT INTO Movimenti (ContabilitaConti_ID) VALUES (900001)", "righe di acquisto"},
    {"ContabilitaConti", "INSERT INTO finanzia (ContabilitaConti_ID) VALUES (900001)", "prima nota"},
    {"ContabilitaConti", "UPDATE opzioni SET conto_ID_Predefinito_su_Corrispettivi = 900001", "opzioni"},
    {"UnitaMisura", "INSERT INTO PreventiRighe (Um_ID) VALUES (900001)", "preventivi"},
    {"Personale", "INSERT INTO DistinteUscita (Personale_ID) VALUES (900001)", "distinte di consegna"},
    {"Padroncini", "INSERT INTO DistinteUscita (Padroncino_ID) VALUES (900001)", "distinte di consegna"},
    {"Carburanti", "INSERT INTO Vetture (Carburante_id) VALUES (900001)", "veicoli"},
    {"TipologiaConsegne", "INSERT INTO Spedizioni (TipoConsegna_id) VALUES (900001)", "spedizioni"},
    {"Clienti", "INSERT INTO finanzia (Cliente_id) VALUES (900001)", "prima nota"},
    {"Clienti", "INSERT INTO DistinteUscita (Cliente_Id) VALUES (900001)", "distinte di consegna"},
    {"Clienti", "INSERT INTO Spedizioni (Cliente_id, Fatturato) VALUES (900001, true)", "spedizioni fatturate"},
    {"Fornitor", "INSERT INTO finanzia (Fornitore_id) VALUES (900001)", "prima nota"},
};

TEST(References, EveryUseRefusesTheDeleteNamingItAndNoOtherRow) {
  for (const UseCase& use : kUses) {
    SCOPED_TRACE(use.insert);
    testsupport::TempArchive archive;
    archive::Connection& connection = archive.connection();
    const QString master = QString::fromLatin1(use.master);
    EXPECT_EQ(core::DeleteObstacle(connection, master, 900001), QString()) << "nothing uses it yet";
    connection.execute(QString::fromLatin1(use.insert));
    const QString refusal = core::DeleteObstacle(connection, master, 900001);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Impossibile eliminare"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QString::fromUtf8(use.named))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("(1)"))) << refusal.toStdString();
    // Another row of the same table is free.
    EXPECT_EQ(core::DeleteObstacle(connection, master, 900002), QString());
  }
}

TEST(References, AShipmentNotYetBilledDoesNotKeepItsCustomer) {
  testsupport::TempArchive archive;
  archive.connection().execute(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Fatturato) VALUES (7, false)"));
  EXPECT_EQ(core::DeleteObstacle(archive.connection(), QStringLiteral("Clienti"), 7), QString());
}

TEST(References, UsesOfOneKindAreCountedTogetherAndASetOfRowsIsCheckedAtOnce) {
  testsupport::TempArchive archive;
  archive::Connection& connection = archive.connection();
  for (const char* sql : {"INSERT INTO fattdett (Iva_Id) VALUES (5)", "INSERT INTO NotaCreditoRighe (Iva_Id) VALUES (5)",
                          "INSERT INTO fattdett (Iva_Id) VALUES (6)"})
    connection.execute(QString::fromLatin1(sql));
  EXPECT_EQ(core::DeleteObstacle(connection, QStringLiteral("Iva"), 5),
            QStringLiteral("Impossibile eliminare l'aliquota Iva: è ancora in uso in righe di documenti (2)."));
  EXPECT_TRUE(core::DeleteObstacleOfRows(connection, QStringLiteral("Iva"), QStringLiteral("5, 6"),
                                         QStringLiteral("le aliquote"))
                  .contains(QStringLiteral("righe di documenti (3)")));
}

// The check of a town or a freight term on a full archive: each use is
// asked whether it holds the row, only the uses that do are counted, and
// the shipments and documents are searched through their indexes, never
// read whole.
TEST(References, OnlyTheUsesThatHoldTheRowAreCountedAndTheBigTablesAreSearchedByIndex) {
  struct Case {
    const char* master;
    const char* column;  // of Spedizioni
    const char* named;
  };
  for (const Case& c : {Case{"Comuni", "DestinatarioComune_id", "spedizioni (2)"},
                        Case{"FatturaPorto", "TipoPorto_id", "spedizioni (2)"}}) {
    SCOPED_TRACE(c.master);
    testsupport::TempArchive archive;
    archive::Connection& connection = archive.connection();
    for (int i = 0; i < 50; ++i)
      connection.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, %1) VALUES ('S%2', %3)")
                             .arg(QString::fromLatin1(c.column))
                             .arg(i)
                             .arg(i < 2 ? 900001 : 900100 + i));
    QString refusal;
    std::vector<archive::StatementRun> ran;
    const QStringList whole = testsupport::TablesReadWhole(
        connection, archive.path(), [&] { refusal = core::DeleteObstacle(connection, QString::fromLatin1(c.master), 900001); }, &ran);
    const auto counts = std::count_if(ran.begin(), ran.end(), [](const archive::StatementRun& run) {
      return run.text.contains(QStringLiteral("count("), Qt::CaseInsensitive);
    });
    EXPECT_TRUE(refusal.endsWith(QString::fromLatin1(c.named) + u'.')) << refusal.toStdString();
    EXPECT_EQ(counts, 1);
    EXPECT_FALSE(whole.contains(QStringLiteral("Spedizioni"))) << whole.join(u' ').toStdString();
    EXPECT_FALSE(whole.contains(QStringLiteral("fattura"))) << whole.join(u' ').toStdString();
  }
}

TEST(References, TheMainTableOfAListStatement) {
  EXPECT_EQ(core::MainTableOf(QStringLiteral("select * from Bank Where annullato = false order by Banca")),
            QStringLiteral("Bank"));
  EXPECT_EQ(core::MainTableOf(QStringLiteral("SELECT a.x FROM ((Comuni LEFT JOIN Province ON a = b)")),
            QStringLiteral("Comuni"));
  EXPECT_EQ(core::MainTableOf(QStringLiteral("select 1")), QString());
  EXPECT_TRUE(core::HasRegisteredUses(QStringLiteral("bank")));
  EXPECT_FALSE(core::HasRegisteredUses(QStringLiteral("Zoner")));
}

}  // namespace

namespace {

// A row posted (new, or its column changed) with a master row that another
// workstation deleted after this one read it is refused in the post's own
// transaction, naming the master row, and nothing is written; a row whose
// master is there, or that names none (0, empty), is stored.
TEST(References, ARowPostedWithAMasterRowDeletedElsewhereIsRefused) {
  struct PostCase {
    const char* name;
    const char* select;  // the row the window holds (none: a new row)
    const char* column;
    const char* master;  // the master table, its row 900001 deleted elsewhere
    const char* named;
  };
  const PostCase cases[] = {
      {"new invoice row", "select * from fattdett where Id = 0", "Iva_Id", "Iva", "L'aliquota Iva della scheda (Iva_Id = 900001)"},
      {"invoice's payment term", "select * from fattura", "ModPagamento_Id", "ModPagamento", "La modalità di pagamento"},
      {"payment's customer", "select * from finanzia", "Cliente_id", "Clienti", "Il cliente"},
  };
  testsupport::TempArchive archive;
  archive::Connection& connection = archive.connection();
  ASSERT_TRUE(core::HasRegisteredUses(QStringLiteral("Iva")));
  connection.execute(QStringLiteral("INSERT INTO fattura (Num, FattNota, Carico) VALUES (7, false, false)"));
  connection.execute(QStringLiteral("INSERT INTO finanzia (Operazione) VALUES ('Incasso')"));
  for (const PostCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString master = QString::fromLatin1(c.master), column = QString::fromLatin1(c.column);
    connection.execute(QStringLiteral("INSERT INTO %1 (Id) VALUES (900001)").arg(master));
    archive::Query rows(&connection);
    rows.setSql(QString::fromLatin1(c.select));
    rows.open();
    if (rows.isEmpty()) rows.append();
    else rows.edit();
    rows.fieldByName(column).setAsInteger(900001);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive.connectionString(),
                                                   {QStringLiteral("DELETE FROM %1 WHERE Id = 900001").arg(master)}));
    try {
      rows.post();
      ADD_FAILURE() << "posted with a master row that is gone";
    } catch (const archive::ArchiveError& e) {
      EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.named))) << e.message().toStdString();
    }
    EXPECT_FALSE(connection.inTransaction());
    const QString table = core::MainTableOf(QString::fromLatin1(c.select));
    EXPECT_EQ(testsupport::StoredValue(connection, QStringLiteral("select count(*) from %1 where %2 = 900001").arg(table, column)).toInt(), 0);
    // With its master row there, and with none, the same post is stored.
    connection.execute(QStringLiteral("INSERT INTO %1 (Id) VALUES (900001)").arg(master));
    EXPECT_NO_THROW(rows.post());
    rows.edit();
    rows.fieldByName(column).setAsInteger(0);
    EXPECT_NO_THROW(rows.post());
    connection.execute(QStringLiteral("DELETE FROM %1 WHERE Id = 900001").arg(master));
  }
}

}  // namespace

namespace {

// Every column the archive declares that is named like a link ("..._ID",
// "..._Id") is registered with the table whose row it names, and that table
// is declared with the key the check reads; the scratch tables of reports
// and exports alone are left out.
TEST(References, EveryDeclaredLinkColumnIsRegistered) {
  const std::vector<schema::DeclaredTable> tables = schema::declaredTables();
  const auto declared = [&](const QString& table, const QString& column) {
    return std::ranges::any_of(tables, [&](const schema::DeclaredTable& t) {
      return t.name.compare(table, Qt::CaseInsensitive) == 0 &&
             std::ranges::any_of(t.columns, [&](const schema::DeclaredColumn& c) {
               return c.name.compare(column, Qt::CaseInsensitive) == 0;
             });
    });
  };
  int links = 0;
  for (const schema::DeclaredTable& table : tables) {
    for (const schema::DeclaredColumn& column : table.columns) {
      if (!column.name.endsWith(QStringLiteral("_id"), Qt::CaseInsensitive)) continue;
      const QString master = core::LinkedTable(table.name, column.name);
      if (core::HoldsNoCheckedLink(table.name, column.name)) {
        EXPECT_TRUE(master.isEmpty()) << (table.name + u'.' + column.name).toStdString();
        continue;
      }
      EXPECT_FALSE(master.isEmpty()) << "not registered: " << (table.name + u'.' + column.name).toStdString();
      if (master.isEmpty()) continue;
      ++links;
      EXPECT_TRUE(std::ranges::any_of(tables, [&](const schema::DeclaredTable& t) {
        return t.name.compare(master, Qt::CaseInsensitive) == 0;
      })) << (table.name + u'.' + column.name + QStringLiteral(" -> ") + master).toStdString();
    }
  }
  EXPECT_GT(links, 0);
  // The header links not named like a link are registered too.
  for (const auto& [table, column] : {std::pair{"fattdett", "NumFatt"}, std::pair{"FatturaDettaglio_Righe", "NumFatt"}}) {
    EXPECT_TRUE(declared(QString::fromLatin1(table), QString::fromLatin1(column)));
    EXPECT_EQ(core::LinkedTable(QString::fromLatin1(table), QString::fromLatin1(column)), QStringLiteral("fattura"));
  }
}

// A row posted under an owner another workstation deleted (a document's
// row, a tank's load, a vehicle's refuelling) is refused inside the post's
// transaction as a record deleted elsewhere, and nothing is written; a row
// naming a row it only refers to is refused naming it. With the row there,
// the same post is stored.
TEST(References, ARowPostedUnderAnOwnerDeletedElsewhereIsRefused) {
  struct OwnerCase {
    const char* table;
    const char* column;
    const char* owner;
    bool owned;
  };
  const OwnerCase cases[] = {
      {"CisterneCarico", "Cisterna_ID", "Cisterne", true},
      {"VettureCarburante", "Vettura_ID", "Vetture", true},
      {"VettureCarburante", "Cisterna_ID", "Cisterne", false},
      {"NotaCreditoCaricoRighe", "NotaCredito_ID", "fattura", true},
      {"Movimenti", "Fattura_ID", "fattura", true},
      {"fattdett", "NumFatt", "fattura", true},
      {"NotaCreditoRighe", "NotaCredito_ID", "fattura", true},
      {"PreventiRighe", "Prev_ID", "PreventiTestata", true},
      {"DistinteUscita_Righe", "Distinta_id", "DistinteUscita", true},
      {"RimesseRighe", "Rimessa_id", "Rimesse", true},
      {"CisterneCarico", "Fattura_ID", "fattura", false},
  };
  testsupport::TempArchive archive;
  archive::Connection& connection = archive.connection();
  for (const OwnerCase& c : cases) {
    const QString table = QString::fromLatin1(c.table), column = QString::fromLatin1(c.column),
                  owner = QString::fromLatin1(c.owner);
    SCOPED_TRACE((table + u'.' + column).toStdString());
    connection.execute(QStringLiteral("INSERT INTO %1 (Id) VALUES (900001)").arg(owner));
    archive::Query rows(&connection);
    rows.setSql(QStringLiteral("select * from %1 where %2 = 900001").arg(table, column));
    rows.open();
    rows.append();
    rows.fieldByName(column).setAsInteger(900001);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive.connectionString(),
                                                   {QStringLiteral("DELETE FROM %1 WHERE Id = 900001").arg(owner)}));
    bool ownerGone = false;
    try {
      rows.post();
      ADD_FAILURE() << "posted under a row that is gone";
    } catch (const core::DeletedElsewhereError&) {
      ownerGone = true;
    } catch (const archive::ArchiveError& e) {
      EXPECT_TRUE(e.message().contains(QStringLiteral("non è più in archivio"))) << e.message().toStdString();
    }
    EXPECT_EQ(ownerGone, c.owned);
    EXPECT_FALSE(connection.inTransaction());
    EXPECT_EQ(testsupport::StoredValue(connection, QStringLiteral("select count(*) from %1 where %2 = 900001")
                                                       .arg(table, column))
                  .toInt(),
              0);
    connection.execute(QStringLiteral("INSERT INTO %1 (Id) VALUES (900001)").arg(owner));
    EXPECT_NO_THROW(rows.post());
    EXPECT_EQ(testsupport::StoredValue(connection, QStringLiteral("select count(*) from %1 where %2 = 900001")
                                                       .arg(table, column))
                  .toInt(),
              1);
    connection.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 900001").arg(table, column));
    connection.execute(QStringLiteral("DELETE FROM %1 WHERE Id = 900001").arg(owner));
  }
}

}  // namespace
