// What a run's closing, a returns run's code and a shipment's delete or
// change leave in the other runs that carry the same shipments; the run's
// totals refused, its row change refused with them.

#include "runs/DeliveryRunRules.h"
#include "runs/DocumentRules.h"
#include "runs/ReturnsRunRules.h"
#include "runs/tests/RunsFixture.h"
#include "platform/archive/Archive.h"
#include "shipments/ShipmentSatellites.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QDate>
#include <functional>
#include <utility>

using namespace Qt::StringLiterals;
using runstest::RunsTest;

namespace {

// One case of the closing test. The name also becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct ClosingOrder {
  const char* name;
  bool laterFirst;    // L closed before E
  bool laterTicked;   // L's own Chiusa ticked before E is closed
};
// GoogleTest finds this through the type's namespace and uses it to print a failing case by name
// instead of as raw bytes.
void PrintTo(const ClosingOrder& o, std::ostream* os) { *os << o.name; }

// Adds the order of the closings as a parameter to the common fixture, so the one test body runs
// on a new archive for each case.
class TwoRunsClosing : public RunsTest, public ::testing::WithParamInterface<ClosingOrder> {};

// A first attempt on run E of 30/12, delivered by run L of 02/01: whatever
// the order of the closings, the shipment ends delivered on 02/01.
TEST_P(TwoRunsClosing, TheShipmentFollowsTheLatestRunThatClosedIt) {
  const ClosingOrder order = GetParam();
  // The two dates lie across a year's end on purpose. Compared as text, "12/30/2025" sorts after
  // "1/2/2026", so only a real date comparison makes L the later run.
  const int early = addRun(u"E"_s, u"12/30/2025"_s), later = addRun(u"L"_s, u"1/2/2026"_s);
  // T travels only on E. It shows that E's closing delivers its own shipments normally and that
  // only S is left to L.
  const int s = addShipment(u"S"_s), onlyEarly = addShipment(u"T"_s);
  addRow(early, s);
  addRow(early, onlyEarly);
  addRow(later, s);
  // The tick is written directly and follows L's closing at once, so the outcome can be compared
  // with and without it.
  const auto closeLater = [&] {
    runs::CloseRunShipments(db(), later, {});
    if (order.laterTicked) exec(u"update DistinteUscita set Chiusa = true where Id = %1"_s.arg(later));
  };
  if (order.laterFirst) closeLater();
  runs::CloseRunShipments(db(), early, {});
  if (!order.laterFirst) {
    // State 3 is "Da Consegnare": E's closing must not deliver a shipment that a later open run
    // still carries.
    EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 3) << "L will carry it again";
    closeLater();
  }
  EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 1);
  EXPECT_EQ(shipmentField(s, u"StatoConsegna"_s).toString(), u"Consegnato"_s);
  EXPECT_TRUE(shipmentField(s, u"Chiusa"_s).toBool());
  // L's date stands even when E is closed last, so a late closing of an older run does not move
  // the delivery back.
  EXPECT_EQ(shipmentField(s, u"DataConsegna"_s).toDateTime().date(), QDate(2026, 1, 2));
  EXPECT_EQ(shipmentField(onlyEarly, u"DataConsegna"_s).toDateTime().date(), QDate(2025, 12, 30));
  EXPECT_TRUE(shipmentField(onlyEarly, u"Chiusa"_s).toBool());
}

// The four cases combine both orders with and without L's tick. The last argument turns each name
// into the suffix of its test.
INSTANTIATE_TEST_SUITE_P(Orders, TwoRunsClosing,
                         ::testing::Values(ClosingOrder{"LaterThenEarlier", true, false},
                                           ClosingOrder{"LaterTickedThenEarlier", true, true},
                                           ClosingOrder{"EarlierThenLater", false, false},
                                           ClosingOrder{"EarlierThenLaterTicked", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adds returns runs to the delivery-run fixture, so that one shipment can be on both kinds at
// once.
class ReturnsRunsTest : public RunsTest {
 protected:
  int addReturnsRun(const QString& code, const QString& date) {
    // Code and date are filled in by one call, so a percent sign in the code would not be taken
    // for a placeholder.
    exec(u"INSERT INTO DistinteResi (Cliente_id, Codice, Data, Chiusa, Storico) VALUES (%1, '%2', #%3#, false, false)"_s
             .arg(customer)
             .arg(code, date));
    return lastId();
  }
  // Two delivery runs carrying a returned shipment and another one, and a
  // returns run carrying the returned one.
  struct Carried {
    // The tests unpack these by position, so the order of the fields is part of their meaning.
    int first, second, returnsRun, shipment;
  };
  Carried carriedOnThreeRuns(const QString& code) {
    // Braced initialisers are evaluated from left to right, so the runs are entered as E, L and R
    // before the shipment.
    const Carried c{addRun(u"E"_s), addRun(u"L"_s, u"3/4/2024"_s), addReturnsRun(u"R"_s, u"3/5/2024"_s),
                    addShipment(code, u"Milano"_s, u"20121"_s, u"MI"_s, true)};
    // K stays on both delivery runs when the other shipment goes or changes, so their totals have
    // a known remainder.
    const int kept = addShipment(u"K"_s);
    // The rows are added through the rules and not by plain inserts, so the totals that the tests
    // start from are stored as well.
    for (int run : {c.first, c.second}) runs::AddSelectionToRun(db(), run, {c.shipment, kept});
    runs::AddSelectionToReturnsRun(db(), c.returnsRun, {c.shipment});
    return c;
  }
};

TEST_F(ReturnsRunsTest, ACodeTakesOnlyWhatTheSearchOffersAndClosingDeliversNothingElse) {
  const int returnsRun = addReturnsRun(u"R"_s, u"3/5/2026"_s);
  const int ordinary = addShipment(u"ORD"_s);
  const int returned = addShipment(u"RES"_s, u"Milano"_s, u"20121"_s, u"MI"_s, true);
  // A shipment that is neither a return, nor going back to the sender, nor a pick-up order gives
  // id 0 and a text naming the reason; no exception is thrown.
  const runs::ReturnsCodeOutcome refused = runs::AddCodeToReturnsRun(db(), returnsRun, u"ORD"_s);
  EXPECT_EQ(refused.id, 0);
  EXPECT_EQ(refused.refusal,
            u"Attenzione la spedizione ORD non è un reso, una riconsegna al mittente o un ordine di ritiro"_s);
  EXPECT_EQ(count(u"DistinteResi_Righe where Spedizione_id = %1"_s.arg(ordinary)), 0);
  EXPECT_TRUE(shipmentField(ordinary, u"DistintaReso_Id"_s).isNull());
  // Exactly the search's rows: what the code takes, the search offered.
  archive::Query offered(&db());
  // The same query that the search uses, opened for this run and customer. It offers only RES,
  // which the code then accepts.
  offered.setSql(runs::ReturnsRunCandidatesSql(returnsRun, customer));
  offered.open();
  ASSERT_EQ(offered.recordCount(), 1);
  EXPECT_EQ(offered.fieldByName(u"IdeSpedizioni"_s).asInteger(), returned);
  EXPECT_EQ(runs::AddCodeToReturnsRun(db(), returnsRun, u"RES"_s).id, returned);
  // The refused shipment keeps its state 3 and stays open.
  EXPECT_EQ(shipmentField(ordinary, u"StatoConsegna_id"_s).toInt(), 3);
  EXPECT_FALSE(shipmentField(ordinary, u"Chiusa"_s).toBool());
}

// Two returns runs of one day: after a later one's row is removed, the one
// entered last is the shipment's returns run.
TEST_F(ReturnsRunsTest, OfTwoReturnsRunsOfOneDayTheLastEnteredStays) {
  // A and B share a date, so the date alone cannot decide between them.
  const int first = addReturnsRun(u"A"_s, u"1/5/2026"_s), second = addReturnsRun(u"B"_s, u"1/5/2026"_s);
  const int later = addReturnsRun(u"C"_s, u"1/20/2026"_s);
  const int s = addShipment(u"S"_s, u"Milano"_s, u"20121"_s, u"MI"_s, true);
  for (const int run : {first, second, later}) runs::AddSelectionToReturnsRun(db(), run, {s});
  // The removal takes the id of the row, not of the run, so it is looked up first.
  runs::RemoveReturnsRunRow(
      db(), stored(u"select id from DistinteResi_Righe where Distinta_id = %1"_s.arg(later)).toInt(), s);
  // With C gone, A and B are level on 5 January, and B wins because it was entered after A.
  EXPECT_EQ(shipmentField(s, u"DistintaReso_Id"_s).toInt(), second);
  EXPECT_EQ(shipmentField(s, u"DescrizioneUltimaDistintaReso"_s).toString(), u"05/01/2026 - Codice:B"_s);
}

TEST_F(ReturnsRunsTest, ARemovalKeepsTheLatestReturnsRunThatStillCarriesTheShipment) {
  // The run entered last has the middle date, 20 January. Choosing by order of entry and choosing
  // by date therefore give different answers once it is removed.
  const int older = addReturnsRun(u"A"_s, u"1/5/2026"_s), later = addReturnsRun(u"B"_s, u"2/5/2026"_s);
  const int run = addReturnsRun(u"C"_s, u"1/20/2026"_s);
  const int s = addShipment(u"S"_s, u"Milano"_s, u"20121"_s, u"MI"_s, true);
  runs::AddSelectionToReturnsRun(db(), older, {s});
  runs::AddSelectionToReturnsRun(db(), later, {s});
  runs::AddSelectionToReturnsRun(db(), run, {s});
  // Looks up the row of the shipment on run r; each removal needs the id of a row that is still
  // there.
  const auto rowOf = [&](int r) {
    return stored(u"select id from DistinteResi_Righe where Distinta_id = %1 and Spedizione_id = %2"_s.arg(r).arg(s))
        .toInt();
  };
  runs::RemoveReturnsRunRow(db(), rowOf(run), s);
  // B of 5 February is kept: it has the latest date among the runs that still carry the shipment.
  EXPECT_EQ(shipmentField(s, u"DistintaReso_Id"_s).toInt(), later);
  EXPECT_EQ(shipmentField(s, u"DescrizioneUltimaDistintaReso"_s).toString(), u"05/02/2026 - Codice:B"_s);
  runs::RemoveReturnsRunRow(db(), rowOf(later), s);
  // With B's row gone, the mark falls back to A.
  EXPECT_EQ(shipmentField(s, u"DistintaReso_Id"_s).toInt(), older);
  runs::RemoveReturnsRunRow(db(), rowOf(older), s);
  // After the last row is removed, id and description both become null, so no text is left behind
  // for a run that no longer carries the shipment.
  EXPECT_TRUE(shipmentField(s, u"DistintaReso_Id"_s).isNull());
  EXPECT_TRUE(shipmentField(s, u"DescrizioneUltimaDistintaReso"_s).isNull());
  // A deleted returns run likewise.
  runs::AddSelectionToReturnsRun(db(), older, {s});
  runs::AddSelectionToReturnsRun(db(), later, {s});
  {
    // The rows' deletion runs inside the caller's transaction, which has to be committed before
    // the checks.
    archive::TransactionGuard guard(db());
    runs::DeleteReturnsRunRows(db(), later);
    guard.commit();
  }
  EXPECT_EQ(shipmentField(s, u"DistintaReso_Id"_s).toInt(), older);
  EXPECT_EQ(shipmentField(s, u"DescrizioneUltimaDistintaReso"_s).toString(), u"05/01/2026 - Codice:A"_s);
}

// A returned shipment, one going back to the sender and a pick-up order on
// one returns run: its closing closes each on the run's date and leaves its
// delivery state; a delivery run closed before or after it delivers none of
// the returned ones.
TEST_F(ReturnsRunsTest, ClosingAReturnsRunKeepsEveryShipmentsDeliveryState) {
  struct Row {
    const char* code;
    // Pasted into the INSERT as three values, so their order must follow the column list.
    const char* flags;  // Reso, RiconsegnaMittente, OrdineRitiro
    int state;
    const char* stateText;
  };
  const Row rows[] = {{"RES", "true, false, false", 2, "Reso"},
                      {"MIT", "true, true, false", 5, "Riconsegna al mittente"},
                      {"RIT", "false, false, true", 3, "Da Consegnare"}};
  for (const bool deliveryRunFirst : {false, true}) {
    SCOPED_TRACE(deliveryRunFirst ? "delivery run first" : "returns run first");
    // The same three codes are entered again in each pass. The runs of the first pass stay, but
    // the new ones are used by their own ids.
    exec(u"DELETE FROM Spedizioni"_s);
    const int returnsRun = addReturnsRun(u"R"_s, u"3/5/2026"_s);
    const int run = addRun(u"U"_s, u"3/4/2026"_s);
    QList<int> ids;
    for (const Row& r : rows) {
      exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Colli, Peso, ImportoContrassegno, Reso, RiconsegnaMittente, "
           "OrdineRitiro, StatoConsegna_id, StatoConsegna, Chiusa, Storico) VALUES ('%1', %2, 2, 10.5, 30, %3, %4, "
           "'%5', false, false)"_s.arg(QString::fromLatin1(r.code)).arg(customer)
               .arg(QString::fromLatin1(r.flags)).arg(r.state).arg(QString::fromLatin1(r.stateText)));
      ids << lastId();
    }
    runs::AddSelectionToReturnsRun(db(), returnsRun, ids);
    // Only the first shipment is on the delivery run as well. The other two show the closing of
    // the returns run alone.
    addRow(run, ids[0]);
    const auto closeReturnsRun = [&] {
      archive::TransactionGuard guard(db());
      // The result is the number of shipments closed, here all three.
      EXPECT_EQ(runs::CloseReturnsRunShipments(db(), returnsRun, QDate(2026, 3, 5)), 3);
      guard.commit();
    };
    if (!deliveryRunFirst) closeReturnsRun();
    runs::CloseRunShipments(db(), run, {});
    if (deliveryRunFirst) closeReturnsRun();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(rows[i].code);
      // RES is the telling case: the delivery run's closing would make it delivered, state 1, if
      // returns were not left out.
      EXPECT_EQ(shipmentField(ids[i], u"StatoConsegna_id"_s).toInt(), rows[i].state);
      EXPECT_EQ(shipmentField(ids[i], u"StatoConsegna"_s).toString(), QString::fromLatin1(rows[i].stateText));
      EXPECT_TRUE(shipmentField(ids[i], u"Chiusa"_s).toBool());
      // The returns run's date, 5 March, holds in both orders, although the delivery run is of 4
      // March.
      EXPECT_EQ(shipmentField(ids[i], u"DataConsegna"_s).toDateTime().date(), QDate(2026, 3, 5));
    }
  }
}

TEST_F(ReturnsRunsTest, ADeletedShipmentLeavesTheTotalsOfEveryRunThatCarriedIt) {
  const auto [first, second, returnsRun, gone] = carriedOnThreeRuns(u"G"_s);
  // The two shipments carry 100 each. This start value shows that the later 100 is a real change.
  ASSERT_DOUBLE_EQ(stored(u"select TotaleContrassegni from DistinteUscita where Id = %1"_s.arg(first)).toDouble(), 200);

  {
    archive::TransactionGuard guard(db());
    // The dependants go before the shipment and in the same transaction, so the runs' totals and
    // the deletion are stored together.
    shipments::DeleteShipmentDependants(db(), gone);
    exec(u"delete from Spedizioni where Id = %1"_s.arg(gone));
    guard.commit();
  }
  for (int run : {first, second}) {
    const auto total = [&](const char* field) {
      return stored(u"select %1 from DistinteUscita where Id = %2"_s.arg(QString::fromLatin1(field)).arg(run)).toDouble();
    };
    // What remains on each run is K alone: 2 parcels, 10.5 of weight, 100 of cash on delivery and
    // 7.25 of fees.
    EXPECT_DOUBLE_EQ(total("TotaleColli"), 2) << run;
    EXPECT_DOUBLE_EQ(total("TotaleChili"), 10.5) << run;
    EXPECT_DOUBLE_EQ(total("TotaleContrassegni"), 100) << run;
    EXPECT_DOUBLE_EQ(total("TotaleCompetenze"), 7.25) << run;
  }
  // The returns run carried only the deleted shipment, so its totals go to null and not to 0.
  EXPECT_TRUE(stored(u"select TotaleContrassegni from DistinteResi where Id = %1"_s.arg(returnsRun)).isNull());
  EXPECT_TRUE(stored(u"select TotaleColli from DistinteResi where Id = %1"_s.arg(returnsRun)).isNull());
}

// A shipment on two delivery runs and a returns run whose parcels, weight
// and cash on delivery change: its post stores the totals of all three.
TEST_F(ReturnsRunsTest, AShipmentsChangeStoresTheTotalsOfEveryRunThatCarriesIt) {
  const auto [first, second, returnsRun, changed] = carriedOnThreeRuns(u"C"_s);
  archive::Query shipment(&db());
  shipment.setSql(u"select * from Spedizioni where Id = %1"_s.arg(changed));
  shipment.open();
  shipment.edit();
  shipment.fieldByName(u"Colli"_s).setAsInteger(5);
  shipment.fieldByName(u"Peso"_s).setAsFloat(20);
  shipment.fieldByName(u"ImportoContrassegno"_s).setAsFloat(50);
  // The totals follow from posting through this function; the test itself does not touch the runs.
  ASSERT_TRUE(shipments::PostShipmentRow(shipment));
  for (int run : {first, second})
    EXPECT_EQ(testsupport::StoredFields(db(), u"DistinteUscita"_s, run,
                                        {u"TotaleColli"_s, u"TotaleChili"_s, u"TotaleContrassegni"_s}),
              "7|30.5|150")
        << run;
  EXPECT_EQ(testsupport::StoredFields(db(), u"DistinteResi"_s, returnsRun,
                                      {u"TotaleColli"_s, u"TotaleChili"_s, u"TotaleContrassegni"_s}),
            "5|20|50");
}

// The archive refusing the run's totals: each addition and removal of rows
// is refused whole, its rows and the shipments' last-run marks as before.
TEST_F(ReturnsRunsTest, ARefusedTotalTakesTheRowChangeBackWithIt) {
  exec(u"INSERT INTO Zoner (Descrizione) VALUES ('Milanese')"_s);
  const int zone = lastId();
  // The zone covers the postcode and town of the shipments, so adding by zone has F to find and
  // gets as far as the totals.
  exec(u"INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, '20121', 'Milano')"_s.arg(zone));
  const int run = addRun(u"U"_s), returnsRun = addReturnsRun(u"R"_s, u"3/5/2024"_s);
  const int onBoth = addShipment(u"B"_s, u"Milano"_s, u"20121"_s, u"MI"_s, true);
  // F is a return on no run yet, so every addition below, to either kind of run, has something to
  // add.
  const int free = addShipment(u"F"_s, u"Milano"_s, u"20121"_s, u"MI"_s, true);
  runs::AddSelectionToRun(db(), run, {onBoth});
  runs::AddSelectionToReturnsRun(db(), returnsRun, {onBoth});
  // Rows of both kinds of run, then shipments with a last delivery run and with a returns run;
  // nulls are not counted. Any half-done change moves at least one number.
  const auto state = [&] {
    return QString(stored(u"select count(*) from DistinteUscita_Righe"_s).toString() + u'|' +
           stored(u"select count(*) from DistinteResi_Righe"_s).toString() + u'|' +
           stored(u"select count(UltimaDistinta_id) from Spedizioni"_s).toString() + u'|' +
           stored(u"select count(DistintaReso_Id) from Spedizioni"_s).toString())
        .toStdString();
  };
  const std::string before = state();
  ASSERT_EQ(before, "1|1|1|1");
  // The triggers come only now, because the additions above store totals themselves and would have
  // been refused.
  testsupport::AddRefusingTrigger(archive_->path(), u"totali"_s, u"BEFORE UPDATE ON DistinteUscita"_s);
  testsupport::AddRefusingTrigger(archive_->path(), u"totaliresi"_s, u"BEFORE UPDATE ON DistinteResi"_s);
  // One row of each kind exists, so no condition is needed. The ids stay valid throughout because
  // each removal is undone.
  const int runRow = stored(u"select Id from DistinteUscita_Righe"_s).toInt();
  const int returnsRow = stored(u"select Id from DistinteResi_Righe"_s).toInt();
  // The changes are only stored here and run later, one by one, so a failure is reported under the
  // name of its own case.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"search", [&] { runs::AddSelectionToRun(db(), run, {free}); }},
      {"code", [&] { runs::AddCodeToRun(db(), run, u"F"_s); }},
      {"zone", [&] { runs::AddZoneToRun(db(), run, zone); }},
      {"removal", [&] { runs::RemoveRunRow(db(), runRow); }},
      {"returns search", [&] { runs::AddSelectionToReturnsRun(db(), returnsRun, {free}); }},
      {"returns code", [&] { runs::AddCodeToReturnsRun(db(), returnsRun, u"F"_s); }},
      {"returns removal", [&] { runs::RemoveReturnsRunRow(db(), returnsRow, onBoth); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    EXPECT_ANY_THROW(change());
    // Checked after each change, so every case also starts from the state that the one before had
    // to restore.
    EXPECT_EQ(state(), before);
  }
}

}  // namespace
