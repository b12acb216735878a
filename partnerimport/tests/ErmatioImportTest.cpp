// The Ermatio tyre workbook: the count columns priced by the classes of the
// title row, one bordereau of the day and the file; and a real workbook
// through button 28.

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

// Exercises the layout in two ways: charge() runs the pipeline directly on rows of text, and the
// button test goes through the window with a workbook on disk.
class ErmatioImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Ermatio Pneumatici"_s, 0, 0, 0);
    activatePartner("Ermatio", customer_, "*.xlsx");
    addDeliveryTypes({{1, "Normale"}});
    showWindow();
  }
  // Imports one title row and one data row and returns the fee stored for the shipment. The
  // shipments are deleted first, so the row read back belongs to this call, but the bordereau
  // stays from one call to the next. An ImportError from the pipeline passes through to the
  // caller.
  double charge(const QStringList& titles, const QStringList& row) {
    exec(u"DELETE FROM Spedizioni"_s);
    partnerimport::ImportPipeline pipeline(archive_->connection(), partnerimport::ErmatioLayout(),
                                           {customer_, u"Ermatio Pneumatici"_s}, u"PC-UFFICIO"_s);
    // The day and the file name are fixed because the bordereau code checked below is made from
    // them.
    pipeline.today = QDate(2024, 11, 5);
    pipeline.fileName = u"consegne_novembre.xlsx"_s;
    pipeline.run(workbook::SheetTexts({titles, row}));
    return stored(u"SELECT ImportoCompetenze FROM Spedizioni"_s).toDouble();
  }
  int customer_ = 0;
};

// The expected fees follow from 5 for AUTOCARRO, 1.8 for VETTURA or a column with no recognised
// title, and 7 for AGRICOLTURA. The first case is 2 x 5 + 3 x 1.8 + 1 x 7 + 4 x 1.8 = 29.6. When a
// class title appears twice, only the rightmost column gets its price: 1.8 + 5 = 6.8. Column
// indexes start at 0, so 12 is M and 23 is X.
TEST_F(ErmatioImportTest, TyresArePricedByTheClassOfTheirColumn) {
  struct Case {
    const char* name;
    std::map<int, QString> titles, counts;
    double charge;
  } cases[] = {
      {"one column of each class and an untitled one",
       {{12, u"AUTOCARRO"_s}, {13, u"VETTURA"_s}, {14, u"AGRICOLTURA"_s}},
       {{12, u"2"_s}, {13, u"3"_s}, {14, u"1"_s}, {20, u"4"_s}}, 29.6},
      {"titles in any case", {{12, u"Autocarro"_s}, {13, u"vettura"_s}}, {{12, u"1"_s}, {13, u"1"_s}}, 6.8},
      {"a blank before the title matches nothing", {{12, u" AUTOCARRO"_s}}, {{12, u"10"_s}}, 18},
      {"the rightmost column of a class", {{13, u"AUTOCARRO"_s}, {16, u"AUTOCARRO"_s}},
       {{13, u"1"_s}, {16, u"1"_s}}, 6.8},
      {"a title outside M to X is not seen", {{11, u"AGRICOLTURA"_s}, {24, u"AGRICOLTURA"_s}}, {{12, u"1"_s}}, 1.8},
      {"thousands dots in a count", {{12, u"AUTOCARRO"_s}}, {{12, u"1.200"_s}}, 6000},
      {"no count at all", {{12, u"AUTOCARRO"_s}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(charge(ErmatioRow(c.titles, false), ErmatioRow(c.counts)), c.charge, 1e-9);
  }
  // The code is twenty characters: the eight digits of the day, a hyphen and the first eleven
  // characters of the file name. The shipment checks that follow read the row left by the last
  // case.
  EXPECT_EQ(stored(u"SELECT Codice FROM Borderau"_s).toString(), u"20241105-consegne_no"_s);
  EXPECT_EQ(stored(u"SELECT TipoPorto FROM Spedizioni"_s).toString(), u"Porto Assegnato"_s);
  EXPECT_EQ(stored(u"SELECT TipoDestinazione FROM Spedizioni"_s).toString(), u"Capoluogo"_s);
  EXPECT_EQ(stored(u"SELECT Data_Bolla_Fattura FROM Spedizioni"_s).toDate(), QDate(2024, 11, 5));
  EXPECT_EQ(stored(u"SELECT Colli FROM Spedizioni"_s).toInt(), 2);
  EXPECT_EQ(stored(u"SELECT Note2 FROM Spedizioni"_s).toString(), u"nota due"_s);
  // Index 15 is column P, and the data row is row 2 because the titles count as row 1. ADD_FAILURE
  // is reached only if the import accepts the fraction.
  try {
    charge(ErmatioRow({}, false), ErmatioRow({{15, u"2,5"_s}}));
    ADD_FAILURE() << "a count of 2,5 was read";
  } catch (const partnerimport::ImportError& e) {
    EXPECT_EQ(e.text(), u"'2,5' non è un numero intero valido (colonna P)\n(riga 2 del file)"_s);
  }
}

TEST_F(ErmatioImportTest, AWorkbookImportedThroughTheButton) {
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  const QString path = dir_.file(u"consegne dell'officina.xlsx"_s);
  // The two rows give the same kinds of data in different cell forms: E1 has a true date and a
  // number formatted with a thousands separator, E2 has its date and count as text.
  testsupport::WriteWorkbook(path, uR"(
ws.append(['Mittente', 'Data', 'Numero'] + [None] * 9 + ['AUTOCARRO', 'VETTURA'])
ws.append(['Gommista Srl', datetime.date(2024, 11, 5), 'E1', 'Officina Neri', 'Brescia', 'Via Lago 2', '25100',
           'Brescia', 'BS', None, None, 3, 2, 1200])
ws['B2'].number_format = 'dd/mm/yyyy'
ws['N2'].number_format = '#,##0'
ws.append(['Gommista Srl', '06/11/2024', 'E2', 'Officina Bianchi', 'Brescia', 'Via Lago 3', '25100',
           'Brescia', 'BS', None, None, None, '1'])
)"_s);
  EXPECT_EQ(import(28, path), kSuccess);
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  EXPECT_DOUBLE_EQ(stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = 'E1'"_s).toDouble(), 2 * 5.0 + 1200 * 1.8);
  EXPECT_DOUBLE_EQ(stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = 'E2'"_s).toDouble(), 5.0);
  EXPECT_EQ(stored(u"SELECT Data_Bolla_Fattura FROM Spedizioni WHERE Codice = 'E1'"_s).toDate(), QDate(2024, 11, 5));
  // E2 has nothing in column L, and the parcel count is expected to be null, not 0 or the tyre
  // count of 1.
  EXPECT_TRUE(stored(u"SELECT Colli FROM Spedizioni WHERE Codice = 'E2'"_s).isNull());
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau"_s).toInt(), 2);
  // The same file again adds nothing.
  EXPECT_EQ(import(28, path), kNothingNew);
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  EXPECT_EQ(count(u"Borderau"_s), 1);
  // A count shown in another locale's form is refused, not misread.
  const QString english = dir_.file(u"english.xlsx"_s);
  // E3 is a new shipment number, so the row cannot be passed over as already imported before its
  // count is read.
  testsupport::WriteWorkbook(english, {}, {ErmatioRow({{12, u"AUTOCARRO"_s}}, false), ErmatioRow({{2, u"E3"_s}, {12, u"1,234"_s}})});
  const QString messages = import(28, english);
  EXPECT_TRUE(messages.contains(u"'1,234' non è un numero intero valido (colonna M)\n(riga 2 del file)"_s))
      << messages.toStdString();
  // Still the two shipments of the first workbook: the refused file has stored none.
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
}

}  // namespace
}  // namespace partnerimporttest
