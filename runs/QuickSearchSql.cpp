/*
 * Turns the search boxes into one SELECT over shipments, customers and bordereaux, without
 * touching the archive. The WHERE always starts with one condition, by date range in historic mode
 * or by Storico=false otherwise, so each filled box can append its own part beginning with " and
 * ". The result carries either the SQL or an error text, never both.
 */
#include "runs/QuickSearchSql.h"

#include "core/SqlText.h"

namespace runs {

namespace {

bool filled(const QString& box) { return !box.isEmpty() && box != QStringLiteral("*"); }

// The left joins keep shipments without a customer or bordereau, until a box filters on one of
// those tables. The closing space separates the text from "Where".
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
                                 QStringLiteral("# and ") +
                                 core::UpToDayCondition(QStringLiteral("Spedizioni.Data_Bolla_Fattura"), historicTo)
                           : QStringLiteral("Where Spedizioni.Storico=false");
  // Matches the text anywhere in the column: "12" on the shipment code adds " and
  // Spedizioni.Codice like '%12%'".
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
    // "3" passes, while "2.5", "3a" or blanks alone end the build with the message and no SQL.
    bool whole = false;
    const int packages = b.packages.trimmed().toInt(&whole);
    if (!whole) return {QString(), QStringLiteral("Attenzione il numero dei colli deve essere un numero intero")};
    where += QStringLiteral(" and Spedizioni.Colli = ") + QString::number(packages);
  }
  // Unlike the text boxes, the barcode must match whole.
  if (filled(b.barcode))
    where += QStringLiteral(" and Spedizioni.CodiceBarre = '") + core::QuoteSql(b.barcode) + QStringLiteral("'");
  const QString deliveredFrom = b.deliveredFrom.trimmed(), deliveredTo = b.deliveredTo.trimmed();
  // Ten characters are a full dd/mm/yyyy; a shorter text such as "1/3/2024" is ignored without an
  // error. Each end of the range works alone.
  if (deliveredFrom.size() == 10)
    where += QStringLiteral(" and DataConsegna >= #") + core::DateToSqlText(deliveredFrom) + u'#';
  if (deliveredTo.size() == 10)
    where += QStringLiteral(" and ") + core::UpToDayCondition(QStringLiteral("DataConsegna"), deliveredTo);
  return {kColumns + where, QString()};
}

}  // namespace runs
