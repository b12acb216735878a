// Two fixed-width layouts of the delivered shipments: the outcome file with
// its image list (the barcode and the attached picture of each shipment, a
// second file of the same export), and the 237-character records of the
// shipments in the delivered state.
#include "core/FixedWidth.h"
#include "core/TextFiles.h"
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "platform/archive/Archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace partnerexport {

// Joins a fixed head, the customer's name and the dated tail; only the name gives way when the
// whole is too long, so the date and the extension survive.
QString ImageListName(const QString& customerName, const QDate& today) {
  // A file name takes 255 bytes at most: a long customer name is cut, a
  // whole character at a time, so that the list can always be written.
  constexpr qsizetype kNameBytes = 255;
  const QString head = u"Esiti_Immagini"_s;
  const QString tail = u'_' + DatePart(today) + u".txt"_s;
  QString customer = core::FileNamePart(customerName);
  // The room is counted in encoded bytes, not in QChars, since an accented letter takes two bytes
  // in UTF-8. With a date part of 8 bytes, head and tail would take 14 + 1 + 8 + 4 = 27, leaving
  // 228 for the customer.
  const qsizetype room = kNameBytes - QFile::encodeName(head + tail).size();
  while (QFile::encodeName(customer).size() > room) {
    // A character outside the basic plane is two QChars, so both go together; dropping just the
    // low surrogate would leave half a character. The size is encoded again on each turn because
    // the characters differ in bytes.
    customer.chop(customer.size() >= 2 && customer.back().isLowSurrogate() ? 2 : 1);
  }
  return head + customer + tail;
}

// Takes the file name without its last extension, with either kind of slash: "C:\foto\a.b.jpg"
// gives "a.b". With no slash both searches return -1, so mid() starts at 0 and keeps the whole
// string; an empty path gives an empty name.
QString ImageName(const QString& storedPath) {
  const QString name = storedPath.mid(std::max(storedPath.lastIndexOf(u'/'), storedPath.lastIndexOf(u'\\')) + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

namespace {

// The inner join leaves out a shipment without a bordereau, although no bordereau column is
// selected.
QStringList imageSelections(const ExportScope& scope, int customerId) {
  return {u"SELECT Spedizioni.id as Ide, Spedizioni.Codice as Cod2, Spedizioni.DataConsegna, "
          u"Spedizioni.AnnoBollettazione, Spedizioni.CodiceBarre, Spedizioni.File FROM Spedizioni INNER JOIN Borderau "
          u"ON Spedizioni.Borderau_id = Borderau.id where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true"_s + OfCustomer(customerId) + scope.shipments()};
}

// Each row adds one line to the outcome file and one to the image list, so the two files have the
// same number of lines in the same order.
void buildWithImages(ExportContext& context) {
  CompanionFile images;
  // The list goes into the folder of the outcome file, so outputPath must be set before the build.
  images.path = QFileInfo(context.outputPath).absoluteDir().filePath(ImageListName(context.customerName, context.today));
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    const QString code = TextOf(row, u"Cod2"_s);
    const QString delivered = core::FormatDateYYYYMMDD(DateOf(row, u"DataConsegna"_s));
    const archive::Field year = row.fieldByName(u"AnnoBollettazione"_s);
    FixedRecord outcome(u"la spedizione "_s + code);
    outcome.text(TextOr(row, u"Cod2"_s, u"00000000"_s), 8)
        .blanks(14)
        .fill(delivered)
        .blanks(80)
        .fill(year.isNull() ? u"0"_s : QString::number(year.asInteger()));
    context.lines << outcome.line();

    const QString barcode = TextOf(row, u"CodiceBarre"_s);
    const QString file = TextOf(row, u"File"_s);
    FixedRecord image(u"la spedizione "_s + code);
    // The barcode is left blank unless the shipment has both a barcode and a picture; the line is
    // written all the same, which keeps the two files in step. The image name has a minimum width
    // only: up to 20 characters the date starts after 14 + 1 + 20 + 1 = 36, while a name of 32
    // moves it to 48.
    image.text(barcode.isEmpty() || file.isEmpty() ? QString() : barcode, 14)
        .blanks(1)
        .atLeast(ImageName(file), 20)
        .blanks(1)
        .fill(delivered);
    images.lines << image.line();
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
  // The list is handed over once all rows are in it; after the move it must not be used here
  // again.
  context.companions.push_back(std::move(images));
}

QStringList deliveredSelections(const ExportScope& scope, int customerId) {
  return {u"SELECT Spedizioni.id as Ide, Spedizioni.Codice AS Cod2, Spedizioni.DataConsegna, "
          u"Spedizioni.MittenteNominativo, Spedizioni.DestinatarioNominativo FROM Spedizioni where "_s +
          kNoPickUp + u" and Spedizioni.Chiusa=true and Spedizioni.StatoConsegna_id=1"_s + OfCustomer(customerId) +
          scope.shipments()};
}

// The columns add up to the layout's lineWidth: 11 + 35 + 35 + 54 blanks + 6 + 6 + 60 + 30 = 237.
// A changed column needs the same change there.
void buildDelivered(ExportContext& context) {
  archive::Query& row = context.selection(0);
  for (row.first(); !row.eof(); row.next()) {
    FixedRecord r(u"la spedizione "_s + TextOf(row, u"Cod2"_s));
    r.text(TextOf(row, u"Cod2"_s), 11)
        .text(TextOf(row, u"MittenteNominativo"_s), 35)
        .text(TextOf(row, u"DestinatarioNominativo"_s), 35)
        .blanks(2 + 20 + 6 + 20 + 6)
        .fill(u"C0    "_s)
        .fill(core::FormatDateYYMMDD(DateOf(row, u"DataConsegna"_s)))
        .text(u"Consegna avvenuta"_s, 60)
        .blanks(30);
    context.lines << r.line();
    context.markShipment(row.fieldByName(u"Ide"_s).asLargeInt());
  }
}

}  // namespace

void AddDeliveredLayouts(std::map<int, OutcomeLayout>& layouts) {
  // The map key is the layout's number. emplace() leaves an existing entry as it is, so a number
  // used twice would silently keep the layout that was added first.
  layouts.emplace(15, OutcomeLayout{.partnerKey = u"Ombrava"_s,
                                    .question = ExportQuestion::Shipments,
                                    .fileName = DatedName(u".txt"_s),
                                    .selections = imageSelections,
                                    .build = buildWithImages});
  layouts.emplace(18, OutcomeLayout{.partnerKey = u"Rasteva"_s,
                                    .question = ExportQuestion::ShipmentsAndHolds,
                                    .fileName = DatedName(u".TXT"_s),
                                    .pattern = u"*.TXT"_s,
                                    .selections = deliveredSelections,
                                    .build = buildDelivered,
                                    .lineWidth = 237});
}

}  // namespace partnerexport
