/*
 * Turns the XML of a print template into a Template tree, or throws ReportError at the first thing
 * it cannot accept. loadTemplate reads the file and hands its bytes to parseTemplate, which parses
 * them with pugixml, checks the nesting, replaces the includes by the content of their files and
 * checks the nesting again. Only then does a Reader walk the finished tree and build page,
 * sections, groups, items and sub-reports, calling itself for nested layouts. The order matters:
 * the recursive steps rely on the depth having been checked before they start. Last, the
 * placeholders found in the texts are added to the declared parameters.
 */
#include "platform/reports/Template.h"

#include "platform/reports/Expression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <pugixml.hpp>

namespace reports {

// The text is kept twice: as UTF-8 in the base class, so that what() works for code that knows
// only std::exception, and as the QString that message() returns without a conversion back.
ReportError::ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// Counts files within files, not elements. The template itself is at depth 0, so a chain of 16
// parts is read and an <include> met in the sixteenth is refused. This is also what ends a part
// that includes itself.
constexpr int kMaxIncludeDepth = 16;

QString str(const pugi::char_t* text) { return QString::fromUtf8(text); }

// The fallback stands in for a missing attribute, not for an empty one: paper="" gives an empty
// string, not "A4".
QString attr(const pugi::xml_node& node, const char* name, const QString& fallback = {}) {
  const pugi::xml_attribute a = node.attribute(name);
  return a ? str(a.value()) : fallback;
}

// Being [[noreturn]], it lets functions such as align() and flag() end on a call to it without a
// return value.
[[noreturn]] void fail(const QString& file, const QString& what) {
  throw ReportError(QStringLiteral("Modello di stampa %1: %2").arg(QDir::toNativeSeparators(file), what));
}

// Reads elements of a tree whose includes are already expanded. By then nothing tells which file
// an element came from, so messages name the main template, and pictures are looked up in its
// folder even when a part in another folder brought them in.
struct Reader {
  QString file;  // for messages
  QString folder;

  double number(const pugi::xml_node& node, const char* name, double fallback) const {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    bool ok = false;
    const double v = str(a.value()).trimmed().toDouble(&ok);
    if (!ok) fail(file, QStringLiteral("l'attributo %1 di <%2> non è un numero: \"%3\"").arg(QString::fromLatin1(name), str(node.name()), str(a.value())));
    return v;
  }

  bool flag(const pugi::xml_node& node, const char* name, bool fallback) const {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    const QString v = str(a.value()).trimmed().toLower();
    // The Italian yes is taken without its accent; "sì" falls through to the error below.
    if (v == u"true" || v == u"1" || v == u"yes" || v == u"si") return true;
    if (v == u"false" || v == u"0" || v == u"no") return false;
    fail(file, QStringLiteral("l'attributo %1 di <%2> vuole true o false: \"%3\"").arg(QString::fromLatin1(name), str(node.name()), str(a.value())));
  }

  QColor colour(const pugi::xml_node& node, const char* name, const QColor& fallback) const {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return fallback;
    const QColor c = QColor::fromString(str(a.value()).trimmed());
    if (!c.isValid()) fail(file, QStringLiteral("colore non valido: \"%1\"").arg(str(a.value())));
    return c;
  }

  // base comes by value, so what an element sets reaches its own children and not its siblings.
  // Fonts pass from the report to the section to the item: with size="12" on the section and
  // bold="true" on the item, the item is 12 points, bold, in the report's family.
  FontSpec font(const pugi::xml_node& node, FontSpec base) const {
    base.family = attr(node, "font", base.family);
    base.size = number(node, "size", base.size);
    base.bold = flag(node, "bold", base.bold);
    base.italic = flag(node, "italic", base.italic);
    base.underline = flag(node, "underline", base.underline);
    return base;
  }

  Align align(const pugi::xml_node& node) const {
    const QString a = attr(node, "align", QStringLiteral("left")).toLower();
    if (a == u"left") return Align::Left;
    if (a == u"center" || a == u"centre") return Align::Center;
    if (a == u"right") return Align::Right;
    fail(file, QStringLiteral("allineamento non valido: \"%1\"").arg(a));
  }

  // Null means the attribute is absent, and the callers give that its meaning: no condition for
  // visible and where, an error for the expr of a formula.
  ExpressionPtr expression(const pugi::xml_node& node, const char* name) const {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) return nullptr;
    try {
      return Expression::parse(str(a.value()));
    } catch (const ReportError& e) {
      // The parser knows only the expression text, so its message is wrapped in a new error that
      // adds the file, the element and the attribute.
      fail(file, QStringLiteral("attributo %1 di <%2>: %3").arg(QString::fromLatin1(name), str(node.name()), e.message()));
    }
  }

  // Reads a list such as "Cliente, Data desc" into two keys, the first ascending and the second
  // descending. Words are separated by spaces, so a column whose name contains a space cannot be
  // named here: its second word would be taken for the order and refused.
  std::vector<SortKey> sortKeys(const pugi::xml_node& node) const {
    std::vector<SortKey> keys;
    for (const QString& part : attr(node, "sort").split(u',', Qt::SkipEmptyParts)) {
      const QStringList words = part.simplified().split(u' ');
      SortKey k;
      k.column = words.value(0);
      // value() gives an empty string past the end of the list, which stands for a column without
      // asc or desc.
      const QString order = words.value(1).toLower();
      if (words.size() > 2 || (!order.isEmpty() && order != u"asc" && order != u"desc"))
        fail(file, QStringLiteral("ordinamento non valido: \"%1\"").arg(part.trimmed()));
      k.descending = order == u"desc";
      keys.push_back(k);
    }
    return keys;
  }

  QRectF box(const pugi::xml_node& node) const {
    return QRectF(number(node, "x", 0), number(node, "y", 0), number(node, "w", 0), number(node, "h", 0));
  }

  // Shared by text, field, total and formula. The -1 values mean "not stated" and must stay
  // distinct from 0, which for decimals is a real choice.
  void numberFormat(const pugi::xml_node& node, Item& item) const {
    item.format = attr(node, "format").toLower();
    static const QStringList formats = {QString(), QStringLiteral("text"), QStringLiteral("number"), QStringLiteral("integer"),
                                        QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("time"),
                                        QStringLiteral("boolean")};
    if (!formats.contains(item.format)) fail(file, QStringLiteral("formato non previsto: \"%1\"").arg(item.format));
    item.decimals = static_cast<int>(number(node, "decimals", -1));
    item.maxDecimals = static_cast<int>(number(node, "maxDecimals", -1));
    // Set only when the attribute is there, so that grouping="false" (0) can be told from no
    // attribute at all (-1, the default for the column's type).
    if (node.attribute("grouping")) item.grouping = flag(node, "grouping", true) ? 1 : 0;
    item.blankWhenZero = flag(node, "blankWhenZero", false);
    item.prefix = attr(node, "prefix");
    item.suffix = attr(node, "suffix");
    item.singular = attr(node, "singular");
    // The item's own initial values serve as fallback, so the default words are written once, in
    // the declaration of Item.
    item.trueText = attr(node, "trueText", item.trueText);
    item.falseText = attr(node, "falseText", item.falseText);
  }

  // Reads first the attributes common to the item kinds, then those the tag calls for. The font
  // passed in is the section's, already resolved.
  Item item(const pugi::xml_node& node, const FontSpec& font) const {
    Item it;
    const QString tag = str(node.name());
    it.name = attr(node, "name");
    it.font = this->font(node, font);
    it.align = align(node);
    it.color = colour(node, "color", Qt::black);
    it.wrap = flag(node, "wrap", false);
    it.grow = flag(node, "grow", false);
    // A box can grow only by adding lines, so grow wins even over an explicit wrap="false".
    if (it.grow) it.wrap = true;
    it.rect = box(node);
    it.visible = expression(node, "visible");
    it.running = flag(node, "running", false);
    if (tag == u"text") {
      it.kind = ItemKind::Text;
      // The value attribute wins over the text inside the element, which is used only when value
      // is missing.
      it.text = attr(node, "value", str(node.text().get()));
      numberFormat(node, it);
    } else if (tag == u"field") {
      it.kind = ItemKind::Field;
      it.column = attr(node, "column");
      if (it.column.isEmpty()) fail(file, QStringLiteral("<field> senza column"));
      numberFormat(node, it);
    } else if (tag == u"total") {
      it.kind = ItemKind::Total;
      it.column = attr(node, "column");
      const QString k = attr(node, "kind", QStringLiteral("sum")).toLower();
      if (k == u"sum") it.total = TotalKind::Sum;
      else if (k == u"count") it.total = TotalKind::Count;
      else if (k == u"average") it.total = TotalKind::Average;
      else if (k == u"min") it.total = TotalKind::Minimum;
      else if (k == u"max") it.total = TotalKind::Maximum;
      else fail(file, QStringLiteral("totale non previsto: \"%1\"").arg(k));
      // Counting can go by rows alone, so count is the one kind that may leave the column out.
      if (it.column.isEmpty() && it.total != TotalKind::Count) fail(file, QStringLiteral("<total> senza column"));
      const QString scope = attr(node, "scope", QStringLiteral("group")).toLower();
      if (scope != u"group" && scope != u"report") fail(file, QStringLiteral("ambito del totale non previsto: \"%1\"").arg(scope));
      it.reportScope = scope == u"report";
      numberFormat(node, it);
    } else if (tag == u"formula") {
      it.kind = ItemKind::Formula;
      it.expr = expression(node, "expr");
      if (!it.expr) fail(file, QStringLiteral("<formula> senza expr"));
      const QString scope = attr(node, "scope", QStringLiteral("group")).toLower();
      if (scope != u"group" && scope != u"report") fail(file, QStringLiteral("ambito della formula non previsto: \"%1\"").arg(scope));
      it.reportScope = scope == u"report";
      numberFormat(node, it);
    } else if (tag == u"line") {
      it.kind = ItemKind::Line;
      // Replaces the rectangle read above from x, y, w and h. It holds two end points, not an
      // area: from (10, 5) to (60, 5) it is 50 wide and 0 high, and a line drawn leftwards or
      // upwards has a negative size. Normalizing it or testing it with isEmpty() would lose valid
      // lines.
      it.rect = QRectF(QPointF(number(node, "x1", 0), number(node, "y1", 0)), QPointF(number(node, "x2", 0), number(node, "y2", 0)));
      // For lines and boxes width is the thickness of the stroke; the width of a box is w.
      it.lineWidth = number(node, "width", it.lineWidth);
    } else if (tag == u"box") {
      it.kind = ItemKind::Box;
      it.lineWidth = number(node, "width", it.lineWidth);
      it.border = flag(node, "border", true);
      it.fill = colour(node, "fill", QColor());
    } else if (tag == u"picture") {
      it.kind = ItemKind::Picture;
      it.column = attr(node, "column");
      it.file = attr(node, "file");
      // filePath leaves an absolute path as it is and puts the folder before a relative one.
      if (!it.file.isEmpty()) it.file = QDir(folder).filePath(it.file);
      it.keepAspect = flag(node, "keepAspect", true);
      if (it.column.isEmpty() && it.file.isEmpty()) fail(file, QStringLiteral("<picture> senza column né file"));
    } else if (tag == u"subreport") {
      it.kind = ItemKind::Subreport;
      if (it.name.isEmpty()) fail(file, QStringLiteral("<subreport> senza name"));
      const QString link = attr(node, "link");
      if (!link.isEmpty()) {
        // "IdOrdine=Ordine" links the main row's IdOrdine to the sub-report's Ordine; without an
        // equals sign the same name serves for both sides. Only the first equals sign divides.
        const qsizetype eq = link.indexOf(u'=');
        it.linkMain = (eq < 0 ? link : link.left(eq)).trimmed();
        it.linkSub = (eq < 0 ? link : link.mid(eq + 1)).trimmed();
      }
      it.hideWhenEmpty = flag(node, "hideWhenEmpty", false);
      const QString source = attr(node, "source", QStringLiteral("job")).toLower();
      if (source != u"job" && source != u"rows") fail(file, QStringLiteral("source non previsto: \"%1\"").arg(source));
      it.sourceRows = source == u"rows";
      it.where = expression(node, "where");
      auto layout = std::make_shared<Layout>();
      layout->name = it.name;
      // Set before the children are read, because their sections take their starting font from the
      // layout.
      layout->font = it.font;
      layout->sort = sortKeys(node);
      // With no page, a pageHeader, pageFooter or parameter inside a sub-report is refused as
      // unknown. The call comes back to item() for sub-reports within this one; the depth check
      // made before reading bounds that recursion.
      readLayoutChildren(node, *layout, nullptr);
      it.subreport = std::move(layout);
    } else {
      fail(file, QStringLiteral("elemento <%1> non previsto in una sezione").arg(tag));
    }
    return it;
  }

  // Builds a section and its items. The font attributes of the section are not stored in it: they
  // reach the output only through the items that inherit them.
  Section section(const pugi::xml_node& node, SectionKind kind, const FontSpec& font) const {
    Section s;
    s.kind = kind;
    s.name = attr(node, "name");
    s.height = number(node, "height", 0);
    s.newPageBefore = flag(node, "newPageBefore", false);
    s.newPageAfter = flag(node, "newPageAfter", false);
    s.visible = expression(node, "visible");
    s.columns = static_cast<int>(number(node, "columns", 1));
    // The value is already cut to a whole number here, so 0.5 counts as 0 and is refused. Other
    // kinds of section may still state columns="1".
    if (s.columns < 1 || (s.columns > 1 && kind != SectionKind::Detail))
      fail(file, QStringLiteral("columns vale solo per <detail>, da 1 in su"));
    s.columnWidth = number(node, "columnWidth", 0);
    const FontSpec sectionFont = this->font(node, font);
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      s.items.push_back(item(child, sectionFont));
    }
    return s;
  }

  // Sorts the children into the layout's lists by tag. Order in the file counts only among
  // elements of the same tag: a detail may stand before a group, but the first <group> is the
  // outermost. page is null for a sub-report.
  void readLayoutChildren(const pugi::xml_node& node, Layout& layout, Template* page) const {
    for (const pugi::xml_node& child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      const QString tag = str(child.name());
      if (tag == u"reportHeader") layout.reportHeaders.push_back(section(child, SectionKind::ReportHeader, layout.font));
      else if (tag == u"detail") layout.details.push_back(section(child, SectionKind::Detail, layout.font));
      else if (tag == u"reportFooter") layout.reportFooters.push_back(section(child, SectionKind::ReportFooter, layout.font));
      else if (tag == u"group") {
        Group g;
        g.column = attr(child, "column");
        if (g.column.isEmpty()) fail(file, QStringLiteral("<group> senza column"));
        g.repeatHeader = flag(child, "repeatHeader", false);
        for (const pugi::xml_node& part : child.children()) {
          if (part.type() != pugi::node_element) continue;
          const QString ptag = str(part.name());
          if (ptag == u"header") g.headers.push_back(section(part, SectionKind::GroupHeader, layout.font));
          else if (ptag == u"footer") g.footers.push_back(section(part, SectionKind::GroupFooter, layout.font));
          else fail(file, QStringLiteral("elemento <%1> non previsto in <group>").arg(ptag));
        }
        layout.groups.push_back(std::move(g));
      } else if (page && tag == u"pageHeader") page->pageHeaders.push_back(section(child, SectionKind::PageHeader, layout.font));
      else if (page && tag == u"pageFooter") page->pageFooters.push_back(section(child, SectionKind::PageFooter, layout.font));
      else if (page && tag == u"parameter") {
        const QString name = attr(child, "name");
        if (name.isEmpty()) fail(file, QStringLiteral("<parameter> senza name"));
        // The name is kept as written and compared as text with the placeholders collected later,
        // so a declaration matches the text {?Data} only if it is written "{?Data}", braces
        // included. A repeated one keeps its first place.
        if (!page->parameters.contains(name)) page->parameters.push_back(name);
      } else fail(file, QStringLiteral("elemento <%1> non previsto in <%2>").arg(tag, str(node.name())));
    }
  }
};

// The next element among node and its following siblings; none at the end.
pugi::xml_node elementFrom(pugi::xml_node node) {
  while (node && node.type() != pugi::node_element) node = node.next_sibling();
  return node;
}

// Calls visit(element, level) for every element below top in document
// order, top counting as the first level; walked without recursion, so a
// tree of any depth is walked without overrunning the stack.
template <typename Visit>
void walkBelow(const pugi::xml_node& top, Visit&& visit) {
  // depth is at every step the level of node. For a root holding a, which holds b, and then c, the
  // visits are a at 2, b at 3 and c at 2.
  int depth = 1;
  pugi::xml_node node = top;
  for (;;) {
    if (const pugi::xml_node child = elementFrom(node.first_child())) {
      visit(child, ++depth);
      node = child;
      continue;
    }
    // Up to the next element not yet walked.
    for (;;) {
      // Tested before looking for a sibling, so the walk never leaves top for the elements beside
      // it.
      if (node == top) return;
      if (const pugi::xml_node sibling = elementFrom(node.next_sibling())) {
        visit(sibling, depth);
        node = sibling;
        break;
      }
      node = node.parent();
      --depth;
    }
  }
}

// Refuses a tree whose elements nest deeper than kMaxElementDepth, top
// counting as the first level.
void checkDepth(const pugi::xml_node& top, const QString& file) {
  // Level 64 passes and level 65 throws, which also ends the walk there.
  walkBelow(top, [&file](const pugi::xml_node& node, int depth) {
    if (depth > kMaxElementDepth)
      fail(file, QStringLiteral("elementi annidati troppo in profondità: un modello ne ha al più %1 livelli, "
                                "compresi quelli delle parti incluse (<%2>)")
                     .arg(kMaxElementDepth)
                     .arg(str(node.name())));
  });
}

// What the includes of one template have brought in so far, against the
// bounds: a part included many times over, by parts themselves included
// many times, multiplies itself, and is refused as soon as the copies pass
// the bound, before they are made.
struct IncludeBudget {
  QString report;  // the template read, for the message
  int includes = 0;
  qint64 elements = 0;

  // Called before the file is opened, so a refused include costs no reading.
  void include(const QString& path) {
    if (++includes > kMaxIncludes)
      fail(report, QStringLiteral("le parti incluse sono troppe: al più %1 <include> in un modello, contati quelli "
                                  "delle parti incluse ogni volta che sono incluse (l'ultima %2)")
                       .arg(kMaxIncludes)
                       .arg(QDir::toNativeSeparators(path)));
  }
  // Counts the elements below the part's root, about to be copied in, and
  // refuses them past the bound.
  void copy(const pugi::xml_node& root, const QString& path) {
    // A nested part counts again at each level it is copied through. If B has 100 elements and A
    // has 20 of its own besides the include of B, copying B into A adds 100 and copying A into the
    // template adds 120: 220 in all.
    walkBelow(root, [&](const pugi::xml_node&, int) {
      if (++elements > kMaxIncludedElements)
        fail(report, QStringLiteral("le parti incluse portano troppi elementi: al più %1 in un modello, contate le "
                                    "parti incluse ogni volta che sono incluse (l'ultima %2)")
                         .arg(kMaxIncludedElements)
                         .arg(QDir::toNativeSeparators(path)));
    });
  }
};

// Replaces every <include file="..."/> below node by the children of the
// root of that file, itself expanded, the file named relative to folder.
void expandIncludes(pugi::xml_node node, const QString& folder, const QString& file, int depth, IncludeBudget& budget) {
  for (pugi::xml_node child = node.first_child(); child;) {
    // Taken before child is replaced, so the walk goes on after the inserted pieces. They are
    // already expanded, against the folder of their own part, and must not be walked again against
    // this one.
    pugi::xml_node next = child.next_sibling();
    if (child.type() == pugi::node_element && str(child.name()) == u"include") {
      const QString name = attr(child, "file");
      if (name.isEmpty()) fail(file, QStringLiteral("<include> senza file"));
      if (depth >= kMaxIncludeDepth) fail(file, QStringLiteral("troppi <include> annidati (%1)").arg(name));
      const QString path = QDir(folder).filePath(name);
      budget.include(path);
      QFile in(path);
      // An unreadable part is reported against the file that asks for it, while bad XML below is
      // reported against the part itself.
      if (!in.open(QIODevice::ReadOnly)) fail(file, QStringLiteral("impossibile leggere il file incluso %1").arg(QDir::toNativeSeparators(path)));
      const QByteArray bytes = in.readAll();
      pugi::xml_document part;
      const pugi::xml_parse_result ok = part.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
      if (!ok) fail(path, QStringLiteral("XML non valido: %1").arg(QString::fromUtf8(ok.description())));
      pugi::xml_node root = part.document_element();
      // Must come before the call below, which recurses once per level of elements.
      checkDepth(root, path);
      // Includes within the part are relative to the part's own folder, not to that of the
      // template.
      expandIncludes(root, QFileInfo(path).absolutePath(), path, depth + 1, budget);
      budget.copy(root, path);
      // Each piece goes in just before the <include>, which keeps the part's order and is why the
      // <include> is removed only afterwards. The nodes are copied because part and its tree end
      // with this block. The part's root is dropped with its attributes; only its children arrive.
      for (const pugi::xml_node& piece : root.children()) node.insert_copy_before(piece, child);
      node.remove_child(child);
    } else if (child.type() == pugi::node_element) {
      // Same depth, since going into an element opens no file.
      expandIncludes(child, folder, file, depth, budget);
    }
    child = next;
  }
}

// Declared ahead because the two functions call each other, through the sub-reports.
void collectPlaceholders(const Layout& layout, QStringList& out);

void collectFrom(const std::vector<Section>& sections, QStringList& out) {
  // Finds {?Da} and {?A} in "Dal {?Da} al {?A}", and passes over {Nome}, which has no question
  // mark.
  static const QRegularExpression parameter(QStringLiteral("\\{\\?[^}]*\\}"));
  for (const Section& s : sections)
    for (const Item& it : s.items) {
      if (it.kind == ItemKind::Text) {
        auto m = parameter.globalMatch(it.text);
        while (m.hasNext()) {
          const QString name = m.next().captured(0);
          if (!out.contains(name)) out.push_back(name);
        }
      } else if (it.kind == ItemKind::Subreport && it.subreport) {
        collectPlaceholders(*it.subreport, out);
      }
    }
}

// The order sets where undeclared parameters land in the list. It is not the order of
// sectionsInOrder: a group's footers come right after its headers, before the details.
void collectPlaceholders(const Layout& layout, QStringList& out) {
  collectFrom(layout.reportHeaders, out);
  for (const Group& g : layout.groups) {
    collectFrom(g.headers, out);
    collectFrom(g.footers, out);
  }
  collectFrom(layout.details, out);
  collectFrom(layout.reportFooters, out);
}

}  // namespace

// Names are matched without regard to case. An unknown one gives a default QSizeF, whose isEmpty()
// is true; parseTemplate takes that as the sign to ask for width and height.
QSizeF paperSize(const QString& paper) {
  const QString p = paper.toLower();
  if (p == u"a3") return {297, 420};
  if (p == u"a4") return {210, 297};
  if (p == u"a5") return {148, 210};
  if (p == u"letter") return {215.9, 279.4};
  if (p == u"legal") return {215.9, 355.6};
  return {};
}

// The path serves for messages and for the default name and is not opened here, so it may be
// empty; relative includes and pictures depend on baseFolder alone.
std::shared_ptr<Template> parseTemplate(const QByteArray& xml, const QString& baseFolder, const QString& path) {
  const QString file = path.isEmpty() ? QStringLiteral("(testo)") : path;
  pugi::xml_document doc;
  const pugi::xml_parse_result ok = doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()));
  if (!ok) fail(file, QStringLiteral("XML non valido: %1").arg(QString::fromUtf8(ok.description())));
  pugi::xml_node root = doc.document_element();
  if (str(root.name()) != u"report") fail(file, QStringLiteral("l'elemento principale deve essere <report>"));
  // Each part measured before it is expanded, the whole once its parts are in.
  checkDepth(root, file);
  IncludeBudget budget{file};
  expandIncludes(root, baseFolder, file, 0, budget);
  // Parts that pass on their own can be too deep together. An <include> at level 40 of a part 30
  // levels deep puts the part's second level at 40 and its last at 68, past the 64 allowed. The
  // Reader's recursion rests on this second check.
  checkDepth(root, file);

  Reader reader{file, baseFolder};
  auto t = std::make_shared<Template>();
  t->path = path;
  // Without a name the file name serves, less its last extension: "fattura.v2.xml" gives
  // "fattura.v2".
  t->name = attr(root, "name", QFileInfo(path).completeBaseName());
  t->title = attr(root, "title");
  // Read before any section, because readLayoutChildren hands this font down to them.
  t->font = reader.font(root, FontSpec{});
  t->sort = reader.sortKeys(root);

  PageSetup& page = t->page;
  page.paper = attr(root, "paper", QStringLiteral("A4"));
  const QString orientation = attr(root, "orientation", QStringLiteral("portrait")).toLower();
  if (orientation != u"portrait" && orientation != u"landscape")
    fail(file, QStringLiteral("orientamento non previsto: \"%1\"").arg(orientation));
  page.orientation = orientation == u"landscape" ? Orientation::Landscape : Orientation::Portrait;
  QSizeF size = paperSize(page.paper);
  // Reached for an unknown paper name only; with a known one, width and height on the root are
  // ignored.
  if (size.isEmpty()) {
    size = QSizeF(reader.number(root, "width", 0), reader.number(root, "height", 0));
    if (size.width() <= 0 || size.height() <= 0)
      fail(file, QStringLiteral("carta \"%1\" sconosciuta e senza width e height").arg(page.paper));
    page.paper = QStringLiteral("custom");
  }
  // Applies to custom sizes too, so these are given as for portrait: width="100" height="150" in
  // landscape makes a page 150 wide and 100 high.
  if (page.orientation == Orientation::Landscape) size.transpose();
  page.width = size.width();
  page.height = size.height();
  // The common value is the fallback for the four sides: margins="5" marginTop="20" gives 20 at
  // the top and 5 elsewhere.
  const double margin = reader.number(root, "margins", 10);
  page.marginLeft = reader.number(root, "marginLeft", margin);
  page.marginTop = reader.number(root, "marginTop", margin);
  page.marginRight = reader.number(root, "marginRight", margin);
  page.marginBottom = reader.number(root, "marginBottom", margin);
  if (const QString labels = attr(root, "labels"); !labels.isEmpty()) {
    // Two counts from 1 to 99 with a small x between them and no leading zero: "3x8" is 3 across
    // and 8 down, "0x8" and "100x2" are refused.
    static const QRegularExpression grid(QStringLiteral("^([1-9][0-9]?)x([1-9][0-9]?)$"));
    const QRegularExpressionMatch m = grid.match(labels.trimmed());
    if (!m.hasMatch())
      fail(file, QStringLiteral("etichette non previste: \"%1\" (etichette in larghezza x in altezza, come \"3x8\")")
                     .arg(labels));
    // As margins default to 10, a sheet of labels has to state margins="0"; leaving them out is
    // refused.
    if (page.marginLeft != 0 || page.marginTop != 0 || page.marginRight != 0 || page.marginBottom != 0)
      fail(file, QStringLiteral("un foglio di etichette (labels) non ha margini"));
    t->labelsAcross = m.captured(1).toInt();
    t->labelsDown = m.captured(2).toInt();
  }

  // The same object is passed twice, as the layout to fill and as the page that takes page
  // headers, page footers and parameters. Declared parameters are thus in the list before the ones
  // found in texts are added, which keeps the declared order first.
  reader.readLayoutChildren(root, *t, t.get());
  collectFrom(t->pageHeaders, t->parameters);
  collectPlaceholders(*t, t->parameters);
  collectFrom(t->pageFooters, t->parameters);
  return t;
}

// A file that cannot be opened throws here; errors in its content come from parseTemplate.
std::shared_ptr<Template> loadTemplate(const QString& path) {
  QFile in(path);
  if (!in.open(QIODevice::ReadOnly))
    throw ReportError(QStringLiteral("Impossibile aprire il modello di stampa %1").arg(QDir::toNativeSeparators(path)));
  // The absolute folder makes includes and picture paths independent of the current directory,
  // also when a picture is opened later.
  return parseTemplate(in.readAll(), QFileInfo(path).absolutePath(), path);
}

// The pointers lead into the vectors of layout and page: they hold only while both live and no
// section is added or removed. Sub-reports within the sections are not entered. Without page the
// page headers and footers are left out.
std::vector<const Section*> sectionsInOrder(const Layout& layout, const Template* page) {
  std::vector<const Section*> out;
  for (const Section& s : layout.reportHeaders) out.push_back(&s);
  if (page)
    for (const Section& s : page->pageHeaders) out.push_back(&s);
  for (const Group& g : layout.groups)
    for (const Section& s : g.headers) out.push_back(&s);
  for (const Section& s : layout.details) out.push_back(&s);
  // Groups close in the reverse of the order they open: for groups A and B the headers go A, B and
  // the footers B, A. Several footers of one group keep their order in the file.
  for (auto g = layout.groups.rbegin(); g != layout.groups.rend(); ++g)
    for (const Section& s : g->footers) out.push_back(&s);
  for (const Section& s : layout.reportFooters) out.push_back(&s);
  if (page)
    for (const Section& s : page->pageFooters) out.push_back(&s);
  return out;
}

}  // namespace reports
