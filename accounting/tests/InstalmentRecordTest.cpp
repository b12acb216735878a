/*
 * Drives the instalment record form through scripted clicks and typing, then checks what reached
 * the FatturaScadenze and finanzia tables. A fixture stores one unpaid customer instalment, and a
 * helper queues a script, opens the modal form and expects it closed afterwards. Most outcomes are
 * read back by SQL rather than from the form, so they show what was stored. The scenarios cover
 * required fields, the finanzia row that mirrors a payment, refused writes, opening an attached
 * file and moving on to the cash-book entry.
 */
#include "DueDateFixture.h"

#include "accounting/DueDates.h"
#include "accounting/InstalmentRecord.h"
#include "platform/regional/Regional.h"
#include "masterdata/Launcher.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

using accountingtest::DueDateTest;
using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

// Kind decides two separate things: whose instalment it is, and whether its payment is money in. F
// and B are income although they sit on opposite sides, so neither answer can be derived from the
// other. An empty or unknown kind falls back to the customer side and is not income.
TEST(InstalmentKinds, SideAndWhereThePaymentGoes) {
  struct Case {
    const char* kind;
    accounting::InstalmentSide side;
    bool income;
  };
  using accounting::InstalmentSide;
  const Case cases[] = {{"F", InstalmentSide::Customer, true},  {"N", InstalmentSide::Customer, false},
                        {"C", InstalmentSide::Supplier, false}, {"B", InstalmentSide::Supplier, true},
                        {"", InstalmentSide::Customer, false},  {"X", InstalmentSide::Customer, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(accounting::SideOfKind(QString::fromLatin1(c.kind)), c.side);
    EXPECT_EQ(accounting::PaymentIsIncome(QString::fromLatin1(c.kind)), c.income);
  }
}

class InstalmentRecord : public DueDateTest {
 protected:
  // The tests start from instalment 1 of sales document 10: kind F, 150.5, due 10 April 2026,
  // unpaid. A test that changes this row by SQL calls standOn(1) again before it opens the form.
  void SetUp() override {
    DueDateTest::SetUp();
    addDocument(10, false, 1);
    addInstalment(1, 10, u"F"_s, 150.5, QDate(2026, 4, 10));
    standOn(1);
  }
  TfrmScadenziarioDettaglio& record() { return *frmScadenziarioDettaglio; }
  // The record shown on the instalment with the script run inside it.
  void show(const std::function<void(Driver&)>& script,
            accounting::InstalmentSide side = accounting::InstalmentSide::Customer) {
    // The script is queued before the form opens, because it has to run while the modal form is
    // up. It must close the form itself, normally through spdIndietro, or the leftOpen check below
    // fails.
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      script(d);
    });
    accounting::ShowInstalmentRecord(side);
    EXPECT_EQ(modals.leftOpen(), 0);
  }
  // Reads instalment 1 from the archive, not from the form's dataset, so an edit that was never
  // saved does not show here. The field name goes into the SQL as it stands.
  QVariant instalment(const char* field) {
    return stored(u"select %1 from FatturaScadenze where Id = 1"_s.arg(QString::fromLatin1(field)));
  }
};

// Each save attempt stops at the first missing field, shows its message and focuses its control.
// Filling that field lets the next click get one check further, which is how the order of the
// checks is proved.
TEST_F(InstalmentRecord, TheFiveChecksInOrderAndAZeroAmountPasses) {
  exec(u"update FatturaScadenze set Operazione = null, Importo = null, Numero = null, ModPagamento_Id = null, "
       u"DataScadenza = null where Id = 1"_s);
  standOn(1);
  show([&](Driver& d) {
    const std::pair<QString, QString> steps[] = {
        {u"DBEdit2"_s, u"Attenzione manca la data della scadenza !!"_s},
        {u"DBEdit1"_s, u"Attenzione manca la descrizione dell'operazione !!"_s},
        {u"DBEdit4"_s, u"Attenzione manca l'importo !!"_s},
        {u"DBEdit7"_s, u"Attenzione manca il numero cronologico di pagamento !!"_s},
        {u"DBLookupComboBox1"_s, u"Attenzione manca la modalità di pagamento !!"_s}};
    // There are four fills for five checks: the payment method is a lookup, so it is chosen after
    // the loop instead of typed. The amount is filled with 0, which must count as given; only the
    // empty amount is refused.
    const QString fills[] = {u"10/04/2026"_s, u"Rata unica"_s, u"0"_s, u"1"_s};
    record().modified = true;  // as the opener of a new row leaves it
    for (int i = 0; i < 5; ++i) {
      d.click(u"spdIndietro"_s);
      EXPECT_EQ(prompts.lastText(), steps[i].second);
      EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
      EXPECT_EQ(d.focused(), steps[i].first);
      EXPECT_TRUE(record().saveFailed);
      if (i < 4) d.type(steps[i].first, fills[i]);
    }
    d.choose(u"DBLookupComboBox1"_s, u"Rimessa diretta"_s);
    d.click(u"spdIndietro"_s);
  });
  // Six clicks on spdIndietro gave five messages, so the last one saved, with the amount at zero.
  EXPECT_EQ(prompts.messages().size(), 5u);
  EXPECT_EQ(instalment("Importo").toDouble(), 0.0);
  EXPECT_EQ(instalment("ModPagamento_Id").toInt(), 2);
}

// Three openings of the same record follow one mirror row through its life: created by paying,
// updated by a later save, deleted when the payment date is emptied.
TEST_F(InstalmentRecord, PayingWritesOneMirrorRowThatASecondSaveUpdatesAndUnpayingRemoves) {
  setMirrorOption(true);
  show([&](Driver& d) {
    d.click(u"Button1"_s);
    EXPECT_TRUE(record().modified);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_TRUE(instalment("Pagato").toBool());
  EXPECT_EQ(instalment("DataPagamento").toDate(), QDate::currentDate());
  ASSERT_EQ(count(u"finanzia"_s), 1);
  // The link is kept at both ends: finanzia.FatturaScadenze_Id names the instalment and
  // FatturaScadenze.Finanzia_id names the mirror. The open dataset must carry the new id too, not
  // just the stored row.
  const int mirror = stored(u"select Id from finanzia where FatturaScadenze_Id = 1"_s).toInt();
  EXPECT_EQ(instalment("Finanzia_id").toInt(), mirror);
  EXPECT_EQ(form_DB->TableFatturaScadenze->fieldByName(u"Finanzia_id"_s).asInteger(), mirror);
  // Kind F is income, so the 150.5 goes to Entrata and Uscita stays 0.
  EXPECT_EQ(count(u"finanzia"_s, u"Entrata = 150.5 and Uscita = 0 and Tipo = 'F' and Fattura_ID = 10 and "
                                 u"Cliente_id = 1 and Storico = false and Corrispettivi = false and Operazione = 'Rata 1'"_s),
            1);

  // Saving a paid instalment again must reuse the mirror: still one row, under the same Id, with
  // Entrata now 175.
  show([&](Driver& d) {
    retype(d, u"DBEdit4"_s, u"175"_s);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(count(u"finanzia"_s), 1);
  EXPECT_EQ(stored(u"select Entrata from finanzia where Id = %1"_s.arg(mirror)).toDouble(), 175.0);

  // Emptying the payment date is what makes the instalment unpaid; Pagato, the link and the mirror
  // row all follow from it.
  show([&](Driver& d) {
    retype(d, u"DBEdit6"_s, QString());
    d.click(u"spdIndietro"_s);
  });
  EXPECT_FALSE(instalment("Pagato").toBool());
  EXPECT_TRUE(instalment("DataPagamento").isNull());
  EXPECT_TRUE(instalment("Finanzia_id").isNull());
  EXPECT_EQ(count(u"finanzia"_s), 0);
}

TEST_F(InstalmentRecord, WithTheOptionOffNothingIsWrittenOrDeletedInTheCashBook) {
  setMirrorOption(false);
  // Row 50 stands for a mirror already in the cash book. With the option off, paying must not add
  // a second row and unpaying must not delete this one, though it names instalment 1.
  exec(u"insert into finanzia (Id, FatturaScadenze_Id, Tipo, Entrata) values (50, 1, 'F', 150.5)"_s);
  show([&](Driver& d) {
    d.click(u"Button1"_s);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_TRUE(instalment("Pagato").toBool());
  EXPECT_EQ(count(u"finanzia"_s), 1);
  show([&](Driver& d) {
    retype(d, u"DBEdit6"_s, QString());
    d.click(u"spdIndietro"_s);
  });
  EXPECT_FALSE(instalment("Pagato").toBool());
  EXPECT_EQ(count(u"finanzia"_s, u"Id = 50"_s), 1);
}

TEST_F(InstalmentRecord, ARefusedMirrorRowLeavesTheInstalmentUnpaidAndTheFormOnTheUsersInput) {
  setMirrorOption(true);
  // The trigger refuses the mirror's insert, so the save fails after the user has already marked
  // the instalment paid. The stored instalment must stay unpaid, while the form keeps the date on
  // screen.
  testsupport::AddRefusingTrigger(archive_->path(), u"no_mirror"_s, u"BEFORE INSERT ON finanzia"_s);
  show([&](Driver& d) {
    d.click(u"Button1"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(record().saveFailed);
    EXPECT_TRUE(record().isVisible());
    EXPECT_EQ(d.text(u"DBEdit6"_s), regional::formatDate(QDate::currentDate()));
    // Clearing modified lets the next click close the form without trying the refused save again.
    record().modified = false;
    d.click(u"spdIndietro"_s);
  });
  EXPECT_FALSE(instalment("Pagato").toBool());
  EXPECT_TRUE(instalment("DataPagamento").isNull());
  EXPECT_EQ(count(u"finanzia"_s), 0);
}

TEST_F(InstalmentRecord, ARefusedMirrorDeleteLeavesTheInstalmentPaidWithItsMirror) {
  setMirrorOption(true);
  show([&](Driver& d) {
    d.click(u"Button1"_s);
    d.click(u"spdIndietro"_s);
  });
  ASSERT_EQ(count(u"finanzia"_s), 1);
  // Deletes are refused only after the first save has created the mirror; the unpaying save then
  // fails as a whole, leaving instalment and mirror paid and linked.
  archive_->refuseDeletes(u"finanzia"_s, u"rifiutato"_s);
  show([&](Driver& d) {
    retype(d, u"DBEdit6"_s, QString());
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(record().saveFailed);
    record().modified = false;
    d.click(u"spdIndietro"_s);
  });
  EXPECT_TRUE(instalment("Pagato").toBool());
  EXPECT_FALSE(instalment("DataPagamento").isNull());
  EXPECT_EQ(instalment("Finanzia_id").toInt(), stored(u"select Id from finanzia"_s).toInt());
}

// Kind B is on the supplier side but is income, so its 80 must land in Entrata together with the
// supplier and bank chosen in the form.
TEST_F(InstalmentRecord, SupplierSideAndEveryLookupChoiceMarksTheRecordModified) {
  addDocument(20, true, 1);
  addInstalment(2, 20, u"B"_s, 80, QDate(2026, 4, 1));
  standOn(2);
  setMirrorOption(true);
  show(
      [&](Driver& d) {
        EXPECT_EQ(d.text(u"Label2"_s), u"Fornitore"_s);
        EXPECT_TRUE(record().LookFornitori->isVisible());
        EXPECT_FALSE(record().LookClienti->isVisible());
        EXPECT_FALSE(record().modified);
        d.choose(u"LookFornitori"_s, u"Pneus Sud"_s);
        EXPECT_TRUE(record().modified);
        // Reset so that the bank lookup is seen to set the flag by itself, not left over from the
        // supplier choice.
        record().modified = false;
        d.choose(u"DBLookupComboBox4"_s, u"Banca due"_s);
        EXPECT_TRUE(record().modified);
        // Typing a payment date pays the instalment just as Button1 does. The form reads day
        // first, so 02/04/2026 is 2 April, written #04/02/2026# in the SQL below.
        d.type(u"DBEdit6"_s, u"02/04/2026"_s);
        d.click(u"spdIndietro"_s);
      },
      accounting::InstalmentSide::Supplier);
  EXPECT_EQ(stored(u"select Fornitore_id from FatturaScadenze where Id = 2"_s).toInt(), 2);
  EXPECT_EQ(count(u"finanzia"_s, u"FatturaScadenze_Id = 2 and Entrata = 80 and Uscita = 0 and Fornitore_id = 2 and "
                                 u"Banca_ID = 2 and Data = #04/02/2026#"_s),
            1);
}

TEST_F(InstalmentRecord, VediOpensADocumentAndRefusesAProgram) {
  QTemporaryDir dir;
  const QString receipt = dir.filePath(u"ricevuta.pdf"_s);
  const QString script = dir.filePath(u"paga.sh"_s);
  // Both files really exist, so the refusal of paga.sh is about its type and not about a missing
  // file.
  for (const QString& path : {receipt, script}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(path == script ? "#!/bin/sh\nrm -rf ~\n" : "%PDF-1.4\n");
  }
  std::vector<QUrl> opened;
  // The replaced opener records the URL instead of launching anything.
  shell::SetUrlOpener([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  show([&](Driver& d) {
    d.click(u"Button7"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il percorso dell'immagine"_s);
    // The answer for the file dialog is queued before the click that opens the dialog.
    prompts.answerFile(receipt);
    d.click(u"SpeedButton15"_s);
    EXPECT_TRUE(record().modified);
    d.click(u"Button7"_s);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), receipt);
    retype(d, u"DBEdit9"_s, script);
    d.click(u"Button7"_s);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(prompts.lastText().contains(u"non è un documento"_s));
    retype(d, u"DBEdit9"_s, dir.filePath(u"sparito.pdf"_s));
    d.click(u"Button7"_s);
    EXPECT_EQ(prompts.lastText(),
              u"Il file: "_s + dir.filePath(u"sparito.pdf"_s) + u" non esiste più oppure e' stato spostato !!!"_s);
    retype(d, u"DBEdit9"_s, receipt);
    d.click(u"spdIndietro"_s);
  });
  // The opener holds a reference to the local vector, so it must be removed before the test
  // returns.
  shell::SetUrlOpener({});
  EXPECT_EQ(instalment("File").toString(), receipt);
}

TEST_F(InstalmentRecord, ANewRowFromADocumentEditorShowsAnnullaWhichDeletesIt) {
  addInstalment(3, 10, u"F"_s, 0, QDate::currentDate());
  standOn(3);
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_TRUE(d.find<QToolButton>(u"spdAnnulla"_s)->isVisible());
    EXPECT_EQ(d.text(u"Label2"_s), u"Cliente"_s);
    // Queued first, since the confirmation comes up during the click on spdAnnulla.
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  shell::OpenWindow(shell::window::frmScadenziarioDettaglio_Aggiungi, shell::ShowMode::Modal);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"FatturaScadenze"_s, u"Id = 3"_s), 0);
  EXPECT_FALSE(record().spdAnnulla->isVisible());
}

TEST_F(InstalmentRecord, PrimaNotaOpensTheMirrorRowOnlyForAPaidInstalmentWithTheOption) {
  setMirrorOption(true);
  show([&](Driver& d) {
    d.click(u"spdPrimaNota"_s);  // unpaid: nothing opens
    d.click(u"spdIndietro"_s);
  });
  // The exact list proves that the click on the unpaid instalment opened no second window.
  EXPECT_EQ(modals.shown(), QStringList{u"frmScadenziarioDettaglio"_s});
  show([&](Driver& d) {
    d.click(u"Button1"_s);
    d.click(u"spdIndietro"_s);
  });
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    // The inner script is queued from within the outer one, because the click on spdPrimaNota
    // opens the entry above the record. The entry is closed first, then the record.
    modals.then([&](forms::Form& entry) {
      EXPECT_EQ(entry.objectName(), u"CassaDettaglio"_s);
      EXPECT_EQ(form_DB->Table2->fieldByName(u"FatturaScadenze_Id"_s).asInteger(), 1);
      entry.close();
    });
    d.click(u"spdPrimaNota"_s);
    f.close();
  });
  accounting::ShowInstalmentRecord(accounting::InstalmentSide::Customer);
  EXPECT_EQ(modals.shown().last(), u"CassaDettaglio"_s);
}

TEST_F(InstalmentRecord, Screenshot) {
  exec(u"update FatturaScadenze set Note = 'Bonifico atteso', Dettagli = 'CRO 123' where Id = 1"_s);
  standOn(1);
  show([&](Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"duedates/instalment-record"_s)));
    d.click(u"spdIndietro"_s);
  });
}

}  // namespace
