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
#include <functional>
#include <optional>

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
// The same text appended to `out`, for lines built value by value.
void AppendExportValue(QString& out, const QVariant& value, archive::FieldKind kind);

// How far a written export is: called every kExportProgressRows rows with
// the rows written so far; false stops the export.
inline constexpr int kExportProgressRows = 1000;
using ExportProgress = std::function<bool(qint64 rowsWritten)>;

// Writes the export file at `path` as the reader reads: the header, then
// for each row, in the reader's order, the value text and ";" of each of its
// columns whose name is one of the ticked names (exact, case-sensitive), the
// line ended by a line feed. Each line is encoded and written as it is made,
// so memory stays that of one row however many there are; the file replaces
// an older one of the name only once every row is written, so a failure or
// a stop leaves that file as it was. Returns the rows written; nullopt when
// `progress` stopped it. Throws core::FileError and archive::ArchiveError.
std::optional<qint64> WriteExportFile(archive::RowReader& rows, const QStringList& tickedNames, const QString& path,
                                      const ExportProgress& progress = {});

// The file name of the chosen path: up to the first "." of its file-name
// part, then ".csv" ("/a.b/Spedizioni.2024.txt" -> "/a.b/Spedizioni.csv").
QString ExportFileName(const QString& chosenPath);

// Whether the saved query's text is a single SELECT statement (a ";" may
// end it); an Access text with its strings, dates and bracketed names.
bool IsSingleSelect(const QString& sql);

}  // namespace exporttool
