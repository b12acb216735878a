#pragma once
// Access SQL (Jet 4.0 dialect) translated to SQLite, and the Jet functions,
// collation and type mapping that the translated text relies on.
// Internal to platform/archive.

#include "platform/archive/Archive.h"

#include <QString>

struct sqlite3;

namespace archive::sql {

enum class StatementKind { Select, Insert, Update, Delete, Ddl, Identity, Transaction, Other };

struct Translated {
  QString text;  // SQLite text, ready for sqlite3_prepare
  StatementKind kind = StatementKind::Other;
};

// Translates one Access SQL statement (a trailing ";" and blanks allowed).
// Results are cached by text. Throws ArchiveError for text it cannot
// translate without changing its meaning. An empty or blank text gives an
// empty Translated::text, which callers treat as a statement that does nothing.
Translated translate(const QString& accessSql);

// Registers the Jet functions, the case- and accent-insensitive collation
// used by text columns, and anything else translated text calls.
void installFunctions(sqlite3* db);

// The field kind of a column from its declared type as the translated DDL
// writes it (sqlite3_column_decltype); Unknown for computed columns.
FieldKind kindFromDeclaredType(const QString& declaredType);

// Storage forms shared by translator and dataset: dates as ISO text
// "yyyy-mm-dd hh:mm:ss", yes/no as -1 and 0.
QString dateTimeToStorage(const QDateTime& value);
QDateTime dateTimeFromStorage(const QVariant& stored);
inline constexpr int kJetTrue = -1;
inline constexpr int kJetFalse = 0;

}  // namespace archive::sql
