#pragma once
// The one Italian regional profile of the whole suite: every text that shows,
// reads or writes a date or a number in regional form goes through here,
// whatever the machine's locale is.
//   short date  dd/mm/yyyy      time  hh:mm:ss
//   decimal     comma           thousands  dot

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace regional {

constexpr QChar kDecimalSeparator = u',';
constexpr QChar kThousandsSeparator = u'.';
inline const QString kShortDateFormat = QStringLiteral("dd/MM/yyyy");
inline const QString kTimeFormat = QStringLiteral("hh:mm:ss");

// QLocale for Italian text (month and day names, number formats).
const QLocale& locale();

// "15/01/2024"; an invalid date gives "".
QString formatDate(const QDate& date);
// "15/01/2024 10:30:00"; a date-time at midnight gives the date alone, as the
// workstation's short form does.
QString formatDateTime(const QDateTime& value);
// The local date-time of a wall-clock date and time. A time in the hour the
// clocks skip when they go forward (02:30 on the last Sunday of March in
// Italy) has no local date-time: it is kept as that wall-clock time at the
// offset in force before the change, so that it still shows, stores and
// compares as written rather than as no date.
QDateTime localDateTime(const QDate& date, const QTime& time);
// True when the time falls in the hour the clocks skip that day.
bool inSkippedHour(const QDate& date, const QTime& time);

// What a date-time in the skipped hour gives: typed input refuses it (there
// is no such time), a value already stored keeps it (see localDateTime).
enum class SkippedHour { Refuse, Keep };

// Reads "15/01/2024", "15/1/24", "15/01/2024 10:30", "15/01/2024 10.30.00".
// Two-digit years are 1930..2029. Anything else gives nullopt, and so does a
// time in the skipped hour unless it is to be kept; a value given is always
// a valid date-time.
std::optional<QDate> parseDate(const QString& text);
std::optional<QDateTime> parseDateTime(const QString& text, SkippedHour skipped = SkippedHour::Refuse);
// The message refusing a typed date-time in the skipped hour, naming it;
// "" when the text is not such a time.
QString skippedHourMessage(const QString& text);

// x rounded to the decimals (0 to 9), halves away from zero, on the 15
// significant decimal digits of x: a stored 2.675 (2.67499999999999982 in
// binary) is seen as 2.675, as the user typed it, and gives 2.68. Amounts
// are stored and shown through this one rounding.
double roundDecimal(double x, int decimals);
// 1234.5 with 2 decimals -> "1.234,50" (or "1234,50" without grouping),
// rounded as roundDecimal rounds: 1.005 -> "1,01".
QString formatNumber(double value, int decimals, bool grouping = true);
// The shortest text that gives the value back: 12.5 -> "12,5", 3 -> "3".
QString formatNumberShort(double value);
// An amount of money: two decimals, more only when the value holds them, up
// to the four that a currency column keeps: 12.5 -> "12,50", 1234.5 ->
// "1.234,50", 0.125 -> "0,125", 3 -> "3,00".
QString formatAmount(double value, bool grouping = true);
// Reads "1.234,56", "-12,5", "12", " 7 ". A lone "." is taken as the decimal
// separator ("12.5"), unless the dots group thousands ("1.234.567") or a
// comma is present, before which the dots group thousands ("1,234.5" is no
// number). Empty or bad text gives nullopt.
std::optional<double> parseNumber(const QString& text);
// Reads a number as a strict conversion takes it: blanks around, an optional
// sign, digits with an optional decimal comma, an optional exponent ("12,5",
// "-3", ",5", "1,5E3"). No thousands dots and no decimal point: "12.5" and
// "1.234" give nullopt, so a value written for another locale is refused
// rather than misread.
std::optional<double> parseNumberStrict(const QString& text);

}  // namespace regional
