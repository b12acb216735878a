#include "platform/archive/TopTies.h"

#include "platform/archive/Collation.h"

#include <cstring>

namespace archive::sql {

namespace {

// Two ORDER BY values are tied as the sort sees them: nulls with nulls,
// numbers by value whatever their storage, texts folded as the archive's
// collation compares them.
bool tied(sqlite3_value* a, sqlite3_value* b) {
  const int ta = sqlite3_value_type(a);
  const int tb = sqlite3_value_type(b);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb;
  const bool numberA = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
  const bool numberB = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
  if (numberA || numberB) {
    if (!numberA || !numberB) return false;
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    return sqlite3_value_double(a) == sqlite3_value_double(b);
  }
  if (ta != tb) return false;
  if (ta == SQLITE_TEXT) {
    const char* pa = reinterpret_cast<const char*>(sqlite3_value_text(a));
    const char* pb = reinterpret_cast<const char*>(sqlite3_value_text(b));
    return collation::compareUtf8(pa, std::size_t(sqlite3_value_bytes(a)), pb, std::size_t(sqlite3_value_bytes(b))) ==
           0;
  }
  const int na = sqlite3_value_bytes(a);
  return na == sqlite3_value_bytes(b) && (na == 0 || std::memcmp(sqlite3_value_blob(a), sqlite3_value_blob(b), std::size_t(na)) == 0);
}

}  // namespace

TopTies::TopTies(int rows, int keys, int columns)
    : rows_(rows), firstKey_(columns - keys), keys_(rows > 0 ? keys : 0) {}

TopTies::~TopTies() {
  for (sqlite3_value* v : last_) sqlite3_value_free(v);
}

bool TopTies::keep(sqlite3_stmt* stmt) {
  if (rows_ <= 0) return true;
  ++seen_;
  if (seen_ < rows_) return true;
  if (seen_ == rows_) {
    for (int k = 0; k < keys_; ++k) last_.push_back(sqlite3_value_dup(sqlite3_column_value(stmt, firstKey_ + k)));
    return true;
  }
  for (int k = 0; k < keys_; ++k)
    if (!tied(last_[std::size_t(k)], sqlite3_column_value(stmt, firstKey_ + k))) return false;
  return true;
}

}  // namespace archive::sql
