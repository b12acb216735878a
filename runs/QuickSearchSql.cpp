#include "runs/QuickSearchSql.h"

#include "core/SqlText.h"

namespace runs {

namespace {

bool filled(const QString& box) { return !box.isEmpty() && box != QStringLiteral("*"); }

const QString kColumns = QStringLiteral(
    "SELECT Spedizioni.CodiceBarre, Clienti.NominativoVisualizzato as Cliente, Borderau.Codice AS CodBorderau, "
    "Spedizioni.Codice AS CodSpedizione, Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, "
    "Spedizioni.MittenteNominativo, Spedizioni.MittenteComune, Borderau.Data AS DataBorderau, Spedizioni.DataConsegna, "
    "Spedizioni.DataAppuntamento, Spedizioni.Reso, Spedizioni.id AS IdeSpedizione, Spedizioni.Chiusa, Clienti.Id as "
    "IdeCliente, Spedizioni.DescrizioneAnomalie, Spedizioni.DescrizioneGiacenze, Spedizioni.ImportoContrassegno, "
    "Spedizioni.DescrizioneUltimaDistinta, Spedizioni.DescrizioneUltimaDistintaReso, Spedizioni.Colli, "
    "Spedizioni.StatoConsegna, Spedizioni.Note1, Spedizioni.DestinatarioTelefono, Spedizioni.DestinatarioCellulare "
    "FROM (Spedizioni LEFT JOIN Clienti ON Spedizioni.Cliente_id=Clienti.Id) LEFT JOIN Borderau ON "
    "Spedizioni.Borderau_id=Borderau.id ");

}  // namespace

QuickSearchSql BuildQuickSearchSql(const QuickSearchBoxes& b, bool historic, const QString& historicFrom,
                                   const QString& historicTo) {
  QString where = historic ? QStringLiteral("Where Spedizioni.Data_Bolla_Fattura >=#") +
                                 core::DateToSqlText(historicFrom) +
                                 QStringLiteral("# and Spedizioni.Data_Bolla_Fattura <=#") +
                                 core::DateToSqlText(historicTo) + QStringLiteral("#")
                           : QStringLiteral("Where Spedizioni.Storico=false");
  const auto like = [&where](const QString& box, const char* column) {
    if (filled(box))
      where += QStringLiteral(" and ") + QString::fromLatin1(column) + QStringLiteral(" like '%") +
               core::SqlLikePattern(box) + QStringLiteral("%'");
  };
  like(b.customer, "Clienti.Cliente");
  like(b.bordereau, "Borderau.Codice");
  like(b.shipment, "Spedizioni.Codice");
  like(b.consignee, "DestinatarioNominativo");
  like(b.sender, "MittenteNominativo");
  like(b.destination, "DestinatarioComune");
  like(b.state, "Spedizioni.StatoConsegna");
  if (filled(b.packages)) {
    bool whole = false;
    const int packages = b.packages.trimmed().toInt(&whole);
    if (!whole) return {QString(), QStringLiteral("Attenzione il numero dei colli deve essere un numero intero")};
    where += QStringLiteral(" and Spedizioni.Colli = ") + QString::number(packages);
  }
  if (filled(b.barcode))
    where += QStringLiteral(" and Spedizioni.CodiceBarre = '") + core::SqlLikePattern(b.barcode) + QStringLiteral("'");
  const auto bound = [&where](const QString& box, const char* op) {
    const QString date = box.trimmed();
    if (date.size() == 10)
      where += QStringLiteral(" and DataConsegna ") + QString::fromLatin1(op) + QStringLiteral(" #") +
               core::DateToSqlText(date) + QStringLiteral("#");
  };
  bound(b.deliveredFrom, ">=");
  bound(b.deliveredTo, "<=");
  return {kColumns + where, QString()};
}

}  // namespace runs
