// Access SQL to SQLite: statements are tokenized, grouped by parentheses and
// rewritten as token trees; see AccessSql.h for the rules.
#include "platform/archive/AccessSql.h"

#include "platform/archive/SqlRewrite.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <optional>
#include <span>

namespace archive::sql {

void translationError(const QString& message, const QString& statement) {
  throw ArchiveError(QStringLiteral("L'istruzione SQL usa una forma che l'archivio non sa eseguire. Access SQL: ") +
                         message,
                     statement);
}

namespace {

const QSet<QString>& keywords() {
  static const QSet<QString> set = {
      QStringLiteral("select"), QStringLiteral("from"),    QStringLiteral("where"),  QStringLiteral("and"),     QStringLiteral("or"),     QStringLiteral("not"),      QStringLiteral("xor"),
      QStringLiteral("eqv"),    QStringLiteral("imp"),     QStringLiteral("as"),     QStringLiteral("on"),      QStringLiteral("join"),   QStringLiteral("inner"),    QStringLiteral("left"),
      QStringLiteral("right"),  QStringLiteral("outer"),   QStringLiteral("full"),   QStringLiteral("cross"),   QStringLiteral("group"),  QStringLiteral("order"),    QStringLiteral("by"),
      QStringLiteral("having"), QStringLiteral("union"),   QStringLiteral("all"),    QStringLiteral("distinct"), QStringLiteral("distinctrow"), QStringLiteral("top"), QStringLiteral("percent"),
      QStringLiteral("into"),   QStringLiteral("values"),  QStringLiteral("set"),    QStringLiteral("update"),  QStringLiteral("delete"), QStringLiteral("insert"),   QStringLiteral("like"),
      QStringLiteral("is"),     QStringLiteral("in"),      QStringLiteral("between"), QStringLiteral("asc"),    QStringLiteral("desc"),   QStringLiteral("case"),     QStringLiteral("when"),
      QStringLiteral("then"),   QStringLiteral("else"),    QStringLiteral("end"),    QStringLiteral("exists"),  QStringLiteral("escape"), QStringLiteral("limit"),    QStringLiteral("mod"),
      QStringLiteral("null"),   QStringLiteral("with")};
  return set;
}

struct JetFunction {
  QString target;  // SQLite function name; empty for the special forms
  int minArgs;
  int maxArgs;
};

const QHash<QString, JetFunction>& jetFunctions() {
  static const QHash<QString, JetFunction> map = [] {
    QHash<QString, JetFunction> m;
    auto add = [&](const char* name, int lo, int hi) {
      m.insert(QString::fromLatin1(name), {QStringLiteral("jet_") + QString::fromLatin1(name), lo, hi});
    };
    for (const char* n : {"year", "month", "day", "hour", "minute", "second", "weekday", "datevalue", "cdate",
                          "len", "trim", "ltrim", "rtrim", "ucase", "lcase", "space", "chr", "asc", "val", "cint",
                          "clng", "cdbl", "csng", "ccur", "cbool", "cstr", "str", "int", "fix", "abs", "sgn", "isnull"})
      add(n, 1, 1);
    for (const char* n : {"now", "date", "time"}) add(n, 0, 0);
    add("dateserial", 3, 3);
    add("string", 2, 2);
    add("dateadd", 3, 3);
    add("datediff", 3, 3);
    add("datepart", 2, 2);
    add("format", 1, 2);
    add("left", 2, 2);
    add("right", 2, 2);
    add("mid", 2, 3);
    add("instr", 2, 4);
    add("replace", 3, 3);
    add("strcomp", 2, 3);
    add("round", 1, 2);
    m.insert(QStringLiteral("iif"), {QString(), 3, 3});
    m.insert(QStringLiteral("nz"), {QString(), 1, 2});
    for (const char* n : {"sum", "avg", "min", "max"})
      m.insert(QString::fromLatin1(n), {QString::fromLatin1(n), 1, 1});
    m.insert(QStringLiteral("count"), {QStringLiteral("count"), 1, 1});
    return m;
  }();
  return map;
}

bool isWordNode(const Node& n) { return !n.group && n.token.kind == TokenKind::Word; }

// A value or name: the pieces the operands of an operator are made of.
bool isAtom(const Node& n) {
  if (n.group) return true;
  switch (n.token.kind) {
    case TokenKind::Word: return !isKeyword(n) || n.isWord(u"null");
    case TokenKind::QuotedName:
    case TokenKind::String:
    case TokenKind::Number:
    case TokenKind::Date:
    case TokenKind::Parameter:
    case TokenKind::Raw: return true;
    default: return false;
  }
}

bool isCallee(const Node& n) { return !n.group && (n.token.kind == TokenKind::Raw || isName(n)); }

bool isArithmetic(const Node& n) {
  if (n.group || n.token.kind != TokenKind::Operator) return false;
  const QString& t = n.token.text;
  return t == u"+" || t == u"-" || t == u"*" || t == u"%" || t == u"* 1.0 /" || t == u"\\" || t == u"^";
}

bool isSign(const Node& n) { return n.isOperator(u"-") || n.isOperator(u"+"); }

// ---- function calls --------------------------------------------------------

void rewriteCalls(Nodes& seq, const QString& statement) {
  for (size_t i = 0; i + 1 < seq.size(); ++i) {
    Node& name = seq[i];
    if (!isFunctionWord(name) || !seq[i + 1].group) continue;
    if (i > 0 && (seq[i - 1].isPunct(u'.') || seq[i - 1].isWord(u"into") || seq[i - 1].isWord(u"table") ||
                  seq[i - 1].isWord(u"update") || seq[i - 1].isWord(u"from") || seq[i - 1].isWord(u"join")))
      continue;
    QString key = name.token.text.toLower();
    if (key.endsWith(u'$')) key.chop(1);
    const auto it = jetFunctions().constFind(key);
    if (it == jetFunctions().constEnd())
      translationError(QStringLiteral("unknown function %1()").arg(name.token.text), statement);
    Node& call = seq[i + 1];
    // The arguments counted in place; only IIf takes them apart (moved).
    const std::size_t argCount =
        call.children.empty()
            ? 0
            : std::size_t(std::count_if(call.children.begin(), call.children.end(),
                                        [](const Node& n) { return n.isPunct(u','); })) + 1;
    if (key == u"count" && call.children.size() == 1 && call.children[0].isOperator(u"*")) {
      name = rawNode(QStringLiteral("count"));
      name.callee = true;
      continue;
    }
    if (int(argCount) < it->minArgs || int(argCount) > it->maxArgs)
      translationError(QStringLiteral("%1() takes %2 arguments, not %3")
                           .arg(name.token.text)
                           .arg(it->minArgs == it->maxArgs ? QString::number(it->minArgs)
                                                           : QStringLiteral("%1 to %2").arg(it->minArgs).arg(it->maxArgs))
                           .arg(argCount),
                       statement);
    if (key == u"iif") {
      std::vector<Nodes> args(1);
      for (Node& n : call.children) {
        if (n.isPunct(u',')) args.emplace_back();
        else args.back().push_back(std::move(n));
      }
      Nodes c;
      c.push_back(rawNode(QStringLiteral("CASE WHEN")));
      c.push_back(groupNode(std::move(args[0])));
      c.push_back(rawNode(QStringLiteral("THEN")));
      c.push_back(groupNode(std::move(args[1])));
      c.push_back(rawNode(QStringLiteral("ELSE")));
      c.push_back(groupNode(std::move(args[2])));
      c.push_back(rawNode(QStringLiteral("END")));
      seq[i] = groupNode(std::move(c));
      seq.erase(seq.begin() + long(i) + 1);
      continue;
    }
    if (key == u"nz") {
      name = rawNode(QStringLiteral("coalesce"));
      name.callee = true;
      if (argCount == 1) {
        call.children.push_back(Node{Token{TokenKind::Punct, QStringLiteral(","), 0}, {}, false});
        call.children.push_back(Node{Token{TokenKind::String, QString(), 0}, {}, false});
      }
      continue;
    }
    name = rawNode(it->target);
    name.callee = true;
  }
}

// ---- & concatenation ---------------------------------------------------------

// Start of the primary (call, qualified name, value) that ends at j.
int primaryStart(const Nodes& seq, int j) {
  int k = j;
  if (seq[k].group && k > 0 && isCallee(seq[k - 1])) --k;
  while (k >= 2 && seq[k - 1].isPunct(u'.') && isAtom(seq[k - 2])) k -= 2;
  return k;
}

// One past the end of the primary that starts at k.
int primaryEnd(const Nodes& seq, int k, const QString& statement) {
  const int n = int(seq.size());
  if (k >= n || !isAtom(seq[k])) translationError(QStringLiteral("an operand is missing after &"), statement);
  int e = k + 1;
  while (e + 1 < n && seq[e].isPunct(u'.') && isAtom(seq[e + 1])) e += 2;
  if (!seq[e - 1].group && e < n && seq[e].group && isCallee(seq[e - 1])) ++e;
  return e;
}

}  // namespace

// One call of the whole chain, or, past what a call takes, calls of at most
// kChainOperands each, so that a long chain nests as little as a short one.
Nodes chainCall(const QString& function, const QString* ops, std::vector<Nodes> operands) {
  const auto comma = [] { return Node{Token{TokenKind::Punct, QStringLiteral(","), 0}, {}, false}; };
  Nodes call;
  std::size_t next = 0;
  while (next < operands.size()) {
    Nodes args;
    QString partOps;
    int count = 0;
    if (!call.empty()) {
      args = std::move(call);
      count = 1;
    }
    for (; next < operands.size() && count < kChainOperands; ++next, ++count) {
      if (count > 0) {
        if (ops) partOps += (*ops)[qsizetype(next) - 1];
        args.push_back(comma());
      }
      args.insert(args.end(), std::make_move_iterator(operands[next].begin()),
                  std::make_move_iterator(operands[next].end()));
    }
    if (ops) {
      args.insert(args.begin(), comma());
      args.insert(args.begin(), rawNode(u'\'' + partOps + u'\''));
    }
    call.clear();
    call.push_back(rawNode(function));
    call.back().callee = true;
    call.push_back(groupNode(std::move(args)));
  }
  return call;
}

namespace {

// Jet's & binds looser than + - * / and tighter than comparisons, so each
// operand is the longest arithmetic expression on its side.
void rewriteConcat(Nodes& seq, const QString& statement) {
  for (int i = 0; i < int(seq.size()); ++i) {
    if (!seq[i].isOperator(u"&")) continue;
    if (i == 0 || !isAtom(seq[i - 1])) translationError(QStringLiteral("an operand is missing before &"), statement);
    int start = primaryStart(seq, i - 1);
    while (start >= 1 && isArithmetic(seq[start - 1])) {
      const int op = start - 1;
      if (op >= 1 && isAtom(seq[op - 1])) {
        start = primaryStart(seq, op - 1);
        continue;
      }
      if (isSign(seq[op])) start = op;
      break;
    }
    std::vector<Nodes> pieces;
    auto take = [&](int from, int to) {
      pieces.emplace_back(std::make_move_iterator(seq.begin() + from), std::make_move_iterator(seq.begin() + to));
    };
    take(start, i);
    int end = i;
    while (end < int(seq.size()) && seq[end].isOperator(u"&")) {
      const int first = end + 1;
      int k = first;
      if (k < int(seq.size()) && isSign(seq[k])) ++k;
      int e = primaryEnd(seq, k, statement);
      while (e < int(seq.size()) && isArithmetic(seq[e])) {
        int m = e + 1;
        if (m < int(seq.size()) && isSign(seq[m])) ++m;
        e = primaryEnd(seq, m, statement);
      }
      take(first, e);
      end = e;
    }
    Nodes replacement = chainCall(QStringLiteral("jet_concat"), nullptr, std::move(pieces));
    seq.erase(seq.begin() + start, seq.begin() + end);
    seq.insert(seq.begin() + start, replacement.begin(), replacement.end());
    i = start + 1;
  }
}

// ---- + - Mod ---------------------------------------------------------------

// Jet's * / + - and Mod know dates, texts and Null as SQLite's operators do
// not (#d# + 1 is the next day, 'a' + 'b' joins, 7.5 Mod 2 rounds first, x / 0
// is an error): each becomes a call. Precedence as Jet's: * and / bind
// tighter than Mod, which binds tighter than + and -.
struct ArithmeticParser {
  Nodes& seq;
  const QString& statement;

  int n() const { return int(seq.size()); }
  bool isMultiply(int k) const { return k < n() && (seq[k].isOperator(u"*") || seq[k].isOperator(u"* 1.0 /")); }
  bool isAdd(int k) const { return k < n() && (seq[k].isOperator(u"+") || seq[k].isOperator(u"-")); }
  bool isMod(int k) const { return k < n() && (seq[k].isOperator(u"%") || seq[k].isOperator(u"\\")); }

  // One past a [sign] primary starting at k; -1 when there is none.
  int factorEnd(int k) const {
    while (k < n() && isSign(seq[k])) ++k;
    if (k >= n() || !isAtom(seq[k]) || (isKeyword(seq[k]) && !seq[k].isWord(u"null"))) return -1;
    int e = k + 1;
    while (e + 1 < n() && seq[e].isPunct(u'.') && isAtom(seq[e + 1])) e += 2;
    if (!seq[e - 1].group && e < n() && seq[e].group && isCallee(seq[e - 1])) ++e;
    return e;
  }
  int productEnd(int k) const {
    int e = factorEnd(k);
    while (e > 0 && isMultiply(e)) {
      const int next = factorEnd(e + 1);
      if (next < 0) break;
      e = next;
    }
    return e;
  }

  Nodes take(int from, int to) const {
    return Nodes(std::make_move_iterator(seq.begin() + from), std::make_move_iterator(seq.begin() + to));
  }
  // The operands of a chain of operators of one precedence, `ops` the
  // operator before each after the first, as jet_chain calls in a group.
  static Node chain(const QString& ops, std::vector<Nodes> operands) {
    return groupNode(chainCall(QStringLiteral("jet_chain"), &ops, std::move(operands)));
  }

  // Rewrites the product starting at k, if it has * or /: one chain of its
  // factors, left to right.
  void rewriteProductAt(int k) {
    int e = factorEnd(k);
    if (e < 0) return;
    std::vector<std::pair<int, int>> factors{{k, e}};
    QString ops;
    while (isMultiply(e)) {
      const int next = factorEnd(e + 1);
      if (next < 0) break;
      ops += seq[e].isOperator(u"*") ? u'*' : u'/';
      factors.emplace_back(e + 1, next);
      e = next;
    }
    if (ops.isEmpty()) return;
    std::vector<Nodes> operands;
    for (const auto& [from, to] : factors) operands.push_back(take(from, to));
    seq.erase(seq.begin() + k, seq.begin() + e);
    seq.insert(seq.begin() + k, chain(ops, std::move(operands)));
  }

  // Rewrites the additive expression starting at k, if it has + - or Mod.
  void rewriteAt(int k) {
    // Operands and operators of the chain, each operand a product.
    std::vector<std::pair<int, int>> terms;
    std::vector<QString> ops;
    int e = productEnd(k);
    if (e < 0) return;
    terms.emplace_back(k, e);
    while (isAdd(e) || isMod(e)) {
      const int next = productEnd(e + 1);
      if (next < 0) break;
      ops.push_back(seq[e].token.text);
      terms.emplace_back(e + 1, next);
      e = next;
    }
    if (ops.empty()) return;
    std::vector<Nodes> values;
    for (const auto& [from, to] : terms) values.push_back(Nodes(seq.begin() + from, seq.begin() + to));
    // \ first, then Mod, each left to right, then + and -: each run of
    // operators of one precedence one chain.
    for (const char16_t* level : {u"\\", u"%", u"+-"}) {
      const QStringView run(level);
      std::vector<Nodes> kept{std::move(values[0])};
      std::vector<QString> keptOps;
      for (std::size_t i = 0; i < ops.size();) {
        if (!run.contains(ops[i])) {
          keptOps.push_back(ops[i]);
          kept.push_back(std::move(values[++i]));
          continue;
        }
        std::vector<Nodes> operands{std::move(kept.back())};
        QString runOps;
        for (; i < ops.size() && run.contains(ops[i]); ++i) {
          runOps += ops[i];
          operands.push_back(std::move(values[i + 1]));
        }
        kept.back() = Nodes{chain(runOps, std::move(operands))};
      }
      values = std::move(kept);
      ops = std::move(keptOps);
    }
    Nodes result = std::move(values[0]);
    seq.erase(seq.begin() + k, seq.begin() + e);
    seq.insert(seq.begin() + k, std::make_move_iterator(result.begin()), std::make_move_iterator(result.end()));
  }

  // Whether an operand can start at i (not the middle of a name or a call).
  bool canStart(int i) const {
    const bool afterOperand = i > 0 && isAtom(seq[i - 1]) && !(isKeyword(seq[i - 1]) && !seq[i - 1].isWord(u"null")) &&
                              !(i >= 2 && seq[i - 2].isWord(u"top"));
    return !afterOperand && !seq[i].isPunct(u'.') && !(i > 0 && seq[i - 1].isPunct(u'.'));
  }

  // A minus before a value is one of Jet's operators too (-'2,5' is -2.5,
  // -'abc' Jet's error), 0 - x of the chain (0 + x for two of them); one
  // before a number as written stays SQLite's, whose value is the same. A
  // plus alone gives its value as it is.
  void rewriteSignAt(int k) {
    if (!isSign(seq[k])) return;
    const int e = factorEnd(k);
    if (e < 0) return;
    int first = k;
    bool minus = false;
    bool negative = false;
    for (; isSign(seq[first]); ++first) {
      minus = minus || seq[first].isOperator(u"-");
      negative = negative != seq[first].isOperator(u"-");
    }
    const Node& value = seq[first];
    const bool number = e - first == 1 && !value.group &&
                        (value.token.kind == TokenKind::Number || value.token.kind == TokenKind::Raw);
    if (!minus || number) return;
    // The call is a value as it stands, and its argument needs no brackets
    // of its own (but a sub-select's): a run of -( nests no deeper than it is.
    Nodes operand = take(first, e);
    if (operand.size() == 1 && operand[0].group && !operand[0].children.empty() &&
        !operand[0].children.front().isWord(u"select"))
      operand = std::move(operand[0].children);
    std::vector<Nodes> operands;
    operands.push_back(Nodes{Node{Token{TokenKind::Number, QStringLiteral("0"), 0}, {}, false}});
    operands.push_back(std::move(operand));
    const QString op = negative ? QStringLiteral("-") : QStringLiteral("+");
    Nodes call = chainCall(QStringLiteral("jet_chain"), &op, std::move(operands));
    seq.erase(seq.begin() + k, seq.begin() + e);
    seq.insert(seq.begin() + k, std::make_move_iterator(call.begin()), std::make_move_iterator(call.end()));
  }

  void run() {
    for (int i = 0; i < n(); ++i)
      if (canStart(i)) rewriteSignAt(i);
    for (int i = 0; i < n(); ++i)
      if (canStart(i)) rewriteProductAt(i);
    for (int i = 0; i < n(); ++i)
      if (canStart(i)) rewriteAt(i);
  }
};

void rewriteArithmetic(Nodes& seq, const QString& statement) { ArithmeticParser{seq, statement}.run(); }

// a ^ b binds tighter than anything else, a sign before a included
// (-2 ^ 2 is -4), and left to right (2 ^ 3 ^ 2 is 64): each chain of them
// becomes one jet_chain before the other operators are read.
void rewritePower(Nodes& seq, const QString& statement) {
  for (int i = 0; i < int(seq.size()); ++i) {
    if (!seq[i].isOperator(u"^")) continue;
    if (i == 0 || !isAtom(seq[i - 1]) || (isKeyword(seq[i - 1]) && !seq[i - 1].isWord(u"null")))
      translationError(QStringLiteral("an operand is missing before ^"), statement);
    const int start = primaryStart(seq, i - 1);
    std::vector<Nodes> operands;
    operands.emplace_back(std::make_move_iterator(seq.begin() + start), std::make_move_iterator(seq.begin() + i));
    int end = i;
    while (end < int(seq.size()) && seq[end].isOperator(u"^")) {
      int k = end + 1;
      if (k < int(seq.size()) && isSign(seq[k])) ++k;
      if (k >= int(seq.size()) || !isAtom(seq[k]) || (isKeyword(seq[k]) && !seq[k].isWord(u"null")))
        translationError(QStringLiteral("an operand is missing after ^"), statement);
      const int operandEnd = primaryEnd(seq, k, statement);
      operands.emplace_back(std::make_move_iterator(seq.begin() + end + 1),
                            std::make_move_iterator(seq.begin() + operandEnd));
      end = operandEnd;
    }
    const QString ops = QStringLiteral("^").repeated(qsizetype(operands.size()) - 1);
    Node power = ArithmeticParser::chain(ops, std::move(operands));
    seq.erase(seq.begin() + start, seq.begin() + end);
    seq.insert(seq.begin() + start, std::move(power));
  }
}

// ---- TOP, DISTINCTROW ------------------------------------------------------

int findTop(const Nodes& seq, QStringView word, int from = 0, int to = -1) {
  if (to < 0) to = int(seq.size());
  for (int i = from; i < to; ++i)
    if (seq[i].isWord(word)) return i;
  return -1;
}

// DISTINCTROW over joins, defined with the joins below.
void distinctRowsOfJoin(Nodes& seq, int select, int from, int& end, const QString& statement);

// TOP n of one SELECT: the count, and whether it is a percentage.
struct Top {
  QString n;  // "" when none
  bool percent = false;
};

// One SELECT of [begin, end): removes TOP n [PERCENT] (returned) and
// DISTINCTROW.
Top takeTop(Nodes& seq, int begin, int& end, const QString& statement) {
  int i = begin + 1;
  while (i < end && (seq[i].isWord(u"distinct") || seq[i].isWord(u"all"))) ++i;
  if (i < end && seq[i].isWord(u"distinctrow")) {
    seq.erase(seq.begin() + i);
    --end;
    const int from = findTop(seq, u"from", i, end);
    if (from >= 0) distinctRowsOfJoin(seq, begin, from, end, statement);
  }
  if (i < end && seq[i].isWord(u"top")) {
    if (i + 1 >= end || seq[i + 1].group || seq[i + 1].token.kind != TokenKind::Number ||
        seq[i + 1].token.text.contains(u'.'))
      translationError(QStringLiteral("TOP needs a whole number"), statement);
    Top top{seq[i + 1].token.text, false};
    int taken = 2;
    if (i + 2 < end && seq[i + 2].isWord(u"percent")) {
      if (top.n.toInt() > 100) translationError(QStringLiteral("TOP ... PERCENT takes 0 to 100"), statement);
      top.percent = true;
      taken = 3;
    }
    seq.erase(seq.begin() + i, seq.begin() + i + taken);
    end -= taken;
    return top;
  }
  return {};
}

// The mark TOP n PERCENT leaves after its SELECT: "LIMIT n PERCENT",
// turned into a window on the count of rows by keepTopPercent.
const QString kPercentMark = QStringLiteral("PERCENT");

bool isPercentMark(const Node& n) { return !n.group && n.token.kind == TokenKind::Raw && n.token.text == kPercentMark; }

void rewriteSelects(Nodes& seq, const QString& statement) {
  const int first = findTop(seq, u"select");
  if (first < 0) return;
  if (findTop(seq, u"into", first) >= 0 && findTop(seq, u"from", first) > findTop(seq, u"into", first))
    translationError(QStringLiteral("SELECT ... INTO (make-table) is not supported"), statement);
  std::vector<int> unions;
  for (int i = first; i < int(seq.size()); ++i)
    if (seq[i].isWord(u"union")) unions.push_back(i);
  if (unions.empty()) {
    int end = int(seq.size());
    const Top top = takeTop(seq, first, end, statement);
    if (!top.n.isEmpty()) {
      seq.push_back(rawNode(QStringLiteral("LIMIT")));
      seq.push_back(rawNode(top.n));
      if (top.percent) seq.push_back(rawNode(kPercentMark));
    }
    return;
  }
  // Compound: a member with TOP becomes SELECT * FROM (member LIMIT n); the
  // ORDER BY after the last member orders the whole compound.
  for (int m = int(unions.size()); m >= 0; --m) {
    int begin = m == 0 ? first : unions[m - 1] + 1;
    if (begin < int(seq.size()) && seq[begin].isWord(u"all")) ++begin;
    if (begin >= int(seq.size()) || !seq[begin].isWord(u"select")) continue;
    int end = m == int(unions.size()) ? int(seq.size()) : unions[m];
    if (m == int(unions.size())) {
      const int order = findTop(seq, u"order", begin);
      if (order >= 0) end = order;
    }
    const Top top = takeTop(seq, begin, end, statement);
    if (top.n.isEmpty()) continue;
    if (top.percent) translationError(QStringLiteral("TOP ... PERCENT in a UNION is not supported"), statement);
    Nodes inner(std::make_move_iterator(seq.begin() + begin), std::make_move_iterator(seq.begin() + end));
    inner.push_back(rawNode(QStringLiteral("LIMIT")));
    inner.push_back(rawNode(top.n));
    Nodes wrapped;
    wrapped.push_back(rawNode(QStringLiteral("SELECT * FROM")));
    wrapped.push_back(groupNode(std::move(inner)));
    seq.erase(seq.begin() + begin, seq.begin() + end);
    seq.insert(seq.begin() + begin, wrapped.begin(), wrapped.end());
  }
}

}  // namespace

bool isKeyword(const Node& n) {
  if (n.group || n.token.kind != TokenKind::Word || n.token.text.size() > 11) return false;  // "distinctrow" is the longest
  return keywords().contains(n.token.text.toLower());
}

bool isName(const Node& n) {
  return !n.group && (n.token.kind == TokenKind::QuotedName || (n.token.kind == TokenKind::Word && !isKeyword(n)));
}

bool isFunctionWord(const Node& n) {
  // LEFT and RIGHT are keywords of joins, ASC of ORDER BY, and functions when a "(" follows.
  return isWordNode(n) && (!isKeyword(n) || n.isWord(u"left") || n.isWord(u"right") || n.isWord(u"asc"));
}

bool isComparisonOperator(const Node& n) {
  if (n.group) return false;
  if (n.token.kind == TokenKind::Operator) {
    const QString& t = n.token.text;
    return t == u"=" || t == u"<>" || t == u"<" || t == u">" || t == u"<=" || t == u">=";
  }
  for (const char16_t* w : {u"like", u"is", u"in", u"between", u"exists"})
    if (n.isWord(w)) return true;
  return false;
}

std::vector<Nodes> splitCommas(const Nodes& nodes) {
  std::vector<Nodes> out(1);
  for (const Node& n : nodes) {
    if (n.isPunct(u',')) out.emplace_back();
    else out.back().push_back(n);
  }
  return out;
}

std::vector<Token> rewriteLexical(const std::vector<Token>& tokens, const QString& statement) {
  std::vector<Token> out;
  out.reserve(tokens.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token t = tokens[i];
    const bool afterDot = i > 0 && (tokens[i - 1].isPunct(u'.') || tokens[i - 1].isOperator(u"!"));
    const bool beforeDot =
        i + 1 < tokens.size() && (tokens[i + 1].isPunct(u'.') || tokens[i + 1].isOperator(u"!"));
    // Mod is the operator before a bracket too; True, False, Yes and No
    // before one name no literal.
    const bool beforeBracket = i + 1 < tokens.size() && tokens[i + 1].isPunct(u'(');
    if (t.kind == TokenKind::Word && !afterDot && !beforeDot) {
      if (t.isWord(u"mod")) t = Token{TokenKind::Operator, QStringLiteral("%"), t.position};
      else if (!beforeBracket && (t.isWord(u"true") || t.isWord(u"yes")))
        t = Token{TokenKind::Raw, QString::number(kJetTrue), t.position};
      else if (!beforeBracket && (t.isWord(u"false") || t.isWord(u"no")))
        t = Token{TokenKind::Raw, QString::number(kJetFalse), t.position};
    }
    if (t.kind == TokenKind::Word && t.text.startsWith(u'@'))
      translationError(QStringLiteral("%1 is supported only as SELECT @@IDENTITY").arg(t.text), statement);
    if (t.kind == TokenKind::Operator) {
      if (t.text == u"!") t = Token{TokenKind::Punct, QStringLiteral("."), t.position};
      else if (t.text == u"/") t.text = QStringLiteral("* 1.0 /");
    }
    out.push_back(std::move(t));
  }
  return out;
}

namespace {

// The arguments of a call that are comparisons ("Sum(Val > 5)"), or the
// values of an In list, are -1 or 0.
void negateComparisonArguments(Node& call) {
  // Looked at in place: a call without such an argument is left untouched.
  const std::span<const Node> all(call.children);
  bool any = false;
  for (std::size_t start = 0, i = 0; !any && i <= all.size(); ++i) {
    if (i < all.size() && !all[i].isPunct(u',')) continue;
    any = yieldsTruth(all.subspan(start, i - start));
    start = i + 1;
  }
  if (!any) return;
  std::vector<Nodes> args(1);
  for (Node& n : call.children) {
    if (n.isPunct(u',')) args.emplace_back();
    else args.back().push_back(std::move(n));
  }
  Nodes children;
  for (Nodes& a : args) {
    if (!children.empty()) children.push_back(Node{Token{TokenKind::Punct, QStringLiteral(","), 0}, {}, false});
    if (yieldsTruth(a)) {
      children.push_back(rawNode(QStringLiteral("-")));
      children.push_back(groupNode(std::move(a)));
    } else {
      children.insert(children.end(), std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()));
    }
  }
  call.children = std::move(children);
}

// A comparison in brackets, in any number of them, or an Exists, that is an
// operand of a comparison (In, Between and Like included) or of an
// arithmetic operator ("((a > b)) = True", "(a > b) In (-1)") or an
// argument ("Sum(a > b)") is -1 or 0, as in Jet, not SQLite's 1 or 0. The
// logical operators' operands are Jet's values already (rewriteLogic).
void negateComparisonOperands(Nodes& seq) {
  // The And of each Between, which joins no conditions.
  std::vector<bool> betweenAnd(seq.size());
  int between = 0;
  for (std::size_t i = 0; i < seq.size(); ++i) {
    if (seq[i].isWord(u"between")) {
      ++between;
    } else if (between > 0 && seq[i].isWord(u"and")) {
      betweenAnd[i] = true;
      --between;
    }
  }
  // The "=" of a SET column = value assigns: its value is no operand.
  std::vector<bool> assigns = assigningEquals(seq);
  const auto valueOperator = [&](std::size_t k) {
    const Node& n = seq[k];
    return (isComparisonOperator(n) && !assigns[k]) || isArithmetic(n) || n.isOperator(u"&") || betweenAnd[k] ||
           (n.isWord(u"not") && k + 1 < seq.size() &&
            (seq[k + 1].isWord(u"in") || seq[k + 1].isWord(u"like") || seq[k + 1].isWord(u"between")));
  };
  const auto operand = [&](std::size_t first, std::size_t last) {
    return (first > 0 && valueOperator(first - 1) && !seq[first - 1].isWord(u"not")) ||
           (last + 1 < seq.size() && valueOperator(last + 1));
  };
  for (std::size_t i = 0; i < seq.size(); ++i) {
    Node& g = seq[i];
    if (g.isWord(u"exists") && i + 1 < seq.size() && seq[i + 1].group && operand(i, i + 1)) {
      // Exists (SELECT ...) = True
      Nodes exists(std::make_move_iterator(seq.begin() + long(i)), std::make_move_iterator(seq.begin() + long(i) + 2));
      seq.erase(seq.begin() + long(i) + 1);
      betweenAnd.erase(betweenAnd.begin() + long(i) + 1);
      assigns.erase(assigns.begin() + long(i) + 1);
      seq[i] = jetValue(std::move(exists));
      continue;
    }
    if (!g.group || g.children.empty() || g.children.front().isWord(u"select")) continue;
    if (i > 0 && !seq[i - 1].group && (seq[i - 1].token.kind == TokenKind::Raw || isFunctionWord(seq[i - 1]))) {
      // A function's arguments; a sign or another rewritten piece before
      // the parenthesis is no function.
      if (isFunctionWord(seq[i - 1])) negateComparisonArguments(g);
      continue;
    }
    // The values an In compares with, as a call's arguments.
    if (i > 0 && seq[i - 1].isWord(u"in")) negateComparisonArguments(g);
    if (i > 0 && (seq[i - 1].isWord(u"in") || seq[i - 1].isWord(u"exists"))) continue;
    if (!operand(i, i) || !yieldsTruth(g.children)) continue;
    Nodes negated;
    negated.push_back(rawNode(QStringLiteral("-")));
    negated.push_back(std::move(g));
    seq[i] = groupNode(std::move(negated));
  }
}

// The values of a CASE's children that are comparisons, its THEN and ELSE
// values and those a simple CASE compares, are -1 or 0, as Jet's; its WHEN
// conditions stay as they are. On the level rewritten.
void negateCaseValues(Nodes& children) {
  const std::vector<CasePart> parts = caseParts(children);
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    if (!(part->yielded || part->compared)) continue;
    const auto from = children.begin() + long(part->from);
    const auto to = children.begin() + long(part->to);
    if (!yieldsTruth(std::span<const Node>(&*from, part->to - part->from))) continue;
    Node value = jetValue(Nodes(std::make_move_iterator(from), std::make_move_iterator(to)));
    children.erase(from + 1, to);
    children[part->from] = std::move(value);
  }
}

// The expression rewrites of one level and, within them, of its groups;
// `condition`: the level is read only for whether it is true.
void rewriteLevel(Nodes& seq, const QString& statement, bool condition) {
  rewriteQuantified(seq, statement);
  rewriteLogic(seq, condition);
  for (Node& n : seq) {
    if (!n.group) continue;
    if (!n.children.empty() && n.children.back().isPunct(u';')) n.children.pop_back();
    rewriteLevel(n.children, statement, n.condition);
  }
  negateComparisonOperands(seq);
  for (const Node& n : seq)
    if (n.isPunct(u';')) translationError(QStringLiteral("one statement at a time"), statement);
  rewriteCalls(seq, statement);
  rewritePower(seq, statement);
  rewriteArithmetic(seq, statement);
  for (const Node& n : seq)
    if (n.isOperator(u"\\")) translationError(QStringLiteral("an operand is missing around \\"), statement);
  rewriteConcat(seq, statement);
  rewriteSelects(seq, statement);
  if (!seq.empty() && seq.front().isWord(u"case")) negateCaseValues(seq);
}

}  // namespace

void rewriteExpression(Nodes& seq, const QString& statement) { rewriteLevel(seq, statement, false); }

namespace {

// ---- UPDATE / DELETE with joins ---------------------------------------------

struct TableRef {
  Nodes name;   // one node (a name)
  Nodes alias;  // empty, or one node
  QString key() const { return (alias.empty() ? name : alias).front().token.text.toLower(); }
  QString tableKey() const { return name.front().token.text.toLower(); }
};

struct JoinTree {
  std::vector<TableRef> tables;
  std::vector<Nodes> conditions;
  bool outer = false;
};

void flattenJoin(const Nodes& seq, JoinTree& tree, const QString& statement) {
  size_t i = 0;
  auto readPrimary = [&] {
    if (i >= seq.size()) translationError(QStringLiteral("a table is missing in the join"), statement);
    if (seq[i].group && !seq[i].children.empty() && seq[i].children.front().isWord(u"select")) {
      // A derived table: (SELECT ...) AS name, joined by its name.
      TableRef t;
      t.name.push_back(seq[i++]);
      if (i < seq.size() && seq[i].isWord(u"as")) ++i;
      if (i >= seq.size() || !isName(seq[i]))
        translationError(QStringLiteral("a SELECT in the join needs a name (AS ...)"), statement);
      t.alias.push_back(seq[i++]);
      tree.tables.push_back(std::move(t));
      return;
    }
    if (seq[i].group) {
      flattenJoin(seq[i].children, tree, statement);
      ++i;
      return;
    }
    if (!isName(seq[i])) translationError(QStringLiteral("a table name is expected in the join"), statement);
    TableRef t;
    t.name.push_back(seq[i++]);
    if (i < seq.size() && seq[i].isWord(u"as")) ++i;
    if (i < seq.size() && isName(seq[i])) t.alias.push_back(seq[i++]);
    tree.tables.push_back(std::move(t));
  };
  readPrimary();
  while (i < seq.size()) {
    if (seq[i].isWord(u"left") || seq[i].isWord(u"right") || seq[i].isWord(u"full")) tree.outer = true;
    else if (!seq[i].isWord(u"inner")) translationError(QStringLiteral("a JOIN is expected"), statement);
    ++i;
    if (i < seq.size() && seq[i].isWord(u"outer")) ++i;
    if (i >= seq.size() || !seq[i].isWord(u"join")) translationError(QStringLiteral("a JOIN is expected"), statement);
    ++i;
    readPrimary();
    if (i >= seq.size() || !seq[i].isWord(u"on")) translationError(QStringLiteral("ON is expected after the joined table"), statement);
    ++i;
    Nodes cond;
    while (i < seq.size() && !seq[i].isWord(u"inner") && !seq[i].isWord(u"left") && !seq[i].isWord(u"right") &&
           !seq[i].isWord(u"full"))
      cond.push_back(seq[i++]);
    if (cond.empty()) translationError(QStringLiteral("an ON condition is empty"), statement);
    tree.conditions.push_back(std::move(cond));
  }
}

Node punct(QChar c) { return Node{Token{TokenKind::Punct, QString(c), 0}, {}, false}; }

void append(Nodes& out, const Nodes& more) { out.insert(out.end(), more.begin(), more.end()); }

void appendTable(Nodes& out, const TableRef& t) {
  append(out, t.name);
  if (!t.alias.empty()) {
    out.push_back(rawNode(QStringLiteral("AS")));
    append(out, t.alias);
  }
}

// WHERE (c1) AND (c2) ... for the join conditions and the statement's own WHERE.
void appendWhere(Nodes& out, const std::vector<Nodes>& conditions) {
  bool firstCondition = true;
  for (const Nodes& c : conditions) {
    if (c.empty()) continue;
    out.push_back(rawNode(firstCondition ? QStringLiteral("WHERE") : QStringLiteral("AND")));
    out.push_back(groupNode(c));
    firstCondition = false;
  }
}

const TableRef* findTable(const JoinTree& tree, const QString& qualifier) {
  const QString q = qualifier.toLower();
  for (const TableRef& t : tree.tables)
    if (t.key() == q) return &t;
  for (const TableRef& t : tree.tables)
    if (t.alias.empty() && t.tableKey() == q) return &t;
  return nullptr;
}

// The tables a select item names ("C.Nome", "C.*", "Sum(F.Totale)"), by
// their key; false when it also names a column without its table.
bool qualifiersOf(const Nodes& item, QSet<QString>& tables) {
  for (std::size_t k = 0; k < item.size(); ++k) {
    const Node& n = item[k];
    if (n.group) {
      if (!n.children.empty() && n.children.front().isWord(u"select")) continue;
      if (!qualifiersOf(n.children, tables)) return false;
      continue;
    }
    if (!isName(n) || (k > 0 && item[k - 1].isPunct(u'.'))) continue;
    if (k + 1 < item.size() && item[k + 1].isPunct(u'.')) tables.insert(n.token.text.toLower());
    else if (!(k > 0 && item[k - 1].isWord(u"as"))) return false;
  }
  return true;
}

// DISTINCTROW: one row for each combination of rows of the tables whose
// columns the SELECT of [select, end) shows, as Jet gives it; nothing
// changes when it shows columns of every table (or of its only one). The
// rowids of those tables become the GROUP BY.
void distinctRowsOfJoin(Nodes& seq, int select, int from, int& end, const QString& statement) {
  int stop = end;
  for (const char16_t* w : {u"where", u"group", u"order", u"having"}) {
    const int k = findTop(seq, w, from, end);
    if (k >= 0 && k < stop) stop = k;
  }
  JoinTree tree;
  flattenJoin(Nodes(seq.begin() + from + 1, seq.begin() + stop), tree, statement);
  if (tree.tables.size() < 2) return;
  QSet<QString> shown;
  for (const Nodes& item : splitCommas(Nodes(seq.begin() + select + 1, seq.begin() + from))) {
    if (item.size() == 1 && item.front().isOperator(u"*")) return;
    if (!qualifiersOf(item, shown))
      translationError(QStringLiteral("DISTINCTROW over several tables needs the table of every column it shows"),
                       statement);
  }
  std::vector<const TableRef*> rows;
  for (const TableRef& t : tree.tables)
    if (shown.contains(t.key()) || (t.alias.empty() && shown.contains(t.tableKey()))) rows.push_back(&t);
  if (rows.size() == tree.tables.size()) return;
  if (findTop(seq, u"group", from, end) >= 0)
    translationError(QStringLiteral("DISTINCTROW with GROUP BY is not supported"), statement);
  Nodes group;
  group.push_back(rawNode(QStringLiteral("GROUP BY")));
  for (const TableRef* t : rows) {
    if (group.size() > 1) group.push_back(punct(u','));
    append(group, t->alias.empty() ? t->name : t->alias);
    group.push_back(punct(u'.'));
    group.push_back(rawNode(QStringLiteral("rowid")));
  }
  int at = end;
  for (const char16_t* w : {u"having", u"order"}) {
    const int k = findTop(seq, w, stop, end);
    if (k >= 0 && k < at) at = k;
  }
  seq.insert(seq.begin() + at, group.begin(), group.end());
  end += int(group.size());
}

Nodes translateUpdate(Nodes seq, const QString& statement, Translated& translated, const QString& chosenTarget) {
  const int set = findTop(seq, u"set");
  if (set < 2) translationError(QStringLiteral("UPDATE needs a table and SET"), statement);
  const int where = findTop(seq, u"where", set);
  const int setEnd = where < 0 ? int(seq.size()) : where;
  JoinTree tree;
  flattenJoin(Nodes(seq.begin() + 1, seq.begin() + set), tree, statement);
  if (tree.outer) translationError(QStringLiteral("UPDATE over an outer join is not supported"), statement);
  std::vector<Nodes> assignments = splitCommas(Nodes(seq.begin() + set + 1, seq.begin() + setEnd));
  const TableRef* target = tree.tables.size() == 1 ? &tree.tables.front() : nullptr;
  for (Nodes& a : assignments) {
    if (a.size() >= 3 && a[1].isPunct(u'.') && isName(a[0])) {
      const TableRef* t = findTable(tree, a[0].token.text);
      if (!t) translationError(QStringLiteral("SET names the unknown table %1").arg(a[0].token.text), statement);
      if (target && t != target)
        translationError(QStringLiteral("SET changes columns of more than one table"), statement);
      target = t;
      a.erase(a.begin(), a.begin() + 2);
    } else if (a.empty() || !isName(a[0])) {
      translationError(QStringLiteral("SET needs column = value"), statement);
    }
  }
  if (!target && !chosenTarget.isEmpty()) {
    for (const TableRef& t : tree.tables)
      if (t.name.front().token.text.compare(chosenTarget, Qt::CaseInsensitive) == 0) target = &t;
  }
  if (!target) {
    // Unqualified columns of a join: the connection finds the one table
    // that has them all (Translated::targetChoices) and asks again.
    for (const TableRef& t : tree.tables) translated.targetChoices << t.name.front().token.text;
    for (const Nodes& a : assignments) translated.assigned << a[0].token.text;
    return {};
  }
  Nodes out;
  out.push_back(rawNode(QStringLiteral("UPDATE")));
  appendTable(out, *target);
  out.push_back(rawNode(QStringLiteral("SET")));
  translated.target = target->name.front().token.text;
  for (size_t k = 0; k < assignments.size(); ++k) {
    if (k) out.push_back(punct(u','));
    const Nodes& a = assignments[k];
    if (a.size() >= 3 && a[1].isOperator(u"=")) {
      // column = value: the value marked for storeForms.
      translated.assigned << a[0].token.text;
      out.push_back(a[0]);
      out.push_back(a[1]);
      out.push_back(valueMarker(int(translated.assigned.size()) - 1));
      out.push_back(jetValue(Nodes(a.begin() + 2, a.end())));
    } else {
      append(out, a);
    }
  }
  if (tree.tables.size() > 1) {
    out.push_back(rawNode(QStringLiteral("FROM")));
    bool firstTable = true;
    for (const TableRef& t : tree.tables) {
      if (&t == target) continue;
      if (!firstTable) out.push_back(punct(u','));
      appendTable(out, t);
      firstTable = false;
    }
  }
  std::vector<Nodes> conditions = tree.conditions;
  if (where >= 0) conditions.emplace_back(seq.begin() + where + 1, seq.end());
  if (tree.tables.size() == 1 && where >= 0) {
    out.push_back(rawNode(QStringLiteral("WHERE")));
    append(out, conditions.back());
  } else {
    appendWhere(out, conditions);
  }
  return out;
}

Nodes translateDelete(Nodes seq, const QString& statement) {
  const int from = findTop(seq, u"from");
  if (from < 0) translationError(QStringLiteral("DELETE needs FROM"), statement);
  const int where = findTop(seq, u"where", from);
  const Nodes what(seq.begin() + 1, seq.begin() + from);
  const Nodes source(seq.begin() + from + 1, where < 0 ? seq.end() : seq.begin() + where);
  QString qualifier;
  if (what.size() == 3 && isName(what[0]) && what[1].isPunct(u'.') && what[2].isOperator(u"*")) qualifier = what[0].token.text;
  else if (what.size() == 1 && isName(what[0])) qualifier = what[0].token.text;
  else if (!(what.empty() || (what.size() == 1 && what[0].isOperator(u"*"))))
    translationError(QStringLiteral("DELETE names what to delete as * or Table.*"), statement);
  JoinTree tree;
  flattenJoin(source, tree, statement);
  const TableRef* target = tree.tables.size() == 1 ? &tree.tables.front() : nullptr;
  if (!qualifier.isEmpty()) {
    const TableRef* t = findTable(tree, qualifier);
    if (!t) translationError(QStringLiteral("DELETE names the unknown table %1").arg(qualifier), statement);
    target = t;
  }
  if (!target) translationError(QStringLiteral("DELETE over a join must name its table as Table.*"), statement);
  Nodes out;
  out.push_back(rawNode(QStringLiteral("DELETE FROM")));
  if (tree.tables.size() == 1) {
    appendTable(out, *target);
    if (where >= 0) out.insert(out.end(), seq.begin() + where, seq.end());
    return out;
  }
  append(out, target->name);
  out.push_back(rawNode(QStringLiteral("WHERE rowid IN")));
  Nodes inner;
  inner.push_back(rawNode(QStringLiteral("SELECT")));
  append(inner, target->alias.empty() ? target->name : target->alias);
  inner.push_back(rawNode(QStringLiteral(".rowid FROM")));
  append(inner, source);
  if (where >= 0) inner.insert(inner.end(), seq.begin() + where, seq.end());
  out.push_back(groupNode(std::move(inner)));
  return out;
}

// ---- text comparison ----------------------------------------------------------

const QString& collationText() {
  static const QString text = QStringLiteral("COLLATE ") + QString::fromLatin1(kNoCaseCollation);
  return text;
}

// The collation after a value, or a text literal that carries it.
bool isCollation(const Node& n) {
  return n.isWord(u"collate") || (!n.group && n.token.kind == TokenKind::Raw && n.token.text.endsWith(collationText()));
}

// The first node of the value that ends at seq[j]: a call, a qualified name
// or the node itself.
std::size_t valueStart(const Nodes& seq, std::size_t j) {
  std::size_t k = j;
  if (seq[k].group && k > 0 && seq[k - 1].callee) --k;
  while (k >= 2 && seq[k - 1].isPunct(u'.') && isName(seq[k - 2])) k -= 2;
  return k;
}

// One past the value that starts at seq[k], its signs skipped.
std::size_t valueEnd(const Nodes& seq, std::size_t k) {
  while (k + 1 < seq.size() && (isSign(seq[k]) || (!seq[k].group && seq[k].token.kind == TokenKind::Raw &&
                                                   seq[k].token.text == u"-")))
    ++k;
  std::size_t e = k + 1;
  if (seq[k].callee && e < seq.size() && seq[e].group) return e + 1;
  while (e + 1 < seq.size() && seq[e].isPunct(u'.') && isName(seq[e + 1])) e += 2;
  return e;
}

// Whether a value ends an operand, so that a comparison after it compares it.
bool endsValue(const Node& n) {
  if (n.group || n.isWord(u"null")) return true;
  switch (n.token.kind) {
    case TokenKind::Operator:
    case TokenKind::Punct: return false;
    case TokenKind::Word: return !isKeyword(n);
    default: return true;
  }
}

// Whether the value seq[from, to) compares texts as Jet does without a
// collation of its own: a column (text columns are declared with it), a
// literal (a text one carries it, the others are no text), a value that
// carries one already.
bool comparesAsJet(const Nodes& seq, std::size_t from, std::size_t to) {
  if (to < seq.size() && isCollation(seq[to])) return true;
  if (to - from == 1 && !seq[from].group) {
    const Node& n = seq[from];
    if (n.isWord(u"null") || isCollation(n)) return true;
    switch (n.token.kind) {
      case TokenKind::Number:
      case TokenKind::Date: return true;
      case TokenKind::Raw: return n.token.text == QString::number(kJetTrue) || n.token.text == QString::number(kJetFalse);
      default: break;
    }
  }
  bool column = (to - from) % 2 == 1;
  for (std::size_t i = from; column && i < to; ++i) column = (i - from) % 2 == 0 ? isName(seq[i]) : seq[i].isPunct(u'.');
  return column;
}

// Whether seq[from, to) is a column, plain or qualified, or a sub-select:
// a value whose collation a choice of it does not carry by itself.
bool columnOrSubSelect(const Nodes& seq, std::size_t from, std::size_t to) {
  if (to - from == 1 && seq[from].group)
    return !seq[from].children.empty() && seq[from].children.front().isWord(u"select");
  bool column = to > from && (to - from) % 2 == 1;
  for (std::size_t i = from; column && i < to; ++i) column = (i - from) % 2 == 0 ? isName(seq[i]) : seq[i].isPunct(u'.');
  return column;
}

// The values an IIf, Nz or CASE of the level chooses from that are columns
// or sub-selects carry the collation, so that the choice compares its text
// as Jet does (in DISTINCT, UNION, Min and Max too), as one of literals or
// text functions does: SQLite gives a CASE or a call the collation of a
// value that carries one, never a column's own. A number is compared as
// it was.
void collateChoiceValues(Nodes& seq) {
  if (seq.size() == 7 && seq[0].token.kind == TokenKind::Raw && seq[0].token.text == u"CASE WHEN") {
    for (const std::size_t v : {std::size_t(3), std::size_t(5)}) {
      Nodes& value = seq[v].children;
      if (seq[v].group && columnOrSubSelect(value, 0, value.size())) value.push_back(rawNode(collationText()));
    }
    return;
  }
  if (!seq.empty() && seq.front().isWord(u"case")) {
    const std::vector<CasePart> parts = caseParts(seq);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
      if (part->yielded && columnOrSubSelect(seq, part->from, part->to))
        seq.insert(seq.begin() + long(part->to), rawNode(collationText()));
    return;
  }
  for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
    if (!seq[i].callee || seq[i].group || seq[i].token.text != u"coalesce" || !seq[i + 1].group) continue;
    Nodes& args = seq[i + 1].children;
    std::size_t end = args.size();
    for (std::size_t k = args.size(); k-- > 0;) {
      if (!args[k].isPunct(u',') && k > 0) continue;
      const std::size_t from = args[k].isPunct(u',') ? k + 1 : k;
      if (columnOrSubSelect(args, from, end)) args.insert(args.begin() + long(end), rawNode(collationText()));
      end = k;
    }
  }
}

// Text compares as Jet compares it (case- and accent-insensitively) whatever
// made it, not only in a column declared with the collation: a text literal
// and the result of a function that gives text carry the collation wherever
// they stand (Left(Nome, 3) = 'ros', Chr(97) = Chr(65), a UNION or DISTINCT
// of them, the column of a saved query made of them), and a comparison (=,
// <>, <, >, <=, >=, In, Between, a simple CASE's) of two values of which
// neither is a column nor carries it (IIf(c, Nome, Altro) = Max(Altro), two
// sub-selects) compares with it. A column compared keeps its own, and so
// its index.
void collateTexts(Nodes& seq) {
  collateChoiceValues(seq);
  for (Node& n : seq) {
    if (n.group) collateTexts(n.children);
    else if (n.token.kind == TokenKind::String)
      n.token = Token{TokenKind::Raw, render(Nodes{n}) + u' ' + collationText(), n.token.position};
  }
  for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
    if (!seq[i].callee || seq[i].group || !isTextFunction(seq[i].token.text) || !seq[i + 1].group) continue;
    if (i + 2 < seq.size() && isCollation(seq[i + 2])) continue;
    seq.insert(seq.begin() + long(i) + 2, rawNode(collationText()));
  }
  // From the last, so that an insertion moves none still to be read.
  for (std::size_t i = seq.size(); i-- > 1;) {
    const Node& op = seq[i];
    const bool relation = op.isOperator(u"=") || op.isOperator(u"<>") || op.isOperator(u"<") || op.isOperator(u">") ||
                          op.isOperator(u"<=") || op.isOperator(u">=");
    if (!relation && !op.isWord(u"in") && !op.isWord(u"between")) continue;
    std::size_t end = i;  // one past the left value
    if (!relation && seq[end - 1].isWord(u"not")) --end;
    if (end == 0 || !endsValue(seq[end - 1])) continue;
    const std::size_t start = valueStart(seq, end - 1);
    if (comparesAsJet(seq, start, end)) continue;
    if (relation && i + 1 < seq.size()) {
      const std::size_t rightEnd = valueEnd(seq, i + 1);
      if (comparesAsJet(seq, valueStart(seq, rightEnd - 1), rightEnd)) continue;
    }
    seq.insert(seq.begin() + long(end), rawNode(collationText()));
  }
  // The operand of a simple CASE, which its WHEN values are compared with.
  if (!seq.empty() && seq.front().isWord(u"case")) {
    const std::vector<CasePart> parts = caseParts(seq);
    if (!parts.empty() && parts.front().compared && parts.front().from == 1) {
      const std::size_t end = parts.front().to;
      if (endsValue(seq[end - 1]) && !comparesAsJet(seq, valueStart(seq, end - 1), end))
        seq.insert(seq.begin() + long(end), rawNode(collationText()));
    }
  }
}

// GROUP BY and ORDER BY on a computed text group and order it as Jet does,
// ignoring case; a plain column keeps its declared collation (and so its
// index). A comparison orders by Jet's -1 for true, true first.
void collateComputedKeys(Nodes& seq) {
  for (Node& n : seq)
    if (n.group) collateComputedKeys(n.children);
  for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
    if (!(seq[i].isWord(u"group") || seq[i].isWord(u"order")) || !seq[i + 1].isWord(u"by")) continue;
    std::size_t end = i + 2;
    while (end < seq.size() && !seq[end].isWord(u"having") && !seq[end].isWord(u"order") &&
           !seq[end].isWord(u"union") && !(seq[end].token.kind == TokenKind::Raw && seq[end].token.text == u"LIMIT"))
      ++end;
    std::vector<Nodes> keys = splitCommas(Nodes(seq.begin() + long(i) + 2, seq.begin() + long(end)));
    Nodes out;
    for (Nodes& k : keys) {
      if (!out.empty()) out.push_back(punct(u','));
      Nodes direction;
      if (!k.empty() && (k.back().isWord(u"asc") || k.back().isWord(u"desc"))) {
        direction.push_back(k.back());
        k.pop_back();
      }
      const bool comparison = yieldsTruth(k);
      if (comparison) k = Nodes{jetValue(std::move(k))};
      bool plain = k.size() % 2 == 1;  // a name, a qualified name or a column number
      for (std::size_t j = 0; plain && j < k.size(); ++j)
        plain = j % 2 == 0 ? (isName(k[j]) || (!k[j].group && k[j].token.kind == TokenKind::Number)) : k[j].isPunct(u'.');
      bool collated = !k.empty() && isCollation(k.back());
      for (const Node& x : k) collated = collated || x.isWord(u"collate");
      append(out, k);
      if (!plain && !collated && !comparison && !k.empty())
        out.push_back(rawNode(QStringLiteral("COLLATE ") + QString::fromLatin1(kNoCaseCollation)));
      append(out, direction);
    }
    seq.erase(seq.begin() + long(i) + 2, seq.begin() + long(end));
    seq.insert(seq.begin() + long(i) + 2, out.begin(), out.end());
  }
}

// The ORDER BY keys of a SELECT as a window can take them: a key that is
// an alias of the select list stands for its expression. Empty when there
// is no ORDER BY in [from, end); nullopt when a key is a column number.
std::optional<Nodes> windowKeys(const Nodes& seq, int from, int end) {
  const int order = findTop(seq, u"order", from, end);
  if (order < 0 || order + 2 >= end || !seq[order + 1].isWord(u"by")) return Nodes{};
  QHash<QString, Nodes> aliases;
  for (const Nodes& item : splitCommas(Nodes(seq.begin() + 1, seq.begin() + from)))
    if (item.size() >= 3 && item[item.size() - 2].isWord(u"as") && isName(item.back()))
      aliases.insert(item.back().token.text.toLower(), Nodes(item.begin(), item.end() - 2));
  Nodes keys;
  for (const Nodes& k : splitCommas(Nodes(seq.begin() + order + 2, seq.begin() + end))) {
    if (k.empty() || (k.front().token.kind == TokenKind::Number && !k.front().group)) return std::nullopt;
    if (!keys.empty()) keys.push_back(punct(u','));
    const auto alias = isName(k.front()) ? aliases.constFind(k.front().token.text.toLower()) : aliases.constEnd();
    if (alias != aliases.constEnd() && (k.size() == 1 || (k.size() == 2 && (k[1].isWord(u"asc") || k[1].isWord(u"desc"))))) {
      keys.push_back(groupNode(*alias));
      if (k.size() == 2) keys.push_back(k[1]);
    } else {
      append(keys, k);
    }
  }
  return keys;
}

bool holdsName(std::span<const Node> nodes) {
  for (const Node& n : nodes)
    if (n.group ? holdsName(n.children) : isName(n)) return true;
  return false;
}

// A COLLATE hides from SQLite that the value before it calls a function:
// a comparison of constants made of such a value is then computed before
// the statement's first row, whether or not the branch of the IIf or CASE
// it stands in is taken (a division by zero raised from a branch that is
// not). In likely(), which gives its argument as it is, with its
// collation, the call stays in sight and is computed where it stands. A
// value that reads a column is computed where it stands anyway.
void keepCollatedCallsInPlace(Nodes& seq) {
  for (Node& n : seq)
    if (n.group) keepCollatedCallsInPlace(n.children);
  for (std::size_t i = 1; i < seq.size(); ++i) {
    if (seq[i].group || seq[i].token.kind != TokenKind::Raw || seq[i].token.text != collationText()) continue;
    const std::size_t start = valueStart(seq, i - 1);
    const bool call = seq[i - 1].group && (start + 1 == i || seq[start].callee);
    if (!call || holdsName(std::span<const Node>(seq).subspan(start, i - start))) continue;
    Nodes value(std::make_move_iterator(seq.begin() + long(start)), std::make_move_iterator(seq.begin() + long(i) + 1));
    seq.erase(seq.begin() + long(start) + 1, seq.begin() + long(i) + 1);
    seq[start] = rawNode(QStringLiteral("likely"));
    seq[start].callee = true;
    seq.insert(seq.begin() + long(start) + 1, groupNode(std::move(value)));
    i = start + 1;
  }
}

// The collation the translation puts after a value.
bool isCollationAfter(const Node& n) {
  return !n.group && n.token.kind == TokenKind::Raw && n.token.text == collationText();
}

bool isSignNode(const Node& n) { return isSign(n) || (!n.group && n.token.kind == TokenKind::Raw && n.token.text == u"-"); }

// The first node of the value that ends right before seq[end], its signs
// and the collation after it included; `end` when no value ends there.
std::size_t comparedStart(const Nodes& seq, std::size_t end) {
  if (end == 0) return end;
  std::size_t j = end - 1;
  if (isCollationAfter(seq[j]) && j > 0) --j;
  if (!endsValue(seq[j]) || isSignNode(seq[j])) return end;
  std::size_t k = valueStart(seq, j);
  while (k > 0 && isSignNode(seq[k - 1]) && (k == 1 || isSignNode(seq[k - 2]) || !endsValue(seq[k - 2]))) --k;
  return k;
}

// One past the value that starts at seq[from], its signs and the collation
// after it included; `from` when none starts there.
std::size_t comparedEnd(const Nodes& seq, std::size_t from) {
  if (from >= seq.size()) return from;
  std::size_t k = from;
  while (k < seq.size() && isSignNode(seq[k])) ++k;
  if (k >= seq.size() || !endsValue(seq[k])) return from;
  std::size_t e = valueEnd(seq, from);
  if (e < seq.size() && isCollationAfter(seq[e])) ++e;
  return e;
}

}  // namespace

void markComparedValues(Nodes& seq, const std::vector<ComparedValues>& compared) {
  for (Node& n : seq)
    if (n.group) markComparedValues(n.children, compared);
  // [from, to) of each value of a comparison, with the hints of the values
  // it is compared with.
  struct Span {
    Nodes* level;
    std::size_t from, to;
    const KindHint* value;
    std::vector<KindHint> others;
  };
  const QString close = kComparedClose.toString();
  // A simple CASE: its operand and each WHEN value.
  if (const int index = seq.empty() ? -1 : seq.front().compared;
      index >= 0 && std::size_t(index) < compared.size() && seq.front().isWord(u"case")) {
    const ComparedValues& c = compared[std::size_t(index)];
    std::vector<CasePart> parts;
    for (const CasePart& part : caseParts(seq))
      if (part.compared) parts.push_back(part);
    if (parts.size() == c.others.size() + 1)
      for (std::size_t k = parts.size(); k-- > 0;) {
        seq.insert(seq.begin() + long(parts[k].to), rawNode(close));
        seq.insert(seq.begin() + long(parts[k].from),
                   rawNode(k == 0 ? comparedOpening(c.value, c.others)
                                  : comparedOpening(c.others[k - 1], std::span<const KindHint>(&c.value, 1))));
      }
  }
  for (std::size_t i = seq.size(); i-- > 0;) {
    const int index = seq[i].compared;
    if (index < 0 || std::size_t(index) >= compared.size() || seq[i].group || seq[i].isWord(u"case")) continue;
    const ComparedValues& c = compared[std::size_t(index)];
    const bool in = seq[i].isWord(u"in");
    const bool between = seq[i].isWord(u"between");
    const std::size_t end = (in || between) && i > 0 && seq[i - 1].isWord(u"not") ? i - 1 : i;
    const std::size_t before = comparedStart(seq, end);
    if (before == end) continue;
    std::vector<Span> spans;
    if (in) {
      if (i + 1 >= seq.size() || !seq[i + 1].group) continue;
      Nodes& items = seq[i + 1].children;
      std::vector<std::pair<std::size_t, std::size_t>> parts;
      std::size_t from = 0;
      for (std::size_t k = 0; k <= items.size(); ++k)
        if (k == items.size() || items[k].isPunct(u',')) {
          parts.emplace_back(from, k);
          from = k + 1;
        }
      if (parts.size() != c.others.size()) continue;
      for (std::size_t k = 0; k < parts.size(); ++k)
        spans.push_back({&items, parts[k].first, parts[k].second, &c.others[k], {c.value}});
    } else if (between) {
      const std::size_t low = comparedEnd(seq, i + 1);
      if (low == i + 1 || low >= seq.size() || !seq[low].isWord(u"and") || c.others.size() != 2) continue;
      const std::size_t high = comparedEnd(seq, low + 1);
      if (high == low + 1) continue;
      spans.push_back({&seq, i + 1, low, &c.others[0], {c.value}});
      spans.push_back({&seq, low + 1, high, &c.others[1], {c.value}});
    } else {
      const std::size_t after = comparedEnd(seq, i + 1);
      if (after == i + 1 || c.others.size() != 1) continue;
      spans.push_back({&seq, i + 1, after, &c.others[0], {c.value}});
    }
    // From the last, so that the markers put in move none still to be put.
    for (auto s = spans.rbegin(); s != spans.rend(); ++s) {
      s->level->insert(s->level->begin() + long(s->to), rawNode(close));
      s->level->insert(s->level->begin() + long(s->from), rawNode(comparedOpening(*s->value, s->others)));
    }
    seq.insert(seq.begin() + long(end), rawNode(close));
    seq.insert(seq.begin() + long(before), rawNode(comparedOpening(c.value, c.others)));
  }
}

namespace {

// ", rank() OVER (ORDER BY keys)": the rank of each row by the keys, ties
// sharing one; the row's place when there are no keys.
Nodes rankColumn(const Nodes& keys) {
  Nodes rank;
  rank.push_back(punct(u','));
  if (keys.empty()) {
    rank.push_back(rawNode(QStringLiteral("row_number() OVER ()")));
    return rank;
  }
  rank.push_back(rawNode(QStringLiteral("rank() OVER")));
  Nodes window;
  window.push_back(rawNode(QStringLiteral("ORDER BY")));
  append(window, keys);
  rank.push_back(groupNode(std::move(window)));
  return rank;
}

// The SELECT read as far as the condition on its rank holds, in rank order.
void rowsUpToRank(Nodes& seq, Nodes condition) {
  Nodes outer;
  outer.push_back(rawNode(QStringLiteral("SELECT * FROM")));
  outer.push_back(groupNode(std::move(seq)));
  outer.push_back(rawNode(QStringLiteral("WHERE")));
  append(outer, condition);
  outer.push_back(rawNode(QStringLiteral("ORDER BY \"jet_top_rank\"")));
  seq = std::move(outer);
}

// Jet's TOP n keeps every row tied with the n-th in the ORDER BY. The
// statement stays ordered, without a limit, so that an index of its ORDER BY
// gives the rows in order and the first ones come at once; its keys come as
// hidden last columns (Translated::hiddenColumns) and the reader stops past
// the n-th row at the first that differs from it in a key
// (Translated::topRows, TopTies.h). A TOP without ORDER BY, with DISTINCT,
// over a UNION or ordered by column numbers keeps its plain LIMIT.
void keepTopTies(Nodes& seq, Translated& t) {
  const int n = int(seq.size());
  if (n < 6 || seq[n - 2].group || seq[n - 2].token.kind != TokenKind::Raw || seq[n - 2].token.text != u"LIMIT")
    return;
  if (findTop(seq, u"union") >= 0 || findTop(seq, u"distinct") >= 0) return;
  const int from = findTop(seq, u"from");
  const int order = findTop(seq, u"order");
  if (from < 0 || order < from || order + 2 >= n - 2 || !seq[order + 1].isWord(u"by")) return;
  const int rows = seq[n - 1].token.text.toInt();
  if (rows <= 0) return;
  // A result alias in the ORDER BY stands for its expression among the
  // result's own columns.
  QHash<QString, Nodes> aliases;
  for (const Nodes& item : splitCommas(Nodes(seq.begin() + 1, seq.begin() + from)))
    if (item.size() >= 3 && item[item.size() - 2].isWord(u"as") && isName(item.back()))
      aliases.insert(item.back().token.text.toLower(), Nodes(item.begin(), item.end() - 2));
  Nodes keys;
  int count = 0;
  for (Nodes k : splitCommas(Nodes(seq.begin() + order + 2, seq.begin() + n - 2))) {
    if (k.empty() || (k.front().token.kind == TokenKind::Number && !k.front().group)) return;
    if (k.size() > 1 && (k.back().isWord(u"asc") || k.back().isWord(u"desc"))) k.pop_back();
    const auto alias = isName(k.front()) ? aliases.constFind(k.front().token.text.toLower()) : aliases.constEnd();
    keys.push_back(punct(u','));
    keys.push_back(groupNode(alias != aliases.constEnd() && k.size() == 1 ? *alias : k));
    keys.push_back(rawNode(QStringLiteral("AS \"jet_top_%1\"").arg(++count)));
  }
  seq.erase(seq.end() - 2, seq.end());
  seq.insert(seq.begin() + from, keys.begin(), keys.end());
  t.hiddenColumns = count;
  t.topRows = rows;
}

bool holdsPercentMark(const Nodes& seq) {
  for (const Node& n : seq)
    if (isPercentMark(n) || (n.group && holdsPercentMark(n.children))) return true;
  return false;
}

// TOP n PERCENT of the statement's SELECT: the rows up to the rank that
// n percent of the row count reaches, rounded up (ties with the last one
// included), through two hidden columns, the rank and the count. Without
// ORDER BY the rows are taken in the order they come. A subquery or a
// DISTINCT with TOP ... PERCENT is refused.
void keepTopPercent(Nodes& seq, Translated& t, const QString& statement) {
  const int n = int(seq.size());
  const bool marked = n >= 4 && isPercentMark(seq[n - 1]);
  if (!marked) {
    if (holdsPercentMark(seq)) translationError(QStringLiteral("TOP ... PERCENT in a subquery is not supported"), statement);
    return;
  }
  if (holdsPercentMark(Nodes(seq.begin(), seq.end() - 1)))
    translationError(QStringLiteral("TOP ... PERCENT in a subquery is not supported"), statement);
  if (findTop(seq, u"distinct") >= 0)
    translationError(QStringLiteral("TOP ... PERCENT with DISTINCT is not supported"), statement);
  const Node percent = seq[n - 2];
  seq.erase(seq.end() - 3, seq.end());
  const int end = int(seq.size());
  int from = findTop(seq, u"from");
  if (from < 0) from = end;
  const std::optional<Nodes> keys = windowKeys(seq, from, end);
  if (!keys) translationError(QStringLiteral("TOP ... PERCENT ordered by column numbers is not supported"), statement);
  Nodes hidden = rankColumn(*keys);
  hidden.push_back(rawNode(QStringLiteral("AS \"jet_top_rank\", count(*) OVER () AS \"jet_top_count\"")));
  seq.insert(seq.begin() + from, hidden.begin(), hidden.end());
  rowsUpToRank(seq, {rawNode(QStringLiteral("\"jet_top_rank\" * 100 <= \"jet_top_count\" *")), percent,
                     rawNode(QStringLiteral("+ 99"))});
  t.hiddenColumns = 2;
}

Translated translateUncached(const QString& accessSql, const QString& updateTarget) {
  std::vector<Token> tokens = tokenize(accessSql);
  while (!tokens.empty() && tokens.back().isPunct(u';')) tokens.pop_back();
  Translated t;
  if (tokens.empty()) return t;
  const Token& head = tokens.front();
  auto only = [&](std::initializer_list<const char16_t*> tails) {
    for (size_t i = 1; i < tokens.size(); ++i) {
      bool ok = false;
      for (const char16_t* w : tails) ok = ok || tokens[i].isWord(w);
      if (!ok || i > 1) translationError(QStringLiteral("unexpected text after %1").arg(head.text), accessSql);
    }
  };
  if (head.isWord(u"begin") || head.isWord(u"commit") || head.isWord(u"rollback")) {
    only({u"transaction", u"trans", u"work"});
    t.kind = StatementKind::Transaction;
    t.text = head.isWord(u"begin") ? QStringLiteral("BEGIN IMMEDIATE")
                                   : (head.isWord(u"commit") ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"));
    return t;
  }
  if (head.isWord(u"create") || head.isWord(u"alter") || head.isWord(u"drop")) {
    t.kind = StatementKind::Ddl;
    t.text = translateDdl(tokens, accessSql);
    return t;
  }
  if (head.isWord(u"select") && tokens.size() >= 2 && tokens[1].isWord(u"@@identity")) {
    QString alias = QStringLiteral("Expr1000");  // Jet's name for an unnamed expression
    if (tokens.size() == 4 && tokens[2].isWord(u"as") &&
        (tokens[3].kind == TokenKind::Word || tokens[3].kind == TokenKind::QuotedName))
      alias = tokens[3].text;
    else if (tokens.size() != 2)
      translationError(QStringLiteral("SELECT @@IDENTITY takes only an alias"), accessSql);
    t.kind = StatementKind::Identity;
    t.text = QStringLiteral("SELECT last_insert_rowid() AS \"%1\"").arg(alias.replace(u'"', QStringLiteral("\"\"")));
    return t;
  }
  Nodes seq = buildTree(rewriteLexical(tokens, accessSql));
  analyseSelect(seq, t);
  std::vector<ComparedValues> compared;
  markComparisons(seq, compared, t);
  rewriteExpression(seq, accessSql);
  collateTexts(seq);
  collateComputedKeys(seq);
  if (head.isWord(u"select") || head.isPunct(u'(')) {
    t.kind = StatementKind::Select;
    keepTopPercent(seq, t, accessSql);
    keepTopTies(seq, t);
  } else if (head.isWord(u"insert")) {
    t.kind = StatementKind::Insert;
    if (findTop(seq, u"in") >= 0 && findTop(seq, u"in") < findTop(seq, u"select"))
      translationError(QStringLiteral("INSERT INTO ... IN another database is not supported"), accessSql);
    markInsertValues(seq, t);
    const bool named = tokens.size() > 3 && tokens[1].isWord(u"into") &&
                       (tokens[2].kind == TokenKind::Word || tokens[2].kind == TokenKind::QuotedName);
    if (named && t.assigned.isEmpty() &&
        (tokens[3].isWord(u"values") || tokens[3].isWord(u"select") ||
         (tokens[3].isPunct(u'(') && tokens.size() > 4 && tokens[4].isWord(u"select")))) {
      t.target = tokens[2].text;
      t.columnListAt = tokens[3].position;
    }
  } else if (head.isWord(u"update")) {
    t.kind = StatementKind::Update;
    seq = translateUpdate(std::move(seq), accessSql, t, updateTarget);
  } else if (head.isWord(u"delete")) {
    t.kind = StatementKind::Delete;
    seq = translateDelete(std::move(seq), accessSql);
  } else {
    translationError(QStringLiteral("unsupported statement %1").arg(head.text), accessSql);
  }
  keepCollatedCallsInPlace(seq);
  markComparedValues(seq, compared);
  t.text = render(seq);
  return t;
}

}  // namespace

StatementKind statementKind(const QString& accessSql) {
  const std::vector<Token> tokens = tokenize(accessSql);
  if (tokens.empty()) return StatementKind::Other;
  const Token& head = tokens.front();
  const auto second = [&](std::initializer_list<const char16_t*> words) {
    std::size_t i = 1;
    if (i < tokens.size() && tokens[i].isWord(u"unique")) ++i;
    for (const char16_t* w : words)
      if (i < tokens.size() && tokens[i].isWord(w)) return true;
    return false;
  };
  for (const char16_t* w : {u"begin", u"commit", u"rollback", u"end", u"savepoint", u"release"})
    if (head.isWord(w)) return StatementKind::Transaction;
  if (head.isWord(u"create") || head.isWord(u"drop"))
    return second({u"table", u"index"}) ? StatementKind::Ddl : StatementKind::Other;
  if (head.isWord(u"alter")) return second({u"table"}) ? StatementKind::Ddl : StatementKind::Other;
  if (head.isWord(u"select")) {
    if (tokens.size() >= 2 && tokens[1].isWord(u"@@identity")) return StatementKind::Identity;
    return StatementKind::Select;
  }
  if (head.isPunct(u'(')) return StatementKind::Select;
  if (head.isWord(u"insert")) return StatementKind::Insert;
  if (head.isWord(u"update")) return StatementKind::Update;
  if (head.isWord(u"delete")) return StatementKind::Delete;
  return StatementKind::Other;
}

Translated translate(const QString& accessSql, const QString& updateTarget) {
  // Forms run the same few hundred texts over and over; a bounded cache
  // keeps translation out of the way. Cleared whole when full.
  // A reading thread translates beside the window's.
  static QHash<QString, Translated> cache;
  static std::mutex cacheLock;
  constexpr int kCacheLimit = 4096;
  const QString key = updateTarget.isEmpty() ? accessSql : accessSql + QChar(u'\0') + updateTarget;
  {
    const std::lock_guard<std::mutex> hold(cacheLock);
    const auto hit = cache.constFind(key);
    if (hit != cache.constEnd()) return *hit;
  }
  Translated t;
  try {
    t = translateUncached(accessSql, updateTarget);
  } catch (const ArchiveError& e) {
    if (!e.statement().isEmpty()) throw;
    throw ArchiveError(e.message(), accessSql);
  }
  const std::lock_guard<std::mutex> hold(cacheLock);
  if (cache.size() >= kCacheLimit) cache.clear();
  cache.insert(key, t);
  return t;
}

}  // namespace archive::sql
