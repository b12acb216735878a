// The credit-note list and editor driven as a user drives them: a new note
// through the list, "Annulla", the save checks in order, the tab guard, the
// credited invoice and its rows, the totals, the number/date warning, the
// payment mode, the attachments, the delete, the print and the export.
#include "core/ProgramState.h"
#include "sales/CreditNoteEditor.h"
#include "sales/CreditNoteList.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "sales/tests/HeldRowDriver.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QAbstractButton>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

// gtest finds PrintTo by looking in the namespace of the printed type, so this overload stays at
// global scope with QString and outside the unnamed namespace below. It makes a failed EXPECT_EQ
// print both texts readably; toStdString gives UTF-8, which keeps the accented Italian messages
// legible.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;
using salestest::retype;

namespace {

// Shared ground for the tests: SetUp stores options, one payment mode and one customer, then opens
// the queries the forms work on. A test queues its window scripts in modals and its answers in
// prompts before the click that needs them, because that click returns only once the window has
// closed. Rows written with exec bypass the open queries, so a requery, and mostly a locate, has
// to follow before a form can see them.
class CreditNoteWindowsTest : public shelltest::MasterFormsTest {
 protected:
  // The base SetUp goes first because exec and archive_ are used straight after it. The rows are
  // stored before the queries at the end are opened, so the queries start out holding them.
  void SetUp() override {
    MasterFormsTest::SetUp();
    // Two instalments, at 30 and 60 days. Tests that store a note with something to pay count two
    // rows in FatturaScadenze because of this mode.
    exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) VALUES ('30/60', 2, 30, 60)"_s);
    // Read at once: the next INSERT would change what lastIdentity returns.
    term = int(archive_->connection().lastIdentity());
    // The mode just stored becomes the default of new documents. The transport fee of 12.2 counts
    // with its 22% VAT inside, 10 + 2.2, as the total expected in
    // NewRowsAndFeeRowsOpenTheRowEditor shows. Accounts 100, 200 and 300 differ so that a row's
    // account tells which option it came from.
    exec(u"UPDATE opzioni SET ModPagamento_Id = %1, AliquotaIva = 22, Iva_Id = 0, IncrementaNumeroRigaArticoli = true, "
         u"conto_ID_Predefinito_su_NoteCreditoVendita_Generale = 100, "
         u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseTrasporto = 200, "
         u"conto_ID_Predefinito_su_NoteCreditoVendita_SpeseIncasso = 300, Spese_di_Trasporto = 12.2"_s.arg(term));
    // The accounts the options name for the fee rows.
    for (const int account : {100, 200, 300})
      exec(QStringLiteral("INSERT INTO ContabilitaConti (Id, Descrizione) VALUES (%1, 'Conto %1')").arg(account));
    // The three names differ on purpose: the customer is picked in the editors as "Rossi Srl",
    // while the stored document must carry "Rossi Srl Documenti". No payment mode is set for this
    // customer, which the tests on the customer's own terms rely on.
    exec(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, "
         u"PubblicaAmministrazione) VALUES ('Rossi', 'Rossi Srl', 'Rossi Srl Documenti', false, false)"_s);
    rossi = int(archive_->connection().lastIdentity());
    // Opened last, after the rows above are in the archive. A row that a test adds later with exec
    // shows up in these only after a requery.
    for (archive::Query* q : {form_DB->TableNotaCredito, form_DB->Table3, form_DB->Table7, form_DB->TableModPaga,
                              form_DB->Table5, form_DB->TableSerieFatturazione, form_DB->TableOpzioni, form_DB->Table12,
                              form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
                              form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
      q->open();
  }
  // HistoricView and CreditNoteElectronicExport are globals that outlive the fixture. The export
  // hook may hold references to a test's local variables, so it is dropped here before they could
  // be used by a later test.
  void TearDown() override {
    core::HistoricView = false;
    CreditNoteElectronicExport = nullptr;
    MasterFormsTest::TearDown();
  }
  // A current credit note: "Num, Data) VALUES (3, #03/03/2025#".
  int note(const QString& columnsAndValues) {
    // The argument is the inside of an INSERT without its outer brackets, so splitting at ")
    // VALUES (" yields the columns and the values. The separator must appear exactly in this
    // spelling, or parts.at(1) has nothing to read.
    QStringList parts = columnsAndValues.split(u") VALUES ("_s);
    // Undated, a note of this year: the numbers run by the year of the date.
    if (!parts.at(0).split(u", "_s).contains(u"Data"_s)) {
      // The date is appended to the end of both halves, which keeps columns and values in step:
      // "Num) VALUES (Null" becomes "Num, Data" with "Null, Date()". The test above compares whole
      // column names, so DatiTrasmissione_NumeroInterno does not pass for Data, and a caller that
      // wants no date writes Data with Null.
      parts[0] += u", Data"_s;
      parts[1] += u", Date()"_s;
    }
    // FattNota true with Carico false is what makes the row a credit note of the sales side. These
    // four columns are set here, so a caller must not name them again. The two-argument arg fills
    // both places in one pass and does not search the inserted text for further markers.
    exec(u"INSERT INTO fattura (Carico, FattNota, Storico, NonNumerare, %1) VALUES (false, true, false, false, %2)"_s.arg(
        parts.at(0), parts.at(1)));
    // The id is taken before anything else touches the connection. The requery then brings the new
    // row into the list's query, and the locate leaves the cursor on it, which is the record
    // "Avanti" opens.
    const int id = int(archive_->connection().lastIdentity());
    form_DB->TableNotaCredito->requery();
    form_DB->TableNotaCredito->locate(u"Id"_s, id);
    return id;
  }
  // A note that passes the save checks and the tab guard.
  int completeNote() {
    // Number, date, customer and payment mode are the four things the save checks ask for. The
    // date literal is month first, so this is 5 March 2024. No instalment is stored with the note;
    // a test that needs some either adds them or lets the save build them. The number is 3 on each
    // call, so a test with several notes has to renumber or delete.
    return note(u"Num, Data, Cliente_ID, Cliente, ModPagamento_Id) VALUES (3, #03/05/2024#, %1, 'Rossi Srl', %2"_s
                    .arg(rossi)
                    .arg(term));
  }
  // "Avanti" on the current note, the script working the editor.
  void openEditor(const std::function<void(TfrmNotaCredito&, Driver&)>& script) {
    // The script is queued before the click below, since the click does not return until the
    // editor is closed. For the same reason a script may capture the test's locals by reference.
    // The cast is unchecked: the next window to open must be the credit-note editor, and the
    // script has to close it itself.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TfrmNotaCredito&>(f), d);
    });
    // Opens the record the list's cursor stands on, so a test that changed rows with exec must
    // requery and locate first.
    Driver(frmGrigliaNoteCredito.get()).click(u"spdAvanti"_s);
  }
  // Ids of the payment mode and the customer stored by SetUp.
  int term = 0, rossi = 0;
};

// Traces the numbers of a new note in series A. Its highest credit note is 3, so the new one shows
// 4; the 8 of series B and the 20 of the invoice in series A do not count. The highest internal
// transmission number is 40, so the box shows 41. Three documents exist beforehand, and three must
// be left after "Annulla".
TEST_F(CreditNoteWindowsTest, NewNoteTakesItsSeriesNumberAndInstalmentsAndAnnullaRemovesIt) {
  // With multiple invoicing on, "Inserisci" first opens the series picker and only then the
  // editor, so two window scripts are queued below in that order.
  exec(u"UPDATE ditta SET FatturazioneMultipla = true"_s);
  exec(u"INSERT INTO SerieFatturazione (Serie) VALUES ('A')"_s);
  exec(u"INSERT INTO SerieFatturazione (Serie) VALUES ('B')"_s);
  // SetUp opened this query before the two series existed; the picker would not offer them without
  // the requery.
  form_DB->TableSerieFatturazione->requery();
  note(u"Num, SerieFatturazione, DatiTrasmissione_NumeroInterno) VALUES (3, 'A', 40"_s);
  note(u"Num, SerieFatturazione) VALUES (8, 'B'"_s);
  exec(u"INSERT INTO fattura (Num, SerieFatturazione, Carico, FattNota, Storico, NonNumerare) "
       u"VALUES (20, 'A', false, false, false, false)"_s);
  // First window: the series picker. The series chosen here decides the number the editor
  // proposes.
  modals.then([](forms::Form& picker) {
    EXPECT_EQ(picker.objectName(), u"frmSceltaFatturazioneNotaCr"_s);
    Driver d(&picker);
    d.choose(u"DBLookupComboBox1"_s, u"A"_s);
    d.click(u"spdAvanti"_s);
  });
  // Queued now and used only by "Annulla" at the end of the editor script; nothing before it in
  // that script is expected to ask.
  prompts.answerYes();
  modals.then([this](forms::Form& f) {
    auto& editor = static_cast<TfrmNotaCredito&>(f);
    Driver d(&f);
    EXPECT_TRUE(editor.spdAnnulla->isVisible());
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.text(u"DBEdit2"_s), u"4"_s);
    EXPECT_EQ(d.text(u"DBEdit15"_s), u"A"_s);
    EXPECT_EQ(d.text(u"DBEdit3"_s), u"41"_s);
    // The number, series and transmission number filled in by the program do not count as a change
    // by the user.
    EXPECT_FALSE(editor.modified);
    // Shown, not stored: its save stores it with its number (and no
    // instalment: with no row it has nothing to pay).
    EXPECT_EQ(count(u"fattura"_s), 3);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Srl"_s);
    // Leaving the first tab is what stores the new note, and the customer has to be there for
    // that. The queries that follow read the archive, not the form, to prove the row exists before
    // "Annulla" has to remove it again.
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
    EXPECT_EQ(stored(u"select DatiTrasmissione_NumeroInterno from fattura where Num = 4"_s).toInt(), 41);
    EXPECT_TRUE(stored(u"select FattNota from fattura where Num = 4"_s).toBool());
    EXPECT_EQ(count(u"FatturaScadenze"_s), 0);
    d.click(u"spdAnnulla"_s);
  });
  Driver(frmGrigliaNoteCredito.get()).click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.lastText(), u"Sei sicuro di voler annullare l'inserimento ?"_s);
  EXPECT_EQ(count(u"fattura"_s), 3);
  EXPECT_EQ(count(u"FatturaScadenze"_s), 0);
  // A program-wide flag, so it must be down again once the cancel is over.
  EXPECT_FALSE(core::CancellingInsert);
  // isVisible would be false for any control of a closed window. isVisibleTo asks whether the
  // button would show if the window did, which proves that it was hidden again for the next
  // opening.
  EXPECT_FALSE(frmNotaCredito->spdAnnulla->isVisibleTo(frmNotaCredito.get()));
}

// "Tramissione Num. Interno" and "Progressivo Trasmissione" typed into a new
// credit note or invoice beside invoices holding 6 / 7 and 9 / 1, the
// counter at 9: the first save keeps each where no other document holds
// it; where one does, or none is typed, the document takes the counter's
// next and the user is told so, as of a renumbered number. The archive
// holds what the editor shows after the save.
TEST_F(CreditNoteWindowsTest, TransmissionNumbersTypedAreKeptWhereFreeAndTheNextIsToldWhereNot) {
  // The first value fills both Num and the internal transmission number, as %1 stands twice in the
  // statement. So invoice 6 holds 6 / 7 and invoice 9 holds 9 / 1.
  for (const auto& [internal, progressive] : {std::pair{6, 7}, std::pair{9, 1}})
    exec(u"INSERT INTO fattura (Num, Data, Carico, FattNota, Storico, NonNumerare, DatiTrasmissione_NumeroInterno, "
         u"DatiTrasmissione_ProgressivoInvio) VALUES (%1, Date(), false, false, false, false, %1, %2)"_s.arg(internal)
             .arg(progressive));
  // The highest id of the seeded invoices. Whatever lies above it was made by the current case,
  // which lets each case delete and read its own document without naming its number.
  const int before = stored(u"select max(Id) from fattura"_s).toInt();
  // The 10 written into both messages is the counter's 9 plus one.
  const QString internalTaken = u"Attenzione il Num. Interno di trasmissione %1 è già di un altro documento: il "
                                u"documento prende il numero 10"_s;
  const QString progressiveTaken = u"Attenzione il Progressivo Trasmissione %1 è già di un altro documento: il "
                                   u"documento prende il progressivo 10"_s;
  // An empty text in told means no warning. 3 / 4 is free although below the counter, and is kept.
  // In 6 / 4 only the internal number is held, so it alone becomes 10; in 3 / 7 only the
  // progressive does. With 9 / 1 both are held, both become 10, and the two sentences come as two
  // lines of one message. 20 / 21 lies beyond the counter and is kept too.
  const struct {
    const char *internal, *progressive;
    int storedInternal, storedProgressive;
    QString told;
  } cases[] = {
      {"3", "4", 3, 4, {}},
      {"6", "4", 10, 4, internalTaken.arg(6)},
      {"3", "7", 3, 10, progressiveTaken.arg(7)},
      {"9", "1", 10, 10, internalTaken.arg(9) + u'\n' + progressiveTaken.arg(1)},
      {"", "4", 10, 4, u"Attenzione manca il Num. Interno di trasmissione: il documento prende il numero 10"_s},
      {"20", "21", 20, 21, {}},
  };
  for (const bool creditNote : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(creditNote ? "nota " : "fattura ") + c.internal + "/" + c.progressive);
      // Each case starts from the same state: the instalments go before the documents they point
      // to, the two seeded invoices stay, and the counter is one row holding 9. Without the reset,
      // the 21 left by the last case would change what the invoice round is given.
      exec(u"DELETE FROM FatturaScadenze"_s);
      exec(u"DELETE FROM fattura WHERE Id > %1"_s.arg(before));
      exec(u"DELETE FROM ContatoreProgressivoInvio"_s);
      exec(u"INSERT INTO ContatoreProgressivoInvio (Ultimo) VALUES (9)"_s);
      // The deletes above went past these open queries, which would otherwise still hold the
      // document of the previous case.
      for (archive::Query* q : {form_DB->TableNotaCredito, form_DB->Table3}) q->requery();
      prompts.clear();
      QString shownInternal, shownProgressive;
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        d.choose(u"DBLookupComboBox2"_s, u"Rossi Srl"_s);
        // The editor opens with proposed numbers in both boxes, so retype is used to replace them.
        // An empty text clears the box, which is the case of the number left out.
        retype(d, u"DBEdit3"_s, QString::fromLatin1(c.internal));
        retype(d, u"DBEdit4"_s, QString::fromLatin1(c.progressive));
        d.key(u"DBEdit4"_s, Qt::Key_Tab);
        d.click(u"spdIndietro"_s);
        EXPECT_FALSE(f.isVisible());
        // The window is only hidden after "Indietro", so its boxes can still be read. They are
        // read after the save on purpose, to compare what the user was left looking at with what
        // was stored.
        shownInternal = d.text(u"DBEdit3"_s);
        shownProgressive = d.text(u"DBEdit4"_s);
      });
      if (creditNote)
        Driver(frmGrigliaNoteCredito.get()).click(u"spdInserisci"_s);
      else
        Driver(frmGrigliaFatture.get()).click(u"spdInserisci"_s);
      EXPECT_EQ(modals.leftOpen(), 0);
      // Tail shared by the queries below. The count is asserted to be 1 first, because the
      // single-value reads after it mean nothing with no row or several.
      const QString mine = u" from fattura where Id > %1"_s.arg(before);
      ASSERT_EQ(stored(u"select count(*)"_s + mine).toInt(), 1);
      EXPECT_EQ(stored(u"select FattNota"_s + mine).toBool(), creditNote);
      EXPECT_EQ(stored(u"select DatiTrasmissione_NumeroInterno"_s + mine).toInt(), c.storedInternal);
      EXPECT_EQ(stored(u"select DatiTrasmissione_ProgressivoInvio"_s + mine).toInt(), c.storedProgressive);
      EXPECT_EQ(shownInternal, QString::number(c.storedInternal));
      EXPECT_EQ(shownProgressive, QString::number(c.storedProgressive));
      // Only messages with the sequence caption are collected. The comparison is with the whole
      // list, so a second box or an extra warning fails the case as well.
      QStringList told;
      for (const auto& m : prompts.messages())
        if (m.caption == kSequenceWarningCaption) told << m.text;
      EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList{c.told});
      // The counter must reach the highest number given out but never go back: 3 / 4 leaves it at
      // 9, 6 / 4 moves it to 10, and 20 / 21 to 21.
      EXPECT_EQ(stored(u"select max(Ultimo) from ContatoreProgressivoInvio"_s).toInt(),
                std::max({9, c.storedInternal, c.storedProgressive}))
          << "the counter gives none of them again";
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The customer chosen for a new credit note or invoice after the payment
// mode: one with terms of its own replaces the mode the user chose with a
// word naming both, one without keeps it; a mode the user typed or picked is
// the user's also when it is the new document's default (the options'
// "30/60"), while the default left as it was gives way to the customer's
// without a word. The archive holds what was shown.
TEST_F(CreditNoteWindowsTest, TheCustomersOwnTermsReplaceTheChosenModeWithAWordAndNoneKeepsIt) {
  // A mode with a single instalment, attached below to customer Bianchi as its own terms. Rossi,
  // from SetUp, has none and serves as the opposite case.
  exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('60 gg', 1, 60)"_s);
  const int own = int(archive_->connection().lastIdentity());
  exec(u"INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, Annullato, Pagamento_ID) VALUES "
       u"('Bianchi', 'Bianchi Spa', 'Bianchi Spa', false, %1)"_s.arg(own));
  // This mode is not stored by the fixture's SetUp; it must already be in the test archive. An
  // absent row would read as 0, and the assert stops there instead of letting all cases fail
  // obscurely.
  const int chosen = stored(u"select Id from ModPagamento where Descrizione = 'Bonifico bancario 30 gg'"_s).toInt();
  ASSERT_GT(chosen, 0);
  // The new customer and the new mode were inserted behind these open queries; the boxes could not
  // offer them otherwise.
  for (archive::Query* q : {form_DB->Table7, form_DB->TableModPaga}) q->requery();
  const QString notice = u"Attenzione il cliente Bianchi Spa ha una sua modalità di pagamento: \"60 gg\" prende il "
                         u"posto di \"%1\""_s;
  // Left means the default is not touched, Picked that the mode is taken from the list, Typed that
  // it is entered by keyboard. Picked and Typed must behave alike, also when the mode chosen
  // equals the default.
  enum class By { Left, Picked, Typed };
  const struct {
    By by;              // how the mode was chosen before the customer, or the default left
    const char* mode;   // the mode chosen
    const char* customer;
    int stored;
    const char* replaced;  // the mode the notice names, "" no notice
  } cases[] = {{By::Picked, "Bonifico bancario 30 gg", "Rossi Srl", chosen, ""},
               {By::Picked, "Bonifico bancario 30 gg", "Bianchi Spa", own, "Bonifico bancario 30 gg"},
               {By::Typed, "Bonifico bancario 30 gg", "Bianchi Spa", own, "Bonifico bancario 30 gg"},
               {By::Typed, "30/60", "Bianchi Spa", own, "30/60"},
               {By::Picked, "30/60", "Bianchi Spa", own, "30/60"},
               {By::Typed, "30/60", "Rossi Srl", term, ""},
               {By::Left, "", "Bianchi Spa", own, ""}};
  const forms::testkit::OneSearchPerFocus oneSearch;
  for (const bool creditNote : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(creditNote ? "nota " : "fattura ") + (c.by == By::Typed ? "digitata " : "") + c.mode +
                   " " + c.customer);
      prompts.clear();
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        // The mode comes before the customer in each case, as it is the choice of the customer
        // that may replace it.
        if (c.by == By::Picked) d.choose(u"DBLookupComboBox6"_s, QString::fromUtf8(c.mode));
        if (c.by == By::Typed) {
          d.focus(u"DBLookupComboBox6"_s);
          d.typeAsKeyboard(QString::fromUtf8(c.mode));
          EXPECT_EQ(d.text(u"DBLookupComboBox6"_s), QString::fromUtf8(c.mode));
        }
        d.choose(u"DBLookupComboBox2"_s, QString::fromLatin1(c.customer));
        d.click(u"spdIndietro"_s);
        EXPECT_FALSE(f.isVisible());
      });
      if (creditNote)
        Driver(frmGrigliaNoteCredito.get()).click(u"spdInserisci"_s);
      else
        Driver(frmGrigliaFatture.get()).click(u"spdInserisci"_s);
      EXPECT_EQ(modals.leftOpen(), 0);
      // The documents of earlier cases are not deleted here, so the one just made is found as the
      // highest id.
      EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = (select max(Id) from fattura)"_s).toInt(),
                c.stored);
      QStringList told;
      // Picks out the notice by its fixed words, so other messages do not disturb the comparison.
      for (const auto& m : prompts.messages())
        if (m.text.contains(u"ha una sua modalità di pagamento"_s)) told << m.text;
      // An empty name in the case means that no notice may appear; otherwise exactly one must,
      // naming the replaced mode.
      EXPECT_EQ(told, *c.replaced ? QStringList{notice.arg(QString::fromUtf8(c.replaced))} : QStringList());
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The list here runs on a query limited to December 2019. Inserting has to work beside that query:
// the new note shows 6, one after note 5, and not 10 after the historic 9. It is stored as a
// current note and leaves the historic one alone.
TEST_F(CreditNoteWindowsTest, NewNoteInTheHistoricViewIsNumberedStoredAndEditedAsInTheNormalView) {
  note(u"Num, Data) VALUES (5, #03/05/2026#"_s);
  exec(u"INSERT INTO fattura (Num, Data, FattNota, Carico, Storico) VALUES (9, #12/30/2019#, true, false, true)"_s);
  // Kept in a variable because it is compared later with the query's text, to prove that inserting
  // and cancelling put the list's own statement back.
  const QString historic = u"select * from Fattura where Data >= #12/01/2019# and Data <= #12/31/2019# "
                           u"and FattNota = true and Carico=false order by num"_s;
  archive::Query& notes = *form_DB->TableNotaCredito;
  // The statement is exchanged while the query is closed, then opened again; the list now holds
  // the 2019 note alone.
  notes.close();
  notes.setSql(historic);
  notes.open();
  core::HistoricView = true;
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.text(u"DBEdit2"_s), u"6"_s);  // the new note, not the 2019 one
    prompts.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  Driver(frmGrigliaNoteCredito.get()).click(u"spdInserisci"_s);
  // The 2019 note is the one row the list's query holds, so a cancel that deleted the current row
  // of the list would have hit it.
  EXPECT_EQ(count(u"fattura where Num = 9"_s), 1);
  EXPECT_EQ(count(u"fattura"_s), 2);
  EXPECT_EQ(notes.sql().join(u' '), historic);
  // Set again before each insert, so that each one starts from the historic view whatever the one
  // before did to the flag.
  core::HistoricView = true;
  // Closed untouched (no customer, no row), the new note was never stored.
  modals.then([](forms::Form& f) { Driver(&f).click(u"spdIndietro"_s); });
  Driver(frmGrigliaNoteCredito.get()).click(u"spdInserisci"_s);
  EXPECT_EQ(count(u"fattura"_s), 2);
  core::HistoricView = true;
  modals.then([this](forms::Form& f) {
    Driver d(&f);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Srl"_s);
    static_cast<TfrmNotaCredito&>(f).PageControl1->setCurrentIndex(1);
    // Changing the tab has stored the note. Storico must be false although the insert was started
    // from the historic view.
    EXPECT_EQ(count(u"fattura where Num = 6 and Storico = false and FattNota = true"_s), 1);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  Driver(frmGrigliaNoteCredito.get()).click(u"spdInserisci"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"fattura where Num = 6 and FattNota = true"_s), 1);
}

// Leads one note through the four checks in order: date, payment mode, number, customer. Each
// failure is mended before the next attempt, so the following message proves both that the mended
// check passes and which one comes next.
TEST_F(CreditNoteWindowsTest, SaveChecksInOrderOnTestataWithTheirFocus) {
  // Data is named with Null, which keeps the helper from adding today's date. The totals of 100
  // give the note something to pay, so the final save can build instalments.
  note(u"Num, Data, TotFattura, TotImponibile) VALUES (Null, Null, 100, 100"_s);
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    // The change matters: "Indietro" saves, and so checks, only when the editor holds something
    // modified.
    d.type(u"DBEdit3"_s, u"9"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca la data"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
    EXPECT_EQ(d.focused(), u"DBEdit1"_s);
    d.type(u"DBEdit1"_s, u"03/05/2024"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca la Modalità di pagamento"_s);
    EXPECT_EQ(d.focused(), u"DBLookupComboBox6"_s);
    d.choose(u"DBLookupComboBox6"_s, u"30/60"_s);  // saved unchecked, still changed
    EXPECT_TRUE(editor.modified);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il numero di nota credito"_s);
    EXPECT_EQ(d.focused(), u"DBEdit2"_s);
    d.type(u"DBEdit2"_s, u"12"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il Cliente"_s);
    EXPECT_EQ(d.focused(), u"DBLookupComboBox2"_s);
    // Code that saves through the editor learns of a refused save from this flag, as the export
    // hook in a later test does.
    EXPECT_TRUE(editor.saveFailed);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Srl"_s);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // One message for each failed check and none for the last, successful save.
  EXPECT_EQ(prompts.messages().size(), 4u);
  EXPECT_EQ(stored(u"select Num from fattura"_s).toInt(), 12);
  // The stored name is the customer's name for documents, not the one picked in the box. The
  // format is FPR12, the FatturaPA code for recipients outside the public administration, which
  // matches the customer's flag from SetUp.
  EXPECT_EQ(stored(u"select Cliente from fattura"_s).toString(), u"Rossi Srl Documenti"_s);
  EXPECT_EQ(stored(u"select DatiTrasmissione_FormatoTrasmissione from fattura"_s).toString(), u"FPR12"_s);
  EXPECT_EQ(count(u"fattura where FattNota = true and Carico = false"_s), 1);
  // Both instalments of "30/60", built by the save itself.
  EXPECT_EQ(count(u"FatturaScadenze"_s), 2);
}

// The guard does not turn the page back. The tab does change, but its contents stay hidden until
// number, date and customer are there.
TEST_F(CreditNoteWindowsTest, TabGuardTestsNumberDateAndCustomerAndShowsTheOtherTabsEmpty) {
  note(u"Num, Data) VALUES (3, #03/05/2024#"_s);
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), u"Attenzione: è necessario salvare la Fattura di riferimento!!!"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di Avviso!!"_s);
    EXPECT_EQ(editor.PageControl1->currentIndex(), 1);
    // isVisibleTo looks at the hidden state up to the editor only, whatever the state of the
    // window on screen.
    for (QWidget* w : editor.tabContents) EXPECT_FALSE(w->isVisibleTo(&editor));
    editor.PageControl1->setCurrentIndex(0);
    // Now both number and customer are absent, and the message names the number, so that is the
    // one tested first.
    retype(d, u"DBEdit2"_s, QString());
    editor.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(prompts.lastText(), u"Attenzione: è necessario salvare il numero di Nota Credito!!!"_s);
    editor.PageControl1->setCurrentIndex(0);
    d.type(u"DBEdit2"_s, u"3"_s);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Srl"_s);
    // The earlier warnings are still in the list. Comparing with its size shows that the complete
    // note passes without a new one.
    const size_t shown = prompts.messages().size();
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.messages().size(), shown);
    EXPECT_TRUE(editor.tabContents.front()->isVisibleTo(&editor));
    // Drops the pending change so that "Indietro" closes without saving; the test is only about
    // the guard.
    editor.modified = false;
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The row of 1.014 at 22% is chosen for its rounding. The taxable amount rounds to 1.01, the tax
// of 0.22308 to 0.22, and their sum is 1.23. The invoice itself carries 1.24, which is 1.014 *
// 1.22 = 1.23708 rounded once. The note must hold the editor's 1.23 and not the invoice's figure.
TEST_F(CreditNoteWindowsTest, TheCreditedInvoiceIsPickedAndItsRowsImportedOnceWithTheEditorsTotals) {
  const int id = completeNote();
  exec(u"INSERT INTO fattura (Num, Data, SerieFatturazione, Cliente_ID, TotFattura, Carico, FattNota, Storico) "
       u"VALUES (15, #01/31/2024#, 'A', %1, 1.24, false, false, true)"_s.arg(rossi));
  const int invoice = int(archive_->connection().lastIdentity());
  exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva, TipoRiga, NumeroRiga, Descrizione) "
       u"VALUES (%1, 1, 1.014, 0, 22, 'T', 1, 'Trasporto')"_s.arg(invoice));
  openEditor([&, this](TfrmNotaCredito& editor, Driver& d) {
    // No invoice has been picked yet, so the import only explains what to do first.
    d.click(u"btnImporta"_s);
    EXPECT_EQ(prompts.lastText(),
              u"Attenzione E' necessario trovare e scegliere una fattura prima di poterne importare le righe"_s);
    // Queued before the click on Button3, which opens the picker. The invoice above belongs to the
    // note's customer, and "Avanti" takes the row the picker stands on.
    modals.then([](forms::Form& picker) {
      EXPECT_EQ(picker.objectName(), u"frmTrovaFattura"_s);
      Driver(&picker).click(u"spdAvanti"_s);
    });
    d.click(u"Button3"_s);
    // The reference is read from the archive while the editor is still open: the pick stores it at
    // once and does not wait for the save.
    EXPECT_EQ(stored(u"select NCFattIDRif from fattura where Id = %1"_s.arg(id)).toInt(), invoice);
    EXPECT_EQ(stored(u"select NCFatSerieRif from fattura where Id = %1"_s.arg(id)).toString(), u"A"_s);
    EXPECT_EQ(d.text(u"DBText1"_s), u"15"_s);
    // Imported twice on purpose. The count after the editor closes must still be one row, so a
    // repeated import does not double the credit.
    for (int i = 0; i < 2; ++i) d.click(u"btnImporta"_s);
    EXPECT_EQ(prompts.lastText(), u"Importazione avvenuta con successo !"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di Conferma"_s);
    EXPECT_TRUE(editor.modified);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // The invoice row names no account. As a transport row, type T, it gets account 200 from the
  // options.
  EXPECT_EQ(count(u"NotaCreditoRighe where NotaCredito_ID = %1 and ContabilitaConti_ID = 200"_s.arg(id)), 1);
  EXPECT_DOUBLE_EQ(stored(u"select TotImponibile from fattura where Id = %1"_s.arg(id)).toDouble(), 1.01);
  EXPECT_DOUBLE_EQ(stored(u"select TotImposta from fattura where Id = %1"_s.arg(id)).toDouble(), 0.22);
  EXPECT_DOUBLE_EQ(stored(u"select TotFattura from fattura where Id = %1"_s.arg(id)).toDouble(), 1.23);
  // The note stored without instalments has them from its term for its total.
  EXPECT_EQ(count(u"FatturaScadenze where Fattura_ID = %1 and Tipo = 'N'"_s.arg(id)), 2);
  // Half of 1.23 is 0.615, which cannot be paid in cents. The instalments may therefore differ,
  // but their sum must match the total exactly.
  EXPECT_DOUBLE_EQ(stored(u"select sum(Importo) from FatturaScadenze"_s).toDouble(), 1.23);
}

TEST_F(CreditNoteWindowsTest, TrovaFatturaWithoutACustomerAsksForIt) {
  note(u"Num, Data) VALUES (3, #03/05/2024#"_s);
  // The note has no customer, so the search cannot start: the focus goes to the customer box
  // instead.
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    d.click(u"Button3"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione E' necessario scegliere il Cliente prima di poter proseguire"_s);
    EXPECT_EQ(d.focused(), u"DBLookupComboBox2"_s);
    editor.modified = false;
    d.click(u"spdIndietro"_s);
  });
  // Only the editor itself was shown; the picker must not have opened.
  EXPECT_TRUE(modals.shown().size() == 1);
}

TEST_F(CreditNoteWindowsTest, TotalsRoundTheSumsAndTheLastRowDeletedLeavesZero) {
  const int id = completeNote();
  for (const char* price : {"0.333", "0.333", "5"})
    exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, Sconto, AliquotaIva, NumeroRiga) "
         u"VALUES (%1, 1, %2, 0, 22, 1)"_s.arg(id).arg(QString::fromLatin1(price)));
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    // Rows count from zero, so this is the third one, with the price of 5.
    d.clickCell(u"DBGrid1"_s, 2, 0);
    prompts.answerYes();
    d.click(u"spdEliminaDett"_s);
    // Read while the editor is open: deleting a row stores the new totals and instalments straight
    // away.
    EXPECT_DOUBLE_EQ(stored(u"select TotImponibile from fattura"_s).toDouble(), 0.67);
    EXPECT_DOUBLE_EQ(stored(u"select TotImposta from fattura"_s).toDouble(), 0.15);
    EXPECT_DOUBLE_EQ(stored(u"select TotFattura from fattura"_s).toDouble(), 0.82);
    EXPECT_DOUBLE_EQ(stored(u"select sum(Importo) from FatturaScadenze"_s).toDouble(), 0.82);
    // Each delete asks, so each round queues its own answer. The last one leaves the note with no
    // rows, and its totals must go to zero and not stay at the value before.
    for (int i = 0; i < 2; ++i) {
      prompts.answerYes();
      d.click(u"spdEliminaDett"_s);
    }
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(count(u"NotaCreditoRighe"_s), 0);
  EXPECT_DOUBLE_EQ(stored(u"select TotFattura from fattura"_s).toDouble(), 0);
  EXPECT_DOUBLE_EQ(stored(u"select TotImponibile from fattura"_s).toDouble(), 0);
  // Nothing to pay: no instalment is left.
  EXPECT_EQ(count(u"FatturaScadenze"_s), 0);
}

// Both row windows are closed as they open, so what is stored are the values filled in by the
// program: an article row of 1 plus 22% and the transport fee from the options.
TEST_F(CreditNoteWindowsTest, NewRowsAndFeeRowsOpenTheRowEditor) {
  const int id = completeNote();
  openEditor([&, this](TfrmNotaCredito& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(1);
    // The first button adds an ordinary row, type A, the second the transport fee row, type T.
    for (const char* button : {"spdInserisciDett", "SpeedButton21"}) {
      modals.then([](forms::Form& row) {
        EXPECT_EQ(row.objectName(), u"frmModificaNotaCreditoRighe"_s);
        Driver(&row).click(u"spdIndietro"_s);
      });
      d.click(QString::fromLatin1(button));
    }
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select NumeroRiga from NotaCreditoRighe where TipoRiga = 'A'"_s).toInt(), 1);
  EXPECT_DOUBLE_EQ(stored(u"select ValoreTotale from NotaCreditoRighe where TipoRiga = 'A'"_s).toDouble(), 1.22);
  EXPECT_EQ(stored(u"select ContabilitaConti_ID from NotaCreditoRighe where TipoRiga = 'A'"_s).toInt(), 100);
  // The fee row takes number 2, following on from the article row, with the automatic numbering
  // switched on in SetUp.
  EXPECT_EQ(stored(u"select NumeroRiga from NotaCreditoRighe where TipoRiga = 'T'"_s).toInt(), 2);
  EXPECT_EQ(stored(u"select ContabilitaConti_ID from NotaCreditoRighe where TipoRiga = 'T'"_s).toInt(), 200);
  // 1.22 for the article row and 12.20 for the fee, whose VAT is already inside: 13.42.
  EXPECT_DOUBLE_EQ(stored(u"select TotFattura from fattura where Id = %1"_s.arg(id)).toDouble(), 13.42);
}

// A new row and a new fee row left while another workstation holds the
// archive: the note, its rows and totals as before "Aggiungi"; No and a
// later save store the row once, with the note's total.
TEST_F(CreditNoteWindowsTest, ANewRowLeftWhileTheArchiveIsHeldLeavesTheNoteAsBefore) {
  const int id = completeNote();
  // Reads the stored total afresh at each call, so the comparisons below are with the archive and
  // not with the editor.
  const auto total = [&] { return stored(u"select TotFattura from fattura where Id = %1"_s.arg(id)).toDouble(); };
  for (const char* add : {"spdInserisciDett", "SpeedButton21"}) {
    for (const bool leave : {true, false}) {
      SCOPED_TRACE(std::string(add) + (leave ? ", left" : ", saved later"));
      // Rows saved by an earlier round stay on the note, so each round measures against the count
      // and total it starts with.
      const int rows = count(u"NotaCreditoRighe"_s);
      const double before = total();
      openEditor([&](TfrmNotaCredito& editor, Driver& d) {
        editor.PageControl1->setCurrentIndex(1);
        salestest::AddRowWhileHeld(modals, prompts, archive_->path(), d, QString::fromLatin1(add), leave);
        // The editor is left without saving. A changed total found afterwards was therefore stored
        // together with the row, not by a later save of the note.
        editor.modified = false;
        d.click(u"spdIndietro"_s);
      });
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(count(u"NotaCreditoRighe"_s), leave ? rows : rows + 1);
      // A row given up must leave the total untouched. A saved one adds 40 plus 22%, 48.80,
      // compared with a tolerance of half a cent because sums of doubles need not be exact.
      if (leave) EXPECT_DOUBLE_EQ(total(), before);
      else EXPECT_NEAR(total(), before + 40 * 1.22, 0.005);
    }
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Note 6 is dated 12 March 2024 and note 7 follows it. Dating note 7 on 10 March puts it before
// its predecessor and warns; 12 March, the same day, does not. The boxes read day first, while the
// SQL literals are month first.
TEST_F(CreditNoteWindowsTest, LeavingTheDateAfterAnEarlierNumberWithALaterDateWarns) {
  note(u"Num, Data) VALUES (6, #03/12/2024#"_s);
  completeNote();
  // The helper writes number 3, so the note is renumbered here to follow number 6; the list's
  // query has to be refreshed and placed on it again.
  exec(u"UPDATE fattura SET Num = 7 WHERE Num = 3"_s);
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Num"_s, 7);
  openEditor([this](TfrmNotaCredito&, Driver& d) {
    retype(d, u"DBEdit1"_s, u"10/03/2024"_s);
    d.focus(u"DBEdit2"_s);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), u"Attenzione la fattura precedente: la numero 6 presenta una data maggiore di quella "
                                  u"che si sta registrando"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Attenzione si sta registrando un documento in modo errato"_s);
    retype(d, u"DBEdit1"_s, u"12/03/2024"_s);  // leaving the number box warns again
    // Counted after the retyping, since that already added a warning of its own; only a warning
    // for the corrected date would raise it.
    const size_t shown = prompts.messages().size();
    d.focus(u"DBEdit3"_s);  // the same day: no warning
    EXPECT_EQ(prompts.messages().size(), shown);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(stored(u"select Data from fattura where Num = 7"_s).toDate(), QDate(2024, 3, 12));
}

// The payment mode cleared: its instalments and their cash-book rows go
// with the note's store (a print posts it as it stands), not before.
TEST_F(CreditNoteWindowsTest, ClearingThePaymentModeTakesTheInstalmentsWithTheirCashBookRows) {
  const int id = completeNote();
  exec(u"INSERT INTO FatturaScadenze (Fattura_ID, Numero, Tipo) VALUES (%1, 1, 'N')"_s.arg(id));
  const int due = int(archive_->connection().lastIdentity());
  // One cash-book row hangs on the instalment, the next one only on the note. Clearing the payment
  // mode must take the first and spare the second, hence the count going from 2 to 1.
  exec(u"INSERT INTO finanzia (FatturaScadenze_Id, Fattura_ID, Tipo) VALUES (%1, %2, 'N')"_s.arg(due).arg(id));
  exec(u"INSERT INTO finanzia (Fattura_ID, Tipo) VALUES (%1, '2')"_s.arg(id));
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    // An empty handoff takes the place of the printing, which leaves the storing done by "Stampa"
    // as the only effect to look at.
    editor.PrintHandoff = [] {};
    d.key(u"DBLookupComboBox6"_s, Qt::Key_Backspace);
    EXPECT_EQ(count(u"FatturaScadenze"_s), 1);
    EXPECT_EQ(count(u"finanzia"_s), 2);
    d.click(u"spdStampa"_s);
    EXPECT_EQ(count(u"FatturaScadenze"_s), 0);
    EXPECT_EQ(count(u"finanzia"_s), 1);
    // The print stored the note but did not count as its save, so the editor still regards it as
    // changed.
    EXPECT_TRUE(editor.modified);
    editor.modified = false;
    d.click(u"spdIndietro"_s);
  });
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(CreditNoteWindowsTest, AnAddedAttachmentMustBeCompletedOrCancelled) {
  const int id = completeNote();
  // The note is filled with figures that agree, since it is also photographed: 2 pieces at 100
  // make 200, the tax is 44, the total 244, and the instalment is for the same 244. Without a
  // WHERE this reaches the single document in the archive.
  exec(u"UPDATE fattura SET NCFattNumRif = 15, NCFatSerieRif = 'A', NCFattDataRif = #01/31/2024#, "
       u"TotImponibile = 200, TotImposta = 44, TotFattura = 244, DatiTrasmissione_NumeroInterno = 41, "
       u"DatiTrasmissione_ProgressivoInvio = 41"_s);
  exec(u"INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, Operazione, Tipo) VALUES "
       u"(%1, 1, #04/04/2024#, 244, '1° Rata Nota Credito N° 3 Data: 05/03/2024', 'N')"_s.arg(id));
  exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, Descrizione, ValoreUnitario, AliquotaIva, NumeroRiga, "
       u"ValoreTotale, Sconto) VALUES (%1, 2, 'Storno trasporto Milano - Torino', 100, 22, 1, 244, 0)"_s.arg(id));
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Id"_s, id);
  exec(u"INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, DescrizioneAttachment, PercorsoCompleto) "
       u"VALUES (%1, 'Contratto', 'Contratto di trasporto', '/srv/documenti/contratto.pdf')"_s.arg(id));
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    // A fixed size keeps the three pictures alike from run to run.
    editor.resize(1100, 720);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"sales/frmNotaCredito_Testata"_s)));
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"sales/frmNotaCredito_Righe"_s)));
    editor.PageControl1->setCurrentIndex(3);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"sales/frmNotaCredito_Allegati"_s)));
    // The attachment window refuses to close without a name and stays open. The only way out
    // without one is "Annulla", whose question is answered with Yes.
    modals.then([this](forms::Form& f) {
      Driver a(&f);
      a.click(u"spdIndietro"_s);  // right after "Aggiungi", nothing typed
      EXPECT_EQ(prompts.lastText(), u"Attenzione manca il nome dell'allegato"_s);
      EXPECT_TRUE(f.isVisible());
      prompts.answerYes();
      a.click(u"spdAnnulla"_s);
    });
    d.click(u"spdInserisciAllegato"_s);
    // Only the attachment stored at the start is left; the cancelled one has left no row behind.
    EXPECT_EQ(count(u"Fattura_Allegati"_s), 1);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Two notes with the same kinds of dependent rows are deleted. The archive refuses the first and
// accepts the second, so one test shows both that a refused delete is undone as a whole and that
// an accepted one takes everything.
TEST_F(CreditNoteWindowsTest, DeleteTakesWhatHangsOnTheNoteOrNothing) {
  testsupport::TempDir files;
  // A real file, shared by the attachments of both notes, so that the end of the test can see that
  // deleting a note leaves it on disk.
  const QString file = files.write(u"contratto.pdf"_s, "%PDF-1.4");
  int ids[2] = {};
  for (int i = 0; i < 2; ++i) {
    ids[i] = note(u"Num, Data) VALUES (%1, #03/05/2024#"_s.arg(i + 1));
    exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Descrizione) VALUES (%1, 'riga')"_s.arg(ids[i]));
    exec(u"INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)"_s.arg(ids[i]));
    // lastIdentity is still that of the instalment stored just before, so the cash-book row is
    // tied to it.
    exec(u"INSERT INTO finanzia (FatturaScadenze_Id, Fattura_ID, Tipo) VALUES (%1, %2, 'N')"_s.arg(
        archive_->connection().lastIdentity()).arg(ids[i]));
    exec(u"INSERT INTO Fattura_Allegati (Fattura_Id, NomeAttachment, PercorsoCompleto) VALUES (%1, 'c', '%2')"_s.arg(
        ids[i]).arg(file));
  }
  // The trigger guards only the fattura row of note 1. Its rows in the other tables could be
  // deleted without objection, and finding them afterwards proves that the delete was rolled back.
  testsupport::AddRefusingTrigger(archive_->path(), u"keep_first"_s,
                                  u"BEFORE DELETE ON fattura WHEN OLD.Num = 1"_s, u"nota protetta"_s);
  Driver d(frmGrigliaNoteCredito.get());
  for (int i = 0; i < 2; ++i) {
    form_DB->TableNotaCredito->locate(u"Id"_s, ids[i]);
    prompts.answerYes();
    d.click(u"spdElimina"_s);
  }
  EXPECT_EQ(prompts.messages().at(0).text, u"Sei sicuro di voler eliminare la nota di credito?"_s);
  EXPECT_TRUE(prompts.messages().at(1).text.contains(u"nota protetta"_s)) << prompts.messages().at(1).text.toStdString();
  // One row in each table: those of the protected note. Note 2 is gone from all five.
  for (const char* table : {"fattura", "NotaCreditoRighe", "FatturaScadenze", "finanzia", "Fattura_Allegati"})
    EXPECT_EQ(count(QString::fromLatin1(table)), 1) << table;
  // The counts alone do not say whose rows are left; these two tie them to note 1.
  EXPECT_EQ(count(u"NotaCreditoRighe where NotaCredito_ID = %1"_s.arg(ids[0])), 1);
  EXPECT_EQ(count(u"Fattura_Allegati where Fattura_Id = %1"_s.arg(ids[0])), 1);
  EXPECT_TRUE(QFile::exists(file));
}

// A credit note already exported: its payment-mode picker asks before it
// rebuilds and stores anything, and its delete says the file was sent.
TEST_F(CreditNoteWindowsTest, AnExportedNotesPickerAndDeleteAskFirst) {
  // This mode has one instalment, while two are stored on the note. A rebuild that ran in spite of
  // the "No" would show as a changed count.
  exec(u"INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza) VALUES ('60', 1, 60)"_s);
  form_DB->TableModPaga->requery();
  const int id = completeNote();
  exec(u"UPDATE fattura SET EsportatoXml = true WHERE Id = %1"_s.arg(id));
  exec(u"INSERT INTO FatturaScadenze (Fattura_ID, Numero, Tipo) VALUES (%1, 1, 'N')"_s.arg(id));
  exec(u"INSERT INTO FatturaScadenze (Fattura_ID, Numero, Tipo) VALUES (%1, 2, 'N')"_s.arg(id));
  // The export flag was set behind the open query; without the refresh the editor would treat the
  // note as not yet exported.
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Id"_s, id);
  openEditor([&, this](TfrmNotaCredito&, Driver& d) {
    prompts.clear();
    prompts.answerNo();
    d.choose(u"DBLookupComboBox6"_s, u"60"_s);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione: la nota di credito è già stata esportata"_s))
        << prompts.lastText().toStdString();
    // The answer was No, so neither the mode nor the two instalments may have changed in the
    // archive.
    EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = %1"_s.arg(id)).toInt(), term);
    EXPECT_EQ(count(u"FatturaScadenze where Fattura_ID = %1"_s.arg(id)), 2);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select ModPagamento_Id from fattura where Id = %1"_s.arg(id)).toInt(), term);
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Id"_s, id);
  prompts.clear();
  prompts.answerNo();
  Driver(frmGrigliaNoteCredito.get()).click(u"spdElimina"_s);
  // One prompt does both jobs: it begins with the warning about the export and ends with the usual
  // question about deleting.
  EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione: la nota di credito è già stata esportata in formato elettronico"_s))
      << prompts.lastText().toStdString();
  EXPECT_TRUE(prompts.lastText().endsWith(u"Sei sicuro di voler eliminare la nota di credito?"_s));
  EXPECT_EQ(count(u"fattura where Id = %1"_s.arg(id)), 1);
}

// A credit note already exported: the pick of the credited invoice, the
// import of its rows and the instalment buttons ask before they store, and
// "No" leaves the note as sent.
TEST_F(CreditNoteWindowsTest, AnExportedNotesInvoicePickRowImportAndInstalmentButtonsAskFirst) {
  exec(u"INSERT INTO fattura (Num, Data, SerieFatturazione, Cliente_ID, TotFattura, Carico, FattNota, Storico) "
       u"VALUES (15, #01/31/2024#, 'A', %1, 1.24, false, false, true)"_s.arg(rossi));
  const int invoice = int(archive_->connection().lastIdentity());
  exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva, TipoRiga, NumeroRiga, Descrizione) "
       u"VALUES (%1, 1, 1.014, 0, 22, 'T', 1, 'Trasporto')"_s.arg(invoice));
  const int id = completeNote();
  exec(u"UPDATE fattura SET EsportatoXml = true WHERE Id = %1"_s.arg(id));
  exec(u"INSERT INTO FatturaScadenze (Fattura_ID, Numero, Tipo, Importo) VALUES (%1, 1, 'N', 0)"_s.arg(id));
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Id"_s, id);
  // Matches only the common beginning, so it serves for each of the operations below.
  const auto isQuestion = [](const QString& text) {
    return text.startsWith(u"Attenzione: la nota di credito è già stata esportata"_s);
  };
  openEditor([&, this](TfrmNotaCredito& editor, Driver& d) {
    // The picker opens and is confirmed as usual. The question comes after the pick and before the
    // reference is stored, which is why the column must still be null.
    modals.then([](forms::Form& picker) { Driver(&picker).click(u"spdAvanti"_s); });
    prompts.clear();
    prompts.answerNo();
    d.click(u"Button3"_s);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    EXPECT_TRUE(stored(u"select NCFattIDRif from fattura where Id = %1"_s.arg(id)).isNull());

    // The credited invoice as another workstation stored it: its rows'
    // import asks as well.
    exec(u"UPDATE fattura SET NCFattIDRif = %1, NCFattNumRif = 15 WHERE Id = %2"_s.arg(invoice).arg(id));
    form_DB->TableNotaCredito->requery();
    form_DB->TableNotaCredito->locate(u"Id"_s, id);
    prompts.clear();
    prompts.answerNo();
    d.click(u"btnImporta"_s);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    EXPECT_EQ(count(u"NotaCreditoRighe where NotaCredito_ID = %1"_s.arg(id)), 0);

    prompts.clear();
    prompts.answerNo();
    d.click(u"spdInserisciPiccolo"_s);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    // Two questions follow each other here: the ordinary one about the record, answered Yes, and
    // then the one about the export, answered No. The instalment survives only if the second is
    // asked before the delete.
    prompts.clear();
    prompts.answerYes();  // "Sei sicuro di voler eliminare il Record?"
    prompts.answerNo();
    d.click(u"spdEliminaPiccolo"_s);
    EXPECT_TRUE(isQuestion(prompts.lastText())) << prompts.lastText().toStdString();
    EXPECT_EQ(count(u"FatturaScadenze where Fattura_ID = %1"_s.arg(id)), 1);
    EXPECT_EQ(prompts.unexpected(), 0);
    // Nothing was stored, and leaving must not store or ask anything either.
    editor.modified = false;
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(u"NotaCreditoRighe where NotaCredito_ID = %1"_s.arg(id)), 0);
  EXPECT_EQ(count(u"FatturaScadenze where Fattura_ID = %1"_s.arg(id)), 1);
  EXPECT_TRUE(stored(u"select EsportatoXml from fattura where Id = %1"_s.arg(id)).toBool());
}

// A change to a credit note already exported asks before it is saved.
TEST_F(CreditNoteWindowsTest, AChangeToAnExportedNoteAsksBeforeItIsSaved) {
  const int id = completeNote();
  exec(u"INSERT INTO NotaCreditoRighe (NotaCredito_ID, Um, ValoreUnitario, Sconto, AliquotaIva, NumeroRiga) "
       u"VALUES (%1, 1, 5, 0, 22, 1)"_s.arg(id));
  exec(u"UPDATE fattura SET EsportatoXml = true WHERE Id = %1"_s.arg(id));
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Id"_s, id);
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    // A row deleted asks too: No keeps it.
    editor.PageControl1->setCurrentIndex(1);
    // No comes first and keeps the row, so the second pass still has one to delete.
    for (const bool yes : {false, true}) {
      SCOPED_TRACE(yes);
      prompts.clear();
      prompts.answerYes();  // "Sei sicuro di voler eliminare il record ?"
      yes ? prompts.answerYes() : prompts.answerNo();
      d.click(u"spdEliminaDett"_s);
      EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione: la nota di credito è già stata esportata"_s))
          << prompts.lastText().toStdString();
      EXPECT_EQ(count(u"NotaCreditoRighe"_s), yes ? 0 : 1);
    }
    // A field the file carries: No, and No to leaving without saving, keeps
    // the editor open with the change unsaved.
    editor.PageControl1->setCurrentIndex(4);
    d.type(u"DBEdit13"_s, u"reso"_s);
    prompts.clear();
    prompts.answerNo();
    prompts.answerNo();  // "Uscire senza salvare?"
    d.click(u"spdIndietro"_s);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.startsWith(u"Attenzione: la nota di credito è già stata esportata"_s))
        << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.lastText().startsWith(u"Uscire senza salvare?"_s)) << prompts.lastText().toStdString();
    EXPECT_TRUE(editor.isVisible());
    // The change is still pending after the two refusals, so one Yes to the first question is
    // enough to save it and close.
    prompts.answerYes();
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select Causale from fattura where Id = %1"_s.arg(id)).toString(), u"reso"_s);
  // The note, which the file does not carry, asks nothing.
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(4);
    d.type(u"DBEdit14"_s, u"nota"_s);
    prompts.clear();
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select Note from fattura where Id = %1"_s.arg(id)).toString(), u"nota"_s);
  // Answered No then Yes to leaving: the editor closes and nothing is stored.
  openEditor([this](TfrmNotaCredito& editor, Driver& d) {
    editor.PageControl1->setCurrentIndex(4);
    d.type(u"DBEdit13"_s, u" bis"_s);
    prompts.clear();
    prompts.answerNo();
    prompts.answerYes();  // "Uscire senza salvare?"
    // Escape takes the same road as "Indietro" and puts the same two questions.
    d.key(u"DBEdit13"_s, Qt::Key_Escape);
    forms::testkit::settle();
    EXPECT_EQ(prompts.messages().size(), 2u);
    EXPECT_FALSE(editor.isVisible());
    // If the editor stayed open after a failed check, the click that opened it would never return;
    // closing it here lets the test end and report.
    if (editor.isVisible()) editor.close();
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select Causale from fattura where Id = %1"_s.arg(id)).toString(), u"reso"_s);
}

// The note has no number, no customer and no payment mode, which a save would refuse. Printing
// stores the pending change all the same and raises no message.
TEST_F(CreditNoteWindowsTest, StampaPostsWithoutChecksAndAsksReport4) {
  note(u"Num) VALUES (Null"_s);
  int printed = 0;
  openEditor([&, this](TfrmNotaCredito& editor, Driver& d) {
    // The report number is read at the moment of the handoff, which shows both that the print was
    // reached and that it asked for report 4.
    editor.PrintHandoff = [&] { printed = core::ReportNumber; };
    d.type(u"DBEdit3"_s, u"9"_s);
    d.click(u"spdStampa"_s);
    EXPECT_EQ(printed, 4);
    EXPECT_EQ(stored(u"select DatiTrasmissione_NumeroInterno from fattura"_s).toInt(), 9);
    EXPECT_TRUE(prompts.messages().empty());
    editor.modified = false;
    d.click(u"spdIndietro"_s);
  });
}

// On an exported note "Stampa" asks before it stores a pending change the
// file carries; "No" stores and prints nothing.
TEST_F(CreditNoteWindowsTest, StampaOfAnExportedNoteAsksBeforeItStoresTheChange) {
  const int id = completeNote();
  exec(u"UPDATE fattura SET EsportatoXml = true WHERE Id = %1"_s.arg(id));
  form_DB->TableNotaCredito->requery();
  form_DB->TableNotaCredito->locate(u"Id"_s, id);
  int printed = 0;
  openEditor([&, this](TfrmNotaCredito& editor, Driver& d) {
    editor.PrintHandoff = [&] { printed = core::ReportNumber; };
    d.type(u"DBEdit3"_s, u"9"_s);
    prompts.clear();
    prompts.answerNo();
    d.click(u"spdStampa"_s);
    EXPECT_TRUE(prompts.lastText().startsWith(u"Attenzione: la nota di credito è già stata esportata"_s))
        << prompts.lastText().toStdString();
    EXPECT_EQ(printed, 0);
    // The typed 9 must not have reached the archive; printed still at 0 above shows that the
    // handoff was not called either.
    EXPECT_TRUE(stored(u"select DatiTrasmissione_NumeroInterno from fattura where Id = %1"_s.arg(id)).isNull());
    editor.modified = false;
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(CreditNoteWindowsTest, EsportaXmlRunsTheExportOnTheNote) {
  const int id = completeNote();
  int exported = 0;
  // The hook stands in for the export. It saves through the editor and reads the id only if the
  // save passed, so exported equals the note's id only when the button handed over the right
  // editor and the note was accepted. It refers to a local variable, and TearDown clears it.
  CreditNoteElectronicExport = [&](TfrmNotaCredito& editor) {
    editor.spdSalvaClick();
    if (!editor.saveFailed) exported = editor.note().fieldByName(u"Id"_s).asInteger();
  };
  openEditor([](TfrmNotaCredito&, Driver& d) {
    d.click(u"spdEsportaXml"_s);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(exported, id);
}

// Five notes are dated 1 to 19 March, by their number, in series A; note 2 is of 2 April, in
// series B, for customer Rossi. The counts below follow as one box after another narrows the list.
TEST_F(CreditNoteWindowsTest, TheFilterFollowsTheBoxesAndOneMeansNoteOne) {
  // %1 appears several times and is replaced at each place, so for 10 the date is 10 March, the
  // total 10.5 and the progressive 10.
  for (int n : {1, 10, 11, 12, 19})
    note(u"Num, Data, SerieFatturazione, Cliente, TotFattura, DatiTrasmissione_ProgressivoInvio) VALUES (%1, "
         u"#03/%1/2024#, 'A', 'Bianchi Logistica S.p.A.', %1.5, %1"_s.arg(n));
  note(u"Num, Data, Cliente_ID, SerieFatturazione, Cliente, TotFattura) VALUES (2, #04/02/2024#, %1, 'B', "
       u"'Rossi Srl Documenti', 122"_s.arg(rossi));
  Driver d(frmGrigliaNoteCredito.get());
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"sales/frmGrigliaNoteCredito"_s)));
  archive::Query& notes = *form_DB->TableNotaCredito;
  d.type(u"Edit2"_s, u"1"_s);
  // The number is compared as a whole: 1 finds note 1 and not 10, 11, 12 or 19.
  EXPECT_EQ(notes.recordCount(), 1);
  EXPECT_EQ(notes.fieldByName(u"Num"_s).asInteger(), 1);
  d.type(u"Edit2"_s, u"x"_s);
  // A text that is no number lists nothing, instead of being ignored and listing everything.
  EXPECT_EQ(notes.recordCount(), 0);
  retype(d, u"Edit2"_s, QString());
  EXPECT_EQ(notes.recordCount(), 6);
  d.type(u"maskDaData"_s, u"11/03/2024"_s);
  // From 11 March on: notes 11, 12 and 19, and note 2 of April.
  EXPECT_EQ(notes.recordCount(), 4);
  d.type(u"Edit3"_s, u"B"_s);
  EXPECT_EQ(notes.recordCount(), 1);
  d.choose(u"DBLookupComboBox1"_s, u"Rossi Srl"_s);
  EXPECT_EQ(notes.recordCount(), 1);
  d.key(u"maskDaData"_s, Qt::Key_Escape);
  // Escape in the date box moves on to the customer box and does not close the list.
  EXPECT_EQ(d.focused(), u"DBLookupComboBox1"_s);
  d.key(u"DBLookupComboBox1"_s, Qt::Key_Backspace);
  // Clearing the customer lifts only that condition. The date and series B still hold, and they
  // leave note 2.
  EXPECT_EQ(notes.recordCount(), 1);
}

// The date boxes of the invoice and credit-note lists read day first: with
// documents of 5 March and 3 May, "05/03/2025" is 5 March, never 3 May.
TEST_F(CreditNoteWindowsTest, TheListsDateBoxesReadTheDayFirst) {
  // The SQL literals are month first: 5 March and 3 May.
  for (const bool creditNote : {false, true})
    for (const auto& [num, date] : {std::pair{1, "#03/05/2025#"}, std::pair{2, "#05/03/2025#"}})
      exec(u"INSERT INTO fattura (Num, Data, Carico, FattNota, Storico, NonNumerare) VALUES (%1, %2, false, %3, "
           u"false, false)"_s.arg(num)
               .arg(QLatin1StringView(date), creditNote ? u"true"_s : u"false"_s));
  // Both lists were opened before these documents were stored.
  form_DB->Table3->requery();
  form_DB->TableNotaCredito->requery();
  // Joins the listed numbers in order, so a list that wrongly holds both documents reads "1,2" and
  // not just one of them.
  const auto numbers = [](archive::Query& q) {
    QStringList listed;
    for (q.first(); !q.eof(); q.next()) listed << q.fieldByName(u"Num"_s).asString();
    return listed.join(u',');
  };
  struct Case {
    const char *from, *to, *listed;
  };
  // Each pair gives another result if the month were read first. Up to "05/03/2025" would be 3 May
  // and list both; from "06/03/2025" would be 3 June and list none; "03/05/2025" as a start would
  // be 5 March and list both; up to "02/05/2025" would be 5 February and list none.
  const Case cases[] = {{"", "05/03/2025", "1"}, {"06/03/2025", "", "2"}, {"05/03/2025", "05/03/2025", "1"},
                        {"03/05/2025", "", "2"}, {"", "02/05/2025", "1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " - " + c.to);
    Driver invoices(frmGrigliaFatture.get());
    // The boxes keep their text between cases, so both are retyped each time; an empty text lifts
    // that limit.
    retype(invoices, u"maskDaData"_s, QString::fromLatin1(c.from));
    retype(invoices, u"maskAData"_s, QString::fromLatin1(c.to));
    // The invoice list filters when its button is pressed, while the credit-note list follows its
    // boxes by itself.
    invoices.click(u"Filtra"_s);
    EXPECT_EQ(numbers(*form_DB->Table3), QString::fromLatin1(c.listed));
    Driver notes(frmGrigliaNoteCredito.get());
    retype(notes, u"maskDaData"_s, QString::fromLatin1(c.from));
    retype(notes, u"maskAData"_s, QString::fromLatin1(c.to));
    EXPECT_EQ(numbers(*form_DB->TableNotaCredito), QString::fromLatin1(c.listed));
  }
  EXPECT_TRUE(prompts.messages().empty());
}

// The two editors name every control once, the billing, fee, order and
// attachment controls of the invoice on their own tabs.
TEST_F(CreditNoteWindowsTest, EachEditorNamesEveryControlOnce) {
  // Limits the check to the names given to the form's controls; tab sheets and the inner widgets
  // Qt creates do not match.
  const QRegularExpression component(u"^(DB\\w+|SpeedButton\\d+|spd\\w+|BitBtn\\d+|Button\\d+|Edit\\d+)$"_s);
  // Climbs from a control to the nearest parent named as a tab sheet. A control on no tab gives an
  // empty name, which matches no entry below.
  const auto tabOf = [](QWidget* w) {
    for (; w; w = w->parentWidget())
      if (w->objectName().startsWith(u"TabSheet"_s)) return w->objectName();
    return QString();
  };
  for (QWidget* form : {static_cast<QWidget*>(Form7.get()), static_cast<QWidget*>(frmNotaCredito.get())}) {
    QStringList names;
    for (QWidget* w : form->findChildren<QWidget*>())
      if (component.match(w->objectName()).hasMatch()) names << w->objectName();
    // Sorting brings equal names next to each other, so comparing neighbours finds each duplicate.
    names.sort();
    for (qsizetype i = 1; i < names.size(); ++i)
      EXPECT_NE(names.at(i), names.at(i - 1)) << form->objectName().toStdString();
  }
  // A null caption marks an entry that is not a button: only its tab is checked. Entries with a
  // caption must be buttons, since the cast below relies on it.
  const struct {
    const char *name, *tab, *caption;
  } invoice[] = {{"DBLookupComboBox9", "TabSheet1", nullptr},    {"SpeedButton21", "TabSheet2", "Spese di Trasporto"},
                 {"SpeedButton25", "TabSheet2", "Spese di Incasso"}, {"SpeedButton12", "TabSheet3", "Elimina"},
                 {"DBLookupComboBox1", "TabSheet3", nullptr},    {"DBLookupComboBox3", "TabSheet3", nullptr},
                 {"DBGrid5", "TabSheet3", nullptr},              {"SpeedButton13", "TabSheet4", "Elimina"},
                 {"SpeedButton18", "TabSheet4", "Aggiungi"},     {"SpeedButton20", "TabSheet4", "Modifica"},
                 {"DBLookupComboBox10", "TabSheet5", nullptr},   {"SpeedButton17", "TabSheet5", "..."},
                 {"SpeedButton35", "TabSheet5", "+"},            {"SpeedButton36", "TabSheet5", "..."},
                 {"DBGrid6", "TabSheet6", nullptr}};
  for (const auto& c : invoice) {
    SCOPED_TRACE(c.name);
    auto* w = Form7->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tabOf(w), QString::fromLatin1(c.tab));
    if (c.caption) {
      EXPECT_EQ(static_cast<QAbstractButton*>(w)->text(), QString::fromUtf8(c.caption));
    }
  }
  // The grids are also checked for the data they show. Attachments of invoices and credit notes
  // come from one shared source, under a different grid name in each editor.
  EXPECT_EQ(Form7->findChild<forms::DbGrid*>(u"DBGrid5"_s)->dataSource(), form_DB->SourceFatturaBorderau);
  EXPECT_EQ(Form7->findChild<forms::DbGrid*>(u"DBGrid6"_s)->dataSource(), form_DB->SourceFatturaAllegati);
  EXPECT_EQ(frmNotaCredito->findChild<forms::DbGrid*>(u"DBGrid13"_s)->dataSource(), form_DB->SourceFatturaAllegati);
}

TEST_F(CreditNoteWindowsTest, TheInvoiceEditorsOrderAndAttachmentTabsOpenTheirRecordForms) {
  exec(u"INSERT INTO fattura (Num, Data, Cliente_ID, Cliente, ModPagamento_Id, Carico, FattNota, Storico) "
       u"VALUES (3, #03/05/2024#, %1, 'Rossi Srl', %2, false, false, false)"_s.arg(rossi).arg(term));
  const int invoice = int(archive_->connection().lastIdentity());
  form_DB->Table3->requery();
  form_DB->Table3->locate(u"Id"_s, invoice);
  modals.then([this](forms::Form& f) {
    auto& editor = static_cast<TForm7&>(f);
    Driver d(&f);
    editor.PageControl1->setCurrentIndex(3);
    // Queued from inside the editor's own script, as the order window opens on top of the editor
    // while that script is running.
    modals.then([this](forms::Form& o) {
      EXPECT_EQ(o.objectName(), u"frmModificaOrdiniClienti"_s);
      Driver r(&o);
      // The new order starts with the date of the invoice, 5 March, shown day first.
      EXPECT_EQ(r.text(u"DBEdit2"_s), u"05/03/2024"_s);
      r.type(u"DBEdit1"_s, u"ORD-7"_s);
      r.click(u"spdIndietro"_s);
    });
    d.click(u"SpeedButton18"_s);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"sales/Form7_Ordini"_s)));
    editor.PageControl1->setCurrentIndex(5);
    modals.then([this](forms::Form& a) {
      EXPECT_EQ(a.objectName(), u"frmModifica_Fattura_Allegati"_s);
      Driver r(&a);
      r.click(u"spdIndietro"_s);
      EXPECT_EQ(prompts.lastText(), u"Attenzione manca il nome dell'allegato"_s);
      prompts.answerYes();
      r.click(u"spdAnnulla"_s);
    });
    d.click(u"spdInserisciAllegato"_s);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"sales/Form7_Allegati"_s)));
    d.click(u"spdIndietro"_s);
  });
  Driver(frmGrigliaFatture.get()).click(u"spdAvanti"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  // The order was stored by its own window and is tied to the invoice; the attachment, cancelled
  // for want of a name, left no row.
  EXPECT_EQ(stored(u"select Numero from OrdiniClienti where Fattura_ID = %1"_s.arg(invoice)).toString(), u"ORD-7"_s);
  EXPECT_EQ(count(u"Fattura_Allegati"_s), 0);
}

// The credited invoice and the note, each deleted on another workstation
// while the note is open here: an invoice deleted while it is picked is
// told and not stored as the reference; "Importa Righe" of an invoice
// deleted since its pick, or into a note deleted since it was opened,
// copies nothing, stores no row and never tells a success.
TEST_F(CreditNoteWindowsTest, AnInvoiceOrNoteDeletedElsewhereImportsNoRowAndTellsNoSuccess) {
  const auto addInvoice = [&] {
    exec(u"INSERT INTO fattura (Num, Data, SerieFatturazione, Cliente_ID, TotFattura, Carico, FattNota, Storico) "
         u"VALUES (15, #01/31/2024#, 'A', %1, 1.24, false, false, false)"_s.arg(rossi));
    const int invoice = int(archive_->connection().lastIdentity());
    exec(u"INSERT INTO fattdett (NumFatt, Um, ValoreUnitario, Sconto, AliquotaIva, TipoRiga, NumeroRiga, Descrizione) "
         u"VALUES (%1, 1, 10, 0, 22, 'N', 1, 'Trasporto')"_s.arg(invoice));
    return invoice;
  };
  // Deletes through a separate connection, so the queries and windows of this program learn
  // nothing of it. The dependent rows go before the document itself. A failed assert leaves only
  // this lambda, not the test.
  const auto deleteElsewhere = [&](int id, bool note) {
    QStringList statements{(note ? u"DELETE FROM NotaCreditoRighe WHERE NotaCredito_ID = %1"_s
                                 : u"DELETE FROM fattdett WHERE NumFatt = %1"_s)
                               .arg(id),
                           u"DELETE FROM FatturaScadenze WHERE Fattura_ID = %1"_s.arg(id),
                           u"DELETE FROM fattura WHERE Id = %1"_s.arg(id)};
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(), statements));
  };
  // The three moments tried: the invoice deleted while the picker shows it, the invoice deleted
  // after its pick was stored, and the note itself deleted while its editor is open.
  enum class Gone { InvoiceWhilePicked, InvoiceAfterPick, Note };
  for (const Gone gone : {Gone::InvoiceWhilePicked, Gone::InvoiceAfterPick, Gone::Note}) {
    SCOPED_TRACE(int(gone));
    const int id = completeNote();
    const int invoice = addInvoice();
    prompts.clear();
    openEditor([&](TfrmNotaCredito& editor, Driver& d) {
      modals.then([&](forms::Form& picker) {
        // The picker still lists the invoice when it disappears, so "Avanti" confirms a row that
        // no longer exists.
        if (gone == Gone::InvoiceWhilePicked) deleteElsewhere(invoice, false);
        Driver(&picker).click(u"spdAvanti"_s);
      });
      d.click(u"Button3"_s);
      if (gone == Gone::InvoiceWhilePicked) {
        EXPECT_TRUE(prompts.lastText().contains(u"non è più in archivio"_s)) << prompts.lastText().toStdString();
      } else {
        // The pick must have been stored before the delete, or the import would stop at the check
        // for a chosen invoice and prove nothing.
        ASSERT_EQ(stored(u"select NCFattIDRif from fattura where Id = %1"_s.arg(id)).toInt(), invoice);
        deleteElsewhere(gone == Gone::Note ? id : invoice, gone == Gone::Note);
        d.click(u"btnImporta"_s);
      }
      if (gone == Gone::Note) {
        EXPECT_EQ(prompts.lastText(), u"La scheda è stata eliminata da un'altra postazione"_s);
        // With its note gone the editor has nothing left to edit and closes by itself.
        EXPECT_FALSE(editor.isVisible());
      }
      // In the other two cases the note still exists and the editor stays open, so it is closed
      // here without saving.
      if (editor.isVisible()) {
        editor.modified = false;
        editor.close();
      }
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(u"NotaCreditoRighe"_s), 0);
    // Looks through all messages of the round, not just the last, because a success told first and
    // followed by an error would be just as wrong.
    for (const auto& m : prompts.messages()) EXPECT_NE(m.text, u"Importazione avvenuta con successo !"_s);
    const QVariant reference = stored(u"select NCFattIDRif from fattura where Id = %1"_s.arg(id));
    if (gone == Gone::InvoiceWhilePicked) {
      EXPECT_TRUE(reference.isNull() || reference.toInt() == 0);
    }
    // The next round stores its own note 3 and invoice 15, so the documents of this one are
    // removed and the list is refreshed.
    exec(u"DELETE FROM fattdett"_s);
    exec(u"DELETE FROM fattura"_s);
    form_DB->TableNotaCredito->requery();
  }
}

}  // namespace
