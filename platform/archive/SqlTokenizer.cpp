#include "platform/archive/SqlTokenizer.h"

#include "platform/archive/Archive.h"
#include "platform/archive/SqlRewrite.h"

#include <QDate>
#include <QTime>
#include <utility>

namespace archive::sql {

namespace {

[[noreturn]] void fail(const QString& what, const QString& sql, int position) {
  throw ArchiveError(QStringLiteral("L'istruzione SQL usa una forma che l'archivio non sa eseguire. "
                                    "Access SQL: %1 at character %2")
                         .arg(what)
                         .arg(position + 1),
                     sql);
}

bool isWordStart(QChar c) { return c.isLetter() || c == u'_' || c == u'@'; }
bool isWordPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'$'; }

// Reads "h:n[:s]" or "h.n.s" (optionally followed by AM/PM).
bool parseTime(QString text, QTime& time) {
  text = text.trimmed().toUpper();
  int addHours = -1;  // -1: 24-hour clock
  if (text.endsWith(u"AM") || text.endsWith(u"PM")) {
    addHours = text.endsWith(u"PM") ? 12 : 0;
    text.chop(2);
    text = text.trimmed();
  }
  const QChar sep = text.contains(u':') ? u':' : u'.';
  const QStringList parts = text.split(sep);
  if (parts.size() < 2 || parts.size() > 3) return false;
  int values[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    bool ok = false;
    values[i] = parts[i].toInt(&ok);
    if (!ok || parts[i].isEmpty() || parts[i].size() > 2) return false;
  }
  int h = values[0];
  if (addHours >= 0) {
    if (h < 1 || h > 12) return false;
    h = h % 12 + addHours;
  }
  time = QTime(h, values[1], values[2]);
  return time.isValid();
}

bool parseDatePart(const QString& text, QDate& date) {
  const QChar sep = text.contains(u'/') ? u'/' : u'-';
  const QStringList parts = text.split(sep);
  if (parts.size() != 3) return false;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    v[i] = parts[i].toInt(&ok);
    if (!ok || parts[i].isEmpty()) return false;
  }
  int year, month, day;
  if (parts[0].size() == 4) {  // yyyy-mm-dd or yyyy/mm/dd
    year = v[0];
    month = v[1];
    day = v[2];
  } else {  // m/d/yyyy, m/d/yy: Access SQL is always month first
    month = v[0];
    day = v[1];
    year = v[2];
    if (parts[2].size() <= 2) year += year < 30 ? 2000 : 1900;
    else if (parts[2].size() != 4) return false;
  }
  date = QDate(year, month, day);
  return date.isValid();
}

}  // namespace

QString parseJetDateLiteral(const QString& body) {
  const QString text = body.trimmed();
  if (text.isEmpty()) return {};
  QDate date(1899, 12, 30);  // Jet's day zero: a time alone lies on it
  QTime time(0, 0, 0);
  const int space = text.indexOf(u' ');
  const QString first = space < 0 ? text : text.left(space);
  const QString rest = space < 0 ? QString() : text.mid(space + 1);
  if (first.contains(u'/') || (first.count(u'-') == 2)) {
    if (!parseDatePart(first, date)) return {};
    if (!rest.trimmed().isEmpty() && !parseTime(rest, time)) return {};
  } else if (!parseTime(text, time)) {
    return {};
  }
  // The wall-clock text as written, with no local moment built: the hour
  // the clocks skip is a date-time like any other.
  return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("hh:mm:ss"));
}

std::vector<Token> tokenize(const QString& sql) {
  std::vector<Token> out;
  const int n = int(sql.size());
  int i = 0;
  auto push = [&](TokenKind kind, QString text, int position) { out.push_back(Token{kind, std::move(text), position}); };
  while (i < n) {
    const QChar c = sql[i];
    if (c.isSpace()) {
      ++i;
      continue;
    }
    const int start = i;
    // "--" opens a comment only when a blank (or the end) follows: Jet reads
    // 5--1 as 5 - (-1).
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-' && (i + 2 >= n || sql[i + 2].isSpace() || sql[i + 2] == u'-')) {
      while (i < n && sql[i] != u'\n') ++i;
      continue;
    }
    if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
      const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
      if (end < 0) fail(QStringLiteral("unterminated comment"), sql, start);
      i = end + 2;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      QString value;
      ++i;
      bool closed = false;
      while (i < n) {
        if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            value += c;
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        value += sql[i++];
      }
      if (!closed) fail(QStringLiteral("unterminated text literal"), sql, start);
      push(TokenKind::String, value, start);
      continue;
    }
    if (c == u'[') {
      const int end = int(sql.indexOf(u']', i + 1));
      if (end < 0) fail(QStringLiteral("unterminated [name]"), sql, start);
      const QString name = sql.mid(i + 1, end - i - 1);
      if (name.trimmed().isEmpty()) fail(QStringLiteral("empty [name]"), sql, start);
      push(TokenKind::QuotedName, name, start);
      i = end + 1;
      continue;
    }
    if (c == u'`') {
      const int end = int(sql.indexOf(u'`', i + 1));
      if (end < 0) fail(QStringLiteral("unterminated `name`"), sql, start);
      push(TokenKind::QuotedName, sql.mid(i + 1, end - i - 1), start);
      i = end + 1;
      continue;
    }
    if (c == u'#') {
      const int end = int(sql.indexOf(u'#', i + 1));
      if (end < 0) fail(QStringLiteral("unterminated date literal"), sql, start);
      const QString body = sql.mid(i + 1, end - i - 1);
      const QString storage = parseJetDateLiteral(body);
      if (storage.isEmpty()) fail(QStringLiteral("bad date literal #%1#").arg(body), sql, start);
      push(TokenKind::Date, storage, start);
      i = end + 1;
      continue;
    }
    if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit() &&
                        (out.empty() || out.back().kind != TokenKind::Word))) {
      while (i < n && sql[i].isDigit()) ++i;
      if (i < n && sql[i] == u'.') {
        ++i;
        while (i < n && sql[i].isDigit()) ++i;
      }
      if (i < n && (sql[i] == u'e' || sql[i] == u'E')) {
        int j = i + 1;
        if (j < n && (sql[j] == u'+' || sql[j] == u'-')) ++j;
        if (j < n && sql[j].isDigit()) {
          i = j;
          while (i < n && sql[i].isDigit()) ++i;
        }
      }
      if (i < n && isWordStart(sql[i])) fail(QStringLiteral("bad number"), sql, start);
      push(TokenKind::Number, sql.mid(start, i - start), start);
      continue;
    }
    if (isWordStart(c)) {
      while (i < n && isWordPart(sql[i])) ++i;
      push(TokenKind::Word, sql.mid(start, i - start), start);
      continue;
    }
    if (c == u'<' || c == u'>') {
      QString op(c);
      if (i + 1 < n && (sql[i + 1] == u'=' || (c == u'<' && sql[i + 1] == u'>'))) op += sql[i + 1];
      i += int(op.size());
      push(TokenKind::Operator, op, start);
      continue;
    }
    if (QStringView(u"=+-*/\\^&!").contains(c)) {
      ++i;
      push(TokenKind::Operator, QString(c), start);
      continue;
    }
    if (QStringView(u"(),.;").contains(c)) {
      ++i;
      push(TokenKind::Punct, QString(c), start);
      continue;
    }
    if (c == u'?') {
      ++i;
      push(TokenKind::Parameter, QStringLiteral("?"), start);
      continue;
    }
    fail(QStringLiteral("unexpected character '%1'").arg(c), sql, start);
  }
  return out;
}

namespace {

// Whether a token ends an operand, so that a "*" after it multiplies
// (not the "*" of "select *", "t.*" or "Count(*)").
bool endsOperand(const Token* t) {
  if (t == nullptr) return false;
  if (t->isPunct(u')') || t->isWord(u"end")) return true;
  if (t->kind == TokenKind::Word) {
    Node word;
    word.token = *t;
    return !isKeyword(word) || t->isWord(u"null");
  }
  // Raw: True and False, already their numbers.
  return t->kind == TokenKind::Number || t->kind == TokenKind::String || t->kind == TokenKind::QuotedName ||
         t->kind == TokenKind::Parameter || t->kind == TokenKind::Date || t->kind == TokenKind::Raw;
}

// The operators the translation turns into calls of their chains (a + b + c
// is jet_chain('++', a, b, c), a & b jet_concat(a, b)), in a binary place.
bool becomesCall(const Token& t, const Token* before) {
  if (t.kind != TokenKind::Operator || !endsOperand(before)) return false;
  return t.text == u"+" || t.text == u"-" || t.text == u"^" || t.text == u"\\" || t.text == u"%" || t.text == u"&" ||
         t.text == u"*" || t.text == u"/" || t.text == u"* 1.0 /";
}

// Any operator between two operands, those SQLite evaluates itself included
// (* / comparisons And Or).
bool chainsOperands(const Token& t, const Token* before) {
  if (!endsOperand(before)) return false;
  if (t.kind == TokenKind::Operator) return true;
  for (const char16_t* w : {u"and", u"or", u"xor", u"eqv", u"imp", u"like"})
    if (t.isWord(w)) return true;
  return false;
}

// A comparison of two operands (= <> < > <= >= Like Is In Between, Not
// Like, Not In, Not Between): each one after the first of a run nests the
// ones before it, as Jet reads them left to right (a = b > c is
// (a = b) > c).
bool comparesOperands(const Token& t, const Token* before) {
  if (t.kind == TokenKind::Operator)
    return endsOperand(before) && (t.text == u"=" || t.text == u"<>" || t.text == u"<" || t.text == u">" ||
                                   t.text == u"<=" || t.text == u">=");
  for (const char16_t* w : {u"like", u"is", u"in", u"between"})
    if (t.isWord(w)) return endsOperand(before) || (before && before->isWord(u"not"));
  return false;
}

// And, Or, Xor, Eqv, Imp, or a Not before an operand: a new run of
// comparisons begins after it.
bool joinsComparisons(const Token& t, const Token* before) {
  for (const char16_t* w : {u"and", u"or", u"xor", u"eqv", u"imp"})
    if (t.isWord(w)) return true;
  return t.isWord(u"not") && !endsOperand(before) && !(before && before->isWord(u"is"));
}

// A sign or Not before an operand: each one of a run nests the next.
bool isPrefix(const Token& t, const Token* before) {
  if (t.isWord(u"not")) return true;
  return t.kind == TokenKind::Operator && (t.text == u"+" || t.text == u"-") && !endsOperand(before);
}

// A comma or a keyword other than an operator and Null ends a chain.
bool endsChain(const Token& t) {
  if (t.isPunct(u',')) return true;
  if (t.kind != TokenKind::Word || t.isWord(u"null") || t.isWord(u"not") || t.isWord(u"case")) return false;
  for (const char16_t* w : {u"and", u"or", u"xor", u"eqv", u"imp", u"like"})
    if (t.isWord(w)) return false;
  Node word;
  word.token = t;
  return isKeyword(word);
}

// What one parenthesis (or the statement's top) holds of the depth: its
// chain, in levels of calls, and the run of prefixes being read.
struct Level {
  int calls = 0;     // operators of the chain that become calls
  int operators = 0; // every operator of the chain
  int prefixes = 0;
  int comparisons = 0;   // of the run being read
  bool between = false;  // a Between waits for its And

  int depth() const {
    return (calls > 0 ? 1 + (calls - 1) / kChainOperands : 0) + prefixes + (comparisons > 1 ? comparisons - 1 : 0);
  }
};

[[noreturn]] void caseWithoutEnd(const Token& caseWord) {
  throw ArchiveError(QStringLiteral("L'istruzione SQL ha un CASE senza il suo END (carattere %1): ogni CASE ... "
                                    "WHEN ... THEN ... si chiude con END prima della parentesi che lo contiene.")
                         .arg(caseWord.position + 1));
}

}  // namespace

Nodes buildTree(const std::vector<Token>& tokens) {
  std::vector<Nodes> stack(1);
  std::vector<Token> opens;
  // The statement's depth as the passes over its tree meet it: the open
  // parentheses and what each of them holds.
  std::vector<Level> levels(1);
  int held = 0;  // the sum of the levels' depths
  const Token* before = nullptr;
  for (const Token& t : tokens) {
    const Token* previous = std::exchange(before, &t);
    Level& level = levels.back();
    held -= level.depth();
    const bool comparison = comparesOperands(t, previous);
    if (comparison) {
      ++level.comparisons;
      level.between = level.between || t.isWord(u"between");
    } else if (level.between && t.isWord(u"and")) {
      level.between = false;
    } else if (joinsComparisons(t, previous)) {
      level.comparisons = 0;
    }
    if (chainsOperands(t, previous)) {
      ++level.operators;
      if (becomesCall(t, previous)) ++level.calls;
    } else if (isPrefix(t, previous)) {
      ++level.prefixes;
    } else if (endsChain(t)) {
      // Is, In and Between go on with the run of comparisons.
      Level next;
      if (comparison) {
        next.comparisons = level.comparisons;
        next.between = level.between;
      }
      level = next;
    } else if (endsOperand(&t)) {
      level.prefixes = 0;
    }
    held += level.depth();
    if (level.operators > kMaxChainLength)
      throw ArchiveError(QStringLiteral("L'istruzione SQL ha un'espressione troppo lunga: l'archivio ne esegue al più "
                                        "%1 operatori di seguito (carattere %2).")
                             .arg(kMaxChainLength)
                             .arg(t.position + 1));
    // CASE ... END is one operand, grouped as a bracket is: the word CASE
    // opens it (not a name after "."), END closes the innermost one.
    const bool afterDot = previous && (previous->isPunct(u'.') || previous->isOperator(u"!"));
    const bool opensCase = t.isWord(u"case") && !afterDot;
    const bool closesCase = t.isWord(u"end") && !afterDot && !opens.empty() && opens.back().isWord(u"case");
    if (int(opens.size()) + (t.isPunct(u'(') || opensCase ? 1 : 0) + held > kMaxStatementDepth)
      throw ArchiveError(QStringLiteral("L'istruzione SQL è annidata troppo in profondità: l'archivio ne esegue al più "
                                        "%1 livelli di parentesi, sottoselezioni o operatori (carattere %2).")
                             .arg(kMaxStatementDepth)
                             .arg(t.position + 1));
    if (t.isPunct(u'(') || opensCase) {
      stack.emplace_back();
      opens.push_back(t);
      levels.emplace_back();
      if (opensCase) stack.back().push_back(Node{t, {}, false});
    } else if (t.isPunct(u')') || closesCase) {
      if (opens.empty()) throw ArchiveError(QStringLiteral("Access SQL: unbalanced ')' at character %1").arg(t.position + 1));
      if (!closesCase && opens.back().isWord(u"case")) caseWithoutEnd(opens.back());
      if (closesCase) stack.back().push_back(Node{t, {}, false});
      held -= levels.back().depth();
      levels.pop_back();
      // The group is an operand: the prefixes before it are read.
      held -= levels.back().prefixes;
      levels.back().prefixes = 0;
      Node g;
      g.group = true;
      g.token = opens.back();
      if (closesCase) g.token = Token{TokenKind::Punct, QStringLiteral("("), g.token.position};
      g.children = std::move(stack.back());
      opens.pop_back();
      stack.pop_back();
      stack.back().push_back(std::move(g));
    } else {
      stack.back().push_back(Node{t, {}, false});
    }
  }
  if (!opens.empty()) {
    if (opens.back().isWord(u"case")) caseWithoutEnd(opens.back());
    throw ArchiveError(QStringLiteral("Access SQL: unbalanced '(' at character %1").arg(opens.back().position + 1));
  }
  return std::move(stack.front());
}

Node rawNode(const QString& sqliteText) {
  Node n;
  n.token.kind = TokenKind::Raw;
  n.token.text = sqliteText;
  return n;
}

Node groupNode(Nodes children) {
  Node n;
  n.group = true;
  n.token = Token{TokenKind::Punct, QStringLiteral("("), 0};
  n.children = std::move(children);
  return n;
}

namespace {

QString quoted(const QString& text, QChar quote) {
  QString out;
  out.reserve(text.size() + 2);
  out += quote;
  for (QChar c : text) {
    out += c;
    if (c == quote) out += c;
  }
  out += quote;
  return out;
}

QString tokenText(const Token& t) {
  switch (t.kind) {
    case TokenKind::QuotedName: return quoted(t.text, u'"');
    case TokenKind::String: return quoted(t.text, u'\'');
    case TokenKind::Date: return quoted(t.text, u'\'');
    default: return t.text;
  }
}

void renderInto(const Nodes& nodes, QString& out) {
  bool glue = true;  // no space before the next token
  bool afterCallee = false;
  for (const Node& n : nodes) {
    const bool tight = (!n.group && (n.isPunct(u',') || n.isPunct(u'.') || n.isPunct(u';'))) || (n.group && afterCallee);
    afterCallee = n.callee;
    if (!glue && !tight) out += u' ';
    if (n.group) {
      // A CASE ... END is delimited by its words: no bracket adds to what
      // SQLite's parser holds open.
      const bool caseEnd = isCaseGroup(n);
      if (!caseEnd) out += u'(';
      renderInto(n.children, out);
      if (!caseEnd) out += u')';
      glue = false;
    } else {
      out += tokenText(n.token);
      glue = n.isPunct(u'.');
    }
  }
}

}  // namespace

QString render(const Nodes& nodes) {
  QString out;
  renderInto(nodes, out);
  return out;
}

}  // namespace archive::sql
