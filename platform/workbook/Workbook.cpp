#include "platform/workbook/Workbook.h"

#include "platform/workbook/SuiteRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace workbook {

using namespace Qt::StringLiterals;

WorkbookError::WorkbookError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

QString SheetTexts::cellText(int column, int row) const {
  if (row < 0 || row >= rowCount() || column < 0) return {};
  const QStringList& cells = rows_[static_cast<std::size_t>(row)];
  return column < cells.size() ? cells[column] : QString();
}

int SheetTexts::columnCount() const {
  qsizetype widest = 0;
  for (const QStringList& cells : rows_) widest = std::max(widest, cells.size());
  return static_cast<int>(widest);
}

namespace {

bool Blank(const QStringList& cells) {
  return std::all_of(cells.begin(), cells.end(), [](const QString& c) { return c.isEmpty(); });
}

}  // namespace

bool SheetTexts::isBlank() const { return std::all_of(rows_.begin(), rows_.end(), Blank); }

bool SheetTexts::rowIsBlank(int row) const {
  return row < 0 || row >= rowCount() || Blank(rows_[static_cast<std::size_t>(row)]);
}

QString FindSuite(const SuiteOptions& options) {
  if (options.program.contains(u'/')) {
    const QFileInfo program(options.program);
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
  }
  return QStandardPaths::findExecutable(options.program);
}

QString FileUrl(const QString& path) {
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  return u"file://"_s + QString::fromLatin1(QUrl::toPercentEncoding(absolute, "/"));
}

SheetTexts ParseSheetText(const QString& text, int maxRows, const QString& fileName) {
  const QString incomplete = u"LibreOffice Calc non ha completato la lettura di \"%1\"."_s.arg(fileName);
  if (!text.isEmpty() && !text.endsWith(u'\n')) throw WorkbookError(incomplete);
  std::vector<QStringList> rows;
  QStringList cells;
  QString cell;
  bool quoted = false;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n && static_cast<int>(rows.size()) < maxRows; ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c != u'"') {
        cell += c;
      } else if (i + 1 < n && text[i + 1] == u'"') {
        cell += c;
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == u'"') {
      quoted = true;
    } else if (c == u',') {
      cells << cell;
      cell.clear();
    } else if (c == u'\n') {
      cells << cell;
      cell.clear();
      rows.push_back(cells);
      cells.clear();
    } else {
      cell += c;
    }
  }
  if (quoted) throw WorkbookError(incomplete);
  return SheetTexts(std::move(rows));
}

namespace {

struct ImportFilter {
  const char16_t* suffix;
  const char16_t* name;
};

// The suite's import filter of each kind of workbook, named so that a file
// of another kind is refused rather than loaded as some other document.
constexpr ImportFilter kFilters[] = {
    {u"xlsx", u"Calc MS Excel 2007 XML"},
    {u"xlsm", u"Calc MS Excel 2007 VBA XML"},
    {u"xlsb", u"Calc MS Excel 2007 Binary"},
    {u"xls", u"MS Excel 97"},
};

}  // namespace

Workbook::Workbook(const QString& path, const SuiteOptions& options) {
  const QFileInfo file(path);
  const QString name = file.fileName();
  if (!file.isFile()) throw WorkbookError(u"Il file \"%1\" non esiste."_s.arg(path));
  const QString suffix = file.suffix().toLower();
  const auto filter = std::find_if(std::begin(kFilters), std::end(kFilters),
                                   [&](const ImportFilter& f) { return suffix == QStringView(f.suffix); });
  if (filter == std::end(kFilters))
    throw WorkbookError(u"Il file \"%1\" non è una cartella di lavoro Excel (.xlsx, .xlsm, .xlsb, .xls)."_s.arg(name));
  const QString program = FindSuite(options);
  if (program.isEmpty())
    throw WorkbookError(
        u"Per leggere i file Excel serve LibreOffice Calc: il programma \"%1\" non è installato su questo "_s
        u"computer (pacchetto libreoffice-calc-nogui)."_s.arg(options.program));

  SuiteRun run(program, options.workFolder);
  const QString text = run.firstSheetText(FileUrl(path), QString::fromUtf16(filter->name), options.timeout, name);
  SheetTexts sheet = ParseSheetText(text, kRowBound, name);
  if (sheet.isBlank()) throw WorkbookError(u"Il primo foglio di \"%1\" è vuoto."_s.arg(name));
  sheet_ = std::move(sheet);
}

}  // namespace workbook
