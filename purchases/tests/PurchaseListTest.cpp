// The supplier documents' numbering by registration year, the list's filter
// texts, the purchase-invoice list driven as a user drives it (a new invoice
// with its defaults, "Annulla" dropping it, the delete) and the picker.
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "purchases/PurchaseDocuments.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchaseInvoicePick.h"
#include "purchases/PurchasesWindows.h"
#include "masterdata/Launcher.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "testsupport/HoldingReader.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QScopedValueRollback>
#include <QToolButton>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace purchases;

namespace {

// Fixture for the list, the numbering and the picker. It opens the lookup datasets and stores no
// invoice, so each test adds its own documents with document(). The tests that use the invoice
// list then open its dataset, drive frmGrigliaCarico, and queue a script on modals for the editor
// the list opens. That script must be queued before the click or key, which returns only once the
// editor has closed.
class PurchaseListTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale,
                              form_DB->TableVetture, form_DB->TableContabilitaCercaConti})
      q->open();
  }
  // Stores one supplier document. The date is month first and serves as both document and
  // registration date, and the number serves as both progressive and invoice number. Apostrophes
  // in the supplier are doubled for SQL. Date and supplier go in with a single arg() call, so a
  // percent sign in the name is not taken for a placeholder.
  void document(bool creditNote, int number, const QString& registered, bool historic = false,
                const QString& supplier = QStringLiteral("Gomme")) {
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, DataRegistrazione, Data, "
                        "Fornitore, NumeroCarico) VALUES (true, %1, %2, %3, #%4#, #%4#, '%5', '%3')")
             .arg(creditNote)
             .arg(historic)
             .arg(number)
             .arg(registered, QString(supplier).replace(u'\'', QStringLiteral("''"))));
  }
  // Asks for the next progressive. Without a date it is that of 1 June 2024, so only the year 2024
  // is looked at.
  int next(PurchaseKind kind, bool shared, const QDate& on = QDate(2024, 6, 1)) {
    return NextProgressivoCarico(archive_->connection(), kind, on, shared);
  }
};

TEST_F(PurchaseListTest, NumbersFollowTheRegistrationYearAndTheSequenceOption) {
  EXPECT_EQ(next(PurchaseKind::Invoice, false), 1);
  // Seven invoices and three credit notes in 2024, and an invoice numbered 40 on the last day of
  // 2023. Separate sequences continue with 8 and 4. A shared one continues from the higher of the
  // two, so both kinds get 8. The 40 matters only when a date in 2023 is asked for, giving 41.
  for (int i = 1; i <= 7; ++i) document(false, i, QStringLiteral("03/01/2024"));
  for (int i = 1; i <= 3; ++i) document(true, i, QStringLiteral("03/01/2024"));
  document(false, 40, QStringLiteral("12/31/2023"));
  EXPECT_EQ(next(PurchaseKind::Invoice, false), 8);
  EXPECT_EQ(next(PurchaseKind::CreditNote, false), 4);
  EXPECT_EQ(next(PurchaseKind::Invoice, true), 8);
  EXPECT_EQ(next(PurchaseKind::CreditNote, true), 8);
  EXPECT_EQ(next(PurchaseKind::Invoice, false, QDate(2023, 5, 5)), 41);
  // A historic document of the year counts: the next one never repeats it.
  document(true, 9, QStringLiteral("02/01/2024"), true);
  // The credit notes now reach 9 through the historic one, so the next is 10 and no longer 4.
  EXPECT_EQ(next(PurchaseKind::CreditNote, false), 10);
}

TEST(PurchaseListFilter, BoxesAddConditionsOnlyWhenFilled) {
  // An asterisk, an empty date mask and a half-typed date all add no condition. The upper date is
  // extended to 23.59.59 so that documents of the last day are included. An apostrophe in the
  // supplier is doubled inside the filter text.
  const struct {
    QString number, from, to, supplier, filter;
  } cases[] = {
      {{}, {}, {}, {}, {}},
      {QStringLiteral("*"), QStringLiteral("  /  /    "), QStringLiteral("12/03/20  "), QStringLiteral("*"), {}},
      {QStringLiteral("A1"), QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024"), QStringLiteral("Gomme"),
       QStringLiteral("NumeroCarico like 'A1*' and Data >= #01/02/2024# and Data <= #29/02/2024 23.59.59# and Fornitore like 'Gomme*'")},
      {{}, {}, {}, QStringLiteral("L'Aquila"), QStringLiteral("Fornitore like 'L''Aquila*'")},
  };
  for (const auto& c : cases) EXPECT_EQ(PurchaseInvoiceFilter(c.number, c.from, c.to, c.supplier), c.filter);
}

TEST_F(PurchaseListTest, TheListFiltersLiveAndSortsByTitle) {
  document(false, 1, QStringLiteral("03/01/2024"), false, QStringLiteral("L'Aquila Gomme"));
  document(false, 2, QStringLiteral("03/05/2024"), false, QStringLiteral("Ricambi"));
  form_DB->TableMovimentiCaricoTestata->open();
  Driver l(frmGrigliaCarico.get());
  // The filter follows the typing, with no button or Return, and the apostrophe must not break it.
  l.type(QStringLiteral("Edit1"), QStringLiteral("L'A"));
  EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->recordCount(), 1);
  // The supplier box is emptied first because the boxes combine, and the date has to be tested by
  // itself.
  frmGrigliaCarico->Edit1->clear();
  // Only digits are typed; the mask supplies the separators. The day comes first here, so this is
  // 4 March 2024: the document of 5 March stays and the one of 1 March goes.
  l.type(QStringLiteral("maskDaData"), QStringLiteral("04032024"));
  EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->recordCount(), 1);
  // Esc empties the date box, the filter follows, the focus goes to the supplier.
  l.key(QStringLiteral("maskDaData"), Qt::Key_Escape);
  EXPECT_TRUE(frmGrigliaCarico->maskDaData->isEmpty());
  EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->recordCount(), 2);
  EXPECT_EQ(l.focused(), QStringLiteral("Edit1"));
  // The first click on a title sorts ascending, the second on the same title turns the order
  // round.
  l.clickTitle(QStringLiteral("DBGrid1"), 2);
  EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->sort(), QStringLiteral("ProgressivoCarico ASC"));
  l.clickTitle(QStringLiteral("DBGrid1"), 2);
  EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->sort(), QStringLiteral("ProgressivoCarico DESC"));
  EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/invoice-list"))));
  frmGrigliaCarico->close();
}

TEST_F(PurchaseListTest, ANewInvoiceTakesNumberDatesAndDefaultsAndAnnullaDropsIt) {
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze) VALUES ('Contanti', 0)"));
  exec(QStringLiteral("INSERT INTO Bank (Banca, annullato) VALUES ('Banca Uno', false)"));
  exec(QStringLiteral("UPDATE opzioni SET Bank_ID = 1, Carico_ModPagamento_Id = 1, DuplicaFatturazioneInPrimaNota = true"));
  // A default for the Note column of new purchase invoices. The editor opened below must show it
  // without anyone typing.
  exec(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) "
                      "VALUES ('fatturaCarico', 'Note', 't', 'da controllare')"));
  // Registered today with number 4, so the new invoice, which takes today's date, must become
  // number 5.
  document(false, 4, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
  // Options, defaults and terms were changed with SQL after the fixture opened its datasets, so
  // they are read again before the list uses them.
  for (archive::Query* q : {form_DB->TableOpzioni, form_DB->TablePersonalizzazioni, form_DB->TableModPaga})
    q->requery();
  form_DB->Table5->requery();
  form_DB->TableMovimentiCaricoTestata->open();
  modals.then([this](forms::Form& f) {
    auto& editor = static_cast<TfrmCarico&>(f);
    archive::Query& q = *form_DB->TableMovimentiCaricoTestata;
    EXPECT_EQ(q.fieldByName(QStringLiteral("ProgressivoCarico")).asInteger(), 5);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Num")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DataRegistrazione")).asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Banca_ID")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Note")).asString(), QStringLiteral("da controllare"));
    // Shown, not stored: only its save stores it, with its instalments.
    EXPECT_EQ(count(QStringLiteral("fattura")), 1);
    EXPECT_EQ(form_DB->TableFatturaScadenze->recordCount(), 0);
    // Nothing was typed, yet the new invoice already counts as changed.
    EXPECT_TRUE(editor.changed);
    prompts.answerYes();
    Driver(&f).click(QStringLiteral("spdAnnulla"));
  });
  Driver l(frmGrigliaCarico.get());
  l.click(QStringLiteral("spdInserisci"));
  // Only the document stored at the start remains, and the cancelled invoice has left nothing in
  // the instalments or the cash-book.
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
  EXPECT_EQ(count(QStringLiteral("finanzia")), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  frmGrigliaCarico->close();
}

// By keyboard alone from the list: "Aggiungi" by its Alt key, the new
// invoice open on its first field, each value typed after a Tab in its box
// (the lookups chosen by typing, the instalments' grid passed by Tab),
// Shift+Tab retracing, "Salva" by its Alt key and Escape leaving; the
// archive read back field by field. Enter on the list's row opens it again.
TEST_F(PurchaseListTest, ANewInvoiceTypedByKeyboardAloneIsStoredFieldByFieldAndEnterOpensItsRow) {
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('Rimessa 30', 1, 30)"));
  const int terms = stored(QStringLiteral("select max(Id) from ModPagamento")).toInt();
  exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, %1)").arg(terms));
  const int supplier = stored(QStringLiteral("select max(Id) from Fornitor")).toInt();
  exec(QStringLiteral("INSERT INTO Bank (Banca, annullato) VALUES ('Banca Uno', false)"));
  const int bank = stored(QStringLiteral("select max(ID) from Bank")).toInt();
  exec(QStringLiteral("INSERT INTO Personale (Personale) VALUES ('Bruno')"));
  const int bruno = stored(QStringLiteral("select max(ID) from Personale")).toInt();
  exec(QStringLiteral("INSERT INTO Vetture (Targa) VALUES ('AB123CD')"));
  const int vehicle = stored(QStringLiteral("select max(Id) from Vetture")).toInt();
  for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TablePersonale, form_DB->TableVetture})
    q->requery();
  form_DB->Table5->requery();
  form_DB->TableMovimentiCaricoTestata->open();
  // Focus and keys need a window that is really shown, so this test shows the list before it
  // starts.
  frmGrigliaCarico->resize(900, 500);
  frmGrigliaCarico->show();
  Driver l(frmGrigliaCarico.get());
  auto* add = l.find<QToolButton>(QStringLiteral("spdInserisci"));
  ASSERT_NE(add, nullptr);
  // Without a shortcut the key press further down would have nothing to send, so the test stops
  // here with a clear message.
  ASSERT_FALSE(add->shortcut().isEmpty()) << "no key reaches \"Aggiungi\"";
  QStringList stops;
  // stops records the box that has the focus after each Tab. It serves twice: to check the order
  // going forward, and then to check that Shift+Tab goes back the same way.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    stops << d.focused();
    // One Tab, then the value typed in the box it reaches. An empty value passes the box without
    // typing.
    const auto next = [&](const QString& value) {
      d.tabAndType(value);
      stops << d.focused();
    };
    // Twelve values for the twelve boxes after the first, in Tab order. The first box is the
    // progressive and is left with the number proposed. The lookups get only the beginning of a
    // name, such as "Bru" for Bruno, and have to complete it.
    for (const QString& value :
         {QStringLiteral("16/3/26"), QString(), QStringLiteral("FA/77"), QStringLiteral("15/3/26"), QString(),
          QStringLiteral("Bru"), QStringLiteral("AB1"), QStringLiteral("Banca U"), QStringLiteral("Rim"), QString(),
          QStringLiteral("Gomme"), QStringLiteral("12,5")})
      next(value);
    while (stops.size() < 30 && stops.last() != QStringLiteral("DBEdit6")) next({});
    // The keys go to whatever widget has the focus, so the text lands in the notes only if the
    // Tabs really led there.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gomme invernali"));
    EXPECT_EQ(stops.mid(0, 13).join(u' ').toStdString(),
              (QStringList{QStringLiteral("DBEdit9"), QStringLiteral("DBEdit10"), QStringLiteral("DBCheckBox2"),
                           QStringLiteral("DBEdit2"), QStringLiteral("DBEdit3"), QStringLiteral("DBEdit8"),
                           QStringLiteral("DBLookupComboBox10"), QStringLiteral("DBLookupComboBox5"),
                           QStringLiteral("DBLookupComboBox4"), QStringLiteral("DBLookupComboBox6"),
                           QStringLiteral("DBGrid3"), QStringLiteral("DBLookupComboBox2"), QStringLiteral("DBEdit7")})
                  .join(u' ')
                  .toStdString());
    EXPECT_EQ(stops.last().toStdString(), "DBEdit6");
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/invoice-by-keyboard"))));
    QStringList back;
    // One step back for each step forward. Each box is put in front of the list, so the result
    // reads in forward order and must equal stops without its last entry.
    for (qsizetype i = 1; i < stops.size(); ++i) {
      d.key(Qt::Key_Backtab, Qt::ShiftModifier);
      back.prepend(d.focused());
    }
    EXPECT_EQ(back.join(u' ').toStdString(), stops.mid(0, stops.size() - 1).join(u' ').toStdString());
    // Escape both stores the invoice and closes the window, as the values read from the archive
    // below confirm.
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
  });
  // The key is taken from the button's own shortcut, so the test still works if the letter
  // changes.
  l.key(add->shortcut()[0].key(), Qt::AltModifier);
  QTest::qWait(300);  // the click's animation and the editor's modal loop
  EXPECT_EQ(modals.leftOpen(), 0);
  // The new invoice is found by the number typed. A missing row would give 0, which the next line
  // catches before the fields are compared.
  const int id = stored(QStringLiteral("select Id from fattura where NumeroCarico = 'FA/77'")).toInt();
  ASSERT_GT(id, 0);
  const auto value = [&](const char* field) {
    return stored(QStringLiteral("select %1 from fattura where Id = %2").arg(QString::fromLatin1(field)).arg(id));
  };
  // Years typed with two digits are stored as 2026. Further down, "12,5" with a decimal comma must
  // arrive as 12.5.
  EXPECT_EQ(value("DataRegistrazione").toDate(), QDate(2026, 3, 16));
  EXPECT_EQ(value("Data").toDate(), QDate(2026, 3, 15));
  EXPECT_EQ(value("Personale_ID").toInt(), bruno);
  EXPECT_EQ(value("Vettura_ID").toInt(), vehicle);
  EXPECT_EQ(value("Banca_ID").toInt(), bank);
  EXPECT_EQ(value("ModPagamento_Id").toInt(), terms);
  EXPECT_EQ(value("Fornitore_ID").toInt(), supplier);
  EXPECT_DOUBLE_EQ(value("RitenutaAcconto").toDouble(), 12.5);
  EXPECT_EQ(value("Note").toString(), QStringLiteral("gomme invernali"));

  // The list is moved to the invoice just stored, so that Return opens that one. The script copies
  // the number into opened, because the form is closed by the time it is compared.
  ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id));
  QString opened;
  modals.then([&](forms::Form& f) {
    opened = Driver(&f).text(QStringLiteral("DBEdit2"));
    f.close();
  });
  l.key(QStringLiteral("DBGrid1"), Qt::Key_Return);
  EXPECT_EQ(opened, QStringLiteral("FA/77"));
  EXPECT_EQ(modals.leftOpen(), 0);
  frmGrigliaCarico->close();
}

// A new invoice by keys, the payment mode typed in its box before the
// supplier (the Tab order puts it first): a supplier without terms of its
// own leaves the mode typed, one with terms of its own replaces it with a
// word naming both, also when the mode typed is the options' default, and
// the default left as it was gives way to it without one.
// The rows page is then reached by Ctrl+Tab, the invoice stored with the
// mode the window showed.
TEST_F(PurchaseListTest, TheModeTypedBeforeTheSupplierIsKeptOrReplacedWithAWord) {
  // The archive's own modes: "Rimessa diretta" the options' default here.
  const int cash = stored(QStringLiteral("select Id from ModPagamento where Descrizione = 'Rimessa diretta'")).toInt();
  const int typed =
      stored(QStringLiteral("select Id from ModPagamento where Descrizione = 'Ricevuta bancaria 30/60 gg fine mese'"))
          .toInt();
  // Both modes are expected in the archive already. If one were absent its Id would be 0 and the
  // comparisons below would mean nothing.
  ASSERT_GT(cash, 0);
  ASSERT_GT(typed, 0);
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('30 60', 1, 60)"));
  const int own = stored(QStringLiteral("select max(Id) from ModPagamento")).toInt();
  exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato) VALUES ('Senza Termini', false)"));
  exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, %1)")
           .arg(own));
  exec(QStringLiteral("UPDATE opzioni SET Carico_ModPagamento_Id = %1").arg(cash));
  for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni}) q->requery();
  form_DB->TableMovimentiCaricoTestata->open();
  // The placeholder takes the name of the mode that is replaced, which differs from case to case.
  const QString notice = QStringLiteral(
      "Attenzione il fornitore Gomme Roma ha una sua modalità di pagamento: \"30 60\" prende il posto di \"%1\"");
  // stored is the mode expected on the invoice. "Ric" with the supplier without terms is kept.
  // "Rim" with 'Gomme Roma' is replaced with a notice although it equals the default, because it
  // was typed. The empty mode is replaced silently.
  const struct {
    const char* mode;  // typed in "Mod. Pagam.", "" the default left
    const char* supplier;
    int stored;
    const char* replaced;  // the mode the notice names, "" no notice
  } cases[] = {
      {"Ric", "Senza", typed, ""},
      {"Ric", "Gomme", own, "Ricevuta bancaria 30/60 gg fine mese"},
      {"Rim", "Gomme", own, "Rimessa diretta"},
      {"Rim", "Senza", cash, ""},
      {"", "Gomme", own, ""},
  };
  // Every case gets its own invoice number, so the query after the window closes finds that case's
  // invoice and no earlier one.
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.supplier);
    prompts.clear();
    const QString invoice = QStringLiteral("FA/%1").arg(++number);
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      auto& editor = static_cast<TfrmCarico&>(f);
      // The same Tab order as in the keyboard test above. The mode is the ninth value and the
      // supplier the eleventh, with the instalments' grid passed in between.
      for (const QString& value :
           {QStringLiteral("16/3/26"), QString(), invoice, QStringLiteral("15/3/26"), QString(), QString(), QString(),
            QString(), QString::fromLatin1(c.mode), QString(), QString::fromLatin1(c.supplier)})
        d.tabAndType(value);
      ASSERT_EQ(d.focused(), QStringLiteral("DBLookupComboBox2"));
      // Leaving the supplier box completes the choice, so the mode shown is read only after this
      // Tab.
      d.key(Qt::Key_Tab);
      const QString shown = d.text(QStringLiteral("DBLookupComboBox6"));
      // Reaching page 1 also shows that the guard of the rows tab accepted the invoice; if it does
      // not, the last message is printed.
      d.key(Qt::Key_Tab, Qt::ControlModifier);
      EXPECT_EQ(editor.PageControl1->currentIndex(), 1) << prompts.lastText().toStdString();
      d.key(Qt::Key_Escape);
      EXPECT_FALSE(f.isVisible());
      // What the window showed and what the case expects in the archive have to be the same mode.
      EXPECT_EQ(shown, stored(QStringLiteral("select Descrizione from ModPagamento where Id = %1").arg(c.stored)));
    });
    Driver(frmGrigliaCarico.get()).click(QStringLiteral("spdInserisci"));
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(stored(QStringLiteral("select ModPagamento_Id from fattura where NumeroCarico = '%1'").arg(invoice)).toInt(),
              c.stored);
    // Only the notice about the supplier's own terms is collected, and other messages are passed
    // over unless they report a missing field. Comparing whole lists also catches a notice given
    // twice.
    QStringList told;
    for (const auto& m : prompts.messages()) {
      EXPECT_FALSE(m.text.startsWith(QStringLiteral("Attenzione manca"))) << m.text.toStdString();
      if (m.text.contains(QStringLiteral("ha una sua modalità di pagamento"))) told << m.text;
    }
    EXPECT_EQ(told, *c.replaced ? QStringList{notice.arg(QString::fromUtf8(c.replaced))} : QStringList());
  }
  EXPECT_EQ(prompts.unexpected(), 0);
  frmGrigliaCarico->close();
}

// "Aggiungi" while another workstation holds the archive: the new invoice
// opens, nothing written for it; "Annulla" leaves the archive and the list
// as they were. The next press opens it again, numbered as the first.
TEST_F(PurchaseListTest, ANewInvoiceBegunWhileTheArchiveIsHeldWritesNothingAndTheNextPressMakesIt) {
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze) VALUES ('Contanti', 0)"));
  exec(QStringLiteral("UPDATE opzioni SET Carico_ModPagamento_Id = 1"));
  document(false, 4, QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
  for (archive::Query* q : {form_DB->TableOpzioni, form_DB->TableModPaga}) q->requery();
  archive::Query& q = *form_DB->TableMovimentiCaricoTestata;
  q.open();
  Driver l(frmGrigliaCarico.get());
  // Filled by the script while the editor is open and checked after it has closed. In this test
  // the name stored means this counter and hides the fixture's function of the same name.
  int progressive = 0;
  int rows = 0;
  int stored = 0;
  // Used for both attempts: it notes what the editor and the archive hold at that moment, then
  // cancels the insert.
  const auto annulla = [&](forms::Form& f) {
    progressive = q.fieldByName(QStringLiteral("ProgressivoCarico")).asInteger();
    rows = q.recordCount();
    stored = count(QStringLiteral("fattura"));
    prompts.answerYes();
    Driver(&f).click(QStringLiteral("spdAnnulla"));
  };
  // The editor made before: its first making stores its grids' layouts.
  ASSERT_NE(frmCarico.get(), nullptr);
  {
    // The reader holds the archive until the end of this block, so the whole first attempt, cancel
    // included, runs while it is held.
    testsupport::HoldingReader reader(archive_->path());
    ASSERT_TRUE(reader.holding());
    modals.then(annulla);
    l.click(QStringLiteral("spdInserisci"));
  }
  // The question from "Annulla" is the only message: the held archive must not cause one.
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(progressive, 5);
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  // Back in Browse with one record: the cancelled insert is neither pending in the dataset nor
  // left as an empty row in the list.
  EXPECT_EQ(q.state(), archive::DataSetState::Browse);
  EXPECT_EQ(q.recordCount(), 1);

  prompts.clear();
  modals.then(annulla);
  l.click(QStringLiteral("spdInserisci"));
  // The number is 5 again, because the first attempt stored nothing that would have used it up.
  EXPECT_EQ(progressive, 5);
  EXPECT_EQ(rows, 2) << "the invoice made before and the new one";
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(prompts.unexpected(), 0);
  frmGrigliaCarico->close();
}

// "Storico" > "Fatture" on 2019: "Aggiungi" works on the new invoice, which
// the 2019 range leaves out, and "Annulla" drops it, never the 2019 invoice
// the list stood on.
TEST_F(PurchaseListTest, AHistoricAddWorksOnTheNewInvoiceAndAnnullaKeepsTheOldOne) {
  exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze) VALUES ('Contanti', 0)"));
  exec(QStringLiteral("UPDATE opzioni SET Carico_ModPagamento_Id = 1"));
  // A historic invoice of 2019 with an instalment of 50. It is the record the list stands on when
  // "Aggiungi" is pressed, and so the one a misplaced "Annulla" would delete.
  document(false, 7, QStringLiteral("03/15/2019"), true);
  const int old = stored(QStringLiteral("select max(Id) from fattura")).toInt();
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Importo) VALUES (%1, 1, 50)").arg(old));
  form_DB->TableOpzioni->requery();
  form_DB->TableModPaga->requery();
  archive::Query& q = *form_DB->TableMovimentiCaricoTestata;
  const QString range = QStringLiteral(
      "select * from Fattura WHERE DataRegistrazione >= #1/1/2019# AND DataRegistrazione <= #12/31/2019 23.59.59# and "
      "FattNota = false and Carico = true order by ProgressivoCarico, data");
  // The list is given the year's range as its query. A new invoice dated today falls outside it.
  core::ReopenQuery(q, range);
  // Sets the global flag for this test and puts the former value back on leaving, however the test
  // ends.
  const QScopedValueRollback<bool> historic(core::HistoricView, true);
  modals.then([&](forms::Form& f) {
    EXPECT_TRUE(q.fieldByName(QStringLiteral("Id")).isNull()) << "the new invoice, not stored yet";
    EXPECT_EQ(form_DB->TableFatturaScadenze->recordCount(), 0) << "none of the 2019 invoice's instalments";
    prompts.answerYes();
    Driver(&f).click(QStringLiteral("spdAnnulla"));
  });
  Driver(frmGrigliaCarico.get()).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("fattura where Id = %1").arg(old)), 1) << "the 2019 invoice is kept";
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(old)), 1);
  EXPECT_EQ(count(QStringLiteral("fattura")), 1) << "the new invoice is dropped";
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 1);
  // After the cancel the list must have its own query back, so that it still shows the year the
  // user had chosen.
  EXPECT_EQ(q.sqlText(), range);
  EXPECT_EQ(prompts.unexpected(), 0);
  frmGrigliaCarico->close();
}

TEST_F(PurchaseListTest, DeleteAsksAndRemovesOnlyTheCurrentInvoice) {
  document(false, 1, QStringLiteral("03/01/2024"));
  document(false, 2, QStringLiteral("03/02/2024"));
  // The Ids 1 and 2 are those of the two documents above, the first stored in this test. Each gets
  // one row in every dependent table.
  for (int id : {1, 2})
    for (const char* t : {"Movimenti", "FatturaScadenze", "finanzia"})
      exec(QStringLiteral("INSERT INTO %1 (Fattura_ID) VALUES (%2)").arg(QString::fromLatin1(t)).arg(id));
  form_DB->TableMovimentiCaricoTestata->open();
  Driver l(frmGrigliaCarico.get());
  ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), 1));
  // The same click twice. After No both invoices are still there; after Yes only the one the list
  // stands on goes.
  prompts.answerNo();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(count(QStringLiteral("fattura")), 2);
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare la fattura?"));
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  for (const char* t : {"Movimenti", "FatturaScadenze", "finanzia"})
    EXPECT_EQ(count(QStringLiteral("%1 where Fattura_ID = 2").arg(QString::fromLatin1(t))), 1) << t;
  // One row in the whole table, and the loop has shown that it belongs to invoice 2, so the row of
  // invoice 1 went with it.
  EXPECT_EQ(count(QStringLiteral("Movimenti")), 1);
  frmGrigliaCarico->close();
}

TEST_F(PurchaseListTest, ThePickerFiltersKeepsItsFilterAndReportsTheChoice) {
  // The picker is opened by its window name, so the purchases windows must be registered first.
  RegisterWindows();
  document(false, 1, QStringLiteral("03/01/2024"), false, QStringLiteral("L'Aquila Gomme"));
  document(false, 2, QStringLiteral("03/05/2024"), false, QStringLiteral("Ricambi"));
  archive::Query& invoices = *form_DB->TableCercaFattureAcquisto;
  // Plays the part of a caller, which sets the query and opens it before showing the picker. The
  // newest registration comes first.
  const auto load = [&] {
    invoices.close();
    invoices.setSql(QStringLiteral("SELECT ID, DataRegistrazione, ProgressivoCarico, Data, NumeroCarico, Fornitore "
                                   "FROM fattura ORDER BY DataRegistrazione DESC, ProgressivoCarico"));
    invoices.open();
  };
  load();
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(invoices.fieldByName(QStringLiteral("Fornitore")).asString(), QStringLiteral("Ricambi"));
    d.type(QStringLiteral("Edit1"), QStringLiteral("L'A"));
    EXPECT_EQ(invoices.recordCount(), 1);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("purchases/invoice-picker"))));
    d.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
  });
  shell::OpenWindow(shell::window::frmTrovaFatturaAcquisto, shell::ShowMode::Modal);
  // The picker gives its answer in two places: this flag tells whether a choice was made, and the
  // dataset is left standing on the chosen invoice.
  EXPECT_FALSE(core::PurchaseInvoicePickCancelled);
  EXPECT_EQ(invoices.fieldByName(QStringLiteral("ID")).asInteger(), 1);

  // Another caller: the filter stays; "Indietro" is no choice.
  load();
  modals.then([&](forms::Form& f) {
    // The query was opened anew with both invoices, yet the picker applies the text left from last
    // time and shows one.
    EXPECT_EQ(invoices.recordCount(), 1);
    EXPECT_EQ(Driver(&f).text(QStringLiteral("Edit1")), QStringLiteral("L'A"));
    // An asterisk lifts the filter and both invoices return. "Zeta" matches none, and a double
    // click on the empty grid must leave the window open instead of reporting a choice.
    frmTrovaFatturaAcquisto->Edit1->setText(QStringLiteral("*"));
    EXPECT_EQ(invoices.recordCount(), 2);
    frmTrovaFatturaAcquisto->Edit1->setText(QStringLiteral("Zeta"));
    frmTrovaFatturaAcquisto->DBGrid1DblClick();
    EXPECT_TRUE(f.isVisible());
    Driver(&f).click(QStringLiteral("spdIndietro"));
  });
  shell::OpenWindow(shell::window::frmTrovaFatturaAcquisto, shell::ShowMode::Modal);
  EXPECT_TRUE(core::PurchaseInvoicePickCancelled);
}

}  // namespace
