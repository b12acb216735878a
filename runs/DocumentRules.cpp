/*
 * Builds grid filters, works out the next codes and numbers, and deletes or closes document rows
 * by SQL on the caller's connection. None of these functions begins a transaction itself, so a
 * caller that changes several rows, or stores a number it has just read, must hold one around the
 * call. BordereauHolder only reads, and DeleteBordereauRows does not consult it, so the check has
 * to be made before the delete. The deletes work from the dependent rows inwards, because the
 * outer rows are found through the inner ones.
 */
#include "runs/DocumentRules.h"

#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "runs/ReturnsRunRules.h"
#include "shipments/ShipmentSatellites.h"

#include <algorithm>
#include <initializer_list>

namespace runs {

namespace {

// A lone "*" counts as an empty box; "*5" is ordinary text and does filter.
bool filtersSomething(const QString& box) { return !box.isEmpty() && box != QStringLiteral("*"); }

}  // namespace

QString CodePrefixFilter(const QString& code, const QString& barcode) {
  QString filter;
  if (filtersSomething(code)) filter = QStringLiteral("Codice like '") + core::QuoteSql(code) + QStringLiteral("*'");
  if (filtersSomething(barcode)) {
    // The "and" is added only between two conditions: code "*" with barcode "80" gives just
    // CodiceBarre like '80*'.
    if (!filter.isEmpty()) filter += QStringLiteral(" and ");
    filter += QStringLiteral("CodiceBarre like '") + core::QuoteSql(barcode) + QStringLiteral("*'");
  }
  return filter;
}

void ApplyCodePrefixFilter(archive::Query& query, const QString& code, const QString& barcode) {
  // Emptied first, so that an earlier filter does not stay on when both boxes now filter nothing.
  query.setFilter(QString());
  query.setFiltered(true);
  const QString filter = CodePrefixFilter(code, barcode);
  if (!filter.isEmpty()) query.setFilter(filter);
}

int NextPickupCode(archive::Connection& connection) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT Codice FROM Spedizioni WHERE Storico = false AND OrdineRitiro = true"));
  q.open();
  // Codice is read as text and compared as a number, since as text "9" would rank above "10".
  // Starting from 0 makes the first code 1.
  long long highest = 0;
  for (q.first(); !q.eof(); q.next()) {
    bool ok = false;
    const long long code = q.field(0).asString().trimmed().toLongLong(&ok);
    // A code that is no whole number is passed over: "7", "A12" and "15" give 16.
    if (ok) highest = std::max(highest, code);
  }
  return static_cast<int>(highest + 1);
}

// Only the order's field is set here; storing it is left to the caller's post. It must run before
// the new order is stored, or the count would find the order's own code and call it taken.
QString RenumberTakenPickupCode(archive::Query& order) {
  archive::Connection& db = *order.connection();
  // Copied before the field is overwritten, since the message names both codes.
  const QString code = order.fieldByName(QStringLiteral("Codice")).asString();
  if (archive::FirstValue(db,
                          QStringLiteral("select count(*) from Spedizioni where Storico = false and OrdineRitiro = true "
                                         "and Codice = ?"),
                          {code})
          .toInt() == 0)
    return {};
  const QString next = QString::number(NextPickupCode(db));
  order.fieldByName(QStringLiteral("Codice")).setAsString(next);
  return QStringLiteral("Attenzione il codice %1 è già di un altro ordine di ritiro: l'ordine prende il codice %2")
      .arg(code, next);
}

// Counts per customer: a highest number of 7 gives 8. A gap below the highest is not filled.
int NextRemittanceNumber(archive::Connection& connection, int customerId) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT Max(Numero) AS Ultimo FROM Rimesse WHERE Cliente_id = ?"));
  q.addParameter(customerId);
  q.open();
  return (q.isEmpty() ? 0 : q.field(0).asInteger()) + 1;
}

QString BordereauHolder(archive::Connection& connection, int bordereauId) {
  archive::Query invoice(&connection);
  // An invoice can name the bordereau in its bordereau rows or in its detail rows, hence two
  // placeholders and the id bound twice.
  invoice.setSql(QStringLiteral(
      "SELECT fattura.Num, fattura.Data FROM fattura WHERE fattura.Id IN (SELECT Fattura_ID FROM "
      "FatturaBorderau_righe WHERE Borderau_ID = ?) OR fattura.Id IN (SELECT NumFatt FROM FatturaDettaglio_Righe "
      "WHERE Borderau_id = ?)"));
  invoice.addParameter(bordereauId);
  invoice.addParameter(bordereauId);
  invoice.open();
  if (!invoice.isEmpty())
    return QStringLiteral("fattura n. %1 del %2")
        .arg(invoice.field(0).asInteger())
        .arg(invoice.field(1).asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
  archive::Query shipments(&connection);
  // Reached only when no invoice names the bordereau; the first shipment with a holder ends the
  // search.
  shipments.setSql(QStringLiteral("SELECT Id FROM Spedizioni WHERE Borderau_id = ?"));
  shipments.addParameter(bordereauId);
  shipments.open();
  for (shipments.first(); !shipments.eof(); shipments.next())
    if (QString holder = shipments::ShipmentHolder(connection, shipments.field(0).asInteger()); !holder.isEmpty())
      return holder;
  return {};
}

void DeleteBordereauRows(archive::Connection& connection, int bordereauId) {
  archive::Query shipments(&connection);
  shipments.setSql(QStringLiteral("SELECT Id FROM Spedizioni WHERE Borderau_id = ?"));
  shipments.addParameter(bordereauId);
  shipments.open();
  for (shipments.first(); !shipments.eof(); shipments.next())
    shipments::DeleteShipmentDependants(connection, shipments.field(0).asInteger());
  archive::Execute(connection, QStringLiteral("DELETE FROM Spedizioni WHERE Borderau_id = ?"), {bordereauId});
  archive::Execute(connection, QStringLiteral("DELETE FROM Borderau WHERE Id = ?"), {bordereauId});
}

void DeleteRemittanceRows(archive::Connection& connection, int remittanceId) {
  // The payments are found through RimesseRighe, so they are freed before those rows go;
  // afterwards the subquery would match nothing and they would stay marked as remitted.
  archive::Execute(connection,
      QStringLiteral("UPDATE Pagamenti SET Rimessa = false, Rimessa_ID = 0, DescrizioneRimessa = '', Chiusa = false "
                     "WHERE Id IN (SELECT Pagamento_id FROM RimesseRighe WHERE Rimessa_id = ?)"),
      {remittanceId});
  archive::Execute(connection, QStringLiteral("DELETE FROM RimesseRighe WHERE Rimessa_id = ?"), {remittanceId});
  archive::Execute(connection, QStringLiteral("DELETE FROM Rimesse WHERE Id = ?"), {remittanceId});
}

void DeleteReturnsRunRows(archive::Connection& connection, int returnsRunId) {
  archive::Query last(&connection);
  last.setSql(QStringLiteral("SELECT Id FROM Spedizioni WHERE DistintaReso_Id = ?"));
  last.addParameter(returnsRunId);
  last.open();
  // The ids are collected before anything changes, because the recompute rewrites the link this
  // query selects on.
  QList<int> shipments;
  for (last.first(); !last.eof(); last.next()) shipments << last.field(0).asInteger();
  // The rows go before the recompute, which could otherwise choose this same run again.
  archive::Execute(connection, QStringLiteral("DELETE FROM DistinteResi_Righe WHERE Distinta_id = ?"), {returnsRunId});
  // The shipments whose last returns run this was take the latest one left.
  for (int shipment : shipments) RecomputeLastReturnsRun(connection, shipment);
  archive::Execute(connection, QStringLiteral("DELETE FROM DistinteResi WHERE Id = ?"), {returnsRunId});
}

// The values follow the order of the placeholders, date first. A valid date with an empty QTime
// means midnight.
int CloseReturnsRunShipments(archive::Connection& connection, int returnsRunId, const QDate& delivered) {
  return archive::Execute(connection,
                          QStringLiteral("UPDATE Spedizioni SET Chiusa = true, DataConsegna = ? WHERE Id IN (SELECT "
                                         "Spedizione_id FROM DistinteResi_Righe WHERE Distinta_id = ?)"),
                          {QDateTime(delivered, QTime()), returnsRunId});
}

}  // namespace runs
