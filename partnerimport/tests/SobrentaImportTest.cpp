// The Sobrenta workbook: its sheet staged, priced per parcel and merged by
// shipment number on the pipeline, and real workbooks imported through
// button 20 with the office suite, including the suite's failures.

#include "partnerimport/ImportPipeline.h"
#include "masterdata/PartnerButtons.h"
#include "partnerimport/ImportWindow.h"
#include "partnerimport/WorkbookLayouts.h"
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/WorkbookRecords.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using partnerimport::SobrentaLayout;

// Puts the title row in front of the records and writes the bordereau number into column A of the
// first of them. The rows are taken by value, so the caller's list stays as it was.
workbook::SheetTexts Sheet(const QString& bordereau, std::vector<QStringList> rows) {
  rows.insert(rows.begin(), kSobrentaTitles);
  // Once the titles are in, index 1 is the first record, row 2 of the sheet; a sheet of titles
  // alone has no such row to write to.
  if (rows.size() > 1) rows[1][0] = bordereau;
  return workbook::SheetTexts(std::move(rows));
}

// Gives the tests one customer with no weight step, volume factor or telephone charge, so that a
// charge comes from the tariff rows alone. Sheets go either straight to the pipeline with run()
// or, as files, through the window's button 20.
class SobrentaImportTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    customer_ = addCustomer(u"Sobrenta Spa"_s, 0, 0, 0);
    activatePartner("Sobrenta", customer_, "SOB*.xlsx");
    addDeliveryTypes({{1, "Normale"}});
    // The first rate is charged per parcel, the second per unit of column L. Up to 20 kg TO has a
    // row for postcode 10100 only, so another TO postcode at 12 kg falls to "ZZ"; from 21 to 100
    // kg the row without a postcode serves the whole province. Above 1000 kg no row applies.
    tariff("TO", "10100", 0, 20, 4.5, 1.2);
    tariff("TO", "", 21, 100, 6, 2);
    tariff("ZZ", "", 0, 1000, 9, 3);
    showWindow();
  }
  // Adds a row to the tariff of customer_, which must already be set.
  void tariff(const char* province, const char* postcode, int from, int to, double rate, double provincial) {
    addTariff(customer_, province, postcode, from, to, rate, provincial);
  }

  // Imports a sheet without window, file or office suite. Every call builds a new pipeline on the
  // same archive, so what one run writes is still there for the next unless the test deletes it.
  partnerimport::ImportOutcome run(const workbook::SheetTexts& sheet) {
    partnerimport::ImportPipeline pipeline(archive_->connection(), SobrentaLayout(), {customer_, u"Sobrenta Spa"_s},
                                           u"PC-UFFICIO"_s);
    // A fixed day, because it becomes the date of the bordereau and is compared below.
    pipeline.today = QDate(2025, 6, 10);
    return pipeline.run(sheet);
  }
  // Reads one column of the shipment whose Codice is the number given in column C of the sheet.
  QVariant of(const char* code, const char* column) {
    return stored(u"SELECT %1 FROM Spedizioni WHERE Codice = '%2'"_s.arg(QLatin1String(column), QLatin1String(code)));
  }

  // Id given by the archive in SetUp; the tariff rows and the pipeline both refer to it.
  int customer_ = 0;
};

TEST_F(SobrentaImportTest, ASheetBecomesOneBordereauOfPricedShipments) {
  // Each row changes a few cells of the default record. Parcels are J plus M, an empty J counting
  // as none: 2 + 1 for 802, 0 + 2 for 804. In 803 the points mark thousands and the comma
  // decimals, and the year has two digits.
  const partnerimport::ImportOutcome outcome = run(Sheet(
      u"B-77"_s, {SobrentaRow({{'C', u"801"_s}}),
                  SobrentaRow({{'C', u"802"_s}, {'J', u"2"_s}, {'M', u"1"_s}, {'L', u"2"_s}}),
                  SobrentaRow({{'C', u"803"_s}, {'J', u"1.200"_s}, {'O', u"1.030,5"_s}, {'B', u"05/03/25"_s}}),
                  SobrentaRow({{'C', u"804"_s}, {'H', u"NA"_s}, {'J', u""_s}, {'M', u"2"_s}}),
                  // Column A of later rows names no bordereau.
                  SobrentaRow({{'A', u"ALTRO"_s}, {'C', u"805"_s}, {'I', u"101001"_s}, {'K', u"150,25"_s}}),
                  SobrentaRow({{'C', u"806"_s}, {'O', u"34,4"_s}}),
                  SobrentaRow({{'C', u"807"_s}, {'I', u"10121"_s}})}));
  EXPECT_EQ(count(u"Spedizioni"_s), 7);
  struct Case {
    const char* code;
    double charge;
    qlonglong parcels;
  } cases[] = {
      {"801", 13.5, 3},  // 3 x 4.5 in the band of 12 kg, TO 10100
      {"802", 15.9, 3},  // (2 + 1) x 4.5 + 2 x 1.2
      {"803", 0, 1200},  // 1030 kg: no row of any pass holds the band
      {"804", 18, 2},    // no NA row: "ZZ", 2 x 9
      {"805", 13.5, 3},  // priced on the postcode it is written with, 10100
      {"806", 18, 3},    // 34 kg: TO's row of its band, not the province's first row
      {"807", 27, 3},    // another postcode's row is not read for 10121
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Checked apart from the figure, since a null also reads as 0 and would pass for the charge of
    // 803.
    EXPECT_FALSE(of(c.code, "ImportoCompetenze").isNull());
    EXPECT_DOUBLE_EQ(of(c.code, "ImportoCompetenze").toDouble(), c.charge);
    EXPECT_EQ(of(c.code, "Colli").toLongLong(), c.parcels);
  }
  // Only 803 counts: 804 and 807 found their price in the "ZZ" row.
  EXPECT_EQ(outcome.withoutTariff, 1);
  EXPECT_DOUBLE_EQ(of("803", "Peso").toDouble(), 1030.5);
  EXPECT_EQ(of("803", "Data_Bolla_Fattura").toDate(), QDate(2025, 3, 5));
  EXPECT_EQ(of("805", "DestinatarioCap").toString(), u"10100"_s);
  EXPECT_DOUBLE_EQ(of("805", "ImportoContrassegno").toDouble(), 150.25);
  // Without a cash on delivery the column stays null, not 0.
  EXPECT_TRUE(of("801", "ImportoContrassegno").isNull());
  EXPECT_EQ(of("802", "AltriDatiEconomici").toInt(), 2);
  EXPECT_EQ(of("801", "TipoDestinazione").toString(), u"Capoluogo"_s);
  EXPECT_EQ(of("801", "MittenteNominativo").toString(), u"Sobrenta Spa"_s);
  EXPECT_EQ(of("801", "Numero_Bolla_Fattura").toString(), u"801"_s);

  EXPECT_EQ(count(u"Borderau"_s), 1);
  EXPECT_EQ(stored(u"SELECT Codice FROM Borderau"_s).toString(), u"B-77"_s);
  EXPECT_EQ(stored(u"SELECT Data FROM Borderau"_s).toDate(), QDate(2025, 6, 10));
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni FROM Borderau"_s).toInt(), 7);
  // 105.90 in all; 803 is among the seven shipments counted but adds nothing to the charges.
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze FROM Borderau"_s).toDouble(), 13.5 + 15.9 + 18 + 13.5 + 18 + 27);
}

TEST_F(SobrentaImportTest, RowsOfOneShipmentNumberBecomeOneShipment) {
  run(Sheet(u"B-1"_s, {SobrentaRow({{'J', u"1"_s}, {'O', u"3"_s}, {'Q', u"a"_s}, {'K', u"10"_s}}),
                       SobrentaRow({{'C', u"900"_s}}),
                       SobrentaRow({{'J', u"2"_s}, {'O', u"5"_s}, {'Q', u"b"_s}}),
                       SobrentaRow({{'J', u"4"_s}, {'O', u"7"_s}, {'Q', u"c"_s}, {'K', u"2,5"_s}})}));
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  EXPECT_EQ(of("812", "Colli").toInt(), 7);
  EXPECT_DOUBLE_EQ(of("812", "Peso").toDouble(), 15);
  EXPECT_DOUBLE_EQ(of("812", "ImportoCompetenze").toDouble(), 7 * 4.5);
  EXPECT_DOUBLE_EQ(of("812", "ImportoContrassegno").toDouble(), 12.5);
  EXPECT_EQ(of("812", "Note1").toString(), u"a - b - c"_s);
}

TEST_F(SobrentaImportTest, WhereTheListEnds) {
  struct Case {
    const char* name;
    workbook::SheetTexts sheet;
    int imported;
  } cases[] = {
      {"no bordereau number in A2", Sheet(u""_s, {SobrentaRow(), SobrentaRow({{'C', u"900"_s}})}), 0},
      {"rows after the first empty column C",
       Sheet(u"B"_s, {SobrentaRow(), SobrentaRow({{'C', u""_s}}), SobrentaRow({{'C', u"900"_s}})}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one archive, so the shipments of the case before must go or they would be
    // counted again.
    exec(u"DELETE FROM Spedizioni"_s);
    run(c.sheet);
    EXPECT_EQ(count(u"Spedizioni"_s), c.imported);
  }
  // Every row of the sheet is read, past the progress bar's scale too.
  exec(u"DELETE FROM Spedizioni"_s);
  std::vector<QStringList> rows;
  // Every row has its own number, so none are merged and the count of shipments equals the count
  // of rows.
  for (int r = 1; r <= 5001; ++r) rows.push_back(SobrentaRow({{'C', QString::number(r)}}));
  run(Sheet(u"B"_s, rows));
  EXPECT_EQ(count(u"Spedizioni"_s), 5001);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '5001'"_s), 1);
}

// J and O accept a point only as a thousands mark before three digits, as in "1.200"; K refuses
// even "1.000". J must be a whole number, and B, unlike J, may not be empty.
TEST_F(SobrentaImportTest, AValueThatDoesNotConvertImportsNothingAndNamesTheRow) {
  for (const auto& [column, text] : std::vector<std::pair<char, QString>>{
           {'B', u""_s}, {'B', u"31/02/2025"_s}, {'J', u"2,5"_s}, {'K', u"1.000"_s}, {'O', u"dodici"_s},
           // Written the English way: no thousands marks.
           {'O', u"60.90"_s}, {'O', u"1,234.50"_s}, {'J', u"1.2"_s}, {'L', u"3.50"_s}}) {
    SCOPED_TRACE(std::string(1, column) + " " + text.toStdString());
    try {
      // The first record is good and the second bad, so the counts below show that a failure also
      // keeps back the rows before it.
      run(Sheet(u"B"_s, {SobrentaRow({{'C', u"900"_s}}), SobrentaRow({{column, text}})}));
      ADD_FAILURE() << "imported";
    } catch (const partnerimport::ImportError& e) {
      // Rows are counted as in the sheet, titles included: titles 1, shipment 900 2, the bad
      // record 3.
      EXPECT_EQ(e.line(), 3);
      EXPECT_TRUE(e.message().endsWith(u" (colonna %1)"_s.arg(QChar(column)))) << e.message().toStdString();
    }
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), 0);
  }
}

// A suite that hangs: the window keeps answering, its bar runs, and
// "Annulla" ends the suite's processes with nothing written.
TEST_F(SobrentaImportTest, AHungSuiteIsEndedByAnnulla) {
  const QString folder = dir_.file(u"programmi"_s);
  QDir().mkpath(folder);
  const QString pids = dir_.file(u"suite.pid"_s);
  const QString suite = dir_.write(u"programmi/soffice"_s, "#!/bin/sh\nsleep 60 &\necho $! > '" + pids.toLocal8Bit() +
                                                               "'\nwait\n");
  QFile::setPermissions(suite, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString book = dir_.write(u"SOB appeso.xlsx"_s, "x");
  const QByteArray path = qgetenv("PATH");
  // The folder goes first so that this soffice is found before an installed one; the rest of the
  // path stays because the script needs sleep.
  qputenv("PATH", folder.toLocal8Bit() + ':' + path);
  bool runningBar = false, offered = false, buttonsWait = false;
  // Runs from the event loop while import() below is still waiting, and tries again every 50 ms
  // until the id file exists. The window's state is noted here, before the click, as it is gone
  // once the import returns.
  std::function<void()> cancelOnceStarted = [&] {
    if (!QFile::exists(pids)) {
      QTimer::singleShot(50, cancelOnceStarted);
      return;
    }
    auto& w = *partnerimport::frmImportaTracciati;
    // A maximum of 0 is how Qt shows a bar that runs without a known end.
    runningBar = w.ProgressBar1->maximum() == 0;
    offered = w.btnAnnulla->isVisible();
    buttonsWait = !w.Partners->isEnabled();
    EXPECT_TRUE(forms::testkit::Driver(&w).click(u"btnAnnulla"_s));
  };
  QTimer::singleShot(50, cancelOnceStarted);
  QElapsedTimer clock;
  clock.start();
  const QString messages = import(20, book);
  // Put back before any check, so that a failed one cannot leave the changed path to later tests.
  qputenv("PATH", path);
  EXPECT_EQ(messages, QString::fromUtf16(workbook::kReadingCancelled));
  // The child sleeps 60 seconds; returning sooner means that the button ended the wait, not the
  // sleep running out.
  EXPECT_LT(clock.elapsed(), 60000);
  EXPECT_TRUE(runningBar);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(buttonsWait);
  EXPECT_FALSE(partnerimport::frmImportaTracciati->btnAnnulla->isVisible());
  EXPECT_TRUE(partnerimport::frmImportaTracciati->Partners->isEnabled());
  // The suite's child is gone (the kill is delivered, not awaited).
  QFile pidFile(pids);
  ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
  const QString proc = u"/proc/"_s + QString::fromLatin1(pidFile.readAll().trimmed());
  EXPECT_TRUE(testsupport::WaitUntil([&] {
    QFile stat(proc + u"/stat"_s);
    // Ended means either no entry in /proc or state Z, a process already dead that its parent has
    // not yet collected.
    return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
  }));
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
  EXPECT_EQ(count(u"Borderau"_s), 0);
}

// Real workbooks through the window and the office suite.
class SobrentaWorkbookTest : public SobrentaImportTest {
 public:
  void SetUp() override {
    SobrentaImportTest::SetUp();
    why_ = testsupport::WorkbookToolsMissing();
  }
  // Empty when the workbook tools are present, otherwise the reason each test gives for skipping
  // itself.
  QString why_;
};

TEST_F(SobrentaWorkbookTest, AWorkbookImportedThroughTheButton) {
  if (!why_.isEmpty()) GTEST_SKIP() << why_.toStdString();
  // The space in the folder and the apostrophe in the file name check that the path reaches the
  // suite whole.
  const QString folder = dir_.file(u"file di Sobrenta"_s);
  QDir().mkpath(folder);
  const QString path = QDir(folder).filePath(u"SOB l'ultimo.xlsx"_s);
  // The sheet as the partner's program writes it: amounts and dates as
  // numbers with their formats, the postcode a number shown with its zeros.
  testsupport::WriteWorkbook(path, uR"(
ws.append(['Borderò', 'Data', 'Spedizione'])
ws.append(['B-2025/7', datetime.date(2025, 3, 5), '812', 'D-1', 'Bianchi Srl', 'Via Po 3', 'Torino', 'TO', 10100,
           1200, 150.25, None, 2, None, 1030.5, None, 'nota', 'Sobrenta Spa'])
ws['B2'].number_format = 'dd/mm/yyyy'
ws['I2'].number_format = '00000'
ws['J2'].number_format = '#,##0'
ws['K2'].number_format = '#,##0.00'
ws['O2'].number_format = '#,##0.0'
ws.append([None, '06/03/2025', '813', 'D-2', 'Rossi', 'Via Po 4', 'Torino', 'TO', '10100', '1'])
wb.create_sheet('Note')['C2'] = 'non letto'
)"_s);
  // 1030 kg: no band of any row holds it.
  EXPECT_EQ(import(20, path), kSuccess + u"\n1 spedizione senza tariffa: competenze a 0."_s);
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Sobrenta Spa (SOB*.xlsx)|*.xlsx"_s);
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
  // J and M again, now from numeric cells: 1200 + 2.
  EXPECT_EQ(of("812", "Colli").toInt(), 1202);
  EXPECT_DOUBLE_EQ(of("812", "Peso").toDouble(), 1030.5);
  EXPECT_DOUBLE_EQ(of("812", "ImportoContrassegno").toDouble(), 150.25);
  EXPECT_EQ(of("812", "Data_Bolla_Fattura").toDate(), QDate(2025, 3, 5));
  // The row ends at column J, so it has no weight; it is priced in the band from 0, one parcel at
  // 4.5.
  EXPECT_DOUBLE_EQ(of("813", "ImportoCompetenze").toDouble(), 4.5);
  EXPECT_EQ(stored(u"SELECT Codice FROM Borderau"_s).toString(), u"B-2025/7"_s);
  // The window dates the bordereau with the current day, where run() sets a fixed one.
  EXPECT_EQ(stored(u"SELECT Data FROM Borderau"_s).toDate(), QDate::currentDate());
}

TEST_F(SobrentaWorkbookTest, AWorkbookThatCannotBeReadWritesNothing) {
  if (!why_.isEmpty()) GTEST_SKIP() << why_.toStdString();
  // The rows a previous import of this workstation left staged.
  exec(u"INSERT INTO TempTracciatoSobrenta (NomeComputer, Cliente_ID, NumeroSpedizione) VALUES ('PC-UFFICIO', %1, 'X')"_s
           .arg(customer_));
  const QString garbage = dir_.write(u"SOB rotto.xlsx"_s, "non è una cartella di lavoro");
  const QString empty = dir_.file(u"SOB vuoto.xlsx"_s);
  // The text goes on a second sheet, leaving the first one empty.
  testsupport::WriteWorkbook(empty, u"wb.create_sheet('Altro')['A1'] = 'x'"_s);
  const QString good = dir_.file(u"SOB buono.xlsx"_s);
  testsupport::WriteWorkbook(good, {}, {kSobrentaTitles, SobrentaRow()});
  const QByteArray path = qgetenv("PATH");
  struct Case {
    const char* name;
    QString file;
    QByteArray searchPath;
    QString message;
  } cases[] = {
      {"not a workbook", garbage, path, u"non riesce ad aprire \"SOB rotto.xlsx\""_s},
      {"an empty first sheet", empty, path, u"Il primo foglio di \"SOB vuoto.xlsx\" è vuoto"_s},
      {"no office suite", good, dir_.file(u"vuota"_s).toLocal8Bit(), u"Per leggere i file Excel serve LibreOffice Calc"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("PATH", c.searchPath);
    const QString messages = import(20, c.file);
    qputenv("PATH", path);
    EXPECT_TRUE(messages.contains(c.message)) << messages.toStdString();
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), 0);
    // The row staged earlier is still there: these failures come before the import touches the
    // staging table.
    EXPECT_EQ(stored(u"SELECT NumeroSpedizione FROM TempTracciatoSobrenta"_s).toString(), u"X"_s);
    EXPECT_TRUE(QFile::exists(c.file));
  }
}

}  // namespace
}  // namespace partnerimporttest
