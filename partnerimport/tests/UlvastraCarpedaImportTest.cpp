// The Ulvastra and Carpeda ";"-separated files imported through buttons 8
// and 26: their dates, amounts, bordereaux and charges.

#include "partnerimport/tests/DelimitedRecords.h"
#include "partnerimport/tests/ImportFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;

// Imports small hand-made files for two partners and compares the stored shipments, bordereaux and
// closing message with figures worked out beforehand. SetUp gives each partner a customer and a
// file pattern, then shows the window; a test writes a file, passes it to import with the button
// number and reads the archive back with of, stored and count. Ulvastra's charge comes from the
// cash on delivery and the customer's step, Carpeda's from a tariff row, which its tests add
// before importing. The heading is row 1 of a file, so a single bad record is reported at row 2.
const QString kHeading = u"intestazione del file;colonne"_s;

class DelimitedPartnersTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    // The 2 is the customer's step, which the Ulvastra import takes as a percentage of the cash on
    // delivery.
    customer_ = addCustomer(u"Ulvastra Farma"_s, 2, 0, 0);
    carpeda_ = addCustomer(u"Carpeda Logistica"_s, 0, 0, 0);
    activatePartner("Ulvastra", customer_, "UV*.csv");
    activatePartner("Carpeda", carpeda_, "CP*.csv");
    addDeliveryTypes({{1, "Normale"}});
    showWindow();
  }
  // Both arguments go into the SQL text as they stand, so they must be plain names without a
  // quote. One value comes back, which suits a code held by a single shipment; the test that
  // stores C1 twice counts rows instead.
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }
  int customer_ = 0, carpeda_ = 0;
};

TEST_F(DelimitedPartnersTest, UlvastraChargesAPercentageOfTheCashOnDelivery) {
  // U1 keeps the default date, 5 April 2023, and U2 gives the same day with a two-digit year, so
  // both belong to UV-20230405. U4 leaves the cash amount in field 4 empty, which counts as 0 and
  // does not stop the file.
  EXPECT_EQ(import(8, write(u"UV1.csv"_s,
                            {kHeading, UlvastraLine({{1, u"U1"_s}}), UlvastraLine({{1, u"U2"_s}, {2, u"05/04/23"_s}}),
                             UlvastraLine({{1, u"U3"_s}, {4, u"12.50"_s}, {2, u"01/11/2023"_s}}),
                             UlvastraLine({{1, u"U4"_s}, {4, u""_s}, {3, u""_s}, {2, u"11/01/2023"_s}})})),
            kSuccess);
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Ulvastra Farma (UV*.csv)|*.csv"_s);
  EXPECT_DOUBLE_EQ(of("U1", "ImportoContrassegno").toDouble(), 1234.5);
  // 1234.5 at 2 per cent is 24.69; U3's 12.5 gives 0.25 in the same way.
  EXPECT_DOUBLE_EQ(of("U1", "ImportoCompetenze").toDouble(), 24.69);
  EXPECT_DOUBLE_EQ(of("U3", "ImportoContrassegno").toDouble(), 12.5);  // "12.50" is twelve and a half
  EXPECT_DOUBLE_EQ(of("U3", "ImportoCompetenze").toDouble(), 0.25);
  EXPECT_DOUBLE_EQ(of("U4", "ImportoCompetenze").toDouble(), 0);
  EXPECT_DOUBLE_EQ(of("U1", "Bancali").toDouble(), 2);
  EXPECT_EQ(of("U2", "Data_Bolla_Fattura").toDate(), QDate(2023, 4, 5));
  EXPECT_EQ(of("U1", "TipoDestinazione").toString(), u"Capoluogo"_s);
  EXPECT_EQ(of("U1", "TipoPorto").toString(), u"Porto Franco"_s);
  // One bordereau a day: two dates that would run together the same stay apart.
  for (const auto& [code, shipments] : std::vector<std::pair<QString, int>>{
           {u"UV-20230405"_s, 2}, {u"UV-20231101"_s, 1}, {u"UV-20230111"_s, 1}})
    EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Codice = '%1'"_s.arg(code)).toInt(), shipments)
        << code.toStdString();

  // The percentage is the whole part of the step: 2.9 charges 2 per cent, 0.5 nothing.
  for (const auto& [step, charge] : std::vector<std::pair<double, double>>{{2.9, 24.69}, {0.5, 0}}) {
    // Both rounds import the code U9. A row left from the round at 2.9 could answer the next query
    // with 24.69 where 0 is expected.
    exec(u"DELETE FROM Spedizioni"_s);
    // The window stays open across this change, so the expected charges hold only if the import
    // uses the step now in the table.
    exec(u"UPDATE Clienti SET Arrotondamento_chili = %1 WHERE Id = %2"_s.arg(step).arg(customer_));
    EXPECT_EQ(import(8, write(u"UV2.csv"_s, {kHeading, UlvastraLine({{1, u"U9"_s}})})), kSuccess);
    EXPECT_DOUBLE_EQ(of("U9", "ImportoCompetenze").toDouble(), charge) << step;
  }
  for (const QString& date : {u"5/4/2023"_s, u"31/02/2023"_s}) {
    const QString messages = import(8, write(u"UV3.csv"_s, {kHeading, UlvastraLine({{1, u"U8"_s}, {2, date}})}));
    EXPECT_EQ(messages, u"'%1' non è una data valida (campo 2)\n(riga 2 del file)"_s.arg(date));
  }
}

TEST_F(DelimitedPartnersTest, CarpedaBordereauxFromTheFileAndOneFlatTariff) {
  // The customer's first tariff row by Id, not by weight band.
  addTariff(carpeda_, "TO", "", 50, 100, 7.5, 0);
  // Both shipments weigh 12.5 kg, which falls in this band at 9. The 7.5 expected below therefore
  // shows that the weight does not choose the row.
  addTariff(carpeda_, "TO", "", 0, 49, 9, 0);
  EXPECT_EQ(import(26, write(u"CP1.csv"_s,
                             {kHeading, CarpedaLine({{7, u"C1"_s}, {3, u"05/03/2025 08:30"_s}}),
                              u"riga corta tra due"_s,
                              CarpedaLine({{7, u"C2"_s}, {2, u"CB-2"_s}, {14, u"12,5"_s}, {16, u"1,75"_s}})})),
            kSuccess);
  // C1 keeps the default CB-1 and C2 names CB-2 in field 2: here the file supplies the bordereau's
  // code, while Ulvastra's is made from the date.
  EXPECT_EQ(count(u"Borderau"_s), 2);
  EXPECT_EQ(stored(u"SELECT Data FROM Borderau WHERE Codice = 'CB-1'"_s).toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Codice = 'CB-2'"_s).toInt(), 1);
  EXPECT_DOUBLE_EQ(of("C1", "ImportoCompetenze").toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(of("C2", "ImportoCompetenze").toDouble(), 7.5);
  EXPECT_DOUBLE_EQ(of("C1", "Peso").toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(of("C2", "Peso").toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(of("C1", "Volume").toDouble(), 0.25);
  EXPECT_EQ(of("C1", "DescrizioneTipologiaMerce").toString(), u"0.25"_s);
  // The bordereau's date, this one and the delivery note's are 5, 10 and 4 March, so two columns
  // exchanged by mistake would show.
  EXPECT_EQ(of("C1", "DataCons_Tassativa").toDate(), QDate(2025, 3, 10));
  EXPECT_EQ(of("C1", "Data_Bolla_Fattura").toDate(), QDate(2025, 3, 4));
  EXPECT_EQ(of("C1", "DisposizioniConsegna").toString(), u"consegna al piano"_s);
  EXPECT_EQ(of("C1", "Colli").toInt(), 3);
  EXPECT_EQ(of("C1", "TipoDestinazione").toString(), u"Capoluogo"_s);

  // Field 14 is the weight: empty, it refuses the file, whereas an empty weight in a Zembrotta
  // line is read as 0.
  const std::pair<std::map<int, QString>, QString> refused[] = {
      {{{14, u""_s}}, u"'' non è un valore numerico valido (campo 14)"_s},
      {{{15, u"2.0"_s}}, u"'2.0' non è un numero intero valido (campo 15)"_s},
      {{{4, u""_s}}, u"'' non è una data valida (campo 4)"_s},
  };
  for (const auto& [fields, message] : refused) {
    auto f = fields;
    f[7] = u"C7"_s;
    EXPECT_EQ(import(26, write(u"CP2.csv"_s, {kHeading, CarpedaLine(f)})), message + u"\n(riga 2 del file)"_s);
    EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'C7'"_s), 0);
  }
  // Without a tariff row every shipment is charged 0, and the message says so.
  exec(u"DELETE FROM Tariffe"_s);
  EXPECT_EQ(import(26, write(u"CP3.csv"_s, {kHeading, CarpedaLine({{7, u"C8"_s}})})),
            kSuccess + u"\n1 spedizione senza tariffa: competenze a 0."_s);
  EXPECT_DOUBLE_EQ(of("C8", "ImportoCompetenze").toDouble(), 0);
  EXPECT_FALSE(of("C8", "ImportoCompetenze").isNull());
}

TEST_F(DelimitedPartnersTest, CarpedaRecordsOfOneNumberAreEachAShipment) {
  addTariff(carpeda_, "TO", "", 0, 100, 7.5, 0);
  EXPECT_EQ(import(26, write(u"CP1.csv"_s, {kHeading, CarpedaLine({{7, u"C1"_s}}),
                                            CarpedaLine({{7, u"C1"_s}, {15, u"11"_s}, {14, u"395,5"_s}}),
                                            CarpedaLine({{7, u"C2"_s}})})),
            kSuccess);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = 'C1'"_s), 2);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau"_s).toInt(), 3);
  EXPECT_EQ(stored(u"SELECT TotaleColli FROM Borderau"_s).toInt(), 3 + 11 + 3);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotalePeso FROM Borderau"_s).toDouble(), 12.5 + 395.5 + 12.5);
  // The second C1 has 11 parcels and 395.5 kg, beyond the row's limit of 100, and still costs 7.5
  // like the others: 22.5 in all.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze FROM Borderau"_s).toDouble(), 3 * 7.5);

  // The same numbers again with a new one: what is left out is counted.
  EXPECT_EQ(import(26, write(u"CP2.csv"_s, {kHeading, CarpedaLine({{7, u"C1"_s}}), CarpedaLine({{7, u"C2"_s}}),
                                            CarpedaLine({{7, u"C3"_s}})})),
            kSuccess + u"\n2 spedizioni erano già in archivio e non sono state importate di nuovo."_s);
  // Three were stored before and only C3 is new. The 2 in the message counts lines of the file,
  // one for C1 and one for C2, although the archive holds C1 twice.
  EXPECT_EQ(count(u"Spedizioni"_s), 4);
}

}  // namespace
}  // namespace partnerimporttest
