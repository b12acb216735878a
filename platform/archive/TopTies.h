#pragma once
// Jet's TOP n keeps every row tied with the n-th in the ORDER BY. The
// translation leaves the statement ordered and unlimited, its ORDER BY keys
// as hidden last columns (Translated::topRows, Translated::hiddenColumns),
// so that an index of the ORDER BY gives the rows in order; the reader
// steps until a row past the n-th differs from it in a key. Internal to
// platform/archive and its tests.

#include <sqlite3.h>

#include <string>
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
  // The rows are counted again from none, as of a new run of the same
  // statement: the next row kept is the first.
  void restart() { seen_ = 0; }

  // A key of the n-th row, as stored: its storage class and its value,
  // a text's or a blob's bytes in storage kept from row to row.
  struct Key {
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
  };

 private:
  int rows_ = 0;
  int firstKey_ = 0;
  int keys_ = 0;
  int seen_ = 0;
  std::vector<Key> last_;
};

}  // namespace archive::sql
