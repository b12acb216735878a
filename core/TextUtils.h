#pragma once
// Text helpers for delimited records, markers, postcodes and numbers written
// to or read from files. Positions count from 1.

#include <QChar>
#include <QString>
#include <QStringList>

namespace core {

// The n-th field (from 1) of a delimited text; a trailing delimiter closes
// the last field. Empty when the text is empty, n is below 1 or the text has
// fewer fields: FieldAt("a;;c", 2, ';') == "", FieldAt("a|b|", 2, '|') == "b".
QString FieldAt(const QString& text, int n, QChar delimiter);

// Every field FieldAt sees, in order, read in one pass over the text:
// Fields(t, d)[n - 1] == FieldAt(t, n, d) for n from 1 to CountChar(t, d).
QStringList Fields(const QString& text, QChar delimiter);

// The number of fields FieldAt sees: 0 for an empty text, else the number of
// delimiters, plus one when the text does not end with the delimiter.
int CountChar(const QString& text, QChar delimiter);

// Every occurrence of the pattern replaced, scanning left to right and
// continuing after each inserted replacement (so a replacement that holds the
// pattern is not replaced again). Empty when the text or the pattern is empty.
QString ReplaceAll(const QString& text, const QString& pattern, const QString& replacement);

QString ReplaceChar(const QString& text, QChar character, QChar newCharacter);

// The first n characters (the whole text when shorter; empty for n <= 0).
QString LeftText(const QString& text, int n);

// A typed value as a message quotes it: between apostrophes, its first
// `shown` characters, then "…" when it is longer ("'99999…'"), so that a
// message never repeats a value of thousands of characters.
QString QuotedValue(const QString& typed, int shown = 40);

// The text between the first start marker and the next end marker, both found
// without regard to letter case; the source then becomes the text after the
// end marker. Empty, with the source unchanged, when a marker is missing or
// when startLimit > 0 and the start marker begins after position startLimit.
QString ExtractBetween(const QString& startMarker, const QString& endMarker, QString& source,
                       int startLimit);

// The text without the characters outside 31..127, except CR and LF; the
// control character 1 also takes a following "4" or "b" with it.
QString StripControlChars(const QString& text);

// The text without its control characters, the tab aside: what outside
// text (a partner file, a card, an e-invoice) keeps when it enters the archive.
QString WithoutControlCharacters(const QString& text);

// Whether the text holds a control character, the tab included: what a
// file name never holds.
bool HoldsControlCharacters(const QString& text);

// Leading zeros up to 5 characters: "123" -> "00123", "" -> "00000"; five
// or more characters are returned unchanged.
QString PadPostalCode(const QString& text);

// An amount for files that want a decimal point: "0.00" for 0, else the
// shortest decimal text with "." and at least two decimals (12 -> "12.00",
// 3.14159 -> "3.14159"), cut to maxLength, a "." left last removed too.
QString FormatAmountDot(double amount, int maxLength);

// "0" for 0, else the decimal text cut to maxLength (123456, 4 -> "1234").
QString IntToTextMax(qint64 value, int maxLength);

// 0 for an empty or blank text; else an amount in regional form, blanks and
// a "€" sign aside: an optional sign, digits with or without thousands dots,
// an optional decimal comma ("€ 1.234,56" -> 1234.56, "-12,50" -> -12.5).
// Throws ConversionError for any other text ("12.5", "1,234.50", "abc"),
// rather than read it as another number.
double ParseAmount(const QString& text);

}  // namespace core
