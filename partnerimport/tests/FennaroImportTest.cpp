// The Fennaro pallet workbook: every pallet priced at its chargeable
// weight, the pallets of a shipment made one shipment of their summed
// weight, volume and pallets, each pallet at its own price, the bordereau of the file and day; and a real workbook
// through button 6.

#include "partnerimport/ImportPipeline.h"
#include "partnerimport/WorkbookLayouts.h"
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/WorkbookRecords.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;

workbook::SheetTexts Sheet(std::vector<QStringList> rows) {
  rows.insert(rows.begin(), QStringList{u"Spedizione"_s});
  return workbook::SheetTexts(std::move(rows));
}

class FennaroImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Fennaro Pallet"_s, 10, 1, 0);
    exec(u"UPDATE Clienti SET PercentualeNonStop = 10 WHERE Id = %1"_s.arg(customer_));
    exec(u"INSERT INTO Clienti (Cliente, Codice, Sconto) VALUES ('Cliente finale', 'EC5', 5)"_s);
    activatePartner("Fennaro", customer_, "Pallet*");
    exec(u"UPDATE OpzioniClientiSpeciali SET CodiceConcessionario = 'FIL-07' WHERE Nominativo = 'Fennaro'"_s);
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Torino', '10100', 'TO', True)"_s);
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20121', 'MI', True)"_s);
    tariff("TO", "10100", 0, 200, "", 12.5, 10, false);
    tariff("TO", "", 0, 0, "Full", 50, 40, true);
    tariff("MI", "20100", 0, 1000, "", 25, 20, true);
    for (const auto& [kind, single, multi] : std::vector<std::tuple<const char*, double, double>>{
             {"Full", 50, 40}, {"Medium", 30, 20}, {"MINIQUARTER", 10, 8}, {"Mega", 200, 150}})
      tariff("ZZ", "", 0, 0, kind, single, multi, true);
    showWindow();
  }
  void tariff(const char* province, const char* postcode, int from, int to, const char* kind, double rate,
              double multi, bool fixed) {
    addTariff(customer_, province, postcode, from, to, rate, multi, fixed, kind);
  }

  void run(const workbook::SheetTexts& sheet, const QDate& today = QDate(2024, 11, 15),
           const QString& file = u"Pallet.xlsx"_s) {
    partnerimport::ImportPipeline pipeline(archive_->connection(), partnerimport::FennaroLayout(),
                                           {customer_, u"Fennaro Pallet"_s}, u"PC-UFFICIO"_s);
    pipeline.today = today;
    pipeline.fileName = file;
    pipeline.run(sheet);
  }
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }

  int customer_ = 0;
};

TEST_F(FennaroImportTest, EachPalletIsPricedAtItsChargeableWeight) {
  run(Sheet({
      // Weight step 10: 101.2 kg is charged as 110 kg, 100.4 kg as it is.
      PalletRow({{0, u"P1"_s}, {26, u"TO"_s}, {23, u"10100"_s}, {34, u""_s}, {38, u"101,2"_s}}),
      PalletRow({{0, u"P2"_s}, {26, u"TO"_s}, {23, u"10100"_s}, {34, u""_s}, {38, u"100,4"_s}}),
      // 120 x 100 x 100 cm weigh 120 kg by volume, more than the 100 kg weighed.
      PalletRow({{0, u"P3"_s}, {26, u"TO"_s}, {23, u"10100"_s}, {34, u""_s}, {38, u"100"_s}, {35, u"120"_s},
                 {36, u"100"_s}, {37, u"100"_s}}),
      // No band row for the postcode: the province's row of the type, then "ZZ".
      PalletRow({{0, u"P4"_s}, {26, u"TO"_s}, {23, u"10199"_s}}),
      PalletRow({{0, u"P5"_s}, {26, u"NA"_s}, {23, u"80100"_s}}),
      PalletRow({{0, u"P6"_s}, {26, u"NA"_s}, {23, u"80100"_s}, {34, u"Speciale"_s}}),
  }));
  const std::pair<const char*, double> cases[] = {{"P1", 13.75}, {"P2", 12.55}, {"P3", 15},
                                                  {"P4", 50},    {"P5", 50},    {"P6", 0}};
  for (const auto& [code, charge] : cases) EXPECT_DOUBLE_EQ(of(code, "ImportoCompetenze").toDouble(), charge) << code;
  EXPECT_DOUBLE_EQ(of("P1", "Peso").toDouble(), 101.2);
  EXPECT_DOUBLE_EQ(of("P3", "Volume").toDouble(), 1.2);
}

TEST_F(FennaroImportTest, ThePalletsOfAShipmentBecomeOneShipment) {
  auto pallets = [](const char* number, std::initializer_list<const char*> kinds, std::map<int, QString> more = {}) {
    std::vector<QStringList> rows;
    for (const char* kind : kinds) {
      more[0] = QString::fromLatin1(number);
      more[34] = QString::fromLatin1(kind);
      rows.push_back(PalletRow(more));
    }
    return rows;
  };
  std::vector<QStringList> rows;
  // A's four pallets weigh 1,226.2 kg together, one pallet each.
  for (const auto& [kind, weight] : std::vector<std::pair<QString, QString>>{
           {u"Full"_s, u"101,2"_s}, {u"Full"_s, u"375"_s}, {u"Medium"_s, u"375"_s}, {u"Full"_s, u"375"_s}})
    rows.push_back(PalletRow({{0, u"A"_s}, {34, kind}, {38, weight}, {30, u"1"_s}, {35, u"100"_s}, {36, u"100"_s},
                              {37, u"50"_s}}));
  for (auto part : {pallets("B", {"Full", "Full", "Full"}),
                    pallets("C", {"MINIQUARTER", "Full", "MINIQUARTER", "Full", "Full"}),
                    pallets("D", {"Mega"}, {{27, u"NON STOP"_s}, {7, u"EC5"_s}}),
                    pallets("E", {"Full", "Full", "Full", "Full"}, {{27, u"Non Stop"_s}}),
                    pallets("F", {"Speciale", "Speciale"}), pallets("G", {"Speciale"}, {{23, u"20100"_s}}),
                    pallets("H", {"Full"}, {{23, u"20100"_s}})})
    rows.insert(rows.end(), part.begin(), part.end());
  // H's and I's second pallets are priced by "ZZ", their first by the band row (25).
  rows.push_back(PalletRow({{0, u"H"_s}, {34, u"Full"_s}, {38, u"999"_s}}));
  rows.push_back(PalletRow({{0, u"I"_s}, {34, u"Mega"_s}, {23, u"20100"_s}}));
  rows.push_back(PalletRow({{0, u"I"_s}, {34, u"Mega"_s}, {38, u"999"_s}}));
  run(Sheet(rows));

  struct Case {
    const char* code;
    double total;
    std::array<QVariant, 6> counts;  // MINIQUARTER, Quarter, Medium, Light, Full, Mega
  } cases[] = {
      {"A", 3 * 40 + 20, {{0, 0, 1, 0, 3, 0}}},           // four big pallets: the multi-pallet prices
      {"B", 150, {{0, 0, 0, 0, 3, 0}}},                  // three: the single prices
      {"C", 2 * 10 + 3 * 50, {{2, 0, 0, 0, 3, 0}}},      // small pallets are not big ones
      {"D", 209, {{{}, {}, {}, {}, {}, 1}}},             // 200 + 10% non-stop, less the end customer's 5%
      {"E", 160, {{0, 0, 0, 0, 4, 0}}},                  // "Non Stop" is not "NON STOP"
      {"F", 0, {{0, 0, 0, 0, 0, 0}}},                    // no known type
      {"G", 25, {{{}, {}, {}, {}, {}, {}}}},             // one pallet of no known type keeps its price
      {"H", 25 + 50, {{0, 0, 0, 0, 2, 0}}},              // each pallet at its own price
      {"I", 25 + 200, {{0, 0, 0, 0, 0, 2}}},             // two Mega pallets of different prices
  };
  const char* columns[] = {"numMini", "numQuarter", "numMedium", "numLight", "numFull", "numMega"};
  EXPECT_EQ(count(u"Spedizioni"_s), 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_DOUBLE_EQ(of(c.code, "ImportoCompetenze").toDouble(), c.total);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(of(c.code, columns[i]).isNull() ? QVariant() : QVariant(of(c.code, columns[i]).toInt()), c.counts[i])
          << columns[i];
  }
  // The shipment carries the weight, volume and pallets of all its pallets,
  // and the bordereau the sums of its shipments.
  EXPECT_DOUBLE_EQ(of("A", "Peso").toDouble(), 1226.2);
  EXPECT_DOUBLE_EQ(of("A", "Volume").toDouble(), 4 * 0.5);
  EXPECT_DOUBLE_EQ(of("A", "Bancali").toDouble(), 4);
  EXPECT_DOUBLE_EQ(of("H", "Peso").toDouble(), 80 + 999);
  EXPECT_TRUE(of("H", "Bancali").isNull());
  EXPECT_EQ(of("H", "DestinatarioCap").toString(), u"20100"_s);  // the rest is the first pallet's
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau"_s).toInt(), 9);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotalePeso FROM Borderau"_s).toDouble(),
                   stored(u"SELECT Sum(Peso) FROM Spedizioni"_s).toDouble());
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleBancali FROM Borderau"_s).toDouble(), 4);
}

TEST_F(FennaroImportTest, RowValuesAndTheBordereauOfTheFileAndDay) {
  run(Sheet({PalletRow({{0, u"R1"_s}, {46, u"20/11/2024"_s}, {44, u"150,5"_s}, {22, u"Borgo Ignoto"_s},
                        {23, u"10100"_s}, {9, QString(60, u'M')}}),
             PalletRow({{0, u"R2"_s}, {22, u"Borgo Ignoto"_s}, {23, u"99999"_s}})}));
  // The delivery types a new archive comes with name them.
  EXPECT_EQ(of("R1", "TipoConsegna_id").toInt(), 2);
  EXPECT_EQ(of("R1", "TipoConsegna").toString(), u"Tassativa"_s);
  EXPECT_EQ(of("R2", "TipoConsegna").toString(), u"Normale"_s);
  EXPECT_EQ(of("R1", "DataCons_Tassativa").toDate(), QDate(2024, 11, 20));
  EXPECT_EQ(of("R2", "TipoConsegna_id").toInt(), 1);
  EXPECT_EQ(of("R1", "TipoPorto").toString(), u"Porto Assegnato"_s);
  EXPECT_DOUBLE_EQ(of("R1", "ImportoPortoAssegnato").toDouble(), 0);
  EXPECT_DOUBLE_EQ(of("R1", "ImportoContrassegno").toDouble(), 150.5);
  // The town is unknown, its postcode a chief town's.
  EXPECT_EQ(of("R1", "TipoDestinazione").toString(), u"Capoluogo"_s);
  EXPECT_EQ(of("R2", "TipoDestinazione").toString(), u"Provincia"_s);
  EXPECT_EQ(of("R1", "MittenteCodice").toString(), QString(60, u'M'));
  EXPECT_EQ(of("R1", "FilialeBollettazione").toString(), u"FIL-07"_s);
  EXPECT_EQ(of("R1", "AnnoBollettazione").toInt(), 2024);

  run(Sheet({PalletRow({{0, u"R3"_s}})}), QDate(2024, 3, 5));
  run(Sheet({PalletRow({{0, u"R4"_s}})}), QDate(2024, 3, 5), u"Pallet di novembre.xlsx"_s);
  for (const QString& code : {u"20241115-Pallet.xlsx"_s, u"20240305-Pallet.xlsx"_s, u"20240305-Pallet di no"_s.left(20)})
    EXPECT_EQ(count(u"Borderau WHERE Codice = '%1'"_s.arg(code)), 1) << code.toStdString();
}

// A weight, or a weight by volume, that no shipment can weigh refuses the
// file at its row, as a value that does not read: nothing is written, not
// even the rows before it, and the message names the row. A million kilograms
// is still a weight.
TEST_F(FennaroImportTest, AWeightNoShipmentCanWeighRefusesItsRow) {
  const QString kMessage = u"Peso fuori dai limiti (%1): una spedizione pesa al più 1000000 kg, anche a volume"_s;
  const struct {
    const char* name;
    std::map<int, QString> cells;
    QString weight;
  } cases[] = {
      {"1e308 kg", {{38, u"1e308"_s}}, u"1e+308 kg"_s},
      {"-1e308 kg", {{38, u"-1E308"_s}}, u"-1e+308 kg"_s},
      {"just past the bound", {{38, u"1000000,5"_s}}, u"1000000.5 kg"_s},
      // 100 m x 100 m x 1.0001 m weigh 1,000,100 kg by volume.
      {"a weight by volume past the bound", {{35, u"10000"_s}, {36, u"10000"_s}, {37, u"100,01"_s}}, u"1000100 kg"_s},
      {"dimensions of 1e200 cm", {{35, u"1e200"_s}, {36, u"1e200"_s}, {37, u"1e200"_s}}, u"infinito"_s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int, QString> cells = c.cells;
    cells[0] = u"X2"_s;
    try {
      run(Sheet({PalletRow({{0, u"X1"_s}}), PalletRow(cells), PalletRow({{0, u"X3"_s}})}));
      ADD_FAILURE() << "imported";
    } catch (const partnerimport::ImportError& e) {
      EXPECT_EQ(e.text(), kMessage.arg(c.weight) + u"\n(riga 3 del file)"_s);
    }
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), 0);
  }
  run(Sheet({PalletRow({{0, u"X1"_s}}), PalletRow({{0, u"X2"_s}, {38, u"1000000"_s}})}));
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  EXPECT_DOUBLE_EQ(of("X2", "Peso").toDouble(), 1000000);
}

// The same through the button, the weight a number cell of the workbook.
TEST_F(FennaroImportTest, AWorkbookWithAWeightOf1e308IsRefusedAtItsRow) {
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString path = dir_.file(u"Pallet.xlsx"_s);
  testsupport::WriteWorkbook(path, u"for r in rows:\n    ws.append(r)\nws.cell(row=3, column=39).value = 1e308\n"_s,
                             {{u"Spedizione"_s}, PalletRow({{0, u"W1"_s}}), PalletRow({{0, u"W2"_s}}),
                              PalletRow({{0, u"W3"_s}})});
  const QString messages = import(6, path);
  EXPECT_TRUE(messages.contains(u"Peso fuori dai limiti (1e+308 kg)"_s)) << messages.toStdString();
  EXPECT_TRUE(messages.contains(u"(riga 3 del file)"_s)) << messages.toStdString();
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
}

TEST_F(FennaroImportTest, AWorkbookImportedThroughTheButton) {
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString path = dir_.file(u"Pallet.xlsx"_s);
  testsupport::WriteWorkbook(path, {}, {{u"Spedizione"_s}, PalletRow({{0, u"W1"_s}}), PalletRow({{0, u"W1"_s}})});
  EXPECT_EQ(import(6, path), kSuccess);
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Fennaro Pallet (Pallet*)|*.xls*"_s);
  EXPECT_EQ(count(u"Spedizioni"_s), 1);
  EXPECT_EQ(of("W1", "numFull").toInt(), 2);
  EXPECT_DOUBLE_EQ(of("W1", "ImportoCompetenze").toDouble(), 100);
}

}  // namespace
}  // namespace partnerimporttest
