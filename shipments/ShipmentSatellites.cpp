#include "shipments/ShipmentSatellites.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/forms/Prompts.h"

#include <QDate>
#include <QVariantList>

namespace shipments {

namespace {

void reopen(archive::Query& query, const QString& sql) {
  query.setFilter(QString());
  query.close();
  query.setSql(sql);
  query.open();
}

// The first row of a query with each "?" bound to value; empty when none.
QVariantList firstRow(archive::Connection& connection, const QString& sql, const QVariant& value) {
  archive::Query q(&connection);
  q.setSql(sql);
  for (int i = 0; i < sql.count(u'?'); ++i) q.addParameter(value);
  q.open();
  QVariantList row;
  if (!q.isEmpty())
    for (int i = 0; i < q.fieldCount(); ++i) row << q.field(i).value();
  return row;
}

}  // namespace

QString ShipmentHolder(archive::Connection& connection, int shipmentId) {
  const QVariantList invoice = firstRow(
      connection,
      QStringLiteral("SELECT fattura.Num, fattura.Data FROM FatturaDettaglio_Righe INNER JOIN fattura ON "
                     "FatturaDettaglio_Righe.NumFatt = fattura.Id WHERE FatturaDettaglio_Righe.Spedizione_id = ? "
                     "OR FatturaDettaglio_Righe.Pagamenti_id IN (SELECT Id FROM Pagamenti WHERE Spedizione_id = ?)"),
      shipmentId);
  if (!invoice.isEmpty())
    return QStringLiteral("fattura n. %1 del %2")
        .arg(invoice.value(0).toLongLong())
        .arg(invoice.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
  const QVariantList remittance =
      firstRow(connection,
               QStringLiteral("SELECT Rimesse.Numero FROM (RimesseRighe INNER JOIN Pagamenti ON "
                              "RimesseRighe.Pagamento_id = Pagamenti.Id) INNER JOIN Rimesse ON RimesseRighe.Rimessa_id "
                              "= Rimesse.Id WHERE Pagamenti.Spedizione_id = ?"),
               shipmentId);
  if (!remittance.isEmpty()) return QStringLiteral("rimessa n. %1").arg(remittance.value(0).toLongLong());
  return {};
}

QString HeldMessage(const QString& what, const QString& holder) {
  return QStringLiteral("Impossibile eliminare %1: è nella %2").arg(what, holder);
}

void DeleteShipmentDependants(archive::Connection& connection, int shipmentId) {
  for (const char16_t* table : {u"Giacenze", u"Anomalie", u"Pagamenti", u"SpedizioniFiles", u"DistinteUscita_Righe",
                                u"DistinteResi_Righe"}) {
    archive::Command del(connection);
    del.setCommandText(QStringLiteral("DELETE FROM ") + QString::fromUtf16(table) +
                       QStringLiteral(" WHERE Spedizione_id = ?"));
    del.addParameter(shipmentId);
    del.execute();
  }
}

void ReloadShipmentSatellites() {
  archive::Query& shipment = *form_DB->TableSpedizioni;
  const QString id = QString::number(shipment.isEmpty() ? 0 : shipment.fieldByName(QStringLiteral("Id")).asInteger());
  const QString customer =
      QString::number(shipment.isEmpty() ? 0 : shipment.fieldByName(QStringLiteral("Cliente_id")).asInteger());
  reopen(*form_DB->TableGiacenze,
         QStringLiteral("select * from Giacenze where Spedizione_id = ") + id + QStringLiteral(" order by DataInizio asc"));
  reopen(*form_DB->TableAnomalie,
         QStringLiteral("select * from Anomalie where Spedizione_id = ") + id + QStringLiteral(" order by Data asc"));
  reopen(*form_DB->TableSpedizioniPagamenti, QStringLiteral("select * from Pagamenti where Spedizione_id = ") + id +
                                                 QStringLiteral(" order by TipologiaPagamento"));
  reopen(*form_DB->TableSpedizioniFiles, QStringLiteral("select * from SpedizioniFiles where Spedizione_ID = ") + id +
                                             QStringLiteral(" order by Categoria, Descrizione"));
  reopen(*form_DB->TableCausaliGiacenze, QStringLiteral("select * from CausaliGiacenze where Cliente_id = ") + customer +
                                             QStringLiteral(" order by Codice,Descrizione"));
}

bool DeleteCurrentShipment() {
  archive::Query& shipment = *form_DB->TableSpedizioni;
  if (!core::CancellingInsert) {
    if (shipment.isEmpty()) return false;
    if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare il record ?"),
                         QStringLiteral("Messaggio di avviso")))
      return false;
  }
  if (shipment.isEmpty()) return false;
  if (shipment.state() != archive::DataSetState::Browse) shipment.cancel();
  ReloadShipmentSatellites();
  const int id = shipment.fieldByName(QStringLiteral("Id")).asInteger();
  archive::Connection& connection = *form_DB->Connessione;
  if (const QString holder = ShipmentHolder(connection, id); !holder.isEmpty()) {
    forms::showMessage(HeldMessage(QStringLiteral("la spedizione ") +
                                       shipment.fieldByName(QStringLiteral("Codice")).asString(),
                                   holder),
                       QStringLiteral("Messaggio di errore"));
    return false;
  }
  try {
    archive::TransactionGuard guard(connection);
    DeleteShipmentDependants(connection, id);
    core::DeleteRecord(shipment, QStringLiteral("ID"));
    guard.commit();
  } catch (...) {
    // Nothing was deleted: the shared queries show the rows again.
    shipment.requery();
    shipment.locate(QStringLiteral("Id"), id);
    ReloadShipmentSatellites();
    throw;
  }
  ReloadShipmentSatellites();
  return true;
}

}  // namespace shipments
