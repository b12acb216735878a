// The client-side sort against the plain one: a stable sort comparing cells
// as the archive does, over generated rows full of ties, NULLs, texts equal
// but for case and accents or sharing long beginnings, negative, fractional
// and huge numbers, dates with and without their time, and columns mixing
// kinds.
#include "platform/archive/QueryStore.h"
#include "platform/archive/Sort.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace archive {
namespace {

// kColumns is the width of a row, not a column; the names below follow the same order.
enum Column { Name, Amount, Day, YesNo, Price, Code, Mixed, kColumns };
const char* const kColumnNames[] = {"Name", "Amount", "Day", "YesNo", "Price", "Code", "Mixed"};

// A long note, as a memo field holds it.
const std::string kNote =
    "Consegna al piano terra, citofonare prima: il cliente chiede la bolla firmata in due copie e il ritiro dei "
    "bancali vuoti";

// Generated rows laid end to end in one vector, kColumns cells each, so row 2 starts at cell 14.
// Text and blob cells are made through arena_, which is kept beside them for as long as the rows
// live.
class Rows {
 public:
  explicit Rows(int count) {
    // The fixed seed gives the same rows at each run, so a failure can be repeated.
    std::mt19937 rng(29);
    auto pick = [&rng](std::size_t n) { return std::size_t(rng() % n); };
    // A few dozen names over thousands of rows make ties certain. The alphabet runs end at 13, 14,
    // 15 and 16 bytes, one text holds a NUL, one breaks off inside a UTF-8 character, and the last
    // two differ from the note only at byte 40.
    const std::vector<std::string> names = {
        "Rossi", "ROSSI", "rossì", "Rossi Trasporti S.r.l. Perugia", "rossi trasporti s.r.l. perugia",
        "Rossi Trasporti S.r.l. Perugia 2", "Trasporti Rossi Àlfa", "Trasporti Rossi alfa", "Ànfora", "anfora",
        "Città di Castello", "citta di castello nord", "", "Zeta", "Ñandú", "perché", "PERCHE",
        "abcdefghijklm", "abcdefghijklmn", "abcdefghijklmno", "abcdefghijklmnÈ", "ABCDEFGHIJKLMNÈ", "10", "9",
        std::string("ab\0", 3), "ab", "caff\xC3", "caffè", "CAFFE", kNote, kNote + " bis", kNote + " BIS",
        kNote.substr(0, 40) + "è" + kNote.substr(41), kNote.substr(0, 40) + "F" + kNote.substr(41)};
    // Texts that look like numbers or dates but are still texts. Some timestamps part only at the
    // ninth or the thirteenth decimal.
    const std::vector<std::string> codes = {
        "12/2024", "1/2024", "0012", "12", "12 ", " 12", "2024-01-01", "2024-01-01 08:00:00",
        "2024-01-01 08:00:00.123456788", "2024-01-01 08:00:00.123456789",
        "2024-01-01 08:00:00.1234567890123", "2024-01-01 08:00:00.1234567890124", "", "-5", "3.5", "10:30"};
    // 2^53 + 1 has no exact double and would round to 2^53, which is among the reals below: a
    // comparison through doubles would call them equal.
    const std::vector<qint64> wholes = {0, 5, -5, 7, -1000000000, (qint64(1) << 53) + 1, (qint64(1) << 53) + 2,
                                        std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
    // The two zeros are equal as numbers though their bits differ.
    const std::vector<double> reals = {0.0, -0.0, 2.5, -2.5, 5.0, 7.25, -1e12, 9007199254740992.0};
    for (int r = 0; r < count; ++r) {
      cells_.resize(cells_.size() + kColumns);
      // Taken after the resize, which may move the cells.
      Cell* row = &cells_[cells_.size() - kColumns];
      row[Name] = pick(9) == 0 ? Cell() : text(names[pick(names.size())]);
      if (pick(8) == 0) row[Amount] = Cell();
      else row[Amount] = pick(2) ? Cell::integer(wholes[pick(wholes.size())]) : Cell::real(reals[pick(reals.size())]);
      if (pick(10) == 0) row[Day] = Cell();
      else {
        char day[32];
        // One day in six has no time; the others fall at 0, 8 or 16 hours, on the hour or half
        // past, so a bare date also meets its own midnight.
        const int n = pick(6) == 0 ? snprintf(day, sizeof day, "2024-%02d-%02d", int(1 + pick(3)), int(1 + pick(4)))
                                   : snprintf(day, sizeof day, "2024-%02d-%02d %02d:%02d:00", int(1 + pick(3)),
                                              int(1 + pick(4)), int(pick(3) * 8), int(pick(2) * 30));
        row[Day] = text(std::string(day, std::size_t(n)));
      }
      const std::size_t yesNo = pick(5);
      // 1 and 3 give -1, Jet's True; 2 and 4 give 0.
      row[YesNo] = yesNo == 0 ? Cell() : Cell::integer(yesNo % 2 ? -1 : 0);
      // Quarters from -500 to 500, which a double holds exactly.
      row[Price] = pick(7) == 0 ? Cell() : Cell::real(double(int(pick(4001)) - 2000) / 4.0);
      row[Code] = pick(9) == 0 ? Cell() : text(codes[pick(codes.size())]);
      switch (pick(6)) {
        case 0: row[Mixed] = Cell(); break;
        case 1: row[Mixed] = Cell::integer(qint64(pick(5)) - 2); break;
        // From -2.5 to 1.5 in whole steps, so these fall between the integers of the case above.
        case 2: row[Mixed] = Cell::real(double(pick(5)) - 2.5); break;
        case 3: row[Mixed] = text(pick(2) ? "12/2024" : "A12"); break;
        case 4: row[Mixed] = text(names[pick(names.size())]); break;
        default: {
          const std::string bytes = pick(2) ? std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 15)
                                            : std::string("\x01\x02\xFF", 3);
          // Dropping the last byte half of the time makes blobs that are the beginning of others.
          row[Mixed] = arena_.blob(bytes.data(), bytes.size() - pick(2));
        }
      }
    }
  }
  const Cell* row(int r) const { return cells_.data() + std::size_t(r) * kColumns; }
  int count() const { return int(cells_.size() / kColumns); }

 private:
  Cell text(const std::string& s) { return arena_.text(s.data(), s.size()); }
  Arena arena_;
  std::vector<Cell> cells_;
};

// The expected order: the first key that differs decides, and records equal on all keys keep the
// order they came in.
std::vector<int> stableReference(std::vector<int> records, const std::vector<SortKey>& keys, const Rows& rows) {
  std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
    for (const SortKey& k : keys) {
      const int c = compareCells(rows.row(a)[k.column], rows.row(b)[k.column]);
      // Descending turns the comparison round, not the result, so ties stay in view order there
      // too.
      if (c != 0) return k.descending ? c > 0 : c < 0;
    }
    return false;
  });
  return records;
}

std::string describe(const std::vector<SortKey>& keys) {
  std::string s;
  for (const SortKey& k : keys) s += std::string(s.empty() ? "" : ", ") + kColumnNames[k.column] + (k.descending ? " DESC" : "");
  return s;
}

TEST(SortTest, OrdersAsAStableSortOfTheCellsForEveryKindOfKey) {
  // Of 3000 rows the view keeps 2571, leaving out one in seven.
  const Rows rows(3000);
  // A view as a filter leaves it: most records, not in their loading order.
  std::vector<int> view;
  for (int r = 0; r < rows.count(); ++r)
    if (r % 7 != 3) view.push_back(r);
  // With the view out of record order, a sort that settles ties by record number would be caught.
  std::shuffle(view.begin(), view.end(), std::mt19937(5));

  // 14 single keys, 168 pairs of different columns in both directions, and three longer lists: 185
  // cases.
  std::vector<std::vector<SortKey>> cases;
  for (int a = 0; a < kColumns; ++a)
    for (const bool da : {false, true}) {
      cases.push_back({{a, da}});
      for (int b = 0; b < kColumns; ++b)
        if (b != a)
          for (const bool db : {false, true}) cases.push_back({{a, da}, {b, db}});
    }
  cases.push_back({{Name, false}, {Day, true}, {Amount, false}});
  cases.push_back({{Day, true}, {Code, false}, {Name, true}, {Mixed, false}});
  cases.push_back({{YesNo, false}, {Mixed, true}, {Price, false}});

  for (const std::vector<SortKey>& keys : cases) {
    SCOPED_TRACE(describe(keys));
    // sortRecords works in place, so each case sorts a fresh copy of the same view.
    std::vector<int> sorted = view;
    sortRecords(sorted, keys, [&rows](int r) { return rows.row(r); });
    // Record numbers are compared, not cells, so two tied records that changed places fail the
    // test.
    EXPECT_EQ(sorted, stableReference(view, keys, rows));
  }
}

}  // namespace
}  // namespace archive
