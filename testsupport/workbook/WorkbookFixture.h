#pragma once
// Workbooks made by a test: python3 with openpyxl writes them, a short
// script of the test's own shaping the cells.
//
//   if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
//   testsupport::WriteWorkbook(dir.file("carico.xlsx"),
//                              "ws['A1'] = 1234.5\nws['A1'].number_format = '#,##0.00'");
//   testsupport::WriteWorkbook(dir.file("carico.xlsx"), {}, {{"Codice", "Colli"}, {"812", "3"}});

#include <QString>
#include <QStringList>
#include <vector>

namespace testsupport {

// Why the workbook tests cannot run here ("" when they can): python3 with
// openpyxl and LibreOffice Calc, both installed by scripts/setup.
QString WorkbookToolsMissing();

// Writes the workbook at path. The script runs with `wb` a new workbook,
// `ws` its first sheet, `rows` the rows given (lists of texts) and the
// modules openpyxl and datetime; when it is empty, every row is appended to
// ws as text cells. Throws std::runtime_error when python fails.
void WriteWorkbook(const QString& path, const QString& script, const std::vector<QStringList>& rows = {});

}  // namespace testsupport
