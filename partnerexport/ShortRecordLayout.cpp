// The 21-character records of "CORRCONS.FXT": a record per closed shipment
// (bordereau, shipment, delivery date), then one per closed storage hold
// (bordereau, shipment, hold code, reason code).
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

// Supplies the two queries and the line builder that the export runs for layout 5. The order of
// the returned list is a contract: build reads entry 0 as shipments and entry 1 as holds, and
// hasRows tests the same two positions. build finds its values by the aliases given here, so an
// alias and its reader change together.
QStringList selections(const ExportScope& scope, int customerId) {
  // OfCustomer and the scope text are appended with no separator, so each has to bring its own
  // leading blank and "and". The LEFT JOIN keeps a hold without a reason row; an inner join would
  // leave it out of the file and unmarked.
  return {u"SELECT Spedizioni.id as Ide, Borderau.Codice as Cod1, Spedizioni.Codice as Cod2, Spedizioni.DataConsegna "
          u"FROM Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where "_s +
              kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments(),
          u"SELECT Giacenze.Id as IdGiacenza, Borderau.Codice as Cod1, Spedizioni.Codice as Cod2, Giacenze.Codice as "
          u"Cod4, CausaliGiacenze.Codice as Cod3 FROM ((Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = "
          u"Borderau.id) INNER JOIN Giacenze ON Spedizioni.id = Giacenze.Spedizione_id) LEFT JOIN CausaliGiacenze ON "
          u"Giacenze.Causale_Id = CausaliGiacenze.id where "_s +
              kNoPickUp + u" and Giacenze.Chiusa=true"_s + OfCustomer(customerId) + scope.holds()};
}

void build(ExportContext& context) {
  archive::Query& shipments = context.selection(0);
  for (shipments.first(); !shipments.eof(); shipments.next()) {
    FixedRecord r(u"la spedizione "_s + TextOf(shipments, u"Cod2"_s));
    // The widths 5 + 8 + 6 + 2 make 21. Codes B77 and SP0001 delivered on 5 March 2024 give 00B77,
    // 00SP0001, 240305 and 00.
    r.text(TextOf(shipments, u"Cod1"_s), 5, Pad::ZerosLeft)
        .text(TextOf(shipments, u"Cod2"_s), 8, Pad::ZerosLeft)
        .fill(core::FormatDateYYMMDD(DateOf(shipments, u"DataConsegna"_s)))
        .fill(u"00"_s);
    context.lines << r.line();
    context.markShipment(shipments.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& holds = context.selection(1);
  for (holds.first(); !holds.eof(); holds.next()) {
    // The hold code takes the six positions of the date and the reason the last two, so both kinds
    // of record stay 21 long: hold code 1 with reason 7 ends in 00000107.
    FixedRecord r(u"la giacenza della spedizione "_s + TextOf(holds, u"Cod2"_s));
    // The reason code filled like the other codes; one without its row in
    // the reasons table is "00".
    r.text(TextOf(holds, u"Cod1"_s), 5, Pad::ZerosLeft)
        .text(TextOf(holds, u"Cod2"_s), 8, Pad::ZerosLeft)
        .text(TextOf(holds, u"Cod4"_s), 6, Pad::ZerosLeft)
        .text(TextOf(holds, u"Cod3"_s), 2, Pad::ZerosLeft);
    context.lines << r.line();
    // The mark goes to the hold's own id, although the record shows the shipment's code.
    context.markHold(holds.fieldByName(u"IdGiacenza"_s).asLargeInt());
  }
}

}  // namespace

// emplace leaves an entry already stored under 5 untouched. lineWidth has to follow any change to
// the field widths in build.
void AddShortRecordLayout(std::map<int, OutcomeLayout>& layouts) {
  layouts.emplace(5, OutcomeLayout{.partnerKey = u"Drumello"_s,
                                   .question = ExportQuestion::ShipmentsAndHolds,
                                   .fileName = FixedName(u"CORRCONS.FXT"_s),
                                   .pattern = u"*.FXT"_s,
                                   .selections = selections,
                                   .hasRows = AnyRowIn({0, 1}),
                                   .build = build,
                                   .lineWidth = 21,
                                   .holdsKeepEarlierBatch = true});
}

}  // namespace partnerexport
