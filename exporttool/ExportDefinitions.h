#pragma once
// The named export definitions of the archive: one head row in
// DatiReportTestata (its name) and two rows in DatiReportRighe, the chosen
// saved query ("Tabella2", order 0) and the positions of the ticked columns
// ("Campi", order 1; "0 2 5 ", each position followed by a blank).

#include "platform/archive/Archive.h"

#include <QList>
#include <QString>
#include <optional>

namespace exporttool {

struct ExportDefinition {
  qint64 id = 0;
  QString name;
  std::optional<QString> queryName;        // none without a "Tabella2" row
  std::optional<QList<int>> tickedColumns;  // none without a "Campi" row
};

// "0 2 5 " for the positions 0, 2 and 5; "" for none.
QString TickedPositionsText(const QList<int>& positions);
// The positions of such a text, its fields (core::Fields) read in one pass;
// a field that is no number is skipped.
QList<int> TickedPositions(const QString& text);

// Saves the definition under its name, in one transaction: the head row of
// that name is reused (a new one is made when there is none) and its rows
// replaced. Returns the head row's ID.
qint64 SaveDefinition(archive::Connection& connection, const QString& name, const QString& queryName,
                      const QList<int>& tickedColumns);

// The definition of that head row; nullopt when there is none.
std::optional<ExportDefinition> LoadDefinition(archive::Connection& connection, qint64 id);

// Deletes the definition's rows and its head row, in one transaction.
void DeleteDefinition(archive::Connection& connection, qint64 id);

}  // namespace exporttool
