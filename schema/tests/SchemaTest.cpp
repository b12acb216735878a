// The archive that comes with the suite: its tables and columns, the default
// texts of the shared queries, the rows it ships with, and its creation.
#include "schema/Schema.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace {

using archive::FieldKind;
using testsupport::TempArchive;
using testsupport::TempDir;

using schema::DeclaredColumn;
using schema::DeclaredTable;
using schema::declaredTables;

// Runs the statement through StoredValue of the test support and passes its QVariant on
// unconverted. The tests hand it one-column statements and choose toInt, toString or isNull
// themselves, which is how they can tell a stored Null from a zero.
QVariant scalar(archive::Connection& connection, const QString& sql) {
  return testsupport::StoredValue(connection, sql);
}

// One archive shared by the read-only tests of a suite.
class FreshArchive : public ::testing::Test {
 protected:
  // googletest calls this once before the first test of a suite, not before each test, so what one
  // test writes would be seen by the next. QueryOpens inherits it, and each of its two
  // instantiations is a suite of its own with its own archive.
  static void SetUpTestSuite() { archive_ = std::make_unique<TempArchive>(); }
  // Destroys the archive when the suite ends, so the next suite that uses this fixture starts from
  // a new one.
  static void TearDownTestSuite() { archive_.reset(); }
  // Dereferences archive_, so it may be called only between SetUpTestSuite and TearDownTestSuite,
  // that is from a test body.
  static archive::Connection& connection() { return archive_->connection(); }
  static std::unique_ptr<TempArchive> archive_;
};
// Empty until SetUpTestSuite fills it. Static because googletest makes a new fixture object for
// each test, and a plain member would be lost between them.
std::unique_ptr<TempArchive> FreshArchive::archive_;

// Goes from the declaration to the archive: each declared table is opened whole and its fields are
// compared with the declared columns by number, name and kind.
TEST_F(FreshArchive, HasEveryDeclaredTableWithItsColumnsAndKinds) {
  const auto tables = declaredTables();
  // Guards the loop below: with an empty or cut list of declared tables it would pass without
  // having compared much.
  ASSERT_GT(tables.size(), 100u);
  for (const DeclaredTable& table : tables) {
    SCOPED_TRACE(table.name.toStdString());
    archive::Query q(&connection());
    q.setSql(QStringLiteral("SELECT * FROM ") + table.name);
    ASSERT_NO_THROW(q.open());
    // The number is compared as well as the names because the loop below looks only for declared
    // columns. A table declared with 3 columns and made with 4 would pass the loop, but fails
    // here.
    ASSERT_EQ(q.fieldCount(), static_cast<int>(table.columns.size()));
    for (const DeclaredColumn& column : table.columns) {
      SCOPED_TRACE(column.name.toStdString());
      // Looks the column up by name, so a different order of the columns is accepted. A name not
      // found gives an invalid field, and the ASSERT stops before its kind is asked.
      const archive::Field f = q.findField(column.name);
      ASSERT_TRUE(f.isValid());
      // An autonumber column may come back as a plain Integer, so both kinds are accepted for it.
      // Every other column must have exactly its declared kind.
      if (column.kind == FieldKind::AutoInc)
        EXPECT_TRUE(f.kind() == FieldKind::AutoInc || f.kind() == FieldKind::Integer);
      else
        EXPECT_EQ(f.kind(), column.kind);
    }
  }
}

// Runs a table of one-value queries against the shared archive. A change to the shipped rows that
// alters one of these counts or texts has to be made here too.
TEST_F(FreshArchive, ComesWithItsSettingsAndCodeRows) {
  // The type held by expected is part of the case: it decides below whether the value is compared
  // as yes/no, as a whole number or as text.
  struct Case {
    const char* sql;
    QVariant expected;
  };
  // Some counts hang together. PA_Natura has 24 codes; without N2, N3 and N6 there remain 21, the
  // number of zero rates in Iva. Province has 108 rows with the one for 'ZZ', so 107 without it.
  // Adding a nature code therefore touches several cases.
  const Case cases[] = {
      {"SELECT Count(*) AS N FROM opzioni", 1},
      {"SELECT Count(*) AS N FROM ditta", 1},
      {"SELECT TipoEsportazione FROM opzioni", 3},
      {"SELECT Descrizione FROM StatiConsegna WHERE Id = 1", QStringLiteral("Consegnato")},
      {"SELECT Descrizione FROM StatiConsegna WHERE Id = 3", QStringLiteral("Da Consegnare")},
      {"SELECT Descrizione FROM StatiConsegna WHERE Id = 4", QStringLiteral("In Giacenza")},
      {"SELECT Descrizione FROM GiorniSettimana WHERE Id = 7", QStringLiteral("Domenica")},
      {"SELECT Codice FROM TipologiaPagamenti WHERE Descrizione = 'contanti'", QStringLiteral("C")},
      {"SELECT Descrizione FROM FatturaPorto WHERE Id = 5", QStringLiteral("Conto servizio")},
      {"SELECT top 1 Estensione FROM TipoEsportazioniCrystalReport where Attivo=true Order by Descrizione",
       QStringLiteral(".pdf")},
      {"SELECT Count(*) AS N FROM TipoEsportazioniCrystalReport WHERE Numero = 3", 1},
      {"SELECT Count(*) AS N FROM OpzioniClientiSpeciali", 29},
      {"SELECT Count(*) AS N FROM OpzioniClientiSpeciali WHERE Attivo = true", 0},
      // New documents start with a payment term and the ordinary VAT rate.
      {"SELECT m.PA_ModalitaPagamento_Codice FROM opzioni o INNER JOIN ModPagamento m ON m.Id = o.ModPagamento_Id",
       QStringLiteral("MP01")},
      {"SELECT i.Iva FROM opzioni o INNER JOIN Iva i ON i.Id = o.Iva_id", 22},
      {"SELECT AliquotaIva FROM opzioni", 22},
      {"SELECT Count(*) AS N FROM ModPagamento WHERE PA_ModalitaPagamento_Codice IS NULL OR NumeroScadenze < 1", 0},
      {"SELECT GG2Scadenza FROM ModPagamento WHERE PA_ModalitaPagamento_Codice = 'MP12' AND FatturaFineMese = true", 60},
      {"SELECT Count(*) AS N FROM Carburanti WHERE Descrizione IN ('Gasolio', 'Benzina', 'GPL', 'Metano')", 4},
      {"SELECT Titolo FROM PA_Errori WHERE Codice = '00404'", QStringLiteral("Fattura duplicata")},
      {"SELECT Count(*) AS N FROM PA_Errori WHERE Titolo IS NULL OR Descrizione IS NULL OR Suggerimenti IS NULL", 0},
      {"SELECT Count(*) AS N FROM regioni", 20},
      {"SELECT Count(*) AS N FROM Province", 108},
      {"SELECT Count(*) AS N FROM Province WHERE PROVINCIA = 'ZZ'", 1},
      {"SELECT Count(*) AS N FROM Comuni", 7904},
      {"SELECT Count(*) AS N FROM Comuni WHERE Capoluogo = true", 112},
      {"SELECT Provincia FROM Comuni WHERE Comune = 'ROMA'", QStringLiteral("RM")},
      {"SELECT Cap FROM Comuni WHERE Comune = 'Abano Terme'", QStringLiteral("35031")},
      {"SELECT Capoluogo FROM Comuni WHERE Comune = 'Ancona'", true},
      {"SELECT Capoluogo FROM Comuni WHERE Comune = 'Abano Terme'", false},
      {"SELECT Count(*) AS N FROM IndirizziItalia", 0},
      // Every municipality with the point of its seat, within Italy.
      {"SELECT Count(*) AS N FROM Comuni WHERE Latitudine Is Null Or Longitudine Is Null", 0},
      {"SELECT Count(*) AS N FROM Comuni WHERE Latitudine < 35.2 Or Latitudine > 47.2 Or Longitudine < 6.6 "
       "Or Longitudine > 18.6",
       0},
      {"SELECT Count(*) AS N FROM Comuni WHERE Comune = 'Bologna' And Latitudine Between 44.45 And 44.55 "
       "And Longitudine Between 11.3 And 11.4",
       1},
      // The VAT rates of the first day: 22, 10, 5, 4 and a zero rate for each
      // exemption nature the electronic invoice accepts: every code of
      // PA_Natura without finer codes (N2, N3 and N6 have them).
      {"SELECT Count(*) AS N FROM Iva WHERE Iva In (22, 10, 5, 4) And Pa_Natura_Codice Is Null", 4},
      {"SELECT Count(*) AS N FROM Iva WHERE Iva = 0", 21},
      {"SELECT Count(*) AS N FROM Iva INNER JOIN PA_Natura ON Iva.Pa_Natura_Codice = PA_Natura.Codice "
       "WHERE Iva.Iva = 0",
       21},
      {"SELECT Count(*) AS N FROM Iva WHERE Pa_Natura_Codice In ('N2', 'N3', 'N6')", 0},
      // The code tables of the FatturaPA schema in force (1.2.3).
      {"SELECT Count(*) AS N FROM PA_Natura WHERE Codice = 'N6.9'", 1},
      {"SELECT Count(*) AS N FROM PA_Natura", 24},
      {"SELECT Count(*) AS N FROM PA_RegimeFiscale WHERE Codice = 'RF20'", 1},
      {"SELECT Count(*) AS N FROM PA_RegimeFiscale WHERE Codice = 'RF03'", 0},
      {"SELECT Count(*) AS N FROM PA_ModalitaPagamento WHERE Codice = 'MP23'", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const QVariant v = scalar(connection(), QString::fromLatin1(c.sql));
    // A literal 22 makes an Int variant, true a Bool one and a QStringLiteral a QString, which
    // falls to the last branch. Numbers are widened to long long on both sides, so the integer
    // type the engine returns for a count or a rate does not matter.
    if (c.expected.typeId() == QMetaType::Bool)
      EXPECT_EQ(v.toBool(), c.expected.toBool());
    else if (c.expected.typeId() == QMetaType::Int)
      EXPECT_EQ(v.toLongLong(), c.expected.toLongLong());
    else
      EXPECT_EQ(v.toString(), c.expected.toString());
  }
}

// Every table whose rows the programs expect to find in a new archive (they
// read them and no window adds them, or a window reads them before anyone
// could have added one) has rows. Left out: the optional per-table defaults
// of Personalizzazioni (none means no default), the national street lists
// IndirizziItalia and Indirizzi and the register of public offices
// PA_Amministrazioni_FatturaElettronica, which an office loads itself.
TEST_F(FreshArchive, EveryTableThatComesWithTheArchiveHasRows) {
  // The names go into the SQL text as they stand, one Count(*) for each. The test asks only for at
  // least one row; exact numbers belong to ComesWithItsSettingsAndCodeRows.
  const char* tables[] = {
      "opzioni", "ditta", "OpzioniClientiSpeciali", "Nazioni", "regioni", "Province", "Comuni", "Iva",
      "ModPagamento", "Carburanti", "PA_Natura", "PA_RegimeFiscale", "PA_ModalitaPagamento",
      "PA_IscrizRea_SocioUnico", "PA_IscrizRea_StatoLiquidazione", "PA_Errori", "StatiConsegna", "FatturaPorto",
      "TipologiaDestinazione", "TipologiaConsegne", "TipologiaBancali", "GiorniSettimana", "TipologiaGiacenza", "TipologiaPagamenti",
      "TipologiaAnomalie", "TipologiaPrimaNota", "ContabilitaTrimestri", "Mesi", "TipoEsportazioniCrystalReport",
      "QueryCreazioneStampe"};
  for (const char* table : tables) {
    SCOPED_TRACE(table);
    EXPECT_GT(scalar(connection(), QStringLiteral("SELECT Count(*) AS N FROM ") + QString::fromLatin1(table)).toInt(), 0);
  }
  // Each new hold takes the kind of its ordinal, from the first on.
  EXPECT_EQ(scalar(connection(), QStringLiteral("SELECT Count(*) AS N FROM TipologiaGiacenza WHERE Id In (1, 2)")).toInt(),
            2);
}

// An archive of an earlier layout: its invoices keep the amounts in plain
// number columns and its company row lacks the two columns added since.
// The upgrade makes them currency with every row and value kept (the edit
// boxes then show the cents), adds the columns, keeps the indexes, and a
// second run finds nothing to do.
TEST(UpgradeArchiveLayout, BringsAnEarlierLayoutUpToDateKeepingEveryValue) {
  // An archive of its own rather than the one of FreshArchive, since this test drops tables and
  // changes the layout.
  TempArchive archive;
  archive::Connection& c = archive.connection();
  const auto declared = declaredTables();
  // Finds the CREATE TABLE text of a declared table. The result of the search is dereferenced at
  // once, so the name must be spelled exactly as declared, capitals included: "fattura", "ditta".
  const auto statementOf = [&](const QString& name) {
    return std::find_if(declared.begin(), declared.end(), [&](const DeclaredTable& t) { return t.name == name; })
        ->statement;
  };
  // The earlier layout is derived from the present declaration, so columns declared later enter
  // this test by themselves. The leading space in the searched text ties the match to a type that
  // follows a column name.
  QString invoices = statementOf(QStringLiteral("fattura"));
  invoices.replace(QStringLiteral(" CURRENCY"), QStringLiteral(" DOUBLE"));
  QString company = statementOf(QStringLiteral("ditta"));
  // Each match starts at the comma before the column and stops short of the next comma, which
  // stays for the column after it: "Id LONG, NonCifrataDbOnline T, Nome TEXT" becomes "Id LONG,
  // Nome TEXT". Both columns are taken out in the one call.
  company.remove(QRegularExpression(QStringLiteral(",\\s*(CertificatoCADbOnline|NonCifrataDbOnline) [^,]*(?=,|$)")));
  // Makes sure the expression did match. If the declaration were written differently and the
  // column stayed, there would be nothing for the upgrade to add.
  ASSERT_FALSE(company.contains(QStringLiteral("CertificatoCADbOnline")));
  c.execute(QStringLiteral("DROP TABLE fattura"));
  c.execute(invoices);
  c.execute(QStringLiteral("DROP TABLE ditta"));
  c.execute(company);
  // The company row that came with the archive went with the dropped table, so a row is put back
  // for the upgrade to keep.
  c.execute(QStringLiteral("INSERT INTO ditta (Id, RagSoc) VALUES (1, 'Trasporti Esempio')"));
  // Dates between # signs are month first: #3/6/2025 10:30:00# in the second row is read back
  // below as 6 March. The Ids 7 and 9 leave a gap on purpose of the check: rows numbered anew
  // while being copied would show.
  c.execute(QStringLiteral("INSERT INTO fattura (Id, Num, Data, Cliente, TotImponibile, TotImposta, TotFattura, Carico) "
                           "VALUES (7, 12, #3/5/2025#, 'Rossi', 200, 44, 244, False)"));
  c.execute(QStringLiteral("INSERT INTO fattura (Id, Num, Data, Cliente, TotImponibile, TotImposta, TotFattura, Carico) "
                           "VALUES (9, 13, #3/6/2025 10:30:00#, 'Bianchi', 5, 1.1, 6.1, True)"));
  {
    // Confirms the starting point: the amounts are plain numbers before the upgrade, so the
    // Currency kind found later is its work. The block ends this query before the table under it
    // is changed.
    archive::Query q(&c);
    q.setSql(QStringLiteral("SELECT TotFattura FROM fattura"));
    q.open();
    ASSERT_EQ(q.field(0).kind(), archive::FieldKind::Float);
  }

  // Reports one line for each added column and one for each table whose amounts are converted,
  // here 2 + 1 = 3. The indexes lost when fattura was dropped come back with the remade table
  // without a line of their own, as the count further down shows.
  const QStringList changes = schema::upgradeArchiveLayout(c);
  EXPECT_TRUE(changes.contains(QStringLiteral("ditta.CertificatoCADbOnline aggiunta"))) << changes.join(u'\n').toStdString();
  EXPECT_TRUE(changes.contains(QStringLiteral("ditta.NonCifrataDbOnline aggiunta")));
  EXPECT_TRUE(changes.contains(QStringLiteral("fattura: importi come valuta")));
  // The three lines above are only looked for; the size rules out a fourth, such as a change to a
  // table this test did not touch.
  EXPECT_EQ(changes.size(), 3);

  archive::Query q(&c);
  q.setSql(QStringLiteral("SELECT * FROM fattura ORDER BY Id"));
  q.open();
  ASSERT_EQ(q.recordCount(), 2);
  // Kind and value are both checked, because a conversion could give the column its new kind and
  // still lose or round the amounts.
  EXPECT_EQ(q.fieldByName(QStringLiteral("TotFattura")).kind(), archive::FieldKind::Currency);
  EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TotFattura")).asFloat(), 244);
  EXPECT_EQ(q.fieldByName(QStringLiteral("Id")).asInteger(), 7);
  EXPECT_EQ(q.fieldByName(QStringLiteral("Cliente")).asString(), QStringLiteral("Rossi"));
  // On to the row with Id 9, thanks to the ORDER BY. It carries the cents, the time of day and a
  // True, which the first row lacks.
  q.next();
  EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TotFattura")).asFloat(), 6.1);
  EXPECT_EQ(q.fieldByName(QStringLiteral("TotImposta")).kind(), archive::FieldKind::Currency);
  EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("TotImposta")).asFloat(), 1.1);
  EXPECT_EQ(q.fieldByName(QStringLiteral("Data")).asDateTime(), QDateTime(QDate(2025, 3, 6), QTime(10, 30)));
  EXPECT_TRUE(q.fieldByName(QStringLiteral("Carico")).asBoolean());
  // 244 + 6.1 = 250.1: the sum is worked out by the engine over the converted column, and also
  // shows that no row was doubled.
  EXPECT_DOUBLE_EQ(scalar(c, QStringLiteral("SELECT Sum(TotFattura) FROM fattura")).toDouble(), 250.1);
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT RagSoc FROM ditta")).toString(), QStringLiteral("Trasporti Esempio"));
  // An added column is Null on a row that was there before, not an empty text.
  EXPECT_TRUE(scalar(c, QStringLiteral("SELECT CertificatoCADbOnline FROM ditta")).isNull());
  // A new autonumber goes on after the kept rows.
  c.execute(QStringLiteral("INSERT INTO fattura (Num) VALUES (14)"));
  // The highest kept Id is 9, so the next is 10; counting the two rows, or filling the gap at 8,
  // would give another number.
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT Id FROM fattura WHERE Num = 14")).toInt(), 10);

  // A plain SQLite handle on the same archive, to read the engine's own catalogue. The test owns
  // it and must close it.
  sqlite3* bare = archive.openBare();
  sqlite3_stmt* stmt = nullptr;
  // In the engine an index carries its table's name in front: IX_fattura_SerieFatturazione is
  // stored as fattura_IX_fattura_SerieFatturazione. Hence the doubled name in the pattern.
  ASSERT_EQ(sqlite3_prepare_v2(bare, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'fattura' "
                                     "AND name LIKE 'fattura_IX_fattura_%'",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  const QStringList statements = schema::schemaStatements();
  // The expected number is counted from the schema's own statements, where the index names have no
  // table in front, so an index declared later needs no change here.
  EXPECT_EQ(sqlite3_column_int(stmt, 0), std::count_if(statements.begin(), statements.end(), [](const QString& s) {
              return s.contains(QStringLiteral(" INDEX IX_fattura_"));
            }));
  // The statement is finalized before stmt is used again and before the handle is closed:
  // sqlite3_close refuses with SQLITE_BUSY while a prepared statement is still open.
  sqlite3_finalize(stmt);
  // The conversion copies the rows through a work table named after the original with
  // _Aggiornamento added. Neither that table nor an index named after it may remain.
  ASSERT_EQ(sqlite3_prepare_v2(bare, "SELECT count(*) FROM sqlite_master WHERE name LIKE '%Aggiornamento%'", -1, &stmt,
                               nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
  sqlite3_finalize(stmt);
  sqlite3_close(bare);

  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
}

// An archive of the layout before owner-drivers' instalments kept the
// period they settle: the upgrade adds the two columns, empty on the rows
// already there (instalments that settle no run), every other value kept.
TEST(UpgradeArchiveLayout, GivesOwnerDriversInstalmentsTheirPeriodEmpty) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  // The table is made again as it was, without PeriodoDal and PeriodoAl. Its statement is written
  // out here and does not follow the declaration, so a further column added to the declaration
  // would lengthen the list of changes expected below.
  c.execute(QStringLiteral("DROP TABLE PadronciniScadenze"));
  c.execute(QStringLiteral("CREATE TABLE PadronciniScadenze (Id COUNTER CONSTRAINT PK_PadronciniScadenze PRIMARY KEY, "
                           "DataPagamento DATETIME, DataScadenza DATETIME, Padroncino_ID LONG, Numero LONG, "
                           "DataRiferimento DATETIME, Importo CURRENCY, Pagato YESNO, ModPagamento_Id LONG, "
                           "Banca_ID LONG, Note TEXT(255), Dettagli TEXT(255))"));
  // Dropping the table dropped its indexes too. They are made again from the schema's statements,
  // after the table exists; otherwise the upgrade would also report each missing index and the
  // exact comparison below would fail.
  for (const QString& statement : schema::schemaStatements())
    if (statement.contains(QStringLiteral(" INDEX IX_PadronciniScadenze_"))) c.execute(statement);
  c.execute(QStringLiteral("INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, Importo) VALUES (3, 1, 150.5)"));
  const QStringList changes = schema::upgradeArchiveLayout(c);
  // Compared as a whole list, so the order counts as well: PeriodoDal before PeriodoAl, and
  // nothing else.
  EXPECT_EQ(changes, (QStringList{QStringLiteral("PadronciniScadenze.PeriodoDal aggiunta"),
                                  QStringLiteral("PadronciniScadenze.PeriodoAl aggiunta")}))
      << changes.join(u'\n').toStdString();
  EXPECT_DOUBLE_EQ(scalar(c, QStringLiteral("SELECT Importo FROM PadronciniScadenze WHERE Padroncino_ID = 3")).toDouble(),
                   150.5);
  EXPECT_TRUE(scalar(c, QStringLiteral("SELECT PeriodoDal FROM PadronciniScadenze")).isNull());
  EXPECT_TRUE(scalar(c, QStringLiteral("SELECT PeriodoAl FROM PadronciniScadenze")).isNull());
}

// An archive made before some indexes were declared: the upgrade makes
// each one it lacks, on the tables that have its columns, keeps the rows,
// and a second run finds nothing to do.
TEST(UpgradeArchiveLayout, MakesTheDeclaredIndexesAnArchiveLacks) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  // The row has values in both columns whose indexes are dropped next, so that the new indexes are
  // built over existing data.
  c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, TipoPorto_id, DestinatarioComune_id) VALUES ('S1', 2, 7)"));
  // Through the connection an index is dropped by its declared name together with its table. The
  // name with the table in front is needed only when speaking to the engine directly.
  c.execute(QStringLiteral("DROP INDEX IX_Spedizioni_TipoPorto_id ON Spedizioni"));
  c.execute(QStringLiteral("DROP INDEX IX_Spedizioni_DestinatarioComune_id ON Spedizioni"));
  c.execute(QStringLiteral("DROP INDEX IX_DistinteUscita_DataInizioConsegne ON DistinteUscita"));
  // Counts the indexes of the whole archive afresh at each call. Only the difference between two
  // calls is used, so the test does not depend on how many the schema declares.
  const auto indexCount = [&] {
    return scalar(c, QStringLiteral("SELECT Count(*) AS N FROM sqlite_master WHERE type = 'index'")).toInt();
  };
  // Taken after the three drops, so the upgrade must bring it to exactly before + 3.
  const int before = indexCount();

  const QStringList changes = schema::upgradeArchiveLayout(c);
  // The order is the upgrade's own and not that of the drops: TipoPorto_id was dropped first but
  // is reported second, and both indexes of Spedizioni come before that of DistinteUscita.
  EXPECT_EQ(changes, (QStringList{QStringLiteral("Spedizioni: indice IX_Spedizioni_DestinatarioComune_id aggiunto"),
                                  QStringLiteral("Spedizioni: indice IX_Spedizioni_TipoPorto_id aggiunto"),
                                  QStringLiteral("DistinteUscita: indice IX_DistinteUscita_DataInizioConsegne aggiunto")}))
      << changes.join(u'\n').toStdString();
  EXPECT_EQ(indexCount(), before + 3);
  // Filters on a column whose index has just been made, so the row must be found there as well as
  // in the table.
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT Codice FROM Spedizioni WHERE TipoPorto_id = 2")).toString(),
            QStringLiteral("S1"));
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
}

// An archive of the layout before the indexes of the shipments by
// postcode and by town (with their delivery state and closing) gets both, its rows
// kept, and a second run finds nothing to do.
TEST(UpgradeArchiveLayout, GivesAnOlderArchiveTheIndexesOfTheShipmentsByPostcodeAndTown) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, DestinatarioCap, DestinatarioComune, StatoConsegna_id) "
                           "VALUES ('S1', '24121', 'Bergamo', 3)"));
  // Also the order in which the upgrade is expected to report them, since the list of changes
  // below is built from indexes[0] and then indexes[1].
  const QStringList indexes{QStringLiteral("IX_Spedizioni_DestinatarioCap_StatoConsegna_id_Chiusa"),
                            QStringLiteral("IX_Spedizioni_DestinatarioComune_StatoConsegna_id_Chiusa")};
  for (const QString& index : indexes) c.execute(QStringLiteral("DROP INDEX %1 ON Spedizioni").arg(index));
  const QStringList changes = schema::upgradeArchiveLayout(c);
  EXPECT_EQ(changes, (QStringList{QStringLiteral("Spedizioni: indice %1 aggiunto").arg(indexes[0]),
                                  QStringLiteral("Spedizioni: indice %1 aggiunto").arg(indexes[1])}))
      << changes.join(u'\n').toStdString();
  // The name alone would not show what is indexed, so the stored definition is compared to the
  // letter: the postcode first, then the delivery state, then Chiusa. The same columns in another
  // order would fail.
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Spedizioni_%1'").arg(indexes[0]))
                .toString(),
            QStringLiteral("CREATE INDEX \"Spedizioni_%1\" ON \"Spedizioni\" (\"DestinatarioCap\", "
                           "\"StatoConsegna_id\", \"Chiusa\")").arg(indexes[0]));
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT Codice FROM Spedizioni WHERE DestinatarioCap = '24121' AND "
                                     "StatoConsegna_id = 3")).toString(),
            QStringLiteral("S1"));
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
}

// An archive of the layout before the indexes of the payments lists' sorts
// gets each of them, a descending one too, its rows kept, and a second run
// finds nothing to do.
TEST(UpgradeArchiveLayout, GivesAnOlderArchiveTheIndexesOfThePaymentsListsSorts) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  c.execute(QStringLiteral("INSERT INTO FatturaScadenze (Importo, Operazione, Numero) VALUES (12.5, 'Rata', 1)"));
  // Pairs of table and index, since both the DROP INDEX and the reported line need the two names.
  // Seven of the ten belong to FatturaScadenze, the others to three more tables.
  const std::pair<const char*, const char*> indexes[] = {
      {"FatturaScadenze", "IX_FatturaScadenze_DataPagamento_DataScadenza_Numero"},
      {"FatturaScadenze", "IX_FatturaScadenze_Importo_DataScadenza_Numero"},
      {"FatturaScadenze", "IX_FatturaScadenze_ImportoDesc_DataScadenza_Numero"},
      {"FatturaScadenze", "IX_FatturaScadenze_Operazione_DataScadenza_Numero"},
      {"FatturaScadenze", "IX_FatturaScadenze_OperazioneDesc_DataScadenza_Numero"},
      {"FatturaScadenze", "IX_FatturaScadenze_Dettagli_DataScadenza_Numero"},
      {"FatturaScadenze", "IX_FatturaScadenze_DettagliDesc_DataScadenza_Numero"},
      {"fattura", "IX_fattura_SerieFatturazione"},
      {"ModPagamento", "IX_ModPagamento_Descrizione"},
      {"Bank", "IX_Bank_Iban"}};
  for (const auto& [table, index] : indexes)
    c.execute(QStringLiteral("DROP INDEX %1 ON %2").arg(QLatin1String(index), QLatin1String(table)));
  const QStringList changes = schema::upgradeArchiveLayout(c);
  // The order of the report is left open here. Ten different lines found and a size of ten
  // together mean that exactly these indexes were made.
  for (const auto& [table, index] : indexes)
    EXPECT_TRUE(changes.contains(QStringLiteral("%1: indice %2 aggiunto").arg(QLatin1String(table), QLatin1String(index))))
        << index << "\n" << changes.join(u'\n').toStdString();
  EXPECT_EQ(changes.size(), int(std::size(indexes))) << changes.join(u'\n').toStdString();
  // Desc in an index name applies to the first column only: Importo is descending, while
  // DataScadenza and Numero, which settle ties, stay ascending.
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = "
                                     "'FatturaScadenze_IX_FatturaScadenze_ImportoDesc_DataScadenza_Numero'"))
                .toString(),
            QStringLiteral("CREATE INDEX \"FatturaScadenze_IX_FatturaScadenze_ImportoDesc_DataScadenza_Numero\" ON "
                           "\"FatturaScadenze\" (\"Importo\" DESC, \"DataScadenza\", \"Numero\")"));
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT Operazione FROM FatturaScadenze WHERE Importo = 12.5")).toString(),
            QStringLiteral("Rata"));
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
}

// An archive checked once and unchanged since is not read again, table by
// table; a change of its layout by another program since (an index dropped
// straight on the engine) is found and mended at the next check.
TEST(UpgradeArchiveLayout, ReadsNoTableOfAnArchiveUnchangedSinceItsLastCheck) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  // The first run is the full check; only after it does the archive count as checked, which the
  // run observed below relies on.
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
  std::vector<archive::StatementRun> ran;
  // The observer writes into ran through a reference. It is taken off again right after the
  // upgrade, so later statements are not recorded, and because ran is destroyed before the archive
  // and its connection.
  c.setStatementObserver([&](const archive::StatementRun& run) { ran.push_back(run); });
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
  c.setStatementObserver({});
  // Reading a table for its columns would show as a SELECT * FROM, whatever the case of its
  // letters. The offending statement is printed on failure.
  for (const archive::StatementRun& run : ran)
    EXPECT_FALSE(run.text.contains(QStringLiteral("SELECT * FROM"), Qt::CaseInsensitive)) << run.text.toStdString();
  // A second bound, whatever form the statements take: with more than 100 declared tables, even
  // one short statement for each would go far beyond five.
  EXPECT_LE(ran.size(), 5u);

  // The index is dropped behind the connection's back, as another program would do it, so the
  // upgrade cannot know of it from its own statements and has to notice it in the archive. The
  // engine's name, with the table in front, is needed here.
  sqlite3* bare = archive.openBare();
  ASSERT_EQ(sqlite3_exec(bare, "DROP INDEX Spedizioni_IX_Spedizioni_TipoPorto_id", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(bare);
  sqlite3_close(bare);
  // One line exactly: the renewed check repairs the dropped index and finds nothing else. The run
  // after it is empty again.
  EXPECT_EQ(schema::upgradeArchiveLayout(c),
            QStringList{QStringLiteral("Spedizioni: indice IX_Spedizioni_TipoPorto_id aggiunto")});
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
}

// A fresh archive has nothing to bring up to date; a failing statement
// leaves the earlier layout whole.
TEST(UpgradeArchiveLayout, ChangesNothingOnAFreshArchiveOrWhenAStatementFails) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
  const auto declared = declaredTables();
  // buoni holds the CREATE TABLE text of Giacenze. As in statementOf above, the result is
  // dereferenced at once, so the table must be declared under this exact name.
  QString buoni = std::find_if(declared.begin(), declared.end(), [](const DeclaredTable& t) {
                    return t.name == QStringLiteral("Giacenze");
                  })->statement;
  // Plain numbers in place of currency give the upgrade a conversion to begin, which the name
  // taken below then makes fail.
  buoni.replace(QStringLiteral(" CURRENCY"), QStringLiteral(" DOUBLE"));
  c.execute(QStringLiteral("DROP TABLE Giacenze"));
  c.execute(buoni);
  c.execute(QStringLiteral("INSERT INTO Giacenze (Id, Totale) VALUES (1, 12.5)"));
  // The work table's name is taken: the copy fails, and with it everything.
  c.execute(QStringLiteral("CREATE TABLE Giacenze_Aggiornamento (Id COUNTER)"));
  // The failure reaches the caller as an exception, with no list of changes. The table is read
  // again afterwards because the exception alone does not show that the old one survived.
  EXPECT_THROW(schema::upgradeArchiveLayout(c), archive::ArchiveError);
  archive::Query q(&c);
  q.setSql(QStringLiteral("SELECT Totale FROM Giacenze"));
  q.open();
  // Still Float and still 12.5: neither the new kind nor an emptied table was left by the attempt.
  EXPECT_EQ(q.field(0).kind(), archive::FieldKind::Float);
  EXPECT_DOUBLE_EQ(q.field(0).asFloat(), 12.5);
}

// A table to which an office added a column of its own is not the schema's:
// the upgrade neither adds the columns it lacks nor makes it again, and the
// office's column and values stay.
TEST(UpgradeArchiveLayout, LeavesATableAnOfficeExtendedAsItIs) {
  TempArchive archive;
  archive::Connection& c = archive.connection();
  c.execute(QStringLiteral("DROP TABLE Giacenze"));
  // Two things differ from the declaration at once: Totale is DOUBLE, which in an unextended table
  // is converted, and NotaUfficio is not declared at all. The undeclared column must outweigh the
  // other difference.
  c.execute(QStringLiteral("CREATE TABLE Giacenze (Id COUNTER CONSTRAINT PK_Giacenze PRIMARY KEY, Codice LONG, "
                           "Totale DOUBLE, NotaUfficio TEXT(50))"));
  c.execute(QStringLiteral("INSERT INTO Giacenze (Id, Codice, Totale, NotaUfficio) VALUES (1, 4, 12.5, 'nostra')"));
  EXPECT_TRUE(schema::upgradeArchiveLayout(c).isEmpty());
  archive::Query q(&c);
  q.setSql(QStringLiteral("SELECT * FROM Giacenze"));
  q.open();
  // The full list of names in order, so a column added by the upgrade would show even if the
  // values were untouched.
  EXPECT_EQ(q.fieldNames(), (QStringList{QStringLiteral("Id"), QStringLiteral("Codice"), QStringLiteral("Totale"),
                                         QStringLiteral("NotaUfficio")}));
  EXPECT_EQ(q.fieldByName(QStringLiteral("Totale")).kind(), FieldKind::Float);
  EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Totale")).asFloat(), 12.5);
  EXPECT_EQ(q.fieldByName(QStringLiteral("NotaUfficio")).asString(), QStringLiteral("nostra"));
}

// The 29 keys are as many as the rows that ComesWithItsSettingsAndCodeRows expects in the table.
// One row for each key therefore leaves no room for a row with another key; a new key has to be
// added here and counted there.
TEST_F(FreshArchive, HasOneOptionsRowPerPartnerKey) {
  const char* keys[] = {"Parvina",   "Colvetta",  "Drumello",      "Fennaro",         "Gostrica",  "Halvento",
                        "Ibrosca",   "Jandorra",  "Kelvaro",       "LumbrosaTrans",   "Mortavi",   "Nuvessa",
                        "Ombrava",   "Pelsino",   "Quorvida",      "Rasteva",         "Sobrenta",  "Tavelco",
                        "KelvaroRoma", "Kelvaro_MI", "Ulvastra",   "Vendrisa",        "Nuvessa_Filiale",
                        "Zembrotta", "Astuna",    "Carpeda",       "Dolvera",         "Ermatio",   "Falcrina"};
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    // Exactly 1 rather than at least 1, so a key entered twice fails like one that is lacking.
    EXPECT_EQ(scalar(connection(), QStringLiteral("SELECT Count(*) AS N FROM OpzioniClientiSpeciali WHERE "
                                                  "Nominativo = '%1'")
                                       .arg(QString::fromLatin1(key)))
                  .toInt(),
              1);
  }
}

// Checks the login in two ways: directly against the workgroup file, and by opening the archive
// with a wrong password.
TEST_F(FreshArchive, WorkgroupFileTakesTheDefaultLoginOnly) {
  // The one text serves as both user name and password. The second check adds a letter to the
  // password only, so the user is still a known one.
  const QString login = schema::defaultWorkgroupLogin();
  EXPECT_TRUE(archive::checkWorkgroupLogin(archive_->workgroupPath(), login, login));
  EXPECT_FALSE(archive::checkWorkgroupLogin(archive_->workgroupPath(), login, login + u'x'));
  // Starts from the settings of the working connection and changes the password alone, so that
  // nothing else, such as a wrong path, can be the cause of the exception.
  archive::ConnectionSettings wrong = archive::ConnectionSettings::parse(archive_->connectionString());
  wrong.password = QStringLiteral("sbagliata");
  // A separate connection, since the shared one must stay open for the other tests of the suite.
  archive::Connection other;
  EXPECT_THROW(other.open(wrong.toString()), archive::ArchiveError);
}

// SQL texts that must open on a fresh archive, one per line as "Name<TAB>SQL":
// the default texts of the data module's shared queries, and the report
// statements written out in full (current record ids as 0).
struct SqlCase {
  // Becomes the last part of the test's name through caseName.
  std::string name;
  std::string sql;
};

// Reads one case from each usable line. It runs while googletest registers the parameterised
// tests, outside any test body, so a file that cannot be opened only gives an empty list;
// QueryCases.AreAllThere turns that into a failure.
std::vector<SqlCase> queriesOf(const char* file) {
  std::vector<SqlCase> out;
  QFile f(testsupport::sourceDir() + QStringLiteral("/schema/tests/data/") + QString::fromLatin1(file));
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    // Only the first tab divides: in "Prova<TAB>SELECT 1" it is at 5, the name is the 5 characters
    // before it and the SQL starts at 6. Later tabs stay in the SQL. Lines without a tab (-1) or
    // without a name (0) are skipped, as is the empty piece after a final line break.
    const qsizetype tab = line.indexOf('\t');
    if (tab > 0) out.push_back({line.left(tab).toStdString(), line.mid(tab + 1).toStdString()});
  }
  return out;
}

// FreshArchive brings the shared archive and WithParamInterface the SqlCase of each test, read
// with GetParam. All cases of one instantiation run on the same archive, so the statements should
// only read.
class QueryOpens : public FreshArchive, public ::testing::WithParamInterface<SqlCase> {};

TEST_P(QueryOpens, OnAFreshArchive) {
  archive::Query q(&connection());
  q.setSql(QString::fromStdString(GetParam().sql));
  // Stops here on failure, with the SQL in the message, since a query that did not open has no
  // fields to count.
  ASSERT_NO_THROW(q.open()) << GetParam().sql;
  // Columns are asked for, not rows: many tables of a new archive are empty, and a record id of 0
  // need not match anything.
  EXPECT_GT(q.fieldCount(), 0);
}

// googletest accepts only letters, digits and underscores in such a name and wants it unique
// within its instantiation, so the names in the two data files must keep to that.
std::string caseName(const ::testing::TestParamInfo<SqlCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(SharedQueries, QueryOpens,
                         ::testing::ValuesIn(queriesOf("catalogue_queries.txt")), caseName);
INSTANTIATE_TEST_SUITE_P(ReportStatements, QueryOpens, ::testing::ValuesIn(queriesOf("report_queries.txt")),
                         caseName);

// Without this a lost file or a line without its tab would merely mean fewer tests, and the run
// would still pass. Adding or removing a query in a data file means changing its number here.
TEST(QueryCases, AreAllThere) {
  EXPECT_EQ(queriesOf("catalogue_queries.txt").size(), 131u);
  EXPECT_EQ(queriesOf("report_queries.txt").size(), 20u);
}

// One table is enough where a test is about the files that createArchive makes and not about the
// real schema.
const QStringList kTinySchema = {QStringLiteral("CREATE TABLE Prova (Id COUNTER CONSTRAINT PK_Prova PRIMARY KEY)")};

// An absent or unreadable file gives the same empty array as an empty one. A caller comparing two
// readings must therefore first make sure that one of them has bytes.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CreateArchive, RefusesAFolderThatHasAnArchive) {
  TempDir dir;
  schema::createArchive(dir.path(), kTinySchema, {});
  // Both files are kept byte by byte, so that the refused second call can be shown to have changed
  // neither the archive nor the logins.
  const QByteArray archiveBytes = contents(dir.file(QStringLiteral("archivio.mdb")));
  const QByteArray workgroupBytes = contents(dir.file(QStringLiteral("ruv.mdw")));
  // Without this, two failed readings would compare as equal and the checks below would prove
  // nothing.
  ASSERT_FALSE(archiveBytes.isEmpty());
  EXPECT_THROW(schema::createArchive(dir.path(), kTinySchema, {}), schema::ArchiveExists);
  EXPECT_EQ(contents(dir.file(QStringLiteral("archivio.mdb"))), archiveBytes);
  EXPECT_EQ(contents(dir.file(QStringLiteral("ruv.mdw"))), workgroupBytes);

  TempDir foreign;
  // Here the file only bears the archive's name and has other content. The name alone is enough
  // for the refusal, and the content is left as found.
  const QString path = foreign.write(QStringLiteral("archivio.mdb"), "not ours");
  EXPECT_THROW(schema::createArchive(foreign.path(), kTinySchema, {}), schema::ArchiveExists);
  EXPECT_EQ(contents(path), QByteArray("not ours"));
  // The refusal comes before a workgroup file is left in the folder, so the folder holds just what
  // it held.
  EXPECT_FALSE(QFile::exists(foreign.file(QStringLiteral("ruv.mdw"))));
}

TEST(CreateArchive, LeavesNothingBehindWhenAStatementFails) {
  TempDir dir;
  // The first statement succeeds and the second fails because Prova already exists. The failure
  // thus comes with the creation under way, when there is something to clear away.
  const QStringList broken = kTinySchema + QStringList{QStringLiteral("CREATE TABLE Prova (Altro LONG)")};
  EXPECT_THROW(schema::createArchive(dir.path(), broken, {}), archive::ArchiveError);
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("archivio.mdb"))));
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("ruv.mdw"))));

  // A workgroup file that was there before keeps its logins.
  archive::createWorkgroupFile(dir.file(QStringLiteral("ruv.mdw")), QStringLiteral("altro"), QStringLiteral("altro"));
  // This time the schema goes through and a row fails, as there is no table Nessuna. The new
  // archive must go, but the workgroup file, which this call did not make, must stay.
  EXPECT_THROW(schema::createArchive(dir.path(), kTinySchema, {QStringLiteral("INSERT INTO Nessuna (Id) VALUES (1)")}),
               archive::ArchiveError);
  EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("archivio.mdb"))));
  // Tried with the login altro, which only the earlier file has; a file made anew with the default
  // login would also exist, but would not accept it.
  EXPECT_TRUE(archive::checkWorkgroupLogin(dir.file(QStringLiteral("ruv.mdw")), QStringLiteral("altro"),
                                           QStringLiteral("altro")));
}

TEST(CreateArchive, MakesTheFolderAndAnArchiveThatOpensWithTheDefaultLogin) {
  TempDir dir;
  // Two levels that do not exist yet, so the creation has to make the parent folder too.
  const QString folder = dir.file(QStringLiteral("nuova/cartella"));
  const QString path = schema::createArchive(folder, kTinySchema, {QStringLiteral("INSERT INTO Prova (Id) VALUES (7)")});
  EXPECT_EQ(path, QDir(folder).absoluteFilePath(QStringLiteral("archivio.mdb")));
  archive::Connection c;
  // The connection string is built from the folder alone, so the file names and login it assumes
  // must agree with what createArchive wrote.
  c.open(schema::connectionString(folder));
  EXPECT_EQ(scalar(c, QStringLiteral("SELECT Id FROM Prova")).toInt(), 7);
}

// The rows' literals are stored as their text says, whichever way the
// creator runs them: quotes doubled, signs, decimals, yes/no, Null, and a
// statement of another form.
TEST(CreateArchive, StoresTheRowsLiteralsAsWritten) {
  TempDir dir;
  const QStringList schemaText = {QStringLiteral(
      "CREATE TABLE Prova (Id COUNTER CONSTRAINT PK_Prova PRIMARY KEY, Nome TEXT(40), Valore DOUBLE, Attivo YESNO, "
      "Numero LONG)")};
  // Each row tries another difficulty: a comma, brackets and a doubled quote inside a text; an
  // empty text beside NULL; no spaces, a semicolon in the text and a lower-case false. The last is
  // an INSERT from a SELECT that reads row 3, so the rows must be stored in the order given.
  const QStringList rows = {
      QStringLiteral("INSERT INTO Prova (Id, Nome, Valore, Attivo, Numero) VALUES (1, 'Valle d''Aosta, (AO)', 45.368, "
                     "True, -3)"),
      QStringLiteral("INSERT INTO Prova (Id, Nome, Valore, Attivo, Numero) VALUES (2, '', -0.5, False, NULL)"),
      QStringLiteral("INSERT INTO Prova (Id, Nome, Valore, Attivo, Numero) VALUES (3,'a'';b',7,false,12)"),
      QStringLiteral("INSERT INTO Prova (Id, Nome) SELECT 4, Nome & '!' FROM Prova WHERE Id = 3"),
  };
  schema::createArchive(dir.path(), schemaText, rows);
  archive::Connection c;
  c.open(schema::connectionString(dir.path()));
  archive::Query q(&c);
  q.setSql(QStringLiteral("SELECT Id, Nome, Valore, Attivo, Numero FROM Prova ORDER BY Id"));
  q.open();
  QStringList stored;
  for (q.first(); !q.eof(); q.next()) {
    QStringList row;
    // Null is written out as NULL, so that it differs from the empty text of row 2, which leaves
    // nothing between its bars.
    for (int i = 0; i < 5; ++i) row << (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).asString());
    stored << row.join(u'|');
  }
  // asString writes decimals with a comma, so 45.368 is expected as 45,368 and -0.5 as -0,5. Row 4
  // names only Id and Nome: its text is that of row 3 with the added mark, the numbers are Null,
  // and the yes/no column reads False.
  EXPECT_EQ(stored, (QStringList{QStringLiteral("1|Valle d'Aosta, (AO)|45,368|True|-3"),
                                 QStringLiteral("2||-0,5|False|NULL"), QStringLiteral("3|a';b|7|False|12"),
                                 QStringLiteral("4|a';b!|NULL|False|NULL")}));
}

TEST(SplitStatements, CutsAtSemicolonsOutsideQuotesAndDropsComments) {
  struct Case {
    QString script;
    QStringList expected;
  };
  // Empty pieces vanish and the ends are trimmed, so "  ;\n; a  " gives just "a". A doubled quote
  // does not end a text, so the semicolon and the dashes after l''uno stay in it. A comment goes
  // up to its line break, but the blank before it stays, hence "A LONG, \n". A semicolon within a
  // comment cuts nothing.
  const Case cases[] = {
      {QStringLiteral("a;b;"), {QStringLiteral("a"), QStringLiteral("b")}},
      {QStringLiteral("  ;\n; a  "), {QStringLiteral("a")}},
      {QStringLiteral("INSERT INTO t VALUES ('x;y');"), {QStringLiteral("INSERT INTO t VALUES ('x;y')")}},
      {QStringLiteral("INSERT INTO t VALUES ('l''uno; -- no');b"),
       {QStringLiteral("INSERT INTO t VALUES ('l''uno; -- no')"), QStringLiteral("b")}},
      {QStringLiteral("SELECT \"a;b\" FROM t"), {QStringLiteral("SELECT \"a;b\" FROM t")}},
      {QStringLiteral("-- owner T\nCREATE TABLE T (\n  A LONG, -- inferred\n  B LONG\n);"),
       {QStringLiteral("CREATE TABLE T (\n  A LONG, \n  B LONG\n)")}},
      {QStringLiteral("-- only a comment; still a comment\n"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.toStdString());
    EXPECT_EQ(schema::splitStatements(c.script), c.expected);
  }
}

}  // namespace
