#pragma once
// Pieces of Access SQL text built from values: string literals, LIKE patterns
// and dates between "#" signs.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace core {

// "l'Aquila" -> "l''Aquila", for use between apostrophes in a statement.
// Throws ConversionError for a text with a NUL character.
QString QuoteSql(const QString& text);

// A LIKE condition typed by the user with "*" as the wildcard:
// "*rossi*" -> "%rossi%", apostrophes doubled; a typed "%", "_", "[" or "]"
// matches itself ("100%" -> "100[%]").
QString SqlLikePattern(const QString& text);

// A regional date text ("05/03/2024", a time may follow) as month/day/year
// without leading zeros ("3/5/2024"), to go between "#" signs.
// Throws ConversionError when the text is not a date.
QString DateToSqlText(const QString& dateText);

// A date, with its time of day, that the user typed in a filter box. Throws
// ConversionError naming the text when it is not a date, or naming the hour
// when it falls in the hour the clocks skip in spring.
QDateTime TypedDateTime(const QString& typed);

// How a date goes between "#" signs: in a statement (Access SQL, month
// first: "3/5/2024") or in a list's filter (the regional "05/03/2024").
enum class DateLiteral { Sql, Filter };

// The end of a date range whose last day `to` counts whole, at any hour of
// it: "field <= #12/31/2027 23.59.59#" (a filter: "#31/12/2027 23.59.59#").
// Every "to date" of a list, print, view or export is written by this.
QString UpToDayCondition(const QString& field, const QDate& to, DateLiteral literal);
// The same in a statement, for a regional date text ("31/12/2024", a time
// may follow and is ignored). Throws ConversionError when it is no date.
QString UpToDayCondition(const QString& field, const QString& dateText);

}  // namespace core
