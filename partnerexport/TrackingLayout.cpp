// The 99-character tracking file: a status line per closed shipment, then a
// payment line per payment of the cash-on-delivery shipments among them.
#include "core/FixedWidth.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace partnerexport {

namespace {

// Builds both kinds of tracking line through one function. The two queries select the same
// shipment columns, so line() can read a row of either, while build chooses the status and the
// filler for a missing sender. The position in the returned list decides which loop of build reads
// a query.
QStringList selections(const ExportScope& scope, int customerId) {
  const QString columns =
      u"Spedizioni.id as Ide, Spedizioni.Codice AS Cod2, Spedizioni.DataConsegna, Spedizioni.FilialeBollettazione, "
      u"Spedizioni.Reso, Spedizioni.MittenteNominativo, Spedizioni.AnnoBollettazione"_s;
  // The second query returns a row per payment, so a shipment with two payments repeats its
  // columns and gets two payment lines. It repeats the customer and scope conditions of the first,
  // which keeps payments of shipments outside the file from slipping in.
  return {u"SELECT "_s + columns + u" FROM Spedizioni where "_s + kNoPickUp + u" and Spedizioni.Chiusa=true"_s +
              OfCustomer(customerId) + scope.shipments(),
          u"SELECT Pagamenti.TipologiaPagamento_codice, "_s + columns +
              u" FROM Pagamenti INNER JOIN Spedizioni ON Pagamenti.Spedizione_id = Spedizioni.id where "_s + kNoPickUp +
              u" and Spedizioni.Chiusa=true and Spedizioni.ImportoContrassegno>0"_s + OfCustomer(customerId) +
              scope.shipments()};
}

// One line of either kind: the status (or payment status) and what stands
// for a missing sender differ.
QString line(archive::Query& row, const QString& status, const QString& noSender) {
  // Both are read as fields because a null selects a different text below: "0" for the year,
  // noSender for the sender. A sender that is empty but not null does not take noSender.
  const archive::Field year = row.fieldByName(u"AnnoBollettazione"_s);
  const archive::Field sender = row.fieldByName(u"MittenteNominativo"_s);
  FixedRecord r(u"la spedizione "_s + TextOf(row, u"Cod2"_s));
  // The widths 2+1+6+6+2+9+1+6+3+11+52 make 99. The year gives its last digit, 2024 becoming 4,
  // and abs keeps a minus sign from adding a character. The status goes in through fill with no
  // width, so it must be two characters long.
  r.whole(TextOf(row, u"FilialeBollettazione"_s), 2, Pad::ZerosLeft, kBranchField)
      .fill(year.isNull() ? u"0"_s : QString::number(std::abs(year.asInteger()) % 10))
      .text(TextOf(row, u"Cod2"_s), 6, Pad::ZerosLeft)
      .fill(core::FormatDateYYMMDD(DateOf(row, u"DataConsegna"_s)))
      .fill(status)
      .fill(u"000000111"_s)
      .fill(row.fieldByName(u"Reso"_s).asBoolean() ? u"1"_s : u"0"_s)
      .fill(u"000000"_s)
      .blanks(3)
      .text(sender.isNull() ? noSender : TextOf(row, u"MittenteNominativo"_s), 11, Pad::ZerosLeft)
      .blanks(52);
  return r.line();
}

void build(ExportContext& context) {
  archive::Query& shipments = context.selection(0);
  for (shipments.first(); !shipments.eof(); shipments.next()) {
    // The same flag also sets the single digit inside line(), so status 30 goes with 1 and status
    // 20 with 0.
    const bool returned = shipments.fieldByName(u"Reso"_s).asBoolean();
    context.lines << line(shipments, returned ? u"30"_s : u"20"_s, u"-----------"_s);
    context.markShipment(shipments.fieldByName(u"Ide"_s).asLargeInt());
  }
  archive::Query& payments = context.selection(1);
  for (payments.first(); !payments.eof(); payments.next()) {
    // Only the exact code M gives 55; every other value gives 56.
    const bool cash = TextOf(payments, u"TipologiaPagamento_codice"_s) == u"M"_s;
    context.lines << line(payments, cash ? u"55"_s : u"56"_s, u"00000000000"_s);
    // The shipment was already marked in the first loop and is marked again for each payment,
    // three times in all with two payments, so marking has to tolerate repeats.
    context.markShipment(payments.fieldByName(u"Ide"_s).asLargeInt());
  }
}

}  // namespace

void AddTrackingLayout(std::map<int, OutcomeLayout>& layouts) {
  layouts.emplace(3, OutcomeLayout{.partnerKey = u"Parvina"_s,
                                   .question = ExportQuestion::ShipmentsAndHolds,
                                   .fileName = DatedName(u"_TRACK00F.TXT"_s),
                                   .pattern = u"*.TXT"_s,
                                   .selections = selections,
                                   .hasRows = AnyRowIn({0, 1}),
                                   .build = build,
                                   .lineWidth = 99});
}

}  // namespace partnerexport
