/*
 * Decides row by row which rows of a sorted result stay within a row limit, ties with the last one
 * included. The first rows up to the limit pass, the sort keys of the row that reaches it are
 * copied, and a later row passes only if its keys all tie with that copy. Rows must come in sort
 * order, one call each, because the decision rests on a running count.
 */
#include "platform/archive/TopTies.h"

#include "platform/archive/Collation.h"

#include <cstring>

namespace archive::sql {

namespace {

// Two ORDER BY values are tied as the sort sees them: nulls with nulls,
// numbers by value whatever their storage, texts folded as the archive's
// collation compares them.
bool tied(const TopTies::Key& a, sqlite3_value* b) {
  const int ta = a.type;
  const int tb = sqlite3_value_type(b);
  if (ta == SQLITE_NULL || tb == SQLITE_NULL) return ta == tb;
  const bool numberA = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
  const bool numberB = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
  if (numberA || numberB) {
    if (!numberA || !numberB) return false;
    // Compared as integers because doubles would merge large neighbours such as 9007199254740992
    // and 9007199254740993.
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) return a.integer == sqlite3_value_int64(b);
    return (ta == SQLITE_INTEGER ? double(a.integer) : a.real) == sqlite3_value_double(b);
  }
  if (ta != tb) return false;
  if (ta == SQLITE_TEXT) {
    // The text is fetched before its byte count, since fetching may convert it to UTF-8 and change
    // the length.
    const char* pb = reinterpret_cast<const char*>(sqlite3_value_text(b));
    return collation::compareUtf8(a.bytes.data(), a.bytes.size(), pb, std::size_t(sqlite3_value_bytes(b))) == 0;
  }
  const std::size_t nb = std::size_t(sqlite3_value_bytes(b));
  // SQLite gives a null pointer for an empty blob, so memcmp is skipped then.
  return a.bytes.size() == nb && (nb == 0 || std::memcmp(a.bytes.data(), sqlite3_value_blob(b), nb) == 0);
}

// The key as stored, into storage of the rows before.
void keepKey(TopTies::Key& key, sqlite3_value* value) {
  key.type = sqlite3_value_type(value);
  key.bytes.clear();
  if (key.type == SQLITE_INTEGER) key.integer = sqlite3_value_int64(value);
  else if (key.type == SQLITE_FLOAT) key.real = sqlite3_value_double(value);
  else if (key.type == SQLITE_TEXT) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    key.bytes.assign(text != nullptr ? text : "", std::size_t(sqlite3_value_bytes(value)));
  } else if (key.type == SQLITE_BLOB) {
    const auto* blob = static_cast<const char*>(sqlite3_value_blob(value));
    const auto n = std::size_t(sqlite3_value_bytes(value));
    key.bytes.assign(n > 0 ? blob : "", n);
  }
}

}  // namespace

// The keys are the last columns: 5 columns with 2 keys put them at 3 and 4.
TopTies::TopTies(int rows, int keys, int columns)
    : rows_(rows), firstKey_(columns - keys), keys_(rows > 0 ? keys : 0), last_(std::size_t(keys_)) {}

TopTies::~TopTies() = default;

bool TopTies::keep(sqlite3_stmt* stmt) {
  if (rows_ <= 0) return true;
  ++seen_;
  if (seen_ < rows_) return true;
  if (seen_ == rows_) {
    for (int k = 0; k < keys_; ++k) keepKey(last_[std::size_t(k)], sqlite3_column_value(stmt, firstKey_ + k));
    return true;
  }
  for (int k = 0; k < keys_; ++k)
    if (!tied(last_[std::size_t(k)], sqlite3_column_value(stmt, firstKey_ + k))) return false;
  return true;
}

}  // namespace archive::sql
