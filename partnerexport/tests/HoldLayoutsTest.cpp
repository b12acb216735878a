// The layouts that tell of storage holds and collected payments, through
// both windows: the lines read back against their record tables, exactly the
// written shipments and holds marked, what the pending window leaves.
#include "partnerexport/tests/LayoutFixture.h"

namespace partnerexporttest {
namespace {

const QString kSuccess = partnerexport::kSuccessMessage;

class HoldLayoutsTest : public LayoutFixture {};

// 34 characters: shipment lines, then hold lines by shipment code; the last
// character is the payment code of the line's shipment.
TEST_F(HoldLayoutsTest, HoldLinesCarryTheirShipmentsPaymentCode) {
  const int c = customerOf(u"Colvetta"_s);
  const int other = addCustomer(u"Cliente della giacenza"_s);
  const qint64 cash = ship(c, u"ABCD"_s, {{u"FilialeBollettazione"_s, u"7"_s},
                                          {u"ImportoContrassegno"_s, 30.0},
                                          {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 7), QTime(9, 0))}});
  payment(cash, u"M"_s);
  payment(cash, u"A"_s);
  const qint64 plain = ship(c, u"SP000020"_s, {{u"Reso"_s, true}});
  payment(plain, u"M"_s);  // no cash on delivery: never consulted
  const qint64 why = reason(u"7"_s);
  const qint64 h1 = hold(cash, {{u"Codice"_s, 12},
                                {u"Causale_Id"_s, why},
                                {u"DataInizio"_s, QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
                                {u"DataFine"_s, QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                                {u"Reso"_s, true}});
  // A reason without its row, and a hold that names another customer: both
  // written with their shipment, both marked.
  const qint64 h2 = hold(plain, {{u"Causale_Id"_s, 999}, {u"Cliente_id"_s, other}});
  // A cash-on-delivery shipment exported earlier keeps its earlier batch.
  const qint64 earlier = ship(c, u"OLD"_s, {{u"Esportato"_s, true}, {u"Esportazione_ID"_s, 99}});
  refresh();

  const QStringList lines = march(2);
  EXPECT_EQ(messages_, QStringList{kSuccess});
  EXPECT_EQ(prompts.fileRequests()[0].fileName,
            u"EsitiColvetta Spa_"_s + partnerexport::DatePart(QDate::currentDate()) + u".TXT"_s);
  EXPECT_EQ(prompts.fileRequests()[0].filter, u"Files esportazione Colvetta Spa |*.TXT"_s);
  ASSERT_EQ(lines.size(), 5);
  for (const QString& l : lines) EXPECT_EQ(l.size(), 34) << l.toStdString();
  // Branch, code, delivery date, zeros, returned, zeros, payment code.
  EXPECT_TRUE(lines.mid(0, 3).contains(u"07"_s + u"000ABCD"_s + u"240307"_s + u"00000000000"_s + u"0"_s + u"000000"_s + u"3"_s))
      << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.mid(0, 3).contains(u"00"_s + u"SP00002"_s + u"000000"_s + u"00000000000"_s + u"1"_s + u"000000"_s + u"1"_s));
  // The hold lines after them by shipment code: branch, code, end, reason,
  // start, zeros, returned, hold code, payment code; a reason without its
  // row is "00".
  EXPECT_EQ(lines[3], u"07"_s + u"000ABCD"_s + u"240305"_s + u"07"_s + u"240301"_s + u"000"_s + u"1"_s + u"000012"_s + u"3"_s);
  EXPECT_EQ(lines[4], u"00"_s + u"SP00002"_s + u"000000"_s + u"00"_s + u"000000"_s + u"000"_s + u"0"_s + u"000000"_s + u"1"_s);
  const qint64 batch = stored(u"SELECT Max(Id) FROM Esportazioni"_s).toLongLong();
  for (qint64 s : {cash, plain}) EXPECT_EQ(batchOf(u"Spedizioni"_s, s).toLongLong(), batch);
  for (qint64 h : {h1, h2}) EXPECT_EQ(batchOf(u"Giacenze"_s, h).toLongLong(), batch);
  EXPECT_EQ(batchOf(u"Spedizioni"_s, earlier).toInt(), 99);

  // Pending: a new hold of a shipment exported before, whose payment lies
  // outside any selection, is written with the shipment's own code.
  const qint64 h3 = hold(cash, {{u"Codice"_s, 5}, {u"Causale_Id"_s, why}});
  const QStringList next = pending(2);
  EXPECT_EQ(messages_, QStringList{kSuccess});
  ASSERT_EQ(next.size(), 1);
  EXPECT_EQ(next[0].left(9), u"07000ABCD"_s);
  EXPECT_EQ(next[0].right(1), u"3"_s);
  EXPECT_NE(batchOf(u"Giacenze"_s, h3), batchOf(u"Giacenze"_s, h1));

  // A real mismatch: cash on delivery, no payment at all. Nothing written.
  const qint64 unpaid = ship(c, u"SENZAPAG"_s, {{u"ImportoContrassegno"_s, 10.0}});
  pending(2, u"mismatch.txt"_s);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].startsWith(u"Attenzione e' presente una discordanza nei dati\n la spedizione con "
                                      u"codice:SENZAPAG\n"_s))
      << messages_[0].toStdString();
  EXPECT_FALSE(QFile::exists(file(u"mismatch.txt"_s)));
  EXPECT_TRUE(batchOf(u"Spedizioni"_s, unpaid).isNull());
  EXPECT_EQ(count(u"Esportazioni"_s), 2);
}

// 99 characters: status lines, then a payment line per payment of the
// cash-on-delivery shipments.
TEST_F(HoldLayoutsTest, TrackingFileHasStatusAndPaymentLines) {
  const int c = customerOf(u"Parvina"_s);
  const qint64 s1 = ship(c, u"SP1"_s, {{u"AnnoBollettazione"_s, 2024},
                                       {u"FilialeBollettazione"_s, u"3"_s},
                                       {u"ImportoContrassegno"_s, 20.0},
                                       {u"Reso"_s, true},
                                       {u"MittenteNominativo"_s, u"ROSSI"_s}});
  payment(s1, u"M"_s);
  payment(s1, u"B"_s);
  const qint64 s2 = ship(c, u"SP2"_s, {{u"AnnoBollettazione"_s, 5}});
  payment(s2, u"M"_s);  // no cash on delivery: no payment line
  refresh();
  const QStringList lines = march(3);
  EXPECT_EQ(prompts.fileRequests()[0].fileName,
            u"EsitiParvina Spa_"_s + partnerexport::DatePart(QDate::currentDate()) + u"_TRACK00F.TXT"_s);
  ASSERT_EQ(lines.size(), 4);
  for (const QString& l : lines) EXPECT_EQ(l.size(), 99) << l.toStdString();
  const QString blanks52(52, u' ');
  EXPECT_TRUE(lines.contains(u"034000SP1000000300000001111000000   000000ROSSI"_s + blanks52));
  EXPECT_TRUE(lines.contains(u"005000SP2000000200000001110000000   -----------"_s + blanks52));
  EXPECT_TRUE(lines.contains(u"034000SP1000000550000001111000000   000000ROSSI"_s + blanks52));
  EXPECT_TRUE(lines.contains(u"034000SP1000000560000001111000000   000000ROSSI"_s + blanks52));
  // A payment line of a shipment without a sender: eleven zeros.
  exec(u"UPDATE Spedizioni SET MittenteNominativo = NULL WHERE Id = %1"_s.arg(s1));
  const QStringList again = march(3, u"again.txt"_s);
  EXPECT_TRUE(again.contains(u"034000SP1000000550000001111000000   00000000000"_s + blanks52));
  EXPECT_TRUE(again.contains(u"034000SP1000000300000001111000000   -----------"_s + blanks52));
}

// Three sections behind the concessionaire code.
TEST_F(HoldLayoutsTest, ConcessionaireSectionsOfDeliveriesPaymentsAndHolds) {
  const int c = customerOf(u"Quorvida"_s);
  exec(u"UPDATE OpzioniClientiSpeciali SET CodiceConcessionario = '7' WHERE Nominativo = 'Quorvida'"_s);
  const QDateTime march5(QDate(2024, 3, 5), QTime(11, 0));
  const qint64 s = ship(c, u"12345"_s, {{u"DataConsegna"_s, march5}, {u"ImportoContrassegno"_s, 9.0}});
  payment(s, u"M"_s);
  const qint64 returned = hold(s, {{u"DataFine"_s, march5}, {u"Reso"_s, true}});
  const qint64 redelivered = hold(s, {{u"DataFine"_s, march5}, {u"Causale_Id"_s, 999}});
  refresh();
  const QStringList lines = march(17);
  EXPECT_EQ(messages_, QStringList{kSuccess});
  // Code, shipment, date, outcome code and text: 38, 37, 45 and 51
  // characters; a hold whose reason has no row is written too.
  QStringList expected = {u"070000123452024030504Consegna avvenuta"_s, u"070000123452024030519Incasso avvenuto"_s,
                          u"070000123452024030514Giacenza chiusa per reso"_s,
                          u"070000123452024030515Giacenza Chiusa per riconsegna"_s};
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines.mid(0, 2), expected.mid(0, 2));
  EXPECT_TRUE(lines.mid(2).contains(expected[2]) && lines.mid(2).contains(expected[3])) << lines.join(u'\n').toStdString();
  for (qint64 h : {returned, redelivered}) EXPECT_FALSE(batchOf(u"Giacenze"_s, h).isNull());

  // Pending: only the holds are left of this customer; a new one alone.
  const qint64 later = hold(s, {{u"Reso"_s, true}});
  EXPECT_EQ(pending(17), QStringList{u"070000123450000000014Giacenza chiusa per reso"_s});
  EXPECT_FALSE(batchOf(u"Giacenze"_s, later).isNull());
  // A code too wide for its two characters stops the export.
  exec(u"UPDATE OpzioniClientiSpeciali SET CodiceConcessionario = '123' WHERE Nominativo = 'Quorvida'"_s);
  refresh();
  march(17, u"troppo.txt"_s);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(u"Codice concessionario"_s));
  EXPECT_FALSE(QFile::exists(file(u"troppo.txt"_s)));
}

// 21 characters under the fixed name, asked before it replaces a file.
TEST_F(HoldLayoutsTest, ShortRecordsUnderTheirFixedName) {
  const int c = customerOf(u"Drumello"_s);
  exec(u"UPDATE Borderau SET Codice = '12' WHERE Cliente_id = %1"_s.arg(c));
  const qint64 s = ship(c, u"SP0000000001"_s, {{u"DataConsegna"_s, QDateTime(QDate(2024, 3, 7), QTime(8, 0))}});
  const qint64 h = hold(s, {{u"Codice"_s, 12}, {u"Causale_Id"_s, reason(u"X"_s)}});
  const qint64 noReason = hold(s, {{u"Causale_Id"_s, 999}});
  refresh();
  const QString path = file(u"CORRCONS.FXT"_s);
  const QStringList lines = march(5, u"CORRCONS.FXT"_s);
  EXPECT_EQ(prompts.fileRequests()[0].fileName, u"CORRCONS.FXT"_s);
  EXPECT_EQ(prompts.fileRequests()[0].filter, u"Files esportazione Drumello Spa |*.FXT"_s);
  // Bordereau, shipment, delivery date, "00"; then bordereau, shipment, hold
  // code and reason code, the reason filled like the codes ("00" without
  // its row).
  EXPECT_EQ(lines, (QStringList{u"00012SP00000024030700"_s, u"00012SP0000000000120X"_s, u"00012SP00000000000000"_s}));
  for (const QString& l : lines) EXPECT_EQ(l.size(), 21);
  for (qint64 id : {h, noReason}) EXPECT_FALSE(batchOf(u"Giacenze"_s, id).isNull());

  // Again into the same file: the question first; No writes nothing.
  prompts.clear();
  prompts.answerYes();
  prompts.answerFile(path);
  prompts.answerNo();
  partnerexport::frmEsportaData->maskDa->setText(u"01/03/2024"_s);
  partnerexport::frmEsportaData->maskA->setText(u"31/03/2024"_s);
  forms::testkit::Driver(partnerexport::frmEsportaData.get()).click(u"btnCliente5"_s);
  EXPECT_TRUE(prompts.lastText().contains(u"esiste già"_s));
  EXPECT_EQ(count(u"Esportazioni"_s), 1);
}

}  // namespace
}  // namespace partnerexporttest
