#pragma once
// Jet's TOP n keeps every row tied with the n-th in the ORDER BY. The
// translation leaves the statement ordered and unlimited, its ORDER BY keys
// as hidden last columns (Translated::topRows, Translated::hiddenColumns),
// so that an index of the ORDER BY gives the rows in order; the reader
// steps until a row past the n-th differs from it in a key. Internal to
// platform/archive and its tests.

#include <sqlite3.h>

#include <vector>

namespace archive::sql {

class TopTies {
 public:
  // `rows` is Translated::topRows, `keys` Translated::hiddenColumns and
  // `columns` the statement's column count, the hidden keys included.
  TopTies(int rows, int keys, int columns);
  ~TopTies();
  TopTies(const TopTies&) = delete;
  TopTies& operator=(const TopTies&) = delete;

  // Asked of each row stepped, in order: false for the first row that is
  // not part of the result, where reading stops.
  bool keep(sqlite3_stmt* stmt);

 private:
  int rows_ = 0;
  int firstKey_ = 0;
  int keys_ = 0;
  int seen_ = 0;
  std::vector<sqlite3_value*> last_;
};

}  // namespace archive::sql
