/*
 * Drives the cash book's print windows on an archive of one bank and three movements, and checks
 * what a print leaves behind: the messages shown, the rows of TempStampa, and the parameters and
 * query of the report job. The fixture fills the tables, then the tests work the windows through a
 * Driver by control name. Expected balances are sums of the fixture's amounts, so a figure changed
 * there moves them.
 */
#include "AccountingFixture.h"

#include "accounting/CashBookPrints.h"
#include "core/ProgramState.h"

#include <QDate>
#include <QFile>
#include <QLineEdit>

using accountingtest::AccountingPrintTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

// Bank 7 starts the year at 500 and the option balance is 20. Movement 1 brings 100 into the bank
// in January 2026, movement 2 takes out 30 with no bank, and movement 3 brought 9 into the bank in
// December 2025. Dates in the SQL are month first.
class CashBookPrints : public AccountingPrintTest {
 protected:
  void SetUp() override {
    AccountingPrintTest::SetUp();
    exec(u"insert into Bank (Id, Banca, Iban, SaldoInizioAnno, Annullato) values (7, 'Banca uno', 'IT00', 500, false)"_s);
    exec(u"update opzioni set SaldoInizialePrimaNota = 20"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, Entrata, Banca_ID, Storico) values (1, #01/10/2026#, 'a', 100, 7, false)"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, Uscita, Storico) values (2, #01/12/2026#, 'b', 30, false)"_s);
    exec(u"insert into finanzia (Id, Data, Operazione, Entrata, Banca_ID, Storico) values (3, #12/30/2025#, 'c', 9, 7, true)"_s);
    requeryAll();
  }
};

TEST_F(CashBookPrints, TheMonthlyDialogsCheckTheirBoxesInOrder) {
  // A step is one refused print: the click must give the message and put the focus on the box
  // named, and only then does fill mend that box, so that the next click gets as far as the next
  // check.
  struct Step {
    std::function<void(Driver&)> fill;
    QString message;
    QString focus;
  };
  for (const bool byBank : {false, true}) {
    SCOPED_TRACE(byBank);
    CashBookMonthDialog& dialog = byBank ? static_cast<CashBookMonthDialog&>(*frmPrimaNotaStampaBanca)
                                         : static_cast<CashBookMonthDialog&>(*frmPrimaNotaStampaMese);
    dialog.showModeless();
    Driver d(&dialog);
    // Both boxes start empty, so that their checks have something to refuse.
    retype(d, u"txtAnno"_s, QString());
    retype(d, u"txtSaldoIniziale"_s, QString());
    std::vector<Step> steps{{[](Driver& d) { d.choose(u"DBLookupComboBox2"_s, 1); },
                             u"Attenzione E' necessario definire il mese..."_s, u"DBLookupComboBox2"_s}};
    if (byBank)
      steps.push_back({[](Driver& d) { d.choose(u"DBLookupComboBox4"_s, 0); },
                       u"Attenzione E' necessario definire la Banca..."_s, u"DBLookupComboBox4"_s});
    // A year that is not a whole number is refused as a missing one.
    steps.push_back({[](Driver& d) { d.type(u"txtAnno"_s, u"20 6"_s); }, u"Attenzione E' necessario definire l'anno..."_s,
                     u"txtAnno"_s});
    // The box still holds "20 6", so the year is refused a second time before 2026 replaces it.
    steps.push_back({[](Driver& d) { retype(d, u"txtAnno"_s, u"2026"_s); }, u"Attenzione E' necessario definire l'anno..."_s,
                     u"txtAnno"_s});
    steps.push_back({[](Driver& d) { d.type(u"txtSaldoIniziale"_s, u"10"_s); },
                     u"Attenzione E' necessario definire il Saldo Iniziale..."_s, u"txtSaldoIniziale"_s});
    for (const Step& s : steps) {
      d.click(u"btnStampa"_s);
      EXPECT_EQ(prompts.lastText(), s.message) << prompts.lastText().toStdString();
      EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso!!"_s);
      EXPECT_EQ(d.focused(), s.focus);
      EXPECT_EQ(count(u"TempStampa"_s), 0);
      s.fill(d);
    }
    // With the last box filled the same click prints: February is the second month of the list,
    // hence Month=2, and the opening balance 10 travels as Parametro.
    prompts.clear();
    d.click(u"btnStampa"_s);
    EXPECT_EQ(prompts.messages().size(), 0u);
    EXPECT_EQ(job("Parametro").toString(), u"10"_s);
    const QString sql = job("Query").toString();
    EXPECT_TRUE(sql.contains(u"Month(Finanzia.Data)=2"_s)) << sql.toStdString();
    EXPECT_TRUE(sql.contains(u"Year(Finanzia.Data)= 2026"_s)) << sql.toStdString();
    EXPECT_EQ(sql.contains(u"Finanzia.Banca_ID=7"_s), byBank) << sql.toStdString();
    // Emptied so that the bank pass can again expect no rows after a refusal.
    exec(u"delete * from TempStampa"_s);
    dialog.close();
  }
}

TEST_F(CashBookPrints, CalcolaStartsFromTheOptionsOrFromTheBankOfTheYear) {
  TfrmPrimaNotaStampaMese& monthly = *frmPrimaNotaStampaMese;
  monthly.showModeless();
  Driver m(&monthly);
  m.choose(u"DBLookupComboBox2"_s, 0);  // January
  m.type(u"txtAnno"_s, u"2025"_s);
  m.click(u"btnCalcola"_s);
  // Nothing is dated before January 2025, so the option's 20 stands alone.
  EXPECT_EQ(m.text(u"txtSaldoIniziale"_s), u"20,00"_s);
  m.choose(u"DBLookupComboBox2"_s, 1);  // February
  retype(m, u"txtAnno"_s, u"2026"_s);
  m.click(u"btnCalcola"_s);
  EXPECT_EQ(m.text(u"txtSaldoIniziale"_s), u"99,00"_s);  // 20 + 9 + 100 - 30

  TfrmPrimaNotaStampaBanca& bank = *frmPrimaNotaStampaBanca;
  bank.showModeless();
  Driver b(&bank);
  b.choose(u"DBLookupComboBox2"_s, 0);
  b.choose(u"DBLookupComboBox4"_s, 0);
  b.type(u"txtAnno"_s, u"2026"_s);
  b.click(u"btnCalcola"_s);
  EXPECT_EQ(b.text(u"txtSaldoIniziale"_s), u"500,00"_s);
  b.choose(u"DBLookupComboBox2"_s, 1);
  b.click(u"btnCalcola"_s);
  EXPECT_EQ(b.text(u"txtSaldoIniziale"_s), u"600,00"_s);  // last year's 9 is in the bank's 500
}

TEST_F(CashBookPrints, TheMenuPresetsYearAndBalanceAndTheSituationsHandOverTheirBoxes) {
  TfrmStampaPrimNota& menu = *frmStampaPrimNota;
  menu.showModeless();
  frmPrimaNotaStampaMese->ensureCreated();
  // A leftover 77 shows that the menu's button writes the balance rather than finding it at zero.
  frmPrimaNotaStampaMese->txtSaldoIniziale->setText(u"77"_s);
  Driver(&menu).click(u"btnMese"_s);
  EXPECT_EQ(frmPrimaNotaStampaMese->txtAnno->text(), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(frmPrimaNotaStampaMese->txtSaldoIniziale->text(), u"0,00"_s);
  EXPECT_TRUE(frmPrimaNotaStampaMese->isVisible());

  Driver(&menu).click(u"btnSituazioneClienti"_s);
  Driver s(frmStampaPrimaNotaSituazioneClienti.get());
  s.type(u"maskDa"_s, u"01/01/2026"_s);
  s.click(u"btnStampa"_s);
  EXPECT_EQ(core::ReportNumber, 71);
  // No customer is chosen, so the box is handed over as an empty optional and the query carries no
  // condition on Clienti.ID.
  EXPECT_FALSE(form_DB->PrintDialogs.frmStampaPrimaNotaSituazioneClienti.DBLookupComboBox2.has_value());
  const QString sql = job("Query").toString();
  EXPECT_FALSE(sql.contains(u"Clienti.ID="_s)) << sql.toStdString();
  EXPECT_TRUE(sql.contains(u"2026"_s)) << sql.toStdString();
}

}  // namespace
