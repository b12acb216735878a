// The Zembrotta ";"-separated file: its fields read through the layout, and
// whole files imported through button 24 as the office does it.

#include "core/Errors.h"
#include "partnerimport/DelimitedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/DelimitedRecords.h"
#include "partnerimport/tests/ImportFixture.h"
#include "masterdata/PartnerButtons.h"

#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using partnerimport::ZembrottaLayout;

// Checks the Zembrotta format at two levels. The ZembrottaFields tests read one line through the
// layout, without window or archive, and compare single values or expect a ConversionError. The
// ZembrottaImportTest tests write whole files, import them with button 24 and query the shipments
// and bordereaux that result. A shipment's code is field 2 and field 14 joined by " - ", so a
// record with A1 and R-1 is looked up as "A1 - R-1"; its bordereau's code is made from the date in
// field 3.
const QString kHeading = u"barcode;numero;data;codice mittente;mittente;..."_s;

// The whole line is read before one column is picked out, so a bad field throws whichever column
// is asked for. The fixed date passed to ReadRecord keeps the results independent of the day the
// tests run.
QVariant Read(const std::map<int, QString>& fields, const char* column) {
  return partnerimport::ReadRecord(ZembrottaLayout(), ZembrottaLine(fields), QDate(2025, 6, 1))
      .values.value(QString::fromLatin1(column));
}

TEST(ZembrottaFields, TheShipmentDateGivesDateYearAndBordereau) {
  struct Case {
    QString text;
    QDate date;
    QString bordereau;
  } cases[] = {
      {u"05/03/25"_s, QDate(2025, 3, 5), u"ZE-20250305"_s},
      {u"05/03/2025"_s, QDate(2025, 3, 5), u"ZE-20250305"_s},
      {u"05/03/2025 10:30"_s, QDate(2025, 3, 5), u"ZE-20250305"_s},
      // Two dates that would run together the same without the zeros.
      {u"11/01/2025"_s, QDate(2025, 1, 11), u"ZE-20250111"_s},
      {u"01/11/2025"_s, QDate(2025, 11, 1), u"ZE-20251101"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(Read({{3, c.text}}, "DataBordero").toDate(), c.date);
    EXPECT_EQ(Read({{3, c.text}}, "DataBolla_Fattura").toDate(), c.date);
    EXPECT_EQ(Read({{3, c.text}}, "AnnoBollettazione").toInt(), c.date.year());
    EXPECT_EQ(Read({{3, c.text}}, "NumeroBordero").toString(), c.bordereau);
  }
  // Refused are one-digit days and months, a day that does not exist, a time after a two-digit
  // year, an empty field, and dashes with a letter O in the year. A time is accepted after a
  // four-digit year, as in the third case above.
  for (const QString& bad : {u"5/3/2025"_s, u"31/02/2025"_s, u"05/03/25 10:30"_s, u""_s, u"05-03-2O25"_s})
    EXPECT_THROW(Read({{3, bad}}, "DataBordero"), core::ConversionError) << bad.toStdString();
}

// The limits show in the cases: a joined number is cut at 50 characters and a barcode at 30. A
// postcode of four digits gains a leading zero, one of three stays as it is and a longer one keeps
// its first five. With field 14 empty the number still ends in " - ".
TEST(ZembrottaFields, CodesPostcodesAndAmounts) {
  struct Case {
    std::map<int, QString> fields;
    const char* column;
    QVariant value;
  } cases[] = {
      {{{2, u"A1234"_s}, {14, u"R-77"_s}}, "NumeroSpedizione", u"A1234 - R-77"_s},
      {{{2, u"A1234"_s}, {14, u""_s}}, "NumeroSpedizione", u"A1234 - "_s},
      {{{14, u"R-77"_s}}, "Note2", u"R-77"_s},
      {{{2, QString(60, u'N')}}, "NumeroSpedizione", QString(50, u'N')},
      {{{11, u"1234"_s}}, "DestinatarioCap", u"01234"_s},
      {{{11, u"123"_s}}, "DestinatarioCap", u"123"_s},
      {{{11, u"123456"_s}}, "DestinatarioCap", u"12345"_s},
      {{{1, u"000123456"_s}}, "CodiceBarre", u"000123456"_s},
      {{{1, u"1234567890123456789"_s}}, "CodiceBarre", u"1234567890123456789"_s},
      {{{1, QString(35, u'7')}}, "CodiceBarre", QString(30, u'7')},
      {{{12, u"12.5"_s}}, "Peso", 12.5},
      {{{12, u"12,5"_s}}, "Peso", 12.5},
      {{{12, u""_s}}, "Peso", 0.0},
      {{{21, u"100.50"_s}}, "ImportoContrassegno", 100.5},
      {{{10, u"MIL"_s}}, "DestinatarioProvincia", u"MI"_s},
      // Delimited texts are taken as they stand.
      {{{7, u" Rossi "_s}}, "DestinatarioRagioneSociale", u" Rossi "_s},
  };
  // The expected values carry a type as well as a content. The barcode is compared as a string, so
  // reading it as a number, which would lose the zeros of 000123456, would fail here.
  for (const Case& c : cases) EXPECT_EQ(Read(c.fields, c.column), c.value) << c.column;
  // Peso is asked for each time, yet four of the five bad values stand in other fields: one
  // unreadable field refuses the record. An empty barcode is an error, while the empty weight
  // above is 0.
  for (const auto& [field, bad] : std::vector<std::pair<int, QString>>{
           {12, u"1.234,5"_s}, {13, u"due"_s}, {1, u""_s}, {1, u"12AB"_s}, {21, u"€ 5"_s}})
    EXPECT_THROW(Read({{field, bad}}, "Peso"), core::ConversionError) << field << " " << bad.toStdString();
}

class ZembrottaImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Zembrotta Express"_s, 5, 2, 0);
    activatePartner("Zembrotta", customer_, "ZE*.csv");
    addDeliveryTypes({{1, "Normale"}});
    // A fixed rate for Milan 20100 in the band of 1 kg, and one for any province.
    exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
         u"VALUES (%1, 'MI', '20100', 0, 10, 6.5, 99, True)"_s.arg(customer_));
    // A3 goes to RM, which has no row of its own, and is charged from this one: 2 parcels at 9
    // make 18. ProvinciaTariffa is 99 in both rows, so a charge taken from that column would stand
    // out as 198.
    exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
         u"VALUES (%1, 'ZZ', '', 0, 10, 9, 99, True)"_s.arg(customer_));
    showWindow();
  }
  // The code must be the joined one, such as "A1 - R-1", and goes into the SQL unescaped, so it
  // may not contain a quote.
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }
  QVariant bordereau(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Borderau WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }

  int customer_ = 0;
};

TEST_F(ZembrottaImportTest, AFileBecomesPricedShipmentsInOneBordereauPerDate) {
  // A1 and A2 keep the default date, 5 March 2025, and A3 moves to the 6th, which gives two
  // bordereaux. The service line between records is passed over, and the empty line at the end
  // closes the reading without an error.
  const QString path = write(u"ZE0305.csv"_s,
                             {kHeading,
                              ZembrottaLine({{2, u"A1"_s}, {14, u"R-1"_s}, {12, u"3"_s}}),
                              u"riga di servizio: saltata"_s,
                              ZembrottaLine({{2, u"A2"_s}, {14, u"R-2"_s}, {12, u"480,5"_s}, {1, u"0042"_s}}),
                              ZembrottaLine({{2, u"A3"_s}, {14, u"R-3"_s}, {3, u"06/03/2025"_s}, {10, u"RM"_s},
                                             {11, u"00100"_s}, {9, u"Roma"_s}}),
                              QString()});
  EXPECT_EQ(import(24, path), kSuccess);
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Zembrotta Express (ZE*.csv)|*.csv"_s);

  EXPECT_EQ(count(u"Spedizioni"_s), 3);
  // Province and postcode choose the row, whatever the weight: 3 kg and 480.5
  // kg alike, each charged its 2 parcels at the row's rate.
  EXPECT_DOUBLE_EQ(of("A1 - R-1", "ImportoCompetenze").toDouble(), 2 * 6.5);
  EXPECT_DOUBLE_EQ(of("A2 - R-2", "ImportoCompetenze").toDouble(), 2 * 6.5);
  EXPECT_DOUBLE_EQ(of("A3 - R-3", "ImportoCompetenze").toDouble(), 2 * 9);
  // The barcode keeps its leading zeros in the archive too.
  EXPECT_EQ(of("A2 - R-2", "CodiceBarre").toString(), u"0042"_s);
  EXPECT_DOUBLE_EQ(of("A2 - R-2", "Peso").toDouble(), 480.5);
  EXPECT_EQ(of("A3 - R-3", "TipoDestinazione").toString(), u"Capoluogo"_s);
  EXPECT_EQ(of("A3 - R-3", "TipoDestinazione_codice").toString(), u"C"_s);
  EXPECT_EQ(of("A1 - R-1", "TipoPorto").toString(), u"Porto Franco"_s);
  EXPECT_EQ(of("A1 - R-1", "TipoConsegna").toString(), u"Normale"_s);
  EXPECT_EQ(of("A1 - R-1", "StatoConsegna").toString(), u"Da Consegnare"_s);
  EXPECT_EQ(of("A1 - R-1", "Note1").toString(), u"consegna al mattino"_s);
  EXPECT_EQ(of("A1 - R-1", "Numero_Bolla_Fattura").toString(), u"DDT-9"_s);
  EXPECT_EQ(of("A1 - R-1", "MittenteComune").toString(), u"Bologna"_s);
  EXPECT_DOUBLE_EQ(of("A1 - R-1", "ImportoContrassegno").toDouble(), 100.5);
  EXPECT_EQ(of("A1 - R-1", "Data_Bolla_Fattura").toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(of("A1 - R-1", "AnnoBollettazione").toInt(), 2025);

  EXPECT_EQ(count(u"Borderau"_s), 2);
  EXPECT_EQ(bordereau("ZE-20250305", "TotaleSpedizioni").toInt(), 2);
  // Two shipments at 2 * 6.5 make 26, and their weights 3 and 480.5 make the 483.5 below. A3
  // belongs to the next day and must not be in either sum.
  EXPECT_DOUBLE_EQ(bordereau("ZE-20250305", "TotaleCompetenze").toDouble(), 26);
  EXPECT_DOUBLE_EQ(bordereau("ZE-20250305", "TotalePeso").toDouble(), 483.5);
  EXPECT_EQ(bordereau("ZE-20250305", "Data").toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(bordereau("ZE-20250306", "TotaleSpedizioni").toInt(), 1);
  // The shipment points to its bordereau by Id, not by code.
  EXPECT_EQ(of("A3 - R-3", "Borderau_id"), bordereau("ZE-20250306", "Id"));

  // The same file again adds nothing and leaves the totals alone.
  EXPECT_EQ(import(24, path), kNothingNew);
  EXPECT_EQ(count(u"Spedizioni"_s), 3);
  EXPECT_EQ(count(u"Borderau"_s), 2);
  // Were the known shipments added to the totals again, this would no longer be 2.
  EXPECT_EQ(bordereau("ZE-20250305", "TotaleSpedizioni").toInt(), 2);
}

// A shipment is recognised by its code whatever its date: A1 returns dated 7 March and is still
// left out.
TEST_F(ZembrottaImportTest, AShipmentListedAgainOnALaterDayIsNotImportedTwice) {
  EXPECT_EQ(import(24, write(u"ZE1.csv"_s, {kHeading, ZembrottaLine({{2, u"A1"_s}, {14, u"R-1"_s}})})), kSuccess);
  EXPECT_EQ(import(24, write(u"ZE2.csv"_s, {kHeading, ZembrottaLine({{2, u"A1"_s}, {14, u"R-1"_s}, {3, u"07/03/2025"_s}}),
                                            ZembrottaLine({{2, u"A9"_s}, {14, u"R-9"_s}, {3, u"07/03/2025"_s}})})),
            SuccessWithKnown(1));
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'A1 - R-1'"_s), 1);
  // Only A9 counts for the new day; the repeated A1 must not swell the total of a bordereau it
  // does not belong to.
  EXPECT_EQ(bordereau("ZE-20250307", "TotaleSpedizioni").toInt(), 1);
}

// What follows a very short or empty line decides its meaning. With no record after it, it ends
// the reading, even if a longer line of other text comes next; with a record after it, the whole
// file is refused. Each refused file that has a good record before the fault must leave that
// record out too, so an import is all or nothing. Rows are counted from the heading, so the line
// after the first record is row 3.
TEST_F(ZembrottaImportTest, LineRules) {
  const QString record = ZembrottaLine({{2, u"A1"_s}, {14, u"R-1"_s}});
  const QString later = ZembrottaLine({{2, u"A2"_s}, {14, u"R-2"_s}});
  struct Case {
    const char* name;
    QStringList lines;
    QString message;
    int imported;
  } cases[] = {
      {"only the heading", {kHeading}, u"Il file non contiene spedizioni da importare."_s, 0},
      {"a line of 30 characters is passed over", {kHeading, QString(30, u'x'), record}, kSuccess, 1},
      {"a line of 4 characters at the end ends the reading", {kHeading, record, later, u"fine"_s, u"\x1a"_s}, kSuccess,
       2},
      {"an empty line at the end ends the reading", {kHeading, record, QString(), QString(30, u'x')}, kSuccess, 1},
      {"a line of 4 characters between records imports nothing", {kHeading, record, u"fine"_s, later},
       QString::fromUtf16(partnerimport::kShortLineMessage) + u"\n(riga 3 del file)"_s, 0},
      {"an empty line between records imports nothing", {kHeading, record, QString(), later},
       QString::fromUtf16(partnerimport::kShortLineMessage) + u"\n(riga 3 del file)"_s, 0},
      {"a bad date mid-file imports nothing",
       {kHeading, record, ZembrottaLine({{2, u"A3"_s}, {3, u"31/02/2025"_s}}), later},
       u"'31/02/2025' non è una data valida (campo 3)\n(riga 3 del file)"_s, 0},
      {"an empty barcode imports nothing", {kHeading, record, ZembrottaLine({{2, u"A4"_s}, {1, u""_s}})},
       u"'' non è un codice numerico valido (campo 1)\n(riga 3 del file)"_s, 0},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Most cases use the same record A1 - R-1. Left in the archive from an earlier case, it would
    // be taken as already known and change both the message and the count.
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    EXPECT_EQ(import(24, write(u"ZE-%1.csv"_s.arg(++file), c.lines)), c.message);
    EXPECT_EQ(count(u"Spedizioni"_s), c.imported);
    // Both records carry the default date, so even the case that imports two makes one bordereau,
    // and a refused file must not leave an empty one behind.
    EXPECT_EQ(count(u"Borderau"_s), c.imported > 0 ? 1 : 0);
  }
}

TEST_F(ZembrottaImportTest, TheButtonsCarryThePartnersCustomers) {
  // Beside Zembrotta, the two workbook partners.
  core::PartnerCustomerName[3] = u"Fennaro Pallet Network"_s;
  // The index is not the button's number: entry 3 appears on button 6 and entry 16 on button 20.
  core::PartnerCustomerName[16] = u"Sobrenta Spa"_s;
  // SetUp showed the window before these two names were set, so the slots and buttons are brought
  // up to date here, before the captions are read.
  partnerimport::frmImportaTracciati->Partners->showSlots();
  partnerimport::frmImportaTracciati->placeButtons();
  forms::testkit::Driver d(partnerimport::frmImportaTracciati.get());
  for (const auto& [button, caption] : std::vector<std::pair<int, QString>>{
           {24, u"Zembrotta Express"_s}, {6, u"Fennaro Pallet Network"_s}, {20, u"Sobrenta Spa"_s}}) {
    auto* b = d.find<QPushButton>(u"btnCliente%1"_s.arg(button));
    // The assertion ends the test on a missing button, before the pointer is used below.
    ASSERT_NE(b, nullptr);
    // A widget counts as visible only when its parents are shown as well, so this also needs the
    // window itself to be open.
    EXPECT_TRUE(b->isVisible()) << button;
    EXPECT_EQ(b->text(), caption);
  }
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"partnerimport/importa-tracciati-nuovi-partner"_s)));
}

}  // namespace
}  // namespace partnerimporttest
