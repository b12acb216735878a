#pragma once
// A report template as the engine reads it from its XML file (FORMAT.md in
// this folder describes the format): the page, the sections of the report
// and of its groups, the items placed in them, and the sub-reports with
// their own layouts. Lengths are millimetres from the section's top left.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

namespace reports {

// Every failure of the engine: a template that cannot be read, a bad
// attribute, an export that cannot be written.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message);
  QString message() const { return message_; }

 private:
  QString message_;
};

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };
enum class ItemKind { Text, Field, Total, Formula, Line, Box, Picture, Subreport };
enum class TotalKind { Sum, Count, Average, Minimum, Maximum };
enum class Align { Left, Center, Right };
enum class Orientation { Portrait, Landscape };

struct FontSpec {
  QString family = QStringLiteral("DejaVu Sans");
  double size = 9;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

struct Layout;
class Expression;
using ExpressionPtr = std::shared_ptr<const Expression>;

struct Item {
  ItemKind kind = ItemKind::Text;
  QString name;   // the object's name (sub-reports are bound by it)
  QRectF rect;    // Line: from topLeft to bottomRight
  FontSpec font;
  Align align = Align::Left;
  QColor color = Qt::black;
  bool wrap = false;  // several lines within the box
  bool grow = false;  // the box (and its section) grows to hold the whole text

  QString text;    // Text: the literal with its {placeholders}
  QString column;  // Field, Total, Picture: the result column
  QString format;  // "", "text", "number", "integer", "date", "datetime", "time", "boolean"
  int decimals = -1;     // -1: 2 for decimal columns, 0 for whole numbers
  int maxDecimals = -1;  // more decimals shown when the value has them (a price of 234,664), -1: none
  int grouping = -1;     // thousands dots: -1 default (decimals yes, whole numbers no), 0 no, 1 yes
  bool blankWhenZero = false;
  QString prefix, suffix;
  QString singular;  // in place of suffix when the value is exactly 1 ("1 aliquota")
  QString trueText = QStringLiteral("Sì");
  QString falseText = QStringLiteral("No");

  TotalKind total = TotalKind::Sum;
  bool reportScope = false;  // a total over every row rather than the group's
  bool running = false;      // Total, Formula: over the scope's rows up to the current one

  ExpressionPtr expr;     // Formula: the value
  ExpressionPtr visible;  // shown only when true; none: always

  double lineWidth = 0.2;  // mm
  bool border = true;      // Box
  QColor fill;             // Box: invalid means none
  bool keepAspect = true;  // Picture
  QString file;            // Picture: a file beside the template instead of a column

  // Subreport: its layout, and the link of its rows to the row of the
  // section it stands in ("" shows all its rows).
  std::shared_ptr<Layout> subreport;
  QString linkMain, linkSub;
  bool hideWhenEmpty = false;
  bool sourceRows = false;  // source="rows": the rows of the section it stands in
  ExpressionPtr where;      // only the rows for which it is true
};

struct Section {
  SectionKind kind = SectionKind::Detail;
  QString name;
  double height = 0;
  bool newPageBefore = false;
  bool newPageAfter = false;
  ExpressionPtr visible;  // printed only when true; none: always
  int columns = 1;        // detail: rows side by side, across then down
  double columnWidth = 0; // the step from one column to the next (0: width / columns)
  std::vector<Item> items;
};

struct SortKey {
  QString column;
  bool descending = false;
};

struct Group {
  QString column;
  bool repeatHeader = false;  // the headers again at the top of a page the group continues on
  std::vector<Section> headers;
  std::vector<Section> footers;
};

// What a report and each of its sub-reports has.
struct Layout {
  QString name;
  FontSpec font;
  std::vector<SortKey> sort;  // the rows put in this order first (stable)
  std::vector<Section> reportHeaders;
  std::vector<Group> groups;  // outermost first
  std::vector<Section> details;
  std::vector<Section> reportFooters;
};

struct PageSetup {
  QString paper = QStringLiteral("A4");  // A3, A4, A5, Letter, Legal, or "custom"
  double width = 210;                   // mm, as printed (orientation applied)
  double height = 297;
  Orientation orientation = Orientation::Portrait;
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
};

struct Template : Layout {
  QString path;    // the file read
  QString title;   // the document's name, with {placeholders} of the first row
  PageSetup page;
  // A sheet of labels cut beforehand (`labels="3x8"`): so many labels of
  // one size across and down, from the paper's corner; 0 for any other.
  int labelsAcross = 0;
  int labelsDown = 0;
  std::vector<Section> pageHeaders;
  std::vector<Section> pageFooters;
  QStringList parameters;  // "{?Data}", in order of declaration (then of first use)
};

// Paper sizes in millimetres, portrait.
QSizeF paperSize(const QString& paper);

// The deepest nesting of elements a template may hold, its root and the
// parts it includes counted; a deeper one is refused when it is read, before
// anything walks it, so that no walk of the tree overruns the stack.
inline constexpr int kMaxElementDepth = 64;

// What the includes of one template may bring in, a part counted each time
// it is included (also by a part itself included many times): at most so
// many <include> read and so many elements copied in. More is refused when
// the template is read, as soon as the count passes the bound.
inline constexpr int kMaxIncludes = 1000;
inline constexpr qint64 kMaxIncludedElements = 100000;

// Reads a template file and the files it includes. Throws ReportError.
std::shared_ptr<Template> loadTemplate(const QString& path);
// The same from XML text; includes are looked up in baseFolder.
std::shared_ptr<Template> parseTemplate(const QByteArray& xml, const QString& baseFolder,
                                        const QString& path = QString());

// The sections of a layout in the order a walk meets them: report headers,
// page headers, group headers from the outermost, details, group footers
// from the innermost, report footers, page footers.
std::vector<const Section*> sectionsInOrder(const Layout& layout, const Template* page = nullptr);

}  // namespace reports
