// The XML load list of a trip: the reader's values as tables of the
// partner's element table, the pricing rule of its entries, the files it
// refuses, and a list imported through button 11 as the office does it.

#include "partnerimport/LoadList.h"
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/LoadListRecords.h"
#include "shipments/TariffRule.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QFile>
#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using partnerimport::ImportError;
using partnerimport::ReadLoadList;

// The entry index counts from 0 and at() throws std::out_of_range when the list holds fewer
// records. A column the reader did not set comes back as an invalid QVariant, which toInt() turns
// into 0 and toString() into an empty text, so absence itself has to be tested with contains().
QVariant Value(const partnerimport::LoadListFile& f, std::size_t entry, const char16_t* column) {
  return f.file.records.at(entry).second.values.value(QString::fromUtf16(column));
}

// Without Anno the code is Filiale followed by Numero, "03" + "123", and the year falls back to
// 2000. With Anno "7" after Filiale "03", the "03" is dropped and "7" + "1" gives "71"; neither
// part is padded.
TEST(LoadList, TheTripItsCodeYearDatesDriverAndPlate) {
  struct Case {
    QString trip;
    const char* code;
    int year;
  } cases[] = {
      {kTrip, "1503123", 15},
      {u"<Viaggio><Codice><Filiale>03</Filiale><Numero>123</Numero></Codice></Viaggio>"_s, "03123", 2000},
      // Anno starts the code again wherever it stands.
      {u"<Viaggio><Codice><Filiale>03</Filiale><Anno>7</Anno><Numero>1</Numero></Codice></Viaggio>"_s, "71", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto list = ReadLoadList(LoadList({Entry{}}, c.trip));
    EXPECT_EQ(list.trip.code, QString::fromLatin1(c.code));
    EXPECT_EQ(list.trip.year, c.year);
    // The trip's code and year are expected a second time in the entry's own columns, since each
    // record is stored with the bordereau it belongs to.
    EXPECT_EQ(Value(list, 0, u"NumeroBordero").toString(), QString::fromLatin1(c.code));
    EXPECT_EQ(Value(list, 0, u"AnnoBollettazione").toInt(), c.year);
  }
  // The departure and arrival differ by a day so that a mix-up of the two shows.
  const auto list = ReadLoadList(LoadList({Entry{}}));
  EXPECT_EQ(list.trip.departure, QDate(2015, 3, 5));
  EXPECT_EQ(list.trip.arrival, QDate(2015, 3, 6));
  EXPECT_EQ(list.file.bordereauColumns.value(u"Autista"_s).toString(), u"Bianchi Luca"_s);
  EXPECT_EQ(list.file.bordereauColumns.value(u"Targa"_s).toString(), u"AB123CD"_s);
  EXPECT_EQ(list.file.bordereauColumns.value(u"DataArrivo"_s).toDate(), QDate(2015, 3, 6));
  // A second trip changes nothing; entries before the trip join no bordereau.
  const QString second = u"<Viaggio><Codice><Anno>99</Anno></Codice><Autista>Altro</Autista></Viaggio>"_s;
  // The entry stands ahead of both trips here. The three-argument arg() substitutes in one pass,
  // so a percent sign inside the inserted XML would not be taken for a place marker.
  const QByteArray before = u"<ListaDiCarico><RitiriConsegne>%1</RitiriConsegne>%2%3</ListaDiCarico>"_s
                                .arg(Entry{}.xml(), kTrip, second)
                                .toUtf8();
  const auto early = ReadLoadList(before);
  EXPECT_EQ(early.trip.code, u"1503123"_s);
  EXPECT_EQ(early.trip.driver, u"Bianchi Luca"_s);
  // The column must be missing, not merely empty, which is why this asks contains() and not
  // Value(). The year column is there all the same, with the 2000 of a list whose year is not
  // known yet.
  EXPECT_FALSE(early.file.records.front().second.values.contains(u"NumeroBordero"_s));
  EXPECT_EQ(Value(early, 0, u"AnnoBollettazione").toInt(), 2000);
}

// Each case changes at most one field of the default entry and looks at one column, so a failure
// points at one conversion.
TEST(LoadList, TheValuesOfAnEntry) {
  struct Case {
    const char* name;
    Entry entry;
    const char16_t* column;
    QVariant value;
  };
  Entry pickUp, lowerC, assigned, lowerPf, comma, longName, longPostcode;
  pickUp.kind = u"R"_s;
  // The kind is compared with its case: the default entry is a delivery, while a lower-case "c" is
  // expected to count as a pick-up.
  lowerC.kind = u"c"_s;
  assigned.terms = u"PA"_s;
  // The terms keep their case too. "PF" gives Porto Franco with id 1, but "pf" is not recognised
  // as such and ends as Porto Assegnato, the text that belongs to id 2.
  lowerPf.terms = u"pf"_s;
  comma.weight = u"12,5"_s;
  // Texts longer than their column are cut, not refused: 200 characters become 150 and the six
  // digits "201000" become "20100".
  longName.consignee = QString(200, u'x');
  longPostcode.postcode = u"201000"_s;
  const Case cases[] = {
      {"delivery", Entry{}, u"OrdineRitiro", false},
      {"pick-up", pickUp, u"OrdineRitiro", true},
      {"lower-case c", lowerC, u"OrdineRitiro", true},
      {"PF", Entry{}, u"TipoPorto_id", 1},
      {"PF text", Entry{}, u"TipoPorto", u"Porto Franco"_s},
      {"PA", assigned, u"TipoPorto_id", 2},
      {"pf", lowerPf, u"TipoPorto", u"Porto Assegnato"_s},
      {"shipment number", Entry{}, u"NumeroSpedizione", u"S201503000123"_s},
      {"barcode", Entry{}, u"CodiceBarre", u"8001"_s},
      {"weight with a point", Entry{}, u"Peso", 42.3},
      {"weight with a comma", comma, u"Peso", 12.5},
      {"parcels", Entry{}, u"Colli", 2},
      {"name cut", longName, u"DestinatarioRagioneSociale", QString(150, u'x')},
      {"postcode cut", longPostcode, u"DestinatarioCap", u"20100"_s},
      {"sender phone", Entry{}, u"MittenteTelefono", u"011 1"_s},
      {"document date", Entry{}, u"DataBolla_Fattura", QDate(2015, 3, 10)},
      {"departure as bordereau date", Entry{}, u"DataBordero", QDate(2015, 3, 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = ReadLoadList(LoadList({c.entry}));
    // In Qt 6 two QVariants of different types are equal only where both are numeric, so this
    // checks the type as well: a date left as text would not equal the QDate expected.
    EXPECT_EQ(Value(list, 0, c.column), c.value);
  }
}

TEST(LoadList, PackageVolumeAndTheVolumeReadBeforeOrAfterIt) {
  // The first row is 3 x 0.5 x 0.4 x 0.3 = 0.18 cubic metres. The second has a quantity but no
  // measures and must add nothing, so the sum stays 0.18.
  const QString packages =
      u"<Imballi><Riga><Quantita>3</Quantita><Lunghezza>50</Lunghezza><Larghezza>40</Larghezza>"
      u"<Altezza>30</Altezza></Riga><Riga><Quantita>9</Quantita></Riga></Imballi>"_s;
  Entry packed, before, after, noQuantity;
  packed.packages = packages;
  before.packages = packages;
  // A volume already read is kept: the result is 0.5, neither the packages' 0.18 nor the 0.68 of
  // both together.
  before.volume = u"0,5"_s;
  // A missing quantity counts as 0 and not as one package, so the full set of measures still gives
  // a volume of 0.
  noQuantity.packages = u"<Imballi><Riga><Lunghezza>50</Lunghezza><Larghezza>40</Larghezza><Altezza>30</Altezza>"
                        u"</Riga></Imballi>"_s;
  struct Case {
    const char* name;
    Entry entry;
    double volume;
  } cases[] = {
      {"three packages of 50 x 40 x 30 cm", packed, 0.18},
      {"a volume read before the packages", before, 0.5},
      {"no quantity", noQuantity, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = ReadLoadList(LoadList({c.entry}));
    // The volume is a sum of products of decimal fractions that binary doubles hold only nearly,
    // hence a tolerance in place of equality.
    EXPECT_NEAR(Value(list, 0, u"Volume").toDouble(), c.volume, 1e-9);
  }
  // A volume after the packages replaces theirs.
  QByteArray later = LoadList({packed});
  // QByteArray::replace changes each "</Ddt>" it finds. Should the entry's XML stop using that
  // tag, nothing would be inserted, the volume would stay 0.18 and the check below would fail.
  later.replace("</Ddt>", "</Ddt><ValoriQuantitativi><Volume>0,5</Volume></ValoriQuantitativi>");
  EXPECT_DOUBLE_EQ(Value(ReadLoadList(later), 0, u"Volume").toDouble(), 0.5);
  // The measures go in as centimetres and come out as cubic metres, the quantity first.
  EXPECT_DOUBLE_EQ(partnerimport::PackageVolume(3, 50, 40, 30), 3 * 0.5 * 0.4 * 0.3);
}

// The two converters are tried directly first, then through a whole list, where a value they
// refuse has to become an ImportError.
TEST(LoadList, NumbersAndDatesOfTheList) {
  EXPECT_EQ(partnerimport::LoadListNumber(u"12.5"_s), 12.5);
  EXPECT_EQ(partnerimport::LoadListNumber(u"12,5"_s), 12.5);
  // Point and comma both serve as the decimal sign, but a number holding both is refused rather
  // than read as 1.234 or 1234.5. Trailing text such as a unit is refused as well.
  EXPECT_FALSE(partnerimport::LoadListNumber(u"1.234,5"_s));
  EXPECT_FALSE(partnerimport::LoadListNumber(u"12 kg"_s));
  // The day comes first, with slashes or hyphens, and a time after the date is dropped. 05/03 is
  // therefore 5 March.
  EXPECT_EQ(partnerimport::LoadListDate(u"05/03/2015 14:30"_s), QDate(2015, 3, 5));
  EXPECT_EQ(partnerimport::LoadListDate(u"05-03-2015"_s), QDate(2015, 3, 5));
  // Day and month need two digits each, and the date must exist in the calendar, as 31 February
  // does not.
  EXPECT_FALSE(partnerimport::LoadListDate(u"5/3/2015"_s).isValid());
  EXPECT_FALSE(partnerimport::LoadListDate(u"31/02/2015"_s).isValid());
  // A value that does not read stops the list, naming the entry.
  Entry thousands, shortDate, wholeParcels;
  thousands.weight = u"1.234,5"_s;
  shortDate.documentDate = u"5/3/2015"_s;
  // Parcels are read as a whole number, so "3.0" is refused although its value is whole.
  wholeParcels.parcels = u"3.0"_s;
  for (const Entry& bad : {thousands, shortDate, wholeParcels}) {
    try {
      // A good entry goes first so that the bad one is the second, which fixes the number in the
      // message and shows that it counts from 1. The failure below is reached only when nothing
      // was thrown.
      ReadLoadList(LoadList({Entry{}, bad}));
      ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
      EXPECT_TRUE(e.text().endsWith(u"(voce 2 della lista di carico)"_s)) << e.text().toStdString();
    }
  }
}

TEST(LoadList, TheChargeableWeightOfAnEntry) {
  // Step A and volume factor PV of the customer, actual weight W, volume V:
  // the whole kilograms the tariff is looked up for.
  struct Case {
    // Volume times factor is a weight in units of 100 kg. 0.8 x 2.5 = 2, or 200 kg, beats 123.4 kg
    // and is already a multiple of 10. 0.2 x 2.5 is only 50 kg, so 123.4 is rounded up to 130.
    // With step 0 nothing is rounded and 123.4 is looked up as 123. At 20.5 the whole kilograms
    // are a multiple of 10 already, so it stays in the band of 20.
    int step;
    double factor, weight, volume;
    int kilograms;
  } cases[] = {
      {10, 2.5, 123.4, 0.8, 200}, {10, 2.5, 123.4, 0.2, 130}, {0, 2.5, 123.4, 0, 123},
      {10, 2.5, 20.5, 0, 20},     {10, 2.5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weight << " " << c.volume << " step " << c.step);
    EXPECT_EQ(static_cast<int>(std::trunc(shipments::ChargeableWeight(c.weight, c.volume, c.step, c.factor))),
              c.kilograms);
  }
}

TEST(LoadList, OutsideXmlIsRefusedWithoutExpandingAnything) {
  // Each entity repeats the one before it ten times: ten characters in the first make a million in
  // the sixth, and the driver's name would be ten million. The expected message names the DOCTYPE,
  // so the refusal comes from the declaration and not from the length of a text.
  const QByteArray bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE ListaDiCarico [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;"
      "&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">]>"
      "<ListaDiCarico><Viaggio><Autista>&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;</Autista></Viaggio></ListaDiCarico>";
  // This declaration points to a file outside the document. It is expected to fail with the same
  // DOCTYPE message, whatever that file holds.
  const QByteArray outside =
      "<?xml version=\"1.0\"?><!DOCTYPE ListaDiCarico SYSTEM \"file:///etc/passwd\"><ListaDiCarico/>";
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"entity bomb", bomb, "DOCTYPE"},
      {"outside resource", outside, "DOCTYPE"},
      {"not well formed", "<ListaDiCarico><Viaggio></ListaDiCarico>",
       "non è un XML ben formato (tag di apertura e di chiusura non corrispondenti"},
      {"empty", "", "non è un XML ben formato (nessun elemento nel documento, posizione 0)"},
      {"no load list", "<Altro><Viaggio/></Altro>", "Il file non contiene una lista di carico."},
      {"too big", QByteArray(partnerimport::kMaxLoadListBytes + 1, ' '), "troppo grande"},
      {"encoding unknown", "<?xml version=\"1.0\" encoding=\"EBCDIC\"?><ListaDiCarico/>", "EBCDIC"},
      // A reference to a control character would cut the name ("Ros") or hide in it.
      {"a reference to NUL", "<ListaDiCarico>\n<Viaggio><Autista>Ros&#0;si</Autista></Viaggio></ListaDiCarico>",
       "il riferimento \"&#0;\" a un carattere di controllo (riga 2)"},
      {"a hexadecimal reference", "<ListaDiCarico><Viaggio><Autista>Ros&#x1B;si</Autista></Viaggio></ListaDiCarico>",
       "il riferimento \"&#x1B;\" a un carattere di controllo (riga 1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ReadLoadList(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const ImportError& e) {
      // Only a part of the message is compared, read as UTF-8 because the texts hold accented
      // letters.
      EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
    }
  }
}

TEST(LoadList, TheDeclaredEncodingOrTheByteOrderMarkDecides) {
  // Byte E0 is "à" in both windows-1252 and ISO-8859-1, but byte 80 is the euro sign only in
  // windows-1252. That byte tells the two encodings apart, and the ISO-8859-1 case swaps it for an
  // "e" in a copy of the body.
  const QByteArray body = "<ListaDiCarico><Viaggio><Autista>Nicol\xE0 \x80</Autista></Viaggio></ListaDiCarico>";
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* driver;
  } cases[] = {
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + body, "Nicolà €"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + QByteArray(body).replace("\x80", "e"),
       "Nicolà e"},
      {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ListaDiCarico><Viaggio><Autista>Nicol\xC3\xA0"
                "</Autista></Viaggio></ListaDiCarico>",
       "Nicolà"},
      // The mark wins over a declaration that names another encoding.
      {"mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ListaDiCarico><Viaggio><Autista>"
               "Nicol\xC3\xA0</Autista></Viaggio></ListaDiCarico>",
       "Nicolà"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadLoadList(c.bytes).trip.driver, QString::fromUtf8(c.driver));
  }
  const QString utf16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><ListaDiCarico><Viaggio><Autista>Nicolò"
                        u"</Autista></Viaggio></ListaDiCarico>"_s;
  // The mark FF FE announces UTF-16 with the low byte first.
  QByteArray bytes("\xFF\xFE", 2);
  // size() counts 16-bit units, so the bytes are twice as many. The length has to be given: every
  // ASCII letter in UTF-16 has a zero byte, at which a plain C string would end.
  bytes += QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
  EXPECT_EQ(ReadLoadList(bytes).trip.driver, u"Nicolò"_s);
}

// Gives each test an archive with one customer, the partner tied to it for files named LC*.xml,
// and a single tariff row for the province MI: 8 per 100 kg, or 10 at the province rate, for 0 to
// 1000 kg.
class LoadListImportTest : public ImportWindowFixture {
 public:
  // The order matters: the base class sets up first, and the customer must exist before the
  // partner and the tariff row, which both take its id.
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Lumbrosa Trasporti"_s, 10, 2.5, 0);
    activatePartner("LumbrosaTrans", customer_, "LC*.xml");
    // Comuni holds Milano, a chief town, and Rho, which is not.
    exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
         u"VALUES (%1, 'MI', '', 0, 1000, 8, 10, False)"_s.arg(customer_));
    showWindow();
  }
  int customer_ = 0;
};

// Follows one file from button 11 to the stored rows: the bordereau, its three shipments, their
// charges and the totals, then the same content a second time.
TEST_F(LoadListImportTest, ATripBecomesItsBordereauAndPricedShipmentsOnce) {
  Entry milano, rho, unknown;
  milano.weight = u"123.4"_s;
  // 0.8 cubic metres make this entry priced by volume, while its 123.4 kg remain the weight that
  // goes into the totals.
  milano.volume = u"0,8"_s;
  rho.number = u"000124"_s;
  rho.town = u"Rho"_s;
  rho.postcode = u"20017"_s;
  rho.weight = u"20.5"_s;
  unknown.number = u"000125"_s;
  // Neither this town nor its postcode is in Comuni; the shipment must still be stored and priced.
  unknown.town = u"Nessuna"_s;
  unknown.postcode = u"99999"_s;
  unknown.weight = u"10"_s;
  const QByteArray list = LoadList({milano, rho, unknown});
  const QString path = dir_.write(u"LC1.xml"_s, list);
  EXPECT_EQ(import(11, path), kSuccess);
  // The caption of the filter shows the partner's own LC*.xml, but the patterns that take effect
  // are *.xml and *.txt.
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Lumbrosa Trasporti (LC*.xml)|*.xml;*.txt"_s);
  forms::testkit::Driver window(partnerimport::frmImportaTracciati.get());
  EXPECT_TRUE(window.screenshot(forms::testkit::screenshotPath(u"partnerimport/importa-lista-di-carico"_s)));

  // Stops the test here on failure, since the queries below pick the bordereau by its code and
  // rely on there being one.
  ASSERT_EQ(count(u"Borderau"_s), 1);
  // The shared tail of the queries below. Its leading space keeps FROM apart from the column name
  // put before it.
  const QString trip = u" FROM Borderau WHERE Codice = '1503123'"_s;
  EXPECT_EQ(stored(u"SELECT Autista"_s + trip).toString(), u"Bianchi Luca"_s);
  EXPECT_EQ(stored(u"SELECT Targa"_s + trip).toString(), u"AB123CD"_s);
  EXPECT_EQ(stored(u"SELECT DataArrivo"_s + trip).toDate(), QDate(2015, 3, 6));
  EXPECT_EQ(stored(u"SELECT Data"_s + trip).toDate(), QDate(2015, 3, 5));
  EXPECT_EQ(stored(u"SELECT Cliente_id"_s + trip).toInt(), customer_);
  EXPECT_EQ(count(u"Spedizioni WHERE Borderau_id = (SELECT Id"_s + trip + u")"_s), 3);

  const auto charge = [&](const char* code) {
    return stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = '%1'"_s.arg(QLatin1String(code)))
        .toDouble();
  };
  // 0.8 m3 at 2.5 is 200 kg, 8 per 100 kg in a chief town; 20.5 kg in the band
  // of 20, charged on its 20.5 kg at the province rate; a town Comuni lacks is
  // priced at the chief-town rate.
  EXPECT_DOUBLE_EQ(charge("S201503000123"), 16);
  // 20.5 kg x 10 / 100 = 2.05, and for the next one 10 kg x 8 / 100 = 0.8.
  EXPECT_DOUBLE_EQ(charge("S201503000124"), 2.05);
  EXPECT_DOUBLE_EQ(charge("S201503000125"), 0.8);
  // Rho is in Comuni but is no chief town, which gives "F"; the town Comuni lacks keeps an empty
  // destination type.
  EXPECT_EQ(stored(u"SELECT TipoDestinazione_codice FROM Spedizioni WHERE Codice = 'S201503000124'"_s).toString(),
            u"F"_s);
  EXPECT_TRUE(stored(u"SELECT TipoDestinazione FROM Spedizioni WHERE Codice = 'S201503000125'"_s).isNull());
  EXPECT_EQ(stored(u"SELECT DestinatarioComune_id FROM Spedizioni WHERE Codice = 'S201503000123'"_s),
            stored(u"SELECT Id FROM Comuni WHERE Comune = 'Milano'"_s));
  EXPECT_EQ(stored(u"SELECT CodiceBarre FROM Spedizioni WHERE Codice = 'S201503000123'"_s).toString(), u"8001"_s);
  EXPECT_EQ(stored(u"SELECT MittenteTelefono FROM Spedizioni WHERE Codice = 'S201503000123'"_s).toString(),
            u"011 1"_s);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni"_s + trip).toInt(), 3);
  // 16 + 2.05 + 0.8 = 18.85. The weight total adds the actual 123.4 + 20.5 + 10, not the 200 kg
  // charged for the first, and the parcels are 2 for each of three entries.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze"_s + trip).toDouble(), 18.85);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotalePeso"_s + trip).toDouble(), 153.9);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleColli"_s + trip).toDouble(), 6);

  // The same list again adds nothing, and the totals stay those of the three.
  const QString again = dir_.write(u"LC2.xml"_s, list);
  // The same bytes under another file name, so the shipments must be recognised by their content
  // and not by the file.
  EXPECT_EQ(import(11, again), u"Nessuna nuova spedizione: tutte erano già in archivio"_s);
  EXPECT_EQ(count(u"Spedizioni"_s), 3);
  EXPECT_EQ(count(u"Borderau"_s), 1);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni"_s + trip).toInt(), 3);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze"_s + trip).toDouble(), 18.85);
}

// Code and customer agree with the trip, only the day differs: 20 March against the departure on 5
// March. The import must open a second bordereau and leave the totals of the first empty.
TEST_F(LoadListImportTest, TheTotalsGoToTheTripsOwnBordereau) {
  // An open bordereau of the customer with the trip's code, of a later day.
  exec(u"INSERT INTO Borderau (Codice, Data, Storico, Cliente_id) VALUES ('1503123', #3/20/2015#, False, %1)"_s.arg(
      customer_));
  EXPECT_EQ(import(11, dir_.write(u"LC.xml"_s, LoadList({Entry{}}))), kSuccess);
  EXPECT_EQ(count(u"Borderau"_s), 2);
  // Both rows carry the code 1503123, so the date selects between them. Dates between # signs are
  // written month first.
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Data = #3/5/2015#"_s).toInt(), 1);
  EXPECT_TRUE(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Data = #3/20/2015#"_s).isNull());
}

TEST_F(LoadListImportTest, ARefusedListWritesNothingAndKeepsTheFile) {
  // With this option on, an import that succeeds may remove its file, so a file still present
  // afterwards says something about the refusal.
  exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = True"_s);
  Entry bad;
  // A null text leaves the document date empty. The entry before it is valid, so the counts of 0
  // below also show that the good part of a list is not stored on its own.
  bad.documentDate = QString();
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"no load list", "<?xml version=\"1.0\"?><Lista/>", "Il file non contiene una lista di carico."},
      {"doctype", "<!DOCTYPE ListaDiCarico><ListaDiCarico/>", "DOCTYPE"},
      {"not well formed", "<ListaDiCarico>", "ben formato"},
      {"empty document date", LoadList({Entry{}, bad}), "(voce 2 della lista di carico)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.write(u"LCx.xml"_s, c.bytes);
    const QString messages = import(11, path);
    EXPECT_TRUE(messages.contains(QString::fromUtf8(c.message))) << messages.toStdString();
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
    EXPECT_EQ(count(u"Borderau"_s), 0);
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_TRUE(QFile::exists(path));
  }
  // A refused insert leaves neither the trip's bordereau nor a shipment.
  testsupport::AddRefusingTrigger(archive_->path(), u"refuse_shipments"_s, u"BEFORE INSERT ON Spedizioni"_s);
  // This list is valid and the refusal comes from the database at the first shipment. The count of
  // 0 in Borderau then shows that the bordereau is undone together with the shipments.
  const QString path = dir_.write(u"LC.xml"_s, LoadList({Entry{}}));
  EXPECT_TRUE(import(11, path).contains(u"rifiutato dal test"_s));
  EXPECT_EQ(count(u"Borderau"_s), 0);
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
  EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
}  // namespace partnerimporttest
