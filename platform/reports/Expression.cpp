/*
 * Reads the text of a template's expression into nested closures and works them out against a
 * scope of rows. Parser holds one token ahead and descends from "or" through "and", "not",
 * comparisons, sums and products to signs and single values, each step returning a Tree.
 * Expression::parse wraps the finished closure in a Node; the closures own copies of the names and
 * constants they need, so the parser can go. Syntax, function names and argument counts are
 * checked while reading, whereas a column the rows lack shows only on evaluation. Comparisons,
 * totals and truth tests share the value rules of the helpers at the top and of truthOf.
 */
#include "platform/reports/Expression.h"

#include "platform/regional/Regional.h"
#include "platform/reports/Template.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace reports {

namespace {

// Yes/no counts as a number, so true equals 1 and adds as 1. A text of digits does not count;
// numberOf is what reads those.
bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Null counts as 0, and so does a text that parseNumber cannot read, so arithmetic on incomplete
// rows gives a number rather than an error.
double numberOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  if (isNumber(v)) return v.toDouble();
  if (v.typeId() == QMetaType::QString) return regional::parseNumber(v.toString()).value_or(0);
  return v.toDouble();
}

// -1, 0, 1; Null sorts first.
int compareValues(const QVariant& a, const QVariant& b) {
  // Invalid and null variants are both Null, and two Nulls are equal. So "Importo = null" is true
  // for a Null, unlike in SQL.
  const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (isNumber(a) && isNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // One date is enough to compare both sides as dates, so a column can be tested against a date
  // given as text.
  if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  // A number against a text also ends here and compares as text: 10 comes before '9'.
  const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

using Eval = std::function<QVariant(const ExprScope&)>;

// The closure is not replaced after construction, and evaluate takes its data from the scope, so
// one parsed expression can serve many rows.
class Node : public Expression {
 public:
  explicit Node(Eval eval) : eval_(std::move(eval)) {}
  QVariant evaluate(const ExprScope& scope) const override { return eval_(scope); }

 private:
  Eval eval_;
};

// A part of an expression read: how to work it out, and its levels (see
// Parser::Levels), a chain counting one above its deepest term.
struct Tree {
  Eval eval;
  // 0 for a constant or a column. In "(a + b) * c" the sum is 1, its bracket 2 and the product 3.
  int levels = 0;
};

// tok_.text differs by kind: a Column drops its braces, a Parameter keeps them, and a Text holds
// its content without quotes. number is set only for Number.
struct Token {
  enum Kind { End, Number, Text, Name, Parameter, Column, Op } kind = End;
  QString text;
  double number = 0;
};

// Each reading method expects tok_ to be its first token and leaves it on the first token after
// its part; the constructor reads one token to start this off.
class Parser {
 public:
  explicit Parser(const QString& text) : src_(text) { next(); }

  Eval parseAll() {
    Tree e = orExpr();
    // A complete expression must use up the text: "a b" stops here at "b".
    if (tok_.kind != Token::End) fail(QStringLiteral("testo inatteso \"%1\"").arg(tok_.text));
    // depth_ alone does not bound the tree, as chains add levels on the way up. Forty nested
    // brackets that each hold a chain reach depth 40 but 80 levels.
    if (e.levels > kMaxExpressionDepth) tooDeep();
    return std::move(e.eval);
  }

 private:
  // Marked noreturn so that methods such as function and primary may end in fail without returning
  // a value.
  [[noreturn]] void fail(const QString& what) const {
    // The expression's start only: a template may hold one of kilobytes.
    const QString shown = src_.size() > 60 ? src_.left(60) + u'…' : src_;
    throw ReportError(QStringLiteral("Espressione \"%1\": %2").arg(shown, what));
  }

  [[noreturn]] void tooDeep() const {
    fail(QStringLiteral("annidata troppo in profondità: un'espressione ha al più %1 livelli di parentesi, "
                        "funzioni, not, segni o catene di operatori")
             .arg(kMaxExpressionDepth));
  }

  // Levels of the expression being read: a bracket, a call's arguments, a
  // "not" or a sign, each a level within the one it stands in, counted on
  // the way down so that the reading itself stays within the stack. A
  // chain of one operator is one level more than its deepest term, counted
  // on the way up (Tree::levels); parseAll refuses a tree past the bound, so
  // that its evaluation and its release stay within the stack too.
  class Levels {
   public:
    explicit Levels(Parser& parser) : parser_(parser) {}
    // Gives the levels back when the scope is left, also by an exception, so sibling terms do not
    // add up.
    ~Levels() { parser_.depth_ -= added_; }
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;
    void add() {
      // Both counters rise before the check, so the destructor subtracts the right amount even
      // when tooDeep throws.
      ++added_;
      if (++parser_.depth_ > kMaxExpressionDepth) parser_.tooDeep();
    }

   private:
    Parser& parser_;
    int added_ = 0;
  };

  bool isOp(const char* op) const { return tok_.kind == Token::Op && tok_.text == QLatin1String(op); }
  // Only a Name token matches, so the quoted text 'and' is not taken for the operator.
  bool isWord(const char* w) const {
    return tok_.kind == Token::Name && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  void expectOp(const char* op) {
    if (!isOp(op)) fail(QStringLiteral("manca \"%1\"").arg(QLatin1String(op)));
    next();
  }

  void next() {
    while (pos_ < src_.size() && src_[pos_].isSpace()) ++pos_;
    // The fresh token is of kind End, which is what remains when the text has run out.
    tok_ = Token{};
    if (pos_ >= src_.size()) return;
    const QChar c = src_[pos_];
    // ".5" is a number, but a point without a digit after it is an unexpected character. A sign is
    // not part of the number; unary handles it.
    if (c.isDigit() || (c == u'.' && pos_ + 1 < src_.size() && src_[pos_ + 1].isDigit())) {
      const qsizetype start = pos_;
      while (pos_ < src_.size() && (src_[pos_].isDigit() || src_[pos_] == u'.')) ++pos_;
      tok_.kind = Token::Number;
      tok_.text = src_.mid(start, pos_ - start);
      bool ok = false;
      // The whole run of digits and points is converted at once, so "1.2.3" fails as one bad
      // number.
      tok_.number = tok_.text.toDouble(&ok);
      if (!ok) fail(QStringLiteral("numero non valido \"%1\"").arg(tok_.text));
    } else if (c == u'\'') {
      QString s;
      ++pos_;
      for (;;) {
        if (pos_ >= src_.size()) fail(QStringLiteral("testo tra apici non chiuso"));
        // Two quotes in a row stand for one: 'dell''anno' gives dell'anno.
        if (src_[pos_] == u'\'') {
          if (pos_ + 1 < src_.size() && src_[pos_ + 1] == u'\'') {
            s += u'\'';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        s += src_[pos_++];
      }
      tok_.kind = Token::Text;
      tok_.text = s;
    } else if (c == u'{') {
      // Everything up to the next closing brace is taken as it is, so a column name with blanks
      // can be written.
      const qsizetype close = src_.indexOf(u'}', pos_);
      if (close < 0) fail(QStringLiteral("manca \"}\""));
      const QString inner = src_.mid(pos_ + 1, close - pos_ - 1);
      tok_.kind = inner.startsWith(u'?') ? Token::Parameter : Token::Column;
      // The parameter table is keyed by the whole "{?Data}", braces included, while a column is
      // looked up by its bare name.
      tok_.text = tok_.kind == Token::Parameter ? src_.mid(pos_, close - pos_ + 1) : inner;
      pos_ = close + 1;
    } else if (c.isLetter() || c == u'_') {
      const qsizetype start = pos_;
      while (pos_ < src_.size() && (src_[pos_].isLetterOrNumber() || src_[pos_] == u'_')) ++pos_;
      tok_.kind = Token::Name;
      tok_.text = src_.mid(start, pos_ - start);
    } else {
      static const QStringList two = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
      const QString pair = src_.mid(pos_, 2);
      tok_.kind = Token::Op;
      // Pairs are tried first; otherwise "<=" would be read as "<" and then "=".
      if (two.contains(pair)) {
        tok_.text = pair;
        pos_ += 2;
      } else if (QStringLiteral("+-*/(),=<>").contains(c)) {
        tok_.text = c;
        ++pos_;
      } else {
        fail(QStringLiteral("carattere inatteso \"%1\"").arg(c));
      }
    }
  }

  // A chain of one operator's terms ("a + b - c", "x or y or z") is one
  // node over all its terms, evaluated in a loop: one level, however long.
  Tree orExpr() {
    // "or" binds loosest: "a or b and c" means a or (b and c).
    std::vector<Tree> terms{andExpr()};
    while (isWord("or")) {
      next();
      terms.push_back(andExpr());
    }
    // Stops at the first true term, so an error in a later term does not arise.
    return chain(std::move(terms), [](const std::vector<Eval>& t, const ExprScope& s) {
      for (const Eval& e : t)
        if (truthOf(e(s))) return QVariant(true);
      return QVariant(false);
    });
  }

  Tree andExpr() {
    std::vector<Tree> terms{notExpr()};
    while (isWord("and")) {
      next();
      terms.push_back(notExpr());
    }
    // Stops at the first false term, so an early condition can shield the later ones.
    return chain(std::move(terms), [](const std::vector<Eval>& t, const ExprScope& s) {
      for (const Eval& e : t)
        if (!truthOf(e(s))) return QVariant(false);
      return QVariant(true);
    });
  }

  // Binds looser than a comparison: "not a = b" is not (a = b).
  Tree notExpr() {
    if (isWord("not")) {
      Levels level(*this);
      level.add();
      next();
      Tree inner = notExpr();
      return {[e = std::move(inner.eval)](const ExprScope& s) { return QVariant(!truthOf(e(s))); }, inner.levels + 1};
    }
    return comparison();
  }

  // Takes at most one operator, so "a < b < c" is refused by parseAll at the second "<". A
  // comparison adds no level, since it cannot repeat without a bracket or a call.
  Tree comparison() {
    Tree left = additive();
    for (const char* op : {"=", "<>", "<=", ">=", "<", ">"}) {
      if (!isOp(op)) continue;
      const QString which = QString::fromLatin1(op);
      next();
      Tree right = additive();
      return {[l = std::move(left.eval), r = std::move(right.eval), which](const ExprScope& s) {
                const QVariant a = l(s), b = r(s);
                const int c = compareValues(a, b);
                if (which == u"=") return QVariant(c == 0);
                if (which == u"<>") return QVariant(c != 0);
                if (which == u"<=") return QVariant(c <= 0);
                if (which == u">=") return QVariant(c >= 0);
                if (which == u"<") return QVariant(c < 0);
                return QVariant(c > 0);
              },
              std::max(left.levels, right.levels)};
    }
    return left;
  }

  Tree additive() {
    std::vector<Tree> terms{multiplicative()};
    // plus[i - 1] is the operator before term i: "a - b + c" gives false, true. The terms are then
    // worked out from left to right.
    std::vector<bool> plus;
    while (isOp("+") || isOp("-")) {
      plus.push_back(isOp("+"));
      next();
      terms.push_back(multiplicative());
    }
    return chain(std::move(terms), [plus](const std::vector<Eval>& t, const ExprScope& s) {
      QVariant a = t.front()(s);
      for (std::size_t i = 1; i < t.size(); ++i) {
        const QVariant b = t[i](s);
        // "+" joins only when the result so far is text and the next value is not a number. 'Nr '
        // + 'A' is joined, while '10' + 5 reads the text as a number and gives 15.
        if (plus[i - 1] && a.typeId() == QMetaType::QString && !isNumber(b))
          a = a.toString() + b.toString();
        else
          a = plus[i - 1] ? numberOf(a) + numberOf(b) : numberOf(a) - numberOf(b);
      }
      return a;
    });
  }

  Tree multiplicative() {
    std::vector<Tree> terms{unary()};
    std::vector<bool> times;
    while (isOp("*") || isOp("/")) {
      times.push_back(isOp("*"));
      next();
      terms.push_back(unary());
    }
    return chain(std::move(terms), [times](const std::vector<Eval>& t, const ExprScope& s) {
      QVariant a = t.front()(s);
      for (std::size_t i = 1; i < t.size(); ++i) {
        const double x = numberOf(a), y = numberOf(t[i](s));
        // Division by zero gives Null, which the next step counts as 0: "10 / 0" is Null but "10 /
        // 0 * 5" is 0.
        a = times[i - 1] ? QVariant(x * y) : y == 0 ? QVariant() : QVariant(x / y);
      }
      return a;
    });
  }

  // The sign binds tighter than "*" and may repeat, each one costing a level.
  Tree unary() {
    if (isOp("-")) {
      Levels level(*this);
      level.add();
      next();
      Tree inner = unary();
      return {[e = std::move(inner.eval)](const ExprScope& s) { return QVariant(-numberOf(e(s))); }, inner.levels + 1};
    }
    return primary();
  }

  // The arguments of a call; levels becomes the deepest one's.
  std::vector<Eval> arguments(int& levels) {
    // Held until the closing bracket is read, so each argument is read one level deeper than the
    // call.
    Levels level(*this);
    level.add();
    std::vector<Eval> args;
    expectOp("(");
    if (isOp(")")) {
      next();
      return args;
    }
    for (;;) {
      Tree arg = orExpr();
      levels = std::max(levels, arg.levels);
      args.push_back(std::move(arg.eval));
      if (isOp(",")) {
        next();
        continue;
      }
      expectOp(")");
      return args;
    }
  }

  // The name is looked up at each evaluation because the scope's table may change. Without a
  // table, or with one that has no columns, the value is Null; an unknown name in a table with
  // columns throws.
  static Eval columnValue(const QString& name) {
    return [name](const ExprScope& s) -> QVariant {
      if (!s.table || s.table->columns.isEmpty()) return {};
      const int col = s.table->column(name);
      if (col < 0) throw ReportError(QStringLiteral("La colonna \"%1\" dell'espressione non è tra i dati").arg(name));
      return s.table->value(s.row, col);
    };
  }

  Eval function(const QString& name, const std::vector<Eval>& args) {
    const QString f = name.toLower();
    const auto want = [&](size_t n) {
      if (args.size() != n) fail(QStringLiteral("%1 vuole %2 argomenti").arg(name).arg(n));
    };
    if (f == u"sum" || f == u"avg" || f == u"min" || f == u"max" || f == u"count") {
      // count() without an argument gives the number of rows in the range, Nulls included, and 0
      // for a range that runs backwards.
      if (f == u"count" && args.empty()) return [](const ExprScope& s) { return QVariant(double(std::max(0, s.end - s.begin))); };
      want(1);
      Eval arg = args[0];
      // Nulls are skipped: over 10, Null and 20, sum is 30, count 2 and avg 15. With no values at
      // all, sum and count are 0 while avg, min and max are Null.
      return [arg, f](const ExprScope& s) -> QVariant {
        double sum = 0;
        int n = 0;
        QVariant best;
        for (int r = s.begin; r < s.end; ++r) {
          // Only the row changes in the copy, so a total nested in the argument still runs over
          // the whole range.
          ExprScope at = s;
          at.row = r;
          const QVariant v = arg(at);
          if (!v.isValid() || v.isNull()) continue;
          ++n;
          sum += numberOf(v);
          // The first value is taken as it is, then only a strictly better one replaces it.
          // compareValues makes this work for dates and texts as well as numbers.
          if (!best.isValid() || (f == u"min" ? compareValues(v, best) < 0 : compareValues(v, best) > 0)) best = v;
        }
        if (f == u"sum") return sum;
        if (f == u"count") return double(n);
        if (f == u"avg") return n ? QVariant(sum / n) : QVariant();
        return best;
      };
    }
    if (f == u"round") {
      if (args.size() != 1 && args.size() != 2) fail(QStringLiteral("round vuole 1 o 2 argomenti"));
      Eval x = args[0];
      Eval d = args.size() == 2 ? args[1] : Eval([](const ExprScope&) { return QVariant(0.0); });
      return [x, d](const ExprScope& s) {
        const QVariant v = x(s);
        // A Null stays Null here, whereas abs turns it into 0 through numberOf.
        if (!v.isValid() || v.isNull()) return QVariant();
        return QVariant(regional::roundDecimal(numberOf(v), int(numberOf(d(s)))));
      };
    }
    if (f == u"abs") {
      want(1);
      Eval x = args[0];
      return [x](const ExprScope& s) { return QVariant(std::fabs(numberOf(x(s)))); };
    }
    if (f == u"if") {
      want(3);
      Eval c = args[0], a = args[1], b = args[2];
      // Only the chosen branch is evaluated.
      return [c, a, b](const ExprScope& s) { return truthOf(c(s)) ? a(s) : b(s); };
    }
    if (f == u"isnull") {
      want(1);
      Eval x = args[0];
      return [x](const ExprScope& s) {
        const QVariant v = x(s);
        // An empty text counts as Null too.
        return QVariant(!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()));
      };
    }
    fail(QStringLiteral("funzione sconosciuta \"%1\"").arg(name));
  }

  // A single term stays as it is; a chain is one node over its terms,
  // which fold works out in order.
  template <typename Fold>
  static Tree chain(std::vector<Tree> terms, Fold fold) {
    // Without this, a lone text would be wrapped by each operator layer and need a level for each;
    // returned as it is, it keeps its type and its level.
    if (terms.size() == 1) return std::move(terms.front());
    int levels = 0;
    std::vector<Eval> evals;
    evals.reserve(terms.size());
    for (Tree& t : terms) {
      levels = std::max(levels, t.levels);
      evals.push_back(std::move(t.eval));
    }
    return {[evals = std::move(evals), fold](const ExprScope& s) { return fold(evals, s); }, levels + 1};
  }

  Tree primary() {
    // A copy, because next() overwrites tok_ while the text is still needed.
    const Token t = tok_;
    switch (t.kind) {
      case Token::Number: {
        next();
        const double v = t.number;
        return {[v](const ExprScope&) { return QVariant(v); }};
      }
      case Token::Text: {
        next();
        const QString v = t.text;
        return {[v](const ExprScope&) { return QVariant(v); }};
      }
      case Token::Parameter: {
        next();
        const QString name = t.text;
        return {[name](const ExprScope& s) -> QVariant {
          const QString v = s.parameters ? s.parameters->value(name) : QString();
          // Parameters arrive as texts, so one that reads as a number becomes a number and
          // compares by value. A missing or empty one is Null.
          if (const auto n = regional::parseNumber(v)) return *n;
          return v.isEmpty() ? QVariant() : QVariant(v);
        }};
      }
      case Token::Column:
        next();
        return {columnValue(t.text)};
      case Token::Name: {
        next();
        // These three words win over columns of the same name; such a column can still be reached
        // in braces, as {null}.
        if (t.text.compare(u"true", Qt::CaseInsensitive) == 0) return {[](const ExprScope&) { return QVariant(true); }};
        if (t.text.compare(u"false", Qt::CaseInsensitive) == 0) return {[](const ExprScope&) { return QVariant(false); }};
        if (t.text.compare(u"null", Qt::CaseInsensitive) == 0) return {[](const ExprScope&) { return QVariant(); }};
        // A name is a function only when a bracket follows, so a column called sum can be used
        // bare.
        if (isOp("(")) {
          int levels = 0;
          const std::vector<Eval> args = arguments(levels);
          return {function(t.text, args), levels + 1};
        }
        return {columnValue(t.text)};
      }
      case Token::Op:
        if (t.text == u"(") {
          Levels level(*this);
          level.add();
          next();
          Tree inner = orExpr();
          expectOp(")");
          return {std::move(inner.eval), inner.levels + 1};
        }
        fail(QStringLiteral("testo inatteso \"%1\"").arg(t.text));
      case Token::End:
        break;
    }
    fail(QStringLiteral("l'espressione finisce troppo presto"));
  }

  QString src_;
  qsizetype pos_ = 0;
  Token tok_;
  // Levels open at this point of the reading, changed only through Levels.
  int depth_ = 0;
};

}  // namespace

// Any text that is not empty is true, even '0' or 'false'. A date is true.
bool truthOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return false;
  if (value.typeId() == QMetaType::Bool) return value.toBool();
  if (isNumber(value)) return value.toDouble() != 0;
  if (value.typeId() == QMetaType::QString) return !value.toString().isEmpty();
  return true;
}

bool Expression::isTrue(const ExprScope& scope) const { return truthOf(evaluate(scope)); }

std::shared_ptr<const Expression> Expression::parse(const QString& text) {
  if (text.trimmed().isEmpty()) throw ReportError(QStringLiteral("Espressione vuota"));
  // The parser is a temporary that ends with this statement; the closures must therefore hold no
  // reference to it.
  return std::make_shared<Node>(Parser(text).parseAll());
}

int compareForSort(const QVariant& a, const QVariant& b) { return compareValues(a, b); }

}  // namespace reports
