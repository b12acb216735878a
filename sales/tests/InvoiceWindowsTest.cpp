// The invoice list and the invoice editor driven as a user drives them: a
// new invoice with and without series, "Annulla", the save checks in order,
// the tab guard, the customer and bank picks, the rows and their totals,
// "Stampa", the filter and the export with its e-mail.
#include "accounting/VatSettlement.h"
#include "contacts/EmailForm.h"
#include "core/ProgramState.h"
#include "sales/DocumentEditing.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "sales/SeriesEditor.h"
#include "sales/tests/HeldRowDriver.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/HoldingReader.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QFile>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

// Works the invoice list and editor through a Driver that clicks, types and picks by control name,
// then reads the archive back with SQL. A test stores its rows, queues a script for each window
// that will open and an answer for each question, and only then clicks. The queued scripts run
// inside that click, in the order they were queued, so checks placed after it see the finished
// result. The fixture's invoice helper makes the new invoice current, which is what openEditor
// opens. PrintTo makes gtest show a QString as readable text when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using forms::testkit::Driver;
using namespace sales;

namespace {

// Adds to the base fixture a payment term of two instalments, a bank, two customers and the
// helpers that store an invoice and open it.
class InvoiceWindowsTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    // The base has to run first: the archive, the data module and the list window used below are
    // not set here.
    MasterFormsTest::SetUp();
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) "
                        "VALUES ('30/60', 2, 30, 60)"));
    term = int(archive_->connection().lastIdentity());
    exec(QStringLiteral("INSERT INTO Bank (Banca) VALUES ('Banca del Borgo')"));
    bank = int(archive_->connection().lastIdentity());
    // New invoices take their payment term from the options: the private customer has none of its
    // own, yet an invoice made for it ends up with two instalments.
    exec(QStringLiteral("UPDATE opzioni SET ModPagamento_Id = %1, AliquotaIva = 22, Iva_Id = 0").arg(term));
    // The public customer: public administration, split payment and a term of its own. Its shown
    // name differs from its name on documents, so a test can tell which one was stored.
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
                        "PubblicaAmministrazione, ScissionePagamenti, Pagamento_ID) VALUES ('Comune', 'Comune di "
                        "Borgo', 'Comune di Borgo Documenti', false, true, true, %1)")
             .arg(term));
    // The private customer has no payment term, which lets the save checks reach the one for a
    // missing payment mode.
    exec(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
                        "PubblicaAmministrazione, EMail) VALUES ('Rossi', 'Rossi Srl', 'Rossi Srl', false, false, "
                        "'rossi@example.com')"));
    rossi = int(archive_->connection().lastIdentity());
    // Opened after the inserts, so that the lookups find the rows just stored.
    for (archive::Query* q : {form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->Table5,
                              form_DB->TableSerieFatturazione, form_DB->TableOpzioni, form_DB->Table12,
                              form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
                              form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
      q->open();
    form_DB->Table5->requery();
  }
  // A current sales invoice: "Num, Data) VALUES (3, #03/03/2025#".
  int invoice(const QString& columnsAndValues) {
    // The argument is cut at ") VALUES (" into columns and values, which are put into the
    // statement separately, so that separator must appear exactly as written.
    QStringList parts = columnsAndValues.split(QStringLiteral(") VALUES ("));
    // Undated, an invoice of this year: the numbers run by the year of the date.
    if (!parts.at(0).split(QStringLiteral(", ")).contains(QStringLiteral("Data"))) {
      // Both halves are extended together, or the columns and the values would no longer match in
      // number.
      parts[0] += QStringLiteral(", Data");
      parts[1] += QStringLiteral(", Date()");
    }
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, NonNumerare, %1) VALUES (false, false, "
                        "false, false, %2)")
             .arg(parts.at(0), parts.at(1)));
    const int id = int(archive_->connection().lastIdentity());
    // The list is read again and placed on the new invoice, since "Avanti" works on the list's
    // current record.
    form_DB->Table3->requery();
    form_DB->Table3->locate(QStringLiteral("Id"), id);
    return id;
  }
  // Last year's invoices 1-4 (historic) and this year's 1-6; the list on
  // the historic view's selection `view`.
  void lastYearsFourAndThisYearsSix(const QString& view) {
    // Taken from the clock, because numbering follows the year of the invoice date.
    const int year = QDate::currentDate().year();
    // The first placeholder serves twice, as the invoice number and as the day in June.
    for (int n = 1; n <= 4; ++n)
      exec(QStringLiteral("INSERT INTO fattura (Num, Data, FattNota, Carico, Storico, NonNumerare) VALUES (%1, "
                          "#06/%1/%2#, false, false, true, false)")
               .arg(n)
               .arg(year - 1));
    for (int n = 1; n <= 6; ++n) invoice(QStringLiteral("Num) VALUES (%1").arg(n));
    // The query is closed before its SQL is replaced and opened again on the requested view.
    form_DB->Table3->close();
    form_DB->Table3->setSql(view);
    form_DB->Table3->open();
  }
  // "Avanti" on the current invoice, the script working the editor.
  void openEditor(const std::function<void(TForm7&, Driver&)>& script) {
    // Queued before the click: the window opens inside the click, and a script added afterwards
    // would come too late.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TForm7&>(f), d);
    });
    Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
  }
  int term = 0, bank = 0, rossi = 0;
};

TEST_F(InvoiceWindowsTest, NewInvoiceIsNumberedWithInstalmentsAndAnnullaDeletesIt) {
  // Number 6 is of this year. The historic, undated number 30 stored next does not count for the
  // new number, but its internal 41 does, hence 7 and 42 in the editor.
  invoice(QStringLiteral("Num, DatiTrasmissione_NumeroInterno) VALUES (6, 40"));
  exec(QStringLiteral("INSERT INTO fattura (Num, Carico, FattNota, Storico, DatiTrasmissione_NumeroInterno) "
                      "VALUES (30, false, false, true, 41)"));
  // Waits in the queue until "Annulla" asks its question near the end of the script.
  prompts.answerYes();
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    auto& editor = static_cast<TForm7&>(f);
    EXPECT_TRUE(editor.spdAnnulla->isVisible());
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("7"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit3")), QStringLiteral("42"));
    // Filling in the defaults does not count as a change by the user.
    EXPECT_FALSE(editor.modified);
    // Shown, not stored: its save stores it with its number (and no
    // instalment: with no row it has nothing to pay).
    EXPECT_EQ(count(QStringLiteral("fattura")), 2);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    // Leaving the first tab saves the invoice, so it is in the archive before "Annulla" and has to
    // be deleted, not just dropped.
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
    EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_NumeroInterno from fattura where Num = 7")).toInt(), 42);
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
    d.click(QStringLiteral("spdAnnulla"));
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  // Exactly one question: neither the save nor the closing may ask anything more.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  EXPECT_EQ(count(QStringLiteral("fattura")), 2);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
  // The program-wide flag for a cancelled insert must be down again, or it would still apply to
  // the next window.
  EXPECT_FALSE(core::CancellingInsert);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The exchange system refuses a file name it has received: the progressive
// of an exported invoice that was deleted is not given again, also on an
// archive made before the counter was kept.
TEST_F(InvoiceWindowsTest, ADeletedInvoicesTransmissionProgressiveIsNeverGivenAgain) {
  // Gives the archive the older layout. The first new invoice has to cope without the table and
  // start the count from the stored invoices.
  exec(QStringLiteral("DROP TABLE ContatoreProgressivoInvio"));
  invoice(QStringLiteral("Num, DatiTrasmissione_NumeroInterno, DatiTrasmissione_ProgressivoInvio) VALUES (1, 1, '1'"));
  // Adds an invoice through the windows and returns the progressive it was stored with.
  const auto addInvoice = [this] {
    modals.then([](forms::Form& f) {
      // A customer, so that the new invoice is kept when its window closes.
      Driver d(&f);
      d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
      d.click(QStringLiteral("spdIndietro"));
    });
    Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
    // The highest key belongs to the invoice just added, whatever its progressive is.
    return stored(QStringLiteral("select DatiTrasmissione_ProgressivoInvio from fattura where Id = (select max(Id) "
                                 "from fattura)"))
        .toString();
  };
  EXPECT_EQ(addInvoice(), QStringLiteral("2"));
  // Exported as IT…_00002.xml, then deleted.
  exec(QStringLiteral("UPDATE fattura SET EsportatoXml = true WHERE DatiTrasmissione_NumeroInterno = 2"));
  // Deleted with plain SQL, so the windows have no chance to take note of it. Only the stored
  // counter still remembers 2.
  exec(QStringLiteral("DELETE FROM fattura WHERE DatiTrasmissione_NumeroInterno = 2"));
  // The highest progressive left among the invoices is 1, so counting from them would give 2
  // again.
  EXPECT_EQ(addInvoice(), QStringLiteral("3"));
  EXPECT_EQ(stored(QStringLiteral("select max(Ultimo) from ContatoreProgressivoInvio")).toInt(), 3);
  // A progressive typed above the counter is passed too.
  exec(QStringLiteral("UPDATE fattura SET DatiTrasmissione_NumeroInterno = 10 WHERE DatiTrasmissione_NumeroInterno = 3"));
  // The counter stands at 3, but the highest stored number is 10. The larger of the two leads, and
  // the next is 11.
  EXPECT_EQ(addInvoice(), QStringLiteral("11"));
}

TEST_F(InvoiceWindowsTest, NewInvoiceInTheHistoricViewIsNumberedAsInTheNormalView) {
  invoice(QStringLiteral("Num) VALUES (8"));
  // A program-wide flag, so it is set back right after the click for the tests that follow.
  core::HistoricView = true;
  modals.then([](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("9"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  core::HistoricView = false;
  // The historic view does not make the new invoice historic: it is dated today and stored with
  // Storico false.
  EXPECT_EQ(count(QStringLiteral("fattura where Num = 9 and Storico = false")), 1);
}

// A new invoice closed untouched (no customer, no row), by "Indietro" or by
// the title bar, is never stored and leaves its number to the next; one
// with a customer stays.
TEST_F(InvoiceWindowsTest, ANewInvoiceClosedUntouchedIsRemovedAndItsNumberGivenBack) {
  invoice(QStringLiteral("Num) VALUES (57"));
  // The script holds work by reference, which is valid because it runs inside the click, before
  // add returns.
  const auto add = [this](const std::function<void(forms::Form&)>& work) {
    modals.then([&work](forms::Form& f) { work(f); });
    Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
    EXPECT_EQ(modals.leftOpen(), 0);
  };
  add([this](forms::Form& f) {
    EXPECT_EQ(Driver(&f).text(QStringLiteral("DBEdit2")), QStringLiteral("58"));
    // Number 58 is only shown so far: the archive still holds just invoice 57.
    EXPECT_EQ(count(QStringLiteral("fattura")), 1);
    Driver(&f).click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
  // Closing the window directly takes another way out than "Indietro" and has to leave the archive
  // just as clean.
  add([](forms::Form& f) { f.close(); });
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  // The next invoice takes 58 again; stored with a customer by going to
  // its rows, it is kept.
  add([](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("58"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    // The tab change stores the invoice, so the close that follows finds a saved invoice and keeps
    // it.
    static_cast<TForm7&>(f).PageControl1->setCurrentIndex(1);
    f.close();
  });
  EXPECT_EQ(count(QStringLiteral("fattura where Num = 58")), 1);
  EXPECT_EQ(count(QStringLiteral("fattura")), 2);
}

// Another workstation saves an invoice with the number this one's new
// invoice shows while it is open: this one's save takes the next number in
// its own transaction and says so.
TEST_F(InvoiceWindowsTest, ANewInvoiceWhoseNumberIsTakenElsewhereTakesTheNextAtItsSave) {
  invoice(QStringLiteral("Num) VALUES (57"));
  // Set inside the script and checked after it, because an ASSERT inside a lambda only leaves the
  // lambda and not the test.
  bool savedElsewhere = false;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("58"));
    // The other workstation takes 58 after this editor has shown it, so the clash can only be
    // found when the invoice is saved.
    savedElsewhere = testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, NonNumerare, Num, Data, Cliente_ID) VALUES (false, "
                        "false, false, false, 58, Date(), %1)")
             .arg(rossi)});
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Comune di Borgo"));
    d.click(QStringLiteral("spdIndietro"));
    // The new number is only announced: the save goes through and the window closes.
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  ASSERT_TRUE(savedElsewhere);
  EXPECT_EQ(prompts.lastText(),
            QStringLiteral("Attenzione il numero 58 è già di un altro documento del %1: il documento prende il numero 59")
                .arg(QDate::currentDate().year()));
  // One invoice for each number shows that 58 stayed with the other workstation and was not stored
  // twice.
  for (const int number : {57, 58, 59}) EXPECT_EQ(count(QStringLiteral("fattura where Num = %1").arg(number)), 1) << number;
  EXPECT_EQ(count(QStringLiteral("fattura")), 3);
  // No row yet: nothing to pay, so no instalment.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze s inner join fattura f on s.Fattura_ID = f.Id where f.Num = 59")), 0);
}

// "Storico" on 2019: "Aggiungi" shows the new invoice, not the 2019 one the
// list stood on, and "Annulla" drops only the new one.
TEST_F(InvoiceWindowsTest, AHistoricAddWorksOnTheNewInvoiceAndAnnullaKeepsTheOldOne) {
  invoice(QStringLiteral("Num, Data) VALUES (5, #03/05/2026#"));
  // The old invoice that the historic list stands on when the new one is added.
  exec(QStringLiteral("INSERT INTO fattura (Num, Data, FattNota, Carico, Storico, NonNumerare) VALUES (9, "
                      "#03/15/2019#, false, false, true, false)"));
  // The selection covers 2019 only, so the new invoice falls outside it and could not be found by
  // placing the list on it.
  const QString historic = QStringLiteral(
      "select * from fattura where Data >= #01/01/2019# and Data <= #12/31/2019# and Carico = false and FattNota = "
      "false order by num");
  archive::Query& invoices = *form_DB->Table3;
  invoices.close();
  invoices.setSql(historic);
  invoices.open();
  core::HistoricView = true;
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("6"));  // the new invoice, not the 2019 one
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  core::HistoricView = false;
  EXPECT_EQ(count(QStringLiteral("fattura where Num = 9")), 1);
  EXPECT_EQ(count(QStringLiteral("fattura")), 2);
  // The list must be back on its own selection, whatever query was used to show the new invoice.
  EXPECT_EQ(invoices.sql().join(u' '), historic);
}

TEST_F(InvoiceWindowsTest, NewInvoiceOfASeriesAsksTheSeriesAndNumbersWithinIt) {
  // With multiple series turned on, adding an invoice first opens the series picker.
  exec(QStringLiteral("UPDATE ditta SET FatturazioneMultipla = true"));
  exec(QStringLiteral("INSERT INTO SerieFatturazione (Serie) VALUES ('A')"));
  exec(QStringLiteral("INSERT INTO SerieFatturazione (Serie) VALUES ('B')"));
  // The lookup was opened in SetUp, before the two series existed, so it has to be read again.
  form_DB->TableSerieFatturazione->requery();
  invoice(QStringLiteral("Num, SerieFatturazione) VALUES (4, 'A'"));
  // Series B is at 9: a number taken across the series would be 10, while series A alone goes from
  // 4 to 5.
  invoice(QStringLiteral("Num, SerieFatturazione) VALUES (9, 'B'"));
  // Two windows open within one click, the picker and then the editor, so their scripts are queued
  // in that order.
  modals.then([](forms::Form& picker) {
    Driver d(&picker);
    EXPECT_EQ(picker.objectName(), QStringLiteral("frmSceltaSerieFatturazione"));
    d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("A"));
    d.click(QStringLiteral("spdAvanti"));
  });
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("5"));
    EXPECT_EQ(count(QStringLiteral("fattura")), 2);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    d.click(QStringLiteral("spdIndietro"));
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(QStringLiteral("fattura")), 3);
  EXPECT_EQ(stored(QStringLiteral("select Num from fattura where SerieFatturazione = 'A' order by Num desc")).toInt(), 5);
}

// An invoice made from the historic view of last year (numbered 7 in this
// year, dated today) and dated 15/12 of last year, which holds 1-4: the
// year's next number, 5, told on leaving the date and kept at the save,
// and the historic flag.
TEST_F(InvoiceWindowsTest, AnInvoiceMadeInTheHistoricViewAndDatedBackTakesItsYearsNextNumber) {
  const int year = QDate::currentDate().year();
  // Restores the flag when the test ends, also when an ASSERT leaves it early.
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  lastYearsFourAndThisYearsSix(QStringLiteral("select * from fattura where Storico = true and Carico = false order by Num"));
  modals.then([&, this](forms::Form& f) {
    Driver d(&f);
    // Dated today at first, so it follows this year's invoices 1-6.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit2")), QStringLiteral("7"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    salestest::retype(d, QStringLiteral("DBEdit1"), QStringLiteral("15/12/%1").arg(year - 1));
    // Moving the focus out of the date is what triggers the check of the number against the new
    // year.
    d.focus(QStringLiteral("DBEdit2"));
    // Last year holds 1-4, so the next number there is 5. The user is told before the save.
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione il numero 7 è già di un altro documento del %1: il documento prende il numero 5")
                  .arg(year - 1));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Num from fattura where Cliente_ID = %1").arg(rossi)).toInt(), 5);
  EXPECT_TRUE(stored(QStringLiteral("select Storico from fattura where Cliente_ID = %1").arg(rossi)).toBool());
  // Four old ones plus this one, while the six of the current year stay as they were.
  EXPECT_EQ(count(QStringLiteral("fattura where Year(Data) = %1").arg(year - 1)), 5);
  EXPECT_EQ(count(QStringLiteral("fattura where Year(Data) = %1").arg(year)), 6);
}

// The same invoice of the historic view dated back, then a row of 100 at
// 22 %: the invoice leaves the list's period by its own save, which is no
// deletion elsewhere: the editor stays, and the totals and instalments
// stored are those of the row.
TEST_F(InvoiceWindowsTest, AnInvoiceDatedBackOutOfTheHistoricViewKeepsItsEditorAndTheTotalsOfItsRows) {
  const int year = QDate::currentDate().year();
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  // The view covers only the first half of last year, so an invoice dated 15 December drops out of
  // the list as soon as it is saved.
  lastYearsFourAndThisYearsSix(QStringLiteral("select * from fattura where Data >= #01/01/%1# and Data <= #06/30/%1# and "
                                              "Carico = false and FattNota = false order by Num")
                                   .arg(year - 1));
  // The tail shared by the queries below: only the invoice made here has this customer.
  const QString mine = QStringLiteral(" from fattura where Cliente_ID = %1").arg(rossi);
  modals.then([&, this](forms::Form& f) {
    Driver d(&f);
    auto& editor = static_cast<TForm7&>(f);
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    salestest::retype(d, QStringLiteral("DBEdit1"), QStringLiteral("15/12/%1").arg(year - 1));
    d.focus(QStringLiteral("DBEdit2"));
    // Saves the invoice with its new date, and from here on the list no longer contains it.
    editor.PageControl1->setCurrentIndex(1);
    modals.then([](forms::Form& row) {
      Driver r(&row);
      r.focus(QStringLiteral("DBEdit4"));
      // A new row comes with a price already filled in, so it is selected for the typing to
      // replace it.
      static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
      r.type(QStringLiteral("DBEdit4"), QStringLiteral("100"));
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(row.isVisible());
    });
    d.click(QStringLiteral("spdInserisciDett"));
    // An editor that took the vanished list record for a deletion would have closed here.
    EXPECT_TRUE(f.isVisible());
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  // The text searched for is part of the notice that a record was deleted on another workstation.
  for (const forms::MessageRequest& message : prompts.messages())
    EXPECT_FALSE(message.text.contains(QStringLiteral("eliminata"))) << message.text.toStdString();
  EXPECT_EQ(stored(QStringLiteral("select Num") + mine).toInt(), 5);
  EXPECT_TRUE(stored(QStringLiteral("select Storico") + mine).toBool());
  // One row of 100 at 22 %: taxable 100, VAT 22, total 122.
  EXPECT_NEAR(stored(QStringLiteral("select TotImponibile") + mine).toDouble(), 100, 0.005);
  EXPECT_NEAR(stored(QStringLiteral("select TotImposta") + mine).toDouble(), 22, 0.005);
  EXPECT_NEAR(stored(QStringLiteral("select TotFattura") + mine).toDouble(), 122, 0.005);
  // Two instalments, as the 30/60 term asks, adding up to the same 122.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 2);
  EXPECT_NEAR(stored(QStringLiteral("select sum(s.Importo) from FatturaScadenze s inner join fattura f on s.Fattura_ID "
                                    "= f.Id where f.Cliente_ID = %1")
                         .arg(rossi))
                  .toDouble(),
              122, 0.005);
}

// With series A and PA in use, PA deleted from the list of series, and an
// invoice drawn without a series: their dates retyped as they were keep
// their numbers, 1/PA and 4 (4/A exists too), with no message.
TEST_F(InvoiceWindowsTest, InvoicesOfADeletedSeriesOrOfNoneKeepTheirNumbersWhenTheirDatesAreRetyped) {
  exec(QStringLiteral("UPDATE ditta SET FatturazioneMultipla = true"));
  // Only A is in the list of series. PA appears on an invoice but not in the list, as after its
  // deletion.
  exec(QStringLiteral("INSERT INTO SerieFatturazione (Serie) VALUES ('A')"));
  form_DB->TableSerieFatturazione->requery();
  // Series A uses the numbers 1 to 5, so 1/PA and the bare 4 would both look taken if the series
  // were ignored in the comparison.
  for (int n = 1; n <= 5; ++n)
    invoice(QStringLiteral("Num, SerieFatturazione, Cliente_ID, ModPagamento_Id) VALUES (%1, 'A', %2, %3")
                .arg(n)
                .arg(rossi)
                .arg(term));
  const int pa = invoice(
      QStringLiteral("Num, SerieFatturazione, Cliente_ID, ModPagamento_Id) VALUES (1, 'PA', %1, %2").arg(rossi).arg(term));
  const int bare = invoice(QStringLiteral("Num, Cliente_ID, ModPagamento_Id) VALUES (4, %1, %2").arg(rossi).arg(term));
  // The date the invoices already have, written as the box shows it.
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  for (const int id : {pa, bare}) {
    SCOPED_TRACE(id);
    form_DB->Table3->locate(QStringLiteral("Id"), id);
    // Drops the messages of the round before, so that the check for none covers this invoice only.
    prompts.clear();
    openEditor([&](TForm7&, Driver& d) {
      // Typed again with the same value, which still runs the check made on leaving the date.
      salestest::retype(d, QStringLiteral("DBEdit1"), today);
      d.focus(QStringLiteral("DBEdit2"));
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    // An invoice moved to the next free number of series A would show 6.
    EXPECT_EQ(stored(QStringLiteral("select Num from fattura where Id = %1").arg(id)).toInt(), id == pa ? 1 : 4);
  }
  EXPECT_EQ(stored(QStringLiteral("select SerieFatturazione from fattura where Id = %1").arg(pa)).toString(),
            QStringLiteral("PA"));
}

TEST_F(InvoiceWindowsTest, SaveChecksInOrderOnTestataWithTheirFocus) {
  // The date is given as Null on purpose of the checks: as the column is named, the helper does
  // not add today's. The total of 100 gives the instalments counted at the end something to share.
  invoice(QStringLiteral("Num, Data, TotFattura, TotImponibile) VALUES (Null, Null, 100, 100"));
  openEditor([this](TForm7& editor, Driver& d) {
    // The save starts from another tab, so the first refusal also has to bring the header tab
    // back.
    editor.PageControl1->setCurrentIndex(6);
    // An unchanged invoice is not checked at all, so a note is typed to make the save run.
    d.type(QStringLiteral("DBEdit14"), QStringLiteral("nota"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la data"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    // The faults are mended one at a time, and each "Indietro" then stops at the next one: date,
    // number, customer, payment mode.
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("03/03/2025"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il numero di fattura"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit2"));
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("12"));
    // Puts the focus on a neutral box first. The check for the customer leaves it there, whereas
    // the checks for the date and the number move it.
    d.focus(QStringLiteral("DBEdit3"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il cliente della fattura"));
    EXPECT_EQ(d.focused().toStdString(), "DBEdit3");
    // This customer brings no payment term, so the check for the payment mode still has something
    // to refuse.
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Modalità di pagamento"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBLookupComboBox6"));
    // Tells the callers of the save that it was refused. The window stays open.
    EXPECT_TRUE(editor.saveFailed);
    d.choose(QStringLiteral("DBLookupComboBox6"), QStringLiteral("30/60"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Num from fattura")).toInt(), 12);
  EXPECT_EQ(stored(QStringLiteral("select Cliente from fattura")).toString(), QStringLiteral("Rossi Srl"));
  // The customer is not a public administration, so the format is FPR12 and not FPA12.
  EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_FormatoTrasmissione from fattura")).toString(),
            QStringLiteral("FPR12"));
  // With the payment mode now chosen, the last save splits the total by the 30/60 term.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 2);
}

TEST_F(InvoiceWindowsTest, TabGuardKeepsAnUnsavableInvoiceOnTestata) {
  invoice(QStringLiteral("Num, Data, ModPagamento_Id) VALUES (3, #03/03/2025#, %1").arg(term));
  openEditor([this](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);  // nothing changed: no checks
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(editor.tabContents.front()->isVisible());
    editor.PageControl1->setCurrentIndex(0);
    // A changed number makes the tab change save first, which brings the checks into play.
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("4"));
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il cliente della fattura"));
    // The page was changed and then taken back to the header.
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    // The contents of the other tabs are hidden as well, so nothing can be entered under an
    // invoice that is not stored.
    for (QWidget* w : editor.tabContents) EXPECT_FALSE(w->isVisibleTo(&editor));
    // This customer has a payment term, so one pick satisfies both remaining checks.
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Comune di Borgo"));
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
    EXPECT_TRUE(editor.tabContents.front()->isVisibleTo(&editor));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(InvoiceWindowsTest, CustomerPickTakesFormatSplitPaymentTermsAndInstalments) {
  // Total and taxable differ, so the sum of the instalments shows which of them was scheduled.
  invoice(QStringLiteral("Num, Data, TotFattura, TotImponibile) VALUES (3, #03/03/2025#, 122, 100"));
  openEditor([](TForm7&, Driver& d) {
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Comune di Borgo"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // FPA12 follows from the customer being a public administration.
  EXPECT_EQ(stored(QStringLiteral("select DatiTrasmissione_FormatoTrasmissione from fattura")).toString(),
            QStringLiteral("FPA12"));
  // The name on documents is stored, not the one shown in the pick list.
  EXPECT_EQ(stored(QStringLiteral("select Cliente from fattura")).toString(), QStringLiteral("Comune di Borgo Documenti"));
  EXPECT_TRUE(stored(QStringLiteral("select ScissionePagamenti from fattura")).toBool());
  EXPECT_EQ(stored(QStringLiteral("select ModPagamento_Id from fattura")).toInt(), term);
  // Split payment: the instalments schedule the taxable amount.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select sum(Importo) from FatturaScadenze")).toDouble(), 100);
}

TEST_F(InvoiceWindowsTest, BankPickAndClearingReachEveryInstalment) {
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, TotFattura) VALUES (3, #03/03/2025#, "
                                        "%1, %2, 50")
                             .arg(rossi)
                             .arg(term));
  // The two instalments start without a bank, so a bank found on them can only come from the pick.
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(id));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 2)").arg(id));
  // Stored with the invoice's save, not before.
  openEditor([this](TForm7& editor, Driver& d) {
    d.choose(QStringLiteral("DBLookupComboBox5"), QStringLiteral("Banca del Borgo"));
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Banca_ID = %1").arg(bank)), 0);
    EXPECT_TRUE(editor.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Banca_ID = %1").arg(bank)), 2);
  openEditor([this](TForm7& editor, Driver& d) {
    // Backspace on the lookup clears it.
    d.key(QStringLiteral("DBLookupComboBox5"), Qt::Key_Backspace);
    EXPECT_TRUE(editor.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  // Clearing leaves two different values: 0 on the instalments and null on the invoice itself. A
  // query for invoices without a bank must not look for 0 in the header.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Banca_ID = 0")), 2);
  EXPECT_TRUE(stored(QStringLiteral("select Banca_ID from fattura")).isNull());
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The payment mode cleared: its instalments and their cash-book rows go
// with the invoice's store (a print posts it as it stands), not before.
TEST_F(InvoiceWindowsTest, ClearingThePaymentModeTakesTheInstalmentsWithTheirCashBookRows) {
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id) VALUES (3, #03/03/2025#, %1, %2")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(id));
  const int due = int(archive_->connection().lastIdentity());
  // This row belongs to the instalment and has to go with it. The one inserted next is the
  // emission row, which hangs on the invoice alone.
  exec(QStringLiteral("INSERT INTO finanzia (FatturaScadenze_Id, Fattura_ID, Tipo) VALUES (%1, %2, 'F')").arg(due).arg(id));
  exec(QStringLiteral("INSERT INTO finanzia (Fattura_ID, Tipo) VALUES (%1, '1')").arg(id));
  openEditor([this](TForm7& editor, Driver& d) {
    // Replaces the print with nothing, so that only the storing done by "Stampa" is under test.
    editor.PrintHandoff = [] {};
    d.key(QStringLiteral("DBLookupComboBox6"), Qt::Key_Backspace);
    // The cleared box is so far a pending change in the editor, and the archive still has the
    // instalment and both cash-book rows.
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 1);
    EXPECT_EQ(count(QStringLiteral("finanzia")), 2);
    EXPECT_TRUE(editor.modified);
    // Used in place of "Indietro" because a full save would refuse an invoice without a payment
    // mode.
    d.click(QStringLiteral("spdStampa"));
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
    // The emission row is the one left.
    EXPECT_EQ(count(QStringLiteral("finanzia")), 1);
    // Takes the change mark away, so that closing does not run the check for the missing payment
    // mode.
    editor.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(InvoiceWindowsTest, RowsKeepTheTotalsAndTheLastRowDeletedLeavesZero) {
  invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id) VALUES (3, #03/03/2025#, %1, %2").arg(rossi).arg(term));
  openEditor([this](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    for (int i = 0; i < 3; ++i) {
      modals.then([](forms::Form& row) {
        Driver r(&row);
        r.focus(QStringLiteral("DBEdit4"));
        static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
        // Typed with a decimal comma, as the box expects.
        r.type(QStringLiteral("DBEdit4"), QStringLiteral("0,333"));
        r.click(QStringLiteral("spdIndietro"));
      });
      d.click(QStringLiteral("spdInserisciDett"));
    }
    EXPECT_EQ(count(QStringLiteral("fattdett")), 3);
    // Three rows of 0.333 make 0.999, rounded once to 1.00. Rounding each row first would store
    // 0.99 here.
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotImponibile from fattura")).toDouble(), 1.00);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotImposta from fattura")).toDouble(), 0.22);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 1.22);
    for (int i = 0; i < 3; ++i) {
      // One answer for each deletion, queued just before its click.
      prompts.answerYes();
      d.click(QStringLiteral("spdEliminaDett"));
    }
    (void)editor;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(count(QStringLiteral("fattdett")), 0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 0);
  // A sum over no rows is null, which reads as 0, so the check holds whether the instalments are
  // gone or stand at zero.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select sum(Importo) from FatturaScadenze")).toDouble(), 0);
}

// The file already sent says 244,00: a change to the exported invoice, of a
// row or of the invoice itself, asks first; No saves nothing.
TEST_F(InvoiceWindowsTest, AChangeToAnExportedInvoiceAsksBeforeItIsSaved) {
  // The header matches the row stored next: 2 x 100 = 200, with VAT 44 and total 244.
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, EsportatoXml, TotImponibile, TotImposta, "
                                        "TotFattura) VALUES (3, #03/03/2025#, %1, %2, true, 200, 44, 244")
                             .arg(rossi)
                             .arg(term));
  // The quantity is kept in the column Um, here 2, with a price of 100 at 22 %.
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, Storico) VALUES (%1, 1, 'Trasporto', 2, 100, 0, 22, 200, false)")
           .arg(id));
  const QString question = QStringLiteral(
      "Attenzione: la fattura è già stata esportata in formato elettronico e il file già inviato non corrisponderà più "
      "a quanto si salva. Un documento inviato al Sistema di Interscambio si corregge con una nota di credito, non "
      "modificandolo. Salvare comunque le modifiche ?");
  openEditor([&, this](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    // "No" comes first, because its round must leave the archive as it was for the "Sì" round to
    // start from 244.
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(yes);
      modals.then([&, yes](forms::Form& row) {
        Driver r(&row);
        auto* quantity = static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit3")));
        r.focus(QStringLiteral("DBEdit3"));
        quantity->selectAll();
        r.type(QStringLiteral("DBEdit3"), QStringLiteral("3"));
        prompts.clear();
        yes ? prompts.answerYes() : prompts.answerNo();
        if (!yes) prompts.answerNo();  // "Uscire senza salvare?"
        r.click(QStringLiteral("spdIndietro"));
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_EQ(prompts.messages()[0].text, question);
        // Both queued answers have been used, which shows that the second question really came
        // after "No".
        EXPECT_EQ(prompts.unused(), 0);
        EXPECT_EQ(prompts.unexpected(), 0);
        // After "No" to both questions the row window stays open with its input. After "Sì" it is
        // closed.
        EXPECT_EQ(row.isVisible(), !yes);
        // A quantity of 3 gives 3 x 100 x 1.22 = 366.
        EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), yes ? 366 : 244);
        if (row.isVisible()) row.close();
      });
      d.click(QStringLiteral("spdAvantiDett"));
      if (!yes) {
        // The refused change is still pending in the row table. It is dropped and read again, so
        // that the second round starts from the stored quantity.
        form_DB->Table4->cancel();
        form_DB->Table4->requery();
      }
    }
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Um from fattdett")).toDouble(), 3);
    // A row deleted: asked as well; No keeps the row and the totals.
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(yes);
      prompts.clear();
      prompts.answerYes();  // "Sei sicuro di voler eliminare il record ?"
      // The answers are taken in the order of the questions: first the usual one about deleting,
      // then the one about the exported file.
      yes ? prompts.answerYes() : prompts.answerNo();
      d.click(QStringLiteral("spdEliminaDett"));
      EXPECT_EQ(prompts.lastText(), question);
      EXPECT_EQ(count(QStringLiteral("fattdett")), yes ? 0 : 1);
      // The last row deleted takes the total to 0. Refused, it stays at the 366 of the round
      // before.
      EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), yes ? 0 : 366);
    }
    // The invoice itself: a field the file carries typed, No keeps it
    // unsaved in the editor.
    editor.PageControl1->setCurrentIndex(6);
    // This box holds the Causale, which belongs to the exported file. The note in DBEdit14 does
    // not.
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("reso"));
    prompts.clear();
    prompts.answerNo();
    prompts.answerNo();  // "Uscire senza salvare?"
    d.click(QStringLiteral("spdIndietro"));
    // The question about the file and then the one about leaving: "No" to both keeps the editor
    // open with the text typed.
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, question);
    EXPECT_TRUE(prompts.messages()[1].text.startsWith(u"Uscire senza salvare?")) << prompts.lastText().toStdString();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(editor.saveFailed);
    // The same pending text is saved on the second try, now with a single question.
    prompts.answerYes();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Causale from fattura where Id = %1").arg(id)).toString(), QStringLiteral("reso"));
  // Saving a changed invoice does not take the exported mark away, so the next change asks again.
  EXPECT_TRUE(stored(QStringLiteral("select EsportatoXml from fattura")).toBool());
  // An invoice not exported is saved without the question.
  invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id) VALUES (4, #03/03/2025#, %1, %2").arg(rossi).arg(term));
  openEditor([this](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(6);
    d.type(QStringLiteral("DBEdit14"), QStringLiteral("nota"));
    prompts.clear();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

// On an exported invoice the customer's and the payment mode's pickers,
// which store and rebuild the instalments at once, ask first: "No" leaves
// the archive as sent and the boxes as they were; "Sì" goes on.
TEST_F(InvoiceWindowsTest, TheCustomerAndPaymentModePicksOfAnExportedInvoiceAskBeforeStoring) {
  // A second term with a single instalment at 60 days, so that a change of payment mode shows in
  // the number of instalments.
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('60', 1, 60)"));
  const int sixty = int(archive_->connection().lastIdentity());
  // The lookup was opened before this term existed.
  form_DB->TableModPaga->requery();
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, Cliente, ModPagamento_Id, EsportatoXml, TotImponibile, "
                                        "TotImposta, TotFattura) VALUES (3, #03/03/2025#, %1, 'Rossi Srl', %2, true, "
                                        "100, 22, 122")
                             .arg(rossi)
                             .arg(term));
  // Two halves of the total of 122, in line with the 30/60 term.
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Importo) VALUES (%1, 1, 61)").arg(id));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Importo) VALUES (%1, 2, 61)").arg(id));
  // The state of the archive as the file was sent, checked after each refusal and also before the
  // final save.
  const auto asSent = [&, this] {
    EXPECT_EQ(stored(QStringLiteral("select Cliente_ID from fattura")).toInt(), rossi);
    EXPECT_EQ(stored(QStringLiteral("select ModPagamento_Id from fattura")).toInt(), term);
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(id)), 2);
  };
  openEditor([&, this](TForm7&, Driver& d) {
    // For each box: the value picked, and the value that must be shown again after "No".
    const struct {
      const char* box;
      const char* choice;
      const char* shown;
    } picks[] = {{"DBLookupComboBox2", "Comune di Borgo", "Rossi Srl"}, {"DBLookupComboBox6", "60", "30/60"}};
    for (const auto& p : picks) {
      SCOPED_TRACE(p.box);
      prompts.clear();
      prompts.answerNo();
      d.choose(QString::fromLatin1(p.box), QString::fromLatin1(p.choice));
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Attenzione: la fattura è già stata esportata")))
          << prompts.lastText().toStdString();
      // The box itself goes back. Showing the refused value would promise something that is not
      // stored.
      EXPECT_EQ(d.text(QString::fromLatin1(p.box)), QString::fromLatin1(p.shown));
      asSent();
    }
    // Both picks were taken back, so there is nothing to save and no further question comes.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.unexpected(), 0);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  asSent();
  EXPECT_TRUE(stored(QStringLiteral("select EsportatoXml from fattura")).toBool());
  // "Sì": the new payment mode is stored with its one instalment.
  openEditor([&, this](TForm7&, Driver& d) {
    prompts.clear();
    // Answers the question asked at the pick. The save then asks once more, and its answer is
    // queued separately.
    prompts.answerYes();
    d.choose(QStringLiteral("DBLookupComboBox6"), QStringLiteral("60"));
    // Stored by the save, after its own question.
    asSent();
    prompts.answerYes();
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // The new payment mode has replaced the old one, and its two instalments of 61 have given way to
  // a single one.
  EXPECT_EQ(stored(QStringLiteral("select ModPagamento_Id from fattura")).toInt(), sixty);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(id)), 1);
}

// On an exported invoice the order references and the attachments, which
// its file carries, ask before an add, a delete or a change is stored: "No"
// leaves them as sent. A note of the order reference is not asked about.
TEST_F(InvoiceWindowsTest, AnExportedInvoicesOrderReferencesAndAttachmentsAskBeforeStoring) {
  QTemporaryDir dir;
  QFile file(dir.filePath(QStringLiteral("ddt.pdf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // A small real file, so that the stored attachment has a path that exists on disk.
  file.write("%PDF-1.4");
  file.close();
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, EsportatoXml) VALUES (3, "
                                        "#03/03/2025#, %1, %2, true")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO OrdiniClienti (Fattura_ID, Numero, Data) VALUES (%1, 'ORD-7', #03/01/2025#)")
           .arg(id));
  exec(QStringLiteral("INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, DescrizioneAttachment, "
                      "PercorsoCompleto) VALUES (%1, 'ddt.pdf', 'Documento', '%2')")
           .arg(id)
           .arg(file.fileName()));
  // Only the start of the question is compared, enough to tell it from the other messages.
  const auto isQuestion = [](const QString& text) {
    return text.startsWith(QStringLiteral("Attenzione: la fattura è già stata esportata"));
  };
  // The two tabs behave alike and differ only in page, button names, box and table, so one loop
  // serves both.
  const struct {
    int page;
    const char *remove, *add, *edit, *box, *table, *column;
  } tabs[] = {{3, "SpeedButton13", "SpeedButton18", "SpeedButton20", "DBEdit1", "OrdiniClienti", "Numero"},
              {5, "spdEliminaAllegato", "spdInserisciAllegato", "spdModificaAllegato", "DBEdit4", "Fattura_Allegati",
               "DescrizioneAttachment"}};
  openEditor([&, this](TForm7& editor, Driver& d) {
    for (const auto& t : tabs) {
      SCOPED_TRACE(t.table);
      const QString table = QString::fromLatin1(t.table);
      const QString value = QStringLiteral("select %1 from %2").arg(QString::fromLatin1(t.column), table);
      // Remembered to compare with after the refused change.
      const QString before = stored(value).toString();
      editor.PageControl1->setCurrentIndex(t.page);
      prompts.clear();
      // The question comes before a window for the new record opens, and no script is queued for
      // one here.
      prompts.answerNo();
      d.click(QString::fromLatin1(t.add));
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
      EXPECT_EQ(count(table), 1);

      prompts.clear();
      prompts.answerYes();  // the delete's own question
      prompts.answerNo();
      d.click(QString::fromLatin1(t.remove));
      // The delete asks twice, first its own question and then the one about the file. "No" to the
      // second keeps the record.
      ASSERT_EQ(prompts.messages().size(), 2u);
      EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
      EXPECT_EQ(count(table), 1);

      modals.then([&, this](forms::Form& record) {
        Driver r(&record);
        // Changes a field that the file carries: the order number on one tab, the description of
        // the attachment on the other.
        salestest::retype(r, QString::fromLatin1(t.box), QStringLiteral("cambiato"));
        prompts.clear();
        prompts.answerNo();
        prompts.answerYes();  // "Uscire senza salvare?"
        r.click(QStringLiteral("spdIndietro"));
        // "No" to saving leads to the question about leaving, and "Sì" to that closes the window
        // with nothing stored.
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_TRUE(isQuestion(prompts.messages()[0].text)) << prompts.messages()[0].text.toStdString();
        EXPECT_FALSE(record.isVisible());
        if (record.isVisible()) record.close();
      });
      d.click(QString::fromLatin1(t.edit));
      // Read from the archive again: the text typed must not have got through.
      EXPECT_EQ(stored(value).toString(), before);
    }
    // The order's note is no part of the file.
    editor.PageControl1->setCurrentIndex(3);
    modals.then([&, this](forms::Form& record) {
      Driver r(&record);
      // This box holds the note of the order, which is stored straight away even though the
      // invoice is exported.
      r.type(QStringLiteral("DBEdit6"), QStringLiteral("telefonato"));
      prompts.clear();
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      if (record.isVisible()) record.close();
    });
    d.click(QStringLiteral("SpeedButton20"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Note from OrdiniClienti")).toString(), QStringLiteral("telefonato"));
  EXPECT_EQ(prompts.unexpected(), 0);
}

// An invoice dated in a quarter whose VAT settlement is stored: a change of
// a row, of the header or its delete says so before anything is stored,
// and "No" stores nothing.
TEST_F(InvoiceWindowsTest, AChangeOrDeleteInASettledVatPeriodIsToldBeforeItIsStored) {
  // The sales windows ask about settled periods through this replaceable function. The test
  // connects it to the accounting part and has the former one restored at the end.
  const QScopedValueRollback<std::function<QString(archive::Connection&, const QDate&)>> settled(
      SettledVatPeriod, &accounting::SettledSalesPeriodOf);
  // The first quarter of 2025 is settled with the amounts of the invoice below, taxable 300 and
  // VAT 66.
  exec(QStringLiteral("INSERT INTO ContabilitaChiusuraIvaTrimestre (Anno, Trimestre, VenditaImponibile, VenditaImposta) "
                      "VALUES (2025, 1, 300, 66)"));
  // Dated 3 March, so within the settled quarter. The row stored next matches it: 3 x 100 = 300,
  // total 366.
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, TotImponibile, TotImposta, TotFattura) "
                                        "VALUES (3, #03/03/2025#, %1, %2, 300, 66, 366")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, Storico) VALUES (%1, 1, 'Trasporto', 3, 100, 0, 22, 300, false)")
           .arg(id));
  // Only the start of the message: the wording after it depends on what is being done.
  const QString notice = QStringLiteral("Attenzione: la liquidazione IVA del 1° trimestre 2025 è già stata registrata");
  openEditor([&, this](TForm7& editor, Driver& d) {
    // A row changed, answered No: the totals stay as settled.
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&, this](forms::Form& row) {
      Driver r(&row);
      salestest::retype(r, QStringLiteral("DBEdit3"), QStringLiteral("4"));
      prompts.clear();
      // Refuses the change to the settled period. The answer after it then agrees to leave the row
      // window.
      prompts.answerNo();
      prompts.answerYes();  // "Uscire senza salvare?"
      r.click(QStringLiteral("spdIndietro"));
      ASSERT_FALSE(prompts.messages().empty());
      EXPECT_TRUE(prompts.messages()[0].text.startsWith(notice)) << prompts.messages()[0].text.toStdString();
      if (row.isVisible()) row.close();
    });
    d.click(QStringLiteral("spdAvantiDett"));
    // Drops the refused quantity from the row table before the archive is compared and the editor
    // used further.
    form_DB->Table4->cancel();
    form_DB->Table4->requery();
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 366);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Um from fattdett")).toDouble(), 3);
    // The header's date moved out of the quarter: asked too.
    editor.PageControl1->setCurrentIndex(0);
    // The new date lies in the second quarter, which is not settled. The notice comes because of
    // the quarter the invoice would leave.
    salestest::retype(d, QStringLiteral("DBEdit1"), QStringLiteral("05/05/2025"));
    prompts.clear();
    prompts.answerNo();
    prompts.answerYes();  // "Uscire senza salvare?"
    d.click(QStringLiteral("spdIndietro"));
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_TRUE(prompts.messages()[0].text.startsWith(notice)) << prompts.messages()[0].text.toStdString();
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // The date of the settled quarter is still the stored one.
  EXPECT_EQ(stored(QStringLiteral("select Data from fattura")).toDate(), QDate(2025, 3, 3));
  // Its delete: told in the question; No keeps it.
  form_DB->Table3->requery();
  // "Elimina" works on the current record of the list, so the list is placed on this invoice
  // again.
  form_DB->Table3->locate(QStringLiteral("Id"), id);
  prompts.clear();
  prompts.answerNo();
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdElimina"));
  EXPECT_TRUE(prompts.lastText().startsWith(notice)) << prompts.lastText().toStdString();
  // Notice and question come in one message, with a single answer for both.
  EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral("Sei sicuro di voler eliminare la fattura?")));
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  // Outside a settled period nothing more is said.
  exec(QStringLiteral("DELETE FROM ContabilitaChiusuraIvaTrimestre"));
  prompts.clear();
  prompts.answerNo();
  Driver(frmGrigliaFatture.get()).click(QStringLiteral("spdElimina"));
  // With the settlement gone, the message is the plain question alone, without any text before it.
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la fattura?"));
}

// "No" to the question before changing an exported invoice always leaves a
// way out: "Uscire senza salvare?" on "Indietro", Escape and the title bar
// of the invoice editor and of the row editor, with nothing stored; "Inserisci"
// asks before it stores anything; a note changed asks nothing; and the flag
// is the archive's, set by another workstation after the editor opened.
TEST_F(InvoiceWindowsTest, AnExportedInvoiceAnsweredNoIsLeftWithNothingStored) {
  // Not exported when the editor opens: the mark is set later from outside, to show that the
  // archive is asked and not the editor's copy.
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, EsportatoXml, TotImponibile, TotImposta, "
                                        "TotFattura) VALUES (3, #03/03/2025#, %1, %2, false, 200, 44, 244")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, Storico) VALUES (%1, 1, 'Trasporto', 2, 100, 0, 22, 200, false)")
           .arg(id));
  // The three ways out of a window, each tried on the row editor and on the invoice editor.
  enum class Way { Indietro, Escape, TitleBar };
  // Escape is sent to a control, which is why the box is passed in. The other two ways do not use
  // it.
  const auto leave = [](Driver& w, Way way, const QString& box) {
    if (way == Way::Indietro) w.click(QStringLiteral("spdIndietro"));
    if (way == Way::Escape) w.key(box, Qt::Key_Escape);
    if (way == Way::TitleBar) w.closeFromTitleBar();
    forms::testkit::settle();
  };
  const auto isQuestion = [](const QString& text) { return text.startsWith(u"Attenzione: la fattura è già stata esportata"); };
  for (const Way way : {Way::Indietro, Way::Escape, Way::TitleBar}) {
    SCOPED_TRACE(int(way));
    openEditor([&, this](TForm7& editor, Driver& d) {
      // Exported meanwhile by another workstation.
      exec(QStringLiteral("UPDATE fattura SET EsportatoXml = true WHERE Id = %1").arg(id));
      // The rows are on this page, and moving there with nothing changed stores nothing.
      editor.PageControl1->setCurrentIndex(1);
      modals.then([&](forms::Form& row) {
        Driver r(&row);
        r.focus(QStringLiteral("DBEdit3"));
        static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit3")))->selectAll();
        r.type(QStringLiteral("DBEdit3"), QStringLiteral("3"));
        prompts.clear();
        // Refuses the save. The next answer accepts leaving without it.
        prompts.answerNo();
        prompts.answerYes();  // "Uscire senza salvare?"
        leave(r, way, QStringLiteral("DBEdit3"));
        // Exactly these two questions, whichever way out was taken.
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_TRUE(isQuestion(prompts.messages()[0].text)) << prompts.messages()[0].text.toStdString();
        EXPECT_TRUE(prompts.messages()[1].text.startsWith(u"Uscire senza salvare?"));
        EXPECT_FALSE(row.isVisible());
        if (row.isVisible()) row.close();
      });
      d.click(QStringLiteral("spdAvantiDett"));
      // The quantity typed was 3, while the archive keeps 2 and the total 244.
      EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Um from fattdett")).toDouble(), 2);
      EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 244);
      // "Inserisci" answered No stores nothing.
      prompts.clear();
      prompts.answerNo();
      // No window script is queued, because after "No" no row window may open.
      d.click(QStringLiteral("spdInserisciDett"));
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_TRUE(isQuestion(prompts.lastText()));
      EXPECT_EQ(count(QStringLiteral("fattdett")), 1);
      EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 244);
      // The header: a field the file carries, then the way out.
      editor.PageControl1->setCurrentIndex(6);
      // The Causale is part of the exported file, so changing it asks the question.
      d.type(QStringLiteral("DBEdit13"), QStringLiteral("reso"));
      prompts.clear();
      prompts.answerNo();
      prompts.answerYes();  // "Uscire senza salvare?"
      leave(d, way, QStringLiteral("DBEdit13"));
      ASSERT_EQ(prompts.messages().size(), 2u);
      EXPECT_TRUE(isQuestion(prompts.messages()[0].text));
      EXPECT_FALSE(editor.isVisible());
      if (editor.isVisible()) editor.close();
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    // The text typed in the header did not reach the archive on this way out either.
    EXPECT_TRUE(stored(QStringLiteral("select Causale from fattura where Id = %1").arg(id)).toString().isEmpty());
    // Each answer queued was asked for and no question came without one.
    EXPECT_EQ(prompts.unused(), 0);
    EXPECT_EQ(prompts.unexpected(), 0);
    // Taken back so that the next round again opens an invoice that is not exported.
    exec(QStringLiteral("UPDATE fattura SET EsportatoXml = false WHERE Id = %1").arg(id));
  }
  // A note, which the file does not carry, is saved without the question.
  exec(QStringLiteral("UPDATE fattura SET EsportatoXml = true WHERE Id = %1").arg(id));
  openEditor([&, this](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(6);
    d.type(QStringLiteral("DBEdit14"), QStringLiteral("nota"));
    prompts.clear();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // Stored without a question, although the invoice is marked as exported.
  EXPECT_EQ(stored(QStringLiteral("select Note from fattura where Id = %1").arg(id)).toString(), QStringLiteral("nota"));
}

// A row's price changed while another workstation reads the archive: the
// commit of the row with the invoice's totals and instalments is refused,
// "No" to leaving keeps the input, and "Indietro" again, once the reader is
// gone, stores the row and the totals of the rows.
TEST_F(InvoiceWindowsTest, ARowSavedAgainAfterARefusedCommitStoresTheTotalsToo) {
  // Starts from header totals that agree with the single row stored next: 200, 44 and 244.
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, TotImponibile, TotImposta, TotFattura) "
                                        "VALUES (3, #03/03/2025#, %1, %2, 200, 44, 244")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, ValoreTotale, TipoRiga, Storico) VALUES (%1, 1, 'Trasporto', 2, 100, 0, 22, "
                      "200, 244, 'A', false)")
           .arg(id));
  openEditor([&, this](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&, this](forms::Form& row) {
      Driver r(&row);
      r.focus(QStringLiteral("DBEdit4"));
      static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
      // With the quantity 2 this makes 220.50 taxable and 269.01 with VAT, the amounts checked at
      // the end.
      r.type(QStringLiteral("DBEdit4"), QStringLiteral("110,25"));
      {
        // The reader lives only inside this block. Its end releases the archive, and the second
        // "Indietro" can then commit.
        testsupport::HoldingReader reader(archive_->path());
        ASSERT_TRUE(reader.holding());
        prompts.clear();
        // Answers the question about leaving, so that the typed price stays in the window.
        prompts.answerNo();
        r.click(QStringLiteral("spdIndietro"));
      }
      // The refused commit is reported first, then comes the question whether to leave without
      // saving.
      ASSERT_EQ(prompts.messages().size(), 2u) << prompts.lastText().toStdString();
      EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("Un'altra postazione sta scrivendo")))
          << prompts.messages()[0].text.toStdString();
      // Only what the user typed is at stake.
      EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("ValoreUnitario"))) << prompts.lastText().toStdString();
      // The recomputed totals are the program's own work, so the question must not list them as
      // input that would be lost.
      EXPECT_FALSE(prompts.lastText().contains(QStringLiteral("TotFattura"))) << prompts.lastText().toStdString();
      EXPECT_TRUE(row.isVisible());
      // Header and row are committed together, so after the refusal both still have their old
      // values.
      EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 244);
      EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreUnitario from fattdett")).toDouble(), 100);

      prompts.clear();
      // The second attempt must write the totals again and not only the row, although they were
      // already computed once.
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      EXPECT_FALSE(row.isVisible());
    });
    d.click(QStringLiteral("spdAvantiDett"));
    // Clears the change mark, so that closing the invoice does not save it again and cover up
    // totals the row's save failed to store.
    editor.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select ValoreUnitario from fattdett")).toDouble(), 110.25);
  const double rows = stored(QStringLiteral("select sum(ValoreTotale) from fattdett")).toDouble();
  EXPECT_NEAR(rows, 269.01, 0.005);
  // The header must agree with the rows as stored, which is the real point of saving twice.
  EXPECT_NEAR(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), rows, 0.005);
  EXPECT_NEAR(stored(QStringLiteral("select TotImponibile from fattura")).toDouble(), 220.5, 0.005);
}

// Another workstation changes a row's price and the totals while this one
// has the invoice open: "Inserisci" on "Righe" adds the row, no conflict is
// reported, and the header's totals are those of the rows as stored.
TEST_F(InvoiceWindowsTest, ARowInsertedAgainstTotalsChangedElsewhereTakesTheTotalsOfTheStoredRows) {
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, TotImponibile, TotImposta, TotFattura) "
                                        "VALUES (3, #03/03/2025#, %1, %2, 300, 66, 366")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, ValoreTotale, NumeroRiga, TipoRiga, Storico) VALUES (%1, 'Trasporto', 1, "
                      "300, 0, 22, 300, 366, 1, 'A', false)")
           .arg(id));
  // Both helpers read the archive afresh at each call, so they see what the other workstation has
  // written.
  const auto rowsTaxable = [&] { return stored(QStringLiteral("select sum(TotaleImponibile) from fattdett")).toDouble(); };
  const auto headerTaxable = [&] { return stored(QStringLiteral("select TotImponibile from fattura")).toDouble(); };
  openEditor([&](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    // Changed behind the open editor: the row and the header go from 300 to 250, while this editor
    // still holds the old amounts.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("UPDATE fattdett SET ValoreUnitario = 250, TotaleImponibile = 250, ValoreTotale = 305"),
         QStringLiteral("UPDATE fattura SET TotImponibile = 250, TotImposta = 55, TotFattura = 305")}));
    // The new row is saved just as it is offered and adds 1 to the taxable amount.
    modals.then([](forms::Form& row) { Driver(&row).click(QStringLiteral("spdIndietro")); });
    d.click(QStringLiteral("spdInserisciDett"));
    // The header differs from the copy read when the editor opened, but the totals are computed
    // and not typed, so no conflict may be reported.
    for (const forms::MessageRequest& message : prompts.messages())
      EXPECT_FALSE(message.text.contains(QStringLiteral("un'altra postazione"))) << message.text.toStdString();
    EXPECT_EQ(count(QStringLiteral("fattdett")), 2);
    EXPECT_DOUBLE_EQ(rowsTaxable(), 251);
    // 250 + 1. Totals built on the editor's old copy of the first row would give 301.
    EXPECT_DOUBLE_EQ(headerTaxable(), 251);
    editor.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_DOUBLE_EQ(rowsTaxable(), headerTaxable());
  // The stored total includes the VAT: 251 x 1.22 = 306.22.
  EXPECT_NEAR(stored(QStringLiteral("select TotFattura from fattura")).toDouble(), 251 * 1.22, 0.005);
}

// A new row ("Aggiungi" on "Righe") whose save the archive refuses: Yes
// to "Uscire senza salvare?" leaves the invoice as before "Aggiungi", as
// "Annulla" does; No and "Indietro" once the price is mended store it once
// with its totals.
TEST_F(InvoiceWindowsTest, ANewRowLeftAfterARefusedSaveLeavesTheInvoiceAsBeforeAggiungi) {
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, TotImponibile, TotImposta, TotFattura) "
                                        "VALUES (3, #03/03/2025#, %1, %2, 200, 44, 244")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, "
                      "TotaleImponibile, ValoreTotale, NumeroRiga, TipoRiga, Storico) VALUES (%1, 'Trasporto', 2, "
                      "100, 0, 22, 200, 244, 1, 'A', false)")
           .arg(id));
  // Refuses only a price of 50, so the same row goes through as soon as the price is changed.
  testsupport::AddRefusingTrigger(archive_->path(), QStringLiteral("no_fifty"),
                                  QStringLiteral("BEFORE INSERT ON fattdett WHEN NEW.ValoreUnitario = 50"));
  const auto total = [&] { return stored(QStringLiteral("select TotFattura from fattura")).toDouble(); };
  // The round that leaves comes first and must change nothing, so the second one starts from the
  // same single row and the total of 244.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    openEditor([&](TForm7& editor, Driver& d) {
      editor.PageControl1->setCurrentIndex(1);
      modals.then([&](forms::Form& row) {
        Driver r(&row);
        static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
        r.type(QStringLiteral("DBEdit4"), QStringLiteral("50"));
        prompts.clear();
        // Answers the question that follows the refused save: "Sì" gives the new row up, "No" goes
        // back to it.
        if (leave) prompts.answerYes();
        else prompts.answerNo();
        r.click(QStringLiteral("spdIndietro"));
        EXPECT_TRUE(prompts.lastText().startsWith(u"Uscire senza salvare?")) << prompts.lastText().toStdString();
        if (!leave) {
          EXPECT_TRUE(row.isVisible());
          static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
          // A price the trigger accepts. The row already refused once is now stored, and only
          // once.
          r.type(QStringLiteral("DBEdit4"), QStringLiteral("60"));
          r.click(QStringLiteral("spdIndietro"));
        }
        EXPECT_FALSE(row.isVisible());
        if (row.isVisible()) row.close();
      });
      d.click(QStringLiteral("spdInserisciDett"));
      EXPECT_EQ(count(QStringLiteral("fattdett")), leave ? 1 : 2);
      // The list in the editor must agree with the archive: a row given up may not stay visible
      // there.
      EXPECT_EQ(form_DB->Table4->recordCount(), leave ? 1 : 2);
      // With the second row the taxable amount is 200 + 60 = 260, which makes 317.20 with VAT.
      EXPECT_NEAR(total(), leave ? 244 : 260 * 1.22, 0.005);
      editor.modified = false;
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_EQ(modals.leftOpen(), 0);
  }
  EXPECT_EQ(count(QStringLiteral("fattdett")), 2);
  EXPECT_NEAR(total(), 260 * 1.22, 0.005);
  EXPECT_EQ(prompts.unexpected(), 0);
}

// A new row and a new fee row left while another workstation holds the
// archive: the invoice, its rows, totals and instalments as before
// "Aggiungi"; No and a later save store the row once, with the total.
TEST_F(InvoiceWindowsTest, ANewRowLeftWhileTheArchiveIsHeldLeavesTheInvoiceAsBefore) {
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id) VALUES (3, #03/03/2025#, %1, %2")
                             .arg(rossi)
                             .arg(term));
  // Limited to this invoice and read from the archive at each call.
  const auto total = [&] { return stored(QStringLiteral("select TotFattura from fattura where Id = %1").arg(id)).toDouble(); };
  const auto instalments = [&] {
    return stored(QStringLiteral("select sum(Importo) from FatturaScadenze where Fattura_ID = %1").arg(id)).toDouble();
  };
  // The first button adds an ordinary row and the second a fee row. Both must behave alike when
  // the archive is held.
  for (const char* add : {"spdInserisciDett", "SpeedButton21"}) {
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(add) + (leave ? ", left" : ", saved later"));
      // Taken anew in each round, because rows stored in an earlier round stay and the totals
      // grow.
      const int rows = count(QStringLiteral("fattdett"));
      const double before = total();
      const double due = instalments();
      openEditor([&](TForm7& editor, Driver& d) {
        editor.PageControl1->setCurrentIndex(1);
        // The shared driver opens the new row, tries to save it while the archive is held, and
        // then leaves it or saves it later.
        salestest::AddRowWhileHeld(modals, prompts, archive_->path(), d, QString::fromLatin1(add), leave);
        editor.modified = false;
        d.click(QStringLiteral("spdIndietro"));
      });
      EXPECT_EQ(modals.leftOpen(), 0);
      // A save repeated after the refusal must not store the row twice.
      EXPECT_EQ(count(QStringLiteral("fattdett")), leave ? rows : rows + 1);
      if (leave) {
        EXPECT_DOUBLE_EQ(total(), before);
        // The instalments are rebuilt along with the totals, so a row given up must leave them
        // unchanged as well.
        EXPECT_DOUBLE_EQ(instalments(), due);
      } else {
        // The row saved later brings 40 taxable, so the total rises by 48.80.
        EXPECT_NEAR(total(), before + 40 * 1.22, 0.005);
      }
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(InvoiceWindowsTest, StampaPostsUncheckedChangesAndAsksReport8) {
  // Without a customer and a payment mode: "Indietro" would refuse this invoice, while "Stampa"
  // prints it as it stands.
  invoice(QStringLiteral("Num) VALUES (3"));
  int printed = 0;
  openEditor([&](TForm7& editor, Driver& d) {
    // Notes the report number at the moment of the print and prints nothing.
    editor.PrintHandoff = [&] { printed = core::ReportNumber; };
    editor.PageControl1->setCurrentIndex(6);
    d.type(QStringLiteral("DBEdit14"), QStringLiteral("urgente"));
    d.click(QStringLiteral("spdStampa"));
    // Stored before the print, since the report is made from the archive's data.
    EXPECT_EQ(stored(QStringLiteral("select Note from fattura")).toString(), QStringLiteral("urgente"));
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(printed, 8);
    // The invoice would fail the checks on closing, so its change mark is taken away.
    editor.modified = false;
    editor.PageControl1->setCurrentIndex(2);
    d.click(QStringLiteral("SpeedButton15"));
    // The button on this tab asks for another report, number 26.
    EXPECT_EQ(printed, 26);
    editor.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
}

// "Stampa" stores the pending change before it prints: on an exported
// invoice a change its file carries is asked about first, and "No" stores
// and prints nothing.
TEST_F(InvoiceWindowsTest, StampaOfAnExportedInvoiceAsksBeforeItStoresTheChange) {
  // Customer and payment mode are filled in, so any question that comes can only concern the
  // export.
  invoice(QStringLiteral("Num, Cliente_ID, ModPagamento_Id, EsportatoXml) VALUES (3, %1, %2, true")
              .arg(rossi)
              .arg(term));
  // Stays 0 until the print is called, as no report has that number in these checks.
  int printed = 0;
  openEditor([&, this](TForm7& editor, Driver& d) {
    editor.PrintHandoff = [&] { printed = core::ReportNumber; };
    editor.PageControl1->setCurrentIndex(6);
    d.type(QStringLiteral("DBEdit13"), QStringLiteral("reso"));
    prompts.clear();
    // No to the question stops the whole action: the text is not stored, and there is no print of
    // an invoice that differs from the archive.
    prompts.answerNo();
    d.click(QStringLiteral("spdStampa"));
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Attenzione: la fattura è già stata esportata")))
        << prompts.lastText().toStdString();
    EXPECT_TRUE(stored(QStringLiteral("select Causale from fattura")).toString().isEmpty());
    EXPECT_EQ(printed, 0);
    // The typed text is still pending in the editor, so a second click asks again without any new
    // typing.
    prompts.clear();
    prompts.answerYes();
    d.click(QStringLiteral("spdStampa"));
    // Stored first and then printed, as on an invoice that is not exported.
    EXPECT_EQ(stored(QStringLiteral("select Causale from fattura")).toString(), QStringLiteral("reso"));
    EXPECT_EQ(printed, 8);
    editor.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(InvoiceWindowsTest, FilterBoxesAndAnUnmatchedOrderNumber) {
  // The SQL date is month first, so this is 10 January and the next one 10 February.
  const int a = invoice(QStringLiteral("Num, Data) VALUES (1, #01/10/2025#"));
  invoice(QStringLiteral("Num, Data) VALUES (2, #02/10/2025#"));
  // Only the first invoice has an order, so the search for its number must leave one line.
  exec(QStringLiteral("INSERT INTO OrdiniClienti (Numero, Fattura_ID) VALUES ('ORD-1', %1)").arg(a));
  Driver d(frmGrigliaFatture.get());
  // Lower case and only part of the number: the search finds ORD-1 all the same.
  d.type(QStringLiteral("Edit1"), QStringLiteral("ord-"));
  d.click(QStringLiteral("Filtra"));
  EXPECT_EQ(form_DB->Table3->recordCount(), 1);
  // No order contains this text. The list must become empty and not fall back to all invoices.
  d.type(QStringLiteral("Edit1"), QStringLiteral("x"));
  d.key(QStringLiteral("Edit1"), Qt::Key_Return);
  EXPECT_EQ(form_DB->Table3->recordCount(), 0);
  // This button empties the boxes and shows both invoices again.
  d.click(QStringLiteral("BitBtn3"));
  EXPECT_EQ(form_DB->Table3->recordCount(), 2);
  d.type(QStringLiteral("txtDaNumero"), QStringLiteral("2"));
  // Return in a box filters just like the "Filtra" button.
  d.key(QStringLiteral("txtDaNumero"), Qt::Key_Return);
  EXPECT_EQ(form_DB->Table3->recordCount(), 1);
  // Escape in a date box empties it and filters again, back in "Dal numero".
  d.click(QStringLiteral("BitBtn3"));
  d.focus(QStringLiteral("maskAData"));
  // Lies between the two invoices, so only the one of 10 January remains.
  d.type(QStringLiteral("maskAData"), QStringLiteral("15/01/2025"));
  d.key(QStringLiteral("maskAData"), Qt::Key_Return);
  EXPECT_EQ(form_DB->Table3->recordCount(), 1);
  EXPECT_TRUE(prompts.messages().empty());
  // Escape here clears the box and does not close the window. The cleared box must also leave the
  // filter, which brings both invoices back.
  d.key(QStringLiteral("maskAData"), Qt::Key_Escape);
  EXPECT_EQ(form_DB->Table3->recordCount(), 2);
  EXPECT_TRUE(static_cast<forms::MaskEdit*>(d.find(QStringLiteral("maskAData")))->isEmpty());
  EXPECT_EQ(d.focused(), QStringLiteral("txtDaNumero"));
  // Sets a filter again, so that the picture shows the list in use.
  d.type(QStringLiteral("txtDaNumero"), QStringLiteral("2"));
  d.key(QStringLiteral("txtDaNumero"), Qt::Key_Return);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("sales/frmGrigliaFatture"))));
}

// "alla Data" takes the whole of its day: the invoices of 31/12/2027 at
// 18:00 and at 23:59:59 are listed by the range 31/12/2027-31/12/2027.
TEST_F(InvoiceWindowsTest, TheToDateTakesTheWholeOfItsLastDay) {
  invoice(QStringLiteral("Num, Data) VALUES (1, #12/31/2027 18:00:00#"));
  invoice(QStringLiteral("Num, Data) VALUES (2, #12/31/2027 23:59:59#"));
  // Half a minute into another matter would not show here: this one falls on the day after the
  // range and must stay out of it.
  invoice(QStringLiteral("Num, Data) VALUES (3, #01/01/2028#"));
  Driver d(frmGrigliaFatture.get());
  // Both boxes get the same day, so the range is a single day and depends wholly on how its end is
  // read.
  for (const char* box : {"maskDaData", "maskAData"}) {
    d.focus(QString::fromLatin1(box));
    d.type(QString::fromLatin1(box), QStringLiteral("31/12/2027"));
  }
  d.click(QStringLiteral("Filtra"));
  // A filter up to midnight at the start of the day would find none of the two.
  EXPECT_EQ(form_DB->Table3->recordCount(), 2) << form_DB->Table3->filter().toStdString();
}

TEST_F(InvoiceWindowsTest, ExportMailsOnlyAFileThatStampaWrote) {
  invoice(QStringLiteral("Num, Data, Cliente_Id) VALUES (12, #03/03/2025#, %1").arg(rossi));
  TfrmGrigliaFatture* list = frmGrigliaFatture;
  // The export stands in for the printing program and fails here with its own message, which must
  // reach the user.
  list->ExportHandoff = []() -> core::HandoffResult {
    throw core::PrintHandoffError(QStringLiteral("Stampa non ha scritto il file"));
  };
  Driver d(list);
  d.click(QStringLiteral("spdEsportaDocumento"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Stampa non ha scritto il file"));
  // No e-mail window may open after a failed export.
  EXPECT_TRUE(modals.shown().isEmpty());
  // The export mode is program-wide and has to be switched off even when the export ends in an
  // exception.
  EXPECT_FALSE(core::ExportMode);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("Fattura_12_2025.pdf"));
  QString requested;
  list->ExportHandoff = [&] {
    // The file name is read during the call, as it may be changed afterwards.
    requested = core::ExportFileName;
    // Reports success whether or not the file exists, so the list has to check the disk for
    // itself.
    return core::HandoffResult{core::HandoffOutcome::Exported, file};
  };
  // The outcome says exported, yet nothing was written to the folder.
  d.click(QStringLiteral("spdEsportaDocumento"));  // no file written
  EXPECT_EQ(prompts.lastText(), QStringLiteral("La fattura non è stata esportata: nessuna e-mail da inviare."));
  EXPECT_TRUE(modals.shown().isEmpty());

  QFile written(file);
  // An empty file is enough: the list checks that it exists and not what it holds.
  ASSERT_TRUE(written.open(QIODevice::WriteOnly));
  written.close();
  QString subject;
  // The subject is read inside the script, because the e-mail window is gone once the click
  // returns.
  modals.then([&](forms::Form& f) {
    subject = static_cast<contacts::TfrmEmail&>(f).txtOggetto->text();
    f.close();
  });
  d.click(QStringLiteral("spdEsportaDocumento"));
  // Made of the invoice's number and the year of its date.
  EXPECT_EQ(requested, QStringLiteral("Fattura_12_2025.pdf"));
  EXPECT_EQ(subject, QStringLiteral("Fattura numero12 del : 03/03/2025"));
}

// With its amounts: the totals, the instalment and the row total with their cents.
TEST_F(InvoiceWindowsTest, ScreenshotsOfTestataAndRighe) {
  // The amounts belong together: 81 x 12.5 = 1012.50, with VAT 222.75 and total 1235.25.
  const int id = invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id, Cliente, TotImponibile, TotImposta, "
                                        "TotFattura) VALUES (3, #03/03/2025#, %1, %2, 'Rossi Srl', 1012.5, 222.75, 1235.25")
                             .arg(rossi)
                             .arg(term));
  exec(QStringLiteral("INSERT INTO fattdett (NumFatt, Um, Descrizione, ValoreUnitario, AliquotaIva, NumeroRiga, "
                      "TotaleImponibile, ValoreTotale) VALUES (%1, 81, 'Trasporto Milano - Torino', 12.5, 22, 1, "
                      "1012.5, 1235.25)")
           .arg(id));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Cliente_id, Importo, DataScadenza, Operazione) "
                       "VALUES (%1, %2, 1235.25, #04/30/2025#, 'Fattura 3')")
           .arg(id)
           .arg(rossi));
  openEditor([](TForm7& editor, Driver& d) {
    // A fixed size keeps the pictures comparable from one run to the next.
    editor.resize(1100, 720);
    // Amounts are shown with a dot for the thousands and a comma for the cents.
    EXPECT_EQ(d.text(QStringLiteral("DBEdit5")), QStringLiteral("1.012,50"));
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("sales/Form7_Testata"))));
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("sales/Form7_Righe"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

// The invoice deleted on another workstation while it is open here: the
// save of a row added to it is refused and told, and none is stored; a row saved under
// a header another workstation removed (its rows left behind) is refused
// with its totals, the row as it was stored before.
TEST_F(InvoiceWindowsTest, ARowSavedUnderAnInvoiceDeletedElsewhereIsRefusedAndNothingIsStored) {
  const int id =
      invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id) VALUES (3, #03/03/2025#, %1, %2").arg(rossi).arg(term));
  // Deletes the invoice from another workstation: its rows first, if asked for, then the
  // instalments and last the header.
  const auto deleteElsewhere = [&](bool withRows) {
    QStringList statements{QStringLiteral("DELETE FROM FatturaScadenze WHERE Fattura_ID = %1").arg(id),
                           QStringLiteral("DELETE FROM fattura WHERE Id = %1").arg(id)};
    if (withRows) statements.prepend(QStringLiteral("DELETE FROM fattdett WHERE NumFatt = %1").arg(id));
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(), statements));
  };
  openEditor([&](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    // Happens after the editor has opened and before the row is added, so this workstation still
    // shows an invoice that no longer exists.
    deleteElsewhere(true);
    modals.then([&](forms::Form& row) {
      Driver(&row).click(QStringLiteral("spdIndietro"));
      // The row cannot be saved in any way, so its window closes and does not hold the user.
      EXPECT_FALSE(row.isVisible());
    });
    d.click(QStringLiteral("spdInserisciDett"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    // The editor may already have closed itself when the refusal was told.
    if (editor.isVisible()) editor.close();
  });
  EXPECT_EQ(count(QStringLiteral("fattdett")), 0);
  EXPECT_EQ(modals.leftOpen(), 0);

  // The second part needs a stored row, which the first invoice could not provide.
  const int again =
      invoice(QStringLiteral("Num, Data, Cliente_ID, ModPagamento_Id) VALUES (4, #03/03/2025#, %1, %2").arg(rossi).arg(term));
  openEditor([&](TForm7& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    modals.then([&](forms::Form& row) {
      Driver r(&row);
      r.click(QStringLiteral("spdIndietro"));
    });
    d.click(QStringLiteral("spdInserisciDett"));
    // The row must be in the archive before the header is removed, or the second save would be an
    // insert and not a change.
    ASSERT_EQ(count(QStringLiteral("fattdett")), 1);
    // Only the instalments and the header go: the row stays behind, so a change to it alone would
    // still succeed in the archive.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(), {QStringLiteral("DELETE FROM FatturaScadenze WHERE Fattura_ID = %1").arg(again),
                                       QStringLiteral("DELETE FROM fattura WHERE Id = %1").arg(again)}));
    modals.then([&](forms::Form& row) {
      Driver r(&row);
      r.focus(QStringLiteral("DBEdit4"));
      static_cast<QLineEdit*>(r.find(QStringLiteral("DBEdit4")))->selectAll();
      r.type(QStringLiteral("DBEdit4"), QStringLiteral("10"));
      // The save writes the row together with the header's totals. The header is gone, so both are
      // refused.
      r.click(QStringLiteral("spdIndietro"));
      if (row.isVisible()) row.close();
    });
    d.click(QStringLiteral("spdAvantiDett"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    if (editor.isVisible()) editor.close();
  });
  // One row is left, holding the quantity it was first stored with.
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Um from fattdett")).toDouble(), 1) << "the quantity as stored before";
  // The refused save must not bring the deleted header back.
  EXPECT_EQ(count(QStringLiteral("fattura")), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// By keyboard alone: the editor opens on its date, and Tab into the
// instalments' grid of "Testata" leaves it again for the next control
// (the arrows move inside), Shift+Tab back into it.
TEST_F(InvoiceWindowsTest, OpensOnItsDateAndTabLeavesTheInstalmentsGrid) {
  invoice(QStringLiteral("Num, Cliente_id, Cliente) VALUES (5, %1, 'Rossi Srl'").arg(rossi));
  openEditor([](TForm7& editor, Driver& d) {
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    // The grid has to take the focus first, otherwise the check after Tab would pass without
    // testing anything.
    ASSERT_TRUE(d.focus(QStringLiteral("DBGrid3")));
    d.key(Qt::Key_Tab);
    // A grid normally uses Tab to go from cell to cell, which would trap someone working without a
    // mouse.
    EXPECT_NE(d.focused(), QStringLiteral("DBGrid3")) << "Tab kept in the grid";
    d.key(Qt::Key_Backtab, Qt::ShiftModifier);
    // The way back has to lead into the grid too, so the order of the controls is the same in both
    // directions.
    EXPECT_EQ(d.focused(), QStringLiteral("DBGrid3"));
    editor.abandon();
  });
}

}  // namespace
