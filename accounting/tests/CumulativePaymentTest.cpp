#include "DueDateFixture.h"

#include "accounting/CumulativePayment.h"
#include "accounting/CumulativePaymentWindows.h"
#include "accounting/DueDates.h"
#include "contacts/CustomerRecord.h"
#include "contacts/SupplierRecord.h"
#include "platform/forms/Controls.h"
#include "platform/regional/Regional.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QLabel>
#include <QLineEdit>

using accountingtest::DueDateTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

class CumulativePayment : public DueDateTest {
 protected:
  void SetUp() override {
    DueDateTest::SetUp();
    addDocument(10, false, 1);
    addDocument(11, false, 1, true);  // a credit note of the same customer
    addDocument(12, false, 2, true);  // the only document of customer 2: a credit note
    addDocument(20, true, 1);
    addInstalment(1, 10, u"F"_s, 100.10, QDate(2026, 4, 1));
    addInstalment(2, 10, u"F"_s, 200.20, QDate(2026, 5, 1));
    addInstalment(3, 10, u"F"_s, 49.70, QDate(2026, 6, 1));
    addInstalment(4, 11, u"N"_s, 30, QDate(2026, 4, 15));
    addInstalment(5, 12, u"N"_s, 10, QDate(2026, 4, 15), {}, 2);
    addInstalment(6, 20, u"C"_s, 500, QDate(2026, 4, 20));
    // Another workstation's choice.
    exec(u"insert into TempFatturaScadenzeCumulativo (NomeComputer, Scadenza_Id) values ('PC2', 3)"_s);
    form_DB->Table7->locate(u"Id"_s, 1);
    form_DB->Table9->locate(u"Id"_s, 1);
  }
  TfrmPagaFatture& chooser() { return *frmPagaFatture; }
  archive::Query& offered() { return *form_DB->TableScadenzeCumulative; }
  archive::Query& chosen() { return *form_DB->TableTempScadenzeCumulative; }
  QList<int> offeredIds() {
    QList<int> out;
    for (int r = 0; r < offered().recordCount(); ++r) out << offered().valueAt(r, offered().fieldIndex(u"Id"_s)).toInt();
    return out;
  }
  QString label(const char* name) { return Driver(&chooser()).text(QString::fromLatin1(name)); }
  // The customer record's "Paga fatture" with the script run in the chooser.
  void openForCustomer(const std::function<void(Driver&)>& script) {
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      script(d);
      f.close();
    });
    frmClientiDett->btnAssegnoFornitoriClick();
  }
  // The payment form's script, run when the chooser's "Paga fatture" shows it.
  void thenPay(const std::function<void(Driver&)>& script) {
    // A copy: the caller's script is gone by the time the form shows.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(d);
    });
  }
};

TEST_F(CumulativePayment, OnlyInvoiceInstalmentsAreOfferedAndTheTotalsFollowTheChoice) {
  openForCustomer([&](Driver& d) {
    EXPECT_EQ(offeredIds(), (QList<int>{1, 2, 3}));  // no credit note
    EXPECT_EQ(label("lblTotaleFatture"), u"350,00"_s);
    EXPECT_EQ(label("lblTotaleInPagamento"), u"0,00"_s);
    d.click(u"btnAggiungi"_s);
    d.click(u"btnAggiungi"_s);
    EXPECT_EQ(offeredIds(), QList<int>{3});
    EXPECT_DOUBLE_EQ(accounting::TotaleInPagamento, 300.30);
    EXPECT_DOUBLE_EQ(accounting::TotaleDaPagare, 49.70);
    EXPECT_EQ(label("lblTotaleInPagamento"), u"300,30"_s);
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"TemporaneaSelezionata = true"_s), 2);
    d.clickCell(u"DBGrid2"_s, 0, 1);
    d.click(u"BitBtn3"_s);  // "Togli" of 100.10
    EXPECT_DOUBLE_EQ(accounting::TotaleInPagamento, 200.20);
    EXPECT_DOUBLE_EQ(accounting::TotaleDaPagare, 149.80);
    EXPECT_EQ(offeredIds(), (QList<int>{1, 3}));
    d.click(u"BitBtn1"_s);  // "Aggiungi Tutte"
    EXPECT_DOUBLE_EQ(accounting::TotaleDaPagare, 0.0);
    EXPECT_EQ(chosen().recordCount(), 3);
    d.click(u"BitBtn4"_s);  // "Togli Tutte"
    EXPECT_EQ(chosen().recordCount(), 0);
    EXPECT_DOUBLE_EQ(accounting::TotaleInPagamento, 0.0);
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"TemporaneaSelezionata = true"_s), 0);
    d.click(u"BitBtn2"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione è necessario scegliere una scadenza in pagamento prima di proseguire!"_s);
  });
  EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"NomeComputer = 'PC2' and Scadenza_Id = 3"_s), 1);
}

// The totals shown are those of the rows after every move, whatever
// happened to them meanwhile: an amount changed after choosing, a chosen
// instalment deleted, everything paid.
TEST_F(CumulativePayment, TheTotalsAreThoseOfTheRowsAfterEveryMove) {
  const auto totals = [&] {
    return QStringList{label("lblTotaleFatture"), label("lblTotaleInPagamento"), label("lblTotaleDaPagare")};
  };
  openForCustomer([&](Driver& d) {
    d.click(u"btnAggiungi"_s);  // 100,10
    exec(u"update FatturaScadenze set Importo = 150.30 where Id = 1"_s);
    d.click(u"BitBtn4"_s);  // "Togli Tutte"
    EXPECT_EQ(totals(), (QStringList{u"400,20"_s, u"0,00"_s, u"400,20"_s}));
    EXPECT_DOUBLE_EQ(accounting::TotaleInPagamento, 0.0);
    d.click(u"btnAggiungi"_s);  // 150,30
    d.click(u"btnAggiungi"_s);  // 200,20
    EXPECT_EQ(totals(), (QStringList{u"400,20"_s, u"350,50"_s, u"49,70"_s}));
    // A chosen instalment deleted elsewhere counts no more at the next move
    // ("Togli" of its row, still shown).
    exec(u"delete from FatturaScadenze where Id = 1"_s);
    d.clickCell(u"DBGrid2"_s, 0, 1);
    d.click(u"BitBtn3"_s);
    EXPECT_EQ(totals(), (QStringList{u"249,90"_s, u"200,20"_s, u"49,70"_s}));
    d.click(u"BitBtn1"_s);
    EXPECT_EQ(totals(), (QStringList{u"249,90"_s, u"249,90"_s, u"0,00"_s}));
    thenPay([this](Driver& p) {
      prompts.answerYes();
      p.click(u"BitBtn2"_s);
    });
    d.click(u"BitBtn2"_s);
    // Everything paid: nothing left to show.
    EXPECT_EQ(totals(), (QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s}));
  });
}

// Every instalment chosen, so that nothing is left to add; one of them then
// deleted as the schedule list deletes it, on this workstation or another;
// then "Aggiungi" with nothing to move: the totals are those of the chosen
// rows that still exist.
TEST_F(CumulativePayment, AMoveAfterAChosenInstalmentWasDeletedShowsTheRowsThatStillExist) {
  exec(u"delete from FatturaScadenze where Id = 3"_s);
  struct Case {
    const char* name;
    bool otherWorkstation;
  };
  for (const Case& c : {Case{"this workstation", false}, Case{"another workstation", true}}) {
    SCOPED_TRACE(c.name);
    addInstalment(7, 10, u"F"_s, 50, QDate(2026, 6, 15));
    openForCustomer([&](Driver& d) {
      d.click(u"BitBtn1"_s);  // "Aggiungi Tutte"
      ASSERT_EQ(label("lblTotaleInPagamento"), u"350,30"_s);
      ASSERT_EQ(offered().recordCount(), 0);
      if (c.otherWorkstation)
        ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                       {u"delete * FROM FatturaScadenze WHERE Id = 7"_s}));
      else
        accounting::DeleteInstalment(*form_DB->Connessione, 7, accounting::MirrorsPayments());
      d.click(u"btnAggiungi"_s);
      EXPECT_EQ(QStringList({label("lblTotaleFatture"), label("lblTotaleInPagamento"), label("lblTotaleDaPagare")})
                    .join(u" | "_s),
                u"300,30 | 300,30 | 0,00"_s);
      EXPECT_DOUBLE_EQ(accounting::TotaleInPagamento, 300.30);
      EXPECT_EQ(chosen().recordCount(), 2);
    });
  }
}

// "Aggiungi" on an offered row deleted or paid elsewhere since the list was
// read chooses nothing: no chosen row is left pointing at it.
TEST_F(CumulativePayment, AnInstalmentGoneFromTheOfferSinceItWasReadIsNotChosen) {
  for (const char* change : {"delete from FatturaScadenze where Id = 1",
                             "update FatturaScadenze set Pagato = true, DataPagamento = #04/02/2026# where Id = 1"}) {
    SCOPED_TRACE(change);
    openForCustomer([&](Driver& d) {
      exec(QString::fromLatin1(change));
      d.clickCell(u"DBGrid1"_s, 0, 1);  // Rata 1, as read at the opening
      d.click(u"btnAggiungi"_s);
      EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"NomeComputer = 'PC1'"_s), 0);
      EXPECT_EQ(chosen().recordCount(), 0);
      EXPECT_EQ(label("lblTotaleInPagamento"), u"0,00"_s);
      EXPECT_EQ(offeredIds(), (QList<int>{2, 3}));
    });
    exec(u"delete from FatturaScadenze where Id = 1"_s);
    addInstalment(1, 10, u"F"_s, 100.10, QDate(2026, 4, 1));
  }
}

TEST_F(CumulativePayment, OpeningStartsFromAnEmptyChoiceAndACustomerWithOnlyCreditNotesGetsAMessage) {
  exec(u"insert into TempFatturaScadenzeCumulativo (NomeComputer, Scadenza_Id) values ('PC1', 6)"_s);
  exec(u"update FatturaScadenze set TemporaneaSelezionata = true where Id = 2"_s);
  openForCustomer([&](Driver&) {
    EXPECT_EQ(chosen().recordCount(), 0);
    EXPECT_EQ(offeredIds(), (QList<int>{1, 2, 3}));
  });
  form_DB->Table7->locate(u"Id"_s, 2);
  frmClientiDett->btnAssegnoFornitoriClick();
  EXPECT_EQ(prompts.lastText(), u"Non sono presenti scadenze non pagate"_s);
  EXPECT_EQ(modals.shown().size(), 1);
  // The supplier record offers the supplier's purchase invoices.
  modals.then([&](forms::Form& f) {
    EXPECT_EQ(offeredIds(), QList<int>{6});
    f.close();
  });
  frmFornitDett->btnAssegnoFornitoriClick();
  EXPECT_EQ(modals.shown().last(), u"frmPagaFatture"_s);
}

// An instalment of 0.00 owes nothing: never offered, never chosen (also
// when its amount went to 0.00 after the list was read), and a supplier
// whose only instalments are of 0.00 has nothing to pay.
TEST_F(CumulativePayment, AnInstalmentOfNothingIsNeverOfferedNorChosen) {
  addDocument(21, true, 1);
  addInstalment(7, 21, u"C"_s, 0, QDate(2026, 4, 2));
  addDocument(22, true, 2);
  for (const int id : {8, 9, 10}) addInstalment(id, 22, u"C"_s, 0, QDate(2026, 4, id), {}, 2);
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(offeredIds(), QList<int>{6});
    EXPECT_EQ(label("lblTotaleFatture"), u"500,00"_s);
    accounting::ChooseInstalment(archive_->connection(), core::ComputerName, 7);
    EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"Scadenza_Id = 7"_s), 0);
    d.click(u"BitBtn1"_s);  // "Aggiungi Tutte"
    EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"NomeComputer = 'PC1'"_s), 1);
    f.close();
  });
  frmFornitDett->btnAssegnoFornitoriClick();
  EXPECT_EQ(modals.leftOpen(), 0);

  prompts.clear();
  form_DB->Table9->locate(u"Id"_s, 2);
  frmFornitDett->btnAssegnoFornitoriClick();
  EXPECT_EQ(prompts.lastText(), u"Non sono presenti scadenze non pagate"_s);
  EXPECT_EQ(modals.shown().size(), 1);
}

TEST_F(CumulativePayment, PayingWritesEachInstalmentsMirrorRowWithOneDate) {
  setMirrorOption(true);
  openForCustomer([&](Driver& d) {
    d.click(u"BitBtn1"_s);
    thenPay([&](Driver& p) {
      EXPECT_EQ(p.text(u"maskData"_s), regional::formatDate(QDate::currentDate()));
      frmPagaFattureModPagamento->maskData->clear();
      p.click(u"BitBtn2"_s);
      EXPECT_EQ(prompts.lastText(), u"Attenzione E' necessario definire la data pagamento..."_s);
      EXPECT_EQ(prompts.lastCaption(), u"Messaggio di avviso!!"_s);
      frmPagaFattureModPagamento->maskData->setText(u"15/05/2026"_s);
      prompts.answerNo();
      p.click(u"BitBtn2"_s);
      EXPECT_EQ(count(u"finanzia"_s), 0);
      EXPECT_TRUE(frmPagaFattureModPagamento->isVisible());
      p.choose(u"DBLookupComboBox4"_s, u"Banca due"_s);
      frmPagaFattureModPagamento->Edit2->setText(u"Bonifico unico"_s);
      prompts.answerYes();
      p.click(u"BitBtn2"_s);
    });
    d.click(u"BitBtn2"_s);
    EXPECT_EQ(prompts.lastText(), u"pagamenti registrati con successo!"_s);
    EXPECT_EQ(offered().recordCount(), 0);
    EXPECT_EQ(chosen().recordCount(), 0);
  });
  EXPECT_EQ(count(u"finanzia"_s), 3);
  EXPECT_EQ(count(u"finanzia"_s, u"Data = #05/15/2026# and Tipo = 'F' and Banca_ID = 2 and Uscita = 0"_s), 3);
  for (const auto& [id, amount] : {std::pair{1, 100.10}, std::pair{2, 200.20}, std::pair{3, 49.70}}) {
    SCOPED_TRACE(id);
    EXPECT_DOUBLE_EQ(stored(u"select Entrata from finanzia where FatturaScadenze_Id = %1"_s.arg(id)).toDouble(), amount);
    EXPECT_EQ(stored(u"select Finanzia_id from FatturaScadenze where Id = %1"_s.arg(id)),
              stored(u"select Id from finanzia where FatturaScadenze_Id = %1"_s.arg(id)));
  }
  // The payment mode left empty: each keeps its own; the details are written.
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id in (1, 2, 3) and Pagato = true and ModPagamento_Id = 1 and Banca_ID = 2 "
                                         u"and Dettagli = 'Bonifico unico' and TemporaneaSelezionata = false"_s),
            3);
  EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"NomeComputer = 'PC2'"_s), 1);
}

TEST_F(CumulativePayment, AnInstalmentPaidOnAnotherWorkstationMeanwhileStaysAsItIsAndIsNamed) {
  openForCustomer([&](Driver& d) {
    d.click(u"BitBtn1"_s);
    exec(u"update FatturaScadenze set DataPagamento = #04/02/2026#, Pagato = true, Dettagli = 'altrove' where Id = 2"_s);
    thenPay([&](Driver& p) {
      p.choose(u"DBLookupComboBox1"_s, u"Rimessa diretta"_s);
      prompts.answerYes();
      p.click(u"BitBtn2"_s);
    });
    d.click(u"BitBtn2"_s);
  });
  const auto& asked = prompts.messages();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_TRUE(asked[asked.size() - 2].text.contains(u"Rata 2"_s));
  EXPECT_EQ(stored(u"select Dettagli from FatturaScadenze where Id = 2"_s).toString(), u"altrove"_s);
  EXPECT_EQ(stored(u"select DataPagamento from FatturaScadenze where Id = 2"_s).toDate(), QDate(2026, 4, 2));
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id in (1, 3) and Pagato = true and ModPagamento_Id = 2"_s), 2);
}

// Two instalments chosen, then one of them changed by another workstation
// before the payment (its document edited, its instalments spread anew; it
// moved to another customer; its own payment mode changed while the payment
// keeps each one's; deleted): the payment is refused, naming it and what
// changed, nothing is paid and no cash-book row written; it leaves the
// payment, the other stays chosen, and chosen again it is paid as it is now.
// A change of what the payment sets anyway (the bank it names) is paid.
TEST_F(CumulativePayment, AChosenInstalmentChangedElsewhereBeforeThePaymentIsNotPaidAndIsNamed) {
  setMirrorOption(true);
  const struct {
    const char* change;  // on instalment 2 ("Rata 2", 200,20), by another workstation
    const char* told;    // "" when paid as it is
    double paidAmount;   // of instalment 2 chosen again, 0 when it is gone
  } cases[] = {
      {"update FatturaScadenze set Importo = 230.4 where Id = 2",
       "Rata 2: l'importo era 200,20 ed è ora 230,40", 230.40},
      {"update FatturaScadenze set Cliente_id = 2 where Id = 2", "Rata 2: è passata a un altro cliente", 200.20},
      {"update FatturaScadenze set ModPagamento_Id = 2 where Id = 2", "Rata 2: è cambiata la modalità di pagamento",
       200.20},
      {"delete * from FatturaScadenze where Id = 2", "Rata 2: è stata eliminata", 0},
      {"update FatturaScadenze set Banca_ID = 2 where Id = 2", "", 200.20},
  };
  const QString refusal = u"Attenzione il pagamento non è stato registrato: queste scadenze sono cambiate da quando "
                          u"sono state scelte (un'altra postazione ha modificato il documento):\n%1\nNon sono più "
                          u"nel pagamento: sceglierle di nuovo tra le scadenze da pagare."_s;
  const auto pay = [this] {
    thenPay([this](Driver& p) {
      p.choose(u"DBLookupComboBox4"_s, u"Banca uno"_s);
      prompts.answerYes();
      p.click(u"BitBtn2"_s);
      EXPECT_FALSE(frmPagaFattureModPagamento->isVisible());
    });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    exec(u"delete from finanzia"_s);
    exec(u"delete from FatturaScadenze where Id in (1, 2)"_s);
    addInstalment(1, 10, u"F"_s, 100.10, QDate(2026, 4, 1));
    addInstalment(2, 10, u"F"_s, 200.20, QDate(2026, 5, 1));
    prompts.clear();
    openForCustomer([&](Driver& d) {
      d.click(u"btnAggiungi"_s);
      d.click(u"btnAggiungi"_s);
      ASSERT_EQ(chosen().recordCount(), 2);
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(), {QString::fromUtf8(c.change)}));
      pay();
      d.click(u"BitBtn2"_s);
      if (*c.told == 0) {
        EXPECT_EQ(prompts.lastText(), u"pagamenti registrati con successo!"_s);
        return;
      }
      EXPECT_EQ(prompts.lastText(), refusal.arg(QString::fromUtf8(c.told)));
      EXPECT_EQ(count(u"FatturaScadenze"_s, u"Pagato = true or DataPagamento is not null"_s), 0);
      EXPECT_EQ(count(u"finanzia"_s), 0);
      ASSERT_EQ(chosen().recordCount(), 1);
      EXPECT_EQ(chosen().fieldByName(u"Scadenza_Id"_s).asInteger(), 1);
      EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 2 and TemporaneaSelezionata = true"_s), 0);
      EXPECT_EQ(offeredIds().contains(2), c.paidAmount > 0);
      EXPECT_EQ(label("lblTotaleInPagamento"), u"100,10"_s);
      // Chosen again as it is now, it is paid so.
      if (c.paidAmount > 0) {
        d.clickCell(u"DBGrid1"_s, offeredIds().indexOf(2), 1);
        d.click(u"btnAggiungi"_s);
      }
      pay();
      d.click(u"BitBtn2"_s);
      EXPECT_EQ(prompts.lastText(), u"pagamenti registrati con successo!"_s);
    });
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 1 and Pagato = true"_s), 1);
    EXPECT_DOUBLE_EQ(stored(u"select Entrata from finanzia where FatturaScadenze_Id = 1"_s).toDouble(), 100.10);
    EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 2 and Pagato = true"_s), c.paidAmount > 0 ? 1 : 0);
    EXPECT_DOUBLE_EQ(stored(u"select Entrata from finanzia where FatturaScadenze_Id = 2"_s).toDouble(), c.paidAmount);
    EXPECT_EQ(count(u"finanzia"_s), c.paidAmount > 0 ? 2 : 1);
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CumulativePayment, ARefusalHalfwayLeavesEveryInstalmentUnpaidAndTheChoiceAsItWas) {
  setMirrorOption(true);
  addInstalment(7, 10, u"F"_s, 10, QDate(2026, 7, 1));
  addInstalment(8, 10, u"F"_s, 20, QDate(2026, 8, 1));
  testsupport::AddRefusingTrigger(archive_->path(), u"third_mirror"_s,
                                  u"BEFORE INSERT ON finanzia WHEN (select count(*) from finanzia) = 2"_s);
  openForCustomer([&](Driver& d) {
    d.click(u"BitBtn1"_s);
    ASSERT_EQ(chosen().recordCount(), 5);
    thenPay([&](Driver& p) {
      prompts.answerYes();
      p.click(u"BitBtn2"_s);
      EXPECT_TRUE(frmPagaFattureModPagamento->isVisible());
      frmPagaFattureModPagamento->close();
    });
    d.click(u"BitBtn2"_s);
    EXPECT_EQ(chosen().recordCount(), 5);
  });
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 10 and (Pagato = true or DataPagamento is not null)"_s), 0);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Fattura_ID = 10 and TemporaneaSelezionata = true"_s), 5);
  EXPECT_EQ(count(u"TempFatturaScadenzeCumulativo"_s, u"NomeComputer = 'PC1'"_s), 5);
  EXPECT_EQ(count(u"finanzia"_s), 0);
}

TEST_F(CumulativePayment, Screenshot) {
  openForCustomer([&](Driver& d) {
    d.click(u"btnAggiungi"_s);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"duedates/cumulative-chooser"_s)));
    thenPay([&](Driver& p) {
      EXPECT_TRUE(p.screenshot(forms::testkit::screenshotPath(u"duedates/cumulative-payment"_s)));
      frmPagaFattureModPagamento->close();
    });
    d.click(u"BitBtn2"_s);
  });
}

}  // namespace
