#pragma once
// The rows a report or a sub-report prints: the columns of a result with
// their kinds and every row's values, read once from an open query.

#include "platform/archive/Archive.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace reports {

struct DataTable {
  QStringList columns;
  std::vector<archive::FieldKind> kinds;
  std::vector<QVariantList> rows;

  // The column of a name in any case; -1 when none.
  int column(const QString& name) const;
  int rowCount() const { return static_cast<int>(rows.size()); }
  // Null for an unknown column or a row out of range.
  QVariant value(int row, int column) const;
  archive::FieldKind kind(int column) const;

  // Every row of the query from its first, in its order; the query's cursor
  // ends past the last row.
  static DataTable fromQuery(archive::Query& query);
  // Opens the statement on the connection and reads it. Throws ArchiveError.
  static DataTable fromStatement(archive::Connection& connection, const QString& statement);
};

// A value as the report shows it with the Italian profile when no format is
// given: decimal numbers with 2 decimals and thousands dots, whole numbers
// plainly, dates without a time when at midnight, yes/no as "Sì"/"No".
QString defaultText(const QVariant& value, archive::FieldKind kind);

}  // namespace reports
