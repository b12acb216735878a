#pragma once
// Pieces of Access SQL text built from values: string literals, LIKE patterns
// and dates between "#" signs.

#include <QString>

namespace core {

// "l'Aquila" -> "l''Aquila", for use between apostrophes in a statement.
// Throws ConversionError for a text with a NUL character.
QString QuoteSql(const QString& text);

// A LIKE condition typed by the user with "*" as the wildcard:
// "*rossi*" -> "%rossi%", apostrophes doubled.
QString SqlLikePattern(const QString& text);

// A regional date text ("05/03/2024", a time may follow) as month/day/year
// without leading zeros ("3/5/2024"), to go between "#" signs.
// Throws ConversionError when the text is not a date.
QString DateToSqlText(const QString& dateText);

}  // namespace core
