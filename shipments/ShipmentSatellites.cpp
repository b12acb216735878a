#include "shipments/ShipmentSatellites.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/forms/Prompts.h"

namespace shipments {

namespace {

void reopen(archive::Query& query, const QString& sql) {
  query.setFilter(QString());
  query.close();
  query.setSql(sql);
  query.open();
}

}  // namespace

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
  try {
    archive::TransactionGuard guard(connection);
    for (const char16_t* table : {u"Giacenze", u"Anomalie", u"Pagamenti", u"SpedizioniFiles"}) {
      archive::Command del(connection);
      del.setCommandText(QStringLiteral("DELETE FROM ") + QString::fromUtf16(table) +
                         QStringLiteral(" WHERE Spedizione_id = ?"));
      del.addParameter(id);
      del.execute();
    }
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
