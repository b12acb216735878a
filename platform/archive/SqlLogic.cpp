// Jet's logical operators and its comparisons with the rows of a sub-select,
// on the translator's tree.
//
// And, Or, Not, Xor, Eqv and Imp are bitwise in Jet: on whole Longs, True
// being -1 and False 0, so that on yes/no values they are the logical ones
// (12 And 10 is 8, Not 5 is -6). Where every operand is a truth value (a
// comparison, True, False, or And, Or and Not of them) And, Or and Not stay
// SQLite's, which answer the same and keep a condition on its column's
// index; the others become jet_logic and jet_not calls. In a condition (a
// WHERE, HAVING or ON, and the brackets of its And and Or), where only
// whether the value is zero counts, an Or and an And of one number with
// truth values stay SQLite's too.
#include "platform/archive/SqlRewrite.h"

#include <algorithm>

namespace archive::sql {

namespace {

// 'A'nd, 'O'r, 'X'or, 'E'qv, 'I'mp; 0 for any other node.
char16_t binaryLogic(const Node& n) {
  if (n.isWord(u"and")) return u'A';
  if (n.isWord(u"or")) return u'O';
  if (n.isWord(u"xor")) return u'X';
  if (n.isWord(u"eqv")) return u'E';
  if (n.isWord(u"imp")) return u'I';
  return 0;
}

bool isRelation(const Node& n) {
  if (n.group || n.token.kind != TokenKind::Operator) return false;
  const QString& t = n.token.text;
  return t == u"=" || t == u"<>" || t == u"<" || t == u">" || t == u"<=" || t == u">=";
}

// True or False, already their numbers.
bool isTruthLiteral(std::span<const Node> e) {
  return e.size() == 1 && !e[0].group && e[0].token.kind == TokenKind::Raw &&
         (e[0].token.text == QString::number(kJetTrue) || e[0].token.text == QString::number(kJetFalse));
}

// A value that is -1, 0 or Null in Jet, or SQLite's truth value.
bool isBooleanLeaf(std::span<const Node> e) { return isTruthLiteral(e) || yieldsTruth(e); }

// And, Or and Not of truth values alone, which SQLite's answer as Jet's do.
bool joinsTruthValues(const LogicSplit& split) {
  return std::all_of(split.ops.begin(), split.ops.end(), [](QChar op) { return op == u'A' || op == u'O'; }) &&
         std::all_of(split.operands.begin(), split.operands.end(),
                     [](const LogicOperand& o) { return isBooleanLeaf(o.leaf); });
}

// Whether a node ends an operand, so that a name after it is an alias.
bool endsOperand(const Node& n) {
  if (n.group || isName(n) || n.isWord(u"null")) return true;
  switch (n.token.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Date:
    case TokenKind::Parameter: return true;
    case TokenKind::Raw: return isTruthLiteral(std::span<const Node>(&n, 1));
    default: return false;
  }
}

// Where one expression of a level ends: a comma, a ";", a keyword of the
// statement's clauses, an alias after its expression.
bool isBoundary(const Nodes& seq, std::size_t i) {
  const Node& n = seq[i];
  if (n.isPunct(u',') || n.isPunct(u';')) return true;
  if (n.group) return false;
  if (n.token.kind == TokenKind::Word && isKeyword(n)) {
    if (binaryLogic(n) || n.isWord(u"not") || isComparisonOperator(n) || n.isWord(u"null") || n.isWord(u"escape"))
      return false;
    return !(isFunctionWord(n) && i + 1 < seq.size() && seq[i + 1].group);
  }
  return isName(n) && i > 0 && endsOperand(seq[i - 1]) && !seq[i - 1].isPunct(u'.');
}

// ---- And, Or, Not, Xor, Eqv, Imp ---------------------------------------------

// An expression read by the logical operators' precedence: Not, then And,
// Or, Xor, Eqv and Imp, each chain of one of them left to right.
struct Logic {
  enum class Kind { Leaf, Not, Chain } kind = Kind::Leaf;
  char16_t op = 0;  // Chain
  std::vector<Logic> kids;
  Nodes leaf;
  bool truth = false;    // Leaf: SQLite's truth value
  bool boolean = false;  // -1, 0 or Null in Jet (or SQLite's truth value)
};

struct Emitted {
  Nodes nodes;
  bool truth = false;  // SQLite's truth value, 1 for true
};

Node word(const char* w) { return Node{Token{TokenKind::Word, QString::fromLatin1(w), 0}, {}, false}; }

Nodes callOf(const char* function, Nodes argument) {
  Nodes call;
  call.push_back(rawNode(QString::fromLatin1(function)));
  call.back().callee = true;
  call.push_back(groupNode(std::move(argument)));
  return call;
}

Emitted rewritten(Logic& l, bool condition);

// A value as Jet's operators take it: a truth value negated to -1.
Nodes valueOf(Logic& l) {
  Emitted e = rewritten(l, false);
  if (!e.truth) return std::move(e.nodes);
  Nodes negated;
  negated.push_back(rawNode(QStringLiteral("-")));
  negated.push_back(groupNode(std::move(e.nodes)));
  return negated;
}

// An operand of SQLite's AND, OR or NOT, read for whether it is true.
Nodes conditionOf(Logic& l) {
  Emitted e = rewritten(l, true);
  if (l.kind != Logic::Kind::Chain) return std::move(e.nodes);
  Node g = groupNode(std::move(e.nodes));
  g.condition = true;
  return Nodes{std::move(g)};
}

// The chain as jet_logic calls of its operands' values.
Nodes bitwiseOf(Logic& l) {
  std::vector<Nodes> operands;
  for (Logic& kid : l.kids) operands.push_back(valueOf(kid));
  const QString ops(qsizetype(operands.size()) - 1, QChar(l.op));
  return chainCall(QStringLiteral("jet_logic"), &ops, std::move(operands));
}

Emitted rewritten(Logic& l, bool condition) {
  switch (l.kind) {
    case Logic::Kind::Leaf:
      if (condition && l.leaf.size() == 1 && l.leaf[0].group) l.leaf[0].condition = true;
      return {std::move(l.leaf), l.truth};
    case Logic::Kind::Not: {
      Logic& kid = l.kids.front();
      if (!kid.boolean) return {callOf("jet_not", valueOf(kid)), false};
      Nodes nodes{word("not")};
      for (Node& n : conditionOf(kid)) nodes.push_back(std::move(n));
      return {std::move(nodes), true};
    }
    case Logic::Kind::Chain: break;
  }
  const auto sqlite = [&l] {
    Nodes nodes;
    for (Logic& kid : l.kids) {
      if (!nodes.empty()) nodes.push_back(word(l.op == u'A' ? "and" : "or"));
      for (Node& n : conditionOf(kid)) nodes.push_back(std::move(n));
    }
    return Emitted{std::move(nodes), true};
  };
  if ((l.boolean && (l.op == u'A' || l.op == u'O')) || (condition && l.op == u'O')) return sqlite();
  const auto isNumber = [](const Logic& k) { return !k.boolean; };
  const auto firstNumber = std::find_if(l.kids.begin(), l.kids.end(), isNumber);
  if (condition && l.op == u'A' && std::any_of(l.kids.begin(), l.kids.end(), [](const Logic& k) { return k.boolean; })) {
    // The numbers' And bit by bit, SQLite's AND of it and the truth values:
    // true alike, and the conditions keep their indexes.
    if (std::count_if(firstNumber, l.kids.end(), isNumber) > 1) {
      const auto at = firstNumber - l.kids.begin();
      Logic numbers;
      numbers.kind = Logic::Kind::Chain;
      numbers.op = u'A';
      std::vector<Logic> kept;
      for (Logic& kid : l.kids) {
        if (!kid.boolean) numbers.kids.push_back(std::move(kid));
        else kept.push_back(std::move(kid));
      }
      Logic bitwise;
      bitwise.leaf = bitwiseOf(numbers);
      kept.insert(kept.begin() + at, std::move(bitwise));
      l.kids = std::move(kept);
    }
    return sqlite();
  }
  return {bitwiseOf(l), false};
}

// The logical expression `split` reads in seq, by Jet's precedence, its
// leaves moved out of seq.
Logic logicTree(Nodes& seq, const LogicSplit& split) {
  std::vector<Logic> operands;
  for (const LogicOperand& o : split.operands) {
    Logic leaf;
    leaf.truth = yieldsTruth(o.leaf);
    leaf.boolean = leaf.truth || isTruthLiteral(o.leaf);
    const auto begin = seq.begin() + (o.leaf.data() - seq.data());
    leaf.leaf.assign(std::make_move_iterator(begin), std::make_move_iterator(begin + long(o.leaf.size())));
    for (int k = 0; k < o.nots; ++k) {
      Logic n;
      n.kind = Logic::Kind::Not;
      n.boolean = leaf.boolean;
      n.kids.push_back(std::move(leaf));
      leaf = std::move(n);
    }
    operands.push_back(std::move(leaf));
  }
  QString ops = split.ops;
  for (const char16_t level : {u'A', u'O', u'X', u'E', u'I'}) {
    std::vector<Logic> kept;
    kept.push_back(std::move(operands[0]));
    QString keptOps;
    for (qsizetype i = 0; i < ops.size();) {
      if (ops[i] != level) {
        keptOps += ops[i];
        kept.push_back(std::move(operands[std::size_t(++i)]));
        continue;
      }
      Logic chain;
      chain.kind = Logic::Kind::Chain;
      chain.op = level;
      chain.kids.push_back(std::move(kept.back()));
      for (; i < ops.size() && ops[i] == level; ++i) chain.kids.push_back(std::move(operands[std::size_t(i) + 1]));
      chain.boolean = std::all_of(chain.kids.begin(), chain.kids.end(), [](const Logic& k) { return k.boolean; });
      kept.back() = std::move(chain);
    }
    operands = std::move(kept);
    ops = std::move(keptOps);
  }
  return std::move(operands[0]);
}

// Where the comparisons of an operand of the logical operators begin, at
// its top level: the = of a = b, the Not of Not Like.
std::vector<std::size_t> comparisonsOf(std::span<const Node> leaf) {
  std::vector<std::size_t> heads;
  for (std::size_t i = 1; i < leaf.size(); ++i) {
    const Node& n = leaf[i];
    if (isRelation(n) || n.isWord(u"is")) heads.push_back(i);
    else if (n.isWord(u"like") || n.isWord(u"in") || n.isWord(u"between"))
      heads.push_back(leaf[i - 1].isWord(u"not") && i > 1 ? i - 1 : i);
  }
  return heads;
}

// Comparisons one after the other in seq[from, to), read left to right as
// Jet reads them: a = b > c is - (a = b) > c, the first one's -1 compared.
// The new end.
std::size_t foldComparisons(Nodes& seq, std::size_t from, std::size_t to) {
  const LogicSplit split = splitLogic(std::span<const Node>(seq.data() + from, to - from));
  if (!split.valid) return to;
  // From the last operand, so that the earlier ones keep their places.
  for (auto o = split.operands.rbegin(); o != split.operands.rend(); ++o) {
    const std::vector<std::size_t> heads = comparisonsOf(o->leaf);
    if (heads.size() < 2) continue;
    const auto begin = seq.begin() + (o->leaf.data() - seq.data());
    const auto end = begin + long(o->leaf.size());
    Nodes left(std::make_move_iterator(begin), std::make_move_iterator(begin + long(heads[1])));
    for (std::size_t j = 1; j < heads.size(); ++j) {
      Nodes next;
      next.push_back(rawNode(QStringLiteral("-")));
      next.push_back(groupNode(std::move(left)));
      const auto last = j + 1 < heads.size() ? begin + long(heads[j + 1]) : end;
      next.insert(next.end(), std::make_move_iterator(begin + long(heads[j])), std::make_move_iterator(last));
      left = std::move(next);
    }
    const std::size_t at = std::size_t(begin - seq.begin());
    to = to - o->leaf.size() + left.size();
    seq.erase(begin, end);
    seq.insert(seq.begin() + long(at), std::make_move_iterator(left.begin()), std::make_move_iterator(left.end()));
  }
  return to;
}

// One expression, seq[from, to).
void rewriteLogicOf(Nodes& seq, std::size_t from, std::size_t to, bool condition) {
  to = foldComparisons(seq, from, to);
  const std::span<const Node> e(seq.data() + from, to - from);
  const LogicSplit split = splitLogic(e);
  if (!split.valid || !split.hasLogic() || joinsTruthValues(split)) {
    // Its brackets are conditions too when it is one.
    if (condition)
      for (const LogicOperand& o : split.operands)
        if (o.leaf.size() == 1 && o.leaf[0].group) seq[std::size_t(o.leaf.data() - seq.data())].condition = true;
    return;
  }
  Logic tree = logicTree(seq, split);
  Emitted out = rewritten(tree, condition);
  seq.erase(seq.begin() + long(from), seq.begin() + long(to));
  seq.insert(seq.begin() + long(from), std::make_move_iterator(out.nodes.begin()),
             std::make_move_iterator(out.nodes.end()));
}

// ---- x op ALL | ANY | SOME (SELECT ...) ------------------------------------------

[[noreturn]] void refuseQuantified(const QString& construct, const QString& statement) {
  translationError(QStringLiteral("%1 confronta con le righe di una sotto-selezione: tra le parentesi ci vuole una "
                                  "SELECT di una sola colonna, scritta per nome e non come *")
                       .arg(construct),
                   statement);
}

// The sub-select with its one column named "jet_v".
Nodes namedColumn(Nodes s, const QString& construct, const QString& statement) {
  std::size_t i = 1;
  while (i < s.size() && (s[i].isWord(u"distinct") || s[i].isWord(u"all") || s[i].isWord(u"distinctrow"))) ++i;
  if (i < s.size() && s[i].isWord(u"top")) {
    i += 2;
    if (i < s.size() && s[i].isWord(u"percent")) ++i;
  }
  std::size_t end = i;
  while (end < s.size() && !s[end].isWord(u"from") && !s[end].isWord(u"union") && !s[end].isWord(u"where") &&
         !s[end].isWord(u"group") && !s[end].isWord(u"order"))
    ++end;
  const bool star = end > i && s[end - 1].isOperator(u"*");
  if (end == i || star || std::any_of(s.begin() + long(i), s.begin() + long(end), [](const Node& n) { return n.isPunct(u','); }))
    refuseQuantified(construct, statement);
  if (end - i >= 3 && s[end - 2].isWord(u"as") && isName(s[end - 1])) {
    s.erase(s.begin() + long(end) - 2, s.begin() + long(end));
    end -= 2;
  } else if (end - i >= 2 && isName(s[end - 1]) && endsOperand(s[end - 2])) {
    s.erase(s.begin() + long(end) - 1);
    --end;
  }
  s.insert(s.begin() + long(end), rawNode(QStringLiteral("AS \"jet_v\"")));
  return s;
}

}  // namespace

bool isLogicalOperator(const Node& n) { return binaryLogic(n) != 0 || n.isWord(u"not"); }

LogicSplit splitLogic(std::span<const Node> e) {
  LogicSplit s;
  bool operandStart = true;
  bool between = false;
  std::size_t leafFrom = 0;
  int nots = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const Node& n = e[i];
    if (operandStart && n.isWord(u"not")) {
      ++nots;
      leafFrom = i + 1;
      continue;
    }
    const char16_t op = binaryLogic(n);
    if (op && !(op == u'A' && between)) {
      if (operandStart) {
        s.valid = false;
        return s;
      }
      s.operands.push_back({nots, e.subspan(leafFrom, i - leafFrom)});
      s.ops += QChar(op);
      nots = 0;
      leafFrom = i + 1;
      operandStart = true;
      continue;
    }
    if (n.isWord(u"between")) between = true;
    else if (op == u'A') between = false;
    operandStart = false;
  }
  s.valid = !operandStart;
  if (s.valid) s.operands.push_back({nots, e.subspan(leafFrom)});
  return s;
}

bool isCaseGroup(const Node& n) { return n.group && !n.children.empty() && n.children.front().isWord(u"case"); }

std::vector<CasePart> caseParts(std::span<const Node> children) {
  std::vector<CasePart> parts;
  const bool simple = children.size() > 1 && !children[1].isWord(u"when");
  const Node* before = nullptr;
  std::size_t from = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const Node& n = children[i];
    if (!(n.isWord(u"case") || n.isWord(u"when") || n.isWord(u"then") || n.isWord(u"else") || n.isWord(u"end")))
      continue;
    if (before && i > from) {
      CasePart part{from, i};
      part.yielded = before->isWord(u"then") || before->isWord(u"else");
      part.compared = simple && (before->isWord(u"case") || before->isWord(u"when"));
      parts.push_back(part);
    }
    before = &n;
    from = i + 1;
  }
  return parts;
}

bool yieldsTruth(std::span<const Node> e) {
  if (e.empty() || e.front().isWord(u"case")) return false;
  const LogicSplit split = splitLogic(e);
  if (split.valid && split.hasLogic()) return joinsTruthValues(split);
  if (std::any_of(e.begin(), e.end(), [](const Node& n) { return isComparisonOperator(n); })) return true;
  return e.size() == 1 && e[0].group && !e[0].children.empty() && !e[0].children.front().isWord(u"select") &&
         yieldsTruth(e[0].children);
}

Node jetValue(Nodes value) {
  if (!yieldsTruth(value)) return groupNode(std::move(value));
  Nodes negated;
  negated.push_back(rawNode(QStringLiteral("-")));
  negated.push_back(groupNode(std::move(value)));
  return groupNode(std::move(negated));
}

std::vector<bool> assigningEquals(const Nodes& seq) {
  std::vector<bool> assigns(seq.size());
  bool inSet = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= seq.size(); ++i) {
    if (i < seq.size() && !isBoundary(seq, i)) continue;
    if (inSet) {
      // SET column = value, the column qualified or not.
      std::size_t k = start;
      while (k + 2 < i && isName(seq[k]) && seq[k + 1].isPunct(u'.')) k += 2;
      if (k + 1 < i && isName(seq[k]) && seq[k + 1].isOperator(u"=")) assigns[k + 1] = true;
    }
    if (i < seq.size() && !seq[i].isPunct(u',')) inSet = seq[i].isWord(u"set");
    start = i + 1;
  }
  return assigns;
}

void rewriteLogic(Nodes& seq, bool condition) {
  // The expressions of the level, each [from, to) and whether it is a condition.
  struct Expression {
    std::size_t from, to;
    bool condition;
  };
  std::vector<Expression> expressions;
  const std::vector<bool> assigns = assigningEquals(seq);
  bool conditionNext = condition;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= seq.size(); ++i) {
    if (i < seq.size() && !isBoundary(seq, i)) continue;
    // An assigned value begins after its "=".
    std::size_t from = start;
    for (std::size_t k = start; k < i; ++k)
      if (assigns[k]) from = k + 1;
    if (from < i) expressions.push_back({from, i, conditionNext});
    if (i < seq.size()) {
      const Node& b = seq[i];
      conditionNext = !b.isPunct(u',') && (b.isWord(u"where") || b.isWord(u"having") || b.isWord(u"on"));
    }
    start = i + 1;
  }
  // From the last, so that the earlier ones keep their places.
  for (auto it = expressions.rbegin(); it != expressions.rend(); ++it)
    rewriteLogicOf(seq, it->from, it->to, it->condition);
}

void rewriteQuantified(Nodes& seq, const QString& statement) {
  for (std::size_t i = 1; i + 1 < seq.size(); ++i) {
    const Node& quantifier = seq[i];
    const bool all = quantifier.isWord(u"all");
    if (!(all || quantifier.isWord(u"any") || quantifier.isWord(u"some")) || !isRelation(seq[i - 1])) continue;
    const QString construct = seq[i - 1].token.text + u' ' + quantifier.token.text.toUpper();
    const Node& sub = seq[i + 1];
    // Any and Some before no bracket are names.
    if (!sub.group && !all) continue;
    if (!sub.group || sub.children.empty() || !sub.children.front().isWord(u"select"))
      refuseQuantified(construct, statement);
    std::size_t k = i - 1;
    while (k > 0 && !isBoundary(seq, k - 1) && !binaryLogic(seq[k - 1]) && !seq[k - 1].isWord(u"not")) --k;
    if (k == i - 1) continue;  // no left operand: the engine's syntax error
    // x compared with each row, x written once (a parameter in it is one):
    // SELECT x op "jet_v" AS "jet_c" FROM (sub-select).
    Nodes rows;
    rows.push_back(Node{Token{TokenKind::Word, QStringLiteral("select"), 0}, {}, false});
    rows.insert(rows.end(), std::make_move_iterator(seq.begin() + long(k)), std::make_move_iterator(seq.begin() + long(i)));
    rows.push_back(rawNode(QStringLiteral("\"jet_v\" AS \"jet_c\" FROM")));
    rows.push_back(groupNode(namedColumn(std::move(seq[i + 1].children), construct, statement)));
    // Every row: none false, else Null when one is unknown, else true (no
    // rows too); any row: one true, else Null when one is unknown, else false.
    Nodes select;
    select.push_back(rawNode(all ? QStringLiteral("SELECT CASE WHEN min(\"jet_c\") = 0 THEN 0 WHEN count(*) > "
                                                  "count(\"jet_c\") THEN NULL ELSE 1 END FROM")
                                 : QStringLiteral("SELECT CASE WHEN max(\"jet_c\") = 1 THEN 1 WHEN count(*) > "
                                                  "count(\"jet_c\") THEN NULL ELSE 0 END FROM")));
    select.push_back(groupNode(std::move(rows)));
    Nodes replacement;
    replacement.push_back(groupNode(std::move(select)));
    replacement.push_back(Node{Token{TokenKind::Operator, QStringLiteral("="), 0}, {}, false});
    replacement.push_back(Node{Token{TokenKind::Number, QStringLiteral("1"), 0}, {}, false});
    seq.erase(seq.begin() + long(k), seq.begin() + long(i) + 2);
    seq.insert(seq.begin() + long(k), std::make_move_iterator(replacement.begin()),
               std::make_move_iterator(replacement.end()));
    i = k + 2;
  }
}

}  // namespace archive::sql
