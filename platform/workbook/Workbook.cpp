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

namespace {

// The runs of the suite one reading may take.
constexpr int kRunsPerReading = 2;

}  // namespace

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

SheetTextParser::SheetTextParser(QString fileName) : fileName_(std::move(fileName)) {}

void SheetTextParser::endCell() {
  cells_ << cell_;
  cell_.clear();
  if (cells_.size() > kMaxColumns)
    throw WorkbookError(u"Il primo foglio di \"%1\" ha celle oltre la colonna %2: togliere le celle lontane dai "_s
                        u"dati (o svuotare le colonne in più) e importarlo di nuovo."_s.arg(fileName_)
                            .arg(kMaxColumns));
}

void SheetTextParser::feed(QByteArrayView bytes) {
  size_ += bytes.size();
  if (size_ > kMaxSheetTextBytes)
    throw WorkbookError(u"Il primo foglio di \"%1\" è troppo grande: il suo testo supera %2 MB."_s.arg(fileName_).arg(
        kMaxSheetTextBytes / (1024 * 1024)));
  const QString text = utf8_.decode(bytes);
  for (const QChar c : text) {
    lineEnded_ = false;
    if (quoteSeen_) {
      quoteSeen_ = false;
      if (c == u'"') {
        cell_ += c;
        continue;
      }
      quoted_ = false;
    }
    if (quoted_) {
      if (c == u'"') quoteSeen_ = true;
      else cell_ += c;
    } else if (c == u'"') {
      quoted_ = true;
    } else if (c == u',') {
      endCell();
    } else if (c == u'\n') {
      endCell();
      rows_.push_back(std::move(cells_));
      cells_.clear();
      lineEnded_ = true;
    } else {
      cell_ += c;
    }
  }
}

SheetTexts SheetTextParser::finish() {
  if (quoteSeen_) quoted_ = false;
  if (quoted_ || (size_ > 0 && !lineEnded_))
    throw WorkbookError(u"LibreOffice Calc non ha completato la lettura di \"%1\"."_s.arg(fileName_));
  return SheetTexts(std::move(rows_));
}

SheetTexts ParseSheetText(const QString& text, const QString& fileName) {
  SheetTextParser parser(fileName);
  parser.feed(text.toUtf8());
  return parser.finish();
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

namespace {

// Whether the workbook is one that a password protects: an Excel 2007 file
// kept encrypted in a compound file, or an older one whose first record
// after the start of its workbook stream is the password record.
bool PasswordProtected(const QString& path, const QString& suffix) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  if (file.read(compound.size()) != compound) return false;
  const QByteArray bytes = compound + file.read(64 * 1024 * 1024);
  if (suffix != u"xls"_s) {
    // The stream's name in the compound file's directory, in UTF-16LE.
    QByteArray encrypted;
    for (const char c : QByteArrayView("EncryptedPackage")) encrypted.append(c).append('\0');
    return bytes.contains(encrypted);
  }
  // The BOF record of the workbook globals (0x0809, 16 bytes), then FILEPASS (0x002F).
  static const QByteArray bof("\x09\x08\x10\x00", 4);
  const qsizetype at = bytes.indexOf(bof);
  return at >= 0 && bytes.mid(at + 20, 2) == QByteArray("\x2F\x00", 2);
}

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
  if (file.size() == 0)
    throw WorkbookError(u"Il file \"%1\" è vuoto (0 byte): non contiene una cartella di lavoro."_s.arg(name));
  if (PasswordProtected(path, suffix))
    throw WorkbookError(u"Il file \"%1\" è protetto da una password: salvarlo senza password e importarlo di nuovo."_s
                            .arg(name));
  const QString program = FindSuite(options);
  if (program.isEmpty())
    throw WorkbookError(
        u"Per leggere i file Excel serve LibreOffice Calc: il programma \"%1\" non è installato su questo "_s
        u"computer (pacchetto libreoffice-calc-nogui)."_s.arg(options.program));

  // A suite that ends without the sheet and without a word of its own is
  // run once more, in a fresh profile, within what is left of the same time.
  const QDeadlineTimer deadline(options.timeout);
  SheetTextParser parser(name);
  SuiteRun::Outcome outcome = SuiteRun::Outcome::Unsaid;
  for (int run = 0; run < kRunsPerReading && outcome == SuiteRun::Outcome::Unsaid; ++run)
    outcome = SuiteRun(program, options.workFolder)
                  .readFirstSheet(FileUrl(path), QString::fromUtf16(filter->name), options, deadline, name, parser);
  if (outcome != SuiteRun::Outcome::Read)
    throw WorkbookError(
        u"LibreOffice Calc non riesce ad aprire \"%1\": il file è danneggiato o non è una cartella di lavoro."_s.arg(
            name));
  SheetTexts sheet = parser.finish();
  if (sheet.isBlank()) throw WorkbookError(u"Il primo foglio di \"%1\" è vuoto."_s.arg(name));
  sheet_ = std::move(sheet);
}

}  // namespace workbook
