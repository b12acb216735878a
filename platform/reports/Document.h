#pragma once
// A report laid out on pages: what each page draws, in millimetres from the
// paper's top left corner, ready for the screen, a printer or a PDF file.

#include "platform/reports/DataTable.h"
#include "platform/reports/Template.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <optional>
#include <unordered_map>
#include <vector>

namespace reports {

struct DrawOp {
  enum class Kind { Text, Line, Box, Image };
  Kind kind = Kind::Text;
  QRectF rect;  // Line: from topLeft to bottomRight
  QString text;
  FontSpec font;
  Align align = Align::Left;
  bool wrap = false;
  QColor color = Qt::black;
  double lineWidth = 0.2;
  bool border = true;
  QColor fill;
  QImage image;
  bool keepAspect = true;
  bool overflow = false;  // Text: does not fit its box even at the smallest size, so it is cut
  QString wholeText;      // Text: the whole value of a text cut to its box
  double designedSize = 0;  // Text: the font size of the template when it was shrunk to fit, else 0
};

// A text that did not fit its box even when shrunk to the smallest size
// the engine allows: drawn at that size cut to its box, ending in "…" (a
// wrapping text on the lines its box holds). The text here is the whole
// value.
struct Overflow {
  int page = 0;  // 0-based
  QString text;
  QRectF rect;   // the box, mm from the paper's corner
};

struct Page {
  std::vector<DrawOp> ops;
};

// How the pages of a report made for a bigger sheet go on the smaller paper
// a printer prints: each part of a page on a sheet of that paper of its
// own, centred in the area the printer prints, turned where it fits so and
// made smaller only where it does not fit at all.
struct Placement {
  enum class Kind {
    Labels,  // each label of a sheet of labels on its own
    Scaled   // each page whole
  };
  Kind kind = Kind::Scaled;
  PageSetup sheet;        // the paper printed, as each part goes on it
  bool turned = false;    // the paper printed the other way round from the print's
  double scale = 1;       // the parts at this fraction of their size
  QSizeF partSize;        // mm: a label, or the area of a page that holds anything
  QRectF target;          // mm on the sheet: where each part goes
  struct Part {
    int page = 0;  // 0-based
    QRectF area;   // mm on the page; what lies in it prints
  };
  std::vector<Part> parts;  // in the order they print
};

struct Document {
  PageSetup page;
  QString title;  // the job's name in the printer's queue
  std::vector<Page> pages;
  std::vector<Overflow> overflows;
  // On a printer: the pages' parts on sheets of their own. Unset: each page
  // on the paper it is laid out on (the screen and an export show the
  // pages so anyway).
  std::optional<Placement> placement;
  int pageCount() const { return static_cast<int>(pages.size()); }
  // Every text drawn, page after page, in drawing order (tests, exports).
  QStringList texts(int page) const;
};

// What a report prints: its rows, the rows of each sub-report object (by
// the object; an object without rows prints its headers and footers only)
// and the values of its parameters.
struct Binding {
  const DataTable* main = nullptr;
  std::unordered_map<const Item*, const DataTable*> subreports;
  QHash<QString, QString> parameters;
};

// Lays the template out on pages. Throws ReportError.
Document compose(const Template& tpl, const Binding& binding);

// The text of a field, total or formula value with the item's format.
QString formatValue(const Item& item, const QVariant& value, archive::FieldKind kind);

// The width in millimetres of the text's widest line in the font, as the
// engine measures it; or as a device of that resolution (dots per inch)
// draws it: a font's advances round otherwise at each resolution, a long
// line a few per cent wider or narrower.
double textWidth(const FontSpec& font, const QString& text);
double textWidth(const FontSpec& font, const QString& text, double dpi);

// The height in millimetres that the text takes in a box of that width,
// word-wrapped in the font.
double wrappedTextHeight(const FontSpec& font, const QString& text, double width);

// Where a text word-wrapped in a box of that width is cut so that its first
// part takes at most `room` millimetres: the index of the first character
// of the first line that does not fit (0 when not even one line fits, the
// text's size when it all fits). The lines after the cut wrap as they did.
qsizetype wrappedTextBreak(const FontSpec& font, const QString& text, double width, double room);

// The font size (points) at which the text fits the box: its own size when
// it fits, else the largest smaller one down to half of it (never below 4
// points); nullopt when even that does not fit. A wrapping text fits when
// its lines hold in the box's width and height (height is free when it
// grows), a single line when it holds in the width and its line in the
// height.
std::optional<double> fittingSize(const FontSpec& font, const QString& text, const QSizeF& box, bool wrap, bool grow);

// The longest beginning of the text that, followed by "…", fits the box in
// the font: on one line, or wrapped in the box's width and height.
QString cutToBox(const FontSpec& font, const QString& text, const QSizeF& box, bool wrap);

// The lines of a text word-wrapped in a box of that width (mm), as the
// engine measures them: every device draws these lines, whatever its own
// fonts' metrics at its resolution would wrap.
QStringList wrappedLines(const FontSpec& font, const QString& text, double width);

// The text broken into lines of the width (mm) in the font: at blanks, and
// a word longer than the width inside it; the lines joined by "\n".
QString breakLines(const FontSpec& font, const QString& text, double width);

}  // namespace reports
