#pragma once
// Tokens of Access SQL text and the parenthesis tree the translator rewrites.
// Internal to platform/archive.

#include <QString>
#include <vector>

namespace archive::sql {

enum class TokenKind {
  Word,        // identifier or keyword: Clienti, select, @@IDENTITY
  QuotedName,  // [Nome campo]; text holds the name without brackets
  String,      // 'x' or "x"; text holds the value, quotes undone
  Number,      // 12, 3.5, 1e3
  Date,        // #m/d/yyyy [h:n:s]#; text holds the storage form yyyy-mm-dd hh:mm:ss
  Operator,    // = <> < > <= >= + - * / \ ^ & !
  Punct,       // ( ) , . ;
  Parameter,   // ?
  Raw,         // SQLite text made by the translator, written as it stands
};

struct Token {
  TokenKind kind = TokenKind::Raw;
  QString text;
  int position = 0;  // offset in the source text, for messages

  bool is(TokenKind k, QStringView t) const { return kind == k && text.compare(t, Qt::CaseInsensitive) == 0; }
  bool isWord(QStringView w) const { return is(TokenKind::Word, w); }
  bool isPunct(QChar c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
  bool isOperator(QStringView o) const { return kind == TokenKind::Operator && text == o; }
};

// Splits Access SQL into tokens; comments ("-- " to the end of the line and
// /* ... */) are dropped. Throws ArchiveError on an unterminated string,
// name or date literal, a bad date literal or a character SQL has no use for.
std::vector<Token> tokenize(const QString& sql);

// A token, or a parenthesised group (token "(" with the tokens inside). A
// CASE ... END is a group too, its words CASE and END its first and last
// children, so that every pass reads it as one operand; it renders as
// written, without brackets.
struct Node {
  Token token;
  std::vector<Node> children;
  bool group = false;
  bool callee = false;  // a function name: rendered right before its "("
  // A group read only for whether it is true (a WHERE's bracket): its And
  // and Or may stay SQLite's.
  bool condition = false;
  // A comparison of values whose kinds may differ (=, <>, <, >, <=, >=, In,
  // Between): the index of its values' kinds (markComparisons); -1 otherwise.
  int compared = -1;

  bool isWord(QStringView w) const { return !group && token.isWord(w); }
  bool isPunct(QChar c) const { return !group && token.isPunct(c); }
  bool isOperator(QStringView o) const { return !group && token.isOperator(o); }
};
using Nodes = std::vector<Node>;

// Builds the tree; throws ArchiveError on unbalanced parentheses and, in
// Italian, on a CASE without its END and on a statement deeper than
// kMaxStatementDepth (a CASE a level as a bracket is), before any recursion
// (AccessSql.h).
Nodes buildTree(const std::vector<Token>& tokens);

Node rawNode(const QString& sqliteText);
Node groupNode(Nodes children);

// SQLite text of a node list.
QString render(const Nodes& nodes);

// Jet date-literal text (between the #) to storage form; empty when invalid.
QString parseJetDateLiteral(const QString& body);

}  // namespace archive::sql
