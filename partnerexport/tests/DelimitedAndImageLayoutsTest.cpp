// The ";" files, the image list beside its outcome file and the delivered
// records, through the export windows; and every partner button of both
// windows writing its file on one archive.
#include "partnerexport/tests/LayoutFixture.h"

#include "core/FixedWidth.h"
#include "partnerexport/Layouts.h"
#include "partnerexport/OutcomeLayout.h"

#include <QPushButton>

namespace partnerexporttest {
namespace {

const QString kSuccess = partnerexport::kSuccessMessage;

class DelimitedAndImageLayoutsTest : public LayoutFixture {
 public:
  // The shipment of the worked line: SP0001 of 5 March 2024.
  qint64 worked(int customer, const QVariantMap& more = {}) {
    QVariantMap fields{{u"Data_Bolla_Fattura"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                       {u"MittenteNominativo"_s, u"ALFA SRL"_s},
                       {u"DestinatarioNominativo"_s, u"BETA SPA"_s},
                       {u"DestinatarioIndirizzo"_s, u"VIA UNO 1"_s},
                       {u"DestinatarioCap"_s, u"00100"_s},
                       {u"DestinatarioComune"_s, u"CITTA"_s},
                       {u"Peso"_s, 12.7},
                       {u"Bancali"_s, 1.0}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) fields[it.key()] = it.value();
    return ship(customer, u"SP0001"_s, fields);
  }
};

TEST_F(DelimitedAndImageLayoutsTest, ShipmentsAndHoldsInSemicolonCells) {
  const int c = customerOf(u"Ibrosca"_s);
  const qint64 s = worked(c);
  const qint64 h = hold(s, {{u"Causale_Id"_s, reason(u"R1"_s)}});
  refresh();
  const QStringList lines = march(7);
  EXPECT_EQ(prompts.fileRequests()[0].fileName, partnerexport::DatePart(QDate::currentDate()) + u"-Esportazione.csv"_s);
  EXPECT_EQ(prompts.fileRequests()[0].filter, u"Files esportazione Ibrosca Spa |*.csv"_s);
  EXPECT_EQ(lines, (QStringList{u"Tipologia;codiceSpedizione;dataSpedizione;tipoSpedizione;dataTassativitaConsegna;"
                                u"Mittente;Contrassegno;Destinatario;indirizzoDestinatario;capDestinatario;"
                                u"localitaDestinatario;Peso;Bancali;Volume;"_s,
                                u"Spedizioni chiuse;SP0001;20240305;C;;ALFA SRL;0;BETA SPA;VIA UNO 1;00100;CITTA;12;1;;"_s,
                                u"Giacenze consegnate;SP0001;"_s}));
  // The written hold is marked like its shipment.
  EXPECT_FALSE(batchOf(u"Giacenze"_s, h).isNull());
  EXPECT_EQ(batchOf(u"Giacenze"_s, h), batchOf(u"Spedizioni"_s, s));

  // Pending: the delivered shipments, the hold not sent again.
  const qint64 next = ship(c, u"SP0002"_s, {{u"ImportoContrassegno"_s, 12.5}, {u"DestinatarioIndirizzo"_s, u"VIA; DUE"_s}});
  const QStringList pendingLines = pending(7);
  ASSERT_EQ(pendingLines.size(), 2);
  EXPECT_TRUE(pendingLines[1].startsWith(u"Spedizioni consegnate;SP0002;20240315;C;;;12,5;;VIA  DUE;"_s))
      << pendingLines[1].toStdString();
  EXPECT_FALSE(batchOf(u"Spedizioni"_s, next).isNull());
}

TEST_F(DelimitedAndImageLayoutsTest, DeliveryStateCellsAgreeWithTheirHeader) {
  const int c = customerOf(u"Gostrica"_s);
  const qint64 s = worked(c, {{u"StatoConsegna"_s, u"Consegnato"_s}});
  const qint64 h = hold(s, {{u"Causale_Id"_s, reason(u"R1"_s)}});
  const qint64 earlier = ship(c, u"OLD"_s, {{u"Esportato"_s, true}, {u"Esportazione_ID"_s, 99}});
  refresh();
  const QStringList lines = march(22);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], u"Tipologia;Stato consegna;codiceSpedizione;dataSpedizione;tipoSpedizione;"
                      u"dataTassativitaConsegna;Mittente;Contrassegno;Destinatario;indirizzoDestinatario;"
                      u"capDestinatario;localitaDestinatario;Peso;Bancali;Volume;"_s);
  EXPECT_EQ(lines[1],
            u"Spedizioni chiuse;Consegnato;SP0001;20240305;C;;ALFA SRL;0;BETA SPA;VIA UNO 1;00100;CITTA;12;1;;"_s);
  EXPECT_EQ(lines[2], u"Giacenze chiuse;;SP0001;"_s);
  EXPECT_EQ(batchOf(u"Spedizioni"_s, earlier).toInt(), 99);
  EXPECT_FALSE(batchOf(u"Giacenze"_s, h).isNull());
  // Nothing is left for the pending window.
  pending(22);
  EXPECT_EQ(messages_, QStringList{partnerexport::kNoRowsMessage});

  // The question comes before the dates: No with both dates empty shows no
  // date message.
  partnerexport::frmEsportaData->maskDa->clear();
  partnerexport::frmEsportaData->maskA->clear();
  EXPECT_EQ(click(partnerexport::frmEsportaData.get(), 22, file(u"no.txt"_s), false), QStringList{});
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.messages()[0].buttons, forms::MessageButtons::YesNo);
}

TEST_F(DelimitedAndImageLayoutsTest, FortySixCellsWithTheFirmAndThePaymentKind) {
  const int c = customerOf(u"Fennaro"_s);
  exec(u"UPDATE OpzioniClientiSpeciali SET CodiceConcessionario = 'C9' WHERE Nominativo = 'Fennaro'"_s);
  core::CompanyName = u"Trasporti Esempio"_s;
  core::CompanyAddressLine = u"Via Roma N° 10 ,Cap: 20100 Milano (MI)  P. IVA: 01234567890"_s;
  const qint64 cash = worked(c, {{u"ImportoContrassegno"_s, 12.5}, {u"Peso"_s, 12.9}, {u"Consegna_Piani"_s, 2},
                                 {u"OrdineRitiro"_s, true}, {u"Note1"_s, u"piano\nterzo"_s}});
  payment(cash, u"C"_s);
  refresh();
  const QStringList lines = march(6);
  core::CompanyName.clear();
  core::CompanyAddressLine.clear();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].count(u';'), 46);
  EXPECT_TRUE(lines[0].startsWith(u"codiceConcessionario;codiceSpedizione;riferimentoSpedizione;"_s));
  EXPECT_TRUE(lines[0].endsWith(u"facchinaggioPrimoPiano;facchinaggioPianoTerra;facchinaggioAltriPiani;"_s));
  const QStringList cells = lines[1].split(u';');
  ASSERT_EQ(cells.size(), 47);  // 46 cells, each closed by ";"
  EXPECT_EQ(cells[0], u"C9"_s);
  EXPECT_EQ(cells[1], u"SP0001"_s);
  EXPECT_EQ(cells[3], u"20240305"_s);
  EXPECT_EQ(cells[4], u"R"_s);
  EXPECT_EQ(cells[12], u"Trasporti Esempio"_s);
  EXPECT_EQ(cells[14], u"Via Roma N° 10 ,Cap: 20100 Milano (MI)  P. IVA: 01234567890"_s);
  EXPECT_EQ(cells[21], u"L"_s);
  EXPECT_EQ(cells[22], u"piano terzo"_s);
  EXPECT_EQ(cells[27], u"L"_s);
  EXPECT_EQ(cells[35], u"12"_s);
  EXPECT_EQ(cells[36], u"1"_s);
  EXPECT_EQ(cells[37], u"12,5"_s);
  EXPECT_EQ(cells[38], u"SP0001"_s);
  EXPECT_EQ(cells[39], u"C"_s);
  EXPECT_EQ(cells[43], u"1"_s);
  EXPECT_EQ(cells[46], QString());
}

TEST_F(DelimitedAndImageLayoutsTest, TheImageListIsWrittenBesideTheOutcomeFileOrNotAtAll) {
  const int c = customerOf(u"Ombrava"_s, u"../ACME"_s);
  ship(c, u"SP1"_s, {{u"AnnoBollettazione"_s, 2024}, {u"CodiceBarre"_s, u"BC0001"_s}, {u"File"_s, u"C:\\foto\\AB123.jpg"_s},
                     {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 5), QTime(9, 0))}});
  ship(c, u"SP2"_s, {{u"CodiceBarre"_s, u"BC0002"_s}, {u"File"_s, u"/srv/"_s + QString(25, u'n') + u".pdf"_s}});
  refresh();
  const QStringList lines = march(15);
  EXPECT_EQ(messages_, QStringList{kSuccess});
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0], u"SP1     "_s + QString(14, u' ') + u"20240305"_s + QString(80, u' ') + u"2024"_s);
  EXPECT_EQ(lines[1].size(), 111);
  EXPECT_TRUE(lines[1].endsWith(u"0"_s));
  const QString list = file(u"Esiti_ImmaginiACME_"_s + partnerexport::DatePart(QDate::currentDate()) + u".txt"_s);
  const QStringList images = readLines(list);
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(images[0], u"BC0001        "_s + u" "_s + u"AB123"_s + QString(15, u' ') + u" "_s + u"20240305"_s);
  // A name longer than its 20 characters is written whole: the partner
  // matches the images by it.
  EXPECT_EQ(images[1].size(), 49);
  EXPECT_EQ(images[1].mid(15, 26), QString(25, u'n') + u' ');

  // A second export the same day: the image list is replaced only on Yes;
  // No leaves both files as they were and marks nothing again.
  const qint64 batches = count(u"Esportazioni"_s);
  prompts.clear();
  prompts.answerYes();
  prompts.answerFile(file(u"secondo.txt"_s));
  prompts.answerNo();
  partnerexport::frmEsportaData->maskDa->setText(u"01/03/2024"_s);
  partnerexport::frmEsportaData->maskA->setText(u"31/03/2024"_s);
  forms::testkit::Driver(partnerexport::frmEsportaData.get()).click(u"btnCliente15"_s);
  EXPECT_TRUE(prompts.lastText().contains(u"esiste già"_s));
  EXPECT_FALSE(QFile::exists(file(u"secondo.txt"_s)));
  EXPECT_EQ(readLines(list), images);
  EXPECT_EQ(count(u"Esportazioni"_s), batches);
  // Nothing else was written anywhere in the folder.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(DelimitedAndImageLayoutsTest, DeliveredRecordsOf237) {
  const int c = customerOf(u"Rasteva"_s);
  const qint64 done = ship(c, u"AB123"_s, {{u"StatoConsegna_id"_s, 1}, {u"MittenteNominativo"_s, QString(50, u'M')},
                                           {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 7), QTime(9, 0))}});
  const qint64 toDeliver = ship(c, u"AB124"_s, {{u"StatoConsegna_id"_s, 3}});
  refresh();
  const QStringList lines = march(18);
  ASSERT_EQ(lines.size(), 1);
  const QString& l = lines[0];
  EXPECT_EQ(l.size(), 237);
  EXPECT_EQ(l.left(11), u"AB123      "_s);
  EXPECT_EQ(l.mid(11, 35), QString(35, u'M'));
  EXPECT_EQ(l.mid(46, 35), QString(35, u' '));
  EXPECT_EQ(l.mid(135, 6), u"C0    "_s);
  EXPECT_EQ(l.mid(141, 6), u"240307"_s);
  EXPECT_EQ(l.mid(147, 17), u"Consegna avvenuta"_s);
  EXPECT_FALSE(batchOf(u"Spedizioni"_s, done).isNull());
  EXPECT_TRUE(batchOf(u"Spedizioni"_s, toDeliver).isNull());
}

// Every layout, fixed-width and ";" alike, with a line break, a CR LF, a
// tab, a control character and an emoji in every text it writes: byte for
// byte the file of the same rows with a blank for each break and one "?"
// for the emoji, one line a record, each line of its layout's length.
TEST_F(DelimitedAndImageLayoutsTest, LineBreaksAndCharactersOutsideTheCodePageKeepEveryRecordOneLine) {
  const QString awkward = QString::fromUtf8("A\nB\r\nC\tD\x01😀E");
  const QString plain = QString::fromUtf8("A B  C D ?E");
  // The state text too where a layout writes it (the selections of the
  // ";" files with the delivery state choose their rows by it).
  const QStringList shipmentTexts = {u"MittenteNominativo"_s,    u"MittenteIndirizzo"_s,     u"MittenteComune"_s,
                                     u"DestinatarioNominativo"_s, u"DestinatarioIndirizzo"_s, u"DestinatarioComune"_s};
  std::vector<std::pair<int, qint64>> partners;  // button, shipment
  std::vector<qint64> holds;
  for (const shell::PartnerSlot& p : shell::PartnerSlots()) {
    if (!p.hasOutcomeLayout) continue;
    const int customer = customerOf(QString::fromUtf16(p.key));
    QVariantMap fields{{u"StatoConsegna_id"_s, 1},
                       {u"StatoConsegna"_s, p.button == 13 ? plain : u"Consegnato"_s},
                       {u"ImportoContrassegno"_s, 5.0},
                       {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 20), QTime(8, 0))}};
    for (const QString& column : shipmentTexts) fields[column] = plain;
    const qint64 s = ship(customer, u"S%1"_s.arg(p.button), fields);
    payment(s, u"M"_s);
    holds.push_back(hold(s, {{u"Causale_Id"_s, reason(u"R"_s)}, {u"Codice"_s, 1}, {u"Causale"_s, plain}}));
    partners.emplace_back(p.button, s);
  }
  ASSERT_EQ(partners.size(), 24u);
  refresh();
  const auto bytesOf = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
  };
  const QString images = file(partnerexport::ImageListName(u"Ombrava Spa"_s, QDate::currentDate()));
  std::map<int, std::pair<QByteArray, QByteArray>> plainFiles;  // button: the file, its image list
  for (const auto& [button, shipment] : partners) {
    SCOPED_TRACE(button);
    QFile::remove(images);
    const QStringList lines = march(button, u"semplice%1.txt"_s.arg(button));
    EXPECT_EQ(messages_, QStringList{kSuccess});
    const int width = partnerexport::LayoutOfButton(button)->lineWidth;
    if (width > 0) {
      for (const QString& l : lines) EXPECT_EQ(l.size(), width) << l.toStdString();
    }
    plainFiles[button] = {bytesOf(file(u"semplice%1.txt"_s.arg(button))), bytesOf(images)};
  }
  for (const QString& column : shipmentTexts)
    archive::Execute(archive_->connection(), u"UPDATE Spedizioni SET %1 = ?"_s.arg(column), {awkward});
  archive::Execute(archive_->connection(), u"UPDATE Giacenze SET Causale = ?"_s, {awkward});
  // Unmarked again: the ";" files with the delivery state take only rows
  // that no export marked.
  for (const char* table : {"Spedizioni", "Giacenze"})
    exec(u"UPDATE %1 SET Esportato = False, Esportazione_ID = NULL"_s.arg(QLatin1String(table)));
  archive::Execute(archive_->connection(), u"UPDATE Spedizioni SET StatoConsegna = ? WHERE Codice = 'S13'"_s,
                   {awkward});
  for (const auto& [button, shipment] : partners) {
    SCOPED_TRACE(button);
    QFile::remove(images);
    march(button, u"strano%1.txt"_s.arg(button));
    EXPECT_EQ(messages_, QStringList{kSuccess});
    EXPECT_EQ(bytesOf(file(u"strano%1.txt"_s.arg(button))), plainFiles[button].first);
    EXPECT_EQ(bytesOf(images), plainFiles[button].second);
  }
}

// Every partner button of both windows writes its partner's file: a
// shipment with a hold and a payment for each partner, the window by date,
// then the pending window after one more shipment each.
TEST_F(DelimitedAndImageLayoutsTest, EveryButtonOfBothWindowsWritesItsFile) {
  std::vector<std::pair<int, int>> partners;  // button, customer
  for (const shell::PartnerSlot& p : shell::PartnerSlots()) {
    if (!p.hasOutcomeLayout) continue;
    const int customer = customerOf(QString::fromUtf16(p.key));
    const qint64 s = ship(customer, u"S%1"_s.arg(p.button), {{u"StatoConsegna_id"_s, 1},
                                                           {u"StatoConsegna"_s, u"Consegnato"_s},
                                                           {u"ImportoContrassegno"_s, 5.0},
                                                           {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 20), QTime(8, 0))}});
    payment(s, u"M"_s);
    hold(s, {{u"Causale_Id"_s, reason(u"R"_s)}, {u"Codice"_s, 1}});
    partners.emplace_back(p.button, customer);
  }
  ASSERT_EQ(partners.size(), 24u);
  refresh();
  for (const auto& [button, customer] : partners) {
    SCOPED_TRACE(button);
    const partnerexport::OutcomeLayout& layout = *partnerexport::LayoutOfButton(button);
    const QStringList lines = march(button, u"data%1.txt"_s.arg(button));
    EXPECT_EQ(messages_, QStringList{kSuccess});
    EXPECT_FALSE(lines.isEmpty());
    if (layout.lineWidth > 0) {
      for (const QString& l : lines) EXPECT_EQ(l.size(), layout.lineWidth) << l.toStdString();
    }
    EXPECT_FALSE(stored(u"SELECT Esportazione_ID FROM Spedizioni WHERE Codice = 'S%1'"_s.arg(button)).isNull());
    ship(customer, u"P%1"_s.arg(button), {{u"StatoConsegna_id"_s, 1}});
  }
  // The image list of the day is there: not asked about again.
  QFile::remove(file(partnerexport::ImageListName(u"Ombrava Spa"_s, QDate::currentDate())));
  for (const auto& [button, customer] : partners) {
    SCOPED_TRACE(button);
    const QStringList lines = pending(button, u"pendenti%1.txt"_s.arg(button));
    EXPECT_EQ(messages_, QStringList{kSuccess});
    EXPECT_TRUE(lines.join(u'\n').contains(u"P%1"_s.arg(button))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(stored(u"SELECT Esportazione_ID FROM Spedizioni WHERE Codice = 'P%1'"_s.arg(button)).isNull());
  }
  // No button reached the window of what is not built.
  EXPECT_EQ(modals.shown().count(u"frmNonDisponibile"_s), 0);
  EXPECT_EQ(count(u"Esportazioni"_s), 48);
}

}  // namespace
}  // namespace partnerexporttest
