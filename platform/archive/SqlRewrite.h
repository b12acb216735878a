#pragma once
// Pieces of the Access SQL translator shared by the statement kinds.
// Internal to platform/archive.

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

// DDL: CREATE TABLE / INDEX, ALTER TABLE, DROP TABLE / INDEX.
QString translateDdl(const std::vector<Token>& tokens, const QString& statement);

}  // namespace archive::sql
