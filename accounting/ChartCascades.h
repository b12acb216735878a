#pragma once
// The deletes of the chart of accounts that take their dependants along:
// a class with its groupings and their accounts, a grouping with its
// accounts. Each runs under one transaction: a refusal anywhere leaves
// every row as it was (the error reaches the caller). Rows that point into
// the chart (cash-book movements, document rows, the options) keep their
// references.

namespace archive {
class Connection;
}

namespace accounting {

// The groupings of the class and their accounts (the class row itself is
// left to the caller, inside the caller's transaction).
void DeleteClassDependants(archive::Connection& connection, int classId);
// The grouping and its accounts.
void DeleteGroupingWithAccounts(archive::Connection& connection, int groupingId);

}  // namespace accounting
