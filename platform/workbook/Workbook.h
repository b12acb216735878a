#pragma once
// A partner's or a carrier's workbook, read only: the texts of its first
// sheet's cells as the office suite shows them (a number or a date in the
// cell's display format, Italian: "1.234,50", "01/03/2024"; a boolean "VERO"
// or "FALSO"; a formula by its value; a merged area in its top-left cell),
// by column and row counted from 0.
//
//   workbook::Workbook book(path);             // throws workbook::WorkbookError
//   const QString number = book.cellText(2, 1); // column C, second row
//   book.close();                               // or let it go out of scope
//
// Opening runs LibreOffice Calc once, headless, in a private profile of its
// own (Italian locale, macros off), asked for the first sheet by position as
// shown; the suite has ended, and its work folder is gone, when the
// constructor returns or throws. The suite's processes end with this program
// however it ends, and what a run that died left behind is removed at the
// next reading. The user's own office suite and documents are never
// touched. The path reaches the suite as a file URL argument, never through
// a shell. Every row of the sheet is read; what the suite writes is bounded
// while it writes it (columns and size), so that a sheet with a cell far out
// is refused at once.
//
// QtCore only.

#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

namespace workbook {

// The scale of a progress bar over a sheet's rows: the rows themselves are
// read to the sheet's end.
inline constexpr int kProgressScale = 5000;
// A sheet wider than this many columns (AMJ), or whose text passes this
// size, is refused.
inline constexpr int kMaxColumns = 1024;
inline constexpr qint64 kMaxSheetTextBytes = 256LL * 1024 * 1024;

// Why a workbook could not be read, in Italian, as the user reads it.
class WorkbookError : public std::runtime_error {
 public:
  explicit WorkbookError(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

// The cell texts of one sheet by row: rows[r][c] is the text of column c,
// row r; a cell past the end of its row, or a row past the last, is empty.
class SheetTexts {
 public:
  SheetTexts() = default;
  explicit SheetTexts(std::vector<QStringList> rows) : rows_(std::move(rows)) {}

  QString cellText(int column, int row) const;
  int rowCount() const { return static_cast<int>(rows_.size()); }
  // The longest row's length.
  int columnCount() const;
  // No row holds a non-empty cell.
  bool isBlank() const;
  // The row holds no non-empty cell (a row past the last included).
  bool rowIsBlank(int row) const;

 private:
  std::vector<QStringList> rows_;
};

// How the office suite is run.
struct SuiteOptions {
  // The suite's program: a name looked up on PATH, or a path.
  QString program = QStringLiteral("soffice");
  // The longest one reading may take; the suite is ended past it.
  std::chrono::milliseconds timeout{std::chrono::seconds(120)};
  // Where the private profile and the sheet's text are made for one reading
  // (removed afterwards); "" the system's temporary folder.
  QString workFolder;
  // Asked every few tens of milliseconds while the suite reads (a window
  // keeps answering in it); false ends the suite and the reading, which
  // throws WorkbookError with kReadingCancelled.
  std::function<bool()> keepReading;
};

// The message of a reading that keepReading ended.
inline constexpr char16_t kReadingCancelled[] = u"Lettura del file annullata: non è stato importato nulla.";

// The suite's program as found from the options; "" when it is not there.
QString FindSuite(const SuiteOptions& options = {});

// A workbook open for reading (.xlsx, .xlsm, .xlsb, .xls): its first sheet
// by position, every row, read once when it opens. Opening throws
// WorkbookError when the suite is missing or fails, when the file is not
// there, is empty, is protected by a password or is no workbook the suite
// can load, when the sheet is wider or larger than the bounds, when the
// reading takes longer than the options allow or is cancelled, and when the
// first sheet is empty. A suite that ends without the sheet and without a
// word of its own on the file is run once more, in a fresh profile, within
// the same time.
class Workbook {
 public:
  explicit Workbook(const QString& path, const SuiteOptions& options = {});

  QString cellText(int column, int row) const { return sheet_.cellText(column, row); }
  const SheetTexts& sheet() const { return sheet_; }
  // Frees the texts: every cell reads empty afterwards.
  void close() { sheet_ = SheetTexts(); }

 private:
  SheetTexts sheet_;
};

// The URL the suite is given for a path: "file://" and the absolute path
// with every character outside the unreserved set percent-encoded as UTF-8
// ("/tmp/l'elenco #1.xlsx" gives "file:///tmp/l%27elenco%20%231.xlsx").
QString FileUrl(const QString& path);

// The cell texts of the suite's comma-separated UTF-8 text of a sheet, read
// as the suite writes it, piece by piece: '"' quotes a field, '""' inside
// quotes is one '"', a line end inside quotes belongs to the cell. feed()
// throws WorkbookError (with the file name given) as soon as a row passes
// kMaxColumns or the text kMaxSheetTextBytes; finish() when the text stops
// inside quotes or lacks its final line end.
class SheetTextParser {
 public:
  explicit SheetTextParser(QString fileName);
  void feed(QByteArrayView bytes);
  SheetTexts finish();

 private:
  void endCell();
  QString fileName_;
  QStringDecoder utf8_{QStringConverter::Utf8};
  qint64 size_ = 0;
  std::vector<QStringList> rows_;
  QStringList cells_;
  QString cell_;
  bool quoted_ = false;
  bool quoteSeen_ = false;  // a '"' inside quotes, waiting for the next character
  bool lineEnded_ = true;
};

// The same for a whole text.
SheetTexts ParseSheetText(const QString& text, const QString& fileName);

}  // namespace workbook
