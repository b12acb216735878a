// Access SQL texts of the suite, translated and run on a small archive made
// through translated Access DDL, against the rows Jet gives.
#include "platform/archive/AccessSql.h"

#include "platform/archive/tests/SqlTestDb.h"
#include "platform/regional/Regional.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

using archive::ArchiveError;
using archive::FieldKind;
using sqltest::JetDb;
using Rows = std::vector<std::string>;
namespace sql = archive::sql;

// The bytes are decoded as UTF-8, so accented letters and the euro sign each reach the translator
// as one character: Len("Città") is expected to be 5, though the word takes six bytes here. The
// expected rows are compared as UTF-8 too, so this source has to stay saved in that encoding.
QString q(const char* s) { return QString::fromUtf8(s); }

// A translation's text as the engine is given it when it knows no column's
// kind: every comparison as written.
std::string engineText(const sql::Translated& t) {
  // The callback answers Unknown for whichever column it is asked about, so a column beside a
  // constant is not wrapped in jet_cmpnum or jet_cmpdate. The wrapped forms depend on real column
  // kinds and are tested with a callback of their own in ComparesATextBesideANumberOrADateAsJet.
  return sql::comparedForms(t.text, [](const QString&) { return FieldKind::Unknown; }).toStdString();
}

// ------------------------------------------------------------ the fixture

class SmallArchive : public ::testing::Test {
 protected:
  // Runs before each test of the fixture. GoogleTest builds a new fixture object per test, and the
  // archive is a member of it, so a test may update or empty these tables without changing what
  // the next one reads.
  void SetUp() override {
    // Tables come first, then rows, and the order of the rows matters: COUNTER numbers them from
    // 1, and both the references between tables and the expected results use those numbers.
    // Clienti C01 to C05 are 1 to 5; the shipments S1, S2, 00123 and S4 are 1 to 4. New rows
    // belong at the end of their table's inserts. Some gaps are needed by the tests: S4 has no
    // date and no bordereau, C04 has no town, the fourth invoice names customer 0, 'Orfani' names
    // class 9 and 'Libero' group 0, none of which exist.
    db.execAll({
        "CREATE TABLE Clienti (Id COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Codice TEXT(20), "
        "NominativoVisualizzato TEXT(100), NominativoDocumenti TEXT(100), Comune TEXT, NonEliminabile YESNO, "
        "Categoria_ID LONG, ColoreCategoria LONG, Note MEMO)",
        "CREATE TABLE ClientiCategoria (ID COUNTER PRIMARY KEY, Descrizione TEXT(50), Colore LONG)",
        "CREATE TABLE Borderau (Id COUNTER PRIMARY KEY, Codice TEXT(20), Data DATETIME, Cliente_id LONG, "
        "Storico BIT, Fatturato BIT)",
        "CREATE TABLE Spedizioni (Id COUNTER PRIMARY KEY, Codice TEXT(20), Data_Bolla_Fattura DATETIME, "
        "Cliente_id LONG, Borderau_id LONG, DestinatarioNominativo TEXT(100), Colli SHORT, Peso DOUBLE, "
        "ImportoContrassegno CURRENCY, Storico YESNO, Chiusa YESNO, Fatturato YESNO, DataConsegna DATETIME, "
        "StatoConsegna TEXT(30))",
        "CREATE TABLE Pagamenti (Id COUNTER PRIMARY KEY, Spedizione_id LONG, ImportoContrassegno CURRENCY, "
        "Fatturato YESNO)",
        "CREATE TABLE fattura (ID COUNTER PRIMARY KEY, Num LONG, Data DATETIME, Cliente_ID LONG, "
        "Cliente TEXT(100), Storico YESNO, Carico YESNO, FattNota YESNO, SerieFatturazione TEXT(5))",
        "CREATE TABLE FatturaScadenze (Id COUNTER PRIMARY KEY, Fattura_ID LONG, Fornitore_id LONG, Pagato YESNO, "
        "DataScadenza DATETIME, Importo CURRENCY)",
        "CREATE TABLE TempTracciato (Id COUNTER PRIMARY KEY, NumeroSpedizione LONG, NumeroBordero TEXT(20), "
        "NonValido YESNO, Cliente_ID LONG)",
        "CREATE TABLE ContabilitaClassi (Id COUNTER PRIMARY KEY, Descrizione TEXT(50))",
        "CREATE TABLE ContabilitaRaggruppamenti (Id COUNTER PRIMARY KEY, Descrizione TEXT(50), Classe_ID LONG)",
        "CREATE TABLE ContabilitaConti (ID COUNTER PRIMARY KEY, Descrizione TEXT(50), Raggruppamento_ID LONG)",

        "INSERT INTO Clienti (Codice, NominativoVisualizzato, NominativoDocumenti, Comune, NonEliminabile) "
        "VALUES (\"C01\", \"Rossi Mario\", \"Mario Rossi\", \"Città di Castello\", True)",
        "INSERT INTO Clienti (Codice, NominativoVisualizzato, NominativoDocumenti, Comune, NonEliminabile) "
        "VALUES ('C02', 'bianchi luigi', 'Luigi Bianchi', 'CITTA DI CASTELLO', False)",
        "INSERT INTO Clienti (Codice, NominativoVisualizzato, Comune, NonEliminabile, Categoria_ID) "
        "VALUES ('C03', 'Àlfa Srl', 'Perugia', No, 1)",
        "INSERT INTO Clienti (Codice, NominativoVisualizzato, Categoria_ID) VALUES ('C04', 'zeta spa', 2)",
        "INSERT INTO Clienti (Codice, NominativoVisualizzato, Comune, NonEliminabile) "
        "VALUES ('C05', 'Èpsilon', 'perugia', Yes)",
        "INSERT INTO ClientiCategoria (Descrizione, Colore) VALUES ('Grossisti', 255)",
        "INSERT INTO ClientiCategoria (Descrizione, Colore) VALUES ('Privati', 65280)",

        "INSERT INTO Borderau (Codice, Data, Cliente_id) VALUES ('B1', #1/9/2024#, 1)",
        "INSERT INTO Borderau (Codice, Data, Cliente_id) VALUES ('B2', #1/31/2024#, 2)",

        "INSERT INTO Spedizioni (Codice, Data_Bolla_Fattura, Cliente_id, Borderau_id, DestinatarioNominativo, Colli, "
        "Peso, ImportoContrassegno, Storico, Chiusa) VALUES ('S1', #1/10/2024#, 1, 1, 'Verdi', 2, 10.5, 100, False, True)",
        "INSERT INTO Spedizioni (Codice, Data_Bolla_Fattura, Cliente_id, Borderau_id, DestinatarioNominativo, Colli, "
        "Peso, ImportoContrassegno, Storico, Chiusa) VALUES ('S2', #1/20/2024 10.30.0#, 1, 1, 'Neri', 1, 3, 0, False, False)",
        "INSERT INTO Spedizioni (Codice, Data_Bolla_Fattura, Cliente_id, Borderau_id, DestinatarioNominativo, Colli, "
        "Peso, ImportoContrassegno, Storico, Chiusa) VALUES ('00123', #2/1/2024#, 2, 2, 'Gialli', 5, 7.25, 50.25, False, True)",
        "INSERT INTO Spedizioni (Codice, Cliente_id, DestinatarioNominativo, Colli) VALUES ('S4', 3, 'Blu', 1)",

        "INSERT INTO Pagamenti (Spedizione_id, ImportoContrassegno) VALUES (1, 100)",
        "INSERT INTO Pagamenti (Spedizione_id, ImportoContrassegno) VALUES (3, 50.25)",

        "INSERT INTO fattura (Num, Data, Cliente_ID, Storico, Carico, FattNota, SerieFatturazione) "
        "VALUES (1, #1/15/2024#, 1, false, false, false, 'A')",
        "INSERT INTO fattura (Num, Data, Cliente_ID, Storico, Carico, FattNota, SerieFatturazione) "
        "VALUES (2, #2/15/2024#, 2, false, false, false, 'A')",
        "INSERT INTO fattura (Num, Data, Cliente_ID, Storico, Carico, FattNota, SerieFatturazione) "
        "VALUES (1, #12/20/2023#, 1, true, false, false, 'A')",
        "INSERT INTO fattura (Num, Data, Cliente_ID, Storico, Carico, FattNota) VALUES (7, #3/1/2024#, 0, false, true, false)",

        "INSERT INTO FatturaScadenze (Fattura_ID, Fornitore_id, Pagato, DataScadenza, Importo) VALUES (4, 0, false, #4/30/2024#, 80)",
        "INSERT INTO FatturaScadenze (Fattura_ID, Fornitore_id, Pagato, DataScadenza, Importo) VALUES (4, 0, true, #3/31/2024#, 20)",
        "INSERT INTO FatturaScadenze (Fattura_ID, Fornitore_id, Pagato, DataScadenza, Importo) VALUES (1, 0, false, #2/15/2024#, 122)",

        "INSERT INTO TempTracciato (NumeroSpedizione, NumeroBordero, Cliente_ID) VALUES (123, 'B2', 2)",
        "INSERT INTO TempTracciato (NumeroSpedizione, NumeroBordero, Cliente_ID) VALUES (999, 'B1', 2)",

        "INSERT INTO ContabilitaClassi (Descrizione) VALUES ('Costi')",
        "INSERT INTO ContabilitaRaggruppamenti (Descrizione, Classe_ID) VALUES ('Carburanti', 1)",
        "INSERT INTO ContabilitaRaggruppamenti (Descrizione, Classe_ID) VALUES ('Orfani', 9)",
        "INSERT INTO ContabilitaConti (Descrizione, Raggruppamento_ID) VALUES ('Gasolio', 1)",
        "INSERT INTO ContabilitaConti (Descrizione, Raggruppamento_ID) VALUES ('Sospeso', 2)",
        "INSERT INTO ContabilitaConti (Descrizione, Raggruppamento_ID) VALUES ('Libero', 0)",
    });
  }

  // Declared in the fixture and not shared, it lives exactly as long as one test. Its exec and
  // rows take Access SQL, while rowsOfSqlite takes text already in SQLite's own form.
  JetDb db;
};

// One statement with the rows it has to give. Cases that select * mostly set columns to 1, so that
// the Id in the first column stands for the whole row and a field added to a fixture table leaves
// the expected rows alone.
struct QueryCase {
  const char* accessSql;
  // One string per row, in the order the statement returns them: the fields are joined with '|'
  // and a null is written NULL, as in "B1|NULL". An empty text gives an empty field, so it stays
  // distinct from a null. An empty list expects no rows.
  Rows rows;
  int columns = 0;  // compare only the first columns (0: all)
};

// The queries of the shared data module and of the forms, as they stand
// (select lists shortened where they name columns the fixture lacks).
TEST_F(SmallArchive, SuiteQueriesReturnJetRows) {
  // In the first case customers 5 and 1 are marked True, stored as -1, so they precede the others;
  // Èpsilon sorts as epsilon, before Rossi. The rest hold 0, customer 4 because the field was left
  // out of its insert, and follow as Àlfa, bianchi, zeta: 5, 1, 3, 2, 4. In the join to
  // TempTracciato the code '00123' has to equal the number 123, which gives shipment 3; compared
  // as texts they would differ and no row would come back.
  const QueryCase cases[] = {
      // Yes/no sort as Jet's -1 and 0; then names without regard to case or accents.
      {"select * from Clienti order by NonEliminabile, NominativoVisualizzato", {"5", "1", "3", "2", "4"}, 1},
      {"select * from fattura where Storico = false and Carico = false and FattNota = false order by num", {"1", "2"}, 1},
      {"SELECT * FROM Fattura Where Carico = true and FattNota=false and Storico = false Order by Data", {"4"}, 1},
      {"select * from Borderau where Cliente_id = 2", {"2"}, 1},
      // top 1: one row; a NULL date sorts first as in Jet.
      {"select top 1 * from Spedizioni order by Data_Bolla_Fattura asc", {"4"}, 1},
      {"select top 1 * from Borderau order by data desc, codice asc", {"2"}, 1},
      {"SELECT top 1 * FROM fattura", {"1"}, 1},
      // & with a date operand gives the Italian short date.
      {"SELECT \"N° \" & fattura.Num & \" Data: \" &  fattura.Data as Scelta,fattura.Id, fattura.SerieFatturazione\n"
       "FROM fattura\nWHERE fattura.Storico=True and fattura.Carico=false and FattNota=false ",
       {"N° 1 Data: 20/12/2023|3|A"}},
      {"SELECT top 1 Borderau.Id, \"Codice \" & [Codice]  & \" Data: \" & [Data] as Scelta,Codice,Data,Cliente_id\n"
       "FROM Borderau\n",
       {"1|Codice B1 Data: 09/01/2024|B1|2024-01-09 00:00:00|1"}},
      // Nested parenthesised joins, left and inner, and a join nested on the right.
      {"SELECT Spedizioni.Codice AS CodSpedizione, Clienti.NominativoVisualizzato as Cliente, Borderau.Codice AS CodBorderau "
       "FROM (Spedizioni LEFT JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) LEFT JOIN Borderau ON "
       "Spedizioni.Borderau_id = Borderau.id order by Spedizioni.Codice",
       {"00123|bianchi luigi|B2", "S1|Rossi Mario|B1", "S2|Rossi Mario|B1", "S4|Àlfa Srl|NULL"}},
      {"SELECT top 1 Spedizioni.id AS IdeSpedizioni,Clienti.NominativoVisualizzato as Cliente, Borderau.Codice AS CodiceBordero "
       "FROM (Spedizioni INNER JOIN Clienti ON Spedizioni.Cliente_id = Clienti.Id) INNER JOIN Borderau ON "
       "Spedizioni.Borderau_id = Borderau.id order by Spedizioni.Codice",
       {"3|bianchi luigi|B2"}},
      {"SELECT ContabilitaClassi.Descrizione as Classe, ContabilitaRaggruppamenti.Descrizione as Raggruppamento, "
       "ContabilitaConti.Descrizione as Conto, ContabilitaConti.ID  FROM ContabilitaConti LEFT JOIN "
       "(ContabilitaRaggruppamenti LEFT JOIN ContabilitaClassi ON ContabilitaRaggruppamenti.Classe_ID = ContabilitaClassi.Id) "
       "ON ContabilitaConti.Raggruppamento_ID = ContabilitaRaggruppamenti.Id order by ContabilitaClassi.Descrizione, "
       "ContabilitaRaggruppamenti.Descrizione, ContabilitaConti.Descrizione",
       {"NULL|NULL|Libero|3", "NULL|Orfani|Sospeso|2", "Costi|Carburanti|Gasolio|1"}},
      {"select top 1  FatturaScadenze.*, fattura.Data as DataFattura, fattura.Num as NumeroFattura\n"
       "FROM FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID\n"
       "WHERE (((FatturaScadenze.Fornitore_id)=0) AND ((FatturaScadenze.Pagato)=False) AND ((fattura.FattNota)=False) "
       "AND ((fattura.Carico)=True))\nORDER BY FatturaScadenze.DataScadenza;",
       {"1"}, 1},
      {"SELECT Borderau.Codice, Spedizioni.Codice FROM Spedizioni RIGHT JOIN Borderau ON Spedizioni.Borderau_id = "
       "Borderau.Id AND Spedizioni.Colli > 4 ORDER BY Borderau.Codice",
       {"B1|NULL", "B2|00123"}},
      {"SELECT Codice FROM Spedizioni WHERE Cliente_id IN (SELECT Id FROM Clienti WHERE NonEliminabile = True) "
       "ORDER BY Codice",
       {"S1", "S2"}},
      {"SELECT count(Spedizioni.id) as Conteggio FROM Spedizioni where Storico = false and Chiusa=true", {"2"}},
      {"SELECT Sum(Spedizioni.Colli) AS SommaDiColli, Sum(Spedizioni.Peso) AS SommaDiPeso FROM Spedizioni where "
       "Spedizioni.Borderau_id = 1",
       {"3|13.5"}},
      {"SELECT DISTINCT Spedizioni.Cliente_id FROM Spedizioni ORDER BY Spedizioni.Cliente_id", {"1", "2", "3"}},
      // Date literals: dots or colons, unpadded, a keyword right after the closing #.
      {"select Codice from Spedizioni where Data_Bolla_Fattura >= #1/20/2024 10.30.0# order by Codice", {"00123", "S2"}},
      {"select Codice from Spedizioni where Data_Bolla_Fattura < #01/20/2024 10:30:00# order by Codice", {"S1"}},
      {"select Codice from Spedizioni where Data_Bolla_Fattura > #1/10/2024#and Chiusa = true", {"00123"}},
      {"select Codice from Spedizioni where Data_Bolla_Fattura >= #1/1/2024 0.0.0# and Data_Bolla_Fattura < #1/20/2024#",
       {"S1"}},
      // The report printer's wrapping of a saved query and its filter.
      {"Select * from (SELECT Spedizioni.Codice, Spedizioni.Colli FROM Spedizioni ORDER BY Spedizioni.Codice;) where "
       "[Colli] >= 2 AND [Codice] <= 'S1'",
       {"00123|5", "S1|2"}},
      {"SELECT TOP 1 * FROM (select Codice from Spedizioni order by Codice desc)", {"S4"}},
      {"select Codice from Spedizioni where Data_Bolla_Fattura >= #1/15/2024# union select Codice from Borderau "
       "order by 1",
       {"00123", "B1", "B2", "S2"}},
      // A text code joined to a numeric field.
      {"SELECT Spedizioni.Id FROM Spedizioni INNER JOIN TempTracciato ON Spedizioni.Codice = TempTracciato.NumeroSpedizione",
       {"3"}},
      {"select Codice from Spedizioni where Chiusa = 0 order by Codice", {"S2", "S4"}},
      {"select Codice from Spedizioni where not Chiusa and Colli = 1 order by Codice", {"S2", "S4"}},
      {"select Codice from Spedizioni where IIf(Chiusa, Colli, 0) > 1 order by Codice", {"00123", "S1"}},
      {"select Codice, Nz(Data_Bolla_Fattura, 'nessuna') from Spedizioni where Codice = 's4'", {"S4|nessuna"}},
      {"select Codice from Spedizioni where Year(Data_Bolla_Fattura) = 2024 and Month(Data_Bolla_Fattura) = 1 "
       "order by Day(Data_Bolla_Fattura) desc",
       {"S2", "S1"}},
      {"select Format(ImportoContrassegno, \"#,##0.00\") & ' €' from Spedizioni where Id = 3", {"50,25 €"}},
      {"select Format(Data_Bolla_Fattura, \"dd/mm/yyyy\") from Spedizioni where Id = 2", {"20/01/2024"}},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.accessSql);
    // Caught inside the loop, an ArchiveError counts against this one statement and the remaining
    // cases still run. If it left the loop, the first refused statement would end the test and
    // hide the results of those after it.
    try {
      // The streamed text is evaluated only when the comparison fails, so the second translation
      // costs nothing in a passing run and shows the SQLite statement when the rows differ.
      EXPECT_EQ(db.rows(q(c.accessSql), c.columns), c.rows) << sql::translate(q(c.accessSql)).text.toStdString();
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST_F(SmallArchive, TextComparesWithoutCaseOrAccents) {
  // Customer 4 has no town, so <> 'Perugia' leaves it out: a comparison with a null is not true.
  // It still forms a group of its own, sorted first, which makes the counts 1, 2, 2, and it is one
  // of the three distinct towns. LIKE takes % for a run of characters, _ for one and [bz] for one
  // of a set. Without a wildcard the pattern has to cover the whole value, so 'rossi' does not
  // find "Rossi Mario".
  const QueryCase cases[] = {
      {"select Id from Clienti where Comune = 'citta di castello' order by Id", {"1", "2"}},
      {"select Id from Clienti where Comune = 'CITTÀ DI CASTELLO' order by Id", {"1", "2"}},
      {"select Id from Clienti where Comune <> 'Perugia' order by Id", {"1", "2"}},
      {"select Id from Clienti where NominativoVisualizzato like 'alfa%'", {"3"}},
      {"select Id from Clienti where NominativoVisualizzato like '%SPA'", {"4"}},
      {"select Id from Clienti where NominativoVisualizzato like 'e_silon'", {"5"}},
      {"select Id from Clienti where NominativoVisualizzato like '%ROSSI%' or NominativoVisualizzato like '[bz]%' order by Id",
       {"1", "2", "4"}},
      {"select Id from Clienti where NominativoVisualizzato like 'rossi'", {}},
      {"select Id from Clienti order by NominativoVisualizzato", {"3", "2", "5", "1", "4"}},
      {"select Id from Clienti order by Comune desc, Id", {"3", "5", "1", "2", "4"}},
      {"select count(*) from Clienti group by Comune order by Comune", {"1", "2", "2"}},
      {"select count(*) from (select distinct Comune from Clienti)", {"3"}},
      {"select Id from Clienti where Comune in ('PERUGIA') order by Id", {"3", "5"}},
      {"select Id from Clienti where Codice between 'c02' and 'C03' order by Id", {"2", "3"}},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.accessSql);
    // Case and accents are ignored in comparing only: the values come back as stored. Ordering by
    // name therefore reads alfa, bianchi, epsilon, rossi, zeta, which is customers 3, 2, 5, 1, 4.
    EXPECT_EQ(db.rows(q(c.accessSql), c.columns), c.rows) << sql::translate(q(c.accessSql)).text.toStdString();
  }
}

// The updates run one after another on the same archive, and each is followed by a read of the
// column it set, with the rows that must stay untouched included. A case added in between has to
// leave alone the columns that later steps read.
TEST_F(SmallArchive, UpdatesOverJoinsWriteTheTableOfTheirSetColumns) {
  // Nested joins; the SET column belongs to the table in the middle.
  db.exec(q("UPDATE (Spedizioni INNER JOIN TempTracciato ON Spedizioni.Codice = TempTracciato.NumeroSpedizione) "
            "INNER JOIN Borderau ON TempTracciato.NumeroBordero = Borderau.Codice SET TempTracciato.NonValido = True "
            "WHERE Spedizioni.Storico=false and TempTracciato.Cliente_ID=2"));
  // Row 1 names shipment 123, which matches the code '00123' as a number, and bordereau B2, which
  // exists; both joins hold and it becomes -1. Row 2 names shipment 999, which matches nothing, so
  // the inner join drops it and it keeps 0.
  EXPECT_EQ(db.rows(q("select Id, NonValido from TempTracciato order by Id")), (Rows{"1|-1", "2|0"}));

  db.exec(q("UPDATE fattura INNER JOIN Clienti ON fattura.Cliente_ID = Clienti.Id SET fattura.Cliente = "
            "[Clienti].[NominativoDocumenti] where Clienti.Id=1"));
  // Invoices 1 and 3 belong to customer 1 and take the name from the joined row. Invoice 2 has
  // another customer and invoice 4 has customer 0, which no row matches, so both stay null.
  EXPECT_EQ(db.rows(q("select ID, Cliente from fattura order by ID")),
            (Rows{"1|Mario Rossi", "2|NULL", "3|Mario Rossi", "4|NULL"}));

  db.exec(q("UPDATE Clienti INNER JOIN ClientiCategoria ON Clienti.Categoria_ID = ClientiCategoria.ID SET "
            "Clienti.ColoreCategoria = ClientiCategoria.Colore"));
  // The value set comes from the joined row and differs per customer: customer 3 is in category 1
  // and gets 255, customer 4 is in category 2 and gets 65280. Customers with a null category match
  // no row and are not written.
  EXPECT_EQ(db.rows(q("select ColoreCategoria from Clienti order by Id")),
            (Rows{"NULL", "NULL", "255", "65280", "NULL"}));

  db.exec(q("UPDATE Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id SET Pagamenti.Fatturato "
            "= True where Spedizioni.Borderau_id = 2"));
  // Payment 1 is for shipment 1 on bordereau 1; payment 2 is for shipment 3 on bordereau 2. The
  // condition is on the joined table, yet only the payment is written.
  EXPECT_EQ(db.rows(q("select Fatturato from Pagamenti order by Id")), (Rows{"0", "-1"}));

  // A grouped SELECT joined by its name: the bordereaux whose closed
  // shipments weigh more than 10.
  db.exec(q("UPDATE Borderau INNER JOIN (SELECT Borderau_id, Sum(Peso) AS Totale FROM Spedizioni WHERE Chiusa = True "
            "GROUP BY Borderau_id) AS Pesi ON Borderau.Id = Pesi.Borderau_id SET Borderau.Fatturato = True "
            "WHERE Pesi.Totale > 10"));
  // Bordereau 1 carries S1 with 10.5 and S2 with 3, but S2 is not closed, so the total is 10.5 and
  // passes the limit. Bordereau 2 totals 7.25 and keeps 0.
  EXPECT_EQ(db.rows(q("select Fatturato from Borderau order by Id")), (Rows{"-1", "0"}));
  // The same kind of join with the sub-select left unnamed is refused with an ArchiveError, so an
  // update over a sub-select needs an AS name for it.
  EXPECT_THROW(db.exec(q("UPDATE Borderau INNER JOIN (SELECT Borderau_id FROM Spedizioni) ON Borderau.Id = "
                         "Borderau_id SET Borderau.Fatturato = True")),
               ArchiveError);

  // Qualified names in a one-table SET, a Null and a date.
  db.exec(q("UPDATE Spedizioni SET Spedizioni.DataConsegna = #3/4/2024 9.5.0#, StatoConsegna= Null, Spedizioni.Chiusa = "
            "Yes WHERE Spedizioni.Id = 2"));
  // The literal reads month first, with dots in the time and no padding: #3/4/2024 9.5.0# is 4
  // March at 09:05:00. It is stored in the padded year-first form, whose text order is also its
  // time order.
  EXPECT_EQ(db.rows(q("select DataConsegna, StatoConsegna, Chiusa from Spedizioni where Id = 2")),
            (Rows{"2024-03-04 09:05:00|NULL|-1"}));
}

TEST_F(SmallArchive, DistinctRowsAndTopPercentGiveJetsRows) {
  // Two invoices of Rossi have the same number, so C01|1 is expected twice: with columns of both
  // tables DISTINCTROW must not merge rows that merely look alike. In the grouped case the
  // percentage counts groups, not shipments: three customers give 1.5, rounded up to 2. Customers
  // 2 and 3 both have one shipment, but Cliente_id is a second sort key, so they do not tie and
  // customer 3 stays out.
  const QueryCase cases[] = {
      // One row per customer with invoices, though two invoices are Rossi's
      // and the two towns compare equal.
      {"SELECT DISTINCTROW Clienti.Comune FROM Clienti INNER JOIN fattura ON Clienti.Id = fattura.Cliente_ID "
       "ORDER BY Clienti.Id",
       {"Città di Castello", "CITTA DI CASTELLO"}},
      {"SELECT DISTINCTROW c.Codice, c.Id FROM Clienti AS c INNER JOIN fattura AS f ON c.Id = f.Cliente_ID "
       "WHERE f.Carico = false ORDER BY c.Codice",
       {"C01|1", "C02|2"}},
      // Columns of both tables: every row of the join.
      {"SELECT DISTINCTROW Clienti.Codice, fattura.Num FROM Clienti INNER JOIN fattura ON Clienti.Id = "
       "fattura.Cliente_ID ORDER BY fattura.Data",
       {"C01|1", "C01|1", "C02|2"}},
      {"SELECT DISTINCTROW Clienti.*, 1 FROM Clienti INNER JOIN fattura ON Clienti.Id = fattura.Cliente_ID "
       "ORDER BY Clienti.Id",
       {"1", "2"}, 1},
      // Half of four shipments by weight, the heaviest first.
      {"SELECT TOP 50 PERCENT Codice FROM Spedizioni ORDER BY Peso DESC", {"S1", "00123"}},
      // 30 percent of four is 1.2 rows: two.
      {"SELECT TOP 30 PERCENT Codice FROM Spedizioni ORDER BY Codice", {"00123", "S1"}},
      // The rows tied with the last come too: two shipments of one parcel.
      {"SELECT TOP 25 PERCENT Colli FROM Spedizioni ORDER BY Colli", {"1", "1"}},
      {"SELECT TOP 100 PERCENT Codice FROM Spedizioni ORDER BY Id", {"S1", "S2", "00123", "S4"}},
      {"SELECT TOP 0 PERCENT Codice FROM Spedizioni ORDER BY Id", {}},
      {"SELECT TOP 50 PERCENT Codice FROM Spedizioni WHERE Cliente_id = 1", {"S1"}, 1},
      {"SELECT TOP 50 PERCENT Cliente_id, Count(*) AS n FROM Spedizioni GROUP BY Cliente_id ORDER BY n DESC, "
       "Cliente_id",
       {"1|2", "2|1"}},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.accessSql);
    try {
      // The case without ORDER BY may return S1 or S2, since both belong to customer 1. Its rows
      // are replaced by copies of the first expected row, which leaves only their number to
      // compare. Such a case must therefore list at least one expected row, because front() on an
      // empty list is undefined, and the search for ORDER BY is case-sensitive, so the keyword has
      // to be in capitals.
      Rows rows = db.rows(q(c.accessSql), c.columns);
      // Without ORDER BY any row may be the first: only the count counts.
      if (!QString::fromUtf8(c.accessSql).contains(QStringLiteral("ORDER BY"))) rows = Rows(rows.size(), c.rows.front());
      EXPECT_EQ(rows, c.rows) << sql::translate(q(c.accessSql)).text.toStdString();
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

TEST_F(SmallArchive, DeletesAndInsertsFromSelects) {
  // Jet's "delete *" form. Payment 2, for shipment 3, has to survive, since the join delete that
  // follows needs a row to remove.
  db.exec(q("delete * from Pagamenti where Spedizione_id = 1"));
  EXPECT_EQ(db.rows(q("select Spedizione_id from Pagamenti")), (Rows{"3"}));

  // The table named before the .* is the one that loses rows; the other only selects. The
  // remaining payment is for shipment 3, which is closed and belongs to customer 2, so it goes.
  db.exec(q("delete Pagamenti.* from Pagamenti inner join Spedizioni on Pagamenti.Spedizione_id = Spedizioni.Id "
            "where Spedizioni.Chiusa = true and Spedizioni.Cliente_id = 2"));
  EXPECT_EQ(db.rows(q("select count(*) from Pagamenti")), (Rows{"0"}));
  // The joined table keeps its four rows, which shows that the delete reached only the table it
  // names.
  EXPECT_EQ(db.rows(q("select count(*) from Spedizioni")), (Rows{"4"}));

  // Two shipments are closed, S1 and 00123, so two rows are added after the two of the fixture and
  // take Id 3 and 4. NonValido is not in the column list and has to read as 0, not as null.
  db.exec(q("INSERT INTO TempTracciato (NumeroSpedizione, NumeroBordero, Cliente_ID) SELECT Spedizioni.Id, "
            "\"X\" & Spedizioni.Codice, Spedizioni.Cliente_id FROM Spedizioni WHERE Spedizioni.Chiusa = true"));
  EXPECT_EQ(db.rows(q("select NumeroSpedizione, NumeroBordero, NonValido from TempTracciato where Id > 2 order by Id")),
            (Rows{"1|XS1|0", "3|X00123|0"}));
  // The translation is inspected here before it is run, because its kind has to be Identity and
  // not Select. The identity is the last autonumber given on this connection, 4 after the insert
  // above; the read in between does not change it.
  const sql::Translated identity = sql::translate(q("SELECT @@IDENTITY as ID;"));
  EXPECT_EQ(identity.kind, sql::StatementKind::Identity);
  EXPECT_EQ(db.rowsOfSqlite(identity.text), (Rows{"4"}));

  db.exec(q("delete from TempTracciato"));
  EXPECT_EQ(db.rows(q("select count(*) from TempTracciato")), (Rows{"0"}));
}

// Rounding of halves goes to the even neighbour: CInt(2.5) is 2, CInt(3.5) is 4 and Round(0.125,
// 2) is 0.12. Date arithmetic carries or clips: month 13 of 2024 is January 2025, and one month
// after 31 January 2024 is 29 February. In a format mm is the month, 03 for March, but after hh it
// is the minutes. A text in the stored date form is shown as an Italian date only if that date
// exists, so 30 February stays as written.
TEST(AccessSql, ExpressionsHaveJetMeaning) {
  JetDb db;
  const struct {
    const char* expression;
    // The form shows whether the result is a number or a text. A number is read back with a point,
    // so CDbl("1,5") gives 1.5; turned into a text by &, CStr or Format it takes the Italian
    // comma, as in a1,5. True is -1.
    const char* value;
  } cases[] = {
      {"7/2", "3.5"},
      {"7 Mod 3", "1"},
      {"5--1", "6"},
      {"2 + 3 * 4 / 8", "3.5"},
      {"\"a\" & Null & 1.5", "a1,5"},
      {"Null & Null", "NULL"},
      {"\"x\" & 1 + 2", "x3"},
      {"\"x\" & -1 * 2 & \"y\"", "x-2y"},
      {"'a' & (1 = 1)", "a-1"},
      {"\"it's\" & ' \"quoted\"'", "it's \"quoted\""},
      {"#3/15/2024# & ''", "15/03/2024"},
      {"#3/15/2024 8:05:09# & ''", "15/03/2024 08:05:09"},
      {"#8:05:09# & ''", "08:05:09"},
      {"#12/31/1999 23:59:59# & ''", "31/12/1999 23:59:59"},
      {"'2024-02-29 00:00:00' & ''", "29/02/2024"},
      {"'2024-02-30 00:00:00' & ''", "2024-02-30 00:00:00"},
      {"'2024-02-28 24:00:00' & ''", "2024-02-28 24:00:00"},
      {"True", "-1"},
      {"No", "0"},
      {"Year(#3/15/2024#)", "2024"},
      {"Month(#3/15/2024#)", "3"},
      {"Day(#3/15/2024#)", "15"},
      {"Weekday(#3/17/2024#)", "1"},
      {"IIf(1 > 2, \"a\", \"b\")", "b"},
      {"IIf(Null, 1, 2)", "2"},
      {"Nz(Null, 5)", "5"},
      {"Nz(Null)", ""},
      {"Nz(3, 5)", "3"},
      {"Left(\"Spedizione\", 3)", "Spe"},
      {"Right(\"Spedizione\", 3)", "one"},
      {"Mid(\"Spedizione\", 2, 3)", "ped"},
      {"Mid$(\"abc\", 2)", "bc"},
      {"Len(\"Città\")", "5"},
      {"Len(Null)", "NULL"},
      {"Trim(\"  a b  \") & '|'", "a b|"},
      {"LTrim(\"  a  \") & '|'", "a  |"},
      {"RTrim(\"  a  \") & '|'", "  a|"},
      {"UCase(\"città\")", "CITTÀ"},
      {"LCase(\"ÈPSILON\")", "èpsilon"},
      {"InStr(\"Perugia\", \"RUG\")", "3"},
      {"InStr(4, \"abcabc\", \"b\")", "5"},
      {"InStr(\"abc\", \"z\")", "0"},
      {"Val(\"12.5abc\")", "12.5"},
      {"Val(\" 1 2 \")", "12"},
      {"Val(\"abc\")", "0"},
      {"CInt(2.5)", "2"},
      {"CInt(3.5)", "4"},
      {"CLng(\"12,7\")", "13"},
      {"CDbl(\"1,5\")", "1.5"},
      {"CStr(1.5)", "1,5"},
      {"CDate(\"15/03/2024\")", "2024-03-15 00:00:00"},
      {"Int(-2.5)", "-3"},
      {"Fix(-2.5)", "-2"},
      {"Abs(-3)", "3"},
      {"Round(0.125, 2)", "0.12"},
      {"Round(2.5)", "2"},
      {"DateSerial(2024, 13, 1)", "2025-01-01 00:00:00"},
      {"DateAdd(\"m\", 1, #1/31/2024#)", "2024-02-29 00:00:00"},
      {"DateDiff(\"d\", #1/1/2024#, #3/1/2024#)", "60"},
      {"DatePart(\"q\", #8/1/2024#)", "3"},
      {"Year(Now()) >= 2024", "-1"},
      {"Date() = Format(Now(), 'yyyy-mm-dd') & ' 00:00:00'", "-1"},
      {"IsNull(Null)", "-1"},
      {"Format(#3/5/2024#, \"dd/mm/yyyy\")", "05/03/2024"},
      {"Format(#3/5/2024#, \"yyyy\")", "2024"},
      {"Format(#3/5/2024#, \"mm\")", "03"},
      {"Format(#3/5/2024#, \"d mmmm yyyy\")", "5 marzo 2024"},
      {"Format(#3/5/2024 14:07:09#, \"hh:nn:ss\")", "14:07:09"},
      {"Format(#3/5/2024 14:07:09#, \"dd/mm/yyyy hh:mm\")", "05/03/2024 14:07"},
      {"Format(#3/5/2024#, \"Short Date\")", "05/03/2024"},
      {"Format(1234.5, \"#,##0.00\")", "1.234,50"},
      {"Format(-1234.5, \"#,##0.00\")", "-1.234,50"},
      {"Format(0.5, \"0.00\")", "0,50"},
      {"Format(3, \"000\")", "003"},
      {"Format(0.256, \"0%\")", "26%"},
      {"Format(1234.567, \"Standard\")", "1.234,57"},
      {"Format(-5, \"0;(0)\")", "(5)"},
      {"Format(12.5)", "12,5"},
      {"Format(\"abc\", \">\")", "ABC"},
      // \ rounds both sides half to even and cuts the quotient; after * and /, before Mod.
      {"7 \\ 2", "3"},
      {"-7 \\ 2", "-3"},
      {"7.6 \\ 2", "4"},
      {"2.5 \\ 1", "2"},
      {"12 \\ 2 * 3", "2"},
      {"7 Mod 4 \\ 2", "1"},
      {"1 + 7 \\ 2", "4"},
      {"Null \\ 2", "NULL"},
      // ^ before everything, a sign included, left to right.
      {"2 ^ 3", "8"},
      {"-2 ^ 2", "-4"},
      {"2 ^ 3 ^ 2", "64"},
      {"2 ^ -1", "0.5"},
      {"1 + 2 * 3 ^ 2", "19"},
      {"(1 + 1) ^ 2 & ''", "4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const QString text = QStringLiteral("SELECT ") + q(c.expression);
    try {
      // With no FROM the statement gives one row of one field, and that field is what db.value
      // compares. Null shows as NULL and an empty text as nothing, which keeps "Null & Null" apart
      // from "Nz(Null)".
      EXPECT_EQ(db.value(text), c.value) << sql::translate(text).text.toStdString();
    } catch (const ArchiveError& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

// TOP n keeps the rows tied with the n-th as Jet does (nulls with nulls,
// texts without regard to case) and is read through the index of its
// ORDER BY: no sort of the whole table, no scan to rank every row.
TEST(AccessSql, TopKeepsJetsTiesAndReadsThroughTheIndexOfItsOrder) {
  JetDb db;
  // The rows get Id 1 to 5 in the order written. Ties are planted in each sort column: two null
  // dates, two equal dates, one name in two cases, and a weight written as 2 and as 2.0. The two
  // indexes serve the plan check at the end; Peso has none.
  db.execAll({"CREATE TABLE Sped (Id COUNTER PRIMARY KEY, Data DATETIME, Nome TEXT(20), Peso DOUBLE)",
              "CREATE INDEX Sped_Data ON Sped (Data)", "CREATE INDEX Sped_Nome ON Sped (Nome)",
              "INSERT INTO Sped (Data, Nome, Peso) VALUES (NULL, 'rossi', 1)",
              "INSERT INTO Sped (Data, Nome, Peso) VALUES (NULL, 'ROSSI', 2)",
              "INSERT INTO Sped (Data, Nome, Peso) VALUES (#1/2/2024#, 'Bianchi', 2)",
              "INSERT INTO Sped (Data, Nome, Peso) VALUES (#1/2/2024#, 'Verdi', 2.0)",
              "INSERT INTO Sped (Data, Nome, Peso) VALUES (#1/3/2024#, 'Àlfa', 3)"});
  // With the dates null, null, 2, 2 and 3 January, top 3 by Data reaches row 3 and must also bring
  // row 4, which has the same date: four rows. With Id as a second key no two rows tie and exactly
  // three come. In the case over P the second weight is 2, which rows 2, 3 and 4 share. Asking for
  // 9 rows of 5 gives the 5.
  const struct {
    const char* sql;
    std::vector<std::string> ids;
  } ties[] = {
      // Null dates first, both tied with the first.
      {"select top 1 Id from Sped order by Data", {"1", "2"}},
      {"select top 3 Id from Sped order by Data, Id", {"1", "2", "3"}},
      {"select top 3 Id from Sped order by Data", {"1", "2", "3", "4"}},
      {"select top 1 Id from Sped order by Data desc", {"5"}},
      // "rossi" and "ROSSI" tie; "Àlfa" sorts as "alfa".
      {"select top 1 Id from Sped where Nome < 's' order by Nome desc", {"1", "2"}},
      {"select top 1 Id from Sped order by Nome", {"5"}},
      // 2 and 2.0 tie; an alias names its expression.
      {"select top 2 Id, Peso * 1 as P from Sped order by P", {"1", "2", "3", "4"}},
      {"select top 9 Id from Sped order by Id", {"1", "2", "3", "4", "5"}},
  };
  for (const auto& c : ties) {
    SCOPED_TRACE(c.sql);
    std::vector<std::string> ids = db.rows(QString::fromUtf8(c.sql), 1);
    // Which of several tied rows comes first is not fixed, so the ids are sorted before the
    // comparison. They are sorted as texts, which matches their numeric order only while each has
    // one digit.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, c.ids);
  }
  // Each statement also reads a column that its index lacks. This matters for the search below:
  // when an index holds all the columns read, SQLite writes USING COVERING INDEX in the plan, and
  // that text would not be found. The third condition is on a column without an index, and the
  // rows must still be read in the order of Nome.
  for (const char* sql : {"select top 1 * from Sped order by Data", "select top 1 * from Sped order by Data desc",
                          "select top 5 Id, Nome from Sped where Peso > 1 order by Nome"}) {
    SCOPED_TRACE(sql);
    std::string plan;
    for (const std::string& row :
         db.rowsOfSqlite(QStringLiteral("EXPLAIN QUERY PLAN ") + sql::translate(QString::fromUtf8(sql)).text))
      plan += row + "\n";
    EXPECT_NE(plan.find("USING INDEX Sped_"), std::string::npos) << plan;
    // SQLite reports a sort as a temporary B-tree in its plan. One appearing here would mean that
    // the whole result is gathered and sorted before the first row is given.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  }
}

// These cases compare the exact text, spacing and letter case included, so a change in how the
// translator writes a statement shows here even when the statement still gives the same rows.
TEST(AccessSql, RewritesToTheExpectedSqlite) {
  const struct {
    const char* access;
    const char* sqlite;
    sql::StatementKind kind;
  } cases[] = {
      {"select * from Bank Where annullato = false order by Banca;", "select * from Bank Where annullato = 0 order by Banca",
       sql::StatementKind::Select},
      {"select top 1 * from fattdett where Storico = false order by NumeroRiga",
       "select *, (NumeroRiga) AS \"jet_top_1\" from fattdett where Storico = 0 order by NumeroRiga",
       sql::StatementKind::Select},
      {"SELECT [Nome campo], \"a\"\"b\" FROM [Tab 1]", "SELECT \"Nome campo\", 'a\"b' COLLATE JETNOCASE FROM \"Tab 1\"",
       sql::StatementKind::Select},
      {"select Clienti!Nome from Clienti", "select Clienti.Nome from Clienti", sql::StatementKind::Select},
      {"delete * from TempStampa where NomeComputer ='PC1'", "DELETE FROM TempStampa where NomeComputer = 'PC1' COLLATE JETNOCASE",
       sql::StatementKind::Delete},
      {"UPDATE Calendario INNER JOIN Personale ON calendario.Personale_Id = Personale.Id SET calendario.Personale = "
       "[Personale].[Personale] where Personale.Id=3",
       "UPDATE Calendario SET Personale = /*@0*/(\"Personale\".\"Personale\") FROM Personale WHERE (calendario.Personale_Id = "
       "Personale.Id) AND (Personale.Id = 3)",
       sql::StatementKind::Update},
      {"select top 2 a from T union all select top 1 b from U order by 1",
       "SELECT * FROM (select a from T LIMIT 2) union all SELECT * FROM (select b from U LIMIT 1) order by 1",
       sql::StatementKind::Select},
      {"SELECT DISTINCTROW Nome FROM Clienti", "SELECT Nome FROM Clienti", sql::StatementKind::Select},
      {"select Left(a, 2), Count(*) from T", "select jet_left(a, 2) COLLATE JETNOCASE, count(*) from T",
       sql::StatementKind::Select},
      {"SELECT @@IDENTITY", "SELECT last_insert_rowid() AS \"Expr1000\"", sql::StatementKind::Identity},
      {"BEGIN TRANSACTION", "BEGIN IMMEDIATE", sql::StatementKind::Transaction},
      {"commit trans;", "COMMIT", sql::StatementKind::Transaction},
      {"ROLLBACK", "ROLLBACK", sql::StatementKind::Transaction},
      {"insert into RimesseRighe (Rimessa_id,Pagamento_id) Values (1, ?)",
       "insert into RimesseRighe (Rimessa_id, Pagamento_id) Values (/*@0*/(1), /*@1*/(?))", sql::StatementKind::Insert},
      {"select a -- the code\nfrom T /* all rows */", "select a from T", sql::StatementKind::Select},
      {"select a + b * c - 1 from T", "select (jet_chain('+-', a, (jet_chain('*', b, c)), 1)) from T",
       sql::StatementKind::Select},
      {"select a Mod 2 + -b from T", "select (jet_chain('+', (jet_chain('%', a, 2)), jet_chain('-', 0, b))) from T", sql::StatementKind::Select},
      {"update T set n = n + 1 where Id = -1", "UPDATE T SET n = /*@0*/((jet_chain('+', n, 1))) WHERE Id = - 1",
       sql::StatementKind::Update},
      // A unary + stays: it keeps a condition off its column's index.
      {"select a from T where +b = 1 and c = 2", "select a from T where + b = 1 and c = 2", sql::StatementKind::Select},
      {"  ;  ", "", sql::StatementKind::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    const sql::Translated t = sql::translate(q(c.access));
    EXPECT_EQ(engineText(t), c.sqlite);
    EXPECT_EQ(t.kind, c.kind);
  }
}

// A comparison of values of different kinds reads the text as a number or
// a date; the column compared with a constant stays as it is, so that its
// index serves the comparison. Kinds as the connection knows them.
TEST(AccessSql, ComparesATextBesideANumberOrADateAsJet) {
  // Only the part after the last dot is looked at, in lower case, so "T.W" and "W" give the same
  // kind. W is a text, Dt a date and L an integer; a name such as X is Unknown, and comparisons
  // that depend on it stay as written.
  const auto kinds = [](const QString& column) {
    const QString name = column.section(u'.', -1).toLower();
    return name == u"w" ? FieldKind::String : name == u"dt" ? FieldKind::DateTime
                                             : name == u"l" ? FieldKind::Integer
                                                            : FieldKind::Unknown;
  };
  // A text column beside a number has to be wrapped itself, as in jet_cmpnum(W) > 5, while beside
  // a number or date column it is the constant that is wrapped. In a list only the odd item is: L
  // In (1, '2') changes the '2' alone. A comparison in the select list is negated, since SQLite's
  // true is 1 and Jet's is -1. In the update, W = 1 after SET is an assignment and stays bare,
  // though the same text in a WHERE would be converted.
  const struct {
    const char* access;
    const char* sqlite;
  } cases[] = {
      {"select * from T where W > 5", "select * from T where jet_cmpnum(W) > 5"},
      {"select * from T where L > 5 and W = 'a'", "select * from T where L > 5 and W = 'a' COLLATE JETNOCASE"},
      {"select * from T where L = '5'", "select * from T where L = jet_cmpnum('5' COLLATE JETNOCASE)"},
      {"select * from T where Dt > '31/12/2025'", "select * from T where Dt > jet_cmpdate('31/12/2025' COLLATE JETNOCASE)"},
      {"select * from T where Dt < 46022", "select * from T where Dt < jet_cmpdate(46022)"},
      {"select * from T where T.W In (1, 2)", "select * from T where jet_cmpnum(T.W) In (1, 2)"},
      {"select * from T where L In (1, '2')", "select * from T where L In (1, jet_cmpnum('2' COLLATE JETNOCASE))"},
      {"select * from T where W Not Between L And 3", "select * from T where jet_cmpnum(W) Not Between L And 3"},
      {"select W > L from T", "select - (jet_cmpnum(W) > L) from T"},
      {"select * from T where X > 5 and W > X", "select * from T where X > 5 and W > X"},
      {"select * from T where '10' = 10", "select * from T where jet_cmpnum('10' COLLATE JETNOCASE) = 10"},
      {"update T set W = 1, L = 2 where W <> L", "UPDATE T SET W = /*@0*/(1), L = /*@1*/(2) WHERE jet_cmpnum(W) <> L"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    // This takes two steps: the translation knows no column kinds, and comparedForms then rewrites
    // its text with the kinds the callback gives.
    EXPECT_EQ(sql::comparedForms(sql::translate(q(c.access)).text, kinds).toStdString(), c.sqlite);
  }
}

// The kind of a statement as the archive runs it, whatever comments stand
// before it: a transaction statement behind a comment is one all the same.
TEST(AccessSql, AStatementsKindIsReadPastItsComments) {
  const struct {
    const char* text;
    sql::StatementKind kind;
  } cases[] = {
      {"/* x */ COMMIT", sql::StatementKind::Transaction},
      {"/**/ROLLBACK", sql::StatementKind::Transaction},
      {"/* a\nb */ commit work", sql::StatementKind::Transaction},
      {"-- nota\nBEGIN TRANSACTION", sql::StatementKind::Transaction},
      {"END", sql::StatementKind::Transaction},
      {"SAVEPOINT prima", sql::StatementKind::Transaction},
      {"release prima", sql::StatementKind::Transaction},
      {"/* t */ CREATE TABLE T (Id LONG)", sql::StatementKind::Ddl},
      {"create unique index I on T (Id)", sql::StatementKind::Ddl},
      {"ALTER TABLE T ADD COLUMN N LONG", sql::StatementKind::Ddl},
      {"DROP INDEX I ON T", sql::StatementKind::Ddl},
      {"CREATE TRIGGER tr AFTER INSERT ON T BEGIN UPDATE T SET Id = 1", sql::StatementKind::Other},
      {"CREATE VIEW V AS SELECT 1", sql::StatementKind::Other},
      {"PRAGMA writable_schema = 1", sql::StatementKind::Other},
      {"ATTACH 'x.db' AS x", sql::StatementKind::Other},
      {"/* q */ (SELECT 1)", sql::StatementKind::Select},
      {"SELECT @@IDENTITY", sql::StatementKind::Identity},
      {"insert into T (Id) values (1)", sql::StatementKind::Insert},
      {"UPDATE T SET Id = 2", sql::StatementKind::Update},
      {"delete * from T", sql::StatementKind::Delete},
      {"/* nulla */", sql::StatementKind::Other},
  };
  for (const auto& c : cases) EXPECT_EQ(sql::statementKind(q(c.text)), c.kind) << c.text;
}

// A date literal is the wall-clock time it writes, also in the hour the
// clocks skip where the workstation is.
TEST(AccessSql, ADateLiteralInTheSkippedHourIsStoredAsWritten) {
  // The time zone belongs to the whole process, so it is saved and put back for the tests that
  // follow. A null array means that TZ was not set at all, which is restored by unsetting it;
  // setting it to an empty value would be a different state. tzset makes the C library read the
  // variable again after each change.
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Rome");
  tzset();
  const sql::Translated t = sql::translate(q("select * from T where a = #3/29/2026 02:30:00#"));
  if (zone.isNull()) qunsetenv("TZ");
  else qputenv("TZ", zone);
  tzset();
  // In Italy the clocks go from 02:00 to 03:00 on 29 March 2026, so 02:30 exists in no local time
  // that day. The literal must neither be moved by an hour nor be refused as a bad date.
  EXPECT_EQ(engineText(t), "select * from T where a = '2026-03-29 02:30:00'");
}

// A row already holding a time of the skipped hour reads back as that time,
// never as no date or its raw stored text.
TEST(AccessSql, AStoredTimeInTheSkippedHourReadsBackAsWritten) {
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Rome");
  tzset();
  // The values that depend on the zone are computed while TZ is Rome and only compared once it is
  // restored. The order matters because the ASSERT further down returns from the test when it
  // fails, and would otherwise leave the changed zone to later tests.
  const QDateTime stored = sql::dateTimeFromStorage(QVariant(QStringLiteral("2026-03-29 02:30:00")));
  const std::optional<QDateTime> typed = sql::dateFromText(QStringLiteral("29/03/2026 02:30"));
  const QString shown = sql::dateText(stored);
  const QString written = sql::dateTimeToStorage(stored);
  if (zone.isNull()) qunsetenv("TZ");
  else qputenv("TZ", zone);
  tzset();
  EXPECT_TRUE(stored.isValid());
  EXPECT_EQ(shown, QStringLiteral("29/03/2026 02:30:00"));
  // The full round trip: storage text to QDateTime and back has to give the same text, so reading
  // a row and saving it again does not move its time.
  EXPECT_EQ(written, QStringLiteral("2026-03-29 02:30:00"));
  // The value is dereferenced on the next line, so a text that was not recognised as a date has to
  // end the test here.
  ASSERT_TRUE(typed.has_value());
  EXPECT_EQ(typed->time(), QTime(2, 30));
}

// A date kept as a serial number of days is its wall-clock day and time in
// Italy too, on the days the clocks change and in summer.
TEST(AccessSql, SerialDatesKeepTheirWallClockTimeAcrossTheClockChanges) {
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Rome");
  tzset();
  struct Case {
    QDate date;
    QTime time;
  };
  // The cases cover half an hour inside the skipped hour and one just after it, a 02:30 that
  // occurs twice when the clocks go back on 25 October 2026, the evening of that 25-hour day, and
  // two summer times, when local time is an hour further from UTC than in winter.
  const Case cases[] = {{QDate(2026, 3, 29), QTime(3, 30)}, {QDate(2026, 3, 29), QTime(2, 30)},
                        {QDate(2026, 10, 25), QTime(2, 30)}, {QDate(2026, 10, 25), QTime(23, 0)},
                        {QDate(2024, 6, 15), QTime(0, 0)},  {QDate(2024, 6, 15), QTime(12, 0, 5)}};
  std::vector<std::pair<QDateTime, double>> seen;
  for (const Case& c : cases) {
    // The whole part counts calendar days from 30 December 1899 and the fraction is the share of a
    // 24-hour day, 86,400,000 milliseconds. 15 June 2024 is day 45458, so 12:00:05 on it is about
    // 45458.500058. Neither part looks at the time zone, which makes this an independent value to
    // check against.
    const double serial = double(QDate(1899, 12, 30).daysTo(c.date)) + c.time.msecsSinceStartOfDay() / 86400000.0;
    // Both directions are taken here, while the zone is still Rome: the date read from the serial,
    // and the difference between the serial made from the local date and the expected one, which
    // should be zero.
    seen.emplace_back(sql::dateFromSerial(serial), sql::serialOfDate(regional::localDateTime(c.date, c.time)) - serial);
  }
  if (zone.isNull()) qunsetenv("TZ");
  else qputenv("TZ", zone);
  tzset();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(seen[i].first.date(), cases[i].date) << i;
    EXPECT_EQ(seen[i].first.time(), cases[i].time) << i;
    // The tolerance is in days: 1e-9 is under a tenth of a millisecond. It absorbs floating-point
    // rounding, while a time shifted by one hour would differ by about 0.04.
    EXPECT_NEAR(seen[i].second, 0, 1e-9) << i;
  }
}

TEST(AccessSql, UntranslatableTextRaisesAClearError) {
  // Several cases sit just past forms that other tests accept: 101 percent, where 0 and 100 pass;
  // a second statement after the semicolon, where a trailing one is allowed; DISTINCTROW over a
  // join with an unqualified column, where a qualified one works.
  const struct {
    const char* access;
    const char* message;  // part of the message
  } cases[] = {
      {"select * from T where a = #13/45/2024#", "bad date literal"},
      {"select * from T where a = #1/1/2024", "unterminated date"},
      {"select 'abc from T", "unterminated text"},
      {"select [abc from T", "unterminated [name]"},
      {"select a from T where (b = 1", "unbalanced"},
      {"select a from T where a in (select top 10 percent b from U order by b)", "PERCENT in a subquery"},
      {"select top 10 percent a from T union select b from U", "PERCENT in a UNION"},
      {"select top 101 percent a from T", "0 to 100"},
      {"select distinct top 10 percent a from T", "PERCENT with DISTINCT"},
      {"select top x * from T", "TOP needs a whole number"},
      {"select a \\ from T", "operand"},
      {"select ^ 2 from T", "operand is missing before ^"},
      {"select Foo(1) from T", "unknown function Foo()"},
      {"select First(a) from T", "unknown function First()"},
      {"select Left(a) from T", "takes 2 arguments"},
      {"select * from T; select * from U", "one statement at a time"},
      {"SELECT DISTINCTROW Nome FROM Clienti INNER JOIN fattura ON Clienti.Id = fattura.Cliente_ID",
       "DISTINCTROW over several tables"},
      {"SELECT DISTINCTROW Clienti.Nome FROM Clienti INNER JOIN fattura ON Clienti.Id = fattura.Cliente_ID GROUP BY "
       "Clienti.Nome",
       "DISTINCTROW with GROUP BY"},
      {"UPDATE A INNER JOIN B ON A.x = B.y SET A.a = 1, B.b = 2", "more than one table"},
      {"UPDATE A LEFT JOIN B ON A.x = B.y SET A.a = B.b", "outer join"},
      {"UPDATE A INNER JOIN B ON A.x = B.y SET C.a = 1", "unknown table C"},
      {"delete * from A inner join B on A.x = B.x", "name its table"},
      {"select a into NewT from T", "make-table"},
      {"select @@rowcount", "@@IDENTITY"},
      {"grant select on T to u", "unsupported statement"},
      {"select a from T where a = 1 \x01", "unexpected character"},
      {"ALTER TABLE T ALTER COLUMN a TEXT(10)", "ALTER COLUMN"},
      {"ALTER TABLE T ADD COLUMN Id COUNTER", "autonumber"},
      {"CREATE TABLE T (a WEIRD)", "unknown column type WEIRD"},
      {"CREATE TABLE T (a TEXT(300))", "TEXT(n)"},
      {"CREATE TABLE T (a COUNTER, b AUTOINCREMENT)", "at most one autonumber"},
      {"CREATE INDEX i ON T (a) WITH DISALLOW NULL", "DISALLOW NULL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.access);
    try {
      const sql::Translated t = sql::translate(q(c.access));
      // Reached only if the translator accepted the text. The output it produced is shown, and the
      // loop goes on to the next case.
      ADD_FAILURE() << "translated to " << t.text.toStdString();
    } catch (const ArchiveError& e) {
      EXPECT_TRUE(e.message().contains(q(c.message))) << e.message().toStdString();
      // The error has to carry the Access text exactly as it was given and not a partly translated
      // one, so that a message can be traced to the caller's statement.
      EXPECT_EQ(e.statement(), q(c.access));
    }
  }
}

// Statements of n levels: nested brackets, sub-selects, IIf, CASE, signs and Not,
// each one level per repetition, and comparisons one after the other, each
// after the first a level.
QString nested(const char* kind, int n) {
  const auto times = [](const char* s, int k) { return QString::fromUtf8(s).repeated(k); };
  const QString k = QString::fromUtf8(kind);
  if (k == u"brackets") return q("select ") + times("(", n) + q("1") + times(")", n);
  if (k == u"subselects") return q("select * from ") + times("(select * from ", n) + q("T") + times(")", n);
  if (k == u"iif") return q("select ") + times("IIf(1=1, ", n) + q("1") + times(", 0)", n);
  if (k == u"case") return q("select ") + times("CASE WHEN 1 = 1 THEN ", n) + q("1") + times(" END", n);
  // The blank after each sign keeps two of them from standing together as --, which begins a
  // comment in SQL.
  if (k == u"signs") return q("select ") + times("- ", n) + q("1");
  if (k == u"not") return q("select a from T where ") + times("Not ", n) + q("a = 1");
  // Each repetition adds both a sum and a bracket, so n repetitions make about twice n levels; the
  // test halves the bound for this kind.
  if (k == u"sums") return q("select ") + times("1 + (", n) + q("1") + times(")", n);
  // The first comparison adds no level, so one more is written to reach n levels: with n at 2 the
  // condition is a = a = a = a.
  if (k == u"comparisons") return q("select a from T where a") + times(" = a", n + 1);
  return q("select a from T where ") + times("(a = 1 or ", n) + q("a = 2") + times(")", n);
}

// Chains of n operators of one kind, nested in nothing.
QString chain(const char* kind, int n) {
  const auto times = [](const char* s, int k) { return QString::fromUtf8(s).repeated(k); };
  const QString k = QString::fromUtf8(kind);
  if (k == u"plus") return q("select 1") + times(" + 1", n) + q(" from T");
  if (k == u"mod") return q("select 7") + times(" Mod 2", n) + q(" from T");
  if (k == u"times") return q("select 1") + times(" * 1", n) + q(" from T");
  if (k == u"divide") return q("select 1") + times(" / 1", n) + q(" from T");
  if (k == u"power") return q("select 1") + times(" ^ 1", n) + q(" from T");
  if (k == u"concat") return q("select 'a'") + times(" & 'a'", n) + q(" from T");
  return q("select a from T where a = 0") + times(" or a = 1", n);
}

TEST(AccessSql, AStatementDeeperThanTheBoundIsRefusedInItalianBeforeAnyRecursion) {
  const int bound = sql::kMaxStatementDepth;
  for (const char* kind : {"brackets", "subselects", "iif", "case", "signs", "not", "sums", "where", "comparisons"}) {
    // A sum at each level is a level of its own beside its bracket.
    const int edge = std::string_view(kind) == "sums" ? bound / 2 : bound;
    // The first length is one step past the limit and pins it exactly. The two large ones would
    // exhaust the stack in a parser that descended before checking the depth, and would end the
    // process instead of raising an error.
    for (const int n : {edge + 1, 30'000, 200'000}) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      const QString statement = nested(kind, n);
      try {
        sql::translate(statement);
        ADD_FAILURE() << "translated";
      } catch (const ArchiveError& e) {
        EXPECT_TRUE(e.message().startsWith(q("L'istruzione SQL è annidata troppo in profondità"))) << e.what();
        EXPECT_EQ(e.statement(), statement);
      }
    }
    // At the bound's edge the statement is translated as any other.
    SCOPED_TRACE(kind);
    // Together with the refusal of edge + 1 above, this fixes the limit from both sides for each
    // kind of nesting.
    EXPECT_NO_THROW(sql::translate(nested(kind, edge)));
  }
  // and runs.
  JetDb db;
  // Translation alone does not show that SQLite accepts the depth, so the deepest allowed brackets
  // are also executed.
  EXPECT_EQ(db.rows(nested("brackets", bound)), Rows{"1"});
  EXPECT_EQ(db.rows(nested("case", 15)), Rows{"1"});
  // Long and flat is no depth: a list of many values is read as it stands.
  EXPECT_NO_THROW(sql::translate(q("select 1 from T where a in (") + q("1, ").repeated(50'000) + q("2)")));
}

// A chain of one operator nests nothing, however long: a sum of 100 terms,
// 80 conditions joined by Or, run as any other statement; only a chain past
// what SQLite evaluates is refused, in Italian.
TEST(AccessSql, AChainOfOneOperatorIsNoNesting) {
  JetDb db;
  // One table with one row: the chains read from T, and a single row makes each give a single
  // result. Its value 1 also satisfies the condition chain, which starts with a = 0 and goes on
  // with a = 1.
  db.exec(q("CREATE TABLE T (a LONG)"));
  db.exec(q("INSERT INTO T (a) VALUES (1)"));
  const int bound = sql::kMaxChainLength;
  const struct {
    const char* kind;
    int longest;        // repetitions within the bound (each "or a = 1" two operators)
    // The longest sum is 1 plus one for each operator, so 501 ties the limit to 500; a change of
    // kMaxChainLength changes this value. The condition chain has 2n + 1 operators, the extra one
    // being its first comparison: 249 repetitions make 499 and pass, 250 make 501 and are refused.
    const char* value;  // of that chain
  } cases[] = {{"plus", bound, "501"},
               {"mod", bound, "1"},
               {"times", bound, "1"},
               {"divide", bound, "1"},
               {"power", bound, "1"},
               {"where", (bound - 1) / 2, "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(db.rows(chain(c.kind, c.longest)), Rows{c.value});
    // The first length is the shortest one refused. The second checks that a very long chain ends
    // in the same Italian message and not in a stack overflow or an error from SQLite.
    for (const int n : {c.longest + 1, 200'000}) {
      const QString statement = chain(c.kind, n);
      try {
        sql::translate(statement);
        ADD_FAILURE() << "translated " << n;
      } catch (const ArchiveError& e) {
        EXPECT_TRUE(e.message().startsWith(q("L'istruzione SQL ha un'espressione troppo lunga"))) << e.what();
      }
    }
  }
  EXPECT_EQ(db.rows(chain("plus", 99)), Rows{"100"});
  EXPECT_EQ(db.rows(chain("where", 80)), Rows{"1"});
  EXPECT_EQ(db.rows(chain("concat", 300)), Rows{QString(301, u'a').toStdString()});
  // The chain's calls keep Jet's left-to-right reading past the first call's operands.
  EXPECT_EQ(db.value(q("select 1000") + q(" - 1").repeated(250) + q(" from T")), "750");
  // Between texts + joins, so the order of the operands shows in the result: a and b come first,
  // followed by 150 times c.
  EXPECT_EQ(db.value(q("select 'a' + 'b'") + q(" + 'c'").repeated(150) + q(" from T")),
            "ab" + std::string(150, 'c'));
  // Read from the left, 2 stays 2 through 150 powers of 1 and is then cubed to 8. Grouped from the
  // right, the exponent would collapse to 1 and the result would be 2.
  EXPECT_EQ(db.value(q("select 2") + q(" ^ 1").repeated(150) + q(" ^ 3 from T")), "8");
}

// A default value an earlier translation stored in an archive's table calls
// the operators by their names of then, which still run.
TEST(AccessSql, DefaultsStoredWithTheOperatorsOfEarlierTranslationsStillRun) {
  JetDb db;
  db.rowsOfSqlite(q("CREATE TABLE T (a INT, b INT DEFAULT (jet_subtract(jet_add(10, 3), jet_mod(jet_intdiv(9, 2), "
                    "3))), c DOUBLE DEFAULT (jet_power(2, 3)))"));
  // Only a is named, so SQLite has to evaluate both stored defaults. If one of the functions were
  // no longer registered, inserting into such a table would fail.
  db.exec(q("INSERT INTO T (a) VALUES (1)"));
  EXPECT_EQ(db.rows(q("select b, c from T")), Rows{"12|8"});
}

TEST(AccessSql, SqliteMessagesReachTheCaller) {
  JetDb db;
  try {
    db.exec(q("select * from Missing"));
    ADD_FAILURE() << "no error";
  } catch (const ArchiveError& e) {
    // The engine's own words have to be contained in the ArchiveError, so the caller learns which
    // kind of failure it was and not merely that the statement failed.
    EXPECT_TRUE(e.message().contains(q("no such table"))) << e.what();
  }
  // A misspelt [name] is never taken for a text literal.
  db.exec(q("CREATE TABLE T (a TEXT(5))"));
  // SQLite by default reads a double-quoted name that matches no column as a text, so the
  // translated "b" could quietly give the letter b. The table has no rows, so the error has to
  // come from the statement itself and not from reading a value.
  EXPECT_THROW(db.rows(q("select [b] from T")), ArchiveError);
}

// ------------------------------------------------------------ DDL

TEST(AccessDdl, JetTypesKeepTheirKindAffinityAndSize) {
  // Writing '123' shows the affinity the declared type gives the column. A numeric column turns it
  // into an integer, currency and dates included; a real one into 123.0; a text column keeps it,
  // and so does a binary one, which converts nothing. Size applies to sized texts only: TEXT alone
  // means 255, and the other kinds report 0.
  const struct {
    const char* jetType;
    FieldKind kind;
    int size;
    const char* storedAs;  // typeof() of the text '123' written to the column
  } cases[] = {
      {"TEXT(10)", FieldKind::String, 10, "text"},     {"TEXT", FieldKind::String, 255, "text"},
      {"VARCHAR(40)", FieldKind::String, 40, "text"},  {"MEMO", FieldKind::Memo, 0, "text"},
      {"LONGTEXT", FieldKind::Memo, 0, "text"},        {"BYTE", FieldKind::Byte, 0, "integer"},
      {"SHORT", FieldKind::SmallInt, 0, "integer"},    {"SMALLINT", FieldKind::SmallInt, 0, "integer"},
      {"INTEGER", FieldKind::Integer, 0, "integer"},   {"LONG", FieldKind::Integer, 0, "integer"},
      {"SINGLE", FieldKind::Single, 0, "real"},        {"DOUBLE", FieldKind::Float, 0, "real"},
      {"FLOAT", FieldKind::Float, 0, "real"},          {"CURRENCY", FieldKind::Currency, 0, "integer"},
      {"MONEY", FieldKind::Currency, 0, "integer"},    {"DATETIME", FieldKind::DateTime, 0, "integer"},
      {"DATE", FieldKind::DateTime, 0, "integer"},     {"YESNO", FieldKind::Boolean, 0, "integer"},
      {"BIT", FieldKind::Boolean, 0, "integer"},       {"LOGICAL", FieldKind::Boolean, 0, "integer"},
      {"LONGBINARY", FieldKind::Blob, 0, "text"},      {"OLEOBJECT", FieldKind::Blob, 0, "text"},
      {"IMAGE", FieldKind::Blob, 0, "text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jetType);
    // A new archive per type, since each case creates a table with the same name.
    JetDb db;
    db.exec(QStringLiteral("CREATE TABLE T (Id COUNTER, V %1)").arg(q(c.jetType)));
    db.exec(q("INSERT INTO T (V) VALUES ('123')"));
    EXPECT_EQ(db.rowsOfSqlite(q("SELECT typeof(V) FROM T")), Rows{c.storedAs});
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.handle(), "SELECT Id, V FROM T", -1, &stmt, nullptr), SQLITE_OK);
    // Both declared types are copied into QStrings before the statement is finalized, because
    // SQLite frees the texts it returned together with the statement. No row needs to be stepped:
    // the declaration is known once the statement is prepared.
    const QString idType = QString::fromUtf8(sqlite3_column_decltype(stmt, 0));
    const QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt, 1));
    sqlite3_finalize(stmt);
    EXPECT_EQ(sql::kindFromDeclaredType(idType), FieldKind::AutoInc);
    EXPECT_EQ(sql::kindFromDeclaredType(declared), c.kind) << declared.toStdString();
    EXPECT_EQ(sql::sizeFromDeclaredType(declared), c.size);
  }
  // A result column that is an expression has no declared type, and SQLite gives a null for it.
  // That has to come out as Unknown and not as some default kind.
  EXPECT_EQ(sql::kindFromDeclaredType(QString()), FieldKind::Unknown);
}

TEST(AccessDdl, AutonumbersDefaultsKeysAndIndexes) {
  JetDb db;
  // Id is the autonumber while the primary key is on Codice, so the two roles fall on different
  // columns. The second row writes an explicit Null to the yes/no column Chiusa, which is expected
  // to read back as 0 like the omitted value in the first.
  db.execAll({
      "CREATE TABLE Tariffe (Id AUTOINCREMENT, Codice TEXT(10) NOT NULL CONSTRAINT pk PRIMARY KEY, "
      "Provincia TEXT(2) DEFAULT \"PG\", DaChili DOUBLE DEFAULT -1, Attivo YESNO DEFAULT True, Chiusa BIT, "
      "Creata DATETIME DEFAULT Now(), Note MEMO WITH COMPRESSION)",
      "INSERT INTO Tariffe (Codice) VALUES ('A')",
      "INSERT INTO Tariffe (Codice, Chiusa) VALUES ('B', Null)",
  });
  // The autonumber has to be SQLite's row id, although the primary key is another column. The
  // translation of @@IDENTITY is last_insert_rowid(), so it returns the right Id only if the two
  // are the same.
  EXPECT_EQ(sqlite3_last_insert_rowid(db.handle()), 2);
  EXPECT_EQ(db.rows(q("select Id, Codice, Provincia, DaChili, Attivo, Chiusa, Creata Is Not Null from Tariffe order by Id")),
            (Rows{"1|A|PG|-1|-1|0|-1", "2|B|PG|-1|-1|0|-1"}));
  // The primary key on Codice stays a unique key beside the autonumber.
  EXPECT_THROW(db.exec(q("INSERT INTO Tariffe (Codice) VALUES ('a')")), ArchiveError);

  // The columns are added to a table that already holds rows. The existing row must then read 0
  // for the new yes/no field and 'Nord' for the field with a default, neither of them null.
  db.execAll({
      "ALTER TABLE Tariffe ADD COLUMN Esportato YESNO",
      "ALTER TABLE Tariffe ADD Zona TEXT(10) DEFAULT 'Nord'",
      "ALTER TABLE Tariffe DROP COLUMN Note",
  });
  EXPECT_EQ(db.rows(q("select Esportato, Zona from Tariffe where Id = 1")), (Rows{"0|Nord"}));

  // Index names are per table, as in Jet.
  db.execAll({
      "CREATE TABLE Zone (Id COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, Codice TEXT(10))",
      "CREATE UNIQUE INDEX Codice ON Zone (Codice ASC)",
      "CREATE INDEX Codice ON Tariffe (Codice) WITH IGNORE NULL",
      "INSERT INTO Zone (Codice) VALUES ('N1')",
  });
  // 'n1' equals 'N1' without regard to case, so the unique index refuses it. The same insert is
  // repeated after the index is dropped, which shows that the index alone was the obstacle.
  EXPECT_THROW(db.exec(q("INSERT INTO Zone (Codice) VALUES ('n1')")), ArchiveError);
  // Both tables have an index called Codice, so the drop has to use the table name after ON to
  // find the right one. SQLite's index names are unique in the whole database, so the two cannot
  // both be stored under that bare name.
  db.execAll({"DROP INDEX Codice ON Zone", "INSERT INTO Zone (Codice) VALUES ('n1')", "DROP TABLE Zone"});
  EXPECT_THROW(db.rows(q("select * from Zone")), ArchiveError);

  // A key over two columns: (1, 1) and (1, 2) share the invoice and are both accepted, since only
  // the pair has to be unique. The inserts name no columns, so the values go in the order of the
  // declaration.
  db.execAll({
      "CREATE TABLE Righe (Fattura_ID LONG, NumeroRiga SHORT, Descrizione TEXT(50), "
      "CONSTRAINT PrimaryKey PRIMARY KEY (Fattura_ID, NumeroRiga))",
      "INSERT INTO Righe VALUES (1, 1, 'a')",
      "INSERT INTO Righe VALUES (1, 2, 'b')",
  });
  // Repeats the pair (1, 2) with another description. The description is no part of the key, so
  // the row is refused.
  EXPECT_THROW(db.exec(q("INSERT INTO Righe VALUES (1, 2, 'c')")), ArchiveError);
}

}  // namespace
