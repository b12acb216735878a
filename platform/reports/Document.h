#pragma once
// A report laid out on pages: what each page draws, in millimetres from the
// paper's top left corner, ready for the screen, a printer or a PDF file.

#include "platform/reports/DataTable.h"
#include "platform/reports/Template.h"

#include <QHash>
#include <QImage>
#include <QString>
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
};

struct Page {
  std::vector<DrawOp> ops;
};

struct Document {
  PageSetup page;
  std::vector<Page> pages;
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

// The text of a field or total value with the item's format.
QString formatValue(const Item& item, const QVariant& value, archive::FieldKind kind);

// The height in millimetres that the text takes in a box of that width,
// word-wrapped in the font.
double wrappedTextHeight(const FontSpec& font, const QString& text, double width);

}  // namespace reports
