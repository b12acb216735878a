// The 34-character outcome file of shipments and storage holds: a line per
// closed shipment, then a line per closed storage hold (sorted by shipment
// code and hold type), each ending with the payment code of its shipment.
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

// The order of the two statements is a contract: build and hasRows address shipments as selection
// 0 and holds as selection 1. Both name the shipment's id Ide and its code Cod2 and carry
// ImportoContrassegno, so paymentCode can read a row of either. The LEFT JOINs keep a hold whose
// reason or type has no row.
QStringList selections(const ExportScope& scope, int customerId) {
  return {
      u"SELECT Spedizioni.id as Ide, Spedizioni.Codice AS Cod2, Spedizioni.DataConsegna, "
      u"Spedizioni.FilialeBollettazione, Spedizioni.Reso, Spedizioni.ImportoContrassegno FROM Spedizioni where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments(),
      u"SELECT Giacenze.Id as IdGiacenza, Spedizioni.id AS Ide, Spedizioni.Codice AS Cod2, "
      u"Spedizioni.FilialeBollettazione, Spedizioni.ImportoContrassegno, Giacenze.Codice AS Cod1, Giacenze.DataInizio, "
      u"Giacenze.DataFine, CausaliGiacenze.Codice AS Cod3, Giacenze.Reso, TipologiaGiacenza.Codice as CodTipo FROM "
      u"((Spedizioni INNER JOIN Giacenze ON Spedizioni.id = Giacenze.Spedizione_id) LEFT JOIN CausaliGiacenze ON "
      u"Giacenze.Causale_Id = CausaliGiacenze.id) LEFT JOIN TipologiaGiacenza ON Giacenze.Tipologia_Id = "
      u"TipologiaGiacenza.id where "_s +
          kNoPickUp + u" and Giacenze.Chiusa=true"_s + OfCustomer(customerId) + scope.holds() +
          u" order by Spedizioni.Codice, TipologiaGiacenza.Codice"_s};
}

// "3" when the shipment carries a cash-on-delivery amount and its first
// payment is of kind "M", else "1". A cash-on-delivery shipment without any
// payment stops the export: the data do not agree.
QString paymentCode(archive::Connection& connection, archive::Query& row) {
  // Without a positive amount the payments are not looked at, so a missing payment stops nothing
  // here.
  if (row.fieldByName(u"ImportoContrassegno"_s).asFloat() <= 0) return u"1"_s;
  const qint64 shipment = row.fieldByName(u"Ide"_s).asLargeInt();
  // Counting first tells a shipment without payments, which stops the export, from one whose first
  // payment has no kind, which gets "1".
  if (archive::FirstValue(connection, u"SELECT Count(*) FROM Pagamenti WHERE Spedizione_id = ?"_s, {shipment})
          .toInt() == 0) {
    // One such shipment stops the whole file: OutcomeExport::write catches the error and shows it
    // before any file is staged or row marked.
    throw OutcomeError(u"Attenzione e' presente una discordanza nei dati\n la spedizione con codice:"_s +
                       TextOf(row, u"Cod2"_s) +
                       u"\n e' stata chiusa,e' presente un contrassegno, ma non risulta in archivio alcun "
                       u"pagamento. Prego correggere eppoi riprovare !"_s);
  }
  // The payment with the lowest Id decides: "M" followed by another kind gives "3", the reverse
  // order gives "1".
  const QVariant kind = archive::FirstValue(
      connection, u"SELECT TipologiaPagamento_codice FROM Pagamenti WHERE Spedizione_id = ? ORDER BY Id"_s,
      {shipment});
  return kind.toString() == u"M"_s ? u"3"_s : u"1"_s;
}

// In the holds selection Reso comes from Giacenze, so a hold line carries the hold's own flag, not
// its shipment's.
QString flag(archive::Query& row, const QString& field) {
  return row.fieldByName(field).asBoolean() ? u"1"_s : u"0"_s;
}

// Only fills the context with lines and ids; checking the widths, writing the file and marking the
// rows are left to OutcomeExport::write, after this returns.
void build(ExportContext& context) {
  archive::Query& shipments = context.selection(0);
  for (shipments.first(); !shipments.eof(); shipments.next()) {
    FixedRecord r(u"la spedizione "_s + TextOf(shipments, u"Cod2"_s));
    // Both kinds of line share one column plan: here 2+7+6+11+1+6+1 = 34. The eleven zeros stand
    // where a hold line has its reason (2), start date (6) and "000" (3), the six zeros where it
    // has the hold's code. The branch is written whole, since a cut code could name another
    // branch: "5" becomes "05", three characters stop the export.
    r.whole(TextOf(shipments, u"FilialeBollettazione"_s), 2, Pad::ZerosLeft, kBranchField)
        .text(TextOf(shipments, u"Cod2"_s), 7, Pad::ZerosLeft)
        .fill(core::FormatDateYYMMDD(DateOf(shipments, u"DataConsegna"_s)))
        .fill(u"00000000000"_s)
        .fill(flag(shipments, u"Reso"_s))
        .fill(u"000000"_s)
        .fill(paymentCode(context.connection, shipments));
    context.lines << r.line();
    context.markShipment(shipments.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& holds = context.selection(1);
  for (holds.first(); !holds.eof(); holds.next()) {
    // The error subject names both codes, as one shipment can have several holds.
    FixedRecord r(u"la giacenza "_s + TextOf(holds, u"Cod1"_s) + u" della spedizione "_s + TextOf(holds, u"Cod2"_s));
    // A reason without its row in the reasons table is written as "00".
    r.whole(TextOf(holds, u"FilialeBollettazione"_s), 2, Pad::ZerosLeft, kBranchField)
        .text(TextOf(holds, u"Cod2"_s), 7, Pad::ZerosLeft)
        .fill(core::FormatDateYYMMDD(DateOf(holds, u"DataFine"_s)))
        .text(TextOf(holds, u"Cod3"_s), 2, Pad::ZerosLeft)
        .fill(core::FormatDateYYMMDD(DateOf(holds, u"DataInizio"_s)))
        .fill(u"000"_s)
        .fill(flag(holds, u"Reso"_s))
        .text(TextOf(holds, u"Cod1"_s), 6, Pad::ZerosLeft)
        .fill(paymentCode(context.connection, holds));
    context.lines << r.line();
    // The mark takes the hold's own id; Ide in this selection is the shipment's, which a hold line
    // does not mark.
    context.markHold(holds.fieldByName(u"IdGiacenza"_s).asLargeInt());
  }
}

}  // namespace

void AddHoldLinesLayout(std::map<int, OutcomeLayout>& layouts) {
  // The key 2 is the button's number. hasRows looks at both selections because the flow's default
  // tests only the first and would report nothing to write when only holds are found. With the two
  // keep flags, a row written again stays with the batch that first marked it. Any change to the
  // columns in build must keep their sum equal to lineWidth, or checkWidths stops the export.
  layouts.emplace(2, OutcomeLayout{.partnerKey = u"Colvetta"_s,
                                   .question = ExportQuestion::ShipmentsAndHolds,
                                   .fileName = DatedName(u".TXT"_s),
                                   .pattern = u"*.TXT"_s,
                                   .selections = selections,
                                   .hasRows = AnyRowIn({0, 1}),
                                   .build = build,
                                   .lineWidth = 34,
                                   .shipmentsKeepEarlierBatch = true,
                                   .holdsKeepEarlierBatch = true});
}

}  // namespace partnerexport
