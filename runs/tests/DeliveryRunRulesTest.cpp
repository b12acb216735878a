/*
 * Checks the rules of the delivery runs against a test archive, after three plain functions that
 * need none: the last run's label, the distance and the date condition. Runs, rows and shipments
 * are set up through the fixture, one rule is called, and the stored fields are read back. Much
 * turns on the last run noted on each shipment, which adding to a run sets and which removing a
 * row or deleting a run's rows works out again from the runs that remain. Triggers that refuse one
 * late statement show that a delete or a closing is undone as a whole, and observed statements
 * show which tables are read whole.
 */
#include "runs/DeliveryRunRules.h"
#include "runs/tests/RunsFixture.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QDate>
#include <optional>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;
using runstest::RunsTest;

// A time of 00:00 counts as no time stored, so the label has the date alone; 08:30 is written out
// with its seconds. A run entered exactly at midnight can't be told from one without a time.
TEST(LastRunLabel, DateAndCodeWithTheTimeOnlyWhenStored) {
  EXPECT_EQ(runs::LastRunLabel(QDateTime(QDate(2024, 3, 3), QTime(0, 0)), u"512"_s), u"03/03/2024 - Codice:512"_s);
  EXPECT_EQ(runs::LastRunLabel(QDateTime(QDate(2024, 3, 3), QTime(8, 30)), u"7"_s),
            u"03/03/2024 08:30:00 - Codice:7"_s);
}

// The arguments are both latitudes, then both longitudes, not two pairs of coordinates. They
// arrive as text, with either decimal sign.
TEST(HaversineDistance, DotAndCommaGiveTheSameMetres) {
  const double dot = runs::HaversineDistance(u"45.46427"_s, u"41.89193"_s, u"9.18951"_s, u"12.51133"_s);
  const double comma = runs::HaversineDistance(u"45,46427"_s, u"41,89193"_s, u"9,18951"_s, u"12,51133"_s);
  EXPECT_DOUBLE_EQ(dot, comma);
  // The result is in metres: about 477 km, give or take 3.
  EXPECT_NEAR(dot, 477000, 3000);
  // The same point twice must give zero itself, as this comparison allows no rounding remainder.
  EXPECT_DOUBLE_EQ(runs::HaversineDistance(u"45.5"_s, u"45.5"_s, u"9"_s, u"9"_s), 0.0);
}

TEST(RunDateCondition, ReadsDayMonthYearAndSkipsIncompleteOrImpossibleDates) {
  // The blanks around the typed date are dropped and the given operator is put before it.
  EXPECT_EQ(runs::RunDateCondition(u" 01/02/2024 "_s, u">="_s), u"Data >= #01/02/2024#"_s);
  // An unfilled mask, a day and month of one digit and the 31st of February all give no condition,
  // so the list is then not limited by that date.
  for (const QString& typed : {u""_s, u"__/__/____"_s, u"1/2/2024"_s, u"31/02/2024"_s})
    EXPECT_EQ(runs::RunDateCondition(typed, u"<="_s), QString()) << typed.toStdString();
}

TEST_F(RunsTest, TotalsSumTheRowsAndAreEmptyForARunWithoutRows) {
  const int run = addRun(u"1"_s);
  // Without rows the total is null, not 0, so a caller must expect an empty value.
  EXPECT_TRUE(runs::ComputeRunTotals(db(), run).colli.isNull());
  addRow(run, addShipment(u"A"_s));
  addRow(run, addShipment(u"B"_s));
  const runs::RunTotals t = runs::ComputeRunTotals(db(), run);
  // Both shipments come from the same fixture defaults, so each brings half of every sum: 2, 10.5,
  // 100 and 7.25.
  EXPECT_EQ(t.colli.toDouble(), 4);
  EXPECT_EQ(t.chili.toDouble(), 21);
  EXPECT_EQ(t.contrassegni.toDouble(), 200);
  EXPECT_EQ(t.competenze.toDouble(), 14.5);
}

TEST_F(RunsTest, SelectionsNumberFromOneEachTimeWithAGapForAShipmentAlreadyOnTheRun) {
  const int run = addRun(u"512"_s);
  const int a = addShipment(u"A"_s), b = addShipment(u"B"_s), c = addShipment(u"C"_s);
  EXPECT_EQ(runs::AddSelectionToRun(db(), run, {a}), 1);
  // The position in the selection is the row number: b takes 1, a is already on the run and uses
  // up 2 without a new row, and c takes 3. The result counts the rows added, hence 2.
  EXPECT_EQ(runs::AddSelectionToRun(db(), run, {b, a, c}), 2);
  EXPECT_EQ(rowNumber(run, a).toInt(), 1);
  // The run now has two rows numbered 1, a and b, since numbering starts afresh with each
  // selection. A row number therefore doesn't identify a row.
  EXPECT_EQ(rowNumber(run, b).toInt(), 1);
  EXPECT_EQ(rowNumber(run, c).toInt(), 3);
  EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 3);
  EXPECT_EQ(shipmentField(c, u"DescrizioneUltimaDistinta"_s).toString(), u"03/03/2024 - Codice:512"_s);
  EXPECT_EQ(shipmentField(c, u"UltimaDistinta_id"_s).toInt(), run);
}

TEST_F(RunsTest, ACodeAddsTheFirstOpenShipmentNotLastOnThisRun) {
  const int run = addRun(u"1"_s);
  const int first = addShipment(u"X1"_s), second = addShipment(u"X1"_s);
  EXPECT_EQ(runs::AddCodeToRun(db(), run, u"X1"_s), first);
  // A shipment added by its code gets no row number, unlike one added by a selection.
  EXPECT_TRUE(rowNumber(run, first).isNull());
  EXPECT_EQ(runs::AddCodeToRun(db(), run, u"X1"_s), second) << "the first's last run is this run now";
  const int closed = addShipment(u"Z9"_s);
  exec(u"update Spedizioni set Chiusa = true where Id = %1"_s.arg(closed));
  // The result is the key of the shipment added, and 0 means that no open shipment has the code.
  EXPECT_EQ(runs::AddCodeToRun(db(), run, u"Z9"_s), 0);
  // The whole text is looked up as a code, finds none and changes nothing: the three shipments
  // made above are all still there.
  EXPECT_EQ(runs::AddCodeToRun(db(), run, u"'; delete from Spedizioni; --"_s), 0);
  EXPECT_EQ(count(u"Spedizioni"_s), 3);
}

TEST_F(RunsTest, AZoneRowWithoutTownMatchesByPostcodeAndMovesTheLastRun) {
  exec(u"INSERT INTO Zoner (Descrizione) VALUES ('Nord')"_s);
  const int zone = lastId();
  // With no town in the zone's row the postcode decides alone, so the shipment for Altrove matches
  // as well as the one for Bergamo.
  exec(u"INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, '24121', Null)"_s.arg(zone));
  const int other = addRun(u"9"_s), run = addRun(u"10"_s);
  const int bergamo = addShipment(u"B1"_s, u"Bergamo"_s, u"24121"_s, u"BG"_s);
  const int onRun = addShipment(u"B2"_s, u"Altrove"_s, u"24121"_s, u"BG"_s);
  addShipment(u"M1"_s, u"Milano"_s, u"20121"_s, u"MI"_s);
  addRow(other, bergamo, u"4"_s);
  addRow(run, onRun, u"7"_s);
  // Two shipments match the postcode, but one is already on the run, so only one row is added.
  EXPECT_EQ(runs::AddZoneToRun(db(), run, zone), 1);
  EXPECT_EQ(rowNumber(run, bergamo).toInt(), 1);
  // The row that was there keeps its number 7.
  EXPECT_EQ(rowNumber(run, onRun).toInt(), 7);
  // The shipment keeps its row on the other run, yet its last run is now the one the zone was
  // added to.
  EXPECT_EQ(shipmentField(bergamo, u"UltimaDistinta_id"_s).toInt(), run);
  EXPECT_EQ(shipmentField(onRun, u"UltimaDistinta_id"_s).toInt(), run);
  EXPECT_EQ(count(u"DistinteUscita_Righe where Distinta_id = %1"_s.arg(run)), 2);
}

// A zone's postcode rows, by postcode and town, by postcode alone and by
// town alone, find the shipments to deliver by an index: the shipments are
// not read whole, however many others the archive holds.
TEST_F(RunsTest, AZoneFindsItsShipmentsByAnIndexNotByReadingEveryShipment) {
  exec(u"INSERT INTO Zoner (Descrizione) VALUES ('Nord')"_s);
  const int zone = lastId();
  exec(u"INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, '24121', 'Bergamo')"_s.arg(zone));
  exec(u"INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, '24122', Null)"_s.arg(zone));
  exec(u"INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, Null, 'Treviglio')"_s.arg(zone));
  const int run = addRun(u"10"_s);
  // Fifty shipments that match none of the three zone rows give the archive something that a whole
  // read would have to pass through.
  for (int i = 0; i < 50; ++i) addShipment(u"M%1"_s.arg(i), u"Milano"_s, u"20121"_s, u"MI"_s);
  addShipment(u"B1"_s, u"Bergamo"_s, u"24121"_s, u"BG"_s);
  addShipment(u"B2"_s, u"Bergamo"_s, u"24122"_s, u"BG"_s);
  addShipment(u"T1"_s, u"Treviglio"_s, u"24047"_s, u"BG"_s);
  int added = 0;
  // The zone is added inside the observed call and its result carried out through `added`, so that
  // the statements watched are those of this one addition.
  const QStringList whole =
      testsupport::TablesReadWhole(db(), archive_->path(), [&] { added = runs::AddZoneToRun(db(), run, zone); });
  // One for each kind of zone row: B1 by postcode and town, B2 by postcode alone, T1 by town
  // alone.
  EXPECT_EQ(added, 3);
  EXPECT_FALSE(whole.contains(u"Spedizioni"_s)) << whole.join(u' ').toStdString();
}

TEST_F(RunsTest, ARowRemovalMakesTheLaterDatedOtherRunTheLastRun) {
  // The literals have the month first: A is of 5 January and closed, B of 5 February, C of 20
  // January.
  const int older = addRun(u"A"_s, u"1/5/2024"_s, {}, true), later = addRun(u"B"_s, u"2/5/2024"_s),
            run = addRun(u"C"_s, u"1/20/2024"_s);
  const int s = addShipment(u"S"_s), alone = addShipment(u"T"_s);
  addRow(older, s);
  addRow(later, s);
  // Adding makes C the last run of both shipments although B has a later date, so the checks below
  // can only pass if the removal works the last run out again.
  runs::AddSelectionToRun(db(), run, {s, alone});
  // The removal takes the key of the row, not the run and the shipment, so the key is looked up
  // first.
  runs::RemoveRunRow(db(), stored(u"select Id from DistinteUscita_Righe where Distinta_id = %1 and Spedizione_id = %2"_s
                                      .arg(run)
                                      .arg(s))
                               .toInt());
  // A and B remain, and the later date wins: 5 February, shown with the day first in the label.
  EXPECT_EQ(shipmentField(s, u"UltimaDistinta_id"_s).toInt(), later);
  EXPECT_EQ(shipmentField(s, u"DescrizioneUltimaDistinta"_s).toString(), u"05/02/2024 - Codice:B"_s);
  runs::RemoveRunRow(db(), stored(u"select Id from DistinteUscita_Righe where Spedizione_id = %1"_s.arg(alone)).toInt());
  // A shipment left on no run loses both the reference and the label.
  EXPECT_TRUE(shipmentField(alone, u"UltimaDistinta_id"_s).isNull());
  EXPECT_TRUE(shipmentField(alone, u"DescrizioneUltimaDistinta"_s).isNull());
}

// Two runs of one day: the last run is the one entered last, as adding it
// made it, also when a later row removal recomputes it.
TEST_F(RunsTest, OfTwoRunsOfOneDayTheLastEnteredIsTheLastRun) {
  const int first = addRun(u"A"_s, u"1/5/2024"_s), second = addRun(u"B"_s, u"1/5/2024"_s),
            later = addRun(u"C"_s, u"1/9/2024"_s);
  const int s = addShipment(u"S"_s);
  runs::AddSelectionToRun(db(), first, {s});
  runs::AddSelectionToRun(db(), second, {s});
  EXPECT_EQ(shipmentField(s, u"UltimaDistinta_id"_s).toInt(), second);
  runs::AddSelectionToRun(db(), later, {s});
  // Removing C leaves two runs of 5 January, so the date can't decide. Runs and rows were entered
  // in the same order here, so either order of entry would give B.
  runs::RemoveRunRow(db(), stored(u"select Id from DistinteUscita_Righe where Distinta_id = %1"_s.arg(later)).toInt());
  EXPECT_EQ(shipmentField(s, u"UltimaDistinta_id"_s).toInt(), second);
  EXPECT_EQ(shipmentField(s, u"DescrizioneUltimaDistinta"_s).toString(), u"05/01/2024 - Codice:B"_s);
}

TEST_F(RunsTest, DeletingARunRecomputesTheLastRunOfShipmentsOnOtherRuns) {
  const int other = addRun(u"O"_s, u"1/5/2024"_s), run = addRun(u"R"_s, u"1/9/2024"_s);
  const int s = addShipment(u"S"_s), alone = addShipment(u"T"_s);
  addRow(other, s);
  runs::AddSelectionToRun(db(), run, {s, alone});
  // A delivery state is set after the run was added, to show at the end that the delete touches
  // only what concerns the last run.
  exec(u"update Spedizioni set StatoConsegna_id = 1 where Id = %1"_s.arg(s));
  runs::DeleteRunRows(db(), run);
  EXPECT_EQ(count(u"DistinteUscita_Righe where Distinta_id = %1"_s.arg(run)), 0);
  EXPECT_EQ(shipmentField(s, u"UltimaDistinta_id"_s).toInt(), other);
  EXPECT_TRUE(shipmentField(alone, u"UltimaDistinta_id"_s).isNull());
  EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 1);
}

TEST_F(RunsTest, ARunDeleteRefusedAtItsLastStatementLeavesEverythingAsBefore) {
  const int other = addRun(u"O"_s, u"1/5/2024"_s), run = addRun(u"R"_s, u"1/9/2024"_s);
  const int s = addShipment(u"S"_s), t = addShipment(u"T"_s);
  addRow(other, t);
  runs::AddSelectionToRun(db(), run, {s, t});
  // The shipment t is also on the other run, so the delete has to set its last run to that one,
  // and this is the update the trigger refuses. It is created after the rows are in place and so
  // stops nothing but the delete.
  testsupport::AddRefusingTrigger(archive_->path(), u"refuse_last_run"_s,
                                  u"BEFORE UPDATE ON Spedizioni WHEN NEW.UltimaDistinta_id = %1"_s.arg(other));
  EXPECT_THROW(runs::DeleteRunRows(db(), run), archive::ArchiveError);
  // The rows already removed are back, and s, which would have been left without a last run, still
  // names this one.
  EXPECT_EQ(count(u"DistinteUscita_Righe where Distinta_id = %1"_s.arg(run)), 2);
  EXPECT_EQ(shipmentField(s, u"UltimaDistinta_id"_s).toInt(), run);
  EXPECT_EQ(shipmentField(t, u"UltimaDistinta_id"_s).toInt(), run);
}

TEST_F(RunsTest, ClosingDeliversTheOthersKeepsTheReturnedAndPutsBackOnesALaterOpenRunCarries) {
  const int run = addRun(u"R"_s, u"3/3/2024"_s, u"3/4/2024"_s);
  const int returned = addShipment(u"RES"_s, u"Milano"_s, u"20121"_s, u"MI"_s, true);
  const int a = addShipment(u"A"_s), b = addShipment(u"B"_s), again = addShipment(u"C"_s);
  const int sameDay = addShipment(u"D"_s), closedLater = addShipment(u"E"_s);
  for (int s : {returned, a, b, again, sameDay, closedLater}) addRow(run, s);
  // These three runs differ in their second date and in being open. L is open and of 5 March,
  // after this run's 4 March, so its shipment is put back. S is open but of the same 4 March, and
  // K is later but closed, so theirs are delivered. S also has the later first date, which shows
  // that the first date isn't the one compared.
  addRow(addRun(u"L"_s, u"3/4/2024"_s, u"3/5/2024"_s), again);
  addRow(addRun(u"S"_s, u"3/4/2024"_s, u"3/4/2024"_s), sameDay);
  addRow(addRun(u"K"_s, u"3/4/2024"_s, u"3/9/2024"_s, true), closedLater);
  const int older = addHold(a, 1), newer = addHold(a, 2), returnedHold = addHold(returned, 1);
  std::vector<int> priced;
  // The function handed over is called with the key of each hold that the closing ends.
  runs::CloseRunShipments(db(), run, [&](int hold) { priced.push_back(hold); });

  for (int s : {a, b, sameDay, closedLater}) {
    EXPECT_EQ(shipmentField(s, u"StatoConsegna"_s).toString(), u"Consegnato"_s);
    EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 1);
    EXPECT_TRUE(shipmentField(s, u"Chiusa"_s).toBool());
    // The delivery date is the second date of the run, 4 March, not its first and not today.
    EXPECT_EQ(shipmentField(s, u"DataConsegna"_s).toDateTime().date(), QDate(2024, 3, 4));
  }
  EXPECT_EQ(shipmentField(returned, u"StatoConsegna_id"_s).toInt(), 3);
  EXPECT_FALSE(shipmentField(returned, u"Chiusa"_s).toBool());
  // The shipment put back is open and to deliver again, but it still gets this run's date.
  EXPECT_EQ(shipmentField(again, u"StatoConsegna_id"_s).toInt(), 3);
  EXPECT_EQ(shipmentField(again, u"StatoConsegna"_s).toString(), u"Da Consegnare"_s);
  EXPECT_FALSE(shipmentField(again, u"Chiusa"_s).toBool());
  EXPECT_EQ(shipmentField(again, u"DataConsegna"_s).toDateTime().date(), QDate(2024, 3, 4));

  // One hold for each shipment that has any, and of the two on a only the newer. The order is
  // fixed too: the returned shipment was put on the run first.
  EXPECT_EQ(priced, (std::vector<int>{returnedHold, newer}));
  EXPECT_TRUE(stored(u"select Chiusa from Giacenze where Id = %1"_s.arg(newer)).toBool());
  EXPECT_EQ(stored(u"select DataFine from Giacenze where Id = %1"_s.arg(newer)).toDateTime().date(), QDate(2024, 3, 4));
  EXPECT_FALSE(stored(u"select Chiusa from Giacenze where Id = %1"_s.arg(older)).toBool());
  EXPECT_TRUE(stored(u"select Chiusa from Giacenze where Id = %1"_s.arg(returnedHold)).toBool())
      << "the hold of a returned shipment ends with the run too";
  EXPECT_EQ(stored(u"select DataFine from Giacenze where Id = %1"_s.arg(returnedHold)).toDateTime().date(),
            QDate(2024, 3, 4));
  // Closing once more takes the hold that is now the newest still open, so the older one ends this
  // time. An empty function is accepted and simply isn't called.
  runs::CloseRunShipments(db(), run, {});
  EXPECT_TRUE(stored(u"select Chiusa from Giacenze where Id = %1"_s.arg(older)).toBool());
}

// Closing a run reads its own stops: neither the shipments, the rows of
// the runs nor the runs are read whole, however many other runs there are.
TEST_F(RunsTest, ClosingARunSearchesItsOwnStopsAndReadsNoTableWhole) {
  const int run = addRun(u"R"_s, u"3/3/2024"_s, u"3/4/2024"_s);
  const int a = addShipment(u"A"_s), b = addShipment(u"B"_s);
  addRow(run, a);
  addRow(run, b);
  // A later run for b and a hold on a give the closing something to look up in both places, so
  // that its searches in the runs and the holds are observed too.
  addRow(addRun(u"K"_s, u"3/4/2024"_s, u"3/9/2024"_s, true), b);
  for (int i = 0; i < 20; ++i) addRow(addRun(u"O%1"_s.arg(i), u"2/1/2024"_s, u"2/2/2024"_s), addShipment(u"O"_s));
  addHold(a, 1);
  const QStringList whole = testsupport::TablesReadWhole(db(), archive_->path(), [&] { runs::CloseRunShipments(db(), run, {}); });
  for (const QString& table : {u"Spedizioni"_s, u"DistinteUscita_Righe"_s, u"DistinteUscita"_s, u"Giacenze"_s})
    EXPECT_FALSE(whole.contains(table)) << table.toStdString() << " in " << whole.join(u' ').toStdString();
  // Shows that the observed closing did its work, as one that did nothing would read no table
  // whole either.
  EXPECT_TRUE(shipmentField(a, u"Chiusa"_s).toBool());
}

TEST_F(RunsTest, AClosingRefusedAtItsLastStatementLeavesShipmentsAndHoldsAsBefore) {
  const int run = addRun(u"R"_s);
  const int a = addShipment(u"A"_s), b = addShipment(u"B"_s);
  // The row numbers put a before b, and the refusal is on b's hold, so a's hold may already be
  // closed when the statement fails.
  addRow(run, a, u"1"_s);
  addRow(run, b, u"2"_s);
  const int holdA = addHold(a, 1), holdB = addHold(b, 1);
  testsupport::AddRefusingTrigger(archive_->path(), u"refuse_hold"_s,
                                  u"BEFORE UPDATE ON Giacenze WHEN NEW.Id = %1"_s.arg(holdB));
  EXPECT_THROW(runs::CloseRunShipments(db(), run, {}), archive::ArchiveError);
  // Delivery states and flags must be back along with the hold, so shipments and holds have to
  // change in one transaction.
  for (int s : {a, b}) {
    EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 3);
    EXPECT_FALSE(shipmentField(s, u"Chiusa"_s).toBool());
  }
  EXPECT_FALSE(stored(u"select Chiusa from Giacenze where Id = %1"_s.arg(holdA)).toBool());
}

namespace {
int townId(RunsTest&, archive::Connection& db, const QString& town) {
  archive::Query q(&db);
  // A town can have more than one row, and the smallest key makes the choice the same on each run
  // of the test.
  q.setSql(u"select min(Id) from Comuni where Comune = ?"_s);
  q.addParameter(town);
  q.open();
  return q.field(0).asInteger();
}
}  // namespace

TEST_F(RunsTest, OrderingOnTheRealTownsFromMilano) {
  const int run = addRun(u"G"_s);
  struct Stop {
    QString town, cap, province;
    int expected;
    double km;
  };
  // By distance from Milano: itself at 0 km, Monza 15, Bergamo 46, Torino 126 and Roma 477 take 1
  // to 5. The two that can't be measured get numbers far above, which keeps them behind the others
  // however the rows were entered.
  const std::vector<Stop> stops = {
      {u"Roma"_s, u"00118"_s, u"RM"_s, 5, 477},     {u"Bergamo"_s, u"24121"_s, u"BG"_s, 3, 46},
      {u"Nessuno"_s, u"99999"_s, u"XX"_s, 1100, 0}, {u"Milano"_s, u"20121"_s, u"MI"_s, 1, 0},
      {u"Torino"_s, u"10121"_s, u"TO"_s, 4, 126},   {u"Monza"_s, u"20900"_s, u"MB"_s, 2, 15},
      {u"Senza"_s, u"99998"_s, u"XX"_s, 1200, 0},
  };
  // This town is found but has no coordinates, while for Nessuno no town is added; the two cases
  // end with different numbers, 1200 and 1100.
  exec(u"INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Senza', '99998', 'XX')"_s);
  std::vector<int> shipments;
  for (const Stop& s : stops) {
    shipments.push_back(addShipment(s.town, s.town, s.cap, s.province));
    // Every row starts at 77, so one that the ordering passed over would be noticed.
    addRow(run, shipments.back(), u"77"_s);
  }
  const int milano = townId(*this, db(), u"Milano"_s);
  ASSERT_TRUE(runs::OrderRunByDistance(db(), run, milano, u"PC-UNO"_s));
  for (size_t i = 0; i < stops.size(); ++i) {
    EXPECT_EQ(rowNumber(run, shipments[i]).toInt(), stops[i].expected) << stops[i].town.toStdString();
    // Only the measured stops have a distance to compare; it is stored in metres, hence the
    // division, and may be 3 km off.
    if (stops[i].expected < 1000) {
      EXPECT_NEAR(stored(u"select RifValIniziale from TempGeorganizza where Spedizione_Id = %1"_s.arg(shipments[i]))
                          .toDouble() / 1000,
                  stops[i].km, 3)
          << stops[i].town.toStdString();
    }
  }
  EXPECT_EQ(stored(u"select Errore from TempGeorganizza where NumeroRiga = 1200"_s).toString(),
            u"Latitudine non presente nel Comune"_s);
}

TEST_F(RunsTest, EqualDistancesGoByTownThenPostcodeThenRowAndAStartWithoutCoordinatesRenumbersNothing) {
  const int run = addRun(u"G"_s);
  const int z = addShipment(u"1"_s, u"Milano"_s, u"20121"_s, u"MI"_s);
  const int y = addShipment(u"2"_s, u"Milano"_s, u"20121"_s, u"MI"_s);
  addRow(run, z, u"9"_s);
  addRow(run, y, u"9"_s);
  const int milano = townId(*this, db(), u"Milano"_s);
  ASSERT_TRUE(runs::OrderRunByDistance(db(), run, milano, u"PC"_s));
  // Same town, postcode and distance leave only the order of the rows, so the one entered first
  // stays first.
  EXPECT_EQ(rowNumber(run, z).toInt(), 1);
  EXPECT_EQ(rowNumber(run, y).toInt(), 2);
  exec(u"INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Senza', '99998', 'XX')"_s);
  // The numbers are set away from 1 and 2, so that a renumbering from the start without
  // coordinates would show.
  exec(u"update DistinteUscita_Righe set NumeroRiga = 9"_s);
  // `lastId()` is still the key of the town just inserted, since the update in between inserts
  // nothing. False tells the caller that no ordering took place.
  EXPECT_FALSE(runs::OrderRunByDistance(db(), run, lastId(), u"PC"_s));
  EXPECT_EQ(rowNumber(run, z).toInt(), 9);
}

// Rossi's March and April settled by one instalment each, his run of
// 10/03/2026 at 100: a write is refused by the first settled period whose
// sum it changes, named with its instalment, and a write that changes no
// settled sum goes through.
TEST_F(RunsTest, AWriteIsRefusedByTheFirstSettledPeriodWhoseSumItChanges) {
  exec(u"INSERT INTO Padroncini (RagioneSociale) VALUES ('Rossi')"_s);
  const int rossi = lastId();
  // The values reach the statement in the order due date, start, end, which differs from the order
  // in the tuple. The literals have the month first, and the messages below show the same days
  // with the day first.
  for (const auto& [from, to, due] : {std::tuple{"3/1/2026", "3/31/2026", "4/30/2026"},
                                      std::tuple{"4/1/2026", "4/30/2026", "5/31/2026"}})
    exec(u"INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, DataScadenza, Importo, Pagato, PeriodoDal, "
         "PeriodoAl) VALUES (%1, 1, #%2#, 122, false, #%3#, #%4#)"_s.arg(rossi)
             .arg(QLatin1String(due), QLatin1String(from), QLatin1String(to)));
  const int run = addRun(u"R"_s, u"3/10/2026"_s);
  exec(u"UPDATE DistinteUscita SET Padroncino_ID = %1, CostoPadroncino = 100 WHERE Id = %2"_s.arg(rossi).arg(run));
  // Only the opening that names the period and its instalment; each case adds what the write was
  // about to do.
  const QString march = u"Il periodo dal 01/03/2026 al 31/03/2026 del padroncino Rossi è già stato liquidato "
                        "(scadenza n. 1 del 30/04/2026 di 122,00 €): "_s;
  const QString april = u"Il periodo dal 01/04/2026 al 30/04/2026 del padroncino Rossi è già stato liquidato "
                        "(scadenza n. 1 del 31/05/2026 di 122,00 €): "_s;
  const auto day = [](int month, int d) { return QVariant(QDateTime(QDate(2026, month, d), QTime(0, 0))); };
  const auto newRun = [&](const QVariant& date, double cost) {
    return runs::RunSettlementChange{QVariant(rossi), date, QVariant(cost)};
  };
  // A `runId` of 0 is a run not stored yet, and no `written` at all is a delete. Within a change,
  // `{}` leaves the stored value in force, while an empty `QVariant()` clears the field.
  struct Case {
    const char* name;
    int runId;
    std::optional<runs::RunSettlementChange> written;
    QString told;  // empty: let through
  };
  // The move to April changes both sums, March from 100 to 0 and April from 0 to 100, and March is
  // told as the earlier. A move to 31 March keeps its 100, so the period's last day belongs to it.
  // A run at no cost adds nothing to April, and May has no settled period.
  const Case cases[] = {
      {"moved from March to April", run, runs::RunSettlementChange{{}, day(4, 10), {}},
       march + u"la distinta non può essere tolta dal periodo."_s},
      {"its date cleared", run, runs::RunSettlementChange{{}, QVariant(), {}},
       march + u"la distinta non può essere tolta dal periodo."_s},
      {"deleted", run, std::nullopt, march + u"la distinta non può essere eliminata."_s},
      {"a new run in April", 0, newRun(day(4, 10), 5),
       april + u"una distinta nuova del periodo non può essere salvata."_s},
      {"moved within March", run, runs::RunSettlementChange{{}, day(3, 31), {}}, {}},
      {"a new run in April at no cost", 0, newRun(day(4, 10), 0), {}},
      {"a new run in May", 0, newRun(day(5, 10), 50), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty when nothing is thrown, so one comparison covers the writes refused and those
    // let through.
    QString told;
    try {
      runs::RefuseChangingSettledPeriod(db(), c.runId, c.written);
    } catch (const archive::ArchiveError& e) {
      told = e.message();
    }
    EXPECT_EQ(told, c.told);
  }
}
