#pragma once
// The ";"-separated export file: a header of the ticked column names, then
// one line per row of the result, each value followed by ";", every line
// ended by a line feed alone, written in Windows-1252 (one byte per
// character, "?" for a character it lacks). Text values stand between double
// quotes with an inner quote doubled, so every reader of such files reads
// the row back whole, semicolons and line breaks inside a value included.

#include "platform/archive/Archive.h"

#include <QString>
#include <QStringList>

namespace exporttool {

// The header: every ticked name followed by ";", and a line feed.
QString ExportHeader(const QStringList& tickedNames);

// The value text of one cell by its column kind: a text between double
// quotes ("" for a null); a date as dd/mm/yyyy, a time of day alone as
// hh:mm:ss, both with a blank between, nothing for a null; yes/no as "si"
// or "no" (a null is "no"); a number with up to 15 significant digits and
// the decimal comma, nothing for a null; any other kind its plain text
// (nothing for a null or raw bytes).
QString ExportValueText(const QVariant& value, archive::FieldKind kind);

// The header and every row of the open query, in its order: for each of
// its columns whose name is one of the ticked names (exact, case-sensitive),
// its value text and ";"; each line ended by a line feed. One pass over the
// rows.
QString ExportText(archive::Query& result, const QStringList& tickedNames);

// The file name of the chosen path: up to the first "." of its file-name
// part, then ".csv" ("/a.b/Spedizioni.2024.txt" -> "/a.b/Spedizioni.csv").
QString ExportFileName(const QString& chosenPath);

// Whether the saved query's text is a single SELECT statement (a ";" may
// end it); an Access text with its strings, dates and bracketed names.
bool IsSingleSelect(const QString& sql);

}  // namespace exporttool
