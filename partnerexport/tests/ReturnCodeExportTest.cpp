// The 307-character record with return codes through both export windows:
// the file read back against the record table, the batch row, exactly the
// written shipments marked, and every way an export can stop leaving no
// batch, no mark and no file.
#include "partnerexport/tests/ExportFixture.h"

#include "core/FixedWidth.h"
#include "masterdata/Launcher.h"
#include "partnerexport/OutcomeLayout.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <sqlite3.h>

namespace partnerexporttest {
namespace {

using partnerexport::frmEsportaData;
using partnerexport::frmEsportaSpedizioni;

class ReturnCodeExportTest : public ExportFixture {
 public:
  void SetUp() override {
    ExportFixture::SetUp();
    customer_ = addCustomer(u"Halvento Trasporti"_s);
    other_ = addCustomer(u"Altro Cliente"_s);
    for (const char* key : {"Halvento", "Jandorra"}) linkPartner(QString::fromLatin1(key), customer_);
    bordereau_ = addBordereau(u"B77"_s, customer_);
  }
  // A closed shipment of the customer with a bordereau, dated in March
  // 2024, with the fields given over those.
  qint64 shipment(const QString& code, QVariantMap fields = {}) {
    QVariantMap row{{u"Codice"_s, code},
                    {u"Cliente_id"_s, customer_},
                    {u"Borderau_id"_s, bordereau_},
                    {u"Chiusa"_s, true},
                    {u"OrdineRitiro"_s, false},
                    {u"Data_Bolla_Fattura"_s, QDateTime(QDate(2024, 3, 15), QTime(0, 0))}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) row[it.key()] = it.value();
    return insert(u"Spedizioni"_s, row);
  }
  QVariant batchOf(qint64 shipment) {
    return stored(u"SELECT Esportazione_ID FROM Spedizioni WHERE Id = %1"_s.arg(shipment));
  }
  // The line whose shipment reference (43-53) ends with the code.
  static QString lineOf(const QStringList& lines, const QString& reference) {
    for (const QString& l : lines)
      if (l.mid(42, 11) == reference) return l;
    return {};
  }

  int customer_ = 0;
  int other_ = 0;
  qint64 bordereau_ = 0;
};

// Every field of the record at its place, for a shipment with all its
// values and one with none.
TEST_F(ReturnCodeExportTest, TheRangeIsWrittenAsTheRecordTableAndExactlyItsShipmentsAreMarked) {
  const qint64 full = shipment(u"AB12345XYZ"_s, {{u"AnnoBollettazione"_s, 2024},
                                                 {u"FilialeBollettazione"_s, u"7"_s},
                                                 {u"MittenteNominativo"_s, u"ROSSI SRL"_s},
                                                 {u"ImportoPortoAssegnato"_s, 12.5},
                                                 {u"ImportoContrassegno"_s, 30.0},
                                                 {u"Colli"_s, 3},
                                                 {u"Peso"_s, 12.567},
                                                 {u"Reso"_s, true},
                                                 {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 5), QTime(14, 30))}});
  // The end day with a time of day is inside the range.
  const qint64 bare = shipment(u"X1"_s, {{u"Data_Bolla_Fattura"_s, QDateTime(QDate(2024, 3, 31), QTime(18, 0))}});
  const qint64 cashOnly = shipment(u"C3"_s, {{u"ImportoContrassegno"_s, 30.0}, {u"AnnoBollettazione"_s, 5}});
  const qint64 after = shipment(u"LATE"_s, {{u"Data_Bolla_Fattura"_s, QDateTime(QDate(2024, 4, 1), QTime(0, 0))}});
  const qint64 noBordereau = shipment(u"NOBOR"_s, {{u"Borderau_id"_s, QVariant()}});
  const qint64 notClosed = shipment(u"OPEN"_s, {{u"Chiusa"_s, false}});
  const qint64 pickUp = shipment(u"PICK"_s, {{u"OrdineRitiro"_s, true}});
  const qint64 foreign = shipment(u"ALTRO"_s, {{u"Cliente_id"_s, other_}});
  refresh();

  const QString path = file(u"esiti.txt"_s);
  const QStringList messages = exportByDate(1, u"01/03/2024"_s, u"31/03/2024"_s, path);
  EXPECT_EQ(messages, QStringList{partnerexport::kSuccessMessage}) << messages.join(u" | ").toStdString();

  // The dialog's proposal: the dated name, the filter, the export folder.
  ASSERT_EQ(prompts.fileRequests().size(), 1u);
  const QString today = partnerexport::DatePart(QDate::currentDate());
  EXPECT_EQ(prompts.fileRequests()[0].fileName, u"EsitiHalvento Trasporti_"_s + today + u"_ntdkeci.txt"_s);
  EXPECT_EQ(prompts.fileRequests()[0].filter, u"Files esportazione Halvento Trasporti |*.txt"_s);
  EXPECT_EQ(prompts.fileRequests()[0].startFolder, core::ExportFolder());
  EXPECT_EQ(frmEsportaData->Label1->text(), u"File salvato in : "_s + path);

  const QStringList lines = readLines(path);
  ASSERT_EQ(lines.size(), 3);
  for (const QString& l : lines) EXPECT_EQ(l.size(), 307) << l.toStdString();
  EXPECT_EQ(frmEsportaData->Memo1->toPlainText(), lines.join(u'\n'));

  struct Field {
    int position, width;
    const char* full;  // the shipment with every value
    const char* bare;  // the shipment with none
  };
  const Field fields[] = {
      {1, 22, "           00  0000000", "           00  0000000"},
      {23, 8, "20240305", "00000000"},
      {31, 6, "113000", "113000"},
      {37, 5, "05204", "05123"},
      {42, 1, "0", "0"},
      {43, 11, "2407AB12345", "000000000X1"},
      {54, 13, "000    000000", "000    000000"},
      {67, 20, "           ROSSI SRL", "                    "},
      {87, 9, "         ", "         "},
      {96, 11, "2407AB12345", "000000000X1"},
      {107, 14, "0000   0000000", "0000   0000000"},
      {121, 11, "00  0000000", "00  0000000"},
      {132, 8, "        ", "        "},
      {140, 3, "EUR", "EUR"},
      {143, 13, "0000000012500", "0000000000000"},
      {156, 13, "0000000012500", "0000000000000"},
      {169, 5, "00003", "00000"},
      {174, 7, "0001257", "0000000"},
      {181, 30, "                              ", "                              "},
      {211, 16, "00  0000000000  ", "00  0000000000  "},
      {227, 23, "                       ", "                       "},
      {250, 10, "02        ", "01        "},
      {260, 40, "                                        ", "                                        "},
      {300, 8, "00000000", "00000000"},
  };
  const QString fullLine = lineOf(lines, u"2407AB12345"_s);
  const QString bareLine = lineOf(lines, u"000000000X1"_s);
  for (const Field& f : fields) {
    SCOPED_TRACE(f.position);
    EXPECT_EQ(fullLine.mid(f.position - 1, f.width), QString::fromLatin1(f.full));
    EXPECT_EQ(bareLine.mid(f.position - 1, f.width), QString::fromLatin1(f.bare));
  }
  // Cash on delivery alone is the amount; the year 5 is "05".
  const QString cashLine = lineOf(lines, u"050000000C3"_s);
  EXPECT_EQ(cashLine.mid(142, 26), u"00000000300000000000030000"_s);

  // One batch row, and exactly the written shipments on it.
  ASSERT_EQ(count(u"Esportazioni"_s), 1);
  const qint64 batch = stored(u"SELECT Id FROM Esportazioni"_s).toLongLong();
  EXPECT_EQ(stored(u"SELECT Cliente FROM Esportazioni"_s).toString(), u"Halvento Trasporti"_s);
  EXPECT_EQ(stored(u"SELECT Data FROM Esportazioni"_s).toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
  for (qint64 id : {full, bare, cashOnly}) {
    EXPECT_EQ(batchOf(id).toLongLong(), batch) << id;
    EXPECT_TRUE(stored(u"SELECT Esportato FROM Spedizioni WHERE Id = %1"_s.arg(id)).toBool());
  }
  for (qint64 id : {after, noBordereau, notClosed, pickUp, foreign}) EXPECT_TRUE(batchOf(id).isNull()) << id;
  // The new batch is the current row of the shared batches.
  EXPECT_EQ(form_DB->TableEsportazioni->fieldByName(u"Id"_s).asLargeInt(), batch);

  // The same range again: the same shipments, under a new batch.
  const QString again = file(u"ancora.txt"_s);
  EXPECT_EQ(exportByDate(1, u"01/03/2024"_s, u"31/03/2024"_s, again), QStringList{partnerexport::kSuccessMessage});
  EXPECT_EQ(readLines(again), lines);
  ASSERT_EQ(count(u"Esportazioni"_s), 2);
  const qint64 second = stored(u"SELECT Max(Id) FROM Esportazioni"_s).toLongLong();
  for (qint64 id : {full, bare, cashOnly}) EXPECT_EQ(batchOf(id).toLongLong(), second);

  // The pending window then finds only what the range left, whatever its
  // date; then nothing.
  EXPECT_EQ(exportPending(1, file(u"pendenti.txt"_s)), QStringList{partnerexport::kSuccessMessage});
  const QStringList left = readLines(file(u"pendenti.txt"_s));
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].mid(42, 11), u"00000000LATE"_s.right(11));
  EXPECT_FALSE(batchOf(after).isNull());
  EXPECT_EQ(exportPending(1, file(u"ancora-pendenti.txt"_s)), QStringList{partnerexport::kNoRowsMessage});
  EXPECT_FALSE(QFile::exists(file(u"ancora-pendenti.txt"_s)));
  EXPECT_EQ(count(u"Esportazioni"_s), 3);
  EXPECT_EQ(prompts.unused(), 1);  // the path: no dialog after the empty selection
}

// Variant 2 on a partner with its own export file name; the pending window
// takes what no batch marked, whatever its date, once.
TEST_F(ReturnCodeExportTest, ThePendingWindowWritesEachShipmentOnce) {
  linkPartner(u"Jandorra"_s, customer_, u"JAND.TXT"_s);
  const qint64 old = shipment(u"OLD1"_s, {{u"Data_Bolla_Fattura"_s, QVariant()}, {u"Reso"_s, true}});
  const qint64 marked = shipment(u"DONE"_s, {{u"Esportato"_s, true}, {u"Esportazione_ID"_s, 99}});
  refresh();
  const QString path = file(u"JAND.TXT"_s);
  EXPECT_EQ(exportPending(9, path), QStringList{partnerexport::kSuccessMessage});
  EXPECT_EQ(prompts.fileRequests()[0].fileName, u"JAND.TXT"_s);
  EXPECT_EQ(prompts.fileRequests()[0].filter, u"Files esportazione Halvento Trasporti |*.txt"_s);
  const QStringList lines = readLines(path);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].size(), 307);
  EXPECT_EQ(lines[0].mid(36, 6), u"05204 "_s);  // variant 2: a blank at 42
  EXPECT_EQ(lines[0].mid(249, 10), u"05204     "_s);
  EXPECT_EQ(batchOf(marked).toInt(), 99);
  EXPECT_FALSE(batchOf(old).isNull());
  // The grid lists the batch and has it selected.
  EXPECT_EQ(form_DB->TableEsportazioni->fieldByName(u"Id"_s).asLargeInt(), batchOf(old).toLongLong());

  // A shipment closed afterwards goes with the next pending export alone.
  const qint64 later = shipment(u"NEW1"_s);
  const QString next = file(u"next.txt"_s);
  prompts.clear();
  EXPECT_EQ(exportPending(9, next), QStringList{partnerexport::kSuccessMessage});
  const QStringList nextLines = readLines(next);
  ASSERT_EQ(nextLines.size(), 1);
  EXPECT_EQ(nextLines[0].mid(42, 11), u"0000000NEW1"_s);
  EXPECT_NE(batchOf(later), batchOf(old));
  EXPECT_EQ(exportPending(9, file(u"third.txt"_s)), QStringList{partnerexport::kNoRowsMessage});
  EXPECT_EQ(count(u"Esportazioni"_s), 2);
}

// An export whose file and marks committed is done, even when the archive
// then refuses to drop its staging row: the row goes at the next export,
// without a word, and nothing is sent twice.
TEST_F(ReturnCodeExportTest, AnExportThatCommittedIsDoneWhenItsCleanUpIsRefused) {
  linkPartner(u"Jandorra"_s, customer_, u"JAND.TXT"_s);
  const qint64 first = shipment(u"S1"_s);
  refresh();
  testsupport::AddRefusingTrigger(archive_->path(), u"riga_trattenuta"_s, u"BEFORE DELETE ON EsportazioniFile"_s,
                                  u"eliminazione rifiutata"_s);
  const QString path = file(u"JAND.TXT"_s);
  EXPECT_EQ(exportPending(9, path), QStringList{partnerexport::kSuccessMessage});
  ASSERT_EQ(readLines(path).size(), 1);
  EXPECT_FALSE(batchOf(first).isNull());
  EXPECT_EQ(count(u"Esportazioni"_s), 1);

  sqlite3* bare = archive_->openBare();
  ASSERT_EQ(sqlite3_exec(bare, "DROP TRIGGER riga_trattenuta", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(bare);
  const qint64 second = shipment(u"S2"_s);
  refresh();
  prompts.clear();
  const QString next = file(u"next.txt"_s);
  EXPECT_EQ(exportPending(9, next), QStringList{partnerexport::kSuccessMessage});
  ASSERT_EQ(readLines(next).size(), 1);
  EXPECT_EQ(readLines(next)[0].mid(42, 11), u"000000000S2"_s);
  EXPECT_NE(batchOf(second), batchOf(first));
  EXPECT_EQ(readLines(path).size(), 1);
  EXPECT_EQ(count(u"EsportazioniFile"_s), 0);
}

// Every way an export ends without writing leaves no batch row, no mark and
// no file; a file it was to replace stays as it was.
TEST_F(ReturnCodeExportTest, AStoppedExportLeavesNoBatchNoMarkAndNoFile) {
  const qint64 one = shipment(u"S1"_s, {{u"Colli"_s, 2}});
  refresh();
  // A folder the file cannot be written in (one that is not there: a
  // folder without write permission still takes the files of the
  // administrator).
  testsupport::TempDir elsewhere;
  const QString missingFolder = elsewhere.file(u"nessuna/cartella"_s);
  struct Case {
    const char* what;
    bool yes;
    QString path;
    const char* message;  // part of the last message
  };
  const QString existing = dir_.write(u"vecchio.txt"_s, "vecchio");
  const Case cases[] = {
      {"No to the question", false, file(u"a.txt"_s), nullptr},
      {"dialog cancelled", true, QString(), nullptr},
      {"folder that cannot be written", true, missingFolder + u"/a.txt"_s, "errore nel salvataggio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frmEsportaData->maskDa->setText(u"01/03/2024"_s);
    frmEsportaData->maskA->setText(u"31/03/2024"_s);
    const QStringList messages = click(frmEsportaData.get(), 1, c.path, c.yes);
    if (c.message == nullptr)
      EXPECT_TRUE(messages.isEmpty()) << messages.join(u" | ").toStdString();
    else
      EXPECT_TRUE(prompts.lastText().contains(QString::fromUtf8(c.message))) << prompts.lastText().toStdString();
    EXPECT_EQ(count(u"Esportazioni"_s), 0);
    EXPECT_TRUE(batchOf(one).isNull());
    if (!c.path.isEmpty()) {
      EXPECT_FALSE(QFile::exists(c.path));
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
  }

  // The replacement declined: nothing asked further, the old file kept.
  prompts.clear();
  prompts.answerYes();
  prompts.answerFile(existing);
  prompts.answerNo();
  forms::testkit::Driver(frmEsportaData.get()).click(u"btnCliente1"_s);
  EXPECT_TRUE(prompts.lastText().contains(u"esiste già"_s));
  EXPECT_EQ(count(u"Esportazioni"_s), 0);

  // A marking the archive refuses, over an existing file replaced on Yes:
  // the error shown, the old file back, no batch, no mark.
  testsupport::AddRefusingTrigger(archive_->path(), u"nessun_segno"_s,
                                  u"BEFORE UPDATE ON Spedizioni WHEN NEW.Esportazione_ID IS NOT NULL"_s,
                                  u"segno rifiutato"_s);
  prompts.clear();
  prompts.answerYes();
  prompts.answerFile(existing);
  prompts.answerYes();
  forms::testkit::Driver(frmEsportaData.get()).click(u"btnCliente1"_s);
  EXPECT_TRUE(prompts.lastText().contains(u"segno rifiutato"_s)) << prompts.lastText().toStdString();
  QFile old(existing);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("vecchio"));
  EXPECT_EQ(count(u"Esportazioni"_s), 0);
  EXPECT_TRUE(batchOf(one).isNull());
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"vecchio.txt"_s});
}

// A value wider than its field stops the export naming the shipment, the
// field and the field's limit: a count, an amount and the branch code the
// partner must get whole ("MIL" is not sent as "MI"). Names are cut to
// their width, counted as the file holds them: a character outside
// Windows-1252, one beyond the Basic Multilingual Plane too, is one "?".
TEST_F(ReturnCodeExportTest, FieldsKeepTheirWidthOrStopTheExport) {
  const qint64 wide = shipment(u"TROPPI"_s, {{u"Colli"_s, 123456}});
  linkPartner(u"KelvaroRoma"_s, customer_);
  refresh();
  struct Stop {
    const char* what;
    QString update;    // the change that makes the row too wide
    QString message;   // what the message must name
  };
  const Stop stops[] = {
      {"packages", QString(), u"la spedizione TROPPI: Colli 123456: al massimo 99999 nel tracciato"_s},
      {"weight", u"Colli = 1, Peso = 1000000"_s, u"la spedizione TROPPI: Peso 1.000.000,00: al massimo 99.999,99 nel tracciato"_s},
      {"branch", u"Peso = 1, FilialeBollettazione = 'MIL'"_s, u"la spedizione TROPPI: Filiale \"MIL\": al massimo 2 caratteri nel tracciato"_s},
  };
  for (const Stop& c : stops) {
    SCOPED_TRACE(c.what);
    if (!c.update.isEmpty()) exec(u"UPDATE Spedizioni SET %1 WHERE Id = %2"_s.arg(c.update).arg(wide));
    const QStringList stop = exportByDate(4, u"01/03/2024"_s, u"31/03/2024"_s, file(u"a.txt"_s));
    ASSERT_EQ(stop.size(), 1);
    EXPECT_TRUE(stop[0].contains(c.message)) << stop[0].toStdString();
    EXPECT_FALSE(QFile::exists(file(u"a.txt"_s)));
    EXPECT_EQ(count(u"Esportazioni"_s), 0);
    EXPECT_TRUE(batchOf(wide).isNull());
  }

  exec(u"UPDATE Spedizioni SET Colli = 99999, FilialeBollettazione = 'MI' WHERE Id = %1"_s.arg(wide));
  shipment(u"LUNGO"_s, {{u"AnnoBollettazione"_s, 1999},
                        {u"FilialeBollettazione"_s, u"7"_s},
                        {u"MittenteNominativo"_s, QString::fromUtf8("Łódź 😀 Spedizioni Internazionali")}});
  EXPECT_EQ(exportByDate(4, u"01/03/2024"_s, u"31/03/2024"_s, file(u"b.txt"_s)),
            QStringList{partnerexport::kSuccessMessage});
  const QStringList lines = readLines(file(u"b.txt"_s));
  ASSERT_EQ(lines.size(), 2);
  for (const QString& l : lines) EXPECT_EQ(l.size(), 307);
  const QString longLine = lineOf(lines, u"990700LUNGO"_s);
  EXPECT_EQ(longLine.mid(66, 20), QString::fromUtf8("?ód? ? Spedizioni In"));
  EXPECT_EQ(lineOf(lines, u"00MI0TROPPI"_s).mid(168, 5), u"99999"_s);
}

// Two workstations exporting the pending shipments of one partner at once:
// every shipment in exactly one file, marked once.
TEST_F(ReturnCodeExportTest, TwoWorkstationsAtOnceWriteEachShipmentOnce) {
  std::vector<qint64> ids;
  for (int i = 1; i <= 5; ++i) ids.push_back(shipment(u"P%1"_s.arg(i)));
  const partnerexport::OutcomeLayout& layout = *partnerexport::LayoutOfButton(1);
  const partnerexport::PartnerCustomer customer{customer_, u"Halvento Trasporti"_s};
  archive::Connection second;
  second.open(archive_->connectionString());

  partnerexport::OutcomeExport first(*form_DB->Connessione, layout, customer, partnerexport::ExportScope::pending());
  partnerexport::OutcomeExport other(second, layout, customer, partnerexport::ExportScope::pending());
  // The other workstation runs its whole export while this one's user is
  // choosing the file.
  partnerexport::ExportOutcome otherOutcome{};
  first.fileChosen = [&](const QString&) { otherOutcome = other.run(); };
  prompts.answerYes();
  prompts.answerFile(file(u"primo.txt"_s));
  prompts.answerYes();
  prompts.answerFile(file(u"secondo.txt"_s));
  EXPECT_EQ(first.run(), partnerexport::ExportOutcome::NoRows);
  EXPECT_EQ(otherOutcome, partnerexport::ExportOutcome::Written);
  EXPECT_FALSE(QFile::exists(file(u"primo.txt"_s)));
  EXPECT_EQ(readLines(file(u"secondo.txt"_s)).size(), 5);
  EXPECT_EQ(count(u"Esportazioni"_s), 1);
  for (qint64 id : ids) EXPECT_EQ(batchOf(id).toLongLong(), other.batchId());
  second.close();
}

// The windows as the user sees them: the main window's two buttons open
// them (not the placeholder), the partner buttons are as wide as their
// captions ask, help contexts, captions; screenshots.
TEST_F(ReturnCodeExportTest, BothWindowsOpenWithTheirPartnerButtons) {
  // Captions of 25 and 41 characters.
  exec(u"UPDATE Clienti SET Cliente = 'Halvento Trasporti S.r.l.' WHERE Id = %1"_s.arg(customer_));
  linkPartner(u"Pelsino"_s, other_);
  exec(u"UPDATE Clienti SET Cliente = 'Pelsino Spedizioni Internazionali Srl Ita' WHERE Id = %1"_s.arg(other_));
  refresh();
  shell::OpenWindow(shell::window::frmEsportaData, shell::ShowMode::Modeless);
  EXPECT_TRUE(frmEsportaData->isVisible());
  EXPECT_EQ(frmEsportaData->caption(), u"Esporta x Data"_s);
  EXPECT_EQ(forms::helpContext(frmEsportaData.get()), 0);
  EXPECT_FALSE(frmEsportaData->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  forms::testkit::Driver d(frmEsportaData.get());
  auto* first = d.find<QPushButton>(u"btnCliente1"_s);
  auto* sixteenth = d.find<QPushButton>(u"btnCliente16"_s);
  ASSERT_TRUE(first && sixteenth);
  EXPECT_EQ(first->width(), 150);
  EXPECT_EQ(sixteenth->width(), 250);
  EXPECT_FALSE(d.find<QPushButton>(u"btnCliente2"_s)->isVisible());
  EXPECT_EQ(d.find<QPushButton>(u"btnCliente11"_s), nullptr);
  EXPECT_EQ(d.text(u"maskDa"_s), u"  /  /    "_s);
  d.type(u"maskDa"_s, u"01032024"_s);
  d.type(u"maskA"_s, u"31032024"_s);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"partnerexport/esporta-x-data"_s)));

  // The empty date boxes: only the start date's message.
  frmEsportaData->maskDa->clear();
  frmEsportaData->maskA->clear();
  prompts.clear();
  d.click(u"btnCliente1"_s);
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), u"Attenzione E' necessario definire la data di inizio..."_s);
  EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso!!"_s);
  frmEsportaData->hide();

  shipment(u"G1"_s);
  exportPending(1, file(u"g.txt"_s));
  QString shown;
  bool wide = false;
  modals.then([&](forms::Form& f) {
    shown = f.objectName();
    forms::testkit::Driver p(&f);
    wide = p.find<QPushButton>(u"btnCliente1"_s)->width() == 150;
    EXPECT_EQ(forms::helpContext(&f), 1000);
    EXPECT_EQ(f.caption(), u"Esporta Spedizioni"_s);
    EXPECT_TRUE(p.screenshot(forms::testkit::screenshotPath(u"partnerexport/esporta-spedizioni"_s)));
    f.close();
  });
  shell::OpenWindow(shell::window::frmEsportaSpedizioni, shell::ShowMode::Modal);
  EXPECT_EQ(shown, u"frmEsportaSpedizioni"_s);
  EXPECT_TRUE(wide);
}

}  // namespace
}  // namespace partnerexporttest
