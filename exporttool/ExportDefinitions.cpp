/*
 * Keeps each export definition as one row in DatiReportTestata and detail rows in DatiReportRighe:
 * "Tabella2" holds the query's name, "Campi" the ticked column positions as text. Saving and
 * deleting each change both tables within one transaction, and loading turns the rows back into a
 * definition.
 */
#include "exporttool/ExportDefinitions.h"

#include "core/TextUtils.h"

using namespace Qt::StringLiterals;

namespace exporttool {

// Positions 0, 3 and 7 become "0 3 7 ", with a space after the last one too; no positions give an
// empty text.
QString TickedPositionsText(const QList<int>& positions) {
  QString text;
  for (const int p : positions) text += QString::number(p) + u' ';
  return text;
}

// Fields that are not whole numbers are dropped, so "0 x 7 " gives 0 and 7. Range and duplicates
// are not checked here.
QList<int> TickedPositions(const QString& text) {
  QList<int> positions;
  for (const QString& field : core::Fields(text, u' ')) {
    bool ok = false;
    const int p = field.toInt(&ok);
    if (ok) positions.push_back(p);
  }
  return positions;
}

// The name decides: a known one keeps its ID, the lowest if several share it, and its detail rows
// are replaced, so saving twice leaves two rows and not four.
qint64 SaveDefinition(archive::Connection& connection, const QString& name, const QString& queryName,
                      const QList<int>& tickedColumns) {
  archive::TransactionGuard transaction(connection);
  const QVariant found =
      archive::FirstValue(connection, u"select ID from DatiReportTestata where NomeReport = ? order by ID"_s, {name});
  qint64 id = found.toLongLong();
  if (found.isNull()) {
    archive::Execute(connection, u"insert into DatiReportTestata (NomeReport) values (?)"_s, {name});
    // The new ID is read before the detail rows are inserted, since those inserts could change the
    // last identity.
    id = connection.lastIdentity();
  }
  archive::Execute(connection, u"delete from DatiReportRighe where TestataReport_ID = ?"_s, {id});
  const QString row = u"insert into DatiReportRighe (TestataReport_ID, Campo, Valore, Ordinamento) values (?, ?, ?, ?)"_s;
  archive::Execute(connection, row, {id, u"Tabella2"_s, queryName, 0});
  archive::Execute(connection, row, {id, u"Campi"_s, TickedPositionsText(tickedColumns), 1});
  transaction.commit();
  return id;
}

std::optional<ExportDefinition> LoadDefinition(archive::Connection& connection, qint64 id) {
  archive::Query head(&connection);
  head.setSql(u"select NomeReport from DatiReportTestata where ID = ?"_s);
  head.addParameter(id);
  head.open();
  if (head.isEmpty()) return std::nullopt;
  ExportDefinition definition;
  definition.id = id;
  definition.name = head.fieldByName(u"NomeReport"_s).asString();
  archive::Query rows(&connection);
  rows.setSql(u"select Campo, Valore from DatiReportRighe where TestataReport_ID = ? order by Ordinamento, Id"_s);
  rows.addParameter(id);
  rows.open();
  for (; !rows.eof(); rows.next()) {
    const QString kind = rows.fieldByName(u"Campo"_s).asString();
    const QString value = rows.fieldByName(u"Valore"_s).asString();
    // The first row of each kind wins and later ones are ignored. A missing kind leaves its
    // optional unset, which differs from an empty list of ticks.
    if (kind == u"Tabella2"_s && !definition.queryName) definition.queryName = value;
    else if (kind == u"Campi"_s && !definition.tickedColumns) definition.tickedColumns = TickedPositions(value);
  }
  return definition;
}

// Detail rows go before the header they refer to. An unknown ID deletes nothing.
void DeleteDefinition(archive::Connection& connection, qint64 id) {
  archive::TransactionGuard transaction(connection);
  archive::Execute(connection, u"delete * from DatiReportRighe where TestataReport_ID = ?"_s, {id});
  archive::Execute(connection, u"delete * from DatiReportTestata where ID = ?"_s, {id});
  transaction.commit();
}

}  // namespace exporttool
