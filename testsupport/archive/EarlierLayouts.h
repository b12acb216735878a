#pragma once
// Archives as earlier releases of the suite made them, for the tests of the
// upgrade that brings one to today's layout: each earlier layout kept as the
// differences of its statements from today's (tables and columns it did not
// have yet, columns of another kind, indexes it lacked or had), filled with
// an office's rows, some added and deleted again so that a table's counter
// is past the highest Id it keeps.

#include "platform/archive/Archive.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace testsupport {

struct EarlierLayout {
  const char* name;
  // Tables, "Table.Column" columns and "Table.Index" indexes it did not
  // have yet.
  QStringList tablesLacked;
  QStringList columnsLacked;
  QStringList indexesLacked;
  // "Table.Column" with the earlier declaration of a column of another kind.
  std::vector<std::pair<QString, QString>> otherKinds;
  // Amounts kept in plain number columns (DOUBLE for CURRENCY).
  bool moneyAsNumber = false;
  // Statements of indexes it had that today's layout does not.
  QStringList ownIndexes;
};

// The three earlier layouts, the earliest first.
const std::vector<EarlierLayout>& EarlierLayouts();

// The statements that make the layout.
QStringList EarlierLayoutStatements(const EarlierLayout& layout);

// "archivio.mdb" of the layout, with the default workgroup file and
// without the mark of a checked layout (as the earlier release made it), in
// the folder; filled with the office's rows. Returns the archive's path.
QString MakeEarlierArchive(const QString& folder, const EarlierLayout& layout);

// The layout of the archive, one line per table column (its name, kind and
// size), index and trigger, in order: two archives of one layout give equal
// lists.
QStringList LayoutOf(archive::Connection& connection);
// Each table's columns, in the archive's order.
std::map<QString, QStringList> ColumnsOf(archive::Connection& connection);
// The rows of the tables, each as the text of the values of the given
// columns, sorted within its table.
std::map<QString, QStringList> RowsOf(archive::Connection& connection, const std::map<QString, QStringList>& columns);
// Each table's last autonumber given.
std::map<QString, qint64> CountersOf(archive::Connection& connection);

}  // namespace testsupport
