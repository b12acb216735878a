/*
 * Copies an open query into memory and turns single values into display text. The columns and
 * kinds are filled together from the query's fields, then each record becomes one row in that same
 * order, so one index serves all three. Lookups answer a bad index with a null value or Unknown
 * instead of failing.
 */
#include "platform/reports/DataTable.h"

#include "platform/regional/Regional.h"

namespace reports {

int DataTable::column(const QString& name) const {
  // With duplicate names the leftmost column wins.
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant DataTable::value(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size()) return {};
  const QVariantList& r = rows[static_cast<size_t>(row)];
  // A row may hold fewer values than there are columns; the absent ones read as null.
  return column < r.size() ? r[column] : QVariant();
}

archive::FieldKind DataTable::kind(int column) const {
  if (column < 0 || column >= static_cast<int>(kinds.size())) return archive::FieldKind::Unknown;
  return kinds[static_cast<size_t>(column)];
}

DataTable DataTable::fromQuery(archive::Query& query) {
  DataTable t;
  const int n = query.fieldCount();
  for (int i = 0; i < n; ++i) {
    archive::Field f = query.field(i);
    t.columns.push_back(f.name());
    t.kinds.push_back(f.kind());
  }
  const int count = query.recordCount();
  t.rows.reserve(static_cast<size_t>(count));
  for (int r = 0; r < count; ++r) {
    QVariantList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row.push_back(query.valueAt(r, i));
    t.rows.push_back(std::move(row));
  }
  // valueAt reads by row number, so the cursor is moved past the end here, as a row-by-row loop
  // would leave it.
  query.last();
  if (!query.isEmpty()) query.next();
  return t;
}

DataTable DataTable::fromStatement(archive::Connection& connection, const QString& statement) {
  archive::Query q(&connection);
  q.setSql(statement);
  q.open();
  return fromQuery(q);
}

QString defaultText(const QVariant& value, archive::FieldKind kind) {
  using archive::FieldKind;
  // Must come before the conversions: a null Integer would otherwise print as "0" and a null
  // Boolean as "No".
  if (!value.isValid() || value.isNull()) return {};
  switch (kind) {
    case FieldKind::Single:
    case FieldKind::Float:
    case FieldKind::Currency:
      return regional::formatNumber(value.toDouble(), 2, true);
    case FieldKind::AutoInc:
    case FieldKind::Byte:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
      return QString::number(value.toLongLong());
    case FieldKind::Boolean:
      return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    case FieldKind::DateTime:
      return regional::formatDateTime(value.toDateTime());
    case FieldKind::Blob:
      // Returns here so that binary data never reaches the toString fallback below.
      return {};
    default:
      break;
  }
  // Kinds not listed above, such as Unknown, are formatted by the type the value itself holds.
  switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      return regional::formatNumber(value.toDouble(), 2, true);
    case QMetaType::QDateTime:
      return regional::formatDateTime(value.toDateTime());
    case QMetaType::QDate:
      return regional::formatDate(value.toDate());
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("Sì") : QStringLiteral("No");
    default:
      return value.toString();
  }
}

}  // namespace reports
