// Kinds of computed result columns read from their Access SQL expressions,
// and the store forms of assigned values (yes/no and date columns).
#include "platform/archive/AccessSql.h"
#include "platform/archive/SqlRewrite.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <span>

namespace archive::sql {

namespace {

using Op = KindHint::Op;
using Step = KindHint::Step;

KindHint fixed(FieldKind kind) {
  KindHint h;
  h.kind = kind;
  return h;
}

KindHint unary(Op op, KindHint operand) {
  KindHint h;
  h.op = op;
  h.operands.push_back(std::move(operand));
  return h;
}

const QHash<QString, FieldKind>& functionKinds() {
  static const QHash<QString, FieldKind> map = [] {
    QHash<QString, FieldKind> m;
    for (const char* f : {"now", "date", "time", "dateserial", "dateadd", "datevalue", "cdate"})
      m.insert(QString::fromLatin1(f), FieldKind::DateTime);
    for (const char* f : {"count", "len", "instr", "year", "month", "day", "hour", "minute", "second", "weekday",
                          "datediff", "datepart", "asc", "sgn", "strcomp", "clng"})
      m.insert(QString::fromLatin1(f), FieldKind::Integer);
    for (const char* f : {"cstr", "format", "left", "right", "mid", "trim", "ltrim", "rtrim", "ucase", "lcase",
                          "string", "space", "chr", "replace", "str"})
      m.insert(QString::fromLatin1(f), FieldKind::String);
    for (const char* f : {"val", "cdbl", "round"}) m.insert(QString::fromLatin1(f), FieldKind::Float);
    m.insert(QStringLiteral("cint"), FieldKind::SmallInt);
    m.insert(QStringLiteral("csng"), FieldKind::Single);
    m.insert(QStringLiteral("ccur"), FieldKind::Currency);
    // Jet computes yes/no values as the numbers -1 and 0.
    m.insert(QStringLiteral("cbool"), FieldKind::SmallInt);
    m.insert(QStringLiteral("isnull"), FieldKind::SmallInt);
    return m;
  }();
  return map;
}

// The passes below read the statement's tree in place, through views of
// its node lists: no subtree is copied, so a statement costs in proportion
// to its length.
using NodeSpan = std::span<const Node>;

// Splits e at the top-level operators in `ops` (at commas when `ops` is
// empty); the operator before each part (empty before the first).
std::vector<std::pair<QString, NodeSpan>> splitAt(NodeSpan e, std::initializer_list<const char16_t*> ops) {
  std::vector<std::pair<QString, NodeSpan>> parts;
  std::size_t start = 0;
  QString before;
  for (std::size_t i = 0; i < e.size(); ++i) {
    bool isOp = ops.size() == 0 && e[i].isPunct(u',');
    // A sign at the start or after another operator is not a binary operator
    // (N * -1 multiplies by minus one).
    const bool binaryPlace = i > start && (e[i - 1].group || e[i - 1].token.kind != TokenKind::Operator);
    for (const char16_t* o : ops)
      if (binaryPlace && (e[i].isOperator(o) || e[i].isWord(o))) isOp = true;
    if (!isOp) continue;
    parts.emplace_back(before, e.subspan(start, i - start));
    before = ops.size() == 0 ? QString() : e[i].token.text.toLower();
    start = i + 1;
  }
  parts.emplace_back(before, e.subspan(start));
  return parts;
}

KindHint hintOf(NodeSpan e);

KindHint callHint(const QString& rawName, const Node& args) {
  QString name = rawName.toLower();
  if (name.endsWith(u'$')) name.chop(1);
  const auto list = args.children.empty() ? std::vector<std::pair<QString, NodeSpan>>{} : splitAt(args.children, {});
  auto arg = [&](std::size_t i) { return i < list.size() ? hintOf(list[i].second) : KindHint{}; };
  if (const auto it = functionKinds().constFind(name); it != functionKinds().constEnd()) return fixed(*it);
  if (name == u"sum") return unary(Op::Sum, arg(0));
  if (name == u"avg") return unary(Op::Avg, arg(0));
  if (name == u"min" || name == u"max" || name == u"first" || name == u"last" || name == u"int" ||
      name == u"fix" || name == u"abs" || (name == u"nz" && list.size() < 2))
    return unary(Op::Same, arg(0));
  // IIf's two values, Nz's value and its default.
  if (name == u"iif" || name == u"nz") {
    const std::size_t first = name == u"iif" ? 1 : 0;
    KindHint h;
    h.op = Op::Choice;
    // Pushed, not listed: an initializer list would copy each operand's tree.
    h.operands.push_back(arg(first));
    h.operands.push_back(arg(first + 1));
    return h;
  }
  return {};
}

// The parts of a chain of + and - or of * and /, the operator before each,
// as one hint of them all.
KindHint chainHint(const std::vector<std::pair<QString, NodeSpan>>& parts) {
  KindHint h;
  h.op = Op::Chain;
  for (const auto& [before, part] : parts) {
    if (!before.isEmpty())
      h.chain.push_back(before == u"+"   ? Step::Add
                        : before == u"-" ? Step::Subtract
                        : before == u"*" ? Step::Multiply
                                         : Step::Divide);
    h.operands.push_back(hintOf(part));
  }
  return h;
}

// A CASE's children: one of its THEN and ELSE values, the wider; Null
// without an ELSE.
KindHint caseHint(NodeSpan children) {
  KindHint h;
  h.op = Op::Choice;
  bool otherwise = false;
  for (const CasePart& part : caseParts(children)) {
    if (!part.yielded) continue;
    otherwise = otherwise || children[part.from - 1].isWord(u"else");
    h.operands.push_back(hintOf(children.subspan(part.from, part.to - part.from)));
  }
  if (!otherwise) {
    KindHint null;
    null.null = true;
    h.operands.push_back(std::move(null));
  }
  return h;
}

KindHint hintOf(NodeSpan e) {
  if (e.empty()) return {};
  if (e.front().isWord(u"case")) return caseHint(e);
  if (yieldsTruth(e)) return fixed(FieldKind::SmallInt);
  if (const LogicSplit logic = splitLogic(e); logic.valid && logic.hasLogic()) {
    KindHint h;
    h.op = Op::Bitwise;
    for (const LogicOperand& o : logic.operands) h.operands.push_back(hintOf(o.leaf));
    return h;
  }
  for (const Node& n : e)
    if (n.isOperator(u"&")) return fixed(FieldKind::String);
  if (auto parts = splitAt(e, {u"+", u"-"}); parts.size() > 1) return chainHint(parts);
  if (splitAt(e, {u"%"}).size() > 1) return fixed(FieldKind::Integer);
  if (auto parts = splitAt(e, {u"*", u"* 1.0 /"}); parts.size() > 1) return chainHint(parts);
  if (e.size() >= 2 && e[0].isOperator(u"-")) return unary(Op::Minus, hintOf(e.subspan(1)));
  if (e.size() >= 2 && e[0].isOperator(u"+")) return hintOf(e.subspan(1));
  if (e.size() == 1 && e[0].group) {
    if (!e[0].children.empty() && e[0].children.front().isWord(u"select")) return {};
    return hintOf(e[0].children);
  }
  if (e.size() == 2 && isFunctionWord(e[0]) && e[1].group)
    return callHint(e[0].token.text, e[1]);
  if (e.size() == 1) {
    const Token& t = e[0].token;
    switch (t.kind) {
      case TokenKind::Date: return fixed(FieldKind::DateTime);
      case TokenKind::String: return fixed(FieldKind::String);
      case TokenKind::Number:
        return fixed(t.text.contains(u'.') || t.text.contains(u'e', Qt::CaseInsensitive) ? FieldKind::Float
                                                                                        : FieldKind::Integer);
      case TokenKind::Raw: return fixed(FieldKind::SmallInt);  // True / False: -1 / 0
      default: break;
    }
    if (e[0].isWord(u"null")) {
      KindHint h;
      h.null = true;
      return h;
    }
  }
  // A column, plain or qualified.
  bool qualified = e.size() % 2 == 1;
  for (std::size_t i = 0; qualified && i < e.size(); ++i)
    qualified = i % 2 == 0 ? isName(e[i]) : e[i].isPunct(u'.');
  if (qualified) {
    KindHint h;
    h.op = Op::Column;
    for (const Node& n : e) h.column += n.isPunct(u'.') ? QStringLiteral(".") : n.token.text;
    return h;
  }
  return {};
}

// The select list of the SELECT at seq[begin]: its items, as [from, to).
std::vector<std::pair<int, int>> selectItems(const Nodes& seq, int begin) {
  int i = begin + 1;
  while (i < int(seq.size()) &&
         (seq[i].isWord(u"distinct") || seq[i].isWord(u"all") || seq[i].isWord(u"distinctrow")))
    ++i;
  if (i < int(seq.size()) && seq[i].isWord(u"top")) {
    i += 2;
    if (i < int(seq.size()) && seq[i].isWord(u"percent")) ++i;
  }
  std::vector<std::pair<int, int>> items;
  int start = i;
  for (; i <= int(seq.size()); ++i) {
    const bool end = i == int(seq.size()) || seq[i].isWord(u"from") || seq[i].isWord(u"union") ||
                     seq[i].isWord(u"where") || seq[i].isWord(u"order") || seq[i].isWord(u"group") ||
                     seq[i].isWord(u"into");
    if (end || seq[i].isPunct(u',')) {
      if (i > start) items.emplace_back(start, i);
      start = i + 1;
      if (end) break;
    }
  }
  return items;
}

// An item without its alias ("expr AS name" or "expr name"); the alias in *name.
std::pair<int, int> withoutAlias(const Nodes& seq, std::pair<int, int> item, QString* name) {
  auto [from, to] = item;
  if (to - from >= 3 && seq[to - 2].isWord(u"as") && isName(seq[to - 1])) {
    if (name) *name = seq[to - 1].token.text;
    return {from, to - 2};
  }
  if (to - from >= 2 && isName(seq[to - 1]) && !seq[to - 2].isPunct(u'.') &&
      seq[to - 2].token.kind != TokenKind::Operator && !isComparisonOperator(seq[to - 2]) &&
      !isLogicalOperator(seq[to - 2])) {
    if (name) *name = seq[to - 1].token.text;
    return {from, to - 1};
  }
  if (name && to - from == 1 && isName(seq[from])) *name = seq[from].token.text;
  if (name && to - from == 3 && isName(seq[to - 1]) && seq[to - 2].isPunct(u'.')) *name = seq[to - 1].token.text;
  return {from, to};
}

void hintsOfSelect(const Nodes& seq, int begin, std::vector<KindHint>* hints,
                   std::vector<std::pair<QString, KindHint>>* named) {
  for (const auto& item : selectItems(seq, begin)) {
    QString name;
    const auto [from, to] = withoutAlias(seq, item, &name);
    KindHint h = hintOf(NodeSpan(seq).subspan(std::size_t(from), std::size_t(to - from)));
    if (named && !name.isEmpty()) named->emplace_back(name, h);
    if (hints) hints->push_back(std::move(h));
  }
}

// Derived tables in the FROM of the select at seq[begin], their columns by name.
void derivedTables(const Nodes& seq, int begin, std::vector<std::pair<QString, KindHint>>& out) {
  bool inFrom = false;
  for (int i = begin; i < int(seq.size()); ++i) {
    if (seq[i].isWord(u"from")) inFrom = true;
    else if (seq[i].isWord(u"where") || seq[i].isWord(u"group") || seq[i].isWord(u"order") || seq[i].isWord(u"union"))
      inFrom = false;
    if (!inFrom || !seq[i].group) continue;
    const Nodes& inner = seq[i].children;
    if (!inner.empty() && inner.front().isWord(u"select")) {
      hintsOfSelect(inner, 0, nullptr, &out);
      derivedTables(inner, 0, out);
    } else {
      derivedTables(inner, 0, out);  // a parenthesised join
    }
  }
}

// ---- comparisons -------------------------------------------------------------

// Where an operand of a comparison ends on the tree as written: a keyword
// (Null apart), a comparison, a logical operator, a comma.
bool bordersOperand(const Node& n) {
  if (n.group || n.isWord(u"null")) return false;
  return isKeyword(n) || isComparisonOperator(n) || isLogicalOperator(n) || n.isPunct(u',') || n.isPunct(u';');
}

bool isRelation(const Node& n) {
  return n.isOperator(u"=") || n.isOperator(u"<>") || n.isOperator(u"<") || n.isOperator(u">") ||
         n.isOperator(u"<=") || n.isOperator(u">=");
}

bool mentionsColumn(const KindHint& h) {
  if (h.op == Op::Column) return true;
  return std::any_of(h.operands.begin(), h.operands.end(), mentionsColumn);
}

// The classes of kinds a comparison tells apart: Jet compares numbers
// (yes/no values among them) with numbers, texts with texts, dates with
// dates.
enum class KindClass { None, Number, Text, Date };

KindClass classOf(FieldKind k) {
  switch (k) {
    case FieldKind::String:
    case FieldKind::Memo: return KindClass::Text;
    case FieldKind::DateTime: return KindClass::Date;
    default: return isNumericKind(k) || k == FieldKind::Boolean ? KindClass::Number : KindClass::None;
  }
}

// Whether the kinds of a comparison's values may differ: the value and one
// it is compared with have kinds that are known or follow from columns
// (a parameter's or a sub-select's is not known), and a column is among
// them or their known kinds differ.
bool mayDiffer(const ComparedValues& c) {
  const auto unknown = [](const QString&) { return FieldKind::Unknown; };
  const auto knowable = [&](const KindHint& h) {
    return mentionsColumn(h) || classOf(resolveKind(h, unknown)) != KindClass::None;
  };
  if (!knowable(c.value)) return false;
  bool column = mentionsColumn(c.value);
  const KindClass first = classOf(resolveKind(c.value, unknown));
  bool other = false;
  bool differ = false;
  for (const KindHint& o : c.others) {
    if (!knowable(o)) continue;
    other = true;
    column = column || mentionsColumn(o);
    const KindClass k = classOf(resolveKind(o, unknown));
    differ = differ || (k != KindClass::None && first != KindClass::None && k != first);
  }
  return other && (column || differ);
}

void markComparisonsOfLevel(Nodes& seq, std::vector<ComparedValues>& compared) {
  for (Node& n : seq)
    if (n.group) markComparisonsOfLevel(n.children, compared);
  const NodeSpan all(seq);
  const auto start = [&](std::size_t end) {
    while (end > 0 && !bordersOperand(seq[end - 1])) --end;
    return end;
  };
  const auto finish = [&](std::size_t from) {
    while (from < seq.size() && !bordersOperand(seq[from])) ++from;
    return from;
  };
  const auto hint = [&](std::size_t from, std::size_t to) { return hintOf(all.subspan(from, to - from)); };
  // A simple CASE compares its operand with each WHEN value.
  if (!seq.empty() && seq.front().isWord(u"case")) {
    ComparedValues c;
    bool operand = true;
    for (const CasePart& part : caseParts(seq)) {
      if (!part.compared) continue;
      KindHint h = hint(part.from, part.to);
      if (operand) c.value = std::move(h);
      else c.others.push_back(std::move(h));
      operand = false;
    }
    if (!c.others.empty() && mayDiffer(c)) {
      seq.front().compared = int(compared.size());
      compared.push_back(std::move(c));
    }
  }
  // The value before the comparison ending at `end`: the truth value of a
  // comparison right before it (a = b > c compares a = b with c).
  const auto before = [&](std::size_t end) -> std::optional<KindHint> {
    const std::size_t from = start(end);
    if (from == end) return std::nullopt;
    if (from > 0 && isRelation(seq[from - 1])) return fixed(FieldKind::SmallInt);
    return hint(from, end);
  };
  bool assignments = false;  // in an UPDATE's SET, where "column =" assigns
  for (std::size_t i = 0; i < seq.size(); ++i) {
    Node& n = seq[i];
    if (n.isWord(u"set")) assignments = true;
    else if (n.isWord(u"where")) assignments = false;
    ComparedValues c;
    if (isRelation(n)) {
      const std::size_t from = start(i);
      if (assignments && (from == 0 || seq[from - 1].isWord(u"set") || seq[from - 1].isPunct(u','))) continue;
      const std::size_t to = finish(i + 1);
      if (to == i + 1 || seq[i + 1].isWord(u"any") || seq[i + 1].isWord(u"some")) continue;
      std::optional<KindHint> value = before(i);
      if (!value) continue;
      c.value = std::move(*value);
      c.others.push_back(hint(i + 1, to));
    } else if (n.isWord(u"in") || n.isWord(u"between")) {
      std::optional<KindHint> value = before(i > 0 && seq[i - 1].isWord(u"not") ? i - 1 : i);
      if (!value) continue;
      c.value = std::move(*value);
      if (n.isWord(u"in")) {
        if (i + 1 >= seq.size() || !seq[i + 1].group || seq[i + 1].children.empty() ||
            seq[i + 1].children.front().isWord(u"select"))
          continue;
        for (const auto& item : splitAt(seq[i + 1].children, {})) c.others.push_back(hintOf(item.second));
      } else {
        const std::size_t low = finish(i + 1);
        if (low == i + 1 || low >= seq.size() || !seq[low].isWord(u"and")) continue;
        const std::size_t high = finish(low + 1);
        if (high == low + 1) continue;
        c.others.push_back(hint(i + 1, low));
        c.others.push_back(hint(low + 1, high));
      }
    } else {
      continue;
    }
    if (!mayDiffer(c)) continue;
    n.compared = int(compared.size());
    compared.push_back(std::move(c));
  }
}

// A hint as the text of a comment: letters, digits, brackets and dots, a
// column's name in hexadecimal; each hint ends itself, so that hints
// follow one another without a separator.
void writeHint(const KindHint& h, QString& out) {
  if (h.null) {
    out += u'Z';
    return;
  }
  switch (h.op) {
    case Op::Fixed: out += u'F' + QString::number(int(h.kind)) + u'.'; return;
    case Op::Column: out += u'C' + QString::fromLatin1(h.column.toUtf8().toHex()) + u'.'; return;
    case Op::Sum: out += u'S'; break;
    case Op::Avg: out += u'A'; break;
    case Op::Same: out += u'M'; break;
    case Op::Chain: out += u'H'; break;
    case Op::Choice: out += u'O'; break;
    case Op::Bitwise: out += u'B'; break;
    case Op::Minus: out += u'U'; break;
  }
  for (const Step step : h.chain)
    out += step == Step::Add ? u'a' : step == Step::Subtract ? u's' : step == Step::Multiply ? u'm' : u'd';
  out += u'(';
  for (const KindHint& o : h.operands) writeHint(o, out);
  out += u')';
}

// Reads back what writeHint wrote; `ok` false at anything else.
struct HintReader {
  QStringView text;
  qsizetype at = 0;
  bool ok = true;

  QStringView upTo(QChar end) {
    const qsizetype stop = text.indexOf(end, at);
    if (stop < 0) {
      ok = false;
      return {};
    }
    const QStringView part = text.sliced(at, stop - at);
    at = stop + 1;
    return part;
  }

  KindHint read(int depth = 0) {
    KindHint h;
    if (at >= text.size() || depth > kMaxStatementDepth * 2) {
      ok = false;
      return h;
    }
    const QChar c = text[at++];
    if (c == u'Z') {
      h.null = true;
      return h;
    }
    if (c == u'F') {
      const int kind = upTo(u'.').toInt(&ok);
      h.kind = ok && kind >= 0 && kind <= int(FieldKind::Blob) ? FieldKind(kind) : FieldKind::Unknown;
      return h;
    }
    if (c == u'C') {
      h.op = Op::Column;
      h.column = QString::fromUtf8(QByteArray::fromHex(upTo(u'.').toLatin1()));
      return h;
    }
    const QString ops = QStringLiteral("SAMHOBU");
    const Op all[] = {Op::Sum, Op::Avg, Op::Same, Op::Chain, Op::Choice, Op::Bitwise, Op::Minus};
    const qsizetype k = ops.indexOf(c);
    if (k < 0) {
      ok = false;
      return h;
    }
    h.op = all[k];
    for (; ok && at < text.size() && text[at] != u'('; ++at) {
      const QChar s = text[at];
      if (s == u'a') h.chain.push_back(Step::Add);
      else if (s == u's') h.chain.push_back(Step::Subtract);
      else if (s == u'm') h.chain.push_back(Step::Multiply);
      else if (s == u'd') h.chain.push_back(Step::Divide);
      else ok = false;
    }
    ++at;  // (
    while (ok && at < text.size() && text[at] != u')') h.operands.push_back(read(depth + 1));
    if (at >= text.size()) ok = false;
    ++at;  // )
    return h;
  }
};

// The function that converts a value of `own` kind compared with values of
// the kinds `others`, as Jet compares them; nullptr when it is compared as
// it is. A text beside numbers is read as a number, a text or a number
// beside dates as a date; values of one class, or of unknown kinds, stay.
const char* comparedConversion(KindClass own, const std::vector<KindClass>& others) {
  if (others.empty() || (own != KindClass::Text && own != KindClass::Number)) return nullptr;
  const KindClass other = others.front();
  for (const KindClass k : others)
    if (k != other) return nullptr;
  if (other == KindClass::Date) return "jet_cmpdate(";
  if (own == KindClass::Text && other == KindClass::Number) return "jet_cmpnum(";
  return nullptr;
}

// A column of a derived table of the statement (a saved query read as a
// table among them) stands for the hint of its expression there, as the
// kinds of a SELECT's columns read it.
void resolveDerived(KindHint& h, const std::vector<std::pair<QString, KindHint>>& derived, int depth = 0) {
  for (KindHint& o : h.operands) resolveDerived(o, derived, depth);
  if (h.op != Op::Column || depth >= 8) return;
  const QString column = h.column.section(u'.', -1);
  for (const auto& [name, hint] : derived) {
    if (name.compare(column, Qt::CaseInsensitive) != 0) continue;
    if (hint.op == Op::Column && hint.column.compare(h.column, Qt::CaseInsensitive) == 0) return;
    h = hint;
    resolveDerived(h, derived, depth + 1);
    return;
  }
}

}  // namespace

void markComparisons(Nodes& seq, std::vector<ComparedValues>& compared, const Translated& t) {
  markComparisonsOfLevel(seq, compared);
  if (t.derived.empty()) return;
  for (ComparedValues& c : compared) {
    resolveDerived(c.value, t.derived);
    for (KindHint& o : c.others) resolveDerived(o, t.derived);
  }
}

QString comparedOpening(const KindHint& value, std::span<const KindHint> others) {
  QString text = kComparedOpen.toString();
  writeHint(value, text);
  for (const KindHint& o : others) writeHint(o, text);
  return text + QStringLiteral("*/");
}

bool holdsComparedValues(const QString& sqliteText) { return sqliteText.contains(kComparedOpen); }

QString comparedForms(const QString& sqliteText, const std::function<FieldKind(const QString&)>& columnKind) {
  const QStringView text(sqliteText);
  QString out;
  out.reserve(text.size());
  std::vector<bool> converted;  // of each opening read and not yet closed
  for (qsizetype i = 0; i < text.size();) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      // A literal or a name, its quotes doubled within, as written.
      qsizetype j = i + 1;
      while (j < text.size() && (text[j] != c || (j + 1 < text.size() && text[j + 1] == c))) j += text[j] == c ? 2 : 1;
      out += text.sliced(i, std::min(j + 1, text.size()) - i);
      i = j + 1;
      continue;
    }
    // A marker goes with the blank the rendering put beside it, so that a
    // comparison left as it is reads as it was written.
    const auto dropBlank = [&](qsizetype next) {
      if (next < text.size() && text[next] == u' ') return next + 1;
      if (out.endsWith(u' ')) out.chop(1);
      return next;
    };
    if (text.sliced(i).startsWith(kComparedClose)) {
      const bool close = !converted.empty() && converted.back();
      if (!converted.empty()) converted.pop_back();
      if (close) {
        if (out.endsWith(u' ')) out.chop(1);
        out += u')';
        i += kComparedClose.size();
      } else {
        i = dropBlank(i + kComparedClose.size());
      }
      continue;
    }
    if (!text.sliced(i).startsWith(kComparedOpen)) {
      out += c;
      ++i;
      continue;
    }
    const qsizetype end = text.indexOf(u"*/", i);
    HintReader reader{text.sliced(i + kComparedOpen.size(), (end < 0 ? text.size() : end) - i - kComparedOpen.size())};
    const KindClass own = classOf(resolveKind(reader.read(), columnKind));
    std::vector<KindClass> others;
    while (reader.ok && reader.at < reader.text.size()) {
      const KindHint o = reader.read();
      if (o.null) continue;
      others.push_back(classOf(resolveKind(o, columnKind)));
    }
    const char* conversion = reader.ok ? comparedConversion(own, others) : nullptr;
    converted.push_back(conversion != nullptr);
    if (conversion) out += QLatin1String(conversion);
    i = end < 0 ? text.size() : end + 2;
    if (conversion && i < text.size() && text[i] == u' ') ++i;
    else if (!conversion) i = dropBlank(i);
  }
  return out;
}

bool isTextFunction(QStringView sqliteName) {
  if (!sqliteName.startsWith(u"jet_")) return false;
  const QStringView name = sqliteName.mid(4);
  if (name == u"concat") return true;
  const auto it = functionKinds().constFind(name.toString());
  return it != functionKinds().constEnd() && *it == FieldKind::String;
}

namespace {

// A comparison, And, Or or Not as a result value of any SELECT of the
// statement is -1 or 0, as in Jet: the members of a UNION, derived tables
// (a saved query read as a table among them) and subqueries alike.
void negateComparisonItems(Nodes& seq) {
  for (Node& n : seq)
    if (n.group) negateComparisonItems(n.children);
  for (int s = int(seq.size()) - 1; s >= 0; --s) {
    if (!seq[s].isWord(u"select")) continue;
    const auto items = selectItems(seq, s);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const auto [from, to] = withoutAlias(seq, *it, nullptr);
      const NodeSpan item = NodeSpan(seq).subspan(std::size_t(from), std::size_t(to - from));
      if (!yieldsTruth(item)) continue;
      Nodes expr(std::make_move_iterator(seq.begin() + from), std::make_move_iterator(seq.begin() + to));
      seq.erase(seq.begin() + from, seq.begin() + to);
      Nodes wrapped{rawNode(QStringLiteral("-")), groupNode(std::move(expr))};
      seq.insert(seq.begin() + from, std::make_move_iterator(wrapped.begin()), std::make_move_iterator(wrapped.end()));
    }
  }
}

}  // namespace

void analyseSelect(Nodes& seq, Translated& t) {
  if (!seq.empty() && seq.front().isWord(u"select")) {
    hintsOfSelect(seq, 0, &t.columns, nullptr);
    derivedTables(seq, 0, t.derived);
  }
  negateComparisonItems(seq);
}

void markInsertValues(Nodes& seq, Translated& t) {
  // INSERT INTO name (columns) VALUES (values) | SELECT ...
  if (seq.size() < 5 || !seq[1].isWord(u"into") || !isName(seq[2]) || !seq[3].group) return;
  const bool values = seq.size() == 6 && seq[4].isWord(u"values") && seq[5].group;
  const bool select = seq[4].isWord(u"select") ||
                      (seq.size() == 5 && seq[4].group && !seq[4].children.empty() && seq[4].children[0].isWord(u"select"));
  if (!values && !select) return;
  const std::vector<Nodes> columns = splitCommas(seq[3].children);
  QStringList names;
  for (const Nodes& c : columns) {
    if (c.size() != 1 || !isName(c[0])) return;
    names << c[0].token.text;
  }
  t.target = seq[2].token.text;
  t.assigned = names;
  if (select) {
    // The rows the SELECT gives, named by their place, each value stored
    // as VALUES stores it:
    //   INSERT INTO name (columns) WITH jet_rows("1", ...) AS (SELECT ...)
    //   SELECT /*@0*/("1"), ... FROM jet_rows
    Nodes source(std::make_move_iterator(seq.begin() + 4), std::make_move_iterator(seq.end()));
    if (source.size() == 1 && source[0].group) source = std::move(source[0].children);
    QStringList places;
    Nodes stored{rawNode(QStringLiteral("SELECT"))};
    for (qsizetype k = 0; k < names.size(); ++k) {
      places << QStringLiteral("\"%1\"").arg(k + 1);
      if (k) stored.push_back(Node{Token{TokenKind::Punct, QStringLiteral(","), 0}, {}, false});
      stored.push_back(valueMarker(int(k)));
      stored.push_back(groupNode({rawNode(places.back())}));
    }
    stored.push_back(rawNode(QStringLiteral("FROM jet_rows")));
    seq.resize(4);
    seq.push_back(rawNode(QStringLiteral("WITH jet_rows(%1) AS").arg(places.join(u','))));
    seq.push_back(groupNode(std::move(source)));
    seq.insert(seq.end(), std::make_move_iterator(stored.begin()), std::make_move_iterator(stored.end()));
    return;
  }
  std::vector<Nodes> items = splitCommas(seq[5].children);
  if (columns.size() != items.size()) {
    t.target.clear();
    t.assigned.clear();
    return;
  }
  Nodes marked;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k) marked.push_back(Node{Token{TokenKind::Punct, QStringLiteral(","), 0}, {}, false});
    marked.push_back(valueMarker(int(k)));
    marked.push_back(jetValue(std::move(items[k])));
  }
  seq[5].children = std::move(marked);
}

Node valueMarker(int k) {
  Node n = rawNode(QStringLiteral("/*@%1*/").arg(k));
  n.callee = true;  // the value's "(" follows without a blank
  return n;
}

namespace {

bool isText(FieldKind k) { return k == FieldKind::String || k == FieldKind::Memo; }

// The kind of a op b from the kinds of a and b.
FieldKind combined(Step op, FieldKind a, FieldKind b) {
  if (op == Step::Divide) return FieldKind::Float;
  // A date multiplied is its number of days.
  if (op == Step::Multiply && (a == FieldKind::DateTime || b == FieldKind::DateTime)) return FieldKind::Float;
  if (op == Step::Add || op == Step::Subtract) {
    if (a == FieldKind::DateTime && b == FieldKind::DateTime)
      return op == Step::Add ? FieldKind::DateTime : FieldKind::Float;
    if (a == FieldKind::DateTime || (b == FieldKind::DateTime && op == Step::Add)) return FieldKind::DateTime;
  }
  if (a == FieldKind::Unknown || b == FieldKind::Unknown) return FieldKind::Unknown;
  // Two texts joined are a text; a text beside a number counts as its
  // number, which may hold a fraction ('2,5' + 1 is 3.5).
  if (isText(a) || isText(b)) return op == Step::Add && isText(a) && isText(b) ? FieldKind::String : FieldKind::Float;
  if (a == FieldKind::Float || b == FieldKind::Float || a == FieldKind::Single || b == FieldKind::Single)
    return FieldKind::Float;
  if (a == FieldKind::Currency || b == FieldKind::Currency) return FieldKind::Currency;
  return FieldKind::Integer;
}

// The kind of -x: a text counts as its number, a yes/no value is -1 or 0,
// a date its number of days.
FieldKind negated(FieldKind k) {
  if (isText(k) || k == FieldKind::DateTime) return FieldKind::Float;
  if (k == FieldKind::Boolean || k == FieldKind::Byte) return FieldKind::SmallInt;
  return k;
}

// The kind of a value that is either a or b (IIf's two, Nz's value and
// default): the wider of two numbers, a fraction in either giving a Double;
// Unknown for a text and a number, each then read as it is; a, the first
// one known, for any other two.
FieldKind wider(FieldKind a, FieldKind b) {
  if (a == b) return a;
  if ((isText(a) && isNumericKind(b)) || (isNumericKind(a) && isText(b))) return FieldKind::Unknown;
  if (!isNumericKind(a) || !isNumericKind(b)) return a;
  const auto fraction = [](FieldKind k) { return k == FieldKind::Single || k == FieldKind::Float; };
  if (fraction(a) || fraction(b)) return FieldKind::Float;
  if (a == FieldKind::Currency || b == FieldKind::Currency) return FieldKind::Currency;
  const auto rank = [](FieldKind k) { return k == FieldKind::Byte ? 0 : (k == FieldKind::SmallInt ? 1 : 2); };
  return rank(a) >= rank(b) ? a : b;
}

}  // namespace

FieldKind resolveKind(const KindHint& h, const std::function<FieldKind(const QString&)>& columnKind) {
  auto operand = [&](std::size_t i) {
    return i < h.operands.size() ? resolveKind(h.operands[i], columnKind) : FieldKind::Unknown;
  };
  switch (h.op) {
    case Op::Fixed: return h.kind;
    case Op::Column: {
      const FieldKind k = columnKind(h.column);
      return k == FieldKind::AutoInc ? FieldKind::Integer : k;
    }
    case Op::Same: return operand(0);
    case Op::Sum:
    case Op::Avg: {
      const FieldKind k = operand(0);
      return k == FieldKind::Currency ? FieldKind::Currency : FieldKind::Float;
    }
    case Op::Chain: {
      FieldKind k = operand(0);
      for (std::size_t i = 0; i < h.chain.size(); ++i) k = combined(h.chain[i], k, operand(i + 1));
      return k;
    }
    case Op::Choice: {
      // A value of unknown kind beside numbers other than Doubles may hold
      // a fraction or more decimals than an amount's four: the kind stays
      // unknown, each value read as it is.
      FieldKind k = FieldKind::Unknown;
      bool unknown = false;
      for (const KindHint& o : h.operands) {
        if (o.null) continue;
        const FieldKind next = resolveKind(o, columnKind);
        if (next == FieldKind::Unknown) {
          unknown = true;
        } else if (k == FieldKind::Unknown) {
          k = next;
        } else {
          k = wider(k, next);
          if (k == FieldKind::Unknown) return k;
        }
      }
      if (unknown && isNumericKind(k) && k != FieldKind::Float) return FieldKind::Unknown;
      return k;
    }
    case Op::Minus: return negated(operand(0));
    case Op::Bitwise: {
      // Integers (yes/no values among them) give an Integer, anything else a Long.
      for (const KindHint& o : h.operands) {
        if (o.null) continue;
        const FieldKind k = resolveKind(o, columnKind);
        if (k != FieldKind::Boolean && k != FieldKind::SmallInt && k != FieldKind::Byte) return FieldKind::Integer;
      }
      return FieldKind::SmallInt;
    }
  }
  return FieldKind::Unknown;
}

const char* storeFunction(FieldKind kind) {
  switch (kind) {
    case FieldKind::Boolean: return "jet_bit";
    case FieldKind::DateTime: return "jet_storedate";
    case FieldKind::Currency: return "jet_storecur";
    case FieldKind::Byte: return "jet_storebyte";
    case FieldKind::SmallInt: return "jet_storeshort";
    case FieldKind::AutoInc:
    case FieldKind::Integer: return "jet_storeint";
    case FieldKind::Single:
    case FieldKind::Float: return "jet_storenum";
    default: return nullptr;
  }
}

QString storeForms(const Translated& t, const std::function<FieldKind(const QString&)>& columnKind) {
  QString text = t.text;
  for (int k = 0; k < t.assigned.size(); ++k) {
    const char* function = storeFunction(columnKind(t.assigned[k]));
    if (!function) continue;
    // The marker stands before the value's "(": the column's name becomes
    // the function's first argument, for its refusal.
    QString column = t.assigned[k];
    text.replace(QStringLiteral("/*@%1*/(").arg(k),
                 QStringLiteral("%1('%2',").arg(QLatin1String(function), column.replace(u'\'', QStringLiteral("''"))));
  }
  return text;
}

}  // namespace archive::sql
