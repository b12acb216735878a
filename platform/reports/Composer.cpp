/*
 * Turns a report template and its data into pages of positioned drawing operations. compose runs a
 * Composer: layoutBody walks the rows and their groups, emitSection and sectionBands turn sections
 * into bands measured in millimetres, and place puts the bands on pages, breaking or splitting
 * them where the room ends. Sub-reports go through the same layoutBody, but their bands are
 * collected into the section that holds them. Page numbers and the list of overflowing texts are
 * filled in after the last page is closed. The free functions at the end measure, wrap, shrink and
 * cut texts on one reference device, and the layout relies on them agreeing with each other.
 */
#include "platform/regional/Regional.h"
#include "platform/reports/Document.h"
#include "platform/reports/Expression.h"
#include "platform/reports/Painting.h"

#include <QDate>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace reports {

namespace {

using archive::FieldKind;

constexpr double kReferenceDpi = 300.0;

// A piece of a section ready to go on a page: ops relative to its top left.
struct Band {
  // Millimetres the cursor moves when the band is put. Ops may reach below it, as texts standing
  // beside a sub-report do.
  double height = 0;
  std::vector<DrawOp> ops;
  bool breakBefore = false;
  bool breakAfter = false;
  const Section* across = nullptr;  // a detail printed in columns side by side
  double columnStep = 0;
  bool grown = false;  // a growing text made it taller than designed: it may flow onto the next page
};

// Cuts the band `room` millimetres from its top: what lies above stays, the
// rest is returned with its own top at the cut. A growing text across the
// cut is split between two of its lines; a box or an upright line across it
// is drawn in both parts; anything else across it moves the cut up to its
// top. nullopt when nothing would stay above the cut.
std::optional<Band> splitBand(Band& band, double room) {
  // Slack in millimetres for rounding in the coordinates: an op that ends exactly at the cut
  // counts as above it, not across it.
  constexpr double kEpsilon = 1e-6;
  // A text that overflows or was already cut with "…" stays in one piece, because its wholeText
  // describes the text as a unit.
  const auto splittable = [](const DrawOp& op) {
    return op.kind == DrawOp::Kind::Text && op.wrap && !op.overflow && op.wholeText.isEmpty();
  };
  const auto across = [](const DrawOp& op, double cut) {
    // A line may run upwards, with its bottom smaller than its top, hence the min and max.
    const double top = std::min(op.rect.top(), op.rect.bottom()), bottom = std::max(op.rect.top(), op.rect.bottom());
    return top < cut - kEpsilon && bottom > cut + kEpsilon;
  };
  double cut = room;
  // Repeated because a higher cut can cross ops that the lower one cleared. With room 50, a
  // picture from 40 to 60 moves the cut to 40, which may now cross a text from 30 to 45 and move
  // it again to 30. The cut only goes up, so the loop ends.
  for (bool moved = true; moved && cut > kEpsilon;) {
    moved = false;
    for (const DrawOp& op : band.ops) {
      if (!across(op, cut) || op.kind == DrawOp::Kind::Box || op.kind == DrawOp::Kind::Line) continue;
      if (splittable(op) && wrappedTextBreak(op.font, op.text, op.rect.width(), cut - op.rect.top()) > 0) continue;
      cut = op.rect.top();
      moved = true;
    }
  }
  if (cut <= kEpsilon) return std::nullopt;
  // Only a non-empty text counts as something above: a cut that left just frames, rules or
  // pictures on the page is refused, and the caller then moves the band whole.
  const bool somethingAbove = std::any_of(band.ops.begin(), band.ops.end(), [&](const DrawOp& op) {
    return op.kind == DrawOp::Kind::Text && !op.text.isEmpty() && op.rect.top() < cut - kEpsilon;
  });
  if (!somethingAbove) return std::nullopt;

  Band rest;
  rest.height = band.height - cut;
  // The break after the section belongs to its last part, so it moves to the rest and is cleared
  // on the upper part below. The rest counts as grown so that it can be split again on the next
  // page.
  rest.breakAfter = band.breakAfter;
  rest.grown = true;
  std::vector<DrawOp> kept;
  for (DrawOp& op : band.ops) {
    if (!across(op, cut)) {
      if (std::min(op.rect.top(), op.rect.bottom()) >= cut - kEpsilon) {
        op.rect.translate(0, -cut);
        rest.ops.push_back(std::move(op));
      } else {
        kept.push_back(std::move(op));
      }
      continue;
    }
    // Copied before op is altered: the lower part is worked out from the original rectangle and
    // text.
    DrawOp below = op;
    if (op.kind == DrawOp::Kind::Text) {
      // The break is a character index. If all the text fits above while its box still crosses the
      // cut, the index is the text's length and the lower part gets an empty text.
      const qsizetype at = wrappedTextBreak(op.font, op.text, op.rect.width(), cut - op.rect.top());
      QString first = op.text.left(at);
      while (!first.isEmpty() && first.back().isSpace()) first.chop(1);
      below.text = op.text.mid(at);
      op.text = first;
      // The lower box keeps what was left of the designed one, or more if the remaining lines need
      // it: a box ending 40 mm below the cut whose remaining text wraps to 43 mm becomes 43 mm,
      // and the rest grows with it.
      below.rect = QRectF(op.rect.left(), 0, op.rect.width(),
                          std::max(op.rect.bottom() - cut, wrappedTextHeight(op.font, below.text, op.rect.width())));
      rest.height = std::max(rest.height, below.rect.bottom());
      op.rect.setBottom(cut);
    } else if (op.kind == DrawOp::Kind::Line) {
      // An upright line: from its top to the cut, and on from the cut.
      const bool down = op.rect.top() <= op.rect.bottom();
      const double top = std::min(op.rect.top(), op.rect.bottom()), bottom = std::max(op.rect.top(), op.rect.bottom());
      op.rect = down ? QRectF(QPointF(op.rect.left(), top), QPointF(op.rect.right(), cut))
                     : QRectF(QPointF(op.rect.left(), cut), QPointF(op.rect.right(), top));
      below.rect = down ? QRectF(QPointF(below.rect.left(), 0), QPointF(below.rect.right(), bottom - cut))
                        : QRectF(QPointF(below.rect.left(), bottom - cut), QPointF(below.rect.right(), 0));
    } else {
      below.rect = QRectF(op.rect.left(), 0, op.rect.width(), op.rect.bottom() - cut);
      op.rect.setBottom(cut);
    }
    kept.push_back(std::move(op));
    rest.ops.push_back(std::move(below));
  }
  band.ops = std::move(kept);
  band.height = cut;
  band.breakAfter = false;
  return rest;
}

void shift(std::vector<DrawOp>& ops, double dx, double dy) {
  for (DrawOp& op : ops) op.rect.translate(dx, dy);
}

// The rows a section stands on: the current row and the rows its group
// totals run over.
struct Context {
  const DataTable* table = nullptr;
  // -1 when the table has no rows.
  int row = -1;
  // Half-open range: begin is the first row, end is one past the last.
  int begin = 0, end = 0;        // the group's rows
  int allBegin = 0, allEnd = 0;  // every row of the layout
};

bool isWholeKind(FieldKind k) {
  return k == FieldKind::AutoInc || k == FieldKind::Byte || k == FieldKind::SmallInt || k == FieldKind::Integer;
}

bool isNumberKind(FieldKind k) { return archive::isNumericKind(k) || k == FieldKind::AutoInc; }

// The rows a total or formula of the item runs over.
std::pair<int, int> scopeRows(const Item& item, const Context& ctx) {
  // A running total stops after the current row: in a group of rows 10 to 19, row 12 gives the
  // range 10 to 13, end excluded. With no current row (-1) the range stays whole.
  const int from = item.reportScope ? ctx.allBegin : ctx.begin;
  int to = item.reportScope ? ctx.allEnd : ctx.end;
  if (item.running && ctx.row >= from) to = std::min(to, ctx.row + 1);
  return {from, to};
}

// Goes through the rows of the item's scope and also returns, in kind, the type formatValue uses
// to pick a default format. Empty values are skipped, so 10, empty, 20 averages 15. Over no values
// a sum is 0, while average, minimum and maximum are null and print nothing.
QVariant total(const Item& item, const Context& ctx, FieldKind& kind) {
  const DataTable* t = ctx.table;
  const auto [from, to] = scopeRows(item, ctx);
  const int col = item.column.isEmpty() || !t ? -1 : t->column(item.column);
  const FieldKind colKind = t ? t->kind(col) : FieldKind::Unknown;
  if (item.total == TotalKind::Count) {
    kind = FieldKind::Integer;
    // Without a column the rows themselves are counted; with one, only the rows where it holds a
    // value.
    if (item.column.isEmpty()) return qlonglong(std::max(0, to - from));
    qlonglong n = 0;
    for (int r = from; r < to; ++r)
      if (!t->value(r, col).isNull()) ++n;
    return n;
  }
  // An average stays a decimal number even over a whole-number column: 3 and 4 give 3.5.
  kind = (isWholeKind(colKind) && (item.total == TotalKind::Sum || item.total == TotalKind::Minimum || item.total == TotalKind::Maximum))
             ? FieldKind::Integer
             : FieldKind::Float;
  double sum = 0;
  int n = 0;
  std::optional<double> lo, hi;
  for (int r = from; r < to && col >= 0; ++r) {
    const QVariant v = t->value(r, col);
    if (v.isNull()) continue;
    const double d = v.toDouble();
    sum += d;
    ++n;
    lo = lo ? std::min(*lo, d) : d;
    hi = hi ? std::max(*hi, d) : d;
  }
  switch (item.total) {
    case TotalKind::Sum: return sum;
    case TotalKind::Average: return n ? QVariant(sum / n) : QVariant();
    case TotalKind::Minimum: return lo ? QVariant(*lo) : QVariant();
    case TotalKind::Maximum: return hi ? QVariant(*hi) : QVariant();
    case TotalKind::Count: break;
  }
  return {};
}

// The rows in the order of the keys (stable).
DataTable sortedRows(const DataTable& table, const std::vector<SortKey>& keys) {
  DataTable out = table;
  std::vector<std::pair<int, bool>> cols;
  for (const SortKey& k : keys) {
    const int c = table.column(k.column);
    // A table with no columns at all passes, so a report without data can still be laid out; a
    // missing column among existing ones is an error in the template.
    if (c < 0 && !table.columns.isEmpty())
      throw ReportError(QStringLiteral("La colonna \"%1\" dell'ordinamento non è tra i dati").arg(k.column));
    cols.emplace_back(c, k.descending);
  }
  std::stable_sort(out.rows.begin(), out.rows.end(), [&cols](const QVariantList& a, const QVariantList& b) {
    for (const auto& [c, desc] : cols) {
      const int order = compareForSort(a.value(c), b.value(c));
      // A descending key reverses the comparison of unequal values only. Equal rows must compare
      // false both ways, or the sort's ordering would be invalid.
      if (order != 0) return desc ? order > 0 : order < 0;
    }
    return false;
  });
  return out;
}

// Lays out one document and is used once, since run moves the document out. It keeps references to
// the template and the binding, which must outlive it. title reads only those two, so it may be
// called after run.
class Composer {
 public:
  Composer(const Template& tpl, const Binding& binding) : tpl_(tpl), binding_(binding) {
    doc_.page = tpl.page;
    width_ = tpl.page.width - tpl.page.marginLeft - tpl.page.marginRight;
    // Summed beforehand because startPage takes the footers' room off the body before any band is
    // placed.
    for (const Section& s : tpl.pageFooters) footerHeight_ += s.height;
  }

  Document run() {
    // Stands in when no main data is bound: a table of no rows still gives the report headers,
    // page headers and footers.
    static const DataTable none;
    const DataTable* main = binding_.main ? binding_.main : &none;
    if (!tpl_.sort.empty()) {
      // The sorted copy is a member because contexts, the repeated headers and main_ point at the
      // table for the whole run.
      sortedMain_ = sortedRows(*main, tpl_.sort);
      main = &sortedMain_;
    }
    main_ = main;
    repeat_.assign(tpl_.groups.size(), std::nullopt);
    // The first page: the report headers, then the page headers.
    startPage(main, 0, false);
    layoutBody(tpl_, *main, width_, [this, main](Band&& band, int row) { place(std::move(band), main, row); });
    finishPage();
    // The total number of pages is known only now.
    resolvePageNumbers();
    collectOverflows();
    return std::move(doc_);
  }

  // The name of the document for the spooler's queue: the template's title
  // with the first row's values ("Fattura n. 12/2026"), or its name.
  QString title() const {
    if (tpl_.title.isEmpty()) return tpl_.name;
    static const DataTable none;
    const DataTable* main = binding_.main ? binding_.main : &none;
    Context ctx;
    ctx.table = main;
    ctx.row = main->rowCount() > 0 ? 0 : -1;
    ctx.end = ctx.allEnd = main->rowCount();
    Item dates;  // a date of the row shows without its time of day
    dates.format = QStringLiteral("date");
    bool pageExpr = false;
    // The runs of blanks and line breaks become single blanks, so the name is one line.
    return expand(dates, tpl_.title, ctx, pageExpr).simplified();
  }

 private:
  using Emit = std::function<void(Band&&, int row)>;

  // Walks the rows once and hands each section's bands to the sink. Groups open from the outermost
  // that changed inwards and close from the innermost outwards. The main layout's sink is place; a
  // sub-report's sink collects. The extra work on page headers and repeated group headers is done
  // for the main layout alone, recognised by its address.
  void layoutBody(const Layout& layout, const DataTable& table, double width, const Emit& sink) {
    const int n = table.rowCount();
    const int groups = static_cast<int>(layout.groups.size());
    std::vector<int> groupColumns;
    for (const Group& g : layout.groups) groupColumns.push_back(table.column(g.column));

    // breakLevel[i]: the outermost group that starts again at row i.
    std::vector<int> breakLevel(static_cast<size_t>(n), groups);
    for (int i = 0; i < n; ++i) {
      if (i == 0) {
        breakLevel[0] = 0;
        continue;
      }
      for (int L = 0; L < groups; ++L)
        if (table.value(i, groupColumns[L]) != table.value(i - 1, groupColumns[L])) {
          breakLevel[static_cast<size_t>(i)] = L;
          break;
        }
    }
    // groupEnd[L][i]: one past the last row of the level-L group of row i.
    std::vector<std::vector<int>> groupEnd(static_cast<size_t>(groups), std::vector<int>(static_cast<size_t>(n), n));
    for (int L = 0; L < groups; ++L) {
      int next = n;
      for (int i = n - 1; i >= 0; --i) {
        groupEnd[L][i] = next;
        if (breakLevel[i] <= L) next = i;
      }
    }

    Context base;
    base.table = &table;
    base.allBegin = 0;
    base.allEnd = n;
    base.begin = 0;
    base.end = n;
    base.row = n > 0 ? 0 : -1;
    for (const Section& s : layout.reportHeaders) emitSection(s, base, width, sink);
    // On the first page the page headers stand below the report headers; later pages get theirs
    // from startPage.
    if (&layout == static_cast<const Layout*>(&tpl_)) putPageHeaders(base.table, base.row);

    const bool isMain = &layout == static_cast<const Layout*>(&tpl_);
    std::vector<int> groupStart(static_cast<size_t>(groups), 0);
    for (int i = 0; i < n; ++i) {
      Context ctx = base;
      ctx.row = i;
      for (int L = breakLevel[i]; L < groups; ++L) {
        groupStart[L] = i;
        ctx.begin = i;
        ctx.end = groupEnd[L][i];
        // Forgotten before the new headers go out: if one of them starts a page, the headers of
        // the group just ended must not be repeated there.
        if (isMain)
          for (size_t k = size_t(L); k < repeat_.size(); ++k) repeat_[k].reset();
        for (const Section& s : layout.groups[L].headers) emitSection(s, ctx, width, sink);
        // Remembered only after its headers are out; otherwise a page started by those headers
        // would print them twice.
        if (isMain && layout.groups[L].repeatHeader) repeat_[size_t(L)] = ctx;
      }
      // Details stand in the innermost group, or in the whole table when there are no groups.
      ctx.begin = groups ? groupStart[groups - 1] : 0;
      ctx.end = groups ? groupEnd[groups - 1][i] : n;
      for (const Section& s : layout.details) emitSection(s, ctx, width, sink);
      // The next row's break level says which groups end here; after the last row all of them do.
      // When the next row starts no group, this equals groups and the loop below does nothing.
      const int closeFrom = i + 1 < n ? breakLevel[i + 1] : 0;
      for (int L = groups - 1; L >= closeFrom; --L) {
        ctx.begin = groupStart[L];
        ctx.end = i + 1;
        for (const Section& s : layout.groups[L].footers) emitSection(s, ctx, width, sink);
        // A page started after this footer must not repeat the headers of a closed group.
        if (isMain) repeat_[size_t(L)].reset();
      }
    }

    Context last = base;
    // Report footers see the last row, or -1 in an empty table, with totals over every row.
    last.row = n - 1;
    for (const Section& s : layout.reportFooters) emitSection(s, last, width, sink);
  }

  ExprScope scopeOf(const Context& ctx, const Item* item = nullptr) const {
    ExprScope scope;
    scope.table = ctx.table;
    scope.row = ctx.row;
    // An item's own scope honours its report-wide and running settings; a section's condition has
    // just the context's rows.
    std::tie(scope.begin, scope.end) = item ? scopeRows(*item, ctx) : std::pair<int, int>(ctx.begin, ctx.end);
    scope.parameters = &binding_.parameters;
    return scope;
  }

  void emitSection(const Section& section, const Context& ctx, double width, const Emit& sink) {
    // A hidden section takes no room and its page breaks do not apply.
    if (section.visible && !section.visible->isTrue(scopeOf(ctx))) return;
    std::vector<Band> bands = sectionBands(section, ctx, width);
    if (bands.empty()) return;
    // The breaks go on the outer edges only, so a section made of several bands is not broken up
    // by its own settings.
    bands.front().breakBefore = section.newPageBefore;
    bands.back().breakAfter = section.newPageAfter;
    // A section cut into several bands by sub-reports is not set side by side. Without a column
    // width the page body is shared out: 190 mm in 2 columns gives a step of 95 mm.
    if (section.columns > 1 && bands.size() == 1) {
      bands.front().across = &section;
      bands.front().columnStep = section.columnWidth > 0 ? section.columnWidth : width / section.columns;
    }
    for (Band& b : bands) sink(std::move(b), ctx.row);
  }

  // The section as bands: its own items, then each sub-report's bands in
  // the order of their places from the top, then the items below them.
  std::vector<Band> sectionBands(const Section& section, const Context& ctx, double width) {
    std::vector<const Item*> subs;
    for (const Item& it : section.items)
      if (it.kind == ItemKind::Subreport) subs.push_back(&it);
    std::stable_sort(subs.begin(), subs.end(), [](const Item* a, const Item* b) { return a->rect.top() < b->rect.top(); });

    std::vector<Band> out;
    if (subs.empty()) {
      Band b;
      b.height = section.height;
      for (const Item& it : section.items) addItem(it, ctx, b);
      // Widening comes before cutting: a text that finds room beside its box may fit after all,
      // and a text once cut would be measured without its lost characters.
      widenShrunkTexts(b, width);
      cutOverflowingTexts(b);
      out.push_back(std::move(b));
      return out;
    }
    const double subsTop = subs.front()->rect.top();
    double subsBottom = 0;
    for (const Item* s : subs) subsBottom = std::max(subsBottom, s->rect.bottom());
    Band head;
    // Items beside or above the sub-reports all go in the head, whose height stops where the first
    // sub-report starts.
    head.height = subsTop;
    Band tail;
    tail.height = std::max(0.0, section.height - subsBottom);
    for (const Item& it : section.items) {
      if (it.kind == ItemKind::Subreport) continue;
      if (it.rect.top() >= subsBottom && it.kind != ItemKind::Line) {
        // subsBottom becomes the tail's own top, so these items keep their designed distance from
        // the sub-reports however long those turn out.
        addItem(it, ctx, tail, subsBottom);
      } else if (it.kind == ItemKind::Line && std::min(it.rect.top(), it.rect.bottom()) >= subsBottom) {
        addItem(it, ctx, tail, subsBottom);
      } else {
        addItem(it, ctx, head);
      }
    }
    widenShrunkTexts(head, width);
    widenShrunkTexts(tail, width);
    cutOverflowingTexts(head);
    cutOverflowingTexts(tail);
    out.push_back(std::move(head));
    double previousBottom = subsTop;
    for (const Item* s : subs) {
      // The designed blank between two sub-reports is kept; where they overlap on the design, it
      // is zero.
      const double gap = std::max(0.0, s->rect.top() - previousBottom);
      std::vector<Band> inner = subreportBands(*s, ctx, s->rect.width() > 0 ? s->rect.width() : width - s->rect.left());
      if (gap > 0) out.push_back(Band{gap, {}, false, false});
      double used = 0;
      for (Band& b : inner) {
        shift(b.ops, s->rect.left(), 0);
        used += b.height;
        out.push_back(std::move(b));
      }
      // The sub-report's place keeps at least its designed height.
      if (used < s->rect.height() && !(s->hideWhenEmpty && inner.empty()))
        out.push_back(Band{s->rect.height() - used, {}, false, false});
      previousBottom = s->rect.bottom();
    }
    if (tail.height > 0 || !tail.ops.empty()) out.push_back(std::move(tail));
    return out;
  }

  // Chooses the rows in steps, each starting from the result of the one before: bound or own rows,
  // then the link to the parent row, then the condition, then the sort. The step tables are locals
  // that rows points into, so the layout must finish before they go.
  std::vector<Band> subreportBands(const Item& item, const Context& ctx, double width) {
    static const DataTable none;
    // The key is the item's address, so the binding must have been made for this very template
    // object and not for a copy of it.
    const auto found = binding_.subreports.find(&item);
    const DataTable* source = found != binding_.subreports.end() && found->second ? found->second : &none;
    DataTable own;  // the rows of the section the sub-report stands in
    if (item.sourceRows && ctx.table) {
      own.columns = ctx.table->columns;
      own.kinds = ctx.table->kinds;
      for (int r = ctx.begin; r < ctx.end; ++r) own.rows.push_back(ctx.table->rows[size_t(r)]);
      source = &own;
    }
    DataTable linked;
    const DataTable* rows = source;
    if (!item.linkMain.isEmpty() && source != &none) {
      const QVariant key = ctx.table ? ctx.table->value(ctx.row, ctx.table->column(item.linkMain)) : QVariant();
      const int col = source->column(item.linkSub);
      linked.columns = source->columns;
      linked.kinds = source->kinds;
      for (int r = 0; r < source->rowCount(); ++r) {
        const QVariant v = source->value(r, col);
        // Comparing as text lets keys of different types meet, such as the number 12 and the text
        // "12". An empty key matches nothing, not even another empty one.
        if (!key.isNull() && !v.isNull() && (v == key || v.toString() == key.toString())) linked.rows.push_back(source->rows[r]);
      }
      rows = &linked;
    }
    DataTable chosen;
    if (item.where) {
      chosen.columns = rows->columns;
      chosen.kinds = rows->kinds;
      ExprScope scope;
      scope.table = rows;
      scope.end = rows->rowCount();
      scope.parameters = &binding_.parameters;
      for (int r = 0; r < rows->rowCount(); ++r) {
        scope.row = r;
        if (item.where->isTrue(scope)) chosen.rows.push_back(rows->rows[size_t(r)]);
      }
      rows = &chosen;
    }
    DataTable sorted;
    if (!item.subreport->sort.empty()) {
      sorted = sortedRows(*rows, item.subreport->sort);
      rows = &sorted;
    }
    // Tested after all the filters. Without the setting, an empty sub-report still prints its
    // report headers and footers.
    if (item.hideWhenEmpty && rows->rowCount() == 0) return {};
    std::vector<Band> bands;
    layoutBody(*item.subreport, *rows, width, [&bands](Band&& b, int) {
      // Page breaks set inside a sub-report are dropped; only the section that holds it may force
      // one.
      b.breakBefore = b.breakAfter = false;
      bands.push_back(std::move(b));
    });
    return bands;
  }

  // The text with its placeholders filled. A text of fields whose values
  // are all empty prints nothing when what is left of it holds no letter
  // or digit: no " ()" of an address without town, no lone "-".
  QString expand(const Item& item, const QString& source, const Context& ctx, bool& pageExpr) const {
    static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]+)\\}"));
    // A field in brackets of its own, "({Provincia})", goes with its
    // brackets when it is empty.
    static const QRegularExpression bracketed(QStringLiteral("\\s*\\(\\s*\\{([^{}?]+)\\}\\s*\\)"));
    // The bracketed fields go first, so that "Roma ({Provincia})" with an empty Provincia becomes
    // "Roma". Names that are not columns are left for the second pass.
    QString text = source;
    for (qsizetype from = 0;;) {
      const QRegularExpressionMatch m = bracketed.match(text, from);
      if (!m.hasMatch()) break;
      const int col = ctx.table ? ctx.table->column(m.captured(1)) : -1;
      if (col >= 0 && defaultText(ctx.table->value(ctx.row, col), ctx.table->kind(col)).trimmed().isEmpty()) {
        text.remove(m.capturedStart(), m.capturedLength());
        // The text has shrunk, so the search goes on from where the match began.
        from = m.capturedStart();
      } else {
        from = m.capturedEnd();
      }
    }
    QString out;
    // Gathers the text between the placeholders, to judge at the end whether anything worth
    // printing is left.
    QString literal;
    bool anyValue = false;
    int values = 0;
    qsizetype pos = 0;
    auto it = placeholder.globalMatch(text);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      out += text.mid(pos, m.capturedStart() - pos);
      literal += text.mid(pos, m.capturedStart() - pos);
      pos = m.capturedEnd();
      const QString name = m.captured(1);
      const qsizetype before = out.size();
      ++values;
      if (name.startsWith(u'?')) {
        // A text with a number format shows a number parameter in it.
        const QString value = binding_.parameters.value(m.captured(0));
        const std::optional<double> number =
            item.format == u"number" || item.format == u"integer" ? regional::parseNumber(value) : std::nullopt;
        if (number) {
          // The prefix and suffix belong to the whole text and not to this number, so the copy
          // drops them before formatting.
          Item plain = item;
          plain.prefix.clear();
          plain.suffix.clear();
          plain.singular.clear();
          out += formatValue(plain, *number, FieldKind::Float);
        } else {
          out += value;
        }
      } else if (name == u"PageNumber" || name == u"TotalPages") {
        // Left in place for resolvePageNumbers, since the number of pages is not known yet.
        out += m.captured(0);
        pageExpr = true;
      } else if (name == u"PrintDate") {
        out += regional::formatDate(QDate::currentDate());
      } else if (ctx.table && ctx.table->column(name) >= 0) {
        const int col = ctx.table->column(name);
        const QVariant value = ctx.table->value(ctx.row, col);
        // A text with the date format shows a date with a time of day as
        // the date alone.
        if (item.format == u"date" && !value.isNull() &&
            (ctx.table->kind(col) == FieldKind::DateTime || value.metaType().id() == QMetaType::QDateTime))
          out += regional::formatDate(value.toDateTime().date());
        else
          out += defaultText(value, ctx.table->kind(col));
      } else {
        // An unknown name stays visible, braces included.
        out += m.captured(0);
      }
      if (!QStringView(out).mid(before).trimmed().isEmpty()) anyValue = true;
    }
    out += text.mid(pos);
    literal += text.mid(pos);
    // With both fields empty, "{A} - {B}" leaves " - " and prints nothing, while "Tel. {A}" still
    // prints its "Tel. " because it holds letters.
    if (values > 0 && !anyValue && std::none_of(literal.begin(), literal.end(), [](QChar c) { return c.isLetterOrNumber(); }))
      return {};
    return out;
  }

  static DrawOp textOp(const Item& it, const QString& text) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.rect = it.rect;
    op.text = text;
    op.font = it.font;
    op.align = it.align;
    op.wrap = it.wrap;
    op.color = it.color;
    return op;
  }

  // Fits the text to its box in steps: the designed size, a smaller size, then for wrapped text
  // breaking inside words, and at last cutting with "…". A growing text then stretches its box and
  // the band. top is where the band starts inside the section.
  void addText(const Item& it, const QString& text, Band& band, double top) {
    DrawOp op = textOp(it, text);
    op.rect.translate(0, -top);
    if (!text.isEmpty() && it.rect.width() > 0) {
      // A text that does not fit is shrunk: it never loses characters.
      std::optional<double> size = fittingSize(it.font, text, it.rect.size(), it.wrap, it.grow);
      if (!size && it.wrap) {
        // A word longer than the column: broken inside it, so that the
        // text stays in its column, and cut with "…" where the box is full.
        op.text = breakLines(it.font, text, it.rect.width());
        size = fittingSize(it.font, op.text, it.rect.size(), true, it.grow);
        if (!size) {
          FontSpec smallest = it.font;
          smallest.size = std::max(4.0, it.font.size * 0.5);
          // The full text is kept for the list of overflows, and its presence keeps
          // cutOverflowingTexts from cutting again.
          op.wholeText = text;
          op.text = cutToBox(smallest, breakLines(smallest, text, it.rect.width()), it.rect.size(), true);
        }
      }
      // The floor is the one fittingSize uses, half the designed size but at least 4 points: 10
      // becomes 5, and 7 becomes 4.
      op.font.size = size ? *size : std::max(4.0, it.font.size * 0.5);
      op.overflow = !size;
      // Set only on a text that shrank; widenShrunkTexts takes a value above zero as its sign to
      // work on it.
      if (op.font.size < it.font.size) op.designedSize = it.font.size;
    }
    if (it.grow && !text.isEmpty()) {
      const double needed = wrappedTextHeight(op.font, op.text, it.rect.width());
      if (needed > op.rect.height()) {
        op.rect.setHeight(needed);
        band.grown = true;
      }
      band.height = std::max(band.height, op.rect.bottom());
    }
    band.ops.push_back(std::move(op));
  }

  // A text that does not fit its box even at the smallest size is cut to
  // the box, ending in "…": it never runs over the next column or the
  // page's edge.
  static void cutOverflowingTexts(Band& band) {
    for (DrawOp& op : band.ops) {
      if (op.kind != DrawOp::Kind::Text || !op.overflow || !op.wholeText.isEmpty()) continue;
      op.wholeText = op.text;
      op.text = cutToBox(op.font, op.text, op.rect.size(), op.wrap);
    }
  }

  // A single-line text that had to shrink takes the free room beside its
  // box (towards the side it is not aligned to, up to the next text's ink,
  // a separating line or the frame it stands in) and grows back as far as
  // that room allows.
  static void widenShrunkTexts(Band& band, double width) {
    // The part of a box that is really written on. A short left-aligned text leaves the right of
    // its box free for a neighbour; a wrapped text is taken to fill its whole box.
    const auto inkOf = [](const DrawOp& op) {
      if (op.wrap) return op.rect;
      const double w = std::min(op.rect.width(), textWidth(op.font, op.text));
      switch (op.align) {
        case Align::Left: return QRectF(op.rect.left(), op.rect.top(), w, op.rect.height());
        case Align::Right: return QRectF(op.rect.right() - w, op.rect.top(), w, op.rect.height());
        case Align::Center: return QRectF(op.rect.center().x() - w / 2, op.rect.top(), w, op.rect.height());
      }
      return op.rect;
    };
    constexpr double kGap = 1.0;
    // Ops are changed in place, so a text widened earlier is seen at its new width by those that
    // follow, and the same room is not given twice.
    for (size_t i = 0; i < band.ops.size(); ++i) {
      DrawOp& op = band.ops[i];
      if (op.kind != DrawOp::Kind::Text || op.wrap || op.designedSize <= 0) continue;
      double left = 0, right = width;
      // A fifth of a millimetre is taken off both ends, so that rows of boxes that just touch are
      // not seen as neighbours on the same line.
      const double top = op.rect.top() + 0.2, bottom = op.rect.bottom() - 0.2;
      for (size_t j = 0; j < band.ops.size(); ++j) {
        if (j == i) continue;
        const DrawOp& other = band.ops[j];
        QRectF r;
        if (other.kind == DrawOp::Kind::Text) {
          if (other.text.isEmpty()) continue;
          r = inkOf(other);
        } else if (other.kind == DrawOp::Kind::Line) {
          if (std::abs(other.rect.left() - other.rect.right()) > 0.01) continue;  // only upright lines part texts
          r = QRectF(other.rect.left(), std::min(other.rect.top(), other.rect.bottom()), 0,
                     std::abs(other.rect.height()));
        } else if (other.kind == DrawOp::Kind::Box && other.border && other.rect.contains(op.rect.center())) {
          // A frame around the text limits it from inside, half a millimetre from either side.
          left = std::max(left, other.rect.left() + 0.5);
          right = std::min(right, other.rect.right() - 0.5);
          continue;
        } else {
          continue;
        }
        if (r.bottom() <= top || r.top() >= bottom) continue;
        if (r.right() <= op.rect.center().x()) left = std::max(left, r.right() + kGap);
        else if (r.left() >= op.rect.center().x()) right = std::min(right, r.left() - kGap);
      }
      QRectF wide = op.rect;
      // The edge the text is aligned to stays put. A right-aligned box from 100 to 120 whose left
      // neighbour's ink ends at 80 may start at 81. The min and max keep the box from becoming
      // narrower.
      if (op.align != Align::Left) wide.setLeft(std::min(op.rect.left(), left));
      if (op.align != Align::Right) wide.setRight(std::max(op.rect.right(), right));
      if (wide.width() <= op.rect.width() + 0.01) continue;
      FontSpec designed = op.font;
      designed.size = op.designedSize;
      // Measured again from the designed size, so the text can return to it but never exceed it.
      if (const std::optional<double> size = fittingSize(designed, op.text, wide.size(), false, false)) {
        if (*size <= op.font.size) continue;
        op.font.size = *size;
        op.rect = wide;
        op.overflow = false;
        // Back at full size, the text no longer counts as shrunk.
        if (*size >= op.designedSize) op.designedSize = 0;
      }
    }
  }

  // Adds the item's op to the band, moved up by top. A hidden item adds nothing, but the band
  // keeps its height.
  void addItem(const Item& it, const Context& ctx, Band& band, double top = 0) {
    if (it.visible && !it.visible->isTrue(scopeOf(ctx, &it))) return;
    switch (it.kind) {
      case ItemKind::Text: {
        bool pageExpr = false;
        addText(it, expand(it, it.text, ctx, pageExpr), band, top);
        break;
      }
      case ItemKind::Field: {
        const DataTable* t = ctx.table;
        const int col = t ? t->column(it.column) : -1;
        // A field missing from a table that has columns is an error in the template; a table
        // without columns leaves the field empty.
        if (t && col < 0 && t->columns.size() > 0)
          throw ReportError(QStringLiteral("Il campo \"%1\" del modello non è tra le colonne dei dati").arg(it.column));
        addText(it, t ? formatValue(it, t->value(ctx.row, col), t->kind(col)) : QString(), band, top);
        break;
      }
      case ItemKind::Total: {
        FieldKind kind = FieldKind::Float;
        const QVariant v = ctx.table ? total(it, ctx, kind) : QVariant();
        addText(it, formatValue(it, v, kind), band, top);
        break;
      }
      case ItemKind::Formula: {
        const QVariant v = it.expr->evaluate(scopeOf(ctx, &it));
        // A formula has no column to take its type from, so the type of its result chooses the
        // default format.
        FieldKind kind = FieldKind::String;
        if (v.typeId() == QMetaType::Double) kind = FieldKind::Float;
        else if (v.typeId() == QMetaType::Bool) kind = FieldKind::Boolean;
        else if (v.typeId() == QMetaType::QDateTime) kind = FieldKind::DateTime;
        addText(it, formatValue(it, v, kind), band, top);
        break;
      }
      case ItemKind::Line:
      case ItemKind::Box: {
        DrawOp op;
        op.kind = it.kind == ItemKind::Line ? DrawOp::Kind::Line : DrawOp::Kind::Box;
        op.rect = it.rect.translated(0, -top);
        op.color = it.color;
        op.lineWidth = it.lineWidth;
        op.border = it.border;
        op.fill = it.fill;
        band.ops.push_back(std::move(op));
        break;
      }
      case ItemKind::Picture: {
        QImage image;
        if (!it.file.isEmpty()) {
          image = cachedImage(it.file);
        } else if (ctx.table) {
          const QVariant v = ctx.table->value(ctx.row, ctx.table->column(it.column));
          if (!v.isNull()) image = QImage::fromData(v.toByteArray());
        }
        // A missing or unreadable picture leaves its place blank and does not stop the report.
        if (image.isNull()) break;
        DrawOp op;
        op.kind = DrawOp::Kind::Image;
        op.rect = it.rect.translated(0, -top);
        op.image = std::move(image);
        op.keepAspect = it.keepAspect;
        band.ops.push_back(std::move(op));
        break;
      }
      case ItemKind::Subreport:
        break;
    }
  }

  QImage cachedImage(const QString& file) {
    auto found = images_.find(file);
    // A file that cannot be loaded is kept as a null image, so it too is read once per document
    // and not once per row.
    if (found == images_.end()) found = images_.insert(file, QImage(file));
    return *found;
  }

  // Pages.
  void startPage(const DataTable* table, int row, bool withHeaders = true) {
    doc_.pages.emplace_back();
    cursor_ = tpl_.page.marginTop;
    bodyBottom_ = tpl_.page.height - tpl_.page.marginBottom - footerHeight_;
    pageEmpty_ = true;
    across_ = nullptr;
    if (withHeaders) {
      putPageHeaders(table, row);
      // The headers of the groups that go on, marked to repeat.
      for (size_t L = 0; L < repeat_.size(); ++L)
        if (repeat_[L])
          for (const Section& s : tpl_.groups[L].headers)
            for (Band& b : sectionBands(s, *repeat_[L], width_)) put(std::move(b));
    }
  }

  void putPageHeaders(const DataTable* table, int row) {
    Context ctx = pageContext(table, row);
    for (const Section& s : tpl_.pageHeaders)
      for (Band& b : sectionBands(s, ctx, width_)) put(std::move(b));
  }

  // A row past the end is drawn back to the last one, which is -1 for an empty table. Totals in
  // page headers and footers run over the whole table.
  Context pageContext(const DataTable* table, int row) const {
    Context ctx;
    ctx.table = table;
    ctx.row = row < table->rowCount() ? row : table->rowCount() - 1;
    ctx.allEnd = ctx.end = table->rowCount();
    return ctx;
  }

  void finishPage() {
    static const DataTable none;
    const DataTable* table = main_ ? main_ : &none;
    // Footers read the last row placed, while the headers of the next page read the row about to
    // be placed.
    Context ctx = pageContext(table, lastRow_);
    // Footers stand at the foot of the page however short the body is.
    cursor_ = tpl_.page.height - tpl_.page.marginBottom - footerHeight_;
    for (const Section& s : tpl_.pageFooters)
      for (Band& b : sectionBands(s, ctx, width_)) put(std::move(b));
  }

  // Turns band coordinates into page coordinates and moves the cursor. It does not check the room:
  // place does that for the body.
  void put(Band&& band) {
    shift(band.ops, tpl_.page.marginLeft, cursor_);
    Page& page = doc_.pages.back();
    for (DrawOp& op : band.ops) page.ops.push_back(std::move(op));
    cursor_ += band.height;
  }

  // Decides where a body band goes: beside the previous one in a row of columns, below it, or on a
  // new page, whole or in parts.
  void place(Band&& band, const DataTable* table, int row) {
    // The next column of a row of side-by-side details.
    if (band.across && band.across == across_ && acrossNext_ < band.across->columns && !breakPending_ &&
        !band.breakBefore) {
      shift(band.ops, band.columnStep * acrossNext_, 0);
      const double height = band.height;
      // Back to the top of the row of columns, then down by the tallest band so far. Three bands
      // of 20, 25 and 22 mm leave the cursor 25 mm below the top; a fourth starts a new row.
      cursor_ = acrossTop_;
      put(std::move(band));
      acrossHeight_ = std::max(acrossHeight_, height);
      cursor_ = acrossTop_ + acrossHeight_;
      ++acrossNext_;
      lastRow_ = row;
      return;
    }
    across_ = nullptr;
    // A break after a band waits for the next band, so one set on the last section does not leave
    // an empty page at the end.
    const bool mustBreak = breakPending_ || band.breakBefore;
    breakPending_ = false;
    // On a page holding only headers the break is already satisfied.
    if (!pageEmpty_ && mustBreak) {
      finishPage();
      startPage(table, row);
    }
    // A band that does not fit the room left goes to the next page; one that
    // a growing text made taller flows on: the lines that fit here, the
    // rest on the pages after. A band that cannot be cut and is taller than
    // a page stands alone on its page.
    while (cursor_ + band.height > bodyBottom_ + 1e-6) {
      std::optional<Band> rest = band.grown ? splitBand(band, bodyBottom_ - cursor_) : std::nullopt;
      // On an empty page a further page would offer no more room, so stopping here is what ends
      // the loop.
      if (!rest && pageEmpty_) break;
      if (rest) {
        put(std::move(band));
        band = std::move(*rest);
      }
      finishPage();
      startPage(table, row);
    }
    // Set after the page breaks, so that the footers of the pages just closed read the row before
    // this one.
    lastRow_ = row;
    const bool after = band.breakAfter;
    if (band.across) {
      across_ = band.across;
      acrossNext_ = 1;
      // Noted before put moves the cursor; the next columns return to this height.
      acrossTop_ = cursor_;
      acrossHeight_ = band.height;
    }
    put(std::move(band));
    pageEmpty_ = false;
    breakPending_ = after;
  }

  // Lists the texts that did not fit, with a page index from 0 and the full text where the printed
  // one was cut.
  void collectOverflows() {
    for (int p = 0; p < doc_.pageCount(); ++p)
      for (const DrawOp& op : doc_.pages[size_t(p)].ops)
        if (op.kind == DrawOp::Kind::Text && op.overflow)
          doc_.overflows.push_back({p, op.wholeText.isEmpty() ? op.text : op.wholeText, op.rect});
  }

  // Works on finished ops: the size of a text was chosen with the placeholder in it, and it is not
  // measured again with the number.
  void resolvePageNumbers() {
    const QString total = QString::number(doc_.pageCount());
    for (int p = 0; p < doc_.pageCount(); ++p)
      for (DrawOp& op : doc_.pages[p].ops)
        if (op.kind == DrawOp::Kind::Text && op.text.contains(u'{')) {
          op.text.replace(QStringLiteral("{PageNumber}"), QString::number(p + 1));
          op.text.replace(QStringLiteral("{TotalPages}"), total);
        }
  }

  const Template& tpl_;
  const Binding& binding_;
  Document doc_;
  double width_ = 0;
  double footerHeight_ = 0;
  double cursor_ = 0;
  double bodyBottom_ = 0;
  // True while no body band is on the page; headers do not count.
  bool pageEmpty_ = true;
  bool breakPending_ = false;
  int lastRow_ = 0;
  QHash<QString, QImage> images_;
  DataTable sortedMain_;
  const DataTable* main_ = nullptr;
  std::vector<std::optional<Context>> repeat_;  // per group level: the open group to repeat
  const Section* across_ = nullptr;             // the detail filling a row of columns
  int acrossNext_ = 0;
  double acrossTop_ = 0, acrossHeight_ = 0;
};

}  // namespace

QStringList Document::texts(int page) const {
  QStringList out;
  // A page out of range gives an empty list.
  if (page < 0 || page >= pageCount()) return out;
  for (const DrawOp& op : pages[page].ops)
    if (op.kind == DrawOp::Kind::Text) out.push_back(op.text);
  return out;
}

// Turns a value into its printed text. A format set on the item wins; otherwise the column kind or
// the value's own type chooses one. An empty value gives "", without prefix or suffix.
QString formatValue(const Item& item, const QVariant& value, archive::FieldKind kind) {
  if (!value.isValid() || value.isNull()) return {};
  QString format = item.format;
  if (format.isEmpty()) {
    if (kind == FieldKind::DateTime || value.typeId() == QMetaType::QDateTime) format = QStringLiteral("datetime");
    else if (kind == FieldKind::Boolean || value.typeId() == QMetaType::Bool) format = QStringLiteral("boolean");
    else if (isWholeKind(kind)) format = QStringLiteral("integer");
    else if (isNumberKind(kind) || value.typeId() == QMetaType::Double) format = QStringLiteral("number");
    else format = QStringLiteral("text");
  }
  QString s;
  if (format == u"number" || format == u"integer") {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok) {
      // A value that is no number is shown as it is, even under a number format.
      s = value.toString();
    } else if (item.blankWhenZero && d == 0) {
      return {};
    } else {
      const bool whole = format == u"integer";
      // Negative settings mean "not set": a number then gets 2 decimals and thousands dots, an
      // integer neither, so 2024 prints as "2024".
      const int decimals = item.decimals >= 0 ? item.decimals : (whole ? 0 : 2);
      const bool grouping = item.grouping >= 0 ? item.grouping == 1 : !whole;
      // Written with the most decimals, then stripped of zeros down to the fixed ones. With 2
      // fixed and 4 at most, 12.5 goes from "12,5000" to "12,50", and 0.125 from "0,1250" to
      // "0,125".
      s = regional::formatNumber(d, std::max(decimals, item.maxDecimals), grouping);
      // Decimals past the fixed ones only while they are not zero.
      for (int extra = item.maxDecimals - decimals; extra > 0 && s.endsWith(u'0'); --extra) s.chop(1);
      // With no fixed decimals all the zeros may go, and "3," must lose its comma too.
      if (decimals == 0 && s.endsWith(u',')) s.chop(1);
    }
  } else if (format == u"date") {
    s = regional::formatDate(value.toDateTime().date().isValid() ? value.toDateTime().date() : value.toDate());
  } else if (format == u"datetime") {
    s = regional::formatDateTime(value.toDateTime());
  } else if (format == u"time") {
    s = value.toDateTime().time().toString(regional::kTimeFormat);
  } else if (format == u"boolean") {
    s = value.toBool() ? item.trueText : item.falseText;
  } else {
    s = defaultText(value, kind);
  }
  if (s.isEmpty()) return s;
  // The singular replaces the suffix when the value itself is exactly 1, whatever the rounded text
  // shows.
  const bool one = !item.singular.isEmpty() && value.canConvert<double>() && value.toDouble() == 1.0;
  return item.prefix + s + (one ? item.singular : item.suffix);
}

namespace {

// The device the engine measures texts on: 300 dots per inch, as the PDF.
QPaintDevice* referenceDevice() {
  static QImage reference = [] {
    QImage image(1, 1, QImage::Format_ARGB32);
    // Qt takes dots per metre: 300 / 0.0254 gives 11811.
    const int dpm = static_cast<int>(std::lround(kReferenceDpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
  }();
  return &reference;
}

}  // namespace

double textWidth(const FontSpec& font, const QString& text) { return textWidth(font, text, kReferenceDpi); }

// Width in millimetres of the longest line, measured as a device of the given resolution would.
// Zero or a negative resolution means the reference one.
double textWidth(const FontSpec& font, const QString& text, double dpi) {
  if (dpi <= 0) dpi = kReferenceDpi;
  // A device of that resolution, kept for the next text measured there.
  static QImage device;
  const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
  QPaintDevice* measured = referenceDevice();
  if (std::abs(dpi - kReferenceDpi) > 0.5) {
    // Rebuilt only when the resolution changes; 96 dots per inch is 3780 per metre.
    if (device.isNull() || device.dotsPerMeterX() != dpm) {
      device = QImage(1, 1, QImage::Format_ARGB32);
      device.setDotsPerMeterX(dpm);
      device.setDotsPerMeterY(dpm);
    }
    measured = &device;
  }
  const QFontMetricsF fm(toQFont(font), measured);
  double widest = 0;
  for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
  return widest / (dpi / 25.4);
}

namespace {

// Where each line of the text word-wrapped in the width starts, as the
// engine lays it out; a new line of the text is a line separator (one
// character for one, so the indexes hold).
std::vector<qsizetype> lineStarts(const FontSpec& font, const QString& text, double width) {
  // Pixels per millimetre on the reference device, about 11.8. Boxes come in millimetres and
  // metrics in pixels.
  const double px = kReferenceDpi / 25.4;
  QString laid = text;
  laid.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(laid, toQFont(font), referenceDevice());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  std::vector<qsizetype> starts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width * px);
    starts.push_back(line.textStart());
  }
  layout.endLayout();
  return starts;
}

}  // namespace

QStringList wrappedLines(const FontSpec& font, const QString& text, double width) {
  const std::vector<qsizetype> starts = lineStarts(font, text, width);
  QStringList lines;
  for (size_t i = 0; i < starts.size(); ++i) {
    // A line runs up to the start of the next one, and the last to the end of the text.
    const qsizetype end = i + 1 < starts.size() ? starts[i + 1] : text.size();
    QString line = text.mid(starts[i], end - starts[i]);
    while (!line.isEmpty() && line.back().isSpace()) line.chop(1);  // the blank or new line it was broken at
    lines << line;
  }
  return lines;
}

// Returns how many characters go above a cut room millimetres below the text's top: 0 when not
// even one line fits, the full length when all of it does.
qsizetype wrappedTextBreak(const FontSpec& font, const QString& text, double width, double room) {
  if (room <= 0) return 0;
  if (wrappedTextHeight(font, text, width) <= room) return text.size();
  // The lines as the painter draws them.
  const std::vector<qsizetype> starts = lineStarts(font, text, width);
  // The most whole lines whose text, wrapped again, keeps within the room.
  const auto fits = [&](size_t lines) {
    return lines == 0 || wrappedTextHeight(font, text.left(starts[lines]), width) <= room;
  };
  // The case where the whole text fits is already gone, so one line fewer is the most to try, and
  // starts[lines] stays in range.
  size_t lo = 0, hi = starts.size() - 1;
  while (lo < hi) {
    // Rounded up, so that with hi one above lo the larger count is tried and the search moves on.
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo == 0 ? 0 : starts[lo];
}

double wrappedTextHeight(const FontSpec& font, const QString& text, double width) {
  const double px = kReferenceDpi / 25.4;
  const QFontMetricsF fm(toQFont(font), referenceDevice());
  // The rectangle is made far taller than any text, so that the height comes from the wrapping
  // alone.
  const QRectF r = fm.boundingRect(QRectF(0, 0, width * px, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text);
  return r.height() / px;
}

// The largest size, up to the designed one, at which the text fits the box, or nullopt when even
// the smallest fails. With grow the height of a wrapped text is not a limit, but its width still
// is.
std::optional<double> fittingSize(const FontSpec& font, const QString& text, const QSizeF& box, bool wrap, bool grow) {
  const double px = kReferenceDpi / 25.4;
  // A little room for the rounding of other devices' metrics.
  const double width = box.width() * px * 0.985;
  // The height is given 0.4 mm more than the box, while the width above is held 1.5% short of it.
  const double height = box.height() * px + 0.4 * px;
  const auto fits = [&](double size) {
    FontSpec f = font;
    f.size = size;
    const QFontMetricsF fm(toQFont(f), referenceDevice());
    if (wrap) {
      const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap | Qt::AlignLeft, text);
      // Wrapping happens between words, so a word longer than the column shows up here as a width
      // beyond the box.
      return r.width() <= width + 0.01 && (grow || r.height() <= height);
    }
    double widest = 0;
    for (const QString& line : text.split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    return widest <= width && fm.height() <= height;
  };
  // A font without a size is measured at 9 points; cutToBox assumes the same.
  const double size = font.size > 0 ? font.size : 9;
  if (fits(size)) return size;
  const double smallest = std::max(4.0, size * 0.5);
  if (!fits(smallest)) return std::nullopt;
  // The largest size that fits, to a tenth of a point.
  double lo = smallest, hi = size;
  while (hi - lo > 0.1) {
    const double mid = (lo + hi) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  // Rounded down, since rounding up could pass the size that fits: 7.28 gives 7.2.
  return std::floor(lo * 10) / 10;
}

// Fills lines word by word and breaks a word only when it is too long for a line of its own. With
// room for three letters, "abcdefgh" becomes "abc", "def", "gh", and the next word may join "gh".
// Runs of blanks become one.
QString breakLines(const FontSpec& font, const QString& text, double width) {
  const double px = kReferenceDpi / 25.4;
  const QFontMetricsF fm(toQFont(font), referenceDevice());
  const double room = width * px * 0.985;  // as fittingSize measures
  const auto fits = [&](const QString& line) { return fm.horizontalAdvance(line) <= room; };
  QStringList lines;
  for (const QString& paragraph : text.split(u'\n')) {
    QString line;
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
      const QString joined = line.isEmpty() ? word : line + u' ' + word;
      if (fits(joined)) {
        line = joined;
        continue;
      }
      if (!line.isEmpty()) lines << line;
      line.clear();
      for (const QChar c : word) {
        // A line takes at least one character, even when the width is too small for it, so no
        // empty lines are made.
        if (!line.isEmpty() && !fits(line + c)) {
          lines << line;
          line.clear();
        }
        line += c;
      }
    }
    // Added even when empty, so the blank lines of the text are kept.
    lines << line;
  }
  return lines.join(u'\n');
}

QString cutToBox(const FontSpec& font, const QString& text, const QSizeF& box, bool wrap) {
  // A single-line box has no second line, so line breaks become blanks.
  const QString flat = wrap ? text : QString(text).replace(u'\n', u' ');
  const double size = font.size > 0 ? font.size : 9;
  const auto fits = [&](const QString& candidate) {
    // Fits means at the given size: a smaller size returned by fittingSize counts as not fitting,
    // because the cut text is not to be shrunk further.
    return fittingSize(font, candidate, box, wrap, false).value_or(0) >= size;
  };
  if (fits(flat)) return flat;
  // The most characters that fit before the "…", none at least.
  qsizetype lo = 0, hi = flat.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    // Measured with the "…" included, so the mark itself stays within the box. If no character
    // fits, the mark stands alone.
    if (fits(flat.left(mid).trimmed() + u'…')) lo = mid;
    else hi = mid - 1;
  }
  return flat.left(lo).trimmed() + u'…';
}

// The entry point. The binding must belong to this template, and both must live until the call
// returns.
Document compose(const Template& tpl, const Binding& binding) {
  Composer composer(tpl, binding);
  Document doc = composer.run();
  doc.title = composer.title();
  return doc;
}

}  // namespace reports
