#pragma once
// How the shipment and payment searches hand the chosen rows back: the ids
// go into this workstation's rows of the work table TempSelezioni, and the
// caller gets a condition on them ("where Spedizioni.id in (select ...)"),
// so that any number of rows fits in one statement.

#include <QColor>
#include <QList>
#include <QString>

namespace archive {
class Connection;
}

namespace shipments {

// Replaces this workstation's selection rows with the ids, in one
// transaction, and returns "where <keyColumn> in (select Riga_Id from
// TempSelezioni where NomeComputer = '<name>')"; "" without ids (the rows
// are then left alone). An archive error leaves the previous rows and
// reaches the caller.
QString HandBackSelection(archive::Connection& connection, const QString& computerName, const QString& keyColumn,
                          const QList<qint64>& ids);

// The shipment search's row colour: red for a shipment already in a run,
// else lime for one with storage holds, else fuchsia for one with
// anomalies, else white.
QColor ShipmentSearchRowColour(const QString& lastRun, const QString& holds, const QString& anomalies);

}  // namespace shipments
