#pragma once
// Readers and writers of the fields of fixed-width partner records: each field
// sits at a position (from 1) with a length; numbers are zero-padded, often
// with implied decimals, and dates are digit strings. An empty date is a null
// QDate: readers give it for a blank, zero or invalid date, writers write it
// (and any date before 2000) as zeros.

#include <QDate>
#include <QString>
#include <QTime>

namespace core {

// The field's text without leading and trailing blanks.
QString FixedText(const QString& record, int position, int length);

// The field as a number in regional form ("12,5"); 0 when it is blank.
// Throws ConversionError when it is not a number ("12.5" included).
double FixedNumber(const QString& record, int position, int length);

// The field as digits whose last `decimals` are the decimals: "0001250" with
// 2 decimals is 12.5. Blanks, signs and separators are dropped, so the
// result is never negative. Throws ConversionError for any other character
// ("000244Z") and when the digits do not fit a real number.
double FixedDecimal(const QString& record, int position, int length, int decimals);

// "240315" -> 15/03/2024 (the year 2000 + YY). Blank, "000000", a text that
// does not fill the field, or an invalid date give a null date.
QDate FixedDateYYMMDD(const QString& record, int position, int length);

// A date in one of three layouts: 1 "20240315", 2 "15032024", 3 "15/03/2024"
// (any one separator character). Blank, "00000000", "00/00/0000", an invalid
// date or another layout code give a null date.
QDate FixedDateYYYYMMDD(const QString& record, int position, int length, int layout);

// "240305" for 5 March 2024; "000000" for a null date or one before 2000.
QString FormatDateYYMMDD(const QDate& date);
// "20240305"; "00000000" for a null date or one before 2000.
QString FormatDateYYYYMMDD(const QDate& date);
// "070509" for 7:05:09 (milliseconds ignored); "000000" for a null time.
QString FormatTimeHHMMSS(const QTime& time);

// The amount as digits with `decimals` of them implied, zero-padded on the
// left to `width`: 12.5 with width 7 and 2 decimals -> "0001250", 12 with 7
// and 1 -> "0000120", 0 -> `width` zeros. The amount is rounded to
// `decimals` places half away from zero from its shortest decimal text
// (12.567 -> "0001257", 12.345 -> "1235" at 2 decimals), never written with
// an exponent. An amount too large for the width keeps every digit, so the
// text is longer than `width`: the caller decides whether that may be cut. A
// negative amount writes its magnitude: the fields have no room for a sign.
QString FormatFixedAmount(double amount, int width, int decimals);

}  // namespace core
