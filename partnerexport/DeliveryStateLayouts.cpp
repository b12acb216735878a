// Two outcome layouts of the delivery state of each closed shipment with a
// bordereau: "ESITI.TXT" with the state text as stored, and the
// 474-character records with a four-character state code.
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

// Selects the state's text, StatoConsegna, where stateCodeSelections() takes its id; each build
// function depends on its own query's columns.
QStringList stateTextSelections(const ExportScope& scope, int customerId) {
  return {u"SELECT Spedizioni.id as Ide, Spedizioni.Codice as Cod2, Spedizioni.DataConsegna, Spedizioni.StatoConsegna "
          u"FROM Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments()};
}

// Code (10), delivery date (6), the state text as stored, whole: the
// line's length follows it.
void buildStateText(ExportContext& context) {
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    FixedRecord r(u"la spedizione "_s + TextOf(row, u"Cod2"_s));
    // The code is filled with zeros on the left, so "1234" becomes "0000001234". The state text
    // has a minimum width of 0: an empty state adds nothing and the line ends after the date.
    r.text(TextOf(row, u"Cod2"_s), 10, Pad::ZerosLeft)
        .fill(core::FormatDateYYMMDD(DateOf(row, u"DataConsegna"_s)))
        .atLeast(TextOf(row, u"StatoConsegna"_s), 0);
    context.lines << r.line();
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
}

// Two codes come back under aliases: Cod1 is the bordereau's and Cod2 the shipment's.
// buildStateCode() reads them by these names, so swapping them would swap two columns of the
// record.
QStringList stateCodeSelections(const ExportScope& scope, int customerId) {
  return {u"SELECT Spedizioni.id as Ide, Borderau.Codice as Cod1, Spedizioni.Codice as Cod2, Spedizioni.DataConsegna, "
          u"Spedizioni.StatoConsegna_id, Borderau.Data as DataBorderau FROM Spedizioni INNER JOIN Borderau ON "
          u"Spedizioni.Borderau_id = Borderau.id where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments()};
}

}  // namespace

// Every result is four characters, blanks included, because buildStateCode() appends it without
// giving a width; a shorter code would shift all the columns after it. A null state and an id not
// listed, such as 3, both give "NC  ".
QString DeliveryStateCode(const QVariant& state) {
  if (!state.isNull()) {
    switch (state.toInt()) {
      case 1:
        return u"C   "_s;
      case 2:
        return u"RCD "_s;
      case 4:
        return u"GIA "_s;
      case 5:
        return u"RIE "_s;
      default:
        break;
    }
  }
  return u"NC  "_s;
}

namespace {

// "dd/mm/yyyy", or 10 blanks for an empty date.
QString dayText(const QDate& date) { return date.isValid() ? date.toString(u"dd/MM/yyyy"_s) : QString(10, u' '); }

// The columns add up to the layout's lineWidth: 45 + 20 + 10 + 6 + 4 + 198 + 8 + 10 + 173 = 474.
// The sums inside blanks() keep the widths of the single empty columns apart, so one of them can
// be filled later without counting again.
void buildStateCode(ExportContext& context) {
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    const QString code = TextOf(row, u"Cod2"_s);
    const QString bordereau = TextOf(row, u"Cod1"_s);
    FixedRecord r(u"la spedizione "_s + code);
    r.blanks(45)
        .text(code.isEmpty() ? QString(20, u'0') : code, 20)
        .fill(dayText(DateOf(row, u"DataConsegna"_s)))
        .fill(u"01:01 "_s)
        .fill(DeliveryStateCode(row.fieldByName(u"StatoConsegna_id"_s).value()))
        .blanks(30 + 80 + 8 + 13 + 13 + 4 + 40 + 10)
        .text(bordereau.isEmpty() ? u"00000000"_s : bordereau, 8)
        .fill(dayText(DateOf(row, u"DataBorderau"_s)))
        .blanks(5 + 36 + 12 + 24 + 10 + 6 + 80);
    context.lines << r.line();
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
}

}  // namespace

void AddDeliveryStateLayouts(std::map<int, OutcomeLayout>& layouts) {
  // No lineWidth is given here, since each line is as long as its state text makes it.
  layouts.emplace(13, OutcomeLayout{.partnerKey = u"Vendrisa"_s,
                                    .question = ExportQuestion::ShipmentsAndHolds,
                                    .fileName = FixedName(u"ESITI.TXT"_s),
                                    .pattern = u"*.TXT"_s,
                                    .selections = stateTextSelections,
                                    .build = buildStateText});
  // The width is fixed for this layout, so it must follow any change to the columns in
  // buildStateCode().
  layouts.emplace(21, OutcomeLayout{.partnerKey = u"Tavelco"_s,
                                    .question = ExportQuestion::Shipments,
                                    .fileName = DatePartName(u"ESITI_TAVELCO_"_s, u".txt"_s),
                                    .selections = stateCodeSelections,
                                    .build = buildStateCode,
                                    .lineWidth = 474});
}

}  // namespace partnerexport
