// The 307-character outcome record with return codes: one line per closed
// shipment with a bordereau, no header. Variant 1 writes "0" at 42 and the
// return code "01"/"02" at 250; variant 2 a blank at 42 and the status code
// again at 250.
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

// The fields that build appends add up to this: 139 characters before "EUR", 110 from there to the
// return code, 58 from the code to the end. A changed field width has to be matched here.
constexpr int kLineWidth = 307;

QStringList selections(const ExportScope& scope, int customerId) {
  // The inner join leaves out shipments without a bordereau. OfCustomer and scope.shipments() both
  // begin with " and ", so a condition has to stand before them. The builder looks fields up by
  // the aliases Ide and Cod2.
  return {u"SELECT Spedizioni.id as Ide, Borderau.Codice as Cod1, Spedizioni.Codice as Cod2, Spedizioni.DataConsegna, "
          u"Spedizioni.AnnoBollettazione, Spedizioni.FilialeBollettazione, Spedizioni.MittenteNominativo, "
          u"Spedizioni.ImportoContrassegno, Spedizioni.ImportoPortoAssegnato, Spedizioni.Colli, Spedizioni.Peso, "
          u"Spedizioni.Reso FROM Spedizioni INNER JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments()};
}

// Year (2), branch (2) and the partner's code (7).
QString shipmentReference(archive::Query& row, const QString& subject) {
  const archive::Field year = row.fieldByName(u"AnnoBollettazione"_s);
  // The second remainder keeps the result within 0 to 99 even for a negative year, as % keeps the
  // sign in C++: 2005 gives 5 and then "05", -3 gives 97.
  const QString yy = year.isNull() ? u"00"_s : QString::number(((year.asInteger() % 100) + 100) % 100).rightJustified(2, u'0');
  FixedRecord reference(subject);
  // The fallbacks already have full width, so the reference keeps its 11 characters: year 2024
  // with neither branch nor code gives "24000000000".
  reference.fill(yy)
      .whole(TextOr(row, u"FilialeBollettazione"_s, u"00"_s), 2, Pad::ZerosLeft, kBranchField)
      .text(row.fieldByName(u"Cod2"_s).isNull() ? u"0000000"_s : TextOf(row, u"Cod2"_s), 7, Pad::ZerosLeft);
  return reference.line();
}

// The carriage-forward amount when there is one, else the cash on delivery.
double collectedAmount(archive::Query& row) {
  const double forward = row.fieldByName(u"ImportoPortoAssegnato"_s).asFloat();
  // The two amounts are never added: 12.50 forward and 80.00 cash give 12.50. Negative amounts
  // count as none, so the result is not below zero.
  if (forward > 0) return forward;
  const double cash = row.fieldByName(u"ImportoContrassegno"_s).asFloat();
  return cash > 0 ? cash : 0.0;
}

// The order of the calls on the record is the layout itself: a field moved or resized shifts all
// that follow it.
void build(ExportContext& context, int variant) {
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    const bool returned = row.fieldByName(u"Reso"_s).asBoolean();
    const QString status = returned ? u"05204"_s : u"05123"_s;
    const QString subject = u"la spedizione "_s + TextOf(row, u"Cod2"_s);
    // Built once because the record carries it twice, at 43 and at 96, and the two must agree.
    const QString reference = shipmentReference(row, subject);
    const double amount = collectedAmount(row);
    const archive::Field packages = row.fieldByName(u"Colli"_s);
    const archive::Field weight = row.fieldByName(u"Peso"_s);
    const archive::Field delivered = row.fieldByName(u"DataConsegna"_s);

    FixedRecord r(subject);
    r.fill(u"           00  0000000"_s)
        .fill(core::FormatDateYYYYMMDD(delivered.isNull() ? QDate() : delivered.asDateTime().date()))
        .fill(u"113000"_s)
        .fill(status)
        .fill(variant == 1 ? u"0"_s : u" "_s)
        .fill(reference)
        .fill(u"000    000000"_s)
        .text(TextOf(row, u"MittenteNominativo"_s), 20, Pad::BlanksLeft)
        .blanks(9)
        .fill(reference)
        .fill(u"0000   0000000"_s)
        .fill(u"00  0000000"_s)
        .blanks(8)
        .fill(u"EUR"_s)
        .amount(amount, 13, 3, u"Importo"_s)
        .amount(amount, 13, 3, u"Importo"_s)
        .count(packages.isNull() ? 0 : packages.asLargeInt(), 5, u"Colli"_s)
        .amount(weight.isNull() ? 0.0 : weight.asFloat(), 7, 2, u"Peso"_s)
        .blanks(30)
        .fill(u"00  0000000000  "_s)
        .blanks(23)
        .text(variant == 1 ? (returned ? u"02"_s : u"01"_s) : status, 10)
        .blanks(40)
        .fill(u"00000000"_s);
    context.lines << r.line();
    // Marked after the line is built, so a row that fails while being written is not named.
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
}

OutcomeLayout returnCodeLayout(const QString& partnerKey, int variant, FileNameRule fileName,
                               bool patternFromOption) {
  // hasRows stays empty, which leaves the decision to the first selection. The variant is captured
  // by value, since the layout keeps the function long after this call.
  return OutcomeLayout{.partnerKey = partnerKey,
                       .question = ExportQuestion::Shipments,
                       .fileName = std::move(fileName),
                       .patternFromOption = patternFromOption,
                       .selections = selections,
                       .build = [variant](ExportContext& context) { build(context, variant); },
                       .lineWidth = kLineWidth};
}

}  // namespace

// Buttons 1, 4 and 23 use variant 1, buttons 9 and 16 variant 2. Only button 1 also takes its
// dialog pattern from the option. emplace does not replace an entry, so a button number used twice
// would keep its first layout.
void AddReturnCodeLayouts(std::map<int, OutcomeLayout>& layouts) {
  layouts.emplace(1, returnCodeLayout(u"Halvento"_s, 1, OptionElseDatedName(u"_ntdkeci.txt"_s), true));
  layouts.emplace(4, returnCodeLayout(u"KelvaroRoma"_s, 1, DatedName(u"_ntdkeci.txt"_s), false));
  layouts.emplace(23, returnCodeLayout(u"Kelvaro_MI"_s, 1, DatedName(u"_ntdkeci.txt"_s), false));
  layouts.emplace(9, returnCodeLayout(u"Jandorra"_s, 2, OptionElseDatedName(u".txt"_s), false));
  layouts.emplace(16, returnCodeLayout(u"Pelsino"_s, 2, OptionElseDatedName(u".txt"_s), false));
}

}  // namespace partnerexport
