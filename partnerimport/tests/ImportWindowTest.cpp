// The partner import window driven as the office uses it: a partner's button,
// the file chosen in the dialog, the archive afterwards. Fixture files are
// written in the test's own folder from the partners' record table.

#include "partnerimport/ImportLayout.h"
#include "partnerimport/ImportPipeline.h"
#include "partnerimport/tests/BranchRecords.h"
#include "partnerimport/tests/DelimitedRecords.h"
#include "partnerimport/tests/ImportFixture.h"
#include "partnerimport/tests/LoadListRecords.h"
#include "partnerimport/tests/PartnerRecords.h"
#include "partnerimport/tests/WorkbookRecords.h"
#include "partnerimport/tests/Record570.h"
#include "masterdata/Launcher.h"
#include "masterdata/PartnerButtons.h"
#include "testsupport/archive/ObservedStatements.h"
#include "testsupport/archive/RefusingTrigger.h"
#include "testsupport/workbook/WorkbookFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace partnerimporttest {
namespace {

using namespace Qt::StringLiterals;
using forms::testkit::Driver;
using partnerimport::frmImportaTracciati;

// Sets up one customer behind two partner slots, with two towns and one tariff, on which most
// expected charges and destination classes below rest. Tests that need other towns, slots or
// options add them to the archive after the window is open.
class ImportWindowTest : public ImportWindowFixture {
 public:
  void SetUp() override {
    ImportWindowFixture::SetUp();
    // The weight step is 5 kg, the volume factor 0 and the phone notice costs 2.50, the charge
    // expected later for shipment 1003.
    customer_ = addCustomer(u"Halvento Trasporti"_s, 5, 0, 2.5);
    // Both slots belong to the same customer, so button 1 and button 9 import for it through
    // different layouts.
    for (const char* key : {"Halvento", "Jandorra"}) activatePartner(key, customer_, "HAL*.txt");
    addDeliveryTypes({{1, "Normale"}, {6, "Preavviso telefonico"}});
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Milano', '20100', 'MI', True)"_s);
    exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Rho', '20017', 'MI', False)"_s);
    // The rates are per 100 kg because Fisso is False. Only province MI has a row, so a shipment
    // to another province such as NA finds no tariff.
    exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
         u"VALUES (%1, 'MI', '', 0, 100, 8, 10, False)"_s.arg(customer_));
    // A file is deleted once its import succeeds. The tests that look for a file afterwards use
    // this to tell a finished import from a refused one.
    exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = True"_s);
    showWindow();
  }
  // The numbers are passed zero-padded as the record holds them, while the archive stores them
  // without the zeros: "0001001" becomes Codice 1001 and "0000077" becomes bordereau 77.
  static Shipment570 shipment(const char* number, const char* bordereau = "0000077") {
    Shipment570 s;
    s.number = QString::fromLatin1(number);
    s.bordereau = QString::fromLatin1(bordereau);
    return s;
  }

  int customer_ = 0;
};

// Follows three records through one import. 1001 is new, 1002 is skipped because the customer has
// it live, and 1003 is imported because its namesake is historic. A second file then adds to a
// bordereau that the first one made.
TEST_F(ImportWindowTest, AFileBecomesPricedShipmentsInTheirBordereauxAndASecondFileReusesOne) {
  // Known: a live shipment 1002 of the customer; 1003 only on a historic one.
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico, appenaImportato) VALUES ('1002', %1, False, True)"_s
           .arg(customer_));
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico, appenaImportato) VALUES ('1003', %1, True, False)"_s
           .arg(customer_));
  // This record goes to bordereau 78, which is why two bordereaux are expected. Its carriage and
  // delivery codes make it the service shipment charged only for the phone notice.
  Shipment570 rho = shipment("0001003", "0000078");
  rho.town = u"Rho"_s;
  rho.postcode = u"20017"_s;
  rho.carriage = u"0"_s;
  rho.delivery = u"2"_s;
  // The empty last string ends the file with a line break, as a normal text file would, and must
  // not count as a record.
  const QString path = write(u"HAL1.txt"_s, {Line570(shipment("0001001")), Line570(shipment("0001002")),
                                            Line570(rho), QString()});
  EXPECT_EQ(import(1, path), SuccessWithKnown(1));
  EXPECT_EQ(prompts.fileRequests().back().filter, u"Tracciato Halvento Trasporti (HAL*.txt)|*.*"_s);

  // Shipment 1002 was inserted with appenaImportato set, so a count of 2, for 1001 and 1003, also
  // proves that the import cleared the flag on older rows.
  const QString mine = u"Spedizioni WHERE Cliente_id = %1 AND appenaImportato = True"_s.arg(customer_);
  EXPECT_EQ(count(mine), 2);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '1002'"_s), 1);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '1001'"_s), 1);
  // 42.3 kg with step 5 is 45 kg at 8 per 100 kg, in a chief town.
  EXPECT_DOUBLE_EQ(stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = '1001'"_s).toDouble(), 3.60);
  EXPECT_EQ(stored(u"SELECT TipoDestinazione FROM Spedizioni WHERE Codice = '1001'"_s).toString(), u"Capoluogo"_s);
  EXPECT_EQ(stored(u"SELECT TipoConsegna FROM Spedizioni WHERE Codice = '1001'"_s).toString(), u"Normale"_s);
  EXPECT_EQ(stored(u"SELECT StatoConsegna FROM Spedizioni WHERE Codice = '1001'"_s).toString(), u"Da Consegnare"_s);
  EXPECT_TRUE(stored(u"SELECT DataCons_Tassativa FROM Spedizioni WHERE Codice = '1001'"_s).isNull());
  // Service account with a phone notice: the telephone charge, no tariff.
  const QString historicAgain = u" FROM Spedizioni WHERE Codice = '1003' AND Storico = False"_s;
  EXPECT_DOUBLE_EQ(stored(u"SELECT ImportoCompetenze"_s + historicAgain).toDouble(), 2.5);
  EXPECT_EQ(stored(u"SELECT TipoConsegna_id"_s + historicAgain).toInt(), 6);
  EXPECT_EQ(stored(u"SELECT TipoDestinazione_codice"_s + historicAgain).toString(), u"F"_s);

  EXPECT_EQ(count(u"Borderau"_s), 2);
  // The file holds two records for bordereau 77, but 1002 was already known, so the totals cover
  // 1001 alone. TotalePeso keeps the real 42.3 kg, not the 45 kg used for pricing.
  const QString b77 = u" FROM Borderau WHERE Codice = '77'"_s;
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni"_s + b77).toInt(), 1);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotalePeso"_s + b77).toDouble(), 42.3);
  EXPECT_EQ(stored(u"SELECT TotaleBancali"_s + b77).toInt(), 1);
  EXPECT_EQ(stored(u"SELECT TotaleColli"_s + b77).toInt(), 2);
  EXPECT_EQ(stored(u"SELECT Cliente_id"_s + b77).toInt(), customer_);
  EXPECT_EQ(stored(u"SELECT Borderau_id FROM Spedizioni WHERE Codice = '1001'"_s),
            stored(u"SELECT Id"_s + b77));
  EXPECT_FALSE(QFile::exists(path));

  // The new shipment names bordereau 77 again. No third bordereau may appear, and the totals grow
  // to two shipments and 3.60 + 3.60 = 7.20.
  const QString second = write(u"HAL2.txt"_s, {Line570(shipment("0001004"))});
  EXPECT_EQ(import(1, second), kSuccess);
  EXPECT_EQ(count(u"Borderau"_s), 2);
  EXPECT_EQ(stored(u"SELECT TotaleSpedizioni"_s + b77).toInt(), 2);
  EXPECT_DOUBLE_EQ(stored(u"SELECT TotaleCompetenze"_s + b77).toDouble(), 7.20);
  // Only the latest import keeps the flag.
  EXPECT_EQ(count(mine), 1);
  EXPECT_EQ(count(mine + u" AND Codice = '1004'"_s), 1);
}

// Pins down which lines that are not full records are tolerated. Blank lines may stand anywhere,
// and short lines or an end-of-file mark may follow the last record. A short line with a record
// after it refuses the file, and so does a line one character off 570, even as the last one.
TEST_F(ImportWindowTest, LineRules) {
  const QString good = Line570(shipment("0001001"));
  const QString other = Line570(shipment("0001002"));
  const QString shortLine = QString::fromUtf16(partnerimport::kShortLineMessage);
  struct Case {
    const char* name;
    QStringList lines;
    int imported;  // -1: refused at line `line` with `message`
    int line;
    QString message;
  } cases[] = {
      {"blank last line", {good, other, QString()}, 2, 0, {}},
      {"blank line mid-file", {good, u"   "_s, other}, 2, 0, {}},
      {"a DOS end-of-file mark", {good, other, u"\x1a"_s}, 2, 0, {}},
      {"a short trailer and blank lines", {good, other, u"FINE"_s, QString(), u"x"_s}, 2, 0, {}},
      {"569 characters", {good, other.left(569)}, -1, 2, kWrongLength},
      {"571 characters", {good, other + u' '}, -1, 2, kWrongLength},
      {"short line mid-file", {good, u"abc"_s, other}, -1, 2, shortLine},
      {"end-of-file mark before a record", {good, u"\x1a"_s, QString(), other}, -1, 2, shortLine},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases reuse the same shipment numbers for the same customer, so rows left from the case
    // before would make the new ones count as already known.
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    const QString path = write(u"F%1.txt"_s.arg(++file), c.lines);
    // Rows staged by an earlier successful case may still be in the table, so a refused file is
    // checked against this count and not against 0.
    const int stagedBefore = count(u"TempTracciatoHalvento"_s);
    const QString messages = import(1, path);
    if (c.imported >= 0) {
      EXPECT_EQ(messages, kSuccess);
      EXPECT_EQ(count(u"Spedizioni"_s), c.imported);
    } else {
      // The line number counts from 1 and follows the message on a line of its own.
      EXPECT_EQ(messages, c.message + u"\n(riga %1 del file)"_s.arg(c.line));
      EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
      EXPECT_EQ(count(u"Spedizioni"_s), 0);
      EXPECT_EQ(count(u"Borderau"_s), 0);
      EXPECT_EQ(count(u"TempTracciatoHalvento"_s), stagedBefore);
      EXPECT_TRUE(QFile::exists(path));
    }
  }
}

// A UTF-8 file is read as UTF-8 with the tick or without it, a Windows file
// as Windows text with it or without it.
TEST_F(ImportWindowTest, WindowsAndUtf8FilesBothReadTheTown) {
  // Deletion after import is switched off for this test, which is about reading the text and not
  // about what becomes of the file.
  exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = False"_s);
  Shipment570 s = shipment("0001001");
  // The accented letter is one byte in the Windows file and two in UTF-8. Read with the wrong
  // encoding, the UTF-8 record would have 571 characters instead of 570 and a garbled town, so
  // both the success message and the stored town depend on the right choice.
  s.town = u"Città"_s;
  auto* utf = frmImportaTracciati->chkCodificaUtf;
  struct Case {
    const char* encoding;
    bool ticked;
  } cases[] = {{"cp1252", false}, {"cp1252", true}, {"utf8", true}, {"utf8", false}, {"utf8bom", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    exec(u"DELETE FROM Spedizioni"_s);
    utf->setChecked(c.ticked);
    EXPECT_EQ(import(1, write(QString::fromLatin1(c.encoding), {Line570(s)}, c.encoding)), kSuccess);
    EXPECT_EQ(stored(u"SELECT DestinatarioComune FROM Spedizioni"_s).toString(), u"Città"_s);
  }
}

// A statement the archive refuses: the archive as it was, the file kept.
void ExpectRefusedImportChangesNothing(ImportWindowTest& t, const QString& when) {
  // This older shipment carries the latest-import flag. If the import cleared the flag and did not
  // roll that back after the failure, the count of flagged rows below would be 0 instead of 1.
  t.exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico, appenaImportato) VALUES ('900', %1, False, True)"_s
             .arg(t.customer_));
  // A row left staged by an earlier import of this workstation. Finding 1001 in its place
  // afterwards shows that staging is kept even though the shipments and bordereaux are rolled
  // back.
  t.exec(u"INSERT INTO TempTracciatoHalvento (NomeComputer, Cliente_ID, NumeroSpedizione) "
         u"VALUES ('PC-UFFICIO', %1, 5)"_s.arg(t.customer_));
  // The trigger makes the archive reject the statement named by the caller, and its text has to
  // reach the user inside the import's message.
  testsupport::AddRefusingTrigger(t.archive_->path(), u"refuse_import"_s, when);
  const QString path = t.write(u"refused.txt"_s, {Line570(ImportWindowTest::shipment("0001001"))});
  const QString messages = t.import(1, path);
  EXPECT_TRUE(messages.contains(u"rifiutato dal test"_s)) << messages.toStdString();
  EXPECT_FALSE(messages.contains(kSuccess));
  EXPECT_EQ(t.count(u"Borderau"_s), 0);
  EXPECT_EQ(t.count(u"Spedizioni"_s), 1);
  EXPECT_EQ(t.count(u"Spedizioni WHERE appenaImportato = True"_s), 1);
  // The file's lines stay staged until this workstation's next import.
  EXPECT_EQ(t.stored(u"SELECT NumeroSpedizione FROM TempTracciatoHalvento"_s).toInt(), 1001);
  EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ImportWindowTest, ARefusedShipmentInsertChangesNothing) {
  ExpectRefusedImportChangesNothing(*this, u"BEFORE INSERT ON Spedizioni"_s);
}

// The refusal comes later here than in the test above: the bordereau row must already exist for
// its totals to be updated. Finding no bordereau afterwards therefore proves that earlier writes
// were undone.
TEST_F(ImportWindowTest, RefusedTotalsChangeNothing) {
  ExpectRefusedImportChangesNothing(*this, u"BEFORE UPDATE OF TotaleSpedizioni ON Borderau"_s);
}

// The other workstation's staged row has the same customer, shipment and bordereau as the file, so
// only NomeComputer tells them apart. A statement without that condition would delete the row or
// fill in its Borderau_id.
TEST_F(ImportWindowTest, AnImportLeavesAnotherWorkstationsRowsAlone) {
  exec(u"INSERT INTO TempTracciatoHalvento (NomeComputer, Cliente_ID, NumeroSpedizione, NumeroBordero, "
       u"DataBordero, NonValido) VALUES ('PC-MAGAZZINO', %1, 1001, 77, #3/11/2024#, False)"_s.arg(customer_));
  // With 1001 live in the archive the file yields one known and one new shipment, so both paths
  // run while the foreign row is present.
  exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico) VALUES ('1001', %1, False)"_s.arg(customer_));
  EXPECT_EQ(import(1, write(u"A.txt"_s, {Line570(shipment("0001001")), Line570(shipment("0001002"))})),
            SuccessWithKnown(1));
  EXPECT_EQ(count(u"TempTracciatoHalvento WHERE NomeComputer = 'PC-MAGAZZINO'"_s), 1);
  EXPECT_TRUE(stored(u"SELECT Borderau_id FROM TempTracciatoHalvento WHERE NomeComputer = 'PC-MAGAZZINO'"_s).isNull());
  EXPECT_EQ(count(u"Spedizioni"_s), 2);
}

// The faulty record is always the second one, after a valid record, so an empty archive afterwards
// shows that the valid record was not imported on its own.
TEST_F(ImportWindowTest, ANumberFieldWithALetterRefusesTheFileWithItsLineAndField) {
  Shipment570 letter = shipment("0001002");
  letter.weight = u"000244Z"_s;
  Shipment570 parcels = shipment("0001002");
  // The second character is the letter O, not a zero, an error easily missed by eye.
  parcels.parcels = u"0O002"_s;
  Shipment570 blank = shipment("0001003");
  // Seven blanks fill the whole weight field, positions 357 to 363. An entirely blank number is
  // accepted, unlike one with a letter in it.
  blank.weight = u"       "_s;
  struct Case {
    Shipment570 second;
    const char* field;  // empty: imported
  } cases[] = {
      {letter, "Il campo Peso (posizioni 357-363)"},
      {parcels, "Il campo Colli (posizioni 364-368)"},
      {blank, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    const QString path = write(u"lettera.txt"_s, {Line570(shipment("0001001")), Line570(c.second)});
    const QString messages = import(1, path);
    if (*c.field == 0) {
      EXPECT_EQ(messages, kSuccess);
      // A blank weight is 0 kg, priced at the lowest band.
      EXPECT_DOUBLE_EQ(stored(u"SELECT Peso FROM Spedizioni WHERE Codice = '1003'"_s).toDouble(), 0);
      continue;
    }
    EXPECT_TRUE(messages.startsWith(QString::fromUtf8(c.field))) << messages.toStdString();
    EXPECT_TRUE(messages.endsWith(u"(riga 2 del file)"_s)) << messages.toStdString();
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
    EXPECT_EQ(count(u"Spedizioni"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), 0);
    EXPECT_TRUE(QFile::exists(path));
  }
}

TEST_F(ImportWindowTest, ControlCharactersOfAFileNeverReachTheArchive) {
  Shipment570 s = shipment("0001001");
  // The control characters are removed, not turned into blanks: the stored name keeps only the
  // blank it had. When editing the literal, mind that a hex escape runs on through any hex digits
  // after it; here a blank and an r end the two escapes.
  s.consignee = u"Ros"_s + QChar(u'\0') + u"si\x01 Ma\x1brio"_s;
  EXPECT_EQ(import(1, write(u"controlli.txt"_s, {Line570(s)})), kSuccess);
  EXPECT_EQ(stored(u"SELECT DestinatarioNominativo FROM Spedizioni"_s).toString(), u"Rossi Mario"_s);
}

// The province is tried first, then the accents. Salvora with CT finds the accented town, because
// it is the only one of the two in that province, and gives F. With RM neither town fits the
// province, so the spelling decides: F with the accent, C without it. Capital letters make no
// difference.
TEST_F(ImportWindowTest, ATownIsFoundWithItsAccentsAndProvinceFirst) {
  exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = False"_s);
  // Two towns whose names differ by an accent alone; the one without comes
  // first in Comuni and is a chief town.
  exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Salvora', '99001', 'PZ', True)"_s);
  exec(u"INSERT INTO Comuni (Comune, Cap, Provincia, Capoluogo) VALUES ('Sàlvora', '99002', 'CT', False)"_s);
  exec(u"INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, ProvinciaTariffa, Fisso) "
       u"VALUES (%1, 'ZZ', '', 0, 100, 8, 10, False)"_s.arg(customer_));
  struct Case {
    const char* town;
    const char* province;
    const char* destination;
  } cases[] = {
      {"Sàlvora", "CT", "F"},
      {"SÀLVORA", "CT", "F"},
      {"Salvora", "PZ", "C"},
      {"Salvora", "CT", "F"},  // the partner dropped the accent: the province decides
      {"Sàlvora", "RM", "F"},  // no town of the province: the accents decide
      {"Salvora", "RM", "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.town << " " << c.province);
    exec(u"DELETE FROM Spedizioni"_s);
    Shipment570 s = shipment("0001001");
    s.town = QString::fromUtf8(c.town);
    s.province = QString::fromUtf8(c.province);
    // The postcode is emptied so that the name and the province alone choose the town.
    s.postcode = QString();
    EXPECT_EQ(import(1, write(u"salvora.txt"_s, {Line570(s)})), kSuccess);
    EXPECT_EQ(stored(u"SELECT TipoDestinazione_codice FROM Spedizioni"_s).toString(), QString::fromUtf8(c.destination));
  }
}

TEST_F(ImportWindowTest, AnEmptyOrBlankFileSaysItHoldsNoShipments) {
  // The first list writes a file of no bytes, the second one with lines of blanks and a tab. Both
  // get a notice, not an error, and the file stays although deletion after import is on.
  for (const QStringList& lines : {QStringList(), QStringList{u"   "_s, QString(), u"\t"_s}}) {
    const QString path = write(u"vuoto.txt"_s, lines);
    EXPECT_EQ(import(1, path), u"Il file non contiene spedizioni da importare."_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso"_s);
    EXPECT_TRUE(QFile::exists(path));
  }
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
  EXPECT_EQ(count(u"Borderau"_s), 0);
}

// A copy padded with NULs or control characters: such a line is blank,
// wherever it stands, and a file of nothing else holds no shipments.
TEST_F(ImportWindowTest, LinesOfNulsOrControlCharactersAreBlank) {
  // The record is taken as bytes because these files are written directly through dir_, with their
  // own line breaks and padding.
  const QByteArray record = Line570(shipment("0001001")).toLatin1();
  struct Case {
    const char* what;
    QByteArray bytes;
    int shipments;
  };
  // The padded lines of 600, 603 and 700 characters are longer than a record, so they would be
  // refused for their length if they were not recognised as blank first.
  const Case cases[] = {
      {"a record, then a line of NULs", record + "\r\n" + QByteArray(603, '\0'), 1},
      {"a line of NULs, then a record", QByteArray(600, '\0') + "\r\n" + record + "\r\n", 1},
      {"NULs and no line break", QByteArray(4096, '\0'), 0},
      {"a megabyte of NULs", QByteArray(1024 * 1024, '\0'), 0},
      {"control characters", QByteArray("\x01\x02\x03\x7F\x1B\x1C\x1D\x1E\x1F\x0B\x0C\x08") + "\r\n" +
                                 QByteArray(700, '\x01'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    const QString path = dir_.write(u"HALzeri.txt"_s, c.bytes);
    const QString said = import(1, path);
    if (c.shipments == 0) {
      EXPECT_EQ(said, u"Il file non contiene spedizioni da importare."_s);
      EXPECT_TRUE(QFile::exists(path));
    } else {
      EXPECT_EQ(said, kSuccess);
    }
    EXPECT_EQ(count(u"Spedizioni"_s), c.shipments);
    // A padded line taken for a record would leave a shipment whose number is 0 or empty, so this
    // looks for exactly that trace.
    EXPECT_EQ(count(u"Spedizioni WHERE Codice = '0' OR Codice = ''"_s), 0);
    EXPECT_EQ(count(u"Borderau"_s), c.shipments);
  }
}

// A fixed-width or delimited file far beyond any partner's is refused
// before it is read, its size named; nothing is written.
TEST_F(ImportWindowTest, AFileBeyondTheBoundIsRefusedBeforeItIsRead) {
  const QString path = dir_.write(u"HALgrande.txt"_s, QByteArray());
  {
    // The file is grown with resize, which avoids writing 16 MB from the test. The inner block
    // closes it before the import opens it. Its content is all zeros, so if it were read, the
    // answer would be that it holds no shipments instead of the message about its size.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused. Rounded to one decimal it
    // is still shown as 16,0 MB.
    ASSERT_TRUE(file.resize(partnerimport::kMaxTextRecordFileBytes + 1));
  }
  const QString said = import(1, path);
  EXPECT_TRUE(said.contains(u"è troppo grande per un tracciato: è di 16,0 MB, al massimo se ne leggono 16 MB"_s))
      << said.toStdString();
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_EQ(count(u"Spedizioni"_s), 0);
  EXPECT_EQ(count(u"Borderau"_s), 0);
}

TEST_F(ImportWindowTest, AnotherWorkstationWritesWhileAnImportReadsItsFile) {
  // The other workstation saves a shipment while the file is being read
  // and priced: the archive is not held for it.
  archive::Connection other;
  other.open(archive_->connectionString());
  bool saved = false;
  // The pipeline is run directly, without the window, because its progress callback gives the test
  // a point in the middle of reading at which to write.
  partnerimport::ImportPipeline run(archive_->connection(), partnerimport::HalventoLayout(),
                                    {customer_, u"Halvento Trasporti"_s}, u"PC-UFFICIO"_s);
  run.progress = [&](int line, int) {
    // The save happens once, at the first line. If the import held a write transaction while
    // reading, this save could not be committed here.
    if (line != 1) return;
    archive::TransactionGuard save(other);
    archive::Execute(other, u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico) VALUES ('1002', ?, False)"_s,
                     {customer_});
    save.commit();
    saved = true;
  };
  const partnerimport::ImportOutcome outcome =
      run.run({Line570(shipment("0001001")), Line570(shipment("0001002")), Line570(shipment("0001003"))});
  // Without this check the test could not tell a callback that never reached the save from one
  // that did.
  EXPECT_TRUE(saved);
  // The shipment saved meanwhile is known when the shipments are written.
  EXPECT_EQ(outcome.imported, 2);
  EXPECT_EQ(outcome.known, 1);
  EXPECT_EQ(count(u"Spedizioni WHERE Codice = '1002'"_s), 1);
}

// The look-ups an import makes for each staged line and each bordereau of
// the file find their rows by their code's index, on an archive without
// statistics where every shipment and bordereau is current: the index of
// the historic flag, two values over the whole table, serves none of them.
TEST_F(ImportWindowTest, TheLookUpsOfEachLineSearchByTheCodesIndex) {
  // Adds 200 current bordereaux, codes 90000 to 90199, and 200 current shipments, codes 5000 to
  // 5199. With the historic flag the same on all of them, an index on it would narrow nothing.
  for (int i = 0; i < 200; ++i) {
    exec(u"INSERT INTO Borderau (Codice, Cliente_id, Storico, Data) VALUES ('%1', %2, False, #03/11/2024#)"_s.arg(
        90000 + i).arg(customer_));
    exec(u"INSERT INTO Spedizioni (Codice, Cliente_id, Storico) VALUES ('%1', %2, False)"_s.arg(5000 + i).arg(customer_));
  }
  std::vector<archive::StatementRun> ran;
  // The helper runs the import and leaves the executed statements in ran. The file has one
  // shipment of the seeded range, 5001, and one new one, 1002, so the look-ups both find and miss.
  const QStringList plans = testsupport::QueryPlans(archive_->connection(), archive_->path(), [&] {
    partnerimport::ImportPipeline run(archive_->connection(), partnerimport::HalventoLayout(),
                                      {customer_, u"Halvento Trasporti"_s}, u"PC-UFFICIO"_s);
    EXPECT_EQ(run.run({Line570(shipment("0005001")), Line570(shipment("0001002"))}).known, 1);
  }, &ran);
  int lookUps = 0;
  for (const archive::StatementRun& statement : ran) {
    // The look-ups are recognised by their SQL text, so rewording those statements in the import
    // means adjusting these patterns too.
    const bool byShipmentCode = statement.text.contains(u"Spedizioni.Codice = "_s);
    const bool byBordereauCode = statement.text.contains(u"FROM Borderau WHERE"_s) && statement.text.contains(u"Codice = "_s);
    if (!byShipmentCode && !byBordereauCode) continue;
    ++lookUps;
    const QStringList steps = testsupport::QueryPlans(archive_->path(), {statement});
    const QString index = byShipmentCode ? u"USING INDEX Spedizioni_IX_Spedizioni_Codice (Codice=?)"_s
                                         : u"USING INDEX Borderau_IX_Borderau_Codice (Codice=?)"_s;
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const QString& s) { return s.contains(index); }))
        << statement.text.toStdString() << "\n" << steps.join(u'\n').toStdString();
  }
  // Guards against an empty pass: if no statement matched the patterns, the loop would check
  // nothing and still succeed.
  EXPECT_GE(lookUps, 2);
}

// Button 9 uses the layout that stages in TempTracciatoJandorra. A document date of zeros is
// stored as null and is not filled from the bordereau date, although the staged row shows that
// date was read.
TEST_F(ImportWindowTest, AMemberWithoutFallbackStoresAnEmptyDocumentDate) {
  Shipment570 s = shipment("0001001");
  s.documentDate = u"00000000"_s;
  EXPECT_EQ(import(9, write(u"J.txt"_s, {Line570(s)})), kSuccess);
  EXPECT_TRUE(stored(u"SELECT Data_Bolla_Fattura FROM Spedizioni"_s).isNull());
  EXPECT_EQ(stored(u"SELECT DataBordero FROM TempTracciatoJandorra"_s).toDate(), QDate(2024, 3, 11));
}

// The customer has no tariff for NA. The shipment is still imported, with a charge of 0, and the
// message counts it so the office can tell it from a priced one.
TEST_F(ImportWindowTest, AShipmentWithoutTariffIsCountedInTheMessage) {
  Shipment570 far = shipment("0001002");
  far.province = u"NA"_s;
  far.town = u"Napoli"_s;
  far.postcode = u"80100"_s;
  const QString messages = import(1, write(u"T.txt"_s, {Line570(shipment("0001001")), Line570(far)}));
  EXPECT_EQ(messages, QString(kSuccess + u"\n1 spedizione senza tariffa: competenze a 0."_s));
  EXPECT_DOUBLE_EQ(stored(u"SELECT ImportoCompetenze FROM Spedizioni WHERE Codice = '1002'"_s).toDouble(), 0);
}

TEST_F(ImportWindowTest, ButtonsAndTheirPlaces) {
  auto* w = frmImportaTracciati.get();
  EXPECT_EQ(w->windowTitle(), u"Importa da Tracciato Record"_s);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(w->chkCodificaUtf->isChecked());
  Driver d(w);
  ASSERT_NE(d.find<QPushButton>(u"btnCliente1"_s), nullptr);
  EXPECT_TRUE(d.find<QPushButton>(u"btnCliente1"_s)->isVisible());
  EXPECT_EQ(d.find<QPushButton>(u"btnCliente1"_s)->text(), u"Halvento Trasporti"_s);
  // The slot behind button 2 was never activated, so its button exists but stays hidden.
  EXPECT_FALSE(d.find<QPushButton>(u"btnCliente2"_s)->isVisible());
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"partnerimport/importa-tracciati"_s)));

  using shell::FlowButton;
  // The width grows in steps with the length of the name: 100 for 20 characters, 150 for 25 and
  // 250 for 41.
  EXPECT_EQ(shell::PartnerButtonWidth(QString(20, u'x')), 100);
  EXPECT_EQ(shell::PartnerButtonWidth(QString(25, u'x')), 150);
  EXPECT_EQ(shell::PartnerButtonWidth(QString(41, u'x')), 250);
  const std::vector<FlowButton> buttons = {
      {u"Uno"_s, true, 110}, {u"Nascosto"_s, false, 110}, {QString(25, u'x'), true, 110}, {u"Tre"_s, true, 110}};
  // Buttons start 10 from the left and stand 10 apart. The hidden one gets a null rectangle and
  // takes no room, so the third starts at 10 + 100 + 10 = 120 and the fourth would start at 280. A
  // new row lies 110 + 10 lower, at 200.
  const auto wide = shell::FlowPartnerButtons(380, 80, buttons);
  EXPECT_EQ(wide[0], QRect(10, 80, 100, 110));
  EXPECT_TRUE(wide[1].isNull());
  EXPECT_EQ(wide[2], QRect(120, 80, 150, 110));
  EXPECT_EQ(wide[3], QRect(10, 200, 100, 110));  // 280 + 100 + 10 passes 380: a new row
  // Narrower than the first button: every button on a row of its own.
  const auto narrow = shell::FlowPartnerButtons(100, 80, buttons);
  // Even the first button does not fit, since 10 + 100 + 10 passes 100, so it moves down a row and
  // leaves the one at 80 empty. The next visible button follows at 320.
  EXPECT_EQ(narrow[0], QRect(10, 200, 100, 110));
  EXPECT_EQ(narrow[2], QRect(10, 320, 150, 110));
}

// A customer's name on its partner button, as the office reads it: word-
// wrapped, in a smaller font where a word is wider than the button, and no
// letter cut at the button's edges, for one long word, a long word among
// others and names that fit as they are.
TEST_F(ImportWindowTest, APartnerButtonShowsItsCaptionWhole) {
  const QString captions[] = {u"Autotrasportiinternazionali"_s, u"Autotrasportiveloci"_s, u"Corrieriespressiroma"_s,
                              u"Alfa Logistica Spa"_s,
                              u"KelvaroRoma Autotrasporti"_s, u"Nuvessa_Filiale"_s, u"Rossi"_s};
  std::vector<QPushButton*> buttons;
  for (std::size_t i = 0; i < std::size(captions); ++i) {
    const shell::PartnerSlot& p = shell::PartnerSlots()[i];
    // The names are put straight into the program's state, one for each of the first seven slots,
    // so the archive needs no customers for them.
    core::PartnerCustomerName[static_cast<std::size_t>(p.slot)] = captions[i];
    buttons.push_back(frmImportaTracciati->Partners->button(p.button));
  }
  // The order matters: the slots take their names, then the buttons are placed at the widths those
  // names need, and settle lets the window finish its layout before the buttons are grabbed.
  frmImportaTracciati->Partners->showSlots();
  frmImportaTracciati->placeButtons();
  forms::testkit::settle();
  for (QPushButton* b : buttons) {
    SCOPED_TRACE(b->text().toStdString());
    ASSERT_TRUE(b->isVisible());
    // The caption's ink, dark on the button's light face, and the room it
    // is drawn in: a cut letter leaves ink against the room's edge.
    const QImage face = b->grab().toImage();
    const QRect room = shell::PartnerCaptionRoom(b->size());
    // Collects the smallest rectangle that holds every dark pixel of the caption. It starts empty,
    // and uniting an empty rectangle with a pixel gives that pixel.
    QRect ink;
    for (int y = room.top(); y <= room.bottom(); ++y)
      for (int x = room.left(); x <= room.right(); ++x)
        if (qGray(face.pixel(x, y)) < 96) ink |= QRect(x, y, 1, 1);
    // An empty rectangle means that no text was drawn, which is reported as a fault of its own
    // before the edges are judged.
    ASSERT_FALSE(ink.isEmpty()) << "no caption drawn";
    // One pixel inside each edge of the room must be free of ink, since a letter cut off there
    // would leave ink in that outermost pixel.
    EXPECT_TRUE(room.adjusted(1, 1, -1, -1).contains(ink)) << "ink " << ink.x() << "," << ink.y() << " "
                                                            << ink.width() << "x" << ink.height();
  }
  EXPECT_TRUE(Driver(frmImportaTracciati.get())
                  .screenshot(forms::testkit::screenshotPath(u"partnerimport/pulsanti-nomi-lunghi"_s)));
}

// One file of a partner's layout for its button: the shipment read back by
// its number and one field, the weight unless named.
struct ButtonFile {
  int button;
  QString name;
  QStringList lines;
  QString code;
  double value;
  const char* column = "Peso";
  QByteArray bytes = {};  // the file as it stands, in place of lines
  // If a sheet is given it is used first, then the bytes, then the lines.
  std::vector<QStringList> sheet = {};  // a workbook's rows, in place of lines
};

// Holds one shipment for each button whose layout is a text or XML file. The code is the one
// expected in the archive, which may differ from the file's: leading zeros go, so 000000000000001
// is stored as 1, and button 24 builds its code from two parts.
std::vector<ButtonFile> ButtonFiles() {
  // Buttons 1, 4, 9, 16 and 23 read the same record, so they share this line.
  const QString shipment570 = Line570(Shipment570{});
  // The ";"-separated files open with a heading line.
  const QString heading = u"intestazione;colonne"_s;
  return {
      {1, u"halvento.txt"_s, {shipment570}, u"1001"_s, 42.3},
      {2, u"colvetta.txt"_s, {ColvettaRecord("0001001")}, u"1001"_s, 42},
      {3, u"parvina.txt"_s, {ColvettaRecord("0001001", true)}, u"1001"_s, 42},
      {4, u"kelvaro-roma.txt"_s, {shipment570}, u"1001"_s, 42.3},
      {7, u"ibrosca.csv"_s, {heading, IbroscaLine({})}, u"I1"_s, 123.4},
      {8, u"ulvastra.csv"_s, {heading, UlvastraLine({})}, u"U1"_s, 1234.5, "ImportoContrassegno"},
      {5, u"drumello.txt"_s, {DrumelloRecord("D00001")}, u"D00001"_s, 42.3},
      {9, u"jandorra.txt"_s, {shipment570}, u"1001"_s, 42.3},
      {10, u"kelvaro.txt"_s, {KelvaroRecord("000000000000001")}, u"1"_s, 42.3},
      {11, u"lista.xml"_s, {}, u"S201503000123"_s, 42.3, "Peso", LoadList({Entry{}})},
      {12, u"mortavi.txt"_s, {MortaviRecord("M0000001")}, u"M0000001"_s, 42.3},
      {13, u"vendrisa.txt"_s, {VendrisaLine()}, u"V0001"_s, 42},
      {14, u"nuvessa.txt"_s, {NuvessaRecord("0000001")}, u"2024010000001"_s, 42.3},
      {15, u"ombrava.txt"_s, {OmbravaRecord("O0000001")}, u"O0000001"_s, 42.3},
      {16, u"pelsino.txt"_s, {shipment570}, u"1001"_s, 42.3},
      {17, u"quorvida.txt"_s, {MortaviRecord("Q0000000001", true)}, u"Q0000000001"_s, 42.3},
      {18, u"rasteva.txt"_s, {RastevaLine()}, u"R0001"_s, 42.3},
      {19, u"nuvessa-filiale.txt"_s, {NuvessaBranchLine()}, u"2024070001234"_s, 42.3},
      {21, u"tavelco.txt"_s, {TavelcoLine()}, u"T0001"_s, 40},
      {23, u"kelvaro-mi.txt"_s, {shipment570}, u"1001"_s, 42.3},
      {24, u"zembrotta.csv"_s, {heading, ZembrottaLine()}, u"A1234 - R-77"_s, 12.5},
      {26, u"carpeda.csv"_s, {heading, CarpedaLine({})}, u"C1"_s, 12.5},
      {29, u"falcrina.csv"_s, {heading, FalcrinaLine({})}, u"F1"_s, 12.5},
  };
}

// The workbook layouts, read by the office suite.
std::vector<ButtonFile> WorkbookButtonFiles() {
  const QStringList titles = {u"titoli"_s};
  // These buttons complete the set that ButtonFiles leaves open. Two are checked by a count
  // instead of the weight: button 6 by numFull and button 28 by Colli.
  return {
      {6, u"Pallet.xlsx"_s, {}, u"S1"_s, 1, "numFull", {}, {{u"Spedizione"_s}, PalletRow({})}},
      {20, u"sobrenta.xlsx"_s, {}, u"812"_s, 12.7, "Peso", {}, {kSobrentaTitles, SobrentaRow({{'A', u"B-1"_s}})}},
      {22, u"gostrica.xlsx"_s, {}, u"G1"_s, 12.3, "Peso", {}, {titles, GostricaRow({})}},
      {25, u"astuna.xlsx"_s, {}, u"A1"_s, 12.3, "Peso", {}, {titles, AstunaRow({})}},
      {27, u"dolvera.xlsx"_s, {}, u"D1"_s, 12.3, "Peso", {}, {titles, DolveraRow({})}},
      {28, u"ermatio.xlsx"_s, {}, u"E1"_s, 2, "Colli", {}, {ErmatioRow({{12, u"AUTOCARRO"_s}}, false), ErmatioRow({})}},
  };
}

// Every partner button of the window, each with a file of its own layout:
// the button asks for its file, imports it and its shipment is in the
// archive under the partner's customer.
TEST_F(ImportWindowTest, EveryPartnerButtonImports) {
  for (const shell::PartnerSlot& p : shell::PartnerSlots()) {
    // Every slot gets the same customer, so every button shows the same name and one customer
    // number serves all the checks below.
    exec(u"UPDATE OpzioniClientiSpeciali SET Attivo = True, Cliente_id = %2, NomeFileImportazione = ' (*.*)' "
         u"WHERE Nominativo = '%1'"_s.arg(QString::fromUtf16(p.key)).arg(customer_));
    EXPECT_NE(partnerimport::LayoutOfButton(p.button), nullptr) << p.button;
  }
  exec(u"UPDATE opzioni SET EliminaFilesDopoImportazione = False"_s);
  // The slots were changed after the window had opened, so the data module must read them again
  // before showSlots can show the buttons. The larger window gives all of them room, and
  // placeButtons has to come after the resize.
  shell::RefreshConnection(*form_DB, core::ComputerName);
  frmImportaTracciati->Partners->showSlots();
  frmImportaTracciati->resize(1400, 900);
  frmImportaTracciati->placeButtons();
  forms::testkit::settle();

  // All the buttons shown whole in their panel, none over another.
  Driver window(frmImportaTracciati.get());
  std::vector<QRect> places;
  for (const shell::PartnerSlot& p : shell::PartnerSlots()) {
    const QPushButton* b = window.find<QPushButton>(u"btnCliente%1"_s.arg(p.button));
    ASSERT_NE(b, nullptr) << p.button;
    EXPECT_TRUE(b->isVisible()) << p.button;
    EXPECT_EQ(b->text(), u"Halvento Trasporti"_s) << p.button;
    EXPECT_TRUE(frmImportaTracciati->Partners->rect().contains(b->geometry())) << p.button << " cut at the edge";
    // Each button is compared with those already placed, which covers every pair once.
    for (const QRect& other : places) EXPECT_FALSE(other.intersects(b->geometry())) << p.button << " overlaps";
    places.push_back(b->geometry());
  }
  EXPECT_TRUE(window.screenshot(forms::testkit::screenshotPath(u"partnerimport/importa-tracciati-tutti"_s)));

  const auto importsItsFile = [&](const ButtonFile& f) {
    SCOPED_TRACE(testing::Message() << "button " << f.button);
    // Several buttons import shipment 1001 for the same customer. Without emptying the tables, the
    // second of them would find it already known.
    exec(u"DELETE FROM Spedizioni"_s);
    exec(u"DELETE FROM Borderau"_s);
    QString path;
    if (!f.sheet.empty()) {
      path = dir_.file(f.name);
      testsupport::WriteWorkbook(path, {}, f.sheet);
    } else {
      path = f.bytes.isEmpty() ? write(f.name, f.lines) : dir_.write(f.name, f.bytes);
    }
    const QString messages = import(f.button, path);
    // The import helper clears the recorded prompts first, so this one request belongs to the
    // button just clicked.
    EXPECT_EQ(prompts.fileRequests().size(), 1u) << "the button asks for its file";
    EXPECT_TRUE(modals.shown().isEmpty()) << "no other window";
    // Only the start is compared, because a shipment without a tariff adds a line to the message.
    EXPECT_TRUE(messages.startsWith(kSuccess)) << messages.toStdString();
    EXPECT_EQ(count(u"Spedizioni"_s), 1);
    const QString mine = u" FROM Spedizioni WHERE Codice = '%1' AND Cliente_id = %2"_s.arg(f.code).arg(customer_);
    // The count helper supplies its own FROM, so the first six characters of the clause, the word
    // with its two blanks, are cut off.
    EXPECT_EQ(count(mine.mid(6)), 1) << stored(u"SELECT Codice FROM Spedizioni"_s).toString().toStdString();
    EXPECT_DOUBLE_EQ(stored(u"SELECT "_s + QLatin1String(f.column) + mine).toDouble(), f.value);
  };
  // A file for every button of the window, none forgotten.
  std::set<int> buttons, filed;
  for (const shell::PartnerSlot& p : shell::PartnerSlots()) buttons.insert(p.button);
  for (const auto& files : {ButtonFiles(), WorkbookButtonFiles()})
    for (const ButtonFile& f : files) filed.insert(f.button);
  // Comparing the two sets fails both for a button without a file and for a file whose button does
  // not exist. It runs before any import, so a new partner slot is noticed even where the
  // workbooks are skipped.
  EXPECT_EQ(filed, buttons);
  for (const ButtonFile& f : ButtonFiles()) importsItsFile(f);
  // The workbooks last: without the office suite they alone are skipped.
  if (const QString why = testsupport::WorkbookToolsMissing(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  for (const ButtonFile& f : WorkbookButtonFiles()) importsItsFile(f);
}

}  // namespace
}  // namespace partnerimporttest
