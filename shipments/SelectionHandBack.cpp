/*
 * Turns picked ids into work-table rows plus a condition text, and picks the colour of a search
 * row.
 */
#include "shipments/SelectionHandBack.h"

#include "core/SqlText.h"
#include "platform/archive/Archive.h"

namespace shipments {

QString HandBackSelection(archive::Connection& connection, const QString& computerName, const QString& keyColumn,
                          const QList<qint64>& ids) {
  // Returns before the delete, so an empty choice does not wipe the previous one.
  if (ids.isEmpty()) return {};
  archive::TransactionGuard guard(connection);
  archive::Command del(connection);
  del.setCommandText(QStringLiteral("DELETE FROM TempSelezioni WHERE NomeComputer = ?"));
  del.addParameter(computerName);
  del.execute();
  archive::Command insert(connection);
  insert.setCommandText(QStringLiteral("INSERT INTO TempSelezioni (NomeComputer, Riga_Id) VALUES (?, ?)"));
  for (const qint64 id : ids) {
    // One command serves all the ids; without this the second id's parameters would be added after
    // the first's.
    insert.clearParameters();
    insert.addParameter(computerName);
    insert.addParameter(id);
    insert.execute();
  }
  guard.commit();
  // The caller receives only text and can bind no parameter, so the computer name goes in as a
  // quoted literal.
  return QStringLiteral("where ") + keyColumn +
         QStringLiteral(" in (select Riga_Id from TempSelezioni where NomeComputer = '") + core::QuoteSql(computerName) +
         QStringLiteral("')");
}

QColor ShipmentSearchRowColour(const QString& lastRun, const QString& holds, const QString& anomalies) {
  if (!lastRun.isEmpty()) return QColor(Qt::red);
  if (!holds.isEmpty()) return QColor(0, 255, 0);
  if (!anomalies.isEmpty()) return QColor(Qt::magenta);
  return QColor(Qt::white);
}

}  // namespace shipments
