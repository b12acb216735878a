/*
 * Turns a filter text such as a field name, an operator and a literal, joined by AND, OR and
 * parentheses, into a flat vector of nodes and tests rows of cells against it. Filter::parse runs
 * the lexer over the whole text, then a recursive descent parser appends the nodes and yields the
 * index of the root. bind must follow before matches, because it resolves each field name to the
 * column index that eval uses on the row, and prepares text literals for number and date columns.
 * narrows compares two bound filters without looking at rows. Syntax errors and unknown fields
 * leave through throwFilterError.
 */
#include "platform/archive/Filter.h"

#include "platform/regional/Regional.h"
#include "platform/archive/AccessSql.h"
#include "platform/archive/Collation.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>
#include <optional>

namespace archive {

// One struct serves AND/OR nodes and comparisons; kind tells which half of the fields counts.
// Nodes refer to each other by index into the vector, so they stay valid when it grows.
struct Filter::Node {
  enum Kind { And, Or, Compare } kind = Compare;
  int left = -1;
  int right = -1;

  enum Op { Eq, Ne, Lt, Gt, Le, Ge, Like } op = Eq;
  enum Literal { Null, Number, Text, Boolean, Date } literal = Null;
  enum LikeMode { Exact, Prefix, Suffix, Contains, Pattern } likeMode = Exact;

  QString fieldName;
  // Stays -1 until bind() finds the field.
  int column = -1;
  FieldKind fieldKind = FieldKind::Unknown;

  double number = 0;
  bool boolean = false;
  // Text literal without quotes, or a number literal as written, kept for comparison with cells
  // that don't read as numbers.
  QString text;
  std::u32string folded;      // text literal, or the LIKE pattern without wildcards, folded
  // A LIKE pattern with a wildcard inside: the folded texts between the
  // wildcards, the first and the last empty when the pattern starts or ends
  // with one.
  std::vector<std::u32string> pieces;
  // For a text literal, empty means "not a date", and eval() then compares it as a number or text
  // instead.
  QByteArray dateStorage;     // date literal (or text literal read as a date) in storage form
  QDateTime date;
  // Set by bind() for quoted literals, so that a numeric cell can be compared with '12' by value.
  std::optional<double> textAsNumber;
};

// Never returns. The detail goes into the message, and the whole filter text travels along as the
// second argument of the exception.
void throwFilterError(const QString& filter, const QString& detail) {
  throw ArchiveError(QStringLiteral("Gli argomenti sono di tipo errato, non compresi nell'intervallo consentito o "
                                    "in conflitto tra loro. (Filtro non valido: %1)")
                         .arg(detail),
                     filter);
}

namespace {

struct Token {
  enum Type { End, LParen, RParen, Op, String, Number, Date, Name, And, Or, Like, True, False, Null } type = End;
  QString text;
  // Zero-based offset of the token's first character; messages add 1.
  int position = 0;
};

class Lexer {
 public:
  explicit Lexer(const QString& s) : s_(s) {}

  // The list ends with exactly one End token, even for blank text. Parser relies on it to stop.
  std::vector<Token> tokens() {
    std::vector<Token> out;
    for (;;) {
      while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
      Token t;
      t.position = int(i_);
      if (i_ >= s_.size()) {
        out.push_back(t);
        return out;
      }
      const QChar c = s_[i_];
      if (c == u'(') { t.type = Token::LParen; ++i_; }
      else if (c == u')') { t.type = Token::RParen; ++i_; }
      else if (c == u'=' ) { t.type = Token::Op; t.text = QStringLiteral("="); ++i_; }
      else if (c == u'<' || c == u'>') {
        t.type = Token::Op;
        t.text = c;
        ++i_;
        // After '<' both '=' and '>' extend the operator, after '>' just '='. The characters must
        // touch: "> =" gives two operators, which the parser rejects.
        if (i_ < s_.size() && (s_[i_] == u'=' || (c == u'<' && s_[i_] == u'>'))) t.text += s_[i_++];
      } else if (c == u'\'') {
        t.type = Token::String;
        t.text = quoted(u'\'');
      } else if (c == u'#') {
        t.type = Token::Date;
        t.text = quoted(u'#');
      } else if (c == u'[') {
        // Brackets allow spaces and keywords in a name: [Like] is a Name, not the operator. There
        // is no escape for ']', so the first one closes the name.
        const qsizetype end = s_.indexOf(u']', i_ + 1);
        if (end < 0) throwFilterError(s_, QStringLiteral("manca la parentesi quadra di chiusura"));
        t.type = Token::Name;
        t.text = s_.mid(i_ + 1, end - i_ - 1);
        i_ = end + 1;
      } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && i_ + 1 < s_.size() &&
                                 (s_[i_ + 1].isDigit() || s_[i_ + 1] == u'.'))) {
        t.type = Token::Number;
        const qsizetype start = i_++;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.' || s_[i_] == u'e' || s_[i_] == u'E' ||
                                  ((s_[i_] == u'-' || s_[i_] == u'+') && (s_[i_ - 1] == u'e' || s_[i_ - 1] == u'E'))))
          ++i_;
        t.text = s_.mid(start, i_ - start);
      } else if (c.isLetter() || c == u'_') {
        const qsizetype start = i_;
        while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == u'_' || s_[i_] == u'.')) ++i_;
        // Dots belong to the name, so "Clienti.Nome" is one token; bind() sorts out the qualifier.
        t.text = s_.mid(start, i_ - start);
        const QString w = t.text.toLower();
        if (w == u"and") t.type = Token::And;
        else if (w == u"or") t.type = Token::Or;
        else if (w == u"like") t.type = Token::Like;
        else if (w == u"true") t.type = Token::True;
        else if (w == u"false") t.type = Token::False;
        else if (w == u"null") t.type = Token::Null;
        else t.type = Token::Name;
      } else {
        throwFilterError(s_, QStringLiteral("carattere '%1' inatteso alla posizione %2").arg(c).arg(i_ + 1));
      }
      out.push_back(t);
    }
  }

 private:
  // Expects i_ on the opening delimiter and leaves it just past the closing one.
  QString quoted(QChar q) {
    QString out;
    ++i_;
    for (;;) {
      if (i_ >= s_.size()) throwFilterError(s_, QStringLiteral("manca il carattere %1 di chiusura").arg(q));
      const QChar c = s_[i_++];
      if (c == q) {
        // A doubled apostrophe stands for one: 'l''ora' gives l'ora. A '#' has no such escape and
        // ends the date at once.
        if (q == u'\'' && i_ < s_.size() && s_[i_] == q) {
          out += q;
          ++i_;
          continue;
        }
        return out;
      }
      out += c;
    }
  }

  const QString& s_;
  qsizetype i_ = 0;
};

// One method per precedence level: orExpression calls andExpression, which calls factor, so AND
// binds tighter than OR. Each returns the index of the node that represents what it read.
class Parser {
 public:
  Parser(const QString& text, std::vector<Filter::Node>& nodes) : text_(text), nodes_(nodes) {
    tokens_ = Lexer(text).tokens();
  }

  // Blank text throws, since comparison() meets End where a field name must stand. Anything left
  // after a complete expression, such as the parenthesis in "a=1)", throws too.
  int parse() {
    const int root = orExpression();
    if (peek().type != Token::End) fail(QStringLiteral("testo inatteso alla posizione %1").arg(peek().position + 1));
    return root;
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  // Never moves past the last token, so repeated calls at the end keep returning End instead of
  // reading out of range.
  Token take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  [[noreturn]] void fail(const QString& detail) const { throwFilterError(text_, detail); }

  // Children are added before their parent. "a=1 OR b=2 AND c=3" gives the comparisons 0, 1 and 2,
  // the AND as 3 over 1 and 2, and the OR as 4 over 0 and 3, which is the root.
  int add(Filter::Node n) {
    nodes_.push_back(std::move(n));
    return int(nodes_.size()) - 1;
  }

  int orExpression() {
    int left = andExpression();
    while (peek().type == Token::Or) {
      take();
      Filter::Node n;
      n.kind = Filter::Node::Or;
      n.left = left;
      n.right = andExpression();
      left = add(std::move(n));
    }
    return left;
  }

  int andExpression() {
    int left = factor();
    while (peek().type == Token::And) {
      take();
      Filter::Node n;
      n.kind = Filter::Node::And;
      n.left = left;
      n.right = factor();
      left = add(std::move(n));
    }
    return left;
  }

  // Parentheses leave no node of their own; they just decide which index the caller receives.
  int factor() {
    if (peek().type == Token::LParen) {
      take();
      const int inner = orExpression();
      if (take().type != Token::RParen) fail(QStringLiteral("manca la parentesi di chiusura"));
      return inner;
    }
    return comparison();
  }

  // The order is fixed as field, operator, literal; a literal on the left or a field on the right
  // is an error.
  int comparison() {
    const Token name = take();
    if (name.type != Token::Name) fail(QStringLiteral("atteso il nome di un campo alla posizione %1").arg(name.position + 1));
    Filter::Node n;
    n.fieldName = name.text;
    const Token op = take();
    if (op.type == Token::Like) n.op = Filter::Node::Like;
    else if (op.type != Token::Op) fail(QStringLiteral("atteso un operatore dopo '%1'").arg(name.text));
    else if (op.text == u"=") n.op = Filter::Node::Eq;
    else if (op.text == u"<>") n.op = Filter::Node::Ne;
    else if (op.text == u"<") n.op = Filter::Node::Lt;
    else if (op.text == u">") n.op = Filter::Node::Gt;
    else if (op.text == u"<=") n.op = Filter::Node::Le;
    else n.op = Filter::Node::Ge;
    const Token v = take();
    switch (v.type) {
      case Token::String: n.literal = Filter::Node::Text; n.text = v.text; break;
      case Token::Number: {
        bool ok = false;
        n.number = v.text.toDouble(&ok);
        if (!ok) fail(QStringLiteral("numero '%1' non valido").arg(v.text));
        n.literal = Filter::Node::Number;
        n.text = v.text;
        break;
      }
      case Token::True: n.literal = Filter::Node::Boolean; n.boolean = true; break;
      case Token::False: n.literal = Filter::Node::Boolean; n.boolean = false; break;
      case Token::Null: n.literal = Filter::Node::Null; break;
      case Token::Date: {
        const auto dt = regional::parseDateTime(v.text, regional::SkippedHour::Keep);
        if (!dt) fail(QStringLiteral("data '#%1#' non valida").arg(v.text));
        n.literal = Filter::Node::Date;
        n.date = *dt;
        n.dateStorage = sql::dateTimeToStorage(*dt).toUtf8();
        break;
      }
      default: fail(QStringLiteral("atteso un valore dopo '%1 %2'").arg(name.text, op.text));
    }
    // Also rejects LIKE Null, before the LIKE branch is reached.
    if (n.literal == Filter::Node::Null && n.op != Filter::Node::Eq && n.op != Filter::Node::Ne)
      fail(QStringLiteral("Null si confronta solo con = e <>"));
    if (n.op == Filter::Node::Like) {
      if (n.literal != Filter::Node::Text) fail(QStringLiteral("LIKE vuole un testo tra apici"));
      QString p = n.text;
      // One wildcard is taken off each end: "*ros*" leaves "ros" as Contains. A lone "*" is used
      // up as the leading one and becomes Suffix with an empty text, which matches every non-null
      // value.
      const bool lead = p.startsWith(u'*') || p.startsWith(u'%');
      if (lead) p.remove(0, 1);
      const bool trail = !p.isEmpty() && (p.endsWith(u'*') || p.endsWith(u'%'));
      if (trail) p.chop(1);
      // The split works on n.text, not on the stripped p, so that a wildcard at an end yields an
      // empty piece: "*a*b" gives "", "a", "b". There are at least two pieces, which likeMatches()
      // needs for its front and back.
      if (p.contains(u'*') || p.contains(u'%')) {
        // "Ros*i": any run of characters where a wildcard stands.
        n.likeMode = Filter::Node::Pattern;
        for (const QString& piece : n.text.split(QRegularExpression(QStringLiteral("[*%]"))))
          n.pieces.push_back(collation::folded(piece));
        return add(std::move(n));
      }
      n.likeMode = lead && trail ? Filter::Node::Contains
                   : lead        ? Filter::Node::Suffix
                   : trail       ? Filter::Node::Prefix
                                 : Filter::Node::Exact;
      n.folded = collation::folded(p);
    } else if (n.literal == Filter::Node::Text || n.literal == Filter::Node::Number) {
      // Numbers are folded as well, because eval() falls back to a text comparison when a cell
      // holds no number.
      n.folded = collation::folded(n.text);
    }
    return add(std::move(n));
  }

  const QString& text_;
  std::vector<Filter::Node>& nodes_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
};

int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// c is negative, zero or positive as the cell is below, equal to or above the literal.
bool apply(Filter::Node::Op op, int c) {
  switch (op) {
    case Filter::Node::Eq: return c == 0;
    case Filter::Node::Ne: return c != 0;
    case Filter::Node::Lt: return c < 0;
    case Filter::Node::Gt: return c > 0;
    case Filter::Node::Le: return c <= 0;
    case Filter::Node::Ge: return c >= 0;
    case Filter::Node::Like: return c == 0;
  }
  return false;
}

// value must be folded already, in the same way as the pattern; the comparison here is exact.
bool likeMatches(const Filter::Node& n, const std::u32string& value) {
  const std::u32string& p = n.folded;
  switch (n.likeMode) {
    case Filter::Node::Exact: return value == p;
    case Filter::Node::Prefix: return value.size() >= p.size() && value.compare(0, p.size(), p) == 0;
    case Filter::Node::Suffix:
      // The size test must come first: without it the subtraction would wrap around for a value
      // shorter than the pattern.
      return value.size() >= p.size() && value.compare(value.size() - p.size(), p.size(), p) == 0;
    case Filter::Node::Contains: return value.find(p) != std::u32string::npos;
    case Filter::Node::Pattern: {
      // The first piece begins the value, the last one ends it, the others
      // follow in order between them, each as early as it can.
      const std::vector<std::u32string>& pieces = n.pieces;
      const std::u32string& first = pieces.front();
      const std::u32string& last = pieces.back();
      // No size test is needed, since compare() clips to the value's length and a shorter value
      // comes out unequal.
      if (value.compare(0, first.size(), first) != 0) return false;
      std::size_t at = first.size();
      // Taking the earliest match leaves the most room for the following pieces, so no
      // backtracking is needed.
      for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const std::size_t found = value.find(pieces[i], at);
        if (found == std::u32string::npos) return false;
        at = found + pieces[i].size();
      }
      // Counting from `at` keeps the last piece from overlapping what is already matched: "ab*ba"
      // rejects "aba", where 3 is less than 2 + 2.
      return value.size() >= at + last.size() && value.compare(value.size() - last.size(), last.size(), last) == 0;
    }
  }
  return false;
}

// A text cell as long as the literal's storage form is compared byte by byte, without parsing.
// This relies on that form sorting in date order. Other cells are converted to QDateTime first.
int compareDates(const Filter::Node& n, const Cell& c) {
  if (c.type == CellType::Text && c.len == quint32(n.dateStorage.size())) {
    const int r = std::memcmp(c.p, n.dateStorage.constData(), c.len);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  const QDateTime v = cellToDateTime(c);
  return v < n.date ? -1 : (v > n.date ? 1 : 0);
}

}  // namespace

std::unique_ptr<Filter> Filter::parse(const QString& text) {
  std::unique_ptr<Filter> f(new Filter);
  f->text_ = text;
  Parser p(text, f->nodes_);
  f->root_ = p.parse();
  return f;
}

// Defined here because destroying the vector of nodes needs the complete Node type.
Filter::~Filter() = default;

// indexOf returns a negative number for an unknown field; otherwise its result must index both
// columns and the rows later given to matches().
void Filter::bind(const std::vector<ColumnInfo>& columns, const std::function<int(const QString&)>& indexOf) {
  for (Node& n : nodes_) {
    if (n.kind != Node::Compare) continue;
    n.column = indexOf(n.fieldName);
    // The full name is tried first, then the part after the last dot: "Clienti.Nome" falls back to
    // "Nome".
    if (n.column < 0 && n.fieldName.contains(u'.')) n.column = indexOf(n.fieldName.section(u'.', -1));
    if (n.column < 0) throwFilterError(text_, QStringLiteral("il campo '%1' non esiste").arg(n.fieldName));
    n.fieldKind = columns[std::size_t(n.column)].kind;
    if (n.literal == Node::Text && n.op != Node::Like) {
      n.textAsNumber = regional::parseNumber(n.text);
      // Only date columns read quoted text as a date; elsewhere the same literal remains text. If
      // it doesn't parse, dateStorage is left empty and the comparison stays textual.
      if (n.fieldKind == FieldKind::DateTime) {
        if (const auto dt = regional::parseDateTime(n.text, regional::SkippedHour::Keep)) {
          n.date = *dt;
          n.dateStorage = sql::dateTimeToStorage(*dt).toUtf8();
        }
      }
    }
  }
}

bool Filter::matches(const Cell* row) const { return root_ < 0 || eval(root_, row); }

// Collects the comparisons of a filter made of ANDs alone. On an OR it returns false and out may
// be partly filled, so callers must discard it. The pointers lead into nodes_ and last as long as
// that vector is unchanged.
bool Filter::conjuncts(int index, std::vector<const Node*>& out) const {
  if (index < 0) return true;
  const Node& n = nodes_[std::size_t(index)];
  if (n.kind == Node::Or) return false;
  if (n.kind == Node::And) return conjuncts(n.left, out) && conjuncts(n.right, out);
  out.push_back(&n);
  return true;
}

namespace {

// Whether every value the comparison `next` lets through, `previous` lets
// through too.
bool implies(const Filter::Node& next, const Filter::Node& previous) {
  using N = Filter::Node;
  // Errs towards false: "x > 5" does imply "x > 3", but differing literals are not weighed against
  // each other. Columns are compared by index, so both filters must be bound to the same columns.
  if (next.column != previous.column || next.op != previous.op || next.literal != previous.literal) return false;
  if (next.op != N::Like) {
    return next.text == previous.text && next.number == previous.number && next.boolean == previous.boolean &&
           next.dateStorage == previous.dateStorage && next.date == previous.date;
  }
  const std::u32string& now = next.folded;
  const std::u32string& before = previous.folded;
  const bool starts = now.size() >= before.size() && now.compare(0, before.size(), before) == 0;
  const bool ends = now.size() >= before.size() && now.compare(now.size() - before.size(), before.size(), before) == 0;
  switch (previous.likeMode) {
    case N::Exact: return next.likeMode == N::Exact && now == before;
    // After "ro*", both "ros*" and a plain "ros" let through a subset, as their texts start with
    // "ro".
    case N::Prefix: return (next.likeMode == N::Prefix || next.likeMode == N::Exact) && starts;
    case N::Suffix: return (next.likeMode == N::Suffix || next.likeMode == N::Exact) && ends;
    // Whatever the next pattern's anchoring, its text is present in each matching value, and so is
    // any part of it: "ros*" implies "*os*".
    case N::Contains: return next.likeMode != N::Pattern && now.find(before) != std::u32string::npos;
    case N::Pattern: return next.likeMode == N::Pattern && next.pieces == previous.pieces;
  }
  return false;
}

}  // namespace

// True means each row this filter accepts was accepted by previous too: every comparison in
// previous must be implied by at least one here. False means merely not proved, as with any OR in
// either filter.
bool Filter::narrows(const Filter& previous) const {
  std::vector<const Node*> mine, theirs;
  if (!conjuncts(root_, mine) || !previous.conjuncts(previous.root_, theirs)) return false;
  return std::all_of(theirs.begin(), theirs.end(), [&](const Node* before) {
    return std::any_of(mine.begin(), mine.end(), [&](const Node* now) { return implies(*now, *before); });
  });
}

bool Filter::eval(int index, const Cell* row) const {
  const Node& n = nodes_[std::size_t(index)];
  if (n.kind == Node::And) return eval(n.left, row) && eval(n.right, row);
  if (n.kind == Node::Or) return eval(n.left, row) || eval(n.right, row);
  const Cell& c = row[n.column];
  // Eq wants a null cell and Ne a non-null one; comparing the two truth values covers both.
  if (n.literal == Node::Null) return (n.op == Node::Eq) == c.isNull();
  // A null cell fails every other comparison, even "<>": a row with no value does not pass "x <>
  // 5".
  if (c.isNull()) return false;
  if (n.op == Node::Like) {
    if (c.type == CellType::Text) {
      // A box's "text*" and a whole text: compared in place, nothing copied.
      if (n.likeMode == Node::Prefix || n.likeMode == Node::Exact)
        return collation::foldedUtf8StartsWith(c.p, c.len, n.folded, n.likeMode == Node::Exact);
      return likeMatches(n, collation::foldedUtf8(c.p, c.len));
    }
    return likeMatches(n, collation::folded(cellToString(c, n.fieldKind)));
  }
  int cmp = 0;
  switch (n.literal) {
    case Node::Boolean: {
      bool truth;
      if (c.isNumber()) truth = c.number() != 0;
      else {
        // Blank text, "0", "false", "falso" and "no" count as false, any other text as true.
        const QString t = c.text().trimmed().toLower();
        truth = !(t.isEmpty() || t == u"0" || t == u"false" || t == u"falso" || t == u"no");
      }
      // Both sides go through the Jet constants, so "<" and ">" follow the order of those values.
      cmp = compareNumbers(truth ? sql::kJetTrue : sql::kJetFalse, n.boolean ? sql::kJetTrue : sql::kJetFalse);
      break;
    }
    case Node::Number:
      // A numeric cell is compared by value, as is text that reads as a number; other text is
      // compared with the literal as it was written.
      if (c.isNumber()) cmp = compareNumbers(c.number(), n.number);
      else if (const auto v = regional::parseNumber(c.text())) cmp = compareNumbers(*v, n.number);
      else cmp = collation::compareUtf8ToFolded(c.p, c.len, n.folded);
      break;
    case Node::Text:
      // The date test comes first because stored dates may be text cells, which the next branch
      // would compare as plain text.
      if (!n.dateStorage.isEmpty()) cmp = compareDates(n, c);
      else if (c.type == CellType::Text) cmp = collation::compareUtf8ToFolded(c.p, c.len, n.folded);
      else if (c.isNumber() && n.textAsNumber) cmp = compareNumbers(c.number(), *n.textAsNumber);
      else {
        const QString t = cellToString(c, n.fieldKind);
        cmp = collation::compare(t, n.text);
      }
      break;
    case Node::Date: cmp = compareDates(n, c); break;
    case Node::Null: break;
  }
  return apply(n.op, cmp);
}

}  // namespace archive
