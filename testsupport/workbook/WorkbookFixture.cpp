/*
 * Makes a workbook by running a small generated openpyxl program, the rows reaching it through a
 * JSON file beside the workbook. Writing needs Python alone and looks for it again itself, so it
 * throws where the check for tools was skipped; only that check asks for the suite.
 */
#include "testsupport/workbook/WorkbookFixture.h"

#include "platform/workbook/Workbook.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <stdexcept>

namespace testsupport {

using namespace Qt::StringLiterals;

QString WorkbookToolsMissing() {
  if (pythonWithModule(u"openpyxl"_s).isEmpty()) return u"python3 with openpyxl (python3-openpyxl) is not installed"_s;
  if (workbook::FindSuite().isEmpty()) return u"LibreOffice Calc (libreoffice-calc-nogui) is not installed"_s;
  return {};
}

void WriteWorkbook(const QString& path, const QString& script, const std::vector<QStringList>& rows) {
  const QString python = pythonWithModule(u"openpyxl"_s);
  if (python.isEmpty()) throw std::runtime_error("python3 with openpyxl is not installed");
  QJsonArray data;
  for (const QStringList& row : rows) data.append(QJsonArray::fromStringList(row));
  const QString dataFile = path + u".rows.json"_s;
  {
    // The inner block closes the file, and so flushes it, before Python reads it.
    QFile f(dataFile);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + dataFile.toStdString());
    f.write(QJsonDocument(data).toJson(QJsonDocument::Compact));
  }
  // The script lands at the program's top level, so its own top-level lines must start unindented.
  const QString body = script.isEmpty() ? u"for r in rows:\n    ws.append(r)"_s : script;
  const QString program = u"import sys, json, datetime, openpyxl\n"_s
                          u"wb = openpyxl.Workbook()\nws = wb.active\n"_s
                          u"rows = json.load(open(sys.argv[2], encoding='utf-8'))\n"_s +
                          body + u"\nwb.save(sys.argv[1])\n"_s;
  bool ok = false;
  runPython(python, program, {path, dataFile}, &ok);
  // Removed before the result is looked at, so a failed run leaves no rows file behind either.
  QFile::remove(dataFile);
  if (!ok) throw std::runtime_error("openpyxl could not write " + path.toStdString());
}

}  // namespace testsupport
