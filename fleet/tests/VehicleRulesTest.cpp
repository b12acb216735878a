// The vehicle rules without windows: the two calculators, the odometer
// carry-over, the fleet filter, a refuelling's effect on its tank, the
// totals and the delete of a vehicle with its rows, all or nothing.

#include "core/ReportCatalogue.h"
#include "fleet/VehicleRules.h"
#include "fleet/tests/FleetFixture.h"

namespace fleettest {
namespace {

TEST(VehicleCalculators, LitresAndAmountsAtTheFuelPriceToTwoDecimals) {
  // 50 / 1.789 is 27.9486..., so 27.95 shows the rounding to two decimals. 30 * 1.789 is 53.67 as
  // it stands.
  EXPECT_DOUBLE_EQ(*fleet::LitresForAmount(50, 1.789), 27.95);
  EXPECT_DOUBLE_EQ(fleet::AmountForLitres(30, 1.789), 53.67);
  EXPECT_DOUBLE_EQ(fleet::AmountForLitres(0, 1.789), 0);
  // A price of 0 gives no litres at all, rather than a division by zero.
  EXPECT_FALSE(fleet::LitresForAmount(50, 0).has_value());
}

TEST(FleetFilter, BoxesInTheirOrderWithPrefixesWildcardsAndWholeDates) {
  // One set of filled boxes and the exact condition text expected from it; boxes a case does not
  // name stay at their defaults.
  struct Case {
    fleet::FleetFilterBoxes boxes;
    const char* filter;
  };
  // A text box matches by prefix: 'AB1' gets a trailing star, '*1' keeps its own and gets one
  // more, and a lone star adds no condition. A quote is doubled so that it cannot end the SQL
  // string early. The closing date runs to 23.59.59, so the whole of the last day is included. The
  // last case fills four boxes to fix the order of the conditions: chassis, kind, plate, make,
  // joined with "and".
  const Case cases[] = {
      {{.plate = QStringLiteral("AB1")}, "Targa like 'AB1*'"},
      {{.plate = QStringLiteral("*1")}, "Targa like '*1*'"},
      {{.plate = QStringLiteral("*")}, ""},
      {{.plate = QStringLiteral("D'A")}, "Targa like 'D''A*'"},
      {{.fromDate = QStringLiteral("01/03/2020")}, "DataImmatricolazione >= #01/03/2020#"},
      {{.toDate = QStringLiteral("31/12/2021")}, "DataImmatricolazione <= #31/12/2021 23.59.59#"},
      // A two-digit year, an empty mask and an impossible date add nothing.
      {{.fromDate = QStringLiteral("01/03/20  ")}, ""},
      {{.fromDate = QStringLiteral("  /  /    ")}, ""},
      {{.fromDate = QStringLiteral("31/02/2020")}, ""},
      {{.chassis = QStringLiteral("ZFA"), .fromDate = QStringLiteral("01/03/2020")},
       "NumTelaio like 'ZFA*' and DataImmatricolazione >= #01/03/2020#"},
      {{.chassis = QStringLiteral("Z"),
        .kind = QStringLiteral("Fur"),
        .plate = QStringLiteral("A"),
        .make = QStringLiteral("Iv")},
       "NumTelaio like 'Z*' and VeicoloDesc like 'Fur*' and Targa like 'A*' and Modello like 'Iv*'"},
  };
  for (const Case& c : cases) EXPECT_EQ(fleet::FleetFilterText(c.boxes), QString::fromUtf8(c.filter)) << c.filter;
}

// The comparison is strict: a warning date of 9 March is overdue on 10 March, while one of 10
// March is not yet. A deadline already done, or one without a date, does not turn red.
TEST(VehicleDeadlines, RedWhenNotDoneAndTheWarningDateHasPassed) {
  // The day is passed in, so the result does not depend on when the test runs.
  const QDate today(2026, 3, 10);
  EXPECT_TRUE(fleet::DeadlineOverdue(QDate(2026, 3, 9), false, today));
  EXPECT_FALSE(fleet::DeadlineOverdue(QDate(2026, 3, 10), false, today));
  EXPECT_FALSE(fleet::DeadlineOverdue(QDate(2026, 3, 9), true, today));
  EXPECT_FALSE(fleet::DeadlineOverdue(QVariant(), false, today));
}

TEST(VehiclePrints, TheFuelCardsPrintLeavesThePinOut) {
  const std::optional<core::ReportRow> row = core::BuildReportRow(50, {});
  ASSERT_TRUE(row.has_value());
  // Finding the card column first shows that this is the fuel cards query, so the missing Pin
  // below is not just the result of looking at some other report. The Pin check ignores case
  // because SQL column names may be written either way.
  EXPECT_TRUE(row->Query.contains(QStringLiteral("VettureSchede.Scheda")));
  EXPECT_FALSE(row->Query.contains(QStringLiteral("Pin"), Qt::CaseInsensitive));
}

// Each test starts with one tank holding 1000.5 litres and one vehicle. A refuelling goes through
// two steps: refuel() or setLitres() leaves the new litres pending in TableVettureCarburante, and
// save() hands that row to SaveRefuelling. Tests that set more fields do so between the two.
class VehicleRulesTest : public FleetTest {
 protected:
  void SetUp() override {
    FleetTest::SetUp();
    tank =
        insert(QStringLiteral("INSERT INTO Cisterne (Descrizione, Litri, Carburante_ID) VALUES ('Nord', 1000.5, 1)"));
    vehicle = insert(QStringLiteral("INSERT INTO Vetture (Targa, Carburante_id) VALUES ('AB123CD', 1)"));
    // The rows above were inserted by SQL, so both queries are read again to include them.
    form_DB->TableCisterne->requery();
    form_DB->TableVetture->requery();
    useTanks(true);
  }
  // Reads the table itself by SQL, so the figure is the stored one and not a value held by
  // TableCisterne.
  double stock() { return number(QStringLiteral("select Litri from Cisterne where Id = %1").arg(tank)); }
  // A refuelling of the vehicle from the tank, current in TableVettureCarburante.
  int refuel(double litres, const QString& date = QStringLiteral("#3/5/2026#")) {
    // The row is first stored with 0 litres. The litres set afterwards are therefore a change from
    // 0, and the first save draws the full amount from the tank.
    const int id =
        insert(QStringLiteral("INSERT INTO VettureCarburante (Vettura_ID, Cisterna_ID, Data, Litri, Importo) "
                              "VALUES (%1, %2, %3, 0, 0)")
                   .arg(vehicle)
                   .arg(tank)
                   .arg(date));
    openRefuellings();
    // The query holds all the vehicle's refuellings by date, so the new row is found by its Id and
    // not assumed to be the first.
    form_DB->TableVettureCarburante->locate(QStringLiteral("Id"), id);
    setLitres(litres);
    return id;
  }
  void openRefuellings() {
    archive::Query& q = *form_DB->TableVettureCarburante;
    q.close();
    q.setSql(QStringLiteral("select * from VettureCarburante where Vettura_ID = %1 order by Data desc").arg(vehicle));
    q.open();
  }
  // Leaves the row in edit without storing it; the save under test has to do that.
  void setLitres(double litres) {
    form_DB->TableVettureCarburante->edit();
    form_DB->TableVettureCarburante->fieldByName(QStringLiteral("Litri")).setAsFloat(litres);
  }
  // The flag says whether the tank stock takes part in the save.
  bool save(bool tanks = true) {
    return fleet::SaveRefuelling(*form_DB->TableVettureCarburante, *form_DB->TableCisterne, tanks);
  }
  int tank = 0;
  int vehicle = 0;
};

// Only the change in litres moves the stock: 1000.5 - 40 = 960.5, then going from 40 to 35 gives 5
// back, 965.5. Deleting returns the remaining 35, which makes 1000.5 again.
TEST_F(VehicleRulesTest, ARefuellingDrawsItsChangeFromItsTankAndGivesItBackWhenDeleted) {
  refuel(40);
  ASSERT_TRUE(save());
  EXPECT_DOUBLE_EQ(stock(), 960.5);
  setLitres(35);
  ASSERT_TRUE(save());
  EXPECT_DOUBLE_EQ(stock(), 965.5);
  // Saved unchanged: the tank is untouched.
  exec(QStringLiteral("UPDATE Cisterne SET Litri = 7 WHERE Id = %1").arg(tank));
  // 7 has no relation to the refuelling, so a stock worked out again from the litres would show up
  // here.
  ASSERT_TRUE(save());
  EXPECT_DOUBLE_EQ(stock(), 7);
  // Puts back the stock from before the unchanged save, so that the deletion can be checked
  // against the opening 1000.5.
  exec(QStringLiteral("UPDATE Cisterne SET Litri = 965.5 WHERE Id = %1").arg(tank));
  fleet::DeleteRefuelling(*form_DB->TableVettureCarburante, *form_DB->TableCisterne, true);
  EXPECT_DOUBLE_EQ(stock(), 1000.5);
  // With tanks not in use nothing moves.
  refuel(40);
  ASSERT_TRUE(save(false));
  fleet::DeleteRefuelling(*form_DB->TableVettureCarburante, *form_DB->TableCisterne, false);
  EXPECT_DOUBLE_EQ(stock(), 1000.5);
}

TEST_F(VehicleRulesTest, ARefusedStockUpdateLeavesTheRefuellingAsStoredBefore) {
  const int id = refuel(40);
  // Without its Litri column the tank cannot be updated, which makes the second half of the save
  // fail.
  exec(QStringLiteral("ALTER TABLE Cisterne DROP COLUMN Litri"));
  EXPECT_FALSE(save());
  // refuel() stored 0 litres, so reading 0 back shows that the pending 40 did not stay in the
  // table.
  EXPECT_EQ(number(QStringLiteral("select Litri from VettureCarburante where Id = %1").arg(id)), 0);
  EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Il record non è stato salvato")));
  // The user's litres stay in the row, to be saved again.
  EXPECT_EQ(form_DB->TableVettureCarburante->fieldByName(QStringLiteral("Litri")).asFloat(), 40);
}

// KmArrivo takes the reading carried over and KmPartenza the new one; the stored difference is
// KmPartenza less KmArrivo. The first refuelling has nothing carried over, so its difference is
// the whole 120500. The second gives 121000 - 120500 = 500.
TEST_F(VehicleRulesTest, TheOdometerCarriesOverAndTheDifferenceIsStored) {
  // With no refuelling yet the reading is null, not 0.
  EXPECT_TRUE(fleet::LatestOdometer(archive_->connection(), vehicle).isNull());
  const int first = refuel(10, QStringLiteral("#3/1/2026#"));
  form_DB->TableVettureCarburante->fieldByName(QStringLiteral("KmPartenza")).setAsFloat(120500);
  ASSERT_TRUE(save(false));
  EXPECT_EQ(number(QStringLiteral("select KmDifferenza from VettureCarburante where Id = %1").arg(first)), 120500);
  const QVariant carried = fleet::LatestOdometer(archive_->connection(), vehicle);
  EXPECT_EQ(carried.toDouble(), 120500);
  const int second = refuel(10, QStringLiteral("#3/9/2026#"));
  form_DB->TableVettureCarburante->fieldByName(QStringLiteral("KmArrivo")).setValue(carried);
  form_DB->TableVettureCarburante->fieldByName(QStringLiteral("KmPartenza")).setAsFloat(121000);
  ASSERT_TRUE(save(false));
  EXPECT_EQ(number(QStringLiteral("select KmDifferenza from VettureCarburante where Id = %1").arg(second)), 500);
  EXPECT_EQ(fleet::LatestOdometer(archive_->connection(), vehicle).toDouble(), 121000);
}

// Three refuellings on one day and one the next: each starts from the one
// entered before it, so the day's differences add up to the odometer.
TEST_F(VehicleRulesTest, SameDayRefuellingsChainTheirKm) {
  // The first row starts from nothing, so its difference is 100. Then 250 - 100 = 150, 400 - 250 =
  // 150 and 520 - 400 = 120, together 520. Three rows share a date, so the date alone cannot tell
  // which is the latest: the third must start from 250, not from 100.
  const struct {
    const char* date;
    double km;
    double difference;
  } refuellings[] = {{"#3/5/2026#", 100, 100}, {"#3/5/2026#", 250, 150}, {"#3/5/2026#", 400, 150}, {"#3/6/2026#", 520, 120}};
  double total = 0;
  for (const auto& r : refuellings) {
    // Names the reading in a failure message, since the rows run through the same checks.
    SCOPED_TRACE(r.km);
    // Read before the new row is inserted, so the value can only come from a refuelling saved
    // earlier.
    const QVariant carried = fleet::LatestOdometer(archive_->connection(), vehicle);
    const int id = refuel(10, QString::fromLatin1(r.date));
    form_DB->TableVettureCarburante->fieldByName(QStringLiteral("KmArrivo")).setValue(carried);
    form_DB->TableVettureCarburante->fieldByName(QStringLiteral("KmPartenza")).setAsFloat(r.km);
    ASSERT_TRUE(save(false));
    const double difference = number(QStringLiteral("select KmDifferenza from VettureCarburante where Id = %1").arg(id));
    EXPECT_EQ(difference, r.difference);
    total += difference;
  }
  EXPECT_EQ(total, 520);
  EXPECT_EQ(fleet::LatestOdometer(archive_->connection(), vehicle).toDouble(), 520);
}

TEST_F(VehicleRulesTest, TotalsAreSumsOrEmpty) {
  fleet::VehicleTotals none = fleet::ComputeVehicleTotals(archive_->connection(), vehicle);
  // A vehicle without rows gives null totals, which keeps "nothing entered" apart from a sum of 0.
  EXPECT_TRUE(none.litres.isNull());
  EXPECT_TRUE(none.costs.isNull());
  exec(
      QStringLiteral("INSERT INTO VettureCarburante (Vettura_ID, Litri, Importo) VALUES (%1, 30, 53.67)").arg(vehicle));
  exec(QStringLiteral("INSERT INTO VettureCarburante (Vettura_ID, Litri, Importo) VALUES (%1, 12.5, 22.36)")
           .arg(vehicle));
  exec(QStringLiteral("INSERT INTO VettureCosti (Vettura_ID, Importo) VALUES (%1, 150)").arg(vehicle));
  const fleet::VehicleTotals totals = fleet::ComputeVehicleTotals(archive_->connection(), vehicle);
  // 30 + 12.5 litres make 42.5, and 53.67 + 22.36 make 76.03.
  EXPECT_DOUBLE_EQ(totals.litres.toDouble(), 42.5);
  EXPECT_DOUBLE_EQ(totals.fuelAmount.toDouble(), 76.03);
  EXPECT_DOUBLE_EQ(totals.costs.toDouble(), 150);
}

TEST_F(VehicleRulesTest, AVehicleGoesWithAllItsRowsAndItsLitresGoBackOrNothingHappens) {
  // These rows go in by SQL and draw nothing from the tank, which still holds 1000.5. Deleting the
  // vehicle then returns 30 + 12.5 litres, giving 1043.
  exec(QStringLiteral("INSERT INTO VettureCarburante (Vettura_ID, Cisterna_ID, Litri) VALUES (%1, %2, 30)")
           .arg(vehicle)
           .arg(tank));
  exec(QStringLiteral("INSERT INTO VettureCarburante (Vettura_ID, Cisterna_ID, Litri) VALUES (%1, %2, 12.5)")
           .arg(vehicle)
           .arg(tank));
  for (const char* table : {"VettureSchede", "VettureScadenze", "VettureCosti"})
    exec(QStringLiteral("INSERT INTO %1 (Vettura_ID) VALUES (%2)").arg(QLatin1String(table)).arg(vehicle));
  // A second vehicle with a cost of its own shows that the delete keeps to one vehicle: its cost
  // row and its own record are the ones still counted afterwards.
  const int other = insert(QStringLiteral("INSERT INTO Vetture (Targa) VALUES ('ZZ999ZZ')"));
  exec(QStringLiteral("INSERT INTO VettureCosti (Vettura_ID) VALUES (%1)").arg(other));
  exec(QStringLiteral("INSERT INTO fattura (Carico, Fornitore) VALUES (true, 'Officina')"));
  form_DB->TableVetture->requery();
  // DeleteVehicleWithRows gets the query and no Id, so the vehicle to delete has to be the current
  // row.
  ASSERT_TRUE(form_DB->TableVetture->locate(QStringLiteral("Id"), vehicle));
  fleet::DeleteVehicleWithRows(*form_DB->TableVetture, *form_DB->TableCisterne, true);
  EXPECT_DOUBLE_EQ(stock(), 1043);
  for (const char* table : {"VettureSchede", "VettureScadenze", "VettureCarburante"})
    EXPECT_EQ(count(QLatin1String(table)), 0) << table;
  EXPECT_EQ(count(QStringLiteral("VettureCosti")), 1);
  EXPECT_EQ(count(QStringLiteral("Vetture")), 1);
  // The other vehicle's refuellings cannot be deleted: it stays whole.
  exec(QStringLiteral("INSERT INTO VettureSchede (Vettura_ID) VALUES (%1)").arg(other));
  exec(QStringLiteral("DROP TABLE VettureCarburante"));
  ASSERT_TRUE(form_DB->TableVetture->locate(QStringLiteral("Id"), other));
  EXPECT_ANY_THROW(fleet::DeleteVehicleWithRows(*form_DB->TableVetture, *form_DB->TableCisterne, false));
  // The vehicle, its card and its cost are all still there after the exception, so no part of the
  // delete was kept.
  EXPECT_EQ(count(QStringLiteral("Vetture")), 1);
  EXPECT_EQ(count(QStringLiteral("VettureSchede")), 1);
  EXPECT_EQ(count(QStringLiteral("VettureCosti")), 1);
  // The open query must also still show the vehicle, not only the table.
  EXPECT_EQ(form_DB->TableVetture->recordCount(), 1);
}

// Three vehicles now share the plate, and leaving out the one asked about gives 2. An empty plate
// counts as used nowhere, and a plate with a quote must give 0 and not a broken SQL statement.
TEST_F(VehicleRulesTest, APlateIsCountedOnOtherVehiclesOnly) {
  exec(QStringLiteral("INSERT INTO Vetture (Targa) VALUES ('AB123CD')"));
  exec(QStringLiteral("INSERT INTO Vetture (Targa) VALUES ('AB123CD')"));
  EXPECT_EQ(fleet::PlateUsedElsewhere(archive_->connection(), QStringLiteral("AB123CD"), vehicle), 2);
  EXPECT_EQ(fleet::PlateUsedElsewhere(archive_->connection(), QString(), vehicle), 0);
  EXPECT_EQ(fleet::PlateUsedElsewhere(archive_->connection(), QStringLiteral("X'Y"), vehicle), 0);
}

}  // namespace
}  // namespace fleettest
