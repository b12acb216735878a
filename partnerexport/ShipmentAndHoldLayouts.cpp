// Three layouts on one pair of selections, the closed shipments and the
// closed storage holds of the customer's shipments: the 304-character "D"
// and "G" records with a running number, the 61-character records with the
// outcome codes "04" and "15", and the 149-character coded records ("04" and
// "07", the shipments only with a bordereau).
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

const QString kShipmentColumns =
    u"Spedizioni.Codice AS Cod2, Spedizioni.DataConsegna, Spedizioni.MittenteCodice, Spedizioni.MittenteNominativo, "
    u"Spedizioni.DestinatarioNominativo, Spedizioni.DestinatarioComune, Spedizioni.DestinatarioProvincia, "
    u"Spedizioni.Colli, Spedizioni.Peso"_s;

// Ide is the hold's own id here, whereas the shipment statements give the shipment's; eachRow
// relies on that alias in both. A hold comes with the columns of its shipment, so a shipment with
// two holds gives two rows.
QString holdSelection(const ExportScope& scope, int customerId) {
  return u"SELECT Giacenze.Id as Ide, "_s + kShipmentColumns +
         u", Giacenze.Causale FROM Giacenze INNER JOIN Spedizioni ON Giacenze.Spedizione_id = Spedizioni.id where "_s +
         kNoPickUp + u" and Giacenze.Chiusa=true"_s + OfCustomer(customerId) + scope.holds();
}

// The shipments and their holds, as the running-number and the 61-character
// layouts read them.
QStringList shipmentsAndHolds(const ExportScope& scope, int customerId) {
  return {u"SELECT Spedizioni.Id as Ide, "_s + kShipmentColumns + u" FROM Spedizioni where "_s + kNoPickUp +
              u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments(),
          holdSelection(scope, customerId)};
}

// The shipments with a bordereau and the same holds.
QStringList borderauShipmentsAndHolds(const ExportScope& scope, int customerId) {
  // The first statement selects only ids, codes and the delivery date, so among the builders below
  // only buildCoded can read it.
  return {u"SELECT Spedizioni.id as Ide, Borderau.Codice as Cod1, Spedizioni.Codice as Cod2, Spedizioni.DataConsegna "
          u"FROM Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where "_s +
              kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments(),
          holdSelection(scope, customerId)};
}

// Every row of both selections, the shipments first: the line built for
// each, and the row marked (a shipment or a hold).
template <typename Line>
void eachRow(ExportContext& context, Line line) {
  // The flag picks the selection: false is index 0, the shipments, true index 1, the holds. A
  // layout has to list its statements in that order.
  for (bool hold : {false, true}) {
    archive::Query& row = context.selection(hold ? 1 : 0);
    for (row.first(); !row.eof(); row.next()) {
      // The line comes before the mark: if building it throws, the row is not named as written.
      context.lines << line(row, hold);
      const qint64 id = row.fieldByName(u"Ide"_s).asLargeInt();
      // Ids of shipments and holds come from different tables and can be equal, so they go to
      // separate lists.
      hold ? context.markHold(id) : context.markShipment(id);
    }
  }
}

QString subject(archive::Query& row, bool hold) {
  return (hold ? u"la giacenza della spedizione "_s : u"la spedizione "_s) + TextOf(row, u"Cod2"_s);
}

// The running number has three digits: a file numbers at most 999 lines.
constexpr int kMostNumberedLines = 999;

void buildRunningNumbers(ExportContext& context) {
  // Checked before the first line is built, so too large a choice leaves no lines and no marks in
  // the context. 999 rows in all pass, 1000 throw; the message advises a shorter range or, in the
  // pending window, which has none, the window by date.
  const int lines = context.selection(0).recordCount() + context.selection(1).recordCount();
  if (lines > kMostNumberedLines)
    throw OutcomeError(u"Attenzione il tracciato numera al massimo %1 spedizioni e giacenze per file e ne sono "
                       u"state scelte %2: %3 ! Nessun file è stato scritto."_s.arg(kMostNumberedLines)
                           .arg(lines)
                           .arg(context.scope.pendingOnly()
                                    ? u"esportarle dalla finestra per data, un intervallo più breve alla volta"_s
                                    : u"scegliere un intervallo di date più breve"_s));
  // Runs on across both selections, since the lambda holds it by reference: with 3 shipments and 2
  // holds the shipments get 1 to 3 and the holds 4 and 5.
  int number = 0;
  eachRow(context, [&number](archive::Query& row, bool hold) {
    const archive::Field packages = row.fieldByName(u"Colli"_s);
    const archive::Field weight = row.fieldByName(u"Peso"_s);
    const archive::Field delivered = row.fieldByName(u"DataConsegna"_s);
    FixedRecord r(subject(row, hold));
    // The widths add up to 304. The kind stands at 163, a hold's Causale at 165, the running
    // number at 225 and the delivery time, cut to hours and minutes, at 228: 14:35:20 is written
    // as "1435".
    r.text(TextOr(row, u"Cod2"_s, QString(15, u'0')), 15)
        .blanks(9)
        .text(TextOr(row, u"MittenteCodice"_s, u"000000"_s), 6)
        .text(TextOf(row, u"MittenteNominativo"_s), 40)
        .text(TextOf(row, u"DestinatarioNominativo"_s), 40)
        .text(TextOf(row, u"DestinatarioComune"_s), 30)
        .text(TextOf(row, u"DestinatarioProvincia"_s), 2)
        .count(packages.isNull() ? 0 : packages.asLargeInt(), 5, u"Colli"_s)
        .amount(weight.isNull() ? 0.0 : weight.asFloat(), 7, 1, u"Peso"_s)
        .fill(core::FormatDateYYYYMMDD(DateOf(row, u"DataConsegna"_s)))
        .fill(hold ? u"G "_s : u"D "_s)
        .text(hold ? TextOf(row, u"Causale"_s) : QString(), 60)
        .count(++number, 3, u"Numero progressivo"_s)
        .fill(delivered.isNull() ? u"0000"_s : core::FormatTimeHHMMSS(delivered.asDateTime().time()).left(4))
        .blanks(72)
        .fill(u"."_s);
    return r.line();
  });
}

void buildConsignees(ExportContext& context) {
  eachRow(context, [](archive::Query& row, bool hold) {
    FixedRecord r(subject(row, hold));
    // 11 + 8 + 2 + 40 characters make the 61 of the layout. The code's field is 4 characters
    // shorter than in the other two records.
    r.text(TextOr(row, u"Cod2"_s, QString(11, u'0')), 11)
        .fill(core::FormatDateYYYYMMDD(DateOf(row, u"DataConsegna"_s)))
        .fill(hold ? u"15"_s : u"04"_s)
        .text(TextOf(row, u"DestinatarioNominativo"_s), 40);
    return r.line();
  });
}

void buildCoded(ExportContext& context) {
  // Taken once from the context, so all lines of a file carry the same run date.
  const QString runDate = core::FormatDateYYYYMMDD(context.today);
  eachRow(context, [&runDate](archive::Query& row, bool hold) {
    FixedRecord r(subject(row, hold));
    // Only the shipment code, the outcome code and the two dates vary; the fixed zeros and the
    // blanks between them hold the positions, 149 in all.
    r.text(TextOr(row, u"Cod2"_s, QString(15, u'0')), 15)
        .fill(hold ? u"07"_s : u"04"_s)
        .blanks(5)
        .fill(core::FormatDateYYYYMMDD(DateOf(row, u"DataConsegna"_s)))
        .fill(u"0101"_s)
        .blanks(40)
        .fill(runDate)
        .fill(u"01010000000"_s)
        .blanks(8)
        .fill(u"0000000000000"_s)
        .blanks(2)
        .fill(u"0000000"_s)
        .blanks(15)
        .fill(u"00000000"_s)
        .blanks(3);
    return r.line();
  });
}

OutcomeLayout layoutOf(const QString& key, ExportQuestion question, FileNameRule name, const QString& pattern,
                       std::function<QStringList(const ExportScope&, int)> selections,
                       std::function<void(ExportContext&)> build, int width) {
  // Rows in either selection are enough, so an export with holds and no shipments still goes
  // ahead; the default rule would look at the shipments only. The width is the length the lines
  // are checked against and must follow any change to the builder's fields.
  return OutcomeLayout{.partnerKey = key,
                       .question = question,
                       .fileName = std::move(name),
                       .pattern = pattern,
                       .selections = std::move(selections),
                       .hasRows = AnyRowIn({0, 1}),
                       .build = std::move(build),
                       .lineWidth = width};
}

}  // namespace

// Statements and builder are chosen as a pair: buildRunningNumbers and buildConsignees read
// recipient columns that the shipment statement of borderauShipmentsAndHolds does not select.
void AddShipmentAndHoldLayouts(std::map<int, OutcomeLayout>& layouts) {
  layouts.emplace(10, layoutOf(u"Kelvaro"_s, ExportQuestion::ShipmentsAndHolds, OptionElseDatedName(u".txt"_s),
                               u"*.txt"_s, shipmentsAndHolds, buildRunningNumbers, 304));
  layouts.emplace(12, layoutOf(u"Mortavi"_s, ExportQuestion::ShipmentsAndHolds, DatedName(u".TXT"_s), u"*.TXT"_s,
                               shipmentsAndHolds, buildConsignees, 61));
  for (const auto& [button, key] : {std::pair{14, u"Nuvessa"_s}, std::pair{19, u"Nuvessa_Filiale"_s}})
    layouts.emplace(button, layoutOf(key, ExportQuestion::Shipments, DatedName(u".txt"_s), u"*.txt"_s,
                                     borderauShipmentsAndHolds, buildCoded, 149));
}

}  // namespace partnerexport
