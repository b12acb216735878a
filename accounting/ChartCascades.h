#pragma once
#include <QString>

// The deletes of the chart of accounts that take their dependants along:
// a class with its groupings and their accounts, a grouping with its
// accounts. Each runs under one transaction: a refusal anywhere leaves
// every row as it was (the error reaches the caller). None of them runs
// while rows point into what it would delete (cash-book movements,
// document and purchase rows, the options): the obstacles below say so.

namespace archive {
class Connection;
}

namespace accounting {

// Why the class, with its groupings and their accounts, may not go: what
// still uses one of its accounts; "" when it may.
QString ClassDeleteObstacle(archive::Connection& connection, int classId);
// The same for a grouping with its accounts.
QString GroupingDeleteObstacle(archive::Connection& connection, int groupingId);

// The groupings of the class and their accounts (the class row itself is
// left to the caller, inside the caller's transaction).
void DeleteClassDependants(archive::Connection& connection, int classId);
// The grouping and its accounts.
void DeleteGroupingWithAccounts(archive::Connection& connection, int groupingId);

}  // namespace accounting
