// The records of the eight fixed-width partners read through their layouts:
// codes, numbers, dates and the rules of each partner, one record at a time.

#include "core/Errors.h"
#include "partnerimport/FixedLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/PartnerRecords.h"

#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using namespace partnerimport;
using namespace Qt::StringLiterals;

// Each test here builds one fixed-width line with a partner's record helper, overwrites character
// positions with at(first, last, text) or cuts the line with length(n), and reads it through a
// layout with ReadRecord. Positions count from 1 and both ends belong to the field. The values are
// then checked by shipment column name, and input that cannot be converted must end in
// core::ConversionError. The records share no state except kToday, which is passed in as the
// current date and comes back as the bordereau date when a record has no usable one.
const QDate kToday(2026, 12, 17);

// The line is read anew on each call. A null value gives 0 through toInt(), so tests that must
// tell null from zero compare the QVariant itself or call isNull().
QVariant Read(const ImportLayout& layout, const QString& line, const char* column) {
  return ReadRecord(layout, line, kToday).values.value(QString::fromLatin1(column));
}

TEST(FixedLayouts, OnTheirButtonsWithTheirInsertionsAndFilters) {
  struct Case {
    int button;
    const ImportLayout* layout;
    std::size_t columns;
    const char* filterEnd;
  } cases[] = {
      {2, &ColvettaLayout(), 34, "|*.*"},  {3, &ParvinaLayout(), 37, "|*.*"},
      {5, &DrumelloLayout(), 41, "|*.*"},  {10, &KelvaroLayout(), 46, "|*.txt"},
      {12, &MortaviLayout(), 43, "|*.txt"}, {14, &NuvessaLayout(), 44, "|*.txt"},
      {15, &OmbravaLayout(), 41, "|*.txt"}, {17, &QuorvidaLayout(), 44, "|*.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Addresses are compared, not contents: the button table must hand out the same object as the
    // layout's own function. The carriage test below also relies on this identity to recognise
    // Parvina.
    EXPECT_EQ(LayoutOfButton(c.button), c.layout);
    EXPECT_EQ(c.layout->insert.size(), c.columns);
    EXPECT_EQ(c.layout->filterEnd, QString::fromLatin1(c.filterEnd));
    QStringList names;
    for (const InsertColumn& i : c.layout->insert) names << QString::fromUtf16(i.shipmentColumn);
    // removeDuplicates() returns how many names it dropped, so 0 proves that no shipment column is
    // filled twice by one insertion.
    EXPECT_EQ(names.removeDuplicates(), 0);
  }
}

TEST(FixedLayouts, ColvettaAndParvinaCarriageDestinationLabelsAndDates) {
  // Which amount counts depends on the carriage code. With code 1 the amount to collect (97-104)
  // decides: zero gives 1 even with 50.00 of cash on delivery, 12.00 gives 3. With code 2 the cash
  // on delivery (105-113) decides: 50.00 gives 4, zero gives 2, whatever there is to collect. A
  // blank or unknown code leaves both columns null.
  struct Case {
    const char* name;
    const char* carriage;
    const char* toCollect;
    const char* cashOnDelivery;
    QVariant id;
    QVariant text;
  } cases[] = {
      {"1 with cash on delivery only", "01", "00000000", "000005000", 1, u"Porto Franco"_s},
      {"1 with 12.00 to collect", "1", "00001200", "000005000", 3, u"Franco con Contrassegno"_s},
      {"2 with 50.00 cash on delivery", "02", "00001200", "000005000", 4, u"Assegnato con Contrassegno"_s},
      {"2 without cash on delivery", "02", "00001200", "000000000", 2, u"Porto Assegnato"_s},
      {"blank", "", "00001200", "000005000", QVariant(), QVariant()},
      {"3", "03", "00001200", "000005000", QVariant(), QVariant()},
  };
  for (const ImportLayout* layout : {&ColvettaLayout(), &ParvinaLayout()}) {
    const bool parvina = layout == &ParvinaLayout();
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << layout->partnerKey.toStdString() << ": " << c.name);
      const QString line = ColvettaRecord("0012345", parvina)
                               .at(229, 230, c.carriage)
                               .at(97, 104, c.toCollect)
                               .at(105, 113, c.cashOnDelivery);
      const StagedRecord r = ReadRecord(*layout, line, kToday);
      EXPECT_EQ(r.values.value(u"TipoPorto_id"_s), c.id);
      EXPECT_EQ(r.values.value(u"TipoPorto"_s), c.text);
      // carriageId repeats the column as a plain int, so the null id of an unknown code must
      // appear there as 0.
      EXPECT_EQ(r.carriageId, c.id.toInt());
    }
    SCOPED_TRACE(layout->partnerKey.toStdString());
    const QString line = ColvettaRecord("0012345", parvina);
    const StagedRecord r = ReadRecord(*layout, line, kToday);
    EXPECT_EQ(r.values.value(u"NumeroSpedizione"_s).toInt(), 12345);
    EXPECT_EQ(r.values.value(u"NumEtichette"_s).toInt(), 2);  // 1003 less 1001
    EXPECT_EQ(r.chiefTown, true);
    EXPECT_EQ(r.values.value(u"DataBolla_Fattura"_s).toDate(), QDate(2024, 3, 10));
    EXPECT_EQ(r.values.value(u"AnnoBollettazione"_s).toString(), u"2024"_s);
    EXPECT_EQ(r.values.value(u"DataBordero"_s).toDate(), QDate(2024, 3, 11));
    EXPECT_EQ(r.values.value(u"NumeroBordero"_s).toInt(), 77);
    EXPECT_EQ(r.values.value(u"Tipo_Cons"_s).toInt(), parvina ? 2 : 1);
    EXPECT_EQ(r.values.value(u"MittenteRagioneSociale"_s).toString(), u"Mittente Srl"_s);
    EXPECT_EQ(r.values.value(u"DisposizioniConsegna"_s).toString(), u"Piano terra"_s);
    for (const char* destination : {"C", "0", ""})
      EXPECT_EQ(ReadRecord(*layout, Record(ColvettaRecord("1", parvina)).at(96, 96, destination), kToday).chiefTown,
                false);
    // Six zeros, or 1 January 2000: the bordereau of today; the document date stays empty.
    for (const char* date : {"000000", "000101"})
      EXPECT_EQ(Read(*layout, ColvettaRecord("1", parvina).at(231, 236, date), "DataBordero").toDate(), kToday);
    // The year is derived from the document date and is null along with it. Today stands in for a
    // missing bordereau date but not for this one.
    const StagedRecord noDate = ReadRecord(*layout, ColvettaRecord("1", parvina).at(211, 216, "000000"), kToday);
    EXPECT_TRUE(noDate.values.value(u"DataBolla_Fattura"_s).isNull());
    EXPECT_TRUE(noDate.values.value(u"AnnoBollettazione"_s).isNull());
  }
  const QString parvina = ColvettaRecord("1", true);
  EXPECT_EQ(Read(ParvinaLayout(), parvina, "Numero_BollaFattura").toString(), u"DDT15"_s);
  EXPECT_EQ(Read(ParvinaLayout(), parvina, "Data_Cons_Tassativa").toDate(), QDate(2024, 3, 20));
  EXPECT_EQ(Read(ParvinaLayout(), parvina, "DestinatarioCap").toString(), u"20100"_s);
  EXPECT_EQ(Read(ParvinaLayout(), parvina, "GiornoChiusura_id").toInt(), 5);
  EXPECT_EQ(Read(ParvinaLayout(), parvina, "NumBancali").toInt(), 3);
  // Position 316 is translated, not copied: 2 becomes 4 and 3 becomes 5, while blank counts as 0
  // and gives 1. A number outside the list gives null, but a letter, as in the check after the
  // loop, refuses the whole record because the field has to convert to a number.
  struct Delivery {
    const char* code;
    QVariant tipoCons;
  } deliveries[] = {{"", 1}, {"0", 1}, {"1", 2}, {"2", 4}, {"3", 5}, {"4", QVariant()}};
  for (const Delivery& d : deliveries)
    EXPECT_EQ(Read(ParvinaLayout(), ColvettaRecord("1", true).at(316, 316, d.code), "Tipo_Cons"), d.tipoCons) << d.code;
  EXPECT_THROW(ReadRecord(ParvinaLayout(), ColvettaRecord("1", true).at(316, 316, "X"), kToday), core::ConversionError);
  // A 300-character line: what lies past its end reads blank.
  const StagedRecord shortLine = ReadRecord(ParvinaLayout(), ColvettaRecord("1", true).length(300), kToday);
  // Position 316 lies past the cut at 300, so the delivery code reads blank and takes the default
  // 1 instead of failing.
  EXPECT_EQ(shortLine.values.value(u"Tipo_Cons"_s).toInt(), 1);
  EXPECT_EQ(shortLine.values.value(u"GiornoChiusura_id"_s).toInt(), 0);
  EXPECT_EQ(shortLine.values.value(u"NumBancali"_s).toInt(), 0);
  EXPECT_EQ(Read(ColvettaLayout(), ColvettaRecord("1"), "Volume").toDouble(), 0.0);
}

TEST(FixedLayouts, DrumelloReadsDayFirstDatesAndMarksPhoneNotices) {
  const QString line = DrumelloRecord("A0001");
  const StagedRecord r = ReadRecord(DrumelloLayout(), line, kToday);
  EXPECT_EQ(r.values.value(u"DataBolla_Fattura"_s).toDate(), QDate(2016, 3, 15));
  EXPECT_EQ(r.values.value(u"AnnoBollettazione"_s).toString(), u"2016"_s);
  EXPECT_EQ(r.values.value(u"NumeroSpedizione"_s).toString(), u"A0001"_s);
  EXPECT_EQ(r.values.value(u"MittenteCap"_s).toString(), u"09100"_s);
  EXPECT_EQ(r.values.value(u"DestinatarioRagioneSociale"_s).toString(), u"Rossi Mario"_s);
  EXPECT_DOUBLE_EQ(r.values.value(u"MetriLineari"_s).toDouble(), 1.5);
  EXPECT_DOUBLE_EQ(r.values.value(u"Peso"_s).toDouble(), 42.3);
  // Any amount to collect: still carriage paid.
  EXPECT_EQ(r.values.value(u"TipoPorto"_s).toString(), u"Porto Franco"_s);
  EXPECT_EQ(r.values.value(u"Tipo_Cons"_s).toInt(), 1);
  EXPECT_EQ(r.values.value(u"SpeseTelefoniche"_s).toInt(), 0);
  // The phone charge is worked out from the text of the notes. "Prea avviso" in the second note
  // sets it to 1, while "chiamare tel" in the first leaves it at 0.
  EXPECT_EQ(Read(DrumelloLayout(), DrumelloRecord("1").at(357, 406, "Prea avviso"), "SpeseTelefoniche").toInt(), 1);
  EXPECT_EQ(Read(DrumelloLayout(), DrumelloRecord("1").at(307, 356, "chiamare tel"), "SpeseTelefoniche").toInt(), 0);
  // A 400-character line: the second note cut at its end, no pallets.
  const QString cutLine = DrumelloRecord("1").at(357, 406, "Nota lunga fino in fondo").length(370);
  const StagedRecord cut = ReadRecord(DrumelloLayout(), cutLine, kToday);
  // The note starts at 357 and the line stops at 370, which leaves 14 characters: "Nota lunga
  // fin".
  EXPECT_EQ(cut.values.value(u"Note2"_s).toString(), u"Nota lunga fin"_s);
  EXPECT_EQ(cut.values.value(u"NumBancali"_s).toInt(), 0);
}

TEST(FixedLayouts, KelvaroNumbersWeightsCodesAndIgnoredDays) {
  const StagedRecord r = ReadRecord(KelvaroLayout(), KelvaroRecord("000000000012345"), kToday);
  // The zeros that pad the number to 15 characters are dropped, though the result is kept as text.
  EXPECT_EQ(r.values.value(u"NumeroSpedizione"_s).toString(), u"12345"_s);
  EXPECT_EQ(r.values.value(u"Numero_BollaFattura"_s).toString(), u"12345"_s);
  EXPECT_DOUBLE_EQ(r.values.value(u"Peso"_s).toDouble(), 42.3);
  EXPECT_EQ(r.values.value(u"TipoPorto"_s).toString(), u"Porto Franco"_s);
  EXPECT_EQ(r.values.value(u"Tipo_Cons"_s).toInt(), 2);
  EXPECT_EQ(r.values.value(u"GiornoChiusura_id"_s).toInt(), 3);
  EXPECT_EQ(r.values.value(u"NumeroBordero"_s).toString(), u"77"_s);
  EXPECT_EQ(r.values.value(u"CodiceBarre"_s).toString(), u"BC0001"_s);
  EXPECT_DOUBLE_EQ(r.values.value(u"AltriDatiEconomici"_s).toDouble(), 7.0);
  // The decimals are implied by the field: one for the weight (0001234 is 123.4) and two for the
  // volume (00150 is 1.5). EXPECT_EQ compares these doubles exactly, so a scaling that rounds the
  // last bit differently would fail here.
  EXPECT_EQ(Read(KelvaroLayout(), KelvaroRecord("1").at(150, 156, "0001234"), "Peso").toDouble(), 123.4);
  EXPECT_EQ(Read(KelvaroLayout(), KelvaroRecord("1").at(157, 161, "00150"), "Volume").toDouble(), 1.5);
  // Neither a lowercase f nor a blank leaves the terms empty: both fall to 2, whereas a blank code
  // gives null in the Colvetta layout.
  for (const char* carriage : {"f", ""})
    EXPECT_EQ(Read(KelvaroLayout(), KelvaroRecord("1").at(1, 1, carriage), "TipoPorto_id").toInt(), 2) << carriage;
  EXPECT_TRUE(Read(KelvaroLayout(), KelvaroRecord("1").at(173, 173, "t"), "Tipo_Cons").isNull());
  // The digit is taken and a letter after it ignored, so "3M" is day 3. Without a digit the day
  // must be null rather than 0, which is why the variants are compared directly.
  struct Day {
    const char* text;
    QVariant day;
  } days[] = {{"3", 3}, {"3M", 3}, {"M", QVariant()}, {"m", QVariant()}, {"P", QVariant()},
              {"t", QVariant()}, {"X", QVariant()}, {"", QVariant()}};
  for (const Day& d : days)
    EXPECT_EQ(Read(KelvaroLayout(), KelvaroRecord("1").at(516, 522, d.text), "GiornoChiusura_id"), d.day) << d.text;
  // 31 December 1999: the document date as read, the bordereau of today.
  const StagedRecord old = ReadRecord(KelvaroLayout(), KelvaroRecord("1").at(17, 24, "19991231"), kToday);
  // One field, 17-24, feeds all three values checked here. A day before 2000 is still good enough
  // for the document and its year, but not for the bordereau.
  EXPECT_EQ(old.values.value(u"DataBolla_Fattura"_s).toDate(), QDate(1999, 12, 31));
  EXPECT_EQ(old.values.value(u"DataBordero"_s).toDate(), kToday);
  EXPECT_EQ(old.values.value(u"AnnoBollettazione"_s).toString(), u"1999"_s);
  // 195 characters: everything after the carriage amount blank.
  const StagedRecord shortLine = ReadRecord(KelvaroLayout(), KelvaroRecord("1").length(195), kToday);
  EXPECT_EQ(shortLine.values.value(u"CodiceBarre"_s).toString(), QString());
  // The bordereau number passes through a numeric conversion before it becomes text, so a blank
  // field yields "0" and not an empty string. The bar code above is plain text and stays empty.
  EXPECT_EQ(shortLine.values.value(u"NumeroBordero"_s).toString(), u"0"_s);
  EXPECT_DOUBLE_EQ(shortLine.values.value(u"AltriDatiEconomici"_s).toDouble(), 0);
  // Past 603 nothing is read.
  EXPECT_EQ(ReadRecord(KelvaroLayout(), KelvaroRecord("1").text + u"XYZ 999"_s, kToday).values,
            ReadRecord(KelvaroLayout(), KelvaroRecord("1"), kToday).values);
}

TEST(FixedLayouts, MortaviAndQuorvidaProvincesCarriageAndYear) {
  const StagedRecord m = ReadRecord(MortaviLayout(), MortaviRecord("A0000001"), kToday);
  EXPECT_EQ(m.values.value(u"DestinatarioProvincia"_s).toString(), u"MI"_s);
  EXPECT_EQ(m.values.value(u"MittenteProvincia"_s).toString(), u"TO"_s);
  EXPECT_EQ(m.values.value(u"Numero_BollaFattura"_s).toString(), u"A0000001"_s);
  EXPECT_EQ(m.values.value(u"TipoPorto_id"_s).toInt(), 1);
  EXPECT_DOUBLE_EQ(m.values.value(u"Peso"_s).toDouble(), 42.3);
  EXPECT_DOUBLE_EQ(Read(MortaviLayout(), MortaviRecord("1").at(418, 423, "001500"), "Volume").toDouble(), 1.5);
  // The same helper builds both partners' records, and its second argument selects the Quorvida
  // form. There the province holds three characters, "MIL" against "MI", and the document number
  // keeps its zeros as "000".
  const StagedRecord q = ReadRecord(QuorvidaLayout(), MortaviRecord("Q0000000001", true), kToday);
  EXPECT_EQ(q.values.value(u"DestinatarioProvincia"_s).toString(), u"MIL"_s);
  EXPECT_EQ(q.values.value(u"MittenteLocalita"_s).toString(), u"Torino"_s);
  EXPECT_EQ(q.values.value(u"AnnoBollettazione"_s).toString(), u"2024"_s);
  EXPECT_EQ(q.values.value(u"Numero_BollaFattura"_s).toString(), u"000"_s);
  EXPECT_DOUBLE_EQ(q.values.value(u"Anticipata"_s).toDouble(), 5.0);
  // Code 3 gives 2, with or without its leading zero, and the other numbers tried give 1, even the
  // unknown 77. There is no null result here as there is for Colvetta.
  struct Case {
    const char* code;
    int id;
  } cases[] = {{"02", 1}, {"03", 2}, {"01", 1}, {"3", 2}, {"77", 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Read(QuorvidaLayout(), MortaviRecord("1", true).at(448, 449, c.code), "TipoPorto_id").toInt(), c.id)
        << c.code;
  EXPECT_THROW(ReadRecord(QuorvidaLayout(), MortaviRecord("1", true).at(448, 449, ""), kToday), core::ConversionError);
  // A line of 447 characters ends just before the carriage code at 448-449. The code then reads
  // blank, which this layout refuses, so here a short line is an error and not a set of defaults.
  EXPECT_THROW(ReadRecord(QuorvidaLayout(), MortaviRecord("1", true).length(447), kToday), core::ConversionError);
}

// A whole number of a field past an integer's range (an exponent fits in
// three characters) is refused as a value that does not read, never
// converted.
TEST(FixedLayouts, WholeNumbersPastAnIntegersRangeAreRefused) {
  // 9e9 is above 2,147,483,647, the largest 32-bit int, and 1e300 is beyond 64 bits too. In the
  // third case the label count would be -9.9e18 less 9.9e18, about -2e19, below the 64-bit minimum
  // of about -9.2e18. Converting a floating value outside the target's range is undefined in C++,
  // so the range has to be checked before the conversion.
  const struct {
    const char* name;
    QString line;
  } cases[] = {
      {"a carriage code of 9e9", NuvessaRecord("1").at(16, 18, "9e9")},
      {"a label number of 1e300", NuvessaRecord("1").at(401, 407, "1e300")},
      {"a label number 2e19 below the first", NuvessaRecord("1").at(394, 400, "9,9e18").at(401, 407, "-9,9e18")},
  };
  for (const auto& c : cases) EXPECT_THROW(ReadRecord(NuvessaLayout(), c.line, kToday), core::ConversionError) << c.name;
  // Within the range they read as before.
  EXPECT_EQ(Read(NuvessaLayout(), NuvessaRecord("1").at(394, 400, "1").at(401, 407, "1e3"), "NumEtichette").toLongLong(),
            999);
}

TEST(FixedLayouts, NuvessaAndOmbravaNumbersCodesAndDates) {
  const StagedRecord n = ReadRecord(NuvessaLayout(), NuvessaRecord("0000123"), kToday);
  // The shipment number is put together from the year, the branch and the record's number: 2024,
  // 01 and 0000123.
  EXPECT_EQ(n.values.value(u"NumeroSpedizione"_s).toString(), u"2024010000123"_s);
  EXPECT_EQ(n.values.value(u"AnnoBollettazione"_s).toString(), u"2024"_s);
  EXPECT_EQ(n.values.value(u"FilialeBollettazione"_s).toString(), u"01"_s);
  EXPECT_EQ(n.values.value(u"NumEtichette"_s).toInt(), 4);
  EXPECT_EQ(n.values.value(u"NumeroBordero"_s).toString(), u"12345"_s);
  EXPECT_EQ(n.values.value(u"Numero_BollaFattura"_s).toString(), u"12345"_s);
  EXPECT_EQ(n.values.value(u"TipoPorto"_s).toString(), u"Franco contro anticipata"_s);
  EXPECT_DOUBLE_EQ(n.values.value(u"Peso"_s).toDouble(), 42.3);
  EXPECT_DOUBLE_EQ(n.values.value(u"ImportoContrassegno"_s).toDouble(), 12.5);
  EXPECT_EQ(n.values.value(u"MittenteCodice"_s).toString(), u"123"_s);
  for (const char* carriage : {"001", "003", ""})
    EXPECT_EQ(Read(NuvessaLayout(), NuvessaRecord("1").at(16, 18, carriage), "TipoPorto"), u"Porto Franco"_s)
        << carriage;
  // A "1" at 546 overrides the letter at 533 and gives 3, even for a lowercase t that alone gives
  // null. A "2" there changes nothing, so T stays 2. The letters are case sensitive.
  struct Delivery {
    const char* code;
    const char* override;
    QVariant tipoCons;
  } deliveries[] = {{"", "", 1}, {"T", "", 2}, {"E", "", 4}, {"O", "", 4}, {"C", "", 6},
                    {"t", "", QVariant()}, {"t", "1", 3}, {"T", "1", 3}, {"T", "2", 2}};
  for (const Delivery& d : deliveries)
    EXPECT_EQ(Read(NuvessaLayout(), NuvessaRecord("1").at(533, 533, d.code).at(546, 546, d.override), "Tipo_Cons"),
              d.tipoCons)
        << d.code << d.override;
  // Ended at 450: the rest reads blank.
  const StagedRecord cut = ReadRecord(NuvessaLayout(), NuvessaRecord("1").length(450), kToday);
  EXPECT_EQ(cut.values.value(u"NumeroBordero"_s).toString(), u"0"_s);
  EXPECT_EQ(cut.values.value(u"NumBancali"_s).toInt(), 0);
  EXPECT_EQ(cut.values.value(u"Tipo_Cons"_s).toInt(), 1);
  EXPECT_DOUBLE_EQ(cut.values.value(u"AltriDatiEconomici"_s).toDouble(), 0);
  // The year is stored as text but must still read as a number.
  EXPECT_THROW(ReadRecord(NuvessaLayout(), NuvessaRecord("1").at(1, 4, "20X4"), kToday), core::ConversionError);

  const StagedRecord o = ReadRecord(OmbravaLayout(), OmbravaRecord("B0000001"), kToday);
  EXPECT_EQ(o.values.value(u"DataBolla_Fattura"_s).toDate(), QDate(2024, 3, 7));
  EXPECT_EQ(o.values.value(u"DataBordero"_s).toDate(), QDate(2024, 3, 7));
  EXPECT_EQ(o.values.value(u"AnnoBollettazione"_s).toString(), u"2024"_s);
  EXPECT_EQ(o.values.value(u"NumeroSpedizione"_s).toString(), u"B0000001"_s);
  EXPECT_EQ(o.values.value(u"Tipo_Cons"_s).toInt(), 4);
  EXPECT_EQ(o.values.value(u"NumBancali"_s).toInt(), 0);
  // The second argument replaces the record's date. Zeros leave the document date null, while the
  // bordereau takes today.
  const StagedRecord zeros = ReadRecord(OmbravaLayout(), OmbravaRecord("1", "00000000"), kToday);
  EXPECT_TRUE(zeros.values.value(u"DataBolla_Fattura"_s).isNull());
  EXPECT_EQ(zeros.values.value(u"DataBordero"_s).toDate(), kToday);
  struct Carriage {
    const char* code;
    QVariant id;
  } carriages[] = {{"1", 1}, {"5", 1}, {"7", 1}, {"9", 1}, {"2", 2}, {"3", 2},
                   {"8", 2}, {"4", 9}, {"6", 5}, {"0", QVariant()}, {"", QVariant()}};
  for (const Carriage& c : carriages)
    EXPECT_EQ(Read(OmbravaLayout(), OmbravaRecord("1").at(16, 16, c.code), "TipoPorto_id"), c.id) << c.code;
  EXPECT_EQ(Read(OmbravaLayout(), OmbravaRecord("1").at(16, 16, "6"), "TipoPorto"), u"Conto servizio"_s);
  // The letter at 763 is weighed together with the date at 764-771. E without a date gives 1, but
  // with one it gives 4; D then gives 5, and an unknown or blank letter gives 2.
  struct Delivery2 {
    const char* letter;
    const char* date;
    int tipoCons;
  } types[] = {{"E", "", 1}, {"E", "20032024", 4}, {"D", "20032024", 5}, {"X", "20032024", 2}, {"", "20032024", 2}};
  for (const Delivery2& t : types)
    EXPECT_EQ(Read(OmbravaLayout(), OmbravaRecord("1").at(763, 763, t.letter).at(764, 771, t.date), "Tipo_Cons"),
              t.tipoCons)
        << t.letter << t.date;
}

}  // namespace
}  // namespace partnerimporttest
