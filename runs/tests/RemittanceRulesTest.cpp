// A remittance's description, total and report; its candidates and the
// payment taken by code only from the customer's free payments; a payment
// taken twice, and taken or given back with a refused last statement.

#include "runs/RemittanceRules.h"

#include "platform/archive/Archive.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

namespace {

// The report choice is an exact match on the code: "C" gives 36, while lower case "c", the empty
// code, "A" and "C " with a trailing blank all give 32. Trimming or ignoring case would change
// which form is printed.
TEST(RemittanceRules, DescriptionAndReport) {
  EXPECT_EQ(runs::RemittanceDescription(QDate(2026, 3, 5), 4), QStringLiteral("05/03/2026 num. 4"));
  EXPECT_EQ(runs::RemittanceReport(QStringLiteral("C")), 36);
  for (const char* code : {"c", "", "A", "C "}) EXPECT_EQ(runs::RemittanceReport(QString::fromLatin1(code)), 32) << code;
  // Quotes in the code are doubled, so A' or 'x'='x stays one literal in the condition and is
  // compared as a value instead of widening the search.
  EXPECT_TRUE(runs::RemittanceCandidatesSql(3, QStringLiteral("A' or 'x'='x"))
                  .contains(QStringLiteral("TipologiaPagamento_codice='A'' or ''x''=''x'")));
}

// Each test starts on a fresh archive, so the inserts in SetUp number remittances, shipments and
// payments from 1. The tests name them by those numbers, so the order of the inserts matters.
class RemittanceRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two remittances of customer 1.
    for (const int number : {1, 2})
      exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero) VALUES (1, %1)").arg(number));
    // Shipment S1 of customer 1 with two cheque payments; S1 of customer 2.
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice) VALUES (1, 'S1')"));
    exec(QStringLiteral("INSERT INTO Spedizioni (Cliente_id, Codice) VALUES (2, 'S1')"));
    // Payments 1 and 2 belong to customer 1's shipment, one with 10.25 to collect on delivery and
    // one with 4.5 of carriage; payment 3 belongs to customer 2's.
    for (const char* row : {"1, 'A', 10.25, 0", "1, 'A', 0, 4.5", "2, 'A', 100, 0"})
      exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, TipologiaPagamento_codice, ImportoContrassegno, "
                          "ImportoPortoAssegnato) VALUES (%1)")
               .arg(QString::fromLatin1(row)));
  }
  void exec(const QString& sql) { db.connection().execute(sql); }
  QVariant stored(const QString& sql) { return testsupport::StoredValue(db.connection(), sql); }
  // Asks the archive again at each call, so the answer moves on as payments are taken; 0 means
  // none is free.
  int first() { return runs::FirstFreePaymentOfShipment(db.connection(), 1, QStringLiteral("S1"), QStringLiteral("A")); }
  testsupport::TempArchive db;
};

TEST_F(RemittanceRulesTest, ByCodeTheFirstFreePaymentOfTheCustomerThenTheNextAndTheTotalFollows) {
  EXPECT_DOUBLE_EQ(runs::RemittanceTotal(db.connection(), 1), 0.0);
  EXPECT_EQ(first(), 1);
  EXPECT_TRUE(runs::TakePaymentIntoRemittance(db.connection(), 1, QStringLiteral("d"), first()));
  EXPECT_EQ(first(), 2);
  EXPECT_TRUE(runs::TakePaymentIntoRemittance(db.connection(), 1, QStringLiteral("d"), first()));
  // The other customer's payment of a shipment with the same code is never taken.
  EXPECT_EQ(first(), 0);
  // Both amount columns count: 10.25 + 0 from payment 1 and 0 + 4.5 from payment 2 make 14.75.
  EXPECT_DOUBLE_EQ(runs::RemittanceTotal(db.connection(), 1), 14.75);
  EXPECT_EQ(stored(QStringLiteral("select DescrizioneRimessa from Pagamenti where Id = 1")).toString(),
            QStringLiteral("d"));
  EXPECT_TRUE(stored(QStringLiteral("select Chiusa from Pagamenti where Id = 1")).toBool());
  runs::GivePaymentBack(db.connection(), 1, 1);
  EXPECT_EQ(first(), 1);
  EXPECT_FALSE(stored(QStringLiteral("select Chiusa from Pagamenti where Id = 1")).toBool());
}

TEST_F(RemittanceRulesTest, APaymentTakenMeanwhileIsSkippedAndARefusedRowChangesNothing) {
  EXPECT_TRUE(runs::TakePaymentIntoRemittance(db.connection(), 1, QStringLiteral("d"), 1));
  // A payment already taken is an ordinary false, not an exception. Remittance 2 gets no row and
  // the payment keeps pointing to remittance 1.
  EXPECT_FALSE(runs::TakePaymentIntoRemittance(db.connection(), 2, QStringLiteral("e"), 1));
  EXPECT_EQ(stored(QStringLiteral("select count(*) from RimesseRighe")).toInt(), 1);
  EXPECT_EQ(stored(QStringLiteral("select Rimessa_ID from Pagamenti where Id = 1")).toInt(), 1);
  db.refuseDeletes(QStringLiteral("RimesseRighe"), QStringLiteral("rifiutato dal test"));
  // The refused delete must undo the whole give-back: a payment marked free while its row remained
  // could be taken a second time.
  EXPECT_ANY_THROW(runs::GivePaymentBack(db.connection(), 1, 1));
  EXPECT_TRUE(stored(QStringLiteral("select Rimessa from Pagamenti where Id = 1")).toBool());
}

TEST_F(RemittanceRulesTest, ARefusedRowLeavesThePaymentFree) {
  testsupport::AddRefusingTrigger(db.path(), QStringLiteral("riga"), QStringLiteral("BEFORE INSERT ON RimesseRighe"));
  // Here it is the insert of the row that fails, so the payment's mark must not survive without
  // it, and the payment is offered again.
  EXPECT_ANY_THROW(runs::TakePaymentIntoRemittance(db.connection(), 1, QStringLiteral("d"), 1));
  EXPECT_FALSE(stored(QStringLiteral("select Rimessa from Pagamenti where Id = 1")).toBool());
  EXPECT_EQ(first(), 1);
}

}  // namespace
