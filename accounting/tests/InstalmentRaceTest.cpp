// Two workstations writing one instalment: whichever saves second after
// having read it before the other's save is refused and told what changed,
// nothing of it stored; the instalments always add up to what the document
// owes and the cash book holds exactly the instalments paid, each by its
// own row. On the purchase side and on the sales side alike.
#include "DueDateFixture.h"

#include "accounting/CumulativePayment.h"
#include "accounting/DueDates.h"
#include "accounting/InstalmentRecord.h"
#include "core/Commercial.h"
#include "core/InstalmentRows.h"
#include "platform/regional/Regional.h"

using accountingtest::DueDateTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

using accountingtest::Side;
const Side kSides[] = {{"a purchase invoice", true, u"C"_s, 501}, {"a sales invoice", false, u"F"_s, 601}};

// The writers of instalment 2 of the document (76,03, due 10/05/2026).
enum class Writer {
  RecordWhole,  // its record: paid as it is
  RecordPart,   // its record: 50,00 of it paid
  RecordLower,  // its record: its amount lowered to 70,00, unpaid
  RecordDate,   // its record: its due date moved to 20/05/2026
  Cumulative,   // the cumulative payment of the counterpart, of it alone
  Editor,       // the document's editor: a row edited, the payable 262,06 spread anew
};
const char* nameOf(Writer w) {
  switch (w) {
    case Writer::RecordWhole: return "the record paying in whole";
    case Writer::RecordPart: return "the record paying in part";
    case Writer::RecordLower: return "the record lowering the amount";
    case Writer::RecordDate: return "the record moving the due date";
    case Writer::Cumulative: return "the cumulative payment";
    case Writer::Editor: return "the document's editor";
  }
  return "";
}

class InstalmentRace : public DueDateTest {
 protected:
  void SetUp() override {
    DueDateTest::SetUp();
    setMirrorOption(true);
  }

  // 252,06 owed in 100,00 / 76,03 / 76,03, none paid.
  void addDocumentOf(const Side& side) {
    exec(u"delete from finanzia"_s);
    exec(u"delete from FatturaScadenze"_s);
    exec(u"delete from TempFatturaScadenzeCumulativo"_s);
    exec(u"delete from fattura"_s);
    addDocument(side.document, side.purchase, 1);
    exec(u"update fattura set TotFattura = 252.06, NumeroCarico = '%1' where Id = %1"_s.arg(side.document));
    const std::pair<double, QDate> instalments[] = {
        {100, QDate(2026, 4, 10)}, {76.03, QDate(2026, 5, 10)}, {76.03, QDate(2026, 6, 10)}};
    int number = 0;
    for (const auto& [amount, due] : instalments) {
      const int id = side.document * 10 + ++number;
      addInstalment(id, side.document, side.kind, amount, due);
      exec(u"update FatturaScadenze set Numero = %1 where Id = %2"_s.arg(number).arg(id));
    }
  }
  static int second(const Side& side) { return side.document * 10 + 2; }

  double sumOf(const QString& sql) {
    archive::Query q(&archive_->connection());
    q.setSql(sql);
    q.open();
    core::DecimalSum s;
    for (q.first(); !q.eof(); q.next()) s.add(q.field(0).asFloat());
    return core::RoundTo2Decimals(s.value());
  }
  // The instalments add up to the payable; the cash book holds one row for
  // each paid instalment, of its amount, named by its Finanzia_id, and none
  // for an unpaid one.
  void expectConsistent(const Side& side, double payable) {
    const int d = side.document;
    EXPECT_DOUBLE_EQ(sumOf(u"select Importo from FatturaScadenze where Fattura_ID = %1"_s.arg(d)), payable);
    const QString outgoing = side.purchase ? u"Uscita - Entrata"_s : u"Entrata - Uscita"_s;
    EXPECT_DOUBLE_EQ(sumOf(u"select %1 from finanzia where Fattura_ID = %2 and FatturaScadenze_Id > 0"_s.arg(outgoing).arg(d)),
                     sumOf(u"select Importo from FatturaScadenze where Fattura_ID = %1 and Pagato = true"_s.arg(d)));
    EXPECT_EQ(count(u"FatturaScadenze"_s,
                    u"Fattura_ID = %1 and Pagato = true and (DataPagamento is null or Finanzia_id is null or "
                    u"(select count(*) from finanzia where finanzia.FatturaScadenze_Id = FatturaScadenze.Id and "
                    u"finanzia.Id = FatturaScadenze.Finanzia_id and finanzia.Data = FatturaScadenze.DataPagamento "
                    u"and abs(finanzia.Entrata + finanzia.Uscita - abs(FatturaScadenze.Importo)) < 0.005) <> 1 or "
                    u"(select count(*) from finanzia where finanzia.FatturaScadenze_Id = FatturaScadenze.Id) <> 1)"_s.arg(d)),
              0);
    EXPECT_EQ(count(u"FatturaScadenze"_s,
                    u"Fattura_ID = %1 and Pagato = false and (DataPagamento is not null or Finanzia_id > 0 or "
                    u"(select count(*) from finanzia where finanzia.FatturaScadenze_Id = FatturaScadenze.Id) > 0)"_s.arg(d)),
              0);
  }
};

// One writer on its own workstation (its own connection on the archive):
// it reads instalment 2, then, after the other may have saved, saves.
class Workstation {
 public:
  Workstation(const QString& connectionString, QString name) : name_(std::move(name)) {
    connection_.open(connectionString);
  }
  void read(Writer w, const Side& side) {
    writer_ = w;
    side_ = side;
    const int id = side.document * 10 + 2;
    if (w == Writer::Cumulative) {
      const auto counterpart = side.purchase ? accounting::Counterpart::Supplier : accounting::Counterpart::Customer;
      accounting::StartCumulativePayment(connection_, name_, counterpart, 1);
      accounting::ChooseInstalment(connection_, name_, id);
    } else if (w != Writer::Editor) {
      row_ = std::make_unique<archive::Query>(&connection_);
      row_->setSql(u"select * from FatturaScadenze where Id = %1"_s.arg(id));
      row_->open();
      cashBook_ = accounting::CashBookRowsOfInstalment(connection_, id);
    }
  }
  // True when stored; `told` what the user was told of a refusal.
  bool save(const QDate& paidOn, forms::testkit::ScriptedPrompter& prompts, QString& told) {
    const int shown = int(prompts.messages().size());
    const auto toldSince = [&] {
      QStringList texts;
      for (std::size_t m = std::size_t(shown); m < prompts.messages().size(); ++m) texts << prompts.messages()[m].text;
      return texts.join(u"\n"_s);
    };
    if (writer_ == Writer::Cumulative) {
      const accounting::CumulativePaymentOutcome out =
          accounting::PayChosenInstalments(connection_, name_, {paidOn, {}, {}, u"bonifico"_s}, true);
      told = (out.changed + out.alreadyPaid).join(u"\n"_s);
      return out.paid == 1;
    }
    if (writer_ == Writer::Editor) {
      archive::TransactionGuard guard(connection_);
      connection_.execute(u"update fattura set TotFattura = 262.06 where Id = %1"_s.arg(side_.document));
      const core::InstalmentDocument document{side_.document,
                                              side_.purchase ? u"Fornitore_id"_s : u"Cliente_id"_s,
                                              1,
                                              1,
                                              1,
                                              {},
                                              {}};
      core::RefreshUnpaidInstalments(connection_, document, core::ReadStoredInstalments(connection_, side_.document),
                                     262.06, side_.kind, [](int position) { return u"Rata %1"_s.arg(position); });
      guard.commit();
      return true;
    }
    archive::Query& row = *row_;
    row.edit();
    bool paid = false;
    switch (writer_) {
      case Writer::RecordPart:
        row.fieldByName(u"Importo"_s).setValue(50.0);
        [[fallthrough]];
      case Writer::RecordWhole:
        row.fieldByName(u"DataPagamento"_s).setValue(paidOn);
        paid = true;
        break;
      case Writer::RecordLower:
        row.fieldByName(u"Importo"_s).setValue(70.0);
        break;
      case Writer::RecordDate:
        row.fieldByName(u"DataScadenza"_s).setValue(QDate(2026, 5, 20));
        break;
      default:
        break;
    }
    const accounting::InstalmentSaved saved = accounting::SaveInstalmentRow(row, paid, cashBook_, true);
    told = toldSince();
    return saved.stored;
  }

 private:
  QString name_;
  archive::Connection connection_;
  Writer writer_ = Writer::RecordWhole;
  Side side_{};
  std::unique_ptr<archive::Query> row_;
  std::vector<accounting::CashBookPaymentRow> cashBook_;
};

// Every pair of writers where the one saving second wrote, before, over
// what the first had stored: each in both orders, the two payments of a
// pair on one date or on two, on both sides. The first to save is stored;
// the second is refused and told, nothing of it stored; a second that works
// from the archive as it stands when it saves (the document's editor) is
// stored over the first, spreading what is left.
TEST_F(InstalmentRace, WhoeverSavesSecondOverAnotherWorkstationsChangeIsRefusedAndTold) {
  const std::pair<Writer, Writer> pairs[] = {
      {Writer::Cumulative, Writer::RecordPart},  {Writer::Cumulative, Writer::RecordLower},
      {Writer::Cumulative, Writer::RecordDate},  {Writer::Cumulative, Writer::RecordWhole},
      {Writer::RecordPart, Writer::RecordDate},  {Writer::RecordWhole, Writer::RecordDate},
      {Writer::RecordWhole, Writer::RecordLower}, {Writer::RecordWhole, Writer::RecordPart},
      {Writer::RecordPart, Writer::RecordWhole}, {Writer::RecordLower, Writer::RecordWhole},
      {Writer::RecordWhole, Writer::RecordWhole}, {Writer::Editor, Writer::RecordWhole},
      {Writer::Editor, Writer::RecordDate},
  };
  for (const Side& side : kSides) {
    for (const auto& [one, other] : pairs) {
      for (const bool reversed : {false, true}) {
        for (const bool sameDate : {true, false}) {
          const Writer first = reversed ? other : one, then = reversed ? one : other;
          SCOPED_TRACE(std::string(side.name) + ": " + nameOf(first) + ", then " + nameOf(then) +
                       (sameDate ? ", one date" : ", two dates"));
          addDocumentOf(side);
          Workstation a(archive_->connectionString(), u"PC1"_s), b(archive_->connectionString(), u"PC2"_s);
          a.read(first, side);
          b.read(then, side);
          QString toldFirst, toldThen;
          ASSERT_TRUE(a.save(QDate(2026, 5, 15), prompts, toldFirst)) << toldFirst.toStdString();
          const bool thenStored = b.save(sameDate ? QDate(2026, 5, 15) : QDate(2026, 5, 16), prompts, toldThen);
          if (then == Writer::Editor) {
            EXPECT_TRUE(thenStored);
            expectConsistent(side, 262.06);
            continue;
          }
          EXPECT_FALSE(thenStored);
          EXPECT_FALSE(toldThen.isEmpty());
          expectConsistent(side, first == Writer::Editor ? 262.06 : 252.06);
        }
      }
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// What the refused save tells names what the other workstation did.
TEST_F(InstalmentRace, TheRefusedRecordNamesWhatTheOtherWorkstationChanged) {
  const struct {
    Writer first, then;
    const char* told;
  } cases[] = {
      {Writer::Cumulative, Writer::RecordPart,
       "La scheda non è stata salvata: la rata è stata pagata il 15/05/2026 da un'altra postazione."},
      {Writer::RecordLower, Writer::RecordWhole, "La scheda non è stata salvata: l'importo era 76,03 ed è ora 70,00."},
      {Writer::RecordDate, Writer::RecordLower,
       "La scheda non è stata salvata: la scadenza era 10/05/2026 ed è ora 20/05/2026."},
      {Writer::Editor, Writer::RecordDate,
       "La scheda non è stata salvata: l'importo era 76,03 ed è ora 87,35, la descrizione è ora «Rata 2»."},
  };
  const Side& side = kSides[0];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.told);
    addDocumentOf(side);
    Workstation a(archive_->connectionString(), u"PC1"_s), b(archive_->connectionString(), u"PC2"_s);
    a.read(c.first, side);
    b.read(c.then, side);
    QString told;
    ASSERT_TRUE(a.save(QDate(2026, 5, 15), prompts, told));
    ASSERT_FALSE(b.save(QDate(2026, 5, 15), prompts, told));
    EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.told))) << told.toStdString();
    EXPECT_TRUE(told.contains(u"Ora mostra i dati salvati"_s)) << told.toStdString();
  }
}

// The instalment's record on this workstation, the cumulative payment of
// the same instalment on another, each having read it before the other's
// save: the record pays 50,00 of it, or lowers it to 70,00 unpaid; the
// payment on the same date or the next day. Whichever saves second is
// refused and told; the first one's payment and its cash-book row stay.
TEST_F(InstalmentRace, TheRecordNeverRewritesOrDeletesAPaymentMadeMeanwhileOnAnotherWorkstation) {
  for (const Side& side : kSides) {
    for (const bool partPayment : {true, false}) {
      for (const bool paymentFirst : {true, false}) {
        for (const bool sameDate : {true, false}) {
          SCOPED_TRACE(std::string(side.name) + (partPayment ? ": 50,00 paid" : ": lowered to 70,00") +
                       (paymentFirst ? ", the payment first" : ", the record first") +
                       (sameDate ? ", one date" : ", two dates"));
          addDocumentOf(side);
          const QDate recordDate(2026, 5, 15), paymentDate = sameDate ? recordDate : QDate(2026, 5, 16);
          core::ReopenQuery(*form_DB->TableFatturaScadenze,
                            u"select * from FatturaScadenze where Fattura_ID = %1 order by DataScadenza, Numero"_s.arg(
                                side.document));
          ASSERT_TRUE(form_DB->TableFatturaScadenze->locate(u"Id"_s, second(side)));
          Workstation other(archive_->connectionString(), u"PC2"_s);
          other.read(Writer::Cumulative, side);
          QString told;
          prompts.clear();
          modals.then([&](forms::Form& f) {
            Driver d(&f);
            retype(d, u"DBEdit4"_s, partPayment ? u"50"_s : u"70"_s);
            if (partPayment) retype(d, u"DBEdit6"_s, regional::formatDate(recordDate));
            if (!paymentFirst) {
              d.click(u"spdIndietro"_s);
              EXPECT_FALSE(f.isVisible());
              return;
            }
            ASSERT_TRUE(other.save(paymentDate, prompts, told)) << told.toStdString();
            prompts.answerNo();  // "Uscire senza salvare?"
            d.click(u"spdIndietro"_s);
            EXPECT_TRUE(frmScadenziarioDettaglio->saveFailed);
            ASSERT_TRUE(f.isVisible());
            const auto& asked = prompts.messages();
            ASSERT_GE(asked.size(), 2u);
            EXPECT_TRUE(asked[asked.size() - 2].text.startsWith(
                u"La scheda non è stata salvata: la rata è stata pagata il %1 da un'altra postazione"_s.arg(
                    regional::formatDate(paymentDate))))
                << asked[asked.size() - 2].text.toStdString();
            // Read again: the payment made elsewhere shows.
            EXPECT_EQ(d.text(u"DBEdit6"_s), partPayment ? regional::formatDate(recordDate) : regional::formatDate(paymentDate));
            frmScadenziarioDettaglio->modified = false;
            d.click(u"spdIndietro"_s);
            EXPECT_FALSE(f.isVisible());
          });
          accounting::ShowInstalmentRecord(side.purchase ? accounting::InstalmentSide::Supplier
                                                         : accounting::InstalmentSide::Customer);
          EXPECT_EQ(modals.leftOpen(), 0);
          const auto amountOf = [&](int id) {
            return stored(u"select Importo from FatturaScadenze where Id = %1"_s.arg(id)).toDouble();
          };
          if (paymentFirst) {
            EXPECT_DOUBLE_EQ(amountOf(second(side)), 76.03);
            EXPECT_EQ(stored(u"select DataPagamento from FatturaScadenze where Id = %1"_s.arg(second(side))).toDate(),
                      paymentDate);
            EXPECT_EQ(count(u"finanzia"_s, u"FatturaScadenze_Id = %1 and Entrata + Uscita = 76.03 and Data = #%2#"_s
                                               .arg(second(side))
                                               .arg(paymentDate.toString(u"MM/dd/yyyy"_s))),
                      1);
            EXPECT_DOUBLE_EQ(amountOf(second(side) + 1), 76.03);
          } else {
            EXPECT_FALSE(other.save(paymentDate, prompts, told));
            EXPECT_FALSE(told.isEmpty());
            EXPECT_DOUBLE_EQ(amountOf(second(side)), partPayment ? 50 : 70);
            EXPECT_DOUBLE_EQ(amountOf(second(side) + 1), partPayment ? 102.06 : 82.06);
            EXPECT_EQ(count(u"finanzia"_s), partPayment ? 1 : 0);
          }
          expectConsistent(side, 252.06);
        }
      }
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A cumulative payment refused because a chosen instalment changed takes
// back with it one paid meanwhile on another workstation, and names it: it
// is no longer counted in the payment.
TEST_F(InstalmentRace, ARefusedCumulativePaymentTakesBackAndNamesOnePaidElsewhere) {
  const Side& side = kSides[0];
  addDocumentOf(side);
  accounting::StartCumulativePayment(archive_->connection(), u"PC1"_s, accounting::Counterpart::Supplier, 1);
  for (const int id : {5011, 5012}) accounting::ChooseInstalment(archive_->connection(), u"PC1"_s, id);
  ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
      archive_->connectionString(),
      {u"update FatturaScadenze set Importo = 90 where Id = 5011"_s,
       u"update FatturaScadenze set Pagato = true, DataPagamento = #05/15/2026# where Id = 5012"_s}));
  const accounting::CumulativePaymentOutcome out = accounting::PayChosenInstalments(
      archive_->connection(), u"PC1"_s, {QDate(2026, 5, 16), {}, {}, {}}, true);
  EXPECT_EQ(out.paid, 0);
  EXPECT_EQ(out.changed, (QStringList{u"Rata 5011: l'importo era 100,00 ed è ora 90,00"_s,
                                      u"Rata 5012: la rata è stata pagata il 15/05/2026 da un'altra postazione"_s}));
  EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"NomeComputer = 'PC1'"_s), 0);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"TemporaneaSelezionata = true"_s), 0);
  EXPECT_EQ(count(u"finanzia"_s), 0);
}

// The cash-book row the record opens with "Prima nota" and its user
// changes there is the row the record's save then compares with: the
// record's own user changed it, and the save goes through.
TEST_F(InstalmentRace, ACashBookRowChangedFromTheRecordItselfIsNoChangeElsewhere) {
  const Side& side = kSides[0];
  addDocumentOf(side);
  exec(u"update FatturaScadenze set Pagato = true, DataPagamento = #05/15/2026# where Id = 5012"_s);
  {
    archive::Connection other;
    other.open(archive_->connectionString());
    archive::Query row(&other);
    row.setSql(u"select * from FatturaScadenze where Id = 5012"_s);
    row.open();
    accounting::WriteInstalmentMirror(other, accounting::PaymentOfRow(row));
  }
  core::ReopenQuery(*form_DB->TableFatturaScadenze, u"select * from FatturaScadenze where Id = 5012"_s);
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    modals.then([&](forms::Form& entry) {
      Driver e(&entry);
      retype(e, u"DBEdit4"_s, u"76,00"_s);
      e.click(u"spdIndietro"_s);
      EXPECT_FALSE(entry.isVisible());
    });
    d.click(u"spdPrimaNota"_s);
    retype(d, u"DBEdit5"_s, u"pagata in banca"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  accounting::ShowInstalmentRecord(accounting::InstalmentSide::Supplier);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select Note from FatturaScadenze where Id = 5012"_s).toString(), u"pagata in banca"_s);
  EXPECT_EQ(count(u"finanzia"_s, u"FatturaScadenze_Id = 5012 and Uscita = 76.03"_s), 1);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The cash-book row of a paid instalment changed by hand on another
// workstation after the record read it: the record's save that would
// rewrite it is refused and told, and the row stays as the other left it.
TEST_F(InstalmentRace, APaymentRowChangedElsewhereIsNotRewrittenByTheRecord) {
  for (const Side& side : kSides) {
    SCOPED_TRACE(side.name);
    addDocumentOf(side);
    Workstation payer(archive_->connectionString(), u"PC2"_s);
    payer.read(Writer::RecordWhole, side);
    QString told;
    ASSERT_TRUE(payer.save(QDate(2026, 5, 15), prompts, told));
    Workstation record(archive_->connectionString(), u"PC1"_s);
    record.read(Writer::RecordPart, side);
    const QString column = side.purchase ? u"Uscita"_s : u"Entrata"_s;
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {u"update finanzia set %1 = 70 where FatturaScadenze_Id = %2"_s.arg(column).arg(second(side))}));
    EXPECT_FALSE(record.save(QDate(2026, 5, 15), prompts, told));
    EXPECT_TRUE(told.startsWith(u"La scheda non è stata salvata: la riga di prima nota del pagamento è cambiata."_s))
        << told.toStdString();
    EXPECT_EQ(count(u"finanzia"_s, u"FatturaScadenze_Id = %1 and %2 = 70"_s.arg(second(side)).arg(column)), 1);
    EXPECT_DOUBLE_EQ(stored(u"select Importo from FatturaScadenze where Id = %1"_s.arg(second(side))).toDouble(), 76.03);
    EXPECT_DOUBLE_EQ(stored(u"select Importo from FatturaScadenze where Id = %1"_s.arg(second(side) + 1)).toDouble(),
                     76.03);
  }
}

// Another workstation stored the very values this one's save writes (both
// paid the instalment as it is, on one date): the post's own check lets
// such a row through, since it already holds what the post writes, and a
// plain post of it goes through; the record's save, whose cash-book row
// and rest would follow from the row as read, is refused and told.
TEST_F(InstalmentRace, ARowChangedElsewhereToTheSameValuesPassesThePostButNotTheRecordsSave) {
  const Side& side = kSides[0];
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "the record's save" : "a plain post");
    addDocumentOf(side);
    Workstation first(archive_->connectionString(), u"PC2"_s);
    first.read(Writer::RecordWhole, side);
    archive::Connection here;
    here.open(archive_->connectionString());
    archive::Query row(&here);
    row.setSql(u"select * from FatturaScadenze where Id = %1"_s.arg(second(side)));
    row.open();
    QString told;
    ASSERT_TRUE(first.save(QDate(2026, 5, 15), prompts, told));
    const QVariant paymentRow = stored(u"select Id from finanzia where FatturaScadenze_Id = %1"_s.arg(second(side)));
    row.edit();
    row.fieldByName(u"DataPagamento"_s).setValue(QDate(2026, 5, 15));
    row.fieldByName(u"Pagato"_s).setValue(true);
    if (!record) {
      EXPECT_NO_THROW(row.post());
      continue;
    }
    prompts.clear();
    EXPECT_FALSE(accounting::SaveInstalmentRow(row, true, {}, true).stored);
    EXPECT_TRUE(prompts.lastText().startsWith(
        u"La scheda non è stata salvata: la rata è stata pagata il 15/05/2026 da un'altra postazione."_s))
        << prompts.lastText().toStdString();
    EXPECT_EQ(stored(u"select Id from finanzia where FatturaScadenze_Id = %1"_s.arg(second(side))), paymentRow);
    expectConsistent(side, 252.06);
  }
}

}  // namespace
