#pragma once
// Exports of a report to a disk file: PDF, a spreadsheet workbook (XLSX),
// and text delimited by "|". The spreadsheet and the text hold the report's
// data: one line per row of the main result with the columns that the
// detail sections print (every column when they print none), under a line
// of column names.

#include "platform/reports/Document.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace reports {

// The export format codes of the archive's table TipoEsportazioniCrystalReport.
enum class ExportFormat { Pdf = 3, Xlsx = 5, DelimitedText = 8 };
// The format of a code; throws ReportError for a code the engine lacks.
ExportFormat exportFormatOf(qint64 code);

// The columns the detail sections print, in reading order (top to bottom,
// left to right), each once; every column of the rows when none.
QStringList exportColumns(const Template& tpl, const DataTable& rows);

// Text with "|" between values and CR LF after each line, UTF-8. A value
// holding "|", a quote or a line break is put between quotes, its quotes
// doubled, so that every line keeps its columns.
QByteArray delimitedText(const DataTable& rows, const QStringList& columns, QChar separator = u'|');

// A workbook with one sheet "Report": numbers as numbers, dates as dates
// (dd/mm/yyyy), yes/no as logical values, texts as texts.
QByteArray xlsxWorkbook(const DataTable& rows, const QStringList& columns);

// A zip archive of stored (uncompressed) entries.
QByteArray storedZip(const std::vector<std::pair<QString, QByteArray>>& entries);

// Writes bytes to the file in one step. Throws ReportError.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace reports
