// The shipment delete: what hangs on the shipment goes with it, delivery-run
// and returns-run rows included; a shipment an invoice or a remittance holds
// stays, with the document named; a refused last statement leaves all.

#include "shipments/ShipmentSatellites.h"
#include "shipments/tests/ShipmentsFixture.h"

namespace shipmentstest {
namespace {

// Gives the shipment one row in each of six dependent tables, and a second shipment with a
// delivery-run row, so that a delete reaching too far shows up as well as one that stops short.
class ShipmentDeleteTest : public ShipmentsTest {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    for (const char* table : {"Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles", "DistinteUscita_Righe",
                              "DistinteResi_Righe"})
      exec(QStringLiteral("INSERT INTO %1 (Spedizione_id) VALUES (%2)").arg(QString::fromLatin1(table)).arg(shipment));
    other = addShipment(QStringLiteral("S-2"));
    exec(QStringLiteral("INSERT INTO DistinteUscita_Righe (Spedizione_id) VALUES (%1)").arg(other));
    standOn(shipment);
  }
  // Totals the shipments and the six dependent tables: nine rows after SetUp, seven belonging to
  // the first shipment and two to the other. Invoice and remittance tables are not counted.
  int rows() {
    int n = 0;
    for (const char* table : {"Spedizioni", "Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles",
                              "DistinteUscita_Righe", "DistinteResi_Righe"})
      n += count(QString::fromLatin1(table));
    return n;
  }
  int other = 0;
};

TEST_F(ShipmentDeleteTest, TakesEveryRowThatHangsOnTheShipmentAndNothingElse) {
  // The answer to the confirmation has to be queued before the call that asks for it.
  prompts.answerYes();
  EXPECT_TRUE(shipments::DeleteCurrentShipment());
  // Nine rows less seven: the other shipment and its delivery-run row.
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(count(QStringLiteral("DistinteUscita_Righe where Spedizione_id = %1").arg(other)), 1);
}

TEST_F(ShipmentDeleteTest, AShipmentAnInvoiceOrARemittanceHoldsStaysAndTheDocumentIsNamed) {
  const int before = rows();
  exec(QStringLiteral("INSERT INTO Rimesse (Numero) VALUES (4)"));
  // A remittance holds a shipment indirectly, through its payment. SetUp stores a single payment,
  // so the select without a condition finds the right one.
  exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (%1, %2)")
           .arg(lastId())
           .arg(stored(QStringLiteral("select Id from Pagamenti")).toInt()));
  prompts.answerYes();
  EXPECT_FALSE(shipments::DeleteCurrentShipment());
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Impossibile eliminare la spedizione S-1: è nella rimessa n. 4"));
  // The remittance is still there, yet the message now names the invoice, so the invoice is
  // reported first. The date literal puts the month first: #2/3/2026# is 3 February, shown as
  // 03/02/2026.
  exec(QStringLiteral("INSERT INTO fattura (Num, Data) VALUES (12, #2/3/2026#)"));
  // NumFatt receives the Id of the invoice just inserted, not its printed number 12.
  exec(QStringLiteral("INSERT INTO FatturaDettaglio_Righe (NumFatt, Spedizione_id) VALUES (%1, %2)")
           .arg(lastId())
           .arg(shipment));
  prompts.answerYes();
  EXPECT_FALSE(shipments::DeleteCurrentShipment());
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Impossibile eliminare la spedizione S-1: è nella fattura n. 12 del 03/02/2026"));
  EXPECT_EQ(rows(), before);
}

TEST_F(ShipmentDeleteTest, ARefusedShipmentDeleteLeavesTheArchiveAsBefore) {
  const int before = rows();
  // Only the delete on Spedizioni is refused. The dependent rows must still be present afterwards,
  // so their deletion has to be undone with it.
  archive_->refuseDeletes(QStringLiteral("Spedizioni"), QStringLiteral("rifiutato dal test"));
  prompts.answerYes();
  EXPECT_ANY_THROW(shipments::DeleteCurrentShipment());
  EXPECT_EQ(rows(), before);
  // The current record must not move either, so the user is still on the shipment that could not
  // be deleted.
  EXPECT_EQ(form_DB->TableSpedizioni->fieldByName(QStringLiteral("Id")).asInteger(), shipment);
}

}  // namespace
}  // namespace shipmentstest
