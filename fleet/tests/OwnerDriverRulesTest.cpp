// The owner-driver rules without windows: tariff, VAT, run costs of a
// period, the balance change of an instalment's save.

#include "fleet/OwnerDriverRules.h"
#include "fleet/tests/FleetFixture.h"

namespace fleettest {
namespace {

TEST(OwnerDriverFigures, HourlyTariffAndTotalWithVat) {
  // A day's 100 gives 100 / 8 = 12.5. The 99.99 gives 12.49875 and must still come out as 12.5, so
  // the figure is rounded, not cut.
  EXPECT_DOUBLE_EQ(fleet::HourlyTariff(100), 12.5);
  EXPECT_DOUBLE_EQ(fleet::HourlyTariff(99.99), 12.5);
  EXPECT_DOUBLE_EQ(fleet::TotalWithVat(1000, 22), 1220);
  // 99.99 plus 10% is 109.989, so the total is rounded to the cent as well.
  EXPECT_DOUBLE_EQ(fleet::TotalWithVat(99.99, 10), 109.99);
}

TEST(OwnerDriverBalance, EachSaveMovesTheBalanceByWhatBecamePaid) {
  // The change follows one rule: the old amount if it was paid, less the new amount if it is paid.
  // A paid 500 lowered to 450 gives 500 - 450 = 50 back.
  struct Case {
    bool wasPaid;
    double oldAmount;
    bool isPaid;
    double newAmount;
    double change;
  };
  const Case cases[] = {
      {false, 500, true, 500, -500},  // paid
      {true, 500, false, 500, 500},   // un-paid
      {true, 500, true, 450, 50},     // paid amount lowered
      {true, 500, true, 600, -100},   // paid amount raised
      {true, 500, true, 500, 0},      // notes only
      {false, 500, false, 800, 0},    // unpaid amount changed
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(fleet::BalanceChange(c.wasPaid, c.oldAmount, c.isPaid, c.newAmount), c.change)
        << c.wasPaid << c.oldAmount << c.isPaid << c.newAmount;
}

class RunCostsTest : public FleetTest {};

TEST_F(RunCostsTest, TheRunsOfThePeriodBothEndsIncluded) {
  const int owner = insert(QStringLiteral("INSERT INTO Padroncini (RagioneSociale) VALUES ('Rossi')"));
  const int other = insert(QStringLiteral("INSERT INTO Padroncini (RagioneSociale) VALUES ('Bianchi')"));
  const QString run =
      QStringLiteral("INSERT INTO DistinteUscita (Padroncino_ID, Data, CostoPadroncino) VALUES (%1, %2, %3)");
  // Date literals are month/day/year: these two runs sit on the first and last day of March, the
  // next one a day later.
  exec(run.arg(owner).arg(QStringLiteral("#3/1/2026#")).arg(100));
  exec(run.arg(owner).arg(QStringLiteral("#3/31/2026#")).arg(50.5));
  exec(run.arg(owner).arg(QStringLiteral("#4/1/2026#")).arg(1000));
  exec(run.arg(other).arg(QStringLiteral("#3/10/2026#")).arg(7));
  // 100 + 50.5; the 1000 falls on 1 April and the 7 belongs to the other owner-driver.
  EXPECT_DOUBLE_EQ(fleet::RunCostsOfPeriod(archive_->connection(), owner, QDate(2026, 3, 1), QDate(2026, 3, 31)),
                   150.5);
  EXPECT_DOUBLE_EQ(fleet::RunCostsOfPeriod(archive_->connection(), owner, QDate(2025, 1, 1), QDate(2025, 12, 31)), 0);
  // No period here, so the April run counts too.
  EXPECT_EQ(fleet::RunsOfOwnerDriver(archive_->connection(), owner), 3);
}

}  // namespace
}  // namespace fleettest
