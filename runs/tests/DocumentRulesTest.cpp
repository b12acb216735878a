// The document rules without windows: the code filter, the bordereau
// totals, the next numbers, the deletes all-or-nothing and refused while a
// document holds them.

#include "runs/DocumentRules.h"
#include "shipments/HeldTotals.h"

#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

namespace {

using runs::CodePrefixFilter;

// An empty box and a lone star both mean no restriction, so either one drops its condition and two
// of them give an empty filter. Otherwise the text becomes a prefix pattern with a trailing star,
// and the two conditions are joined with "and", code first. A quote inside the text is doubled, so
// D'A becomes 'D''A*' and can't end the SQL literal early.
TEST(CodePrefixFilter, BuildsFromEitherBoxAndIgnoresEmptyAndStar) {
  const struct {
    const char* code;
    const char* barcode;
    const char* filter;
  } cases[] = {
      {"", "", ""},
      {"*", "*", ""},
      {"A1", "", "Codice like 'A1*'"},
      {"", "8", "CodiceBarre like '8*'"},
      {"A1", "8", "Codice like 'A1*' and CodiceBarre like '8*'"},
      {"*", "8", "CodiceBarre like '8*'"},
      {"D'A", "", "Codice like 'D''A*'"},
  };
  // EXPECT lets the remaining rows run after a mismatch, and the streamed pair tells which row
  // failed.
  for (const auto& c : cases)
    EXPECT_EQ(CodePrefixFilter(QString::fromUtf8(c.code), QString::fromUtf8(c.barcode)), QString::fromUtf8(c.filter))
        << c.code << " / " << c.barcode;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own archive. The
// tests rely on this when they name rows by literal ids such as 1 and 2: the first insert into a
// table gets Id 1.
class DocumentRulesTest : public ::testing::Test {
 protected:
  void exec(const QString& sql) { db.connection().execute(sql); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(db.connection(), sql); }
  int count(const QString& table) { return stored(QStringLiteral("select count(*) from ") + table).toInt(); }
  // A shipment with one row of each kind that hangs on it; its Id.
  int shipmentWithDependants(int bordereau) {
    // The bordereau id is written as a plain number, so a shipment can point to a bordereau that
    // has no row of its own. The totals test uses that for bordereau 2.
    exec(QStringLiteral("INSERT INTO Spedizioni (Borderau_id, Codice, Bancali, Colli, Peso, Volume, "
                        "ImportoCompetenze) VALUES (%1, 'S', 1, 2, 3.5, 0.25, 10)")
             .arg(bordereau));
    // Ids grow with each insert and the test is the sole writer, so the highest Id is the row just
    // added.
    const int id = stored(QStringLiteral("select max(Id) from Spedizioni")).toInt();
    // This list must match the one in dependants(), or the count of six rows per shipment no
    // longer holds.
    for (const char* table : {"Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles", "DistinteUscita_Righe",
                              "DistinteResi_Righe"})
      exec(QStringLiteral("INSERT INTO %1 (Spedizione_id) VALUES (%2)").arg(QString::fromLatin1(table)).arg(id));
    return id;
  }
  // Counts over the whole archive, not for one shipment: four shipments from
  // shipmentWithDependants() give 24.
  int dependants() {
    int n = 0;
    for (const char* table : {"Giacenze", "Anomalie", "Pagamenti", "SpedizioniFiles", "DistinteUscita_Righe",
                              "DistinteResi_Righe"})
      n += count(QString::fromLatin1(table));
    return n;
  }
  testsupport::TempArchive db;
};

// SQL counts no rows as 0 but sums them to null, and the totals pass that difference on. Code that
// shows the sums has to expect null.
TEST_F(DocumentRulesTest, TotalsOfAnEmptyBordereauAreACountOfZeroAndNullSums) {
  exec(QStringLiteral("INSERT INTO Borderau (Codice) VALUES ('B')"));
  const shipments::BordereauTotals t = shipments::ComputeBordereauTotals(db.connection(), 1);
  EXPECT_EQ(t.shipments, 0);
  for (const QVariant& sum : {t.pallets, t.packages, t.weight, t.volume, t.charges}) EXPECT_TRUE(sum.isNull());
}

// Two shipments of 3.5 weigh 7.0 and two charges of 10 make 20. The third belongs to bordereau 2
// and would raise the count to 3 if the filter were lost.
TEST_F(DocumentRulesTest, TotalsCoverEveryShipmentOfTheBordereauOnly) {
  exec(QStringLiteral("INSERT INTO Borderau (Codice) VALUES ('B')"));
  shipmentWithDependants(1);
  shipmentWithDependants(1);
  shipmentWithDependants(2);
  const shipments::BordereauTotals t = shipments::ComputeBordereauTotals(db.connection(), 1);
  EXPECT_EQ(t.shipments, 2);
  EXPECT_EQ(t.pallets.toInt(), 2);
  EXPECT_EQ(t.packages.toInt(), 4);
  EXPECT_DOUBLE_EQ(t.weight.toDouble(), 7.0);
  EXPECT_DOUBLE_EQ(t.volume.toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(t.charges.toDouble(), 20.0);
}

// Numbering runs per customer and starts at 1. The 4 is inserted before the 3, so taking the last
// row plus one would give 4 again, and customer 8's 40 must not lead to 41.
TEST_F(DocumentRulesTest, RemittanceNumberIsTheCustomersHighestPlusOne) {
  EXPECT_EQ(runs::NextRemittanceNumber(db.connection(), 7), 1);
  for (int n : {1, 2, 4, 3}) exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (7, %1)").arg(n));
  exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (8, 40)"));
  EXPECT_EQ(runs::NextRemittanceNumber(db.connection(), 7), 5);
}

// Codes are stored as text, where '9' sorts above '12', so the highest must be found by numeric
// value to reach 13. The orders are spread over several customers because the sequence is shared.
// After code 6 is deleted, a row count plus one would give 12, which is already taken.
TEST_F(DocumentRulesTest, PickupCodeIsTheHighestCurrentCodePlusOneAlsoAfterADeleteInTheMiddle) {
  EXPECT_EQ(runs::NextPickupCode(db.connection()), 1);
  for (int n = 1; n <= 12; ++n)
    exec(QStringLiteral("INSERT INTO Spedizioni (Codice, OrdineRitiro, Storico, Cliente_id) VALUES ('%1', true, "
                        "false, %2)")
             .arg(n)
             .arg(n % 3));
  // Historic orders and plain shipments do not count.
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, OrdineRitiro, Storico) VALUES ('99', true, true)"));
  exec(QStringLiteral("INSERT INTO Spedizioni (Codice, OrdineRitiro, Storico) VALUES ('98', false, false)"));
  EXPECT_EQ(runs::NextPickupCode(db.connection()), 13);
  exec(QStringLiteral("DELETE FROM Spedizioni WHERE Codice = '6'"));
  EXPECT_EQ(runs::NextPickupCode(db.connection()), 13);
}

// Four shipments start with 24 dependent rows. Deleting bordereau 1 removes three shipments and 18
// of those rows, which leaves the six of bordereau 2.
TEST_F(DocumentRulesTest, BordereauDeleteTakesItsShipmentsAndWhatHangsOnThemAndNothingElse) {
  exec(QStringLiteral("INSERT INTO Borderau (Codice) VALUES ('B1')"));
  exec(QStringLiteral("INSERT INTO Borderau (Codice) VALUES ('B2')"));
  for (int i = 0; i < 3; ++i) shipmentWithDependants(1);
  shipmentWithDependants(2);
  // The caller owns the transaction: it is opened before the row deletes and committed after them,
  // so the several tables change together.
  archive::TransactionGuard guard(db.connection());
  runs::DeleteBordereauRows(db.connection(), 1);
  guard.commit();
  EXPECT_EQ(count(QStringLiteral("Borderau")), 1);
  EXPECT_EQ(count(QStringLiteral("Spedizioni")), 1);
  EXPECT_EQ(dependants(), 6);
}

// The payment and the shipment outlive the documents that listed them; just their links and marks
// are reset, while the header and line rows go.
TEST_F(DocumentRulesTest, RemittanceDeleteFreesItsPaymentsAndReturnsRunDeleteClearsTheMarks) {
  exec(QStringLiteral("INSERT INTO Rimesse (Numero) VALUES (1)"));
  exec(QStringLiteral("INSERT INTO Pagamenti (Rimessa, Rimessa_ID, DescrizioneRimessa, Chiusa) VALUES (true, 1, "
                      "'01/02/2026 num. 1', true)"));
  exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (1, 1)"));
  exec(QStringLiteral("INSERT INTO DistinteResi (Codice) VALUES ('1')"));
  exec(QStringLiteral("INSERT INTO Spedizioni (DistintaReso_Id, DescrizioneUltimaDistintaReso) VALUES (1, 'R 1')"));
  exec(QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (1, 1)"));
  {
    // Both deletes share one transaction, and the inner block ends the guard before the results
    // are read.
    archive::TransactionGuard guard(db.connection());
    runs::DeleteRemittanceRows(db.connection(), 1);
    runs::DeleteReturnsRunRows(db.connection(), 1);
    guard.commit();
  }
  EXPECT_FALSE(stored(QStringLiteral("select Rimessa from Pagamenti")).toBool());
  // A null also converts to 0, so this accepts either way of clearing the link. The shipment's
  // marks below must be truly null.
  EXPECT_EQ(stored(QStringLiteral("select Rimessa_ID from Pagamenti")).toInt(), 0);
  EXPECT_EQ(stored(QStringLiteral("select DescrizioneRimessa from Pagamenti")).toString(), QString());
  EXPECT_FALSE(stored(QStringLiteral("select Chiusa from Pagamenti")).toBool());
  EXPECT_TRUE(stored(QStringLiteral("select DistintaReso_Id from Spedizioni")).isNull());
  EXPECT_TRUE(stored(QStringLiteral("select DescrizioneUltimaDistintaReso from Spedizioni")).isNull());
  for (const char* table : {"Rimesse", "RimesseRighe", "DistinteResi", "DistinteResi_Righe"})
    EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
}

TEST_F(DocumentRulesTest, ABordereauIsHeldByAnInvoiceOfItOrOfAShipmentOrByARemittanceOfAPayment) {
  exec(QStringLiteral("INSERT INTO Borderau (Codice) VALUES ('B1')"));
  const int shipment = shipmentWithDependants(1);
  // Dependent rows alone, an unremitted payment among them, don't hold the bordereau; an empty
  // string means it is free.
  EXPECT_EQ(runs::BordereauHolder(db.connection(), 1), QString());
  exec(QStringLiteral("INSERT INTO Rimesse (Numero) VALUES (4)"));
  // Payment 1 is the one shipmentWithDependants() added, which ties the remittance to bordereau 1
  // through its shipment.
  exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (1, 1)"));
  EXPECT_EQ(runs::BordereauHolder(db.connection(), 1), QStringLiteral("rimessa n. 4"));
  // The date literal is month first, so this is 3 February, shown day first in the expected text.
  exec(QStringLiteral("INSERT INTO fattura (Num, Data) VALUES (12, #2/3/2026#)"));
  // NumFatt takes the invoice's row id, 1, not its printed number 12.
  exec(QStringLiteral("INSERT INTO FatturaDettaglio_Righe (NumFatt, Spedizione_id) VALUES (1, %1)").arg(shipment));
  // The remittance still holds the bordereau here, so an invoice takes precedence when both do.
  EXPECT_EQ(runs::BordereauHolder(db.connection(), 1), QStringLiteral("fattura n. 12 del 03/02/2026"));
}

// The run's lines select the shipments, so no header row for run 5 is needed. Shipment 2 is on no
// line and must stay open.
TEST_F(DocumentRulesTest, ClosingAReturnsRunClosesItsShipmentsOnItsDateInTheirState) {
  exec(QStringLiteral("INSERT INTO Spedizioni (Chiusa, StatoConsegna) VALUES (false, 'In Consegna')"));
  exec(QStringLiteral("INSERT INTO Spedizioni (Chiusa) VALUES (false)"));
  exec(QStringLiteral("INSERT INTO DistinteResi_Righe (Distinta_id, Spedizione_id) VALUES (5, 1)"));
  // The result is the number of shipments closed.
  EXPECT_EQ(runs::CloseReturnsRunShipments(db.connection(), 5, QDate(2026, 3, 4)), 1);
  EXPECT_TRUE(stored(QStringLiteral("select Chiusa from Spedizioni where Id = 1")).toBool());
  EXPECT_EQ(stored(QStringLiteral("select DataConsegna from Spedizioni where Id = 1")).toDate(), QDate(2026, 3, 4));
  // Closing sets the flag and the delivery date but keeps the state text, and the state id stays
  // null.
  EXPECT_EQ(stored(QStringLiteral("select StatoConsegna from Spedizioni where Id = 1")).toString(),
            QStringLiteral("In Consegna"));
  EXPECT_TRUE(stored(QStringLiteral("select StatoConsegna_id from Spedizioni where Id = 1")).isNull());
  EXPECT_FALSE(stored(QStringLiteral("select Chiusa from Spedizioni where Id = 2")).toBool());
  EXPECT_TRUE(stored(QStringLiteral("select StatoConsegna from Spedizioni where Id = 2")).isNull());
}

}  // namespace
