// The Kelvaro branches, Vendrisa, Rasteva, Tavelco and the Nuvessa branch
// imported through the window as the office does it: the partner's button,
// the file chosen, the archive afterwards. Fixture files are written in the
// test's own folder from the partners' record tables.

#include "partnerimport/BranchLayouts.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/BranchRecords.h"
#include "partnerimport/tests/ImportFixture.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <gtest/gtest.h>

namespace partnerimporttest {
namespace {

using forms::testkit::Driver;
using partnerimport::frmImportaTracciati;

// Each test starts from the archive set up here and drives the window's buttons: 4 Kelvaro Roma,
// 13 Vendrisa, 18 Rasteva, 19 the Nuvessa branch, 21 Tavelco and 23 Kelvaro Milano. The tests then
// read the archive and staging tables back, so what they check is the outcome of the whole import
// and not of a single reader.
class BranchImportTest : public ImportWindowFixture {
 public:
  // The window is shown last, once the customers, partners, towns and tariffs it works with are
  // stored.
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Filiali Trasporti"_s);
    milan_ = addCustomer(u"Kelvaro Milano"_s);
    // Five partners belong to customer_ and only Kelvaro_MI to milan_, so counts by Cliente_id can
    // tell the two branch files apart. The file pattern is the key followed by "*.txt", which
    // comes back in the file dialog's filter.
    for (const char* key : {"KelvaroRoma", "Vendrisa", "Rasteva", "Tavelco", "Nuvessa_Filiale", "Kelvaro_MI"})
      activatePartner(key, QByteArrayView(key) == "Kelvaro_MI" ? milan_ : customer_,
                      (QByteArray(key) + "*.txt").constData());
    addDeliveryTypes({{1, "Normale"}, {2, "Tassativa"}, {3, "Espressa"}, {4, "Appuntamento"},
                      {6, "Preavviso telefonico"}});
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20100', 'MI', True)"_s);
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Roma', '00100', 'RM', True)"_s);
    // Rome's street entry has postcode 00184 while the town itself has 00100. The Tavelco test
    // needs this difference: its "ROMA CENTRO" at 00184 matches neither the name nor the postcode
    // of the Comuni row.
    exec(u"INSERT INTO IndirizziItalia (Comune_ID, Indirizzo, Cap) SELECT Id, 'Via Nazionale', '00184' FROM Comuni "
         u"WHERE Comune = 'Roma'"_s);
    exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = False"_s);
    showWindow();
  }
  // Step 10, volume factor 1, phone notice 2.50, floor delivery 4 per 100 kg;
  // the catch-all tariff: 10 per 100 kg in a chief town, 20 elsewhere.
  int addCustomer(const QString& name) {
    const int id = ImportWindowFixture::addCustomer(name, 10, 1, 2.5, 4);
    // With Fisso False the rate counts per 100 kg: 50 kg come to 5.00 in a chief town and 10.00
    // elsewhere, so an amount also shows how the destination was classed.
    exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
         u"VALUES (%1, 'ZZ', '', 0, 10000, 10, 20, False)"_s.arg(id));
    return id;
  }
  // Looks the shipment up by its code alone, whoever the customer is, so it suits only codes that
  // occur once in the archive; the Nuvessa test has two customers with one code and brings its own
  // lookup.
  QVariant shipment(const QString& code, const QString& column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(column, code));
  }
  // The lines as the next file of the test's folder, imported through the button.
  QString import(int button, const QStringList& lines) {
    // The counter goes up before the name is built, so the imports of one test write F1.txt,
    // F2.txt and so on and none overwrites an earlier file.
    return ImportWindowFixture::import(button, write(u"F%1.txt"_s.arg(++files_), lines));
  }
  // The day in the form DayBordereau writes it, ready to follow a prefix such as "VD-".
  static QString today() { return QDate::currentDate().toString(u"yyyyMMdd"_s); }

  int customer_ = 0;
  int milan_ = 0;
  int files_ = 0;
};

// A Kelvaro record with the fields that decide its price. Weight and volume are digits with two
// implied decimals: "0012345" is 123.45 kg and "00200" is 2. The default volume of zero leaves the
// price to the weight alone.
Shipment570 Branch(const char* number, const char* weight = "0012345", const char* volume = "00000") {
  Shipment570 s;
  s.number = QString::fromLatin1(number);
  s.weight = QString::fromLatin1(weight);
  s.volume = QString::fromLatin1(volume);
  s.billingYear = u"26"_s;
  return s;
}

TEST_F(BranchImportTest, KelvaroBranchesPriceTheChargeableWeightAndEachSlotInsertsOnlyItsOwnFile) {
  // The third record has no document date and a delivery date of zeros: the first becomes the day
  // of the import, the second stays empty. Its line is also padded with 30 blanks to 600
  // characters, which must not count as a wrong length.
  Shipment570 blankDates = Branch("0001003", "0015050");
  blankDates.documentDate = QString();
  blankDates.deliverBy = u"00000000"_s;
  const QStringList rome = {Line570(Branch("0001001")), Line570(Branch("0001002", "0012345", "00200")),
                            Line570(blankDates) + QString(30, u' ')};
  EXPECT_EQ(import(4, rome), kSuccess);
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Filiali Trasporti (KelvaroRoma*.txt)|*.txt"_s);
  // 123.45 kg with step 10 is 130; with volume 2 and factor 1, 200; 150.50 looks up 150
  // and is charged on its 150.5 kg, as the standard tariff rule charges it.
  EXPECT_DOUBLE_EQ(shipment(u"1001"_s, u"ImportoCompetenze"_s).toDouble(), 13.0);
  // The volume outweighs the 123.45 kg here: 200 kg at 10 per 100 kg.
  EXPECT_DOUBLE_EQ(shipment(u"1002"_s, u"ImportoCompetenze"_s).toDouble(), 20.0);
  EXPECT_DOUBLE_EQ(shipment(u"1003"_s, u"ImportoCompetenze"_s).toDouble(), 15.05);
  EXPECT_DOUBLE_EQ(shipment(u"1003"_s, u"Peso"_s).toDouble(), 150.5);
  // The two digits "26" of the record are read as a year of this century.
  EXPECT_EQ(shipment(u"1001"_s, u"AnnoBollettazione"_s).toInt(), 2026);
  EXPECT_EQ(shipment(u"1003"_s, u"Data_Bolla_Fattura"_s).toDate(), QDate::currentDate());
  EXPECT_TRUE(shipment(u"1003"_s, u"DataCons_Tassativa"_s).isNull());
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Codice = '77'"_s).toInt(), 3);
  // The sum of the three charges: 13.00 + 20.00 + 15.05.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze FROM Borderau WHERE Codice = '77'"_s).toDouble(), 48.05);

  // Slot 19 on the same workstation: the shared staging table holds its file alone.
  EXPECT_EQ(import(23, {Line570(Branch("0002001"))}), kSuccess);
  // The three rows of the Rome file are gone although they belong to another customer: the staging
  // rows are replaced by workstation, not by customer.
  EXPECT_EQ(count(u"TempTracciatoKelvaroFiliale"_s), 1);
  EXPECT_EQ(stored(u"SELECT NumeroSpedizione FROM TempTracciatoKelvaroFiliale"_s).toString(), u"2001"_s);
  EXPECT_EQ(count(u"Spedizioni WHERE Cliente_id = %1"_s.arg(milan_)), 1);
  // The Milan import leaves the Rome shipments marked as just imported.
  EXPECT_EQ(count(u"Spedizioni WHERE Cliente_id = %1 AND appenaImportato = True"_s.arg(customer_)), 3);
  EXPECT_EQ(count(u"Borderau WHERE Cliente_id = %1"_s.arg(milan_)), 1);
}

// A line of nothing but blanks or a tab is skipped, while a line of one to four characters refuses
// the whole file. The Kelvaro branches take 570 characters or more, ignoring the surplus, and
// refuse 569; the other layouts also take a line that ends before its last fields and read those
// as blank.
TEST_F(BranchImportTest, LineRulesOfEveryLayout) {
  struct Case {
    const char* name;
    int button;
    QStringList lines;
    int imported;  // -1: refused at line 2 as too long or short, -2 as a short line among records
  } cases[] = {
      {"branch 569", 4, {Line570(Branch("0001001")), Line570(Branch("0001002")).left(569)}, -1},
      {"branch 570 and 600", 4, {Line570(Branch("0001001")), Line570(Branch("0001002")) + QString(30, u'x')}, 2},
      {"branch blank mid-file", 4, {Line570(Branch("0001001")), u"  "_s, Line570(Branch("0001002"))}, 2},
      {"branch short", 4, {Line570(Branch("0001001")), u"ab"_s, Line570(Branch("0001002"))}, -2},
      {"Vendrisa blank", 13, {VendrisaLine(), QString(), VendrisaLine({{u"number"_s, u"V0002"_s}})}, 2},
      {"Vendrisa short", 13, {VendrisaLine(), u"abcd"_s, VendrisaLine({{u"number"_s, u"V0002"_s}})}, -2},
      {"Vendrisa 200", 13, {VendrisaLine(), VendrisaLine({}, 200)}, 2},
      {"Rasteva blank", 18, {RastevaLine(), u" "_s, RastevaLine({{u"number"_s, u"R0002"_s}})}, 2},
      {"Rasteva short", 18, {RastevaLine(), u"x"_s, RastevaLine({{u"number"_s, u"R0002"_s}})}, -2},
      {"Rasteva 300", 18, {RastevaLine(), RastevaLine({{u"number"_s, u"R0002"_s}}, 300)}, 2},
      {"Tavelco blank", 21, {TavelcoLine(), u"\t"_s, TavelcoLine({{u"number"_s, u"T0002"_s}})}, 2},
      {"Tavelco short", 21, {TavelcoLine(), u"1234"_s, TavelcoLine({{u"number"_s, u"T0002"_s}})}, -2},
      {"Tavelco 600", 21, {TavelcoLine(), TavelcoLine({{u"number"_s, u"T0002"_s}}, 600)}, 2},
      {"branch of Nuvessa blank", 19, {NuvessaBranchLine(), QString(), NuvessaBranchLine({{u"progressive"_s, u"2"_s}})}, 2},
      {"branch of Nuvessa short", 19, {NuvessaBranchLine(), u"20"_s, NuvessaBranchLine({{u"progressive"_s, u"2"_s}})}, -2},
      {"branch of Nuvessa 400", 19, {NuvessaBranchLine(), NuvessaBranchLine({{u"progressive"_s, u"2"_s}}, 400)}, 2},
  };
  // Shipments and bordereaux are emptied before each case because the cases reuse the same
  // numbers, which would otherwise be dropped as already known. The staging tables are left alone,
  // and the checks after the loop rely on the rows the last runs put there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    const QString messages = import(c.button, c.lines);
    if (c.imported >= 0) {
      EXPECT_EQ(messages, kSuccess);
      EXPECT_EQ(count(u"Spedizioni"_s), c.imported);
    } else {
      EXPECT_EQ(messages, (c.imported == -1 ? kWrongLength : QString::fromUtf16(partnerimport::kShortLineMessage)) +
                              u"\n(riga 2 del file)"_s);
      // The first line was good, yet it is not stored either: a file is imported whole or not at
      // all.
      EXPECT_EQ(count(u"Spedizioni"_s), 0);
      EXPECT_EQ(count(u"Borderau"_s), 0);
    }
  }
  // A blank year does not make a shipment number.
  EXPECT_EQ(import(19, {NuvessaBranchLine(), NuvessaBranchLine({{u"year"_s, QString()}})}),
            u"'' non è un valore numerico valido\n(riga 2 del file)"_s);
  // The short lines of the last runs staged their blank fields.
  EXPECT_EQ(count(u"TempTracciatoTavelco WHERE NumeroSpedizione = 'T0002' AND NumeroBordero = '' AND "
                  u"DataBordero = Date()"_s),
            1);
  // The import refused just above did not cost the workstation its earlier staging rows, so the
  // cut line of the 400-character case is still there. Its missing document number was staged as
  // '0', where Tavelco stages an empty text.
  EXPECT_EQ(stored(u"SELECT Count(*) FROM TempTracciatoNuvessa WHERE NumeroBordero = '0'"_s).toInt(), 1);
}

// The file carries no bordereau of its own, so the code is made from the prefix and the day of the
// import. Every file of that day must then find the same bordereau and add to its totals.
TEST_F(BranchImportTest, VendrisaMakesOneBordereauOfTheDayThatGrowsWithEveryFile) {
  // Three shipments that differ in carriage code, dates and labels, then an empty last line that
  // must not count as a record.
  const QStringList first = {
      VendrisaLine(),
      VendrisaLine({{u"number"_s, u"V0002"_s}, {u"carriage"_s, u"4"_s}}),
      VendrisaLine({{u"number"_s, u"V0003"_s}, {u"documentDate"_s, QString()}, {u"deliverBy"_s, u"000000"_s},
                    {u"carriage"_s, u"2"_s}, {u"firstLabel"_s, QString()}, {u"lastLabel"_s, QString()}}),
      QString()};
  EXPECT_EQ(import(13, first), kSuccess);
  const QString day = u"VD-"_s + today();
  EXPECT_EQ(count(u"Borderau"_s), 1);
  EXPECT_EQ(stored(u"SELECT Codice FROM Borderau"_s).toString(), day);
  EXPECT_EQ(stored(u"SELECT Data FROM Borderau"_s).toDate(), QDate::currentDate());
  // Labels 10 and 14 give 4; 42 kg with step 10 is 50 at 10 per 100 kg.
  EXPECT_EQ(shipment(u"V0001"_s, u"QuantitaEtichette"_s).toInt(), 4);
  // The weight is rounded up to the customer's step before it is priced, so the 42 kg are charged
  // as 50.
  EXPECT_DOUBLE_EQ(shipment(u"V0001"_s, u"ImportoCompetenze"_s).toDouble(), 5.0);
  EXPECT_DOUBLE_EQ(shipment(u"V0001"_s, u"ImportoContrassegno"_s).toDouble(), 12.5);
  EXPECT_EQ(shipment(u"V0001"_s, u"Data_Bolla_Fattura"_s).toDate(), QDate(2024, 11, 5));
  // The billing year is that of the document date, 5 November 2024, not of the day of the import.
  EXPECT_EQ(shipment(u"V0001"_s, u"AnnoBollettazione"_s).toInt(), 2024);
  EXPECT_EQ(shipment(u"V0001"_s, u"DataCons_Tassativa"_s).toDate(), QDate(2024, 11, 20));
  EXPECT_EQ(shipment(u"V0001"_s, u"Numero_Bolla_Fattura"_s).toString(), u"V0001"_s);
  EXPECT_EQ(shipment(u"V0001"_s, u"TipoConsegna"_s).toString(), u"Normale"_s);
  // Freight 4: service account, no charge at all.
  EXPECT_EQ(shipment(u"V0002"_s, u"TipoPorto"_s).toString(), u"Conto servizio"_s);
  // The charge is empty and not 0, so a shipment that is not charged can be told from one priced
  // at nothing.
  EXPECT_TRUE(shipment(u"V0002"_s, u"ImportoCompetenze"_s).isNull());
  // Freight 2: no terms, priced; blank dates stay empty, the year too.
  EXPECT_TRUE(shipment(u"V0003"_s, u"TipoPorto_id"_s).isNull());
  EXPECT_DOUBLE_EQ(shipment(u"V0003"_s, u"ImportoCompetenze"_s).toDouble(), 5.0);
  EXPECT_TRUE(shipment(u"V0003"_s, u"Data_Bolla_Fattura"_s).isNull());
  // Without a document date there is no year to take, and the day of the import does not stand in
  // for it as it does for the Kelvaro branches.
  EXPECT_TRUE(shipment(u"V0003"_s, u"AnnoBollettazione"_s).isNull());
  EXPECT_TRUE(shipment(u"V0003"_s, u"DataCons_Tassativa"_s).isNull());
  // Missing labels count as 0, not as an empty value.
  EXPECT_EQ(shipment(u"V0003"_s, u"QuantitaEtichette"_s).toInt(), 0);

  // One number on two lines: two shipments, the file merges nothing.
  EXPECT_EQ(import(13, {VendrisaLine({{u"number"_s, u"V0004"_s}}), VendrisaLine({{u"number"_s, u"V0004"_s}})}),
            kSuccess);
  // Shipments already in the archive are dropped, so repeating a file adds nothing. Two lines with
  // one number inside the same file are another matter: V0004 is stored twice.
  EXPECT_EQ(import(13, first), kNothingNew);
  EXPECT_EQ(count(u"Borderau"_s), 1);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'V0004'"_s), 2);
  EXPECT_EQ(count(u"Spedizioni"_s), 5);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau"_s).toInt(), 5);
  // Four shipments at 5.00 each; V0002 has no charge and adds nothing to the total, though it is
  // among the five counted.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze FROM Borderau"_s).toDouble(), 20.0);
  EXPECT_EQ(stored(u"SELECT TotaleColli FROM Borderau"_s).toInt(), 15);

  EXPECT_EQ(partnerimport::DayBordereau(u"VD-", QDate(2026, 12, 5)), u"VD-20261205"_s);
  // Month and day keep their leading zeros. Without them 1 November and 11 January 2026 would both
  // read 2026111 and share one bordereau.
  EXPECT_NE(partnerimport::DayBordereau(u"VD-", QDate(2026, 11, 1)), partnerimport::DayBordereau(u"VD-", QDate(2026, 1, 11)));
}

// Each line of this file is one label. Lines with the same shipment number become one shipment
// that counts them and keeps all other values of the first line, even when another shipment stands
// between them.
TEST_F(BranchImportTest, RastevaMergesTheLabelsOfAShipmentIntoItsFirstLine) {
  // The customer's bordereau "BR'7" of 6 November 2024 exists with one shipment.
  exec(u"INSERT INTO Borderau (Codice, Data, Storico, Cliente_id) VALUES ('BR''7', #11/6/2024#, False, %1)"_s
           .arg(customer_));
  const int bordereau = stored(u"SELECT Max(Id) FROM Borderau"_s).toInt();
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico, Borderau_id, Colli) VALUES ('OLD', %1, False, %2, 5)"_s
           .arg(customer_)
           .arg(bordereau));
  const QStringList lines = {
      RastevaLine(),
      RastevaLine({{u"barcode"_s, u"BC-2"_s}, {u"weight"_s, u"0000010000"_s}, {u"parcels"_s, u"0000004"_s}}),
      RastevaLine({{u"number"_s, u"R0002"_s}, {u"name2"_s, u"Rossi Srl"_s}, {u"town2"_s, u"Roma"_s},
                   {u"province2"_s, u"RM"_s}, {u"postcode2"_s, u"00100"_s}, {u"cod"_s, u"0000000000001"_s},
                   {u"delivery"_s, u"T"_s}}),
      RastevaLine({{u"barcode"_s, u"BC-3"_s}, {u"note1a"_s, u"altro"_s}}),
      RastevaLine({{u"number"_s, u"R0003"_s}, {u"delivery"_s, u"t"_s}, {u"note1a"_s, QString()},
                   {u"note1b"_s, QString()}, {u"documentDate"_s, QString()}, {u"note2b"_s, u"scala B"_s}}),
  };
  EXPECT_EQ(import(18, lines), kSuccess);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'R0001'"_s), 1);
  EXPECT_EQ(shipment(u"R0001"_s, u"QuantitaEtichette"_s).toInt(), 3);
  EXPECT_EQ(shipment(u"R0001"_s, u"CodiceBarre"_s).toString(), u"BC-1"_s);
  EXPECT_DOUBLE_EQ(shipment(u"R0001"_s, u"Peso"_s).toDouble(), 42.3);
  EXPECT_EQ(shipment(u"R0001"_s, u"Colli"_s).toInt(), 1);
  EXPECT_EQ(shipment(u"R0001"_s, u"Note1"_s).toString(), u"Citofono rosso"_s);
  EXPECT_EQ(shipment(u"R0001"_s, u"TipoBancali"_s).toString(), u"EUR"_s);
  EXPECT_EQ(shipment(u"R0001"_s, u"TipoPorto"_s).toString(), u"Porto Franco"_s);
  EXPECT_EQ(shipment(u"R0001"_s, u"MittenteComune"_s).toString(), u"Torino"_s);
  // 42.3 kg is 50 with step 10: 5.00 in Milan.
  EXPECT_DOUBLE_EQ(shipment(u"R0001"_s, u"ImportoCompetenze"_s).toDouble(), 5.0);
  // The second block names the consignee: all five of its fields, the blank address too.
  EXPECT_EQ(shipment(u"R0002"_s, u"DestinatarioNominativo"_s).toString(), u"Rossi Srl"_s);
  // Once the second block is used, its blank address is kept blank; mixing in the first block's
  // address would send the goods to a place neither block names.
  EXPECT_EQ(shipment(u"R0002"_s, u"DestinatarioIndirizzo"_s).toString(), QString());
  EXPECT_EQ(shipment(u"R0002"_s, u"DestinatarioComune"_s).toString(), u"Roma"_s);
  EXPECT_EQ(shipment(u"R0002"_s, u"DestinatarioCap"_s).toString(), u"00100"_s);
  // A cash on delivery amount above zero, here the smallest the field can hold, is enough to
  // change the terms from Porto Franco.
  EXPECT_EQ(shipment(u"R0002"_s, u"TipoPorto_id"_s).toInt(), 3);
  EXPECT_EQ(shipment(u"R0002"_s, u"TipoPorto"_s).toString(), u"Franco con Contrassegno"_s);
  EXPECT_EQ(shipment(u"R0002"_s, u"TipoConsegna_id"_s).toInt(), 2);
  EXPECT_EQ(shipment(u"R0002"_s, u"QuantitaEtichette"_s).toInt(), 1);
  // The code is case-sensitive: "T" gives delivery type 2, "t" falls back to type 1.
  EXPECT_EQ(shipment(u"R0003"_s, u"TipoConsegna_id"_s).toInt(), 1);
  // The note is its two halves joined by a blank, so two empty halves leave a single blank, and an
  // empty first half leaves the blank in front, as in " scala B".
  EXPECT_EQ(shipment(u"R0003"_s, u"Note1"_s).toString(), u" "_s);
  EXPECT_EQ(shipment(u"R0003"_s, u"Note2"_s).toString(), u" scala B"_s);
  EXPECT_TRUE(shipment(u"R0003"_s, u"Data_Bolla_Fattura"_s).isNull());
  EXPECT_TRUE(shipment(u"R0003"_s, u"AnnoBollettazione"_s).isNull());
  // The free-text bordereau with its apostrophe: the existing one, linked and totalled.
  EXPECT_EQ(count(u"Borderau"_s), 1);
  // The shipment that was there before and the three of the file.
  EXPECT_EQ(count(u"Spedizioni WHERE Borderau_id = %1"_s.arg(bordereau)), 4);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau"_s).toInt(), 4);
  // 5 parcels of the old shipment and 1 for each of the three new ones. The 4 parcels of the
  // merged line are not counted.
  EXPECT_EQ(stored(u"SELECT TotaleColli FROM Borderau"_s).toInt(), 8);
  // The same file again: every shipment known, nothing added.
  EXPECT_EQ(import(18, lines), kNothingNew);
  EXPECT_EQ(count(u"Spedizioni"_s), 4);
  // The known shipments are also removed from staging, which leaves it empty.
  EXPECT_EQ(count(u"TempTracciatoRasteva"_s), 0);
}

// The staging table is shared, so reading, merging and storing must all be limited to the rows of
// one NomeComputer. The other workstation's rows carry the same customer and shipment number,
// leaving the computer name as the only thing that separates them.
TEST_F(BranchImportTest, TwoWorkstationsImportingRastevaEachKeepOnlyItsOwnRows) {
  // Another workstation's import stands between reading and merging.
  for (int i = 0; i < 2; ++i)
    exec(u"INSERT INTO TempTracciatoRasteva (NomeComputer, Cliente_ID, NumeroSpedizione, NumEtichette, NonValido, "
         u"NumeroBordero, DataBordero) VALUES ('PC-MAGAZZINO', %1, 'R0001', 1, False, 'M1', #11/6/2024#)"_s
             .arg(customer_));
  EXPECT_EQ(import(18, {RastevaLine(), RastevaLine({{u"barcode"_s, u"BC-2"_s}})}), kSuccess);
  // Still two rows with one label each and no bordereau: the import neither merged nor linked
  // them.
  EXPECT_EQ(count(u"TempTracciatoRasteva WHERE NomeComputer = 'PC-MAGAZZINO' AND NumEtichette = 1 AND "
                  u"Borderau_id IS NULL"_s),
            2);
  EXPECT_EQ(stored(u"SELECT NumEtichette FROM TempTracciatoRasteva WHERE NomeComputer = 'PC-UFFICIO'"_s).toInt(), 2);
  // One shipment only: the other workstation's staged R0001 was not stored along with this one's.
  EXPECT_EQ(count(u"Spedizioni"_s), 1);
  EXPECT_EQ(shipment(u"R0001"_s, u"QuantitaEtichette"_s).toInt(), 2);

  // From here the same window imports as the other workstation, whose two waiting rows are
  // replaced by its own file.
  core::ComputerName = u"PC-MAGAZZINO"_s;
  const QString label = u"R0005"_s;
  EXPECT_EQ(import(18, {RastevaLine({{u"number"_s, label}}), RastevaLine({{u"number"_s, label}}),
                        RastevaLine({{u"number"_s, label}})}),
            kSuccess);
  EXPECT_EQ(count(u"TempTracciatoRasteva WHERE NomeComputer = 'PC-UFFICIO' AND NumEtichette = 2"_s), 1);
  // The two older rows are gone and the three lines just read are merged into one.
  EXPECT_EQ(count(u"TempTracciatoRasteva WHERE NomeComputer = 'PC-MAGAZZINO'"_s), 1);
  EXPECT_EQ(shipment(label, u"QuantitaEtichette"_s).toInt(), 3);
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
}

// Merging first counts the labels on the row that stays and deletes the rows merged into it. A
// trigger refuses one of these statements at a time, and the import must then undo everything it
// did before, the clearing of the staging table included.
TEST_F(BranchImportTest, ARefusedMergeStatementLeavesNothingOfTheFile) {
  const char* whens[] = {"BEFORE UPDATE OF NumEtichette ON TempTracciatoRasteva",
                         "BEFORE DELETE ON TempTracciatoRasteva WHEN OLD.NumeroSpedizione = 'R0001'"};
  int trigger = 0;
  for (const char* when : whens) {
    SCOPED_TRACE(when);
    exec(u"DELETE FROM TempTracciatoRasteva"_s);
    // A row left by an earlier import of the same workstation. A successful import would clear it,
    // so its survival shows that the clearing was undone as well.
    exec(u"INSERT INTO TempTracciatoRasteva (NomeComputer, Cliente_ID, NumeroSpedizione) "
         u"VALUES ('PC-UFFICIO', %1, 'PRIMA')"_s.arg(customer_));
    testsupport::AddRefusingTrigger(archive_->path(), u"refuse_merge%1"_s.arg(++trigger), QString::fromLatin1(when));
    const QString messages = import(18, {RastevaLine(), RastevaLine({{u"barcode"_s, u"BC-2"_s}})});
    // The archive's own error text reaches the user.
    EXPECT_TRUE(messages.contains(u"rifiutato dal test"_s)) << messages.toStdString();
    EXPECT_FALSE(messages.contains(kSuccess));
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), 0);
    EXPECT_EQ(count(u"TempTracciatoRasteva"_s), 1);
    // The only row left is the earlier one; neither line of the file remains staged.
    EXPECT_EQ(stored(u"SELECT NumeroSpedizione FROM TempTracciatoRasteva"_s).toString(), u"PRIMA"_s);
  }
}

TEST_F(BranchImportTest, TavelcoSurchargesCodesAndTheThirdChiefTownLookup) {
  // T0001 uses codes the layout knows, T0002 unknown or lower-case ones, and T0003 freight "S"
  // with a town name and postcode that need the street index. All three ask for floor delivery.
  const QStringList lines = {
      TavelcoLine({{u"kind"_s, u"RT"_s}, {u"service"_s, u"ESPRESSO"_s}, {u"floor"_s, u"1"_s}, {u"notice"_s, u"1"_s},
                   {u"consigneeNote"_s, u"PIANO 2"_s}, {u"noteTelephone"_s, u"0123"_s}, {u"payment"_s, u"CVD"_s},
                   {u"document"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"_s}}),
      TavelcoLine({{u"number"_s, u"T0002"_s}, {u"kind"_s, u"rt"_s}, {u"service"_s, u"LENTO"_s}, {u"floor"_s, u"1"_s},
                   {u"weight"_s, u"000250"_s}, {u"freight"_s, u"X"_s}, {u"payment"_s, u"XYZ"_s},
                   {u"consigneeNote"_s, u"PIANO 2"_s}}),
      TavelcoLine({{u"number"_s, u"T0003"_s}, {u"freight"_s, u"S"_s}, {u"floor"_s, u"1"_s},
                   {u"town"_s, u"ROMA CENTRO"_s}, {u"postcode"_s, u"00184ROMA "_s}, {u"province"_s, u"RM"_s},
                   {u"documentDate"_s, QString()}, {u"bordereauDate"_s, u"01/01/2000"_s}}),
  };
  EXPECT_EQ(import(21, lines), kSuccess);
  // 40 kg: tariff 4.00, one floor unit 4.00, the phone notice 2.50.
  EXPECT_DOUBLE_EQ(shipment(u"T0001"_s, u"ImportoCompetenze"_s).toDouble(), 10.5);
  // Floor delivery costs 4 per 100 kg with at least one full unit, so 40 kg pay 4.00. Above that
  // the weight is not rounded up to whole units: the 250 kg of T0002 pay 10.00.
  EXPECT_DOUBLE_EQ(shipment(u"T0001"_s, u"Consegna_Piani"_s).toDouble(), 4.0);
  EXPECT_DOUBLE_EQ(shipment(u"T0001"_s, u"SpeseTelefoniche"_s).toDouble(), 2.5);
  // Only the upper-case "RT" marks a pickup order; the "rt" of T0002 does not.
  EXPECT_TRUE(shipment(u"T0001"_s, u"OrdineRitiro"_s).toBool());
  EXPECT_EQ(shipment(u"T0001"_s, u"TipoConsegna_id"_s).toInt(), 3);
  // The telephone number is added after " Tel." only when there is one; T0002 keeps its note
  // unchanged.
  EXPECT_EQ(shipment(u"T0001"_s, u"DestinatarioNote"_s).toString(), u"PIANO 2 Tel.0123"_s);
  EXPECT_EQ(shipment(u"T0001"_s, u"DisposizioniConsegna"_s).toString(), u"Titolo Come Viene Dato"_s);
  // The 30-character document number is cut to its first 20.
  EXPECT_EQ(shipment(u"T0001"_s, u"Numero_Bolla_Fattura"_s).toString(), u"ABCDEFGHIJKLMNOPQRST"_s);
  EXPECT_EQ(shipment(u"T0001"_s, u"DataAppuntamento"_s).toDate(), QDate(2024, 11, 21));
  EXPECT_EQ(shipment(u"T0001"_s, u"AnnoBollettazione"_s).toInt(), 2024);
  EXPECT_EQ(shipment(u"T0001"_s, u"TipoPorto"_s).toString(), u"Porto Franco"_s);
  EXPECT_TRUE(shipment(u"T0001"_s, u"QuantitaEtichette"_s).isNull());
  // 250 kg: 2.5 units; an unlisted freight code still pays for the floors.
  EXPECT_DOUBLE_EQ(shipment(u"T0002"_s, u"Consegna_Piani"_s).toDouble(), 10.0);
  // 25.00 of tariff for 250 kg and 10.00 for the floors.
  EXPECT_DOUBLE_EQ(shipment(u"T0002"_s, u"ImportoCompetenze"_s).toDouble(), 35.0);
  EXPECT_TRUE(shipment(u"T0002"_s, u"SpeseTelefoniche"_s).isNull());
  EXPECT_FALSE(shipment(u"T0002"_s, u"OrdineRitiro"_s).toBool());
  // An unknown service leaves the delivery type empty, without falling back to the normal one.
  EXPECT_TRUE(shipment(u"T0002"_s, u"TipoConsegna_id"_s).isNull());
  EXPECT_TRUE(shipment(u"T0002"_s, u"TipoPorto_id"_s).isNull());
  // A payment code that is not in the list is kept as it stands, so the instruction is not lost.
  EXPECT_EQ(shipment(u"T0002"_s, u"DisposizioniConsegna"_s).toString(), u"XYZ"_s);
  EXPECT_EQ(shipment(u"T0002"_s, u"DestinatarioNote"_s).toString(), u"PIANO 2"_s);
  // Freight "S": no floors, priced all the same; a chief town through the street index.
  EXPECT_TRUE(shipment(u"T0003"_s, u"Consegna_Piani"_s).isNull());
  // 40 kg at the chief-town rate. At the rate for other places it would be 8.00, so the amount
  // confirms the classing too.
  EXPECT_DOUBLE_EQ(shipment(u"T0003"_s, u"ImportoCompetenze"_s).toDouble(), 4.0);
  EXPECT_EQ(shipment(u"T0003"_s, u"TipoPorto"_s).toString(), u"Conto servizio"_s);
  // Only the first five characters of the field are the postcode; the town name behind them is cut
  // off. The lookup depends on this, as the street entry holds plain 00184.
  EXPECT_EQ(shipment(u"T0003"_s, u"DestinatarioCap"_s).toString(), u"00184"_s);
  EXPECT_EQ(shipment(u"T0003"_s, u"TipoDestinazione"_s).toString(), u"Capoluogo"_s);
  EXPECT_TRUE(shipment(u"T0003"_s, u"Data_Bolla_Fattura"_s).isNull());
  EXPECT_TRUE(shipment(u"T0003"_s, u"AnnoBollettazione"_s).isNull());
  // The bordereau "B'12" of 6 November and, for 1 January 2000, of today.
  EXPECT_EQ(count(u"Borderau WHERE Codice = 'B''12'"_s), 2);
  // The date 01/01/2000 counts as no date and becomes the day of the import. T0003 therefore gets
  // a bordereau of its own, though its number is that of the other two.
  EXPECT_EQ(stored(u"SELECT Data FROM Borderau WHERE Id = (SELECT Borderau_id FROM Spedizioni WHERE Codice = "
                   u"'T0003')"_s)
                .toDate(),
            QDate::currentDate());
  // T0001 and T0002, without T0003.
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Data = #11/6/2024#"_s).toInt(), 2);
  EXPECT_EQ(import(21, lines), kNothingNew);
  EXPECT_EQ(count(u"Spedizioni"_s), 3);
  // Importing again finds both bordereaux and creates no third.
  EXPECT_EQ(count(u"Borderau"_s), 2);
  EXPECT_EQ(partnerimport::PaymentInstruction(u"CON"_s), u"Contanti"_s);
  EXPECT_EQ(partnerimport::PaymentInstruction(QString()), QString());
}

// The shipment number is year, branch and progressive put together: 2024, 07 and 0001234 give
// 2024070001234. Whether a number is known is decided within one customer, and each document
// number makes a bordereau dated the day of the import.
TEST_F(BranchImportTest, TheNuvessaBranchComposesItsNumberAndMakesABordereauOfEachDocument) {
  // Known to this customer: dropped. Another customer's shipment and bordereau of the same codes change nothing.
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico) VALUES ('2024070009999', %1, False)"_s.arg(customer_));
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico) VALUES ('2024070001234', %1, False)"_s.arg(milan_));
  exec(u"INSERT INTO Borderau (Codice, Data, Storico, Cliente_id) VALUES ('12345', #11/6/2024#, False, %1)"_s.arg(
      milan_));
  // The Nuvessa import of another workstation shares the staging table.
  exec(u"INSERT INTO TempTracciatoNuvessa (NomeComputer, Cliente_ID, NumeroSpedizione, NonValido, NumeroBordero, "
       u"DataBordero) VALUES ('PC-MAGAZZINO', %1, 'N-ALTRO', False, '12345', Date())"_s.arg(customer_));
  // The second line has the progressive padded with blanks instead of zeros. The blanks are
  // dropped, giving 2024071234, a different number from the first line's. The last line is the
  // shipment this customer already has.
  const QStringList lines = {
      NuvessaBranchLine({{u"freight"_s, u"002"_s}, {u"province"_s, u"MI   "_s}, {u"postcode"_s, u"20100     "_s}}),
      NuvessaBranchLine({{u"progressive"_s, u"   1234"_s}, {u"express"_s, u"1"_s}, {u"lowLabel"_s, QString()},
                         {u"highLabel"_s, QString()}}),
      NuvessaBranchLine({{u"progressive"_s, u"0000777"_s}, {u"document"_s, u"000000777"_s}, {u"delivery"_s, u"O"_s},
                         {u"freight"_s, QString()}}),
      NuvessaBranchLine({{u"progressive"_s, u"0009999"_s}}),
  };
  // The message reports the one known shipment that was left out; the other three are stored.
  EXPECT_EQ(import(19, lines), SuccessWithKnown(1));
  const QString own = u"Spedizioni WHERE Cliente_id = %1 AND appenaImportato = True"_s.arg(customer_);
  EXPECT_EQ(count(own), 3);
  // The other customer's shipment of the same code did not cause this one to be dropped.
  EXPECT_EQ(count(own + u" AND Codice = '2024070001234'"_s), 1);
  EXPECT_EQ(count(own + u" AND Codice = '2024071234'"_s), 1);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'N-ALTRO'"_s), 0);
  EXPECT_EQ(count(u"TempTracciatoNuvessa WHERE NomeComputer = 'PC-MAGAZZINO'"_s), 1);
  // The customer is part of the lookup because 2024070001234 now exists for both customers. The
  // first arg call fills %1 and %2 together, which leaves %3 for the id.
  auto mine = [&](const QString& code, const QString& column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2' AND Cliente_id = %3"_s.arg(column, code)
                      .arg(customer_));
  };
  EXPECT_EQ(mine(u"2024070001234"_s, u"AnnoBollettazione"_s).toInt(), 2024);
  EXPECT_EQ(mine(u"2024070001234"_s, u"FilialeBollettazione"_s).toString(), u"07"_s);
  EXPECT_EQ(mine(u"2024070001234"_s, u"QuantitaEtichette"_s).toInt(), 3);
  // Freight "002" gives terms 6, while the blank freight of the third line gives 1.
  EXPECT_EQ(mine(u"2024070001234"_s, u"TipoPorto_id"_s).toInt(), 6);
  // The blanks that fill the province and postcode fields are removed before storing.
  EXPECT_EQ(mine(u"2024070001234"_s, u"DestinatarioProvincia"_s).toString(), u"MI"_s);
  EXPECT_EQ(mine(u"2024070001234"_s, u"DestinatarioCap"_s).toString(), u"20100"_s);
  EXPECT_EQ(mine(u"2024070001234"_s, u"Numero_Bolla_Fattura"_s).toString(), u"12345"_s);
  EXPECT_DOUBLE_EQ(mine(u"2024070001234"_s, u"AltriDatiEconomici"_s).toDouble(), 15.0);
  EXPECT_EQ(mine(u"2024070001234"_s, u"DestinatarioCodice"_s).toString(), u"654"_s);
  EXPECT_EQ(mine(u"2024070001234"_s, u"DescrizioneTipologiaMerce"_s).toString(), u"ABB"_s);
  EXPECT_EQ(mine(u"2024070001234"_s, u"MittenteProvincia"_s).toString(), u"GE"_s);
  EXPECT_EQ(mine(u"2024070001234"_s, u"TipoConsegna_id"_s).toInt(), 1);
  EXPECT_DOUBLE_EQ(mine(u"2024070001234"_s, u"ImportoCompetenze"_s).toDouble(), 5.0);
  // The express mark "1" gives type 3 and delivery "O" type 4; without either the shipment is type
  // 1.
  EXPECT_EQ(mine(u"2024071234"_s, u"TipoConsegna_id"_s).toInt(), 3);
  EXPECT_EQ(mine(u"2024071234"_s, u"QuantitaEtichette"_s).toInt(), 0);
  EXPECT_EQ(mine(u"2024070000777"_s, u"TipoConsegna_id"_s).toInt(), 4);
  EXPECT_EQ(mine(u"2024070000777"_s, u"TipoPorto_id"_s).toInt(), 1);
  // One bordereau of today for each document number, this customer's own.
  const QString todays = u"Borderau WHERE Cliente_id = %1 AND Data = Date()"_s.arg(customer_);
  // Documents 12345 and 777, the latter written 000000777 in the file: leading zeros are not part
  // of the code.
  EXPECT_EQ(count(todays), 2);
  // Three lines carry document 12345, but the known shipment was dropped before the totals were
  // made.
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM "_s + todays + u" AND Codice = '12345'"_s).toInt(), 2);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM "_s + todays + u" AND Codice = '777'"_s).toInt(), 1);
  // The other customer's bordereau has the same code and still no total, so nothing was linked to
  // it.
  EXPECT_TRUE(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Cliente_id = %1"_s.arg(milan_)).isNull());
}

// Each button must open the file dialog of its own partner. The handler set first notes the name
// of a form shown in its place and closes it, so a placeholder appears as a failed check and does
// not keep the test waiting.
TEST_F(BranchImportTest, TheSixButtonsAskForTheirFileAndNoneShowsThePlaceholder) {
  QString shown;
  modals.then([&](forms::Form& f) {
    shown = f.objectName();
    f.close();
  });
  Driver d(frmImportaTracciati.get());
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"partnerimport/importa-tracciati-sei-partner"_s)));
  for (int button : {4, 13, 18, 19, 21, 23}) {
    SCOPED_TRACE(button);
    prompts.clear();
    // An empty file name stands for a cancelled dialog, so the click ends after the question and
    // nothing is imported.
    prompts.answerFile(QString());
    EXPECT_TRUE(d.click(u"btnCliente%1"_s.arg(button)));
    // The requests were cleared for this button, so exactly one means that this click asked, and
    // asked once.
    EXPECT_EQ(prompts.fileRequests().size(), 1u);
    EXPECT_TRUE(prompts.fileRequests().back().filter.endsWith(u"|*.txt"_s));
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
  }
}

}  // namespace
}  // namespace partnerimporttest
