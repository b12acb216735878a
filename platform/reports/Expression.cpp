#include "platform/reports/Expression.h"

#include "platform/regional/Regional.h"
#include "platform/reports/Template.h"

#include <QDateTime>
#include <cmath>
#include <functional>
#include <vector>

namespace reports {

namespace {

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

double numberOf(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return 0;
  if (isNumber(v)) return v.toDouble();
  if (v.typeId() == QMetaType::QString) return regional::parseNumber(v.toString()).value_or(0);
  return v.toDouble();
}

// -1, 0, 1; Null sorts first.
int compareValues(const QVariant& a, const QVariant& b) {
  const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
  if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
  if (isNumber(a) && isNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
    const QDateTime x = a.toDateTime(), y = b.toDateTime();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const int c = a.toString().compare(b.toString(), Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

using Eval = std::function<QVariant(const ExprScope&)>;

class Node : public Expression {
 public:
  explicit Node(Eval eval) : eval_(std::move(eval)) {}
  QVariant evaluate(const ExprScope& scope) const override { return eval_(scope); }

 private:
  Eval eval_;
};

struct Token {
  enum Kind { End, Number, Text, Name, Parameter, Column, Op } kind = End;
  QString text;
  double number = 0;
};

class Parser {
 public:
  explicit Parser(const QString& text) : src_(text) { next(); }

  Eval parseAll() {
    Eval e = orExpr();
    if (tok_.kind != Token::End) fail(QStringLiteral("testo inatteso \"%1\"").arg(tok_.text));
    return e;
  }

 private:
  [[noreturn]] void fail(const QString& what) const {
    // The expression's start only: a template may hold one of kilobytes.
    const QString shown = src_.size() > 60 ? src_.left(60) + u'…' : src_;
    throw ReportError(QStringLiteral("Espressione \"%1\": %2").arg(shown, what));
  }

  // Levels of the expression being read: a bracket, a call's arguments, a
  // "not" or a sign, and each operator of a chain. The tree read is as deep
  // as they are, and so are its evaluation and its release, so the bound
  // keeps all three within the stack whatever a template holds.
  class Levels {
   public:
    explicit Levels(Parser& parser) : parser_(parser) {}
    ~Levels() { parser_.depth_ -= added_; }
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;
    void add() {
      ++added_;
      if (++parser_.depth_ > kMaxExpressionDepth)
        parser_.fail(QStringLiteral("annidata troppo in profondità: un'espressione ha al più %1 livelli di parentesi, "
                                    "funzioni, not, segni o operatori")
                         .arg(kMaxExpressionDepth));
    }

   private:
    Parser& parser_;
    int added_ = 0;
  };

  bool isOp(const char* op) const { return tok_.kind == Token::Op && tok_.text == QLatin1String(op); }
  bool isWord(const char* w) const {
    return tok_.kind == Token::Name && tok_.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  void expectOp(const char* op) {
    if (!isOp(op)) fail(QStringLiteral("manca \"%1\"").arg(QLatin1String(op)));
    next();
  }

  void next() {
    while (pos_ < src_.size() && src_[pos_].isSpace()) ++pos_;
    tok_ = Token{};
    if (pos_ >= src_.size()) return;
    const QChar c = src_[pos_];
    if (c.isDigit() || (c == u'.' && pos_ + 1 < src_.size() && src_[pos_ + 1].isDigit())) {
      const qsizetype start = pos_;
      while (pos_ < src_.size() && (src_[pos_].isDigit() || src_[pos_] == u'.')) ++pos_;
      tok_.kind = Token::Number;
      tok_.text = src_.mid(start, pos_ - start);
      bool ok = false;
      tok_.number = tok_.text.toDouble(&ok);
      if (!ok) fail(QStringLiteral("numero non valido \"%1\"").arg(tok_.text));
    } else if (c == u'\'') {
      QString s;
      ++pos_;
      for (;;) {
        if (pos_ >= src_.size()) fail(QStringLiteral("testo tra apici non chiuso"));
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
      const qsizetype close = src_.indexOf(u'}', pos_);
      if (close < 0) fail(QStringLiteral("manca \"}\""));
      const QString inner = src_.mid(pos_ + 1, close - pos_ - 1);
      tok_.kind = inner.startsWith(u'?') ? Token::Parameter : Token::Column;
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

  Eval orExpr() {
    Levels chain(*this);
    Eval left = andExpr();
    while (isWord("or")) {
      chain.add();
      next();
      Eval right = andExpr();
      left = [left, right](const ExprScope& s) { return QVariant(truthOf(left(s)) || truthOf(right(s))); };
    }
    return left;
  }

  Eval andExpr() {
    Levels chain(*this);
    Eval left = notExpr();
    while (isWord("and")) {
      chain.add();
      next();
      Eval right = notExpr();
      left = [left, right](const ExprScope& s) { return QVariant(truthOf(left(s)) && truthOf(right(s))); };
    }
    return left;
  }

  Eval notExpr() {
    if (isWord("not")) {
      Levels level(*this);
      level.add();
      next();
      Eval inner = notExpr();
      return [inner](const ExprScope& s) { return QVariant(!truthOf(inner(s))); };
    }
    return comparison();
  }

  Eval comparison() {
    Eval left = additive();
    for (const char* op : {"=", "<>", "<=", ">=", "<", ">"}) {
      if (!isOp(op)) continue;
      const QString which = QString::fromLatin1(op);
      next();
      Eval right = additive();
      return [left, right, which](const ExprScope& s) {
        const QVariant a = left(s), b = right(s);
        const int c = compareValues(a, b);
        if (which == u"=") return QVariant(c == 0);
        if (which == u"<>") return QVariant(c != 0);
        if (which == u"<=") return QVariant(c <= 0);
        if (which == u">=") return QVariant(c >= 0);
        if (which == u"<") return QVariant(c < 0);
        return QVariant(c > 0);
      };
    }
    return left;
  }

  Eval additive() {
    Levels chain(*this);
    Eval left = multiplicative();
    while (isOp("+") || isOp("-")) {
      chain.add();
      const bool plus = isOp("+");
      next();
      Eval right = multiplicative();
      left = [left, right, plus](const ExprScope& s) {
        const QVariant a = left(s), b = right(s);
        if (plus && a.typeId() == QMetaType::QString && !isNumber(b)) return QVariant(a.toString() + b.toString());
        return QVariant(plus ? numberOf(a) + numberOf(b) : numberOf(a) - numberOf(b));
      };
    }
    return left;
  }

  Eval multiplicative() {
    Levels chain(*this);
    Eval left = unary();
    while (isOp("*") || isOp("/")) {
      chain.add();
      const bool times = isOp("*");
      next();
      Eval right = unary();
      left = [left, right, times](const ExprScope& s) {
        const double a = numberOf(left(s)), b = numberOf(right(s));
        if (times) return QVariant(a * b);
        return b == 0 ? QVariant() : QVariant(a / b);
      };
    }
    return left;
  }

  Eval unary() {
    if (isOp("-")) {
      Levels level(*this);
      level.add();
      next();
      Eval inner = unary();
      return [inner](const ExprScope& s) { return QVariant(-numberOf(inner(s))); };
    }
    return primary();
  }

  std::vector<Eval> arguments() {
    Levels level(*this);
    level.add();
    std::vector<Eval> args;
    expectOp("(");
    if (isOp(")")) {
      next();
      return args;
    }
    for (;;) {
      args.push_back(orExpr());
      if (isOp(",")) {
        next();
        continue;
      }
      expectOp(")");
      return args;
    }
  }

  static Eval columnValue(const QString& name) {
    return [name](const ExprScope& s) -> QVariant {
      if (!s.table || s.table->columns.isEmpty()) return {};
      const int col = s.table->column(name);
      if (col < 0) throw ReportError(QStringLiteral("La colonna \"%1\" dell'espressione non è tra i dati").arg(name));
      return s.table->value(s.row, col);
    };
  }

  Eval function(const QString& name) {
    const QString f = name.toLower();
    std::vector<Eval> args = arguments();
    const auto want = [&](size_t n) {
      if (args.size() != n) fail(QStringLiteral("%1 vuole %2 argomenti").arg(name).arg(n));
    };
    if (f == u"sum" || f == u"avg" || f == u"min" || f == u"max" || f == u"count") {
      if (f == u"count" && args.empty()) return [](const ExprScope& s) { return QVariant(double(std::max(0, s.end - s.begin))); };
      want(1);
      Eval arg = args[0];
      return [arg, f](const ExprScope& s) -> QVariant {
        double sum = 0;
        int n = 0;
        QVariant best;
        for (int r = s.begin; r < s.end; ++r) {
          ExprScope at = s;
          at.row = r;
          const QVariant v = arg(at);
          if (!v.isValid() || v.isNull()) continue;
          ++n;
          sum += numberOf(v);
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
      return [c, a, b](const ExprScope& s) { return truthOf(c(s)) ? a(s) : b(s); };
    }
    if (f == u"isnull") {
      want(1);
      Eval x = args[0];
      return [x](const ExprScope& s) {
        const QVariant v = x(s);
        return QVariant(!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()));
      };
    }
    fail(QStringLiteral("funzione sconosciuta \"%1\"").arg(name));
  }

  Eval primary() {
    const Token t = tok_;
    switch (t.kind) {
      case Token::Number: {
        next();
        const double v = t.number;
        return [v](const ExprScope&) { return QVariant(v); };
      }
      case Token::Text: {
        next();
        const QString v = t.text;
        return [v](const ExprScope&) { return QVariant(v); };
      }
      case Token::Parameter: {
        next();
        const QString name = t.text;
        return [name](const ExprScope& s) -> QVariant {
          const QString v = s.parameters ? s.parameters->value(name) : QString();
          if (const auto n = regional::parseNumber(v)) return *n;
          return v.isEmpty() ? QVariant() : QVariant(v);
        };
      }
      case Token::Column:
        next();
        return columnValue(t.text);
      case Token::Name: {
        next();
        if (t.text.compare(u"true", Qt::CaseInsensitive) == 0) return [](const ExprScope&) { return QVariant(true); };
        if (t.text.compare(u"false", Qt::CaseInsensitive) == 0) return [](const ExprScope&) { return QVariant(false); };
        if (t.text.compare(u"null", Qt::CaseInsensitive) == 0) return [](const ExprScope&) { return QVariant(); };
        if (isOp("(")) return function(t.text);
        return columnValue(t.text);
      }
      case Token::Op:
        if (t.text == u"(") {
          Levels level(*this);
          level.add();
          next();
          Eval inner = orExpr();
          expectOp(")");
          return inner;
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
  int depth_ = 0;
};

}  // namespace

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
  return std::make_shared<Node>(Parser(text).parseAll());
}

int compareForSort(const QVariant& a, const QVariant& b) { return compareValues(a, b); }

}  // namespace reports
