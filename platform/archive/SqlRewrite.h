#pragma once
// Pieces of the Access SQL translator shared by the statement kinds.
// Internal to platform/archive.

#include "platform/archive/AccessSql.h"
#include "platform/archive/SqlTokenizer.h"

namespace archive::sql {

// Throws ArchiveError("Access SQL: " + message, statement).
[[noreturn]] void translationError(const QString& message, const QString& statement);

bool isKeyword(const Node& n);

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
// INSERT INTO T (columns) VALUES (values): each value marked for storeForms.
void markInsertValues(Nodes& seq, Translated& t);
// The marker "/*@k*/" that stands before assigned value k.
Node valueMarker(int k);

// DDL: CREATE TABLE / INDEX, ALTER TABLE, DROP TABLE / INDEX.
QString translateDdl(const std::vector<Token>& tokens, const QString& statement);

}  // namespace archive::sql
