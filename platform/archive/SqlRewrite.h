#pragma once
// Pieces of the Access SQL translator shared by the statement kinds.
// Internal to platform/archive.

#include "platform/archive/AccessSql.h"
#include "platform/archive/SqlTokenizer.h"

#include <span>

namespace archive::sql {

// Throws ArchiveError("Access SQL: " + message, statement).
[[noreturn]] void translationError(const QString& message, const QString& statement);

bool isKeyword(const Node& n);
// A name: a [quoted name] or a word that is no keyword.
bool isName(const Node& n);
// A word that names a function when "(" follows it: a name, or one of the
// keywords Left, Right and Asc.
bool isFunctionWord(const Node& n);
// = <> < > <= >= Like Is In Between Exists: what SQLite gives 1 or 0 for.
bool isComparisonOperator(const Node& n);
// And, Or, Not, Xor, Eqv, Imp.
bool isLogicalOperator(const Node& n);

// The operands of Jet's logical operators in an expression, as they stand
// at its top level: each with the Nots before it, the binary operators
// between them ('A'nd, 'O'r, 'X'or, 'E'qv, 'I'mp). The And of a Between and
// the Not of Is Not, Not Like, Not In and Not Between belong to their
// comparison. Not `valid` when an operand is missing.
struct LogicOperand {
  int nots = 0;
  std::span<const Node> leaf;
};
struct LogicSplit {
  std::vector<LogicOperand> operands;
  QString ops;
  bool valid = true;
  bool hasLogic() const { return !ops.isEmpty() || (!operands.empty() && operands.front().nots > 0); }
};
LogicSplit splitLogic(std::span<const Node> e);

// Whether an expression gives SQLite's truth values (1 for true): a
// comparison, or And, Or and Not of comparisons and of True and False, in
// any number of brackets. Jet's are -1: such an expression used as a value
// is negated. A CASE yields its values, whatever its WHENs compare.
bool yieldsTruth(std::span<const Node> e);

// A CASE ... END (SqlTokenizer.h: its words are its first and last children).
bool isCaseGroup(const Node& n);
// The parts of a CASE's children between its words CASE, WHEN, THEN, ELSE
// and END, [from, to): `yielded` for a THEN or ELSE value, `compared` for
// the operand of a simple CASE (CASE x WHEN 1 ...) and its WHEN values; a
// searched CASE's WHEN conditions are neither.
struct CasePart {
  std::size_t from = 0, to = 0;
  bool yielded = false;
  bool compared = false;
};
std::vector<CasePart> caseParts(std::span<const Node> children);

// Whether a function of the translated text (jet_left, jet_concat...)
// gives text, which compares ignoring case as Jet's text does.
bool isTextFunction(QStringView sqliteName);
// A value in brackets, a truth value negated to Jet's -1: an assigned
// value, an ORDER BY key.
Node jetValue(Nodes value);

// Jet's logical operators of each expression of a level (its commas and
// clauses part them) as SQLite's or as jet_logic and jet_not calls (see
// SqlLogic.cpp); `condition`: the level is read only for whether it is
// true. Marks the groups that are conditions (Node::condition).
void rewriteLogic(Nodes& seq, bool condition);
// Which nodes of a level are the "=" of an UPDATE's SET column = value,
// which assigns and compares nothing.
std::vector<bool> assigningEquals(const Nodes& seq);
// x op ALL (SELECT ...), x op ANY | SOME (SELECT ...) of a level as a
// sub-select over the rows; refused when the bracket holds no sub-select of
// one column.
void rewriteQuantified(Nodes& seq, const QString& statement);

// A chain of one operator's operands as calls of `function`, at most
// kChainOperands operands a call, each further call taking the one before
// as its first operand; with `ops` the operators, one character each
// after the first operand, come first (jet_chain('+-', a, b, c)).
Nodes chainCall(const QString& function, const QString* ops, std::vector<Nodes> operands);

// Rewrites literals, operators, function calls, "&", TOP and DISTINCTROW of an
// expression or query token list, groups included.
void rewriteExpression(Nodes& nodes, const QString& statement);
std::vector<Token> rewriteLexical(const std::vector<Token>& tokens, const QString& statement);

// Splits nodes at top-level commas.
std::vector<Nodes> splitCommas(const Nodes& nodes);

// The comparison-valued items of every SELECT a statement holds made -1/0
// (a sub-select's, a UNION member's, an INSERT's source too) and, for a
// SELECT, the kinds of its result columns (Translated::columns, ::derived).
// On the tree before rewriteExpression.
void analyseSelect(Nodes& seq, Translated& t);
// The values of a comparison (=, <>, <, >, <=, >=, In, Between) as kind
// hints: the one before the operator and those it is compared with.
struct ComparedValues {
  KindHint value;
  std::vector<KindHint> others;
};
// Marks each comparison of the statement, sub-selects included, whose
// values may be of different kinds once the columns' kinds are known
// (Node::compared: the index of its values in `compared`), a column of a
// derived table of `t` (analyseSelect) as its expression there. On the
// tree before rewriteExpression.
void markComparisons(Nodes& seq, std::vector<ComparedValues>& compared, const Translated& t);
// Each value of a marked comparison between the comments comparedForms
// reads, the opening one holding the value's hint and those of the values
// it is compared with. On the tree as it is rendered.
void markComparedValues(Nodes& seq, const std::vector<ComparedValues>& compared);
// The opening comment of a compared value and the closing one.
QString comparedOpening(const KindHint& value, std::span<const KindHint> others);
inline constexpr QStringView kComparedOpen = u"/*jet_compared ";
inline constexpr QStringView kComparedClose = u"/*jet_compared_end*/";

// INSERT INTO T (columns) VALUES (values) | SELECT ...: each value marked
// for storeForms, a SELECT's as the columns of its rows (AccessSql.h).
void markInsertValues(Nodes& seq, Translated& t);
// The marker "/*@k*/" that stands before assigned value k.
Node valueMarker(int k);

// The function that stores a value in the form of a column of `kind`
// (storeForms: jet_bit, jet_storedate...), its column's name the first
// argument; nullptr for a kind that takes a value as it is.
const char* storeFunction(FieldKind kind);

// DDL: CREATE TABLE / INDEX, ALTER TABLE, DROP TABLE / INDEX.
QString translateDdl(const std::vector<Token>& tokens, const QString& statement);

}  // namespace archive::sql
