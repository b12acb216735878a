/*
 * Pins the text ShipmentFilterStatement builds from the filter boxes, then runs such statements on
 * a temporary archive to see which rows they find and which index SQLite picks. ShipmentDatesOnly
 * takes the same input and must answer only when dates are the sole condition. The last test
 * follows a stored row through OnlineShipmentOf to the values bound for the online table. No
 * window or web server takes part, and each test that needs an archive creates its own.
 */
#include "core/Errors.h"
#include "publisher/OnlineDatabase.h"
#include "publisher/ShipmentFilter.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using namespace publisher;
using namespace Qt::StringLiterals;

namespace {

// A date box with nothing typed: the slashes of its mask stay, so an unused box is not an empty
// string.
const QString kEmptyBox = u"  /  /    "_s;

TEST(ShipmentFilter, StatementOfEachCombinationOfBoxes) {
  // The input lists state, code, first date, last date and customer; {} leaves that condition out.
  struct Case { ShipmentFilterInput input; const char* sql; };
  // A quote in the code is doubled and % is appended, so A'B gives 'A''B%'. A typed * becomes %,
  // hence AB* ends in %%, while * alone adds no condition. Dates typed day first come out month
  // first: 05/03/2020 gives #3/5/2020#.
  const Case cases[] = {
      {{3, {}, kEmptyBox, kEmptyBox, 7}, "Select * from Spedizioni where StatoConsegna_id = 3 and Cliente_ID = 7"},
      {{{}, u"A'B"_s, kEmptyBox, kEmptyBox, {}}, "Select * from Spedizioni Where Codice like 'A''B%'"},
      {{{}, u"*"_s, kEmptyBox, kEmptyBox, {}}, "Select * from Spedizioni "},
      {{{}, u"AB*"_s, u"01/01/2024"_s, u"31/12/2024"_s, {}},
       "Select * from Spedizioni Where Codice like 'AB%%' and Data_Bolla_Fattura >= #1/1/2024# and "
       "Data_Bolla_Fattura <= #12/31/2024 23.59.59#"},
      // Only the mask, or a date typed in part: no date condition.
      {{{}, {}, u"01/03/20  "_s, u"__/__/____"_s, 2}, "Select * from Spedizioni Where Cliente_ID = 2"},
      {{1, {}, u"05/03/2020"_s, {}, {}},
       "Select * from Spedizioni where StatoConsegna_id = 1 and Data_Bolla_Fattura >= #3/5/2020#"},
  };
  // The match is exact, down to the lower-case "where" after a state and the space left when there
  // is no condition.
  for (const Case& c : cases) EXPECT_EQ(ShipmentFilterStatement(c.input), QString::fromUtf8(c.sql));
}

// A filter by the dates alone gives their range, the last day to its last
// second; any other condition, or no complete date, none.
TEST(ShipmentFilter, TheDatesAloneGiveTheirRange) {
  // An end left null means the range is open on that side; from and to are compared only where
  // range is true.
  struct Case { ShipmentFilterInput input; QVariant from, to; bool range; };
  const QDate first(2024, 1, 1), last(2024, 12, 31);
  const QDateTime lastSecond(last, QTime(23, 59, 59));
  const Case cases[] = {
      {{{}, {}, u"01/01/2024"_s, u"31/12/2024"_s, {}}, first, lastSecond, true},
      {{{}, u"*"_s, u"01/01/2024"_s, kEmptyBox, {}}, first, {}, true},
      {{{}, {}, u"__/__/____"_s, u"31/12/2024"_s, {}}, {}, lastSecond, true},
      {{{}, {}, kEmptyBox, kEmptyBox, {}}, {}, {}, false},
      {{3, {}, u"01/01/2024"_s, u"31/12/2024"_s, {}}, {}, {}, false},
      {{{}, u"AB"_s, u"01/01/2024"_s, u"31/12/2024"_s, {}}, {}, {}, false},
      {{{}, {}, u"01/01/2024"_s, u"31/12/2024"_s, 7}, {}, {}, false},
  };
  for (const Case& c : cases) {
    const std::optional<ShipmentDateRange> range = ShipmentDatesOnly(c.input);
    // Asserted before the skip below, so a range that is wrongly missing fails here and is not
    // passed over.
    ASSERT_EQ(range.has_value(), c.range) << ShipmentFilterStatement(c.input).toStdString();
    if (!range) continue;
    EXPECT_EQ(range->table, u"Spedizioni"_s);
    EXPECT_EQ(range->column, u"Data_Bolla_Fattura"_s);
    EXPECT_EQ(range->from, c.from);
    EXPECT_EQ(range->to, c.to);
  }
}

TEST(ShipmentFilter, ACompleteBoxThatIsNoDateStopsTheFilter) {
  // Every digit is filled in but February has no 31st, so the call throws; a half-typed date such
  // as "01/03/20  " just drops its condition.
  EXPECT_THROW(ShipmentFilterStatement({{}, {}, u"31/02/2020"_s, kEmptyBox, {}}), core::ConversionError);
}

TEST(ShipmentFilter, TheArchiveFindsTheQuotedCodeAndTheWholeLastDay) {
  testsupport::TempArchive archive;
  // Only the first row fits: AB2 lacks the quote and falls at midnight just after the range, and
  // A'B3 has the right prefix but is an hour too early. The first pair is spelled out so that the
  // list's type can be deduced.
  for (const auto& [code, when] : {std::pair{u"A'B1"_s, QDateTime(QDate(2024, 12, 31), QTime(18, 30))},
                                   {u"AB2"_s, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
                                   {u"A'B3"_s, QDateTime(QDate(2023, 12, 31), QTime(23, 0))}})
    archive::Execute(archive.connection(), u"INSERT INTO Spedizioni (Codice, Data_Bolla_Fattura) VALUES (?, ?)"_s,
                     {code, when});
  archive::Query q(&archive.connection());
  q.setSql(ShipmentFilterStatement({{}, u"A'B"_s, u"01/01/2024"_s, u"31/12/2024"_s, {}}));
  q.open();
  ASSERT_EQ(q.recordCount(), 1);
  EXPECT_EQ(q.fieldByName(u"Codice"_s).asString(), u"A'B1"_s);
}

// A customer's year is read through the index of the customer and the date:
// its cost follows that year's shipments, not all the customer's years.
TEST(ShipmentFilter, ACustomersYearIsAnIndexRangeOfCustomerAndDate) {
  testsupport::TempArchive archive;
  archive::Connection& c = archive.connection();
  // The query is opened inside the callback because the plans come from the statements run there.
  const QStringList plan = testsupport::QueryPlans(c, archive.path(), [&c] {
    archive::Query q(&c);
    q.setSql(ShipmentFilterStatement({{}, {}, u"01/01/2024"_s, u"31/12/2024"_s, 7}));
    q.open();
  });
  ASSERT_FALSE(plan.isEmpty());
  // SEARCH means SQLite seeks in the index instead of scanning the table. Equality on the customer
  // comes first, so the dates form one contiguous range within it. The plan prints > and < for
  // inclusive bounds too.
  EXPECT_TRUE(plan.first().startsWith(u"SEARCH Spedizioni USING INDEX "_s) &&
              plan.first().endsWith(u"IX_Spedizioni_Cliente_id_Data_Bolla_Fattura "
                                    u"(Cliente_id=? AND Data_Bolla_Fattura>? AND Data_Bolla_Fattura<?)"_s))
      << plan.join(u"; "_s).toStdString();
}

TEST(OnlineValues, DatesNumbersAndFlagsTakeTheTablesForms) {
  EXPECT_EQ(DateToMySqlText(QDate(2020, 3, 5)), u"2020-03-05"_s);
  testsupport::TempArchive archive;
  archive::Execute(archive.connection(),
                   u"INSERT INTO Spedizioni (Codice, Peso, Colli, RiconsegnaMittente, DataConsegna, DataDDT, "
                   u"DestinatarioComune) VALUES ('X1', 12.5, NULL, True, NULL, ?, NULL)"_s,
                   {QDateTime(QDate(2000, 1, 1), QTime(0, 0))});
  archive::Query q(&archive.connection());
  q.setSql(u"select * from Spedizioni"_s);
  q.open();
  const OnlineShipment row = OnlineShipmentOf(q);
  // Looks a bound value up by its column's name, so the checks below do not depend on positions.
  const auto at = [&row](const char16_t* column) {
    const auto& names = OnlineColumns();
    const auto it = std::find(names.begin(), names.end(), QString::fromUtf16(column));
    // The bound values skip dataaggiornamentoweb, the server's now().
    const auto index = std::distance(names.begin(), it);
    // Columns before position 27 keep their index and later ones move down by one: column 28 reads
    // value 27. A misspelt name gives 29, then 28, one past the last value.
    return row.values.at(std::size_t(index > 27 ? index - 1 : index));
  };
  // The shift in the lookup relies on these two sizes differing by exactly one, so they are
  // asserted before it is used.
  ASSERT_EQ(OnlineColumns().size(), 29u);
  ASSERT_EQ(row.values.size(), 28u);
  EXPECT_EQ(row.code(), u"X1"_s);
  EXPECT_EQ(at(u"peso").toDouble(), 12.5);
  // A NULL number is sent as 0, whereas a NULL date stays null, as dataconsegna shows below.
  EXPECT_EQ(at(u"colli").toLongLong(), 0);
  EXPECT_EQ(at(u"riconsegnamittente").toLongLong(), 1);
  EXPECT_TRUE(at(u"dataconsegna").isNull());
  EXPECT_EQ(at(u"dataddt").toDate(), QDate(2000, 1, 1));
  EXPECT_EQ(at(u"destinatariocomune").toString(), u""_s);
  EXPECT_EQ(at(u"volume").toDouble(), 0.0);
}

}  // namespace
