// The delivery-state layouts, the running-number records and the coded
// records through the export windows, read back against their tables.
#include "partnerexport/tests/LayoutFixture.h"

#include "core/FixedWidth.h"

namespace partnerexporttest {
namespace {

const QString kSuccess = partnerexport::kSuccessMessage;

// Adds nothing to the shared fixture but a suite name. GoogleTest builds a new fixture object for
// each test, and the batch counts below rely on starting with no earlier export.
class StateAndCodedLayoutsTest : public LayoutFixture {};

// Each line is the code in ten characters, the delivery date as yyMMdd, then the state with no
// padding, so line lengths differ from row to row.
TEST_F(StateAndCodedLayoutsTest, FixedNameFileOfDeliveryStates) {
  const int c = customerOf(u"Vendrisa"_s);
  const qint64 delivered = ship(c, u"123"_s, {{u"DataConsegna"_s, QDateTime(QDate(2024, 3, 5), QTime(16, 0))},
                                              {u"StatoConsegna"_s, u"Consegnato"_s}});
  // Fourteen characters for a field of ten: the first ten are kept, and the missing delivery date
  // becomes six zeros.
  ship(c, u"12345678901234"_s, {{u"StatoConsegna"_s, u"Da Consegnare"_s}});
  ship(c, u"PARZ"_s, {{u"StatoConsegna"_s, u"Consegnato parzialmente"_s}});
  ship(c, u"NOSTATE"_s);
  // Five shipments go in and four lines come out, because a shipment without a bordereau is
  // neither written nor marked.
  const qint64 noBordereau = ship(c, u"NOBOR"_s, {{u"Borderau_id"_s, QVariant()}});
  refresh();
  const QStringList lines = march(13, u"ESITI.TXT"_s);
  EXPECT_EQ(prompts.fileRequests()[0].fileName, u"ESITI.TXT"_s);
  // The state text as stored, whole: "Consegnato parzialmente" never reads
  // as "Consegnato".
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], u"0000000123240305Consegnato"_s);
  EXPECT_EQ(lines[1], u"1234567890000000Da Consegnare"_s);
  EXPECT_EQ(lines[2], u"000000PARZ000000Consegnato parzialmente"_s);
  EXPECT_EQ(lines[3], u"000NOSTATE000000"_s);
  EXPECT_FALSE(batchOf(u"Spedizioni"_s, delivered).isNull());
  EXPECT_TRUE(batchOf(u"Spedizioni"_s, noBordereau).isNull());
}

TEST_F(StateAndCodedLayoutsTest, RecordsOf474WithStateCodes) {
  const int c = customerOf(u"Tavelco"_s);
  // The date literal is month first, so #3/7/2024# is 7 March and must read back as 07/03/2024.
  // The code has nine characters and its field eight, which leaves BORD1234.
  exec(u"UPDATE Borderau SET Codice = 'BORD12345', Data = #3/7/2024# WHERE Cliente_id = %1"_s.arg(c));
  struct State {
    QVariant id;
    const char* code;
  };
  // The order matters: entry i becomes shipment AB(i+1) and is compared with line i. State 3 and a
  // missing state both give NC.
  const State states[] = {{1, "C   "}, {2, "RCD "}, {4, "GIA "}, {5, "RIE "}, {3, "NC  "}, {QVariant(), "NC  "}};
  int n = 0;
  for (const State& s : states)
    ship(c, u"AB%1"_s.arg(++n), {{u"StatoConsegna_id"_s, s.id},
                                 {u"DataConsegna"_s, QDateTime(QDate(2024, 3, 7), QTime(14, 30))}});
  ship(c, QString(), {{u"StatoConsegna_id"_s, 1}});
  refresh();
  const QStringList lines = march(21);
  EXPECT_EQ(prompts.fileRequests()[0].fileName,
            u"ESITI_TAVELCO_"_s + partnerexport::DatePart(QDate::currentDate()) + u".txt"_s);
  ASSERT_EQ(lines.size(), 7);
  for (const QString& l : lines) EXPECT_EQ(l.size(), 474);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const QString& l = lines[i];
    EXPECT_EQ(l.left(45), QString(45, u' '));
    EXPECT_EQ(l.mid(45, 20), (u"AB%1"_s.arg(i + 1)).leftJustified(20));
    EXPECT_EQ(l.mid(65, 10), u"07/03/2024"_s);  // the day alone, without the time
    // A fixed text in the record: the shipments were delivered at 14:30, yet 01:01 is expected.
    EXPECT_EQ(l.mid(75, 6), u"01:01 "_s);
    EXPECT_EQ(l.mid(81, 4), QString::fromLatin1(states[i].code));
    EXPECT_EQ(l.mid(283, 8), u"BORD1234"_s);
    EXPECT_EQ(l.mid(291, 10), u"07/03/2024"_s);
  }
  // An empty code is 20 zeros; an empty delivery date is 10 blanks.
  EXPECT_EQ(lines[6].mid(45, 30), QString(20, u'0') + QString(10, u' '));
}

// Shipments and holds share one file and one running number. Four shipments followed by two holds
// of the first one give six records, numbered 001 to 006.
TEST_F(StateAndCodedLayoutsTest, RunningNumberedShipmentAndHoldRecords) {
  const int c = customerOf(u"Kelvaro"_s);
  const QDateTime delivered(QDate(2024, 6, 5), QTime(14, 35, 20));
  std::vector<qint64> shipments;
  const QVariant weights[] = {12.5, 3.0, QVariant(), 0.04};
  for (int i = 0; i < 4; ++i)
    shipments.push_back(ship(c, u"K%1"_s.arg(i + 1), {{u"DataConsegna"_s, delivered},
                                                      {u"Peso"_s, weights[i]},
                                                      {u"Colli"_s, i == 0 ? QVariant(7) : QVariant()},
                                                      {u"MittenteCodice"_s, i == 0 ? QVariant(u"ABC"_s) : QVariant()},
                                                      {u"DestinatarioProvincia"_s, u"MI"_s}}));
  const qint64 h1 = hold(shipments[0], {{u"Causale"_s, u"Destinatario assente"_s}});
  const qint64 h2 = hold(shipments[0]);
  refresh();
  const QStringList lines = march(10);
  EXPECT_EQ(messages_, QStringList{kSuccess});
  ASSERT_EQ(lines.size(), 6);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const QString& l = lines[i];
    EXPECT_EQ(l.size(), 304);
    EXPECT_EQ(l.mid(154, 8), u"20240605"_s);
    // Shipments come first with D, holds after them with G. A hold has its shipment's delivery
    // date and time in the same places.
    EXPECT_EQ(l.mid(162, 1), i < 4 ? u"D"_s : u"G"_s);
    EXPECT_EQ(l.mid(224, 3), u"%1"_s.arg(i + 1, 3, 10, QChar(u'0')));
    // Hours and minutes only: 14:35:20 is written as 1435.
    EXPECT_EQ(l.mid(227, 4), u"1435"_s);
    EXPECT_EQ(l.right(1), u"."_s);
  }
  EXPECT_EQ(lines[0].left(30), u"K1"_s.leftJustified(15) + QString(9, u' ') + u"ABC   "_s);
  // A missing sender code is six zeros, while a short one such as ABC is filled up with blanks.
  EXPECT_EQ(lines[1].mid(24, 6), u"000000"_s);
  // Province MI, then 7 packages in five digits, then the weight in tenths in seven digits: 12.5
  // gives 0000125.
  EXPECT_EQ(lines[0].mid(140, 14), u"MI000070000125"_s);
  EXPECT_EQ(lines[1].mid(147, 7), u"0000030"_s);
  EXPECT_EQ(lines[2].mid(142, 12), u"000000000000"_s);
  EXPECT_EQ(lines[4].mid(164, 60), u"Destinatario assente"_s.leftJustified(60));
  EXPECT_EQ(lines[5].mid(164, 60), QString(60, u' '));
  // Holds are marked in their own table, separately from the shipment they belong to.
  for (qint64 h : {h1, h2}) EXPECT_FALSE(batchOf(u"Giacenze"_s, h).isNull());

  // The same rows as 61-character records of the consignee.
  const int m = customerOf(u"Mortavi"_s);
  const qint64 ms = ship(m, u"M1234567890123"_s, {{u"DataConsegna"_s, delivered},
                                                  {u"DestinatarioNominativo"_s, QString(50, u'X')}});
  hold(ms);
  ship(m, QString(), {});
  // Makes sure the code is NULL rather than an empty text before the export reads it; the record
  // then shows eleven zeros.
  exec(u"UPDATE Spedizioni SET Codice = NULL WHERE Codice = ''"_s);
  refresh();
  const QStringList mortavi = march(12);
  EXPECT_EQ(prompts.fileRequests()[0].fileName,
            u"EsitiMortavi Spa_"_s + partnerexport::DatePart(QDate::currentDate()) + u".TXT"_s);
  ASSERT_EQ(mortavi.size(), 3);
  for (const QString& l : mortavi) EXPECT_EQ(l.size(), 61);
  // Code cut to 11, date 8, record code 2 and consignee cut from 50 to 40 make the 61 characters.
  // The two shipments are looked up in either order; only the hold, with code 15, has a fixed
  // place at the end.
  EXPECT_TRUE(mortavi.mid(0, 2).contains(u"M1234567890"_s + u"20240605"_s + u"04"_s + QString(40, u'X')));
  EXPECT_TRUE(mortavi.mid(0, 2).contains(u"00000000000"_s + u"00000000"_s + u"04"_s + QString(40, u' ')));
  EXPECT_EQ(mortavi[2], u"M1234567890"_s + u"20240605"_s + u"15"_s + QString(40, u'X'));
}

TEST_F(StateAndCodedLayoutsTest, ARunningNumberOrCountThatCannotFitStopsTheExport) {
  const int c = customerOf(u"Kelvaro"_s);
  // Six digits for a package count that has five places in the record.
  const qint64 big = ship(c, u"GRANDE"_s, {{u"Colli"_s, 123456}});
  refresh();
  march(10, u"grande.txt"_s);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(u"GRANDE"_s) && messages_[0].contains(u"Colli"_s));
  EXPECT_FALSE(QFile::exists(file(u"grande.txt"_s)));
  EXPECT_TRUE(batchOf(u"Spedizioni"_s, big).isNull());
  EXPECT_EQ(count(u"Esportazioni"_s), 0);

  // 999 lines are numbered; the thousandth stops the export saying why,
  // not blaming a shipment.
  exec(u"UPDATE Spedizioni SET Colli = 1 WHERE Id = %1"_s.arg(big));
  // Adds 998 shipments to the corrected one, exactly the 999 that three digits can number.
  for (int i = 1; i < 999; ++i) ship(c, u"SP%1"_s.arg(i, 5, 10, QChar(u'0')));
  EXPECT_EQ(march(10, u"999.txt"_s).size(), 999);
  EXPECT_EQ(messages_, QStringList{kSuccess});
  ship(c, u"SP00999"_s);
  // A date range takes already exported shipments again, so this run meets all 1000 rows and not
  // just the new one.
  march(10, u"1000.txt"_s);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(u"al massimo 999 spedizioni e giacenze per file"_s)) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(u"intervallo di date più breve"_s)) << messages_[0].toStdString();
  EXPECT_FALSE(messages_[0].contains(u"SP00999"_s));
  EXPECT_FALSE(QFile::exists(file(u"1000.txt"_s)));
  // The one batch is that of the 999 lines; the stopped export added none.
  EXPECT_EQ(count(u"Esportazioni"_s), 1);
}

TEST_F(StateAndCodedLayoutsTest, CodedRecordsOfBothBranchesCarryTheRunDate) {
  const int head = customerOf(u"Nuvessa"_s);
  const int branch = customerOf(u"Nuvessa_Filiale"_s);
  const qint64 s = ship(head, u"N1"_s, {{u"DataConsegna"_s, QDateTime(QDate(2024, 3, 9), QTime(0, 0))}});
  const qint64 h = hold(s);
  const qint64 other = ship(branch, u"F1"_s);
  refresh();
  const QString today = core::FormatDateYYYYMMDD(QDate::currentDate());
  const QStringList lines = march(14);
  ASSERT_EQ(lines.size(), 2);
  for (const QString& l : lines) {
    EXPECT_EQ(l.size(), 149);
    // The day of the export, not a date of the shipment, whose delivery on 9 March stands at
    // 23-30.
    EXPECT_EQ(l.mid(74, 8), today);
    EXPECT_EQ(l.left(15), u"N1"_s.leftJustified(15));
    EXPECT_EQ(l.mid(22, 8), u"20240309"_s);
  }
  // In this layout 04 is the shipment and 07 its hold, where the 61-character records use 15 for a
  // hold.
  EXPECT_EQ(lines[0].mid(15, 2), u"04"_s);
  EXPECT_EQ(lines[1].mid(15, 2), u"07"_s);
  EXPECT_FALSE(batchOf(u"Giacenze"_s, h).isNull());
  // The head office's export must leave the branch's shipment unmarked, otherwise the pending
  // export below would find nothing.
  EXPECT_TRUE(batchOf(u"Spedizioni"_s, other).isNull());
  // The branch's own button takes its own customer alone; pending, what is
  // left of it.
  const QStringList own = pending(19);
  ASSERT_EQ(own.size(), 1);
  EXPECT_EQ(own[0].left(15), u"F1"_s.leftJustified(15));
  // The batch row holds the customer's full name, which differs from the key used to look the
  // customer up.
  EXPECT_EQ(stored(u"SELECT Cliente FROM Esportazioni WHERE Id = %1"_s.arg(batchOf(u"Spedizioni"_s, other).toInt()))
                .toString(),
            u"Nuvessa_Filiale Spa"_s);
}

}  // namespace
}  // namespace partnerexporttest
