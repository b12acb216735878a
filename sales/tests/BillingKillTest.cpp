// The billing killed (SIGKILL) after each row it writes, and after it has
// ended but before the invoice editor's save: the invoice's stored detail
// totals are always those of the detail lines the archive kept. The billing
// runs in a child process, this test program started again on the child
// test with the archive and the kill point in its environment.
#include "platform/archive/Archive.h"
#include "sales/Billing.h"
#include "sales/DocumentTotals.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kArchiveVariable = QStringLiteral("VELMORA_BILLING_ARCHIVE");

// A customer with three closed shipments to bill (10,00, 20,50, 30,00) and
// an invoice of its own, at the options' 22 %.
std::pair<int, int> seed(archive::Connection& c) {
  c.execute(QStringLiteral("UPDATE opzioni SET AliquotaIva = 22"));
  c.execute(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, Annullato) VALUES ('Rossi', 'Rossi Srl', false)"));
  const int customer = int(c.lastIdentity());
  for (const char* charge : {"10", "20.5", "30"})
    c.execute(QStringLiteral("INSERT INTO Spedizioni (Codice, Cliente_id, ImportoCompetenze, Chiusa, OrdineRitiro, Fatturato, "
                             "Storico) VALUES ('S%1', %2, %1, true, false, false, false)")
                  .arg(QLatin1String(charge))
                  .arg(customer));
  c.execute(QStringLiteral("INSERT INTO fattura (Num, Data, Cliente_ID, Carico, FattNota, Storico, NonNumerare) VALUES "
                           "(1, #03/03/2025#, %1, false, false, false, false)")
                .arg(customer));
  return {int(c.lastIdentity()), customer};
}

TEST(BillingKill, TheStoredDetailTotalsAreThoseOfTheLinesKept) {
  bool billed = false;
  for (int killAfter = 1; killAfter <= 20 && !billed; ++killAfter) {
    SCOPED_TRACE(killAfter);
    testsupport::TempArchive archive;
    const auto [invoice, customer] = seed(archive.connection());
    const testsupport::ChildRun child = testsupport::RunChildTest(
        QStringLiteral("BillingChild.*"), killAfter, {{kArchiveVariable, archive.connectionString()}});
    ASSERT_TRUE(child.killed) << child.output.toStdString();
    archive::Connection& c = archive.connection();
    const double lines = sales::DetailLineSum(c, invoice);
    const int count =
        testsupport::StoredValue(c, QStringLiteral("select count(*) from FatturaDettaglio_Righe where NumFatt = %1").arg(invoice)).toInt();
    const auto stored = [&, invoice = invoice](const char* field) {
      return testsupport::StoredValue(c, QStringLiteral("select %1 from fattura where Id = %2").arg(QLatin1String(field)).arg(invoice))
          .toDouble();
    };
    const sales::DetailTotals expected = sales::ComputeDetailTotals(lines, 22);
    EXPECT_TRUE(count == 0 || count == 3) << count;
    EXPECT_DOUBLE_EQ(stored("TotDettaglioImponibile"), expected.taxable);
    EXPECT_DOUBLE_EQ(stored("TotDettaglioImposta"), expected.vat);
    EXPECT_DOUBLE_EQ(stored("TotDettaglioFattura"), expected.total);
    billed = count == 3;
  }
  ASSERT_TRUE(billed);
}

// The child side: "Importa tutti" of the customer's shipments into the
// invoice, then the process dies before any save of the editor.
TEST(BillingChild, BillsTheShipmentsAndDies) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of BillingKill";
  archive::Connection c;
  c.open(connection);
  const int invoice = testsupport::StoredValue(c, QStringLiteral("select max(Id) from fattura")).toInt();
  const int customer = testsupport::StoredValue(c, QStringLiteral("select max(Id) from Clienti")).toInt();
  const testsupport::KillAtRowChange kill(c);
  sales::BillBordereauxAndLooseShipments(c, invoice, customer, {});
  std::raise(SIGKILL);
}

}  // namespace
