// The outcome file in three sections behind the concessionaire code: the
// delivered shipments ("04"), their collected payments ("19") and the closed
// storage holds ("14" returned, "15" redelivered).
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

constexpr int kConcessionaireOption = 2;  // OpzioniClientiSpeciali.CodiceConcessionario

// The position of each query is a contract with build(): it reads 0 as deliveries, 1 as payments
// and 2 as closed holds, by the aliases set here. The second query adds conditions to those of the
// first under the same scope, so a shipment found there also has its "04" line. Its join gives one
// row per payment, so a shipment with two payments gets two "19" lines.
QStringList selections(const ExportScope& scope, int customerId) {
  return {
      u"SELECT Spedizioni.id as Ide, Spedizioni.Codice AS Cod2, Spedizioni.DataConsegna FROM Spedizioni where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments(),
      u"SELECT Pagamenti.TipologiaPagamento_codice, Spedizioni.id as Ide, Spedizioni.Codice AS Cod2, "
      u"Spedizioni.DataConsegna FROM Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id "
      u"where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true and Spedizioni.ImportoContrassegno>0"_s + OfCustomer(customerId) +
          scope.shipments(),
      u"SELECT Giacenze.Id as IdGiacenza, Spedizioni.Codice as Cod2, Giacenze.DataFine, Giacenze.Reso FROM "
      u"(Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id) INNER JOIN Giacenze ON "
      u"Spedizioni.id = Giacenze.Spedizione_id where "_s +
          kNoPickUp + u" and Giacenze.Chiusa=true"_s + OfCustomer(customerId) + scope.holds()};
}

// Appends the columns in file order: concessionaire code (2), shipment code (9), date, outcome
// code and its text. A shipment code of "123" becomes "000000123". The texts differ in length
// ("Consegna avvenuta" has 17 characters, "Incasso avvenuto" 16), and the layout below sets no
// line width.
QString line(const QString& concessionaire, archive::Query& row, const QString& subject, const QString& dateField,
             const QString& code, const QString& text) {
  FixedRecord r(subject);
  // An empty option is replaced by "00" here, so the two-character column that opens the record is
  // still filled.
  r.whole(concessionaire.isEmpty() ? u"00"_s : concessionaire, 2, Pad::ZerosLeft, u"Codice concessionario"_s)
      .text(TextOf(row, u"Cod2"_s), 9, Pad::ZerosLeft)
      .fill(core::FormatDateYYYYMMDD(DateOf(row, dateField)))
      .fill(code)
      .fill(text);
  return r.line();
}

// Writes the three sections one after the other, so the file is grouped by outcome and not by
// shipment. A shipment with two payments is marked three times, once for its delivery and once per
// payment, so marking has to accept a repeated id.
void build(ExportContext& context) {
  const QString concessionaire = context.partnerOption(kConcessionaireOption);
  archive::Query& shipments = context.selection(0);
  for (shipments.first(); !shipments.eof(); shipments.next()) {
    context.lines << line(concessionaire, shipments, u"la spedizione "_s + TextOf(shipments, u"Cod2"_s),
                          u"DataConsegna"_s, u"04"_s, u"Consegna avvenuta"_s);
    context.markShipment(shipments.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& payments = context.selection(1);
  for (payments.first(); !payments.eof(); payments.next()) {
    context.lines << line(concessionaire, payments, u"la spedizione "_s + TextOf(payments, u"Cod2"_s),
                          u"DataConsegna"_s, u"19"_s, u"Incasso avvenuto"_s);
    context.markShipment(payments.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& holds = context.selection(2);
  for (holds.first(); !holds.eof(); holds.next()) {
    // One flag picks both the code and the text below, and the two choices must stay in step.
    const bool returned = holds.fieldByName(u"Reso"_s).asBoolean();
    context.lines << line(concessionaire, holds, u"la giacenza della spedizione "_s + TextOf(holds, u"Cod2"_s),
                          u"DataFine"_s, returned ? u"14"_s : u"15"_s,
                          returned ? u"Giacenza chiusa per reso"_s : u"Giacenza Chiusa per riconsegna"_s);
    // A hold is marked by its own id. The third query selects no shipment id, so the shipment
    // can't be marked from here.
    context.markHold(holds.fieldByName(u"IdGiacenza"_s).asLargeInt());
  }
}

}  // namespace

void AddConcessionaireLayout(std::map<int, OutcomeLayout>& layouts) {
  // All three selections count for hasRows, because a run may have closed holds and no delivered
  // shipment.
  layouts.emplace(17, OutcomeLayout{.partnerKey = u"Quorvida"_s,
                                    .question = ExportQuestion::ShipmentsAndHolds,
                                    .fileName = DatedName(u".TXT"_s),
                                    .pattern = u"*.TXT"_s,
                                    .selections = selections,
                                    .hasRows = AnyRowIn({0, 1, 2}),
                                    .build = build});
}

}  // namespace partnerexport
