// The pieces the layouts are built of, as tables of cases: the fixed-width
// fields, the ";" cells, the file names and codes.
#include "partnerexport/FixedRecord.h"
#include "partnerexport/Layouts.h"
#include "partnerexport/OutcomeLayout.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace partnerexport;
using namespace Qt::StringLiterals;

TEST(LayoutRules, FixedFieldsTakeExactlyTheirWidth) {
  struct Case {
    QString value;
    int width;
    Pad pad;
    const char* written;
  };
  const Case cases[] = {
      {u"AB12"_s, 20, Pad::BlanksRight, "AB12                "},
      {u"ROSSI SRL"_s, 12, Pad::BlanksLeft, "   ROSSI SRL"},
      {u"7"_s, 2, Pad::ZerosLeft, "07"},
      {u"A7"_s, 5, Pad::ZerosLeft, "000A7"},
      {u"ROSSI SPEDIZIONI"_s, 5, Pad::BlanksRight, "ROSSI"},  // a name is cut, never lengthened
      {u"AB12345XYZ"_s, 7, Pad::ZerosLeft, "AB12345"},
      {QString(), 3, Pad::ZerosLeft, "000"},
      {QString(), 3, Pad::BlanksRight, "   "},
      // Line breaks and control characters are blanks; a character the code
      // page lacks is one "?", one byte, whatever its length in UTF-16.
      {u"VIA\nUNO"_s, 8, Pad::BlanksRight, "VIA UNO "},
      {u"A\r\nB\tC\x01"_s, 7, Pad::BlanksRight, "A  B C "},
      {QString::fromUtf8("😀 BAR"), 6, Pad::BlanksLeft, " ? BAR"},
      {QString::fromUtf8("Łódź😀😀😀"), 6, Pad::BlanksRight, "?\xF3" "d???"},
  };
  for (const Case& c : cases) {
    FixedRecord r(u"la spedizione X"_s);
    r.text(c.value, c.width, c.pad);
    EXPECT_EQ(r.line(), QString::fromLatin1(c.written)) << c.value.toStdString();
  }
  // Written whole: a code fits or stops the export; a last field of a line
  // of varying length is never cut.
  FixedRecord whole(u"la spedizione X"_s);
  whole.whole(u"7"_s, 2, Pad::ZerosLeft, kBranchField)
      .atLeast(u"AB\n1"_s, 6)
      .atLeast(u"Consegnato parzialmente"_s, 10);
  EXPECT_EQ(whole.line(), u"07AB 1  Consegnato parzialmente"_s);
}

TEST(LayoutRules, ACountOrAmountWiderThanItsFieldStopsNamingRowAndField) {
  FixedRecord r(u"la spedizione SP9"_s);
  r.count(7, 5, u"Colli"_s).amount(12.5, 7, 1, u"Peso"_s).count(12, 3, u"Numero"_s);
  EXPECT_EQ(r.line(), u"000070000125012"_s);
  struct Case {
    std::function<void(FixedRecord&)> write;
    const char* field;
  };
  const Case cases[] = {
      {[](FixedRecord& f) { f.count(123456, 5, u"Colli"_s); }, "Colli"},
      {[](FixedRecord& f) { f.count(1000, 3, u"Numero progressivo"_s); }, "Numero progressivo"},
      {[](FixedRecord& f) { f.amount(1e10, 13, 3, u"Importo"_s); }, "Importo"},
      {[](FixedRecord& f) { f.whole(u"123"_s, 2, Pad::ZerosLeft, kBranchField); }, "Filiale \"123\": al massimo 2 caratteri"},
      {[](FixedRecord& f) { f.whole(u"A😀B"_s, 2, Pad::BlanksRight, u"Codice"_s); }, "Codice"},
      // The amount as the user typed it, with the most the field holds.
      {[](FixedRecord& f) { f.amount(1000000, 7, 2, u"Peso"_s); }, "Peso 1.000.000,00: al massimo 99.999,99 nel tracciato"},
      {[](FixedRecord& f) { f.amount(1000000, 7, 1, u"Peso"_s); }, "Peso 1.000.000,00: al massimo 999.999,9 nel tracciato"},
      {[](FixedRecord& f) { f.count(123456, 5, u"Colli"_s); }, "Colli 123456: al massimo 99999 nel tracciato"},
  };
  for (const Case& c : cases) {
    FixedRecord f(u"la spedizione SP9"_s);
    try {
      c.write(f);
      ADD_FAILURE() << c.field << " did not stop";
    } catch (const OutcomeError& e) {
      EXPECT_TRUE(e.message().contains(u"SP9"_s)) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.field))) << e.message().toStdString();
    }
  }
}

TEST(LayoutRules, DelimitedCellsAreClosedBySemicolonsThatValuesCannotBreak) {
  DelimitedLine l;
  l.cell(u"Spedizioni chiuse"_s).cell({}).cell(u"VIA UNO; 1"_s).cell(u"riga\r\ndue"_s).cell(u"a\tb\x1f"_s);
  EXPECT_EQ(l.line(), u"Spedizioni chiuse;;VIA UNO  1;riga  due;a b ;"_s);
}

TEST(LayoutRules, FileNamesAndCodes) {
  // The date part has no leading zeros: 12 January and 2 November agree.
  EXPECT_EQ(DatePart(QDate(2024, 3, 7)), u"202437"_s);
  EXPECT_EQ(DatePart(QDate(2024, 1, 12)), DatePart(QDate(2024, 11, 2)));
  EXPECT_EQ(DatePart(QDate(2024, 12, 25)), u"20241225"_s);
  const FileNameInputs acme{u"ACME"_s, u"202437"_s, QString()};
  const FileNameInputs own{u"ACME"_s, u"202437"_s, u"PROPRIO.TXT"_s};
  EXPECT_EQ(DatedName(u".txt"_s)(acme), u"EsitiACME_202437.txt"_s);
  EXPECT_EQ(OptionElseDatedName(u"_ntdkeci.txt"_s)(acme), u"EsitiACME_202437_ntdkeci.txt"_s);
  EXPECT_EQ(OptionElseDatedName(u"_ntdkeci.txt"_s)(own), u"PROPRIO.TXT"_s);
  EXPECT_EQ(FixedName(u"CORRCONS.FXT"_s)(own), u"CORRCONS.FXT"_s);
  EXPECT_EQ(DatePartName(u"ESITI_TAVELCO_"_s, u".txt"_s)(acme), u"ESITI_TAVELCO_202437.txt"_s);
  EXPECT_EQ(DatePartName({}, u"-Esportazione.csv"_s)(acme), u"202437-Esportazione.csv"_s);
  // A customer name proposes a name in the chosen folder: no separators,
  // no "..", no control characters.
  struct Name {
    const char* customer;
    const char* proposed;
  };
  for (const Name& n : {Name{"x/../../fuori", "Esitixfuori_202437.txt"}, Name{"../Ombrava/A&B", "EsitiOmbravaAB_202437.txt"},
                        Name{"C:\\Dati\\ACME", "EsitiCDatiACME_202437.txt"}, Name{"A\nB\tC", "EsitiABC_202437.txt"}}) {
    const FileNameInputs in{QString::fromUtf8(n.customer), u"202437"_s, QString()};
    EXPECT_EQ(DatedName(u".txt"_s)(in), QString::fromUtf8(n.proposed)) << n.customer;
    EXPECT_EQ(OptionElseDatedName(u".txt"_s)(in), QString::fromUtf8(n.proposed)) << n.customer;
  }

  struct Image {
    const char* stored;
    const char* name;
  };
  for (const Image& c : {Image{"C:\\foto\\AB123.jpg", "AB123"}, Image{"/srv/a.b.pdf", "a.b"},
                         Image{"senzapunto", "senzapunto"}, Image{"", ""}})
    EXPECT_EQ(ImageName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.name)) << c.stored;
  EXPECT_EQ(ImageListName(u"ACME"_s, QDate(2024, 3, 7)), u"Esiti_ImmaginiACME_202437.txt"_s);
  // Nothing of a customer name can lead the list out of its folder.
  EXPECT_EQ(ImageListName(u"../ACME"_s, QDate(2024, 3, 7)), u"Esiti_ImmaginiACME_202437.txt"_s);
  EXPECT_EQ(ImageListName(u"A/B S.r.l."_s, QDate(2024, 3, 7)), u"Esiti_ImmaginiAB Srl_202437.txt"_s);
  // A name the file system would refuse is cut to its 255 bytes, whole
  // characters kept, and a file of that name can be written.
  for (const QString& longName : {QString(300, u'A'), QString(150, u'à'), QString(100, QChar(0x904B))}) {
    const QString name = ImageListName(longName, QDate(2024, 3, 7));
    EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
    EXPECT_GE(QFile::encodeName(name).size(), 252) << name.toStdString();
    EXPECT_TRUE(name.startsWith(u"Esiti_Immagini"_s + longName.left(10)));
    EXPECT_TRUE(name.endsWith(u"_202437.txt"_s));
    EXPECT_FALSE(name.contains(QChar(QChar::ReplacementCharacter)));
    testsupport::TempDir dir;
    QFile file(dir.file(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
  }

  struct State {
    QVariant id;
    const char* code;
  };
  for (const State& s : {State{1, "C   "}, State{2, "RCD "}, State{4, "GIA "}, State{5, "RIE "}, State{3, "NC  "},
                         State{QVariant(), "NC  "}})
    EXPECT_EQ(DeliveryStateCode(s.id), QString::fromLatin1(s.code)) << s.id.toString().toStdString();
}

}  // namespace
