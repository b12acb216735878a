/*
 * Turns one FeeRow into an appended row of the given query, with the net price derived from a
 * gross amount kept in the options. The kind of fee and the kind of document together choose the
 * option names, the link field and the row type. The options are read first, then the row is
 * appended and filled, and it is left for the caller to post.
 */
#include "sales/FeeRows.h"

#include "core/Commercial.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QDateTime>

namespace sales {

void AppendFeeRow(archive::Query& rows, const FeeRow& fee) {
  const auto option = [&rows](const char* field) {
    return core::CurrentOption(*rows.connection(), QLatin1StringView(field));
  };
  const bool transport = fee.kind == FeeKind::Transport;
  const bool invoice = fee.document == FeeDocument::Invoice;
  // Transport on an invoice gives conto_ID_Predefinito_su_FattureVendita_SpeseTrasporto.
  const QString account = QStringLiteral("conto_ID_Predefinito_su_%1_%2")
                              .arg(invoice ? QStringLiteral("FattureVendita") : QStringLiteral("NoteCreditoVendita"),
                                   transport ? QStringLiteral("SpeseTrasporto") : QStringLiteral("SpeseIncasso"));
  const double gross = option(transport ? "Spese_di_Trasporto" : "Spese_di_Incasso").toDouble();
  const double vat = option("AliquotaIva").toDouble();
  const double net = core::NetUnitPriceFromGross(1, gross, vat, 0, 0, 0, 0);
  // Counted before the append, so that the new row is not in it: after 3 listed rows it gets
  // number 4, or 1 when the numbering option is off.
  const int listed = rows.recordCount();
  const QVariant vatId = option("Iva_Id");
  const bool numbered = option("IncrementaNumeroRigaArticoli").toBool();
  const QVariant ledger = core::CurrentOption(*rows.connection(), account);
  rows.append();
  const auto set = [&rows](const char* field, const QVariant& value) {
    rows.fieldByName(QLatin1StringView(field)).setValue(value);
  };
  set(invoice ? "NumFatt" : "NotaCredito_ID", fee.documentId);
  set("Data", QDateTime(fee.documentDate.isValid() ? fee.documentDate : QDate::currentDate(), QTime(0, 0)));
  set("Descrizione", transport ? QStringLiteral("Spese di Trasporto") : QStringLiteral("Spese di Incasso"));
  set("Storico", false);
  set("ValoreUnitario", net);
  set("TotaleImponibile", net);
  set("Sconto", 0);
  set("AliquotaIva", vat);
  set("Iva_Id", vatId);
  set("Um", 1);
  set("NumeroRiga", numbered ? listed + 1 : 1);
  set("ContabilitaConti_ID", ledger);
  set("TipoRiga", transport ? QStringLiteral("T") : QStringLiteral("S"));
  set("ValoreTotale", gross);
}

}  // namespace sales
