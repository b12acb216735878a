// The Gostrica, Astuna and Dolvera workbooks: their columns, carriage and
// freight terms, bordereaux and prices on the pipeline, and a real workbook
// of each through its button.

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

// Sheets of text cells are run through the import pipeline under three workbook layouts, and the
// shipments and bordereaux it writes are read back from the archive by query. The fixture stores
// the customer, the active partners and the towns; a test adds its tariffs before the run, since
// the charges are worked out during the import. Accepted sheets are checked column by column
// through of(), refused ones through refusal(), which also requires both tables to be empty. The
// last test takes real workbook files through the window's buttons instead.
workbook::SheetTexts Sheet(std::vector<QStringList> rows) {
  // The title row takes row 1 of the file, so the first shipment is row 2 and a fault in the
  // second is reported as "riga 3". Cells are numbered from 0: cell 2 is column C, cell 69 column
  // BR.
  rows.insert(rows.begin(), QStringList{u"titoli"_s});
  return workbook::SheetTexts(std::move(rows));
}

// Common ground of the partner tests: one customer serves the three partners, and customer_ ties
// the tariffs and the pipeline to it.
class WorkbookPartnersTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    // The 5 is the weight step and the 3 the volume factor behind the charges expected below: 12.3
    // kg is charged as 15, and a volume of 0.5 counts as 150 kg.
    customer_ = addCustomer(u"Partner Workbook"_s, 5, 3, 0);
    for (const char* key : {"Gostrica", "Astuna", "Dolvera"}) activatePartner(key, customer_, "*.xlsx");
    addDeliveryTypes({{1, "Normale"}});
    // Torino is a chief town and Rivoli is not. This flag decides between the two rates of a
    // tariff row, and Torino's postcode is also what places a town missing from this table.
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Torino', '10100', 'TO', True)"_s);
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Rivoli', '10098', 'TO', False)"_s);
    showWindow();
  }
  // The band runs between whole kilograms. The first rate is for chief towns, the second for the
  // rest of the province, and an empty postcode makes the row serve the province as a whole.
  void tariff(const char* province, const char* postcode, int from, int to, double rate, double provincial,
              bool fixed = false) {
    addTariff(customer_, province, postcode, from, to, rate, provincial, fixed);
  }

  void run(const partnerimport::ImportLayout& layout, const workbook::SheetTexts& sheet,
           const QDate& today = QDate(2025, 3, 7), const QString& file = u"carichi.xlsx"_s) {
    partnerimport::ImportPipeline pipeline(archive_->connection(), layout, {customer_, u"Partner Workbook"_s},
                                           u"PC-UFFICIO"_s);
    // Both fields must be set before run(): the Dolvera bordereau code is made from this date and
    // file name.
    pipeline.today = today;
    pipeline.fileName = file;
    pipeline.run(sheet);
  }
  // The refusal of a sheet: its message, nothing written.
  QString refusal(const partnerimport::ImportLayout& layout, const workbook::SheetTexts& sheet) {
    // The tables must be empty before the call, or the counts in the handler fail on rows of an
    // earlier import. Only ImportError is caught; another exception reaches the test framework and
    // fails the test.
    try {
      run(layout, sheet);
    } catch (const partnerimport::ImportError& e) {
      EXPECT_EQ(count(u"Spedizioni"_s), 0);
      EXPECT_EQ(count(u"Borderau"_s), 0);
      return e.text();
    }
    // Reached when the sheet was accepted. ADD_FAILURE does not stop the test, so an empty text is
    // returned for the caller to compare.
    ADD_FAILURE() << "imported";
    return {};
  }
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }

  int customer_ = 0;
};

// ---- Gostrica

TEST_F(WorkbookPartnersTest, GostricaCarriageTermsWeightsAndBordereaux) {
  // Two rows compete for Torino, one for its postcode and one for the province, with rates far
  // enough apart to show which was used. Rivoli's 10098 matches no postcode row and takes the
  // provincial rate of 40.
  tariff("TO", "10100", 0, 1000, 10, 20);
  tariff("TO", "", 0, 1000, 30, 40);
  run(partnerimport::GostricaLayout(),
      Sheet({GostricaRow({{3, u"G1"_s}, {82, u"25"_s}}),
             GostricaRow({{3, u"G2"_s}, {69, u"100"_s}}),
             GostricaRow({{3, u"G3"_s}, {18, u"Franco"_s}, {82, u"20"_s}, {69, u"100"_s}}),
             GostricaRow({{3, u"G4"_s}, {18, u"FRANCO "_s}, {69, u"5"_s}}),
             // Volume 0,5 x factor 3: 150 kg by volume against 100 weighed, 200 weighed stays.
             GostricaRow({{3, u"G5"_s}, {15, u"100"_s}, {16, u"0,5"_s}}),
             GostricaRow({{3, u"G6"_s}, {15, u"200"_s}, {16, u"0,5"_s}}),
             GostricaRow({{3, u"G7"_s}, {15, u"10,5"_s}}),
             // Unknown town, a chief town's postcode; a town of the province.
             GostricaRow({{3, u"G8"_s}, {39, u"Borgo Ignoto"_s}}),
             GostricaRow({{3, u"G9"_s}, {39, u"Rivoli"_s}, {38, u"10098"_s}, {2, u"45353"_s}}),
             GostricaRow({{0, u""_s}, {3, u"G10"_s}})}));
  // G3 adds the carriage in cell 82 to the cash in cell 69: 100 + 20 = 120, with the 20 also
  // stored by itself. For G1 the 25 in cell 82 is left out of both amounts.
  struct Case {
    const char* code;
    const char* terms;
    int id;
    double cash, carriage;
  } terms[] = {{"G1", "Porto Franco", 1, 0, 0},
               {"G2", "Franco con Contrassegno", 3, 100, 0},
               {"G3", "Assegnato con Contrassegno", 4, 120, 20},
               {"G4", "Porto Assegnato", 2, 5, 0}};
  for (const Case& c : terms) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(of(c.code, "TipoPorto").toString(), QString::fromLatin1(c.terms));
    EXPECT_EQ(of(c.code, "TipoPorto_id").toInt(), c.id);
    EXPECT_DOUBLE_EQ(of(c.code, "ImportoContrassegno").toDouble(), c.cash);
    EXPECT_DOUBLE_EQ(of(c.code, "ImportoPortoAssegnato").toDouble(), c.carriage);
  }
  // Per 100 kg: 12.3 kg is 15 at step 5; 10.5 is looked up as 10 and charged as 10.5.
  const std::pair<const char*, double> charges[] = {{"G1", 1.5}, {"G5", 15}, {"G6", 20}, {"G7", 1.05},
                                                    {"G8", 1.5}, {"G9", 40 * 0.15}};
  // A charge is the rate times the weight over 100. G5 counts 150 kg by volume, 10 x 1.5 = 15; G6
  // weighs 200 kg, more than its volume, and pays 20; G9 pays 40 x 0.15 = 6.
  for (const auto& [code, charge] : charges) EXPECT_DOUBLE_EQ(of(code, "ImportoCompetenze").toDouble(), charge) << code;
  // The rounding to 15 serves the charge alone; the weight stored is the one in the sheet.
  EXPECT_DOUBLE_EQ(of("G1", "Peso").toDouble(), 12.3);
  EXPECT_EQ(of("G8", "TipoDestinazione").toString(), u"Capoluogo"_s);
  EXPECT_EQ(of("G9", "TipoDestinazione").toString(), u"Provincia"_s);
  EXPECT_EQ(of("G1", "Data_Bolla_Fattura").toDate(), QDate(2024, 3, 1));
  EXPECT_EQ(of("G1", "MittenteIndirizzo").toString(), u"Via Roma 5"_s);
  EXPECT_EQ(of("G1", "DestinatarioIndirizzo").toString(), u"Corso Italia 10"_s);
  EXPECT_EQ(of("G1", "AnnoBollettazione").toInt(), 2024);
  EXPECT_EQ(count(u"Spedizioni"_s), 9) << "the list ends at an empty column A";
  // One partner number, two document dates: two bordereaux.
  EXPECT_EQ(count(u"Borderau WHERE Codice = 'GB-1'"_s), 2);
  // The date literal is month first, so this is 1 March 2024, day 45352 in the sheet. Eight of the
  // nine shipments carry it; G9 has 45353, the next day, and goes to the second bordereau.
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau WHERE Data = #3/1/2024#"_s).toInt(), 8);
}

TEST_F(WorkbookPartnersTest, GostricaRefusesWhatDoesNotConvert) {
  // The faulty row follows a good one, so the empty tables also prove that nothing is kept of the
  // rows before a refusal. The date column wants a day number, not a written date, and an empty
  // amount is an error, not zero.
  const std::pair<Cells, QString> cases[] = {
      {{{2, u"01/03/2024"_s}}, u"'01/03/2024' non è un numero di data valido (colonna C)"_s},
      {{{69, u""_s}}, u"'' non è un valore numerico valido (colonna BR)"_s},
      {{{14, u"due"_s}}, u"'due' non è un numero intero valido (colonna O)"_s},
      {{{15, u"1,234.5"_s}}, u"'1,234.5' non è un valore numerico valido (colonna P)"_s},
  };
  for (const auto& [cells, message] : cases)
    EXPECT_EQ(refusal(partnerimport::GostricaLayout(), Sheet({GostricaRow({}), GostricaRow(cells)})),
              message + u"\n(riga 3 del file)"_s);
}

// ---- Astuna

TEST_F(WorkbookPartnersTest, AstunaOneBordereauFreightTermsAndAmounts) {
  tariff("TO", "10100", 0, 2000, 10, 20);
  run(partnerimport::AstunaLayout(),
      Sheet({AstunaRow({{10, u"A1"_s}, {8, u"ASS"_s}, {20, u"12,50"_s}}),
             AstunaRow({{10, u"A2"_s}, {8, u"ASS"_s}, {1, u"ALTRO"_s}, {2, u"09/09/2025"_s}}),
             AstunaRow({{10, u"A3"_s}, {8, u"ass"_s}, {20, u"-12,50"_s}}),
             AstunaRow({{10, u"A4"_s}, {8, u"ASS "_s}, {20, u"€ 1.234,56"_s}, {17, u"1.200"_s}, {18, u"1.250,5"_s},
                        {21, u"2"_s}}),
             AstunaRow({{10, u"A5"_s}, {17, u""_s}, {18, u""_s}})}));
  // Only the exact text "ASS" gives carriage forward: "ass" and "ASS " count as carriage paid. Any
  // amount other than zero adds cash on delivery, so the -12,50 of A3 does too.
  struct Case {
    const char* code;
    const char* terms;
    int id;
    double cash;
  } cases[] = {{"A1", "Assegnato con Contrassegno", 4, 12.5},
               {"A2", "Porto Assegnato", 2, 0},
               {"A3", "Franco con Contrassegno", 3, -12.5},
               {"A4", "Franco con Contrassegno", 3, 1234.56},
               {"A5", "Porto Franco", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(of(c.code, "TipoPorto").toString(), QString::fromLatin1(c.terms));
    EXPECT_EQ(of(c.code, "TipoPorto_id").toInt(), c.id);
    EXPECT_DOUBLE_EQ(of(c.code, "ImportoContrassegno").toDouble(), c.cash);
  }
  EXPECT_EQ(of("A4", "Colli").toInt(), 1200);
  EXPECT_DOUBLE_EQ(of("A4", "Peso").toDouble(), 1250.5);
  EXPECT_DOUBLE_EQ(of("A4", "Bancali").toDouble(), 2);
  // An empty parcel count stays null, but an empty weight becomes 0.
  EXPECT_TRUE(of("A5", "Colli").isNull());
  EXPECT_DOUBLE_EQ(of("A5", "Peso").toDouble(), 0);
  EXPECT_DOUBLE_EQ(of("A1", "ImportoCompetenze").toDouble(), 1.5);  // 12.3 kg charged as 15
  // The first row's number and date serve the whole file.
  EXPECT_EQ(count(u"Borderau"_s), 1);
  // A2 names "ALTRO" and 9 September, yet no second bordereau appears, and its document date is
  // also the first row's 5 March.
  EXPECT_EQ(stored(u"SELECT Codice FROM Borderau"_s).toString(), u"AB-7"_s);
  EXPECT_EQ(stored(u"SELECT Data FROM Borderau"_s).toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(of("A2", "Data_Bolla_Fattura").toDate(), QDate(2025, 3, 5));
}

// A number written the English way in a column read with "." removed, at row 3.
const QString kEnglish =
    u"'%1' non è un numero valido: il punto vi separa solo le migliaia (come in 1.234,50) (colonna %2)\n(riga 3 del file)"_s;

TEST_F(WorkbookPartnersTest, AstunaRefusesAFileWithoutItsBordereauAndWhatDoesNotConvert) {
  // The first two refusals concern the bordereau, taken from the first shipment, and carry the row
  // inside the message; the others end with the row on a line of its own. In columns R, S and T
  // points are removed as thousands marks, which would turn 60.90 into 6090, so a misplaced point
  // must be refused.
  const std::pair<std::vector<QStringList>, QString> cases[] = {
      {{AstunaRow({{1, u""_s}}), AstunaRow({{10, u"A2"_s}})},
       u"La prima spedizione del file (riga 2) non ha il numero del borderò (colonna B): importazione annullata."_s},
      {{AstunaRow({{2, u""_s}})}, u"'' non è una data valida (colonna C, riga 2)"_s},
      {{AstunaRow({}), AstunaRow({{10, u"A2"_s}, {20, u"12.5"_s}})},
       u"'12.5' non è un valore numerico valido (colonna U)\n(riga 3 del file)"_s},
      {{AstunaRow({}), AstunaRow({{10, u"A2"_s}, {21, u"2.5"_s}})},
       u"'2.5' non è un valore numerico valido (colonna V)\n(riga 3 del file)"_s},
      // A weight, volume or count written the English way is no thousands mark.
      {{AstunaRow({}), AstunaRow({{10, u"A2"_s}, {18, u"60.90"_s}})}, kEnglish.arg(u"60.90"_s, u"S"_s)},
      {{AstunaRow({}), AstunaRow({{10, u"A2"_s}, {19, u"1,234.50"_s}})}, kEnglish.arg(u"1,234.50"_s, u"T"_s)},
      {{AstunaRow({}), AstunaRow({{10, u"A2"_s}, {17, u"1.2"_s}})}, kEnglish.arg(u"1.2"_s, u"R"_s)},
  };
  for (const auto& [rows, message] : cases) EXPECT_EQ(refusal(partnerimport::AstunaLayout(), Sheet(rows)), message);
}

// ---- Dolvera

TEST_F(WorkbookPartnersTest, DolveraPricesPerParcelAndEndsAtTheFirstRowWithoutANumber) {
  tariff("TO", "10100", 13, 20, 4.25, 5.5);  // 12.3 kg is the band of 15 at step 5
  // This row would price a parcel of 12.3 kg at 99 if the weight were looked up before being
  // brought up to 15.
  tariff("TO", "10100", 0, 12, 99, 99);
  tariff("TO", "", 13, 20, 4, 5.5);  // Rivoli 10098 is priced here, never by Torino's postcode rows
  // Province "ZZ" is the fallback: D5 goes to NA, which has no rows of its own, and is priced
  // here.
  tariff("ZZ", "", 0, 12, 2, 3);
  run(partnerimport::DolveraLayout(),
      Sheet({DolveraRow({{2, u"D1"_s}, {10, u"35,50"_s}}),
             DolveraRow({{2, u"D2"_s}, {4, u"Rivoli"_s}, {6, u"10098"_s}}),
             DolveraRow({{2, u"D3"_s}, {7, u""_s}}),
             DolveraRow({{2, u"D4"_s}, {5, u"NA"_s}, {8, u"1.250,5"_s}}),
             DolveraRow({{2, u"D5"_s}, {5, u"NA"_s}, {8, u"5"_s}, {10, u""_s}}),
             DolveraRow({{2, u""_s}, {10, u""_s}}),
             DolveraRow({{2, u"D7"_s}})}));
  EXPECT_EQ(count(u"Spedizioni"_s), 5);
  // Three parcels at 4.25 each. Here the weight picks the band but does not multiply the rate, so
  // D3, with no parcel count, is charged 0.
  EXPECT_DOUBLE_EQ(of("D1", "ImportoCompetenze").toDouble(), 12.75);
  EXPECT_DOUBLE_EQ(of("D2", "ImportoCompetenze").toDouble(), 16.5);  // not a chief town: ProvinciaTariffa
  EXPECT_DOUBLE_EQ(of("D3", "ImportoCompetenze").toDouble(), 0);
  // A missing tariff does not stop the import: the shipment is written with a null charge,
  // distinct from the 0 of D3.
  EXPECT_TRUE(of("D4", "ImportoCompetenze").isNull()) << "no band of 1250 kg anywhere";
  EXPECT_DOUBLE_EQ(of("D5", "ImportoCompetenze").toDouble(), 3 * 2);  // "ZZ" at 5 kg
  EXPECT_EQ(of("D1", "TipoPorto").toString(), u"Assegnato con Contrassegno"_s);
  EXPECT_EQ(of("D1", "TipoPorto_id").toInt(), 4);
  EXPECT_EQ(of("D2", "TipoPorto").toString(), u"Porto Assegnato"_s);
  EXPECT_DOUBLE_EQ(of("D5", "ImportoContrassegno").toDouble(), 0);
  EXPECT_DOUBLE_EQ(of("D1", "Peso").toDouble(), 12.3);
  // The sheet gives no bordereau number, so the code joins the date of the run to the file name;
  // of "carichi.xlsx" the final x is missing in the 20 characters stored.
  EXPECT_EQ(stored(u"SELECT Codice FROM Borderau"_s).toString(), u"20250307-carichi.xls"_s);

  // refusal() expects both tables empty, so the five shipments above have to go first.
  exec(u"DELETE FROM Spedizioni"_s);
  exec(u"DELETE FROM Borderau"_s);
  // A row lacking both number and amount ends the list, as the sixth row did above. With an amount
  // but no number it is a shipment that cannot be stored, and the file is refused.
  EXPECT_EQ(refusal(partnerimport::DolveraLayout(), Sheet({DolveraRow({}), DolveraRow({{2, u""_s}, {10, u"5,00"_s}})})),
            u"La spedizione non ha il numero (colonna C)\n(riga 3 del file)"_s);
  EXPECT_EQ(refusal(partnerimport::DolveraLayout(), Sheet({DolveraRow({}), DolveraRow({{2, u"D2"_s}, {8, u"60.90"_s}})})),
            kEnglish.arg(u"60.90"_s, u"I"_s));
}

// ---- through the buttons, with the office suite

TEST_F(WorkbookPartnersTest, RealWorkbooksThroughTheirButtons) {
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  // The fallback province with a band up to 10000 kg gives a price to the shipments of all three
  // workbooks.
  tariff("ZZ", "", 0, 10000, 10, 10);
  // The cells as the partners' programs write them: numbers with their
  // formats, shown the Italian way by the suite.
  struct Case {
    int button;
    const char* file;
    // Python that fills the sheet ws. The list r counts from 0 while cell(column=16) counts from
    // 1, so r[15] and column 16 are the same cell, P.
    QString script;
    const char* code;
    const char* column;
    double value;
  } cases[] = {
      {22, "gostrica.xlsx", uR"(
ws.append(['anno'])
r = [None] * 99
r[0], r[2], r[3], r[14], r[15], r[69], r[82], r[18], r[38], r[39], r[40], r[98] = (
    2024, 45352, 'G1', 2, 1234.5, 15.5, 0, 'FRANCO', '10100', 'Torino', 'TO', 'GB-1')
ws.append(r)
ws.cell(row=2, column=16).number_format = '0.0'
)"_s, "G1", "Peso", 1234.5},
      {25, "astuna.xlsx", uR"(
ws.append(['titoli'])
r = [None] * 23
r[1], r[2], r[8], r[10], r[14], r[15], r[18], r[20] = (
    'AB-7', datetime.date(2025, 3, 5), 'ASS', 'A1', '10100', 'TO', 1250.5, 1234.56)
ws.append(r)
ws['C2'].number_format = 'dd/mm/yyyy'
ws['S2'].number_format = '#,##0.0'
ws['U2'].number_format = '#,##0.00'
)"_s, "A1", "ImportoContrassegno", 1234.56},
      {27, "dolvera.xlsx", uR"(
ws.append(['titoli'])
ws.append([None, None, 'D1', 'Neri', 'Torino', 'TO', '10100', 3, 1250.5, datetime.date(2025, 3, 5), 35.5])
ws['I2'].number_format = '#,##0.0'
ws['J2'].number_format = 'dd/mm/yyyy'
ws['K2'].number_format = '#,##0.00'
)"_s, "D1", "Peso", 1250.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = dir_.file(QString::fromLatin1(c.file));
    testsupport::WriteWorkbook(path, c.script);
    EXPECT_EQ(import(c.button, path), kSuccess);
    EXPECT_DOUBLE_EQ(of(c.code, c.column).toDouble(), c.value);
    const int shipments = count(u"Spedizioni"_s);
    // Importing the same file again must be recognised as nothing new and add no shipment.
    EXPECT_EQ(import(c.button, path), kNothingNew);
    EXPECT_EQ(count(u"Spedizioni"_s), shipments) << "the same file twice";
  }
  // One shipment from each workbook; the archive is not emptied between the cases, so the count
  // adds up.
  EXPECT_EQ(count(u"Spedizioni"_s), 3);
  // A workbook written for another locale, its amount kept as text: refused.
  const QString english = dir_.file(u"english.xlsx"_s);
  // With an empty script the cells come from the rows given here, as text. The titles are row 1,
  // so the shipment is row 2.
  testsupport::WriteWorkbook(english, {}, {{u"titoli"_s}, DolveraRow({{2, u"D9"_s}, {10, u"1,234.50"_s}})});
  const QString messages = import(27, english);
  // The window's message may hold more than the refusal, so the text is searched for and not
  // compared whole.
  EXPECT_TRUE(messages.contains(u"'1,234.50' non è un valore numerico valido (colonna K)\n(riga 2 del file)"_s))
      << messages.toStdString();
  EXPECT_EQ(count(u"Spedizioni"_s), 3);
}

}  // namespace
}  // namespace partnerimporttest
