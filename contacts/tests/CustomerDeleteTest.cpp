// The customer list's "Elimina": the customer's whole tree in one step,
// every period; refused while documents name the customer; a refused
// statement leaves the tree in place.

#include "contacts/CustomerList.h"
#include "contacts/tests/CustomerFixture.h"
#include "testsupport/TestSupport.h"

#include <map>

namespace contactstest {
namespace {

// Checks deletion of a customer from the list by counting rows. The fixture builds two customers
// with the same kinds of dependent rows and takes a snapshot between them, so a complete delete
// must bring the counts back to that snapshot and a refused one must leave them as they were just
// before the click. The tests queue the answer to the confirmation, click "spdElimina" and
// compare. kTree names the tables counted; DistinteUscita stays out of it because a delivery run
// is shared between customers and has to outlive the deleted one.
const char* const kTree[] = {"Tariffe",         "CausaliGiacenze", "Borderau",           "Spedizioni",
                             "Giacenze",        "Pagamenti",       "Anomalie",           "SpedizioniFiles",
                             "DistinteUscita_Righe", "DistinteResi", "DistinteResi_Righe", "Rimesse",
                             "RimesseRighe",    "Clienti"};

class CustomerDeleteTest : public CustomerTest {
 protected:
  // The order matters: the run must exist before addTree, whose satellites attach shipments to it,
  // and the snapshot must fall between the two customers.
  void SetUp() override {
    CustomerTest::SetUp();
    exec(QStringLiteral("INSERT INTO DistinteUscita (Data) VALUES (#3/1/2026#)"));
    run = lastId(QStringLiteral("DistinteUscita"));
    other = addCustomer({}, QStringLiteral("Altro"));
    addTree(other, QStringLiteral("#2/1/2026#"), false);
    // Expected state after a successful delete. The customer added next brings three rows to
    // Spedizioni and two to Tariffe, so a table the delete misses shows up as a surplus here.
    othersOnly = counts();
    customer = addCustomer({}, QStringLiteral("Da Eliminare"));
    // A historic and a current bordereau, each with a shipment; a shipment
    // of its own outside any bordereau; a returns list and a remittance.
    addTree(customer, QStringLiteral("#5/10/2023#"), true);
    addTree(customer, QStringLiteral("#3/2/2026#"), false);
    // Borderau_id 0 ties this shipment to no bordereau. A delete that reached shipments through
    // Borderau alone would leave it behind, together with its satellites.
    const int loose = addShipment(customer, 0);
    addSatellites(customer, loose);
    // The rows went in by direct statements, so Table7 has to read again before it can be placed
    // on the customer that the button will delete.
    form_DB->Table7->requery();
    ASSERT_TRUE(form_DB->Table7->locate(QStringLiteral("Id"), customer));
  }
  // Takes the highest Id as that of the row just inserted, so call it right after the insert,
  // before another row enters the same table.
  int lastId(const QString& table) { return stored(QStringLiteral("select max(Id) from ") + table).toInt(); }
  int addShipment(int id, int bordereau) {
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Borderau_id, Fatturato) VALUES (%1, %2, false)")
             .arg(id)
             .arg(bordereau));
    return lastId(QStringLiteral("Spedizioni"));
  }
  // SpedizioniFiles and DistinteUscita_Righe carry no customer Id: their rows can be traced to the
  // customer through the shipment alone. The member run must already be set.
  void addSatellites(int id, int shipment) {
    const QString s = QString::number(shipment), c = QString::number(id);
    exec(QStringLiteral("INSERT INTO Giacenze (Spedizione_id, Cliente_id) VALUES (%1, %2)").arg(s, c));
    exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, Cliente_id) VALUES (%1, %2)").arg(s, c));
    exec(QStringLiteral("INSERT INTO Anomalie (Spedizione_id, Cliente_id) VALUES (%1, %2)").arg(s, c));
    exec(QStringLiteral("INSERT INTO SpedizioniFiles (Spedizione_ID) VALUES (%1)").arg(s));
    exec(QStringLiteral("INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id) VALUES (%1, %2)").arg(run).arg(s));
  }
  // Inserts each parent before its children, because the children take the parent's Id from
  // lastId. The date must arrive with its # marks, as it goes into the statement unchanged;
  // historic sets Storico on both the bordereau and the returns list.
  void addTree(int id, const QString& date, bool historic) {
    const QString c = QString::number(id), storico = historic ? QStringLiteral("true") : QStringLiteral("false");
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, Provincia) VALUES (%1, 'Roma')").arg(c));
    exec(QStringLiteral("INSERT INTO CausaliGiacenze (Cliente_id, Codice) VALUES (%1, 'R')").arg(c));
    exec(QStringLiteral("INSERT INTO Borderau (Cliente_id, Data, Storico) VALUES (%1, %2, %3)").arg(c, date, storico));
    const int shipment = addShipment(id, lastId(QStringLiteral("Borderau")));
    addSatellites(id, shipment);
    exec(QStringLiteral("INSERT INTO DistinteResi (Cliente_id, Data, Storico) VALUES (%1, %2, %3)").arg(c, date, storico));
    exec(QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (%1, %2)")
             .arg(lastId(QStringLiteral("DistinteResi")))
             .arg(shipment));
    exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id) VALUES (%1)").arg(c));
    // The newest payment is the one addSatellites has just inserted, so the remittance row names a
    // payment of this same tree.
    exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (%1, %2)")
             .arg(lastId(QStringLiteral("Rimesse")))
             .arg(lastId(QStringLiteral("Pagamenti"))));
  }
  // Counts rows of both customers together, keyed by table name, so one comparison of two maps
  // covers the whole tree.
  std::map<QString, int> counts() {
    std::map<QString, int> rows;
    for (const char* table : kTree) rows[QString::fromLatin1(table)] = count(QString::fromLatin1(table));
    return rows;
  }
  int run = 0;
  int other = 0;
  int customer = 0;
  std::map<QString, int> othersOnly;
};

TEST_F(CustomerDeleteTest, TheWholeTreeGoesInOneStepEveryPeriod) {
  // Gives all four shipments on the run the same figures: one of the other customer, three of this
  // one. The run would total 8, 6 and 40 with all of them, and 2, 1.5 and 10 once the three are
  // gone.
  exec(QStringLiteral("UPDATE Spedizioni SET Colli = 2, Peso = 1.5, ImportoContrassegno = 10"));
  forms::testkit::Driver l(frmClienti.get());
  // The answer is queued before the click because the question is asked while the click is still
  // being handled.
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il cliente?"));
  EXPECT_EQ(counts(), othersOnly);
  EXPECT_EQ(count(QStringLiteral("DistinteUscita")), 1);
  // The run keeps the totals of the other customer's shipment left on it.
  EXPECT_EQ(testsupport::StoredFields(archive_->connection(), QStringLiteral("DistinteUscita"), run,
                                      {QStringLiteral("TotaleColli"), QStringLiteral("TotaleChili"),
                                       QStringLiteral("TotaleContrassegni")}),
            "2|1.5|10");
  // With its row gone, Table7 must stand on the remaining customer and not on a deleted record.
  EXPECT_EQ(form_DB->Table7->fieldByName(QStringLiteral("Id")).asInteger(), other);
  // The record's tabs now show the customer the list stands on.
  EXPECT_EQ(form_DB->TableTariffe->recordCount(), 1);
}

TEST_F(CustomerDeleteTest, DocumentsNamingTheCustomerRefuseTheDelete) {
  // One snapshot serves all seven rounds: the inserts go to tables outside kTree and the updates
  // change no row count.
  const std::map<QString, int> before = counts();
  const QString documents[] = {
      QStringLiteral("INSERT INTO fattura (Cliente_ID, FattNota, Carico) VALUES (%1, false, false)"),
      QStringLiteral("INSERT INTO Buoni (Cliente_ID) VALUES (%1)"),
      QStringLiteral("INSERT INTO PreventiTestata (Cliente_ID) VALUES (%1)"),
      QStringLiteral("INSERT INTO FatturaScadenze (Cliente_id) VALUES (%1)"),
      QStringLiteral("UPDATE Spedizioni SET Fatturato = true WHERE Id = (select max(Id) from Spedizioni where "
                     "Cliente_id = %1)"),
      QStringLiteral("INSERT INTO finanzia (Cliente_id, Entrata) VALUES (%1, 500)"),
      QStringLiteral("UPDATE DistinteUscita SET Cliente_Id = %1"),
  };
  forms::testkit::Driver l(frmClienti.get());
  for (const QString& document : documents) {
    SCOPED_TRACE(document.toStdString());
    exec(document.arg(customer));
    // Drops the previous round's messages, so that lastText can't pass on an old refusal.
    prompts.clear();
    prompts.answerYes();
    l.click(QStringLiteral("spdElimina"));
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Impossibile eliminare il cliente: è ancora in uso in ")))
        << prompts.lastText().toStdString();
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("\"Annullato\""))) << prompts.lastText().toStdString();
    EXPECT_EQ(counts(), before);
    // Undoes all seven documents whichever was added, so each round tests its own document alone.
    // If one stayed, the next refusal would prove nothing about the next document.
    exec(QStringLiteral("DELETE FROM fattura"));
    exec(QStringLiteral("DELETE FROM Buoni"));
    exec(QStringLiteral("DELETE FROM PreventiTestata"));
    exec(QStringLiteral("DELETE FROM FatturaScadenze"));
    exec(QStringLiteral("UPDATE Spedizioni SET Fatturato = false"));
    exec(QStringLiteral("DELETE FROM finanzia"));
    exec(QStringLiteral("UPDATE DistinteUscita SET Cliente_Id = Null"));
  }
}

TEST_F(CustomerDeleteTest, ItsCalendarGoesWithItAndItsPartnerSlotIsSwitchedOff) {
  exec(QStringLiteral("INSERT INTO Calendario (Cliente_ID, Cliente) VALUES (%1, 'Da Eliminare')").arg(customer));
  exec(QStringLiteral("INSERT INTO Calendario (Cliente_ID, Cliente) VALUES (%1, 'Altro')").arg(other));
  // Borrows the slot with the lowest Id that the archive already holds, instead of adding one.
  exec(QStringLiteral("UPDATE OpzioniClientiSpeciali SET Attivo = true, Cliente_id = %1 WHERE Id = "
                      "(select min(Id) from OpzioniClientiSpeciali)")
           .arg(customer));
  const int partnerSlots = count(QStringLiteral("OpzioniClientiSpeciali"));
  // Without an existing slot the update above would touch nothing and the checks on slots would
  // pass without testing anything.
  ASSERT_GT(partnerSlots, 0);
  forms::testkit::Driver l(frmClienti.get());
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(counts(), othersOnly);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Calendario where Cliente_ID = %1").arg(customer)).toInt(), 0);
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Calendario where Cliente_ID = %1").arg(other)).toInt(), 1);
  EXPECT_EQ(count(QStringLiteral("OpzioniClientiSpeciali")), partnerSlots);
  // The second condition counts active slots whoever they name, so the test relies on the borrowed
  // slot being the sole active one.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from OpzioniClientiSpeciali where Cliente_id = %1 or Attivo = true")
                       .arg(customer))
                .toInt(),
            0);
}

TEST_F(CustomerDeleteTest, AProtectedCustomerOrAnAnsweredNoKeepsIt) {
  const std::map<QString, int> before = counts();
  forms::testkit::Driver l(frmClienti.get());
  prompts.answerNo();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(counts(), before);
  exec(QStringLiteral("UPDATE Clienti SET NonEliminabile = true WHERE Id = %1").arg(customer));
  // Table7 must read the new NonEliminabile value, and is then placed on the customer again in
  // case the reading moved it.
  form_DB->Table7->requery();
  ASSERT_TRUE(form_DB->Table7->locate(QStringLiteral("Id"), customer));
  // No answer is queued here: a protected customer is refused with a message, before any question.
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Il cliente non è eliminabile !"));
  EXPECT_EQ(counts(), before);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CustomerDeleteTest, ARefusedStatementLeavesTheWholeTreeInPlace) {
  const std::map<QString, int> before = counts();
  // Payments that can no longer be found by shipment: their delete fails.
  exec(QStringLiteral("DROP INDEX IX_Pagamenti_Spedizione_id ON Pagamenti"));
  // The index goes first, since a column can't be dropped while an index uses it.
  exec(QStringLiteral("ALTER TABLE Pagamenti DROP COLUMN Spedizione_id"));
  forms::testkit::Driver l(frmClienti.get());
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  // The column's name in the message shows that the delete stopped at the payments and not for
  // some other reason.
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("Spedizione_id"))) << prompts.lastText().toStdString();
  EXPECT_EQ(counts(), before);
  // The list must also stay on the customer, as nothing was removed.
  EXPECT_EQ(form_DB->Table7->fieldByName(QStringLiteral("Id")).asInteger(), customer);
}

}  // namespace
}  // namespace contactstest
