// The body editor: the save's checks in their order with message, page and
// focus, the two questions, the customer, carrier and delivery-place fill
// rules, "Annulla" of a new body, a block's row on a new body (the body
// stored first), every control marking the body changed,
// and a screenshot of each page on a 1366x768 screen.

#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/PickLists.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "masterdata/tests/RefusedDiscount.h"
#include "testsupport/HoldingReader.h"

#include <QCheckBox>
#include <QLayout>
#include <QTabWidget>
#include <QToolButton>
#include <optional>

using forms::testkit::Driver;
using namespace quintelo;

namespace quintelotest {
namespace {

// Fixture for driving the real editor against seeded archives. A test writes a body with body(),
// queues a handler with modals.then, then opens the modal editor. The handler runs while the
// editor is showing, so what the screen holds is checked inside it, and what was stored is checked
// after showForEdit returns. The handlers capture locals by reference, so those locals must
// outlive that call. The editor, the tables and Form1 are globals shared with the code under test,
// so a handler has to leave the editor closed.
class BodyEditorTest : public QuinteloTest {
 protected:
  // The seed values are chosen to be told apart. The two customers differ in
  // PubblicaAmministrazione, which decides between the formats FPA12 and FPR12, and their
  // NominativoDocumenti is in capitals so that a copy taken from the wrong name column shows.
  void prepareArchive() override {
    execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, "
                            "PubblicaAmministrazione) VALUES ('Comune di Asti', 'Comune di Asti', 'COMUNE DI ASTI', "
                            "true)"));
    execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, "
                            "PubblicaAmministrazione) VALUES ('Rossi Srl', 'Rossi Srl', 'ROSSI S.R.L.', false)"));
    // Iva and CodFisc hold different values here, so a carrier fill that swapped Vettore_IdCodice
    // and Vettore_CodiceFiscale would fail its test.
    execMain(QStringLiteral("INSERT INTO Personale (Personale, Cognome, Nome, Iva, IdPaese, CodFisc, Titolo, CodEORI, "
                            "NumeroLicenzaGuida, Annullato) VALUES ('Bianchi Autotrasporti', 'Bianchi', 'Luca', "
                            "'01234567890', 'IT', 'BNCLCU80A01A479X', 'Sig', 'IT0123456789012', 'AT1234567', false)"));
    // Two towns of one name.
    execMain(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Zelo Doppio', '26010', 'CR')"));
    // Same name, other postcode and province: a delivery place looked up by name alone could
    // return the wrong row.
    execMain(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Zelo Doppio', '20080', 'MI')"));
  }
  // A new body as "Aggiungi" leaves it, with the extra SQL assignments.
  int body(const QString& assignments = {}) {
    const int id = addBody(QStringLiteral("DatiGenerali_Data, DatiGenerali_TipoDocumento, DatiGenerali_Divisa"),
                           QStringLiteral("Date(), 'TD01', 'EUR'"));
    // The second arg() replaces the lowest marker still in the text, so the assignments must
    // arrive with their own %1 already filled in, as the callers do with the customer id.
    if (!assignments.isEmpty())
      execPa(QStringLiteral("UPDATE PA_FE_Body SET %1 WHERE Id = %2").arg(assignments).arg(id));
    // The row was written by SQL behind the open table, so the table is read again before locate()
    // can find the new Id. The editor works on this current row, so the locate must come before
    // any showForEdit.
    form_DB->TablePA_Body->requery();
    form_DB->TablePA_Body->locate(QStringLiteral("Id"), id);
    Form1->btnRequeryClick();
    return id;
  }
  TfrmModifica_PA_Body& editor() { return *frmModifica_PA_Body; }
  // Page indexes start at 0. The controls of a page are driven only after the switch has settled.
  void onPage(int page) {
    editor().PageControl1->setCurrentIndex(page);
    forms::testkit::settle();
  }
  // Looks the customer up by its Cliente key, not by the name printed on documents, so 'Rossi Srl'
  // is right and 'ROSSI S.R.L.' is not.
  int customerId(const char* name) {
    return form_DB->TablePA_CessionarioCommittente->lookup(QStringLiteral("Cliente"), {QString::fromLatin1(name)},
                                                          QStringLiteral("ID")).toInt();
  }
  // The town "Zelo Doppio" of that postcode.
  QVariant townId(const QString& cap) {
    // The values stand in the order of the column list: the name for Comune, then cap for Cap.
    return form_DB->TableComuni->lookup(QStringLiteral("Comune;Cap"), {QStringLiteral("Zelo Doppio"), cap},
                                        QStringLiteral("Id"));
  }
  // Gives the row of a town in the delivery-place box. It goes through the Id because both towns
  // have the same name, so choosing by text could not say which one is meant.
  int townRow(const QString& cap) {
    auto* box = qobject_cast<forms::DbLookupComboBox*>(editor().control(QStringLiteral("DBLookupComboBox9")));
    const QVariant id = townId(cap);
    return static_cast<forms::ListFieldModel*>(box->model())->rowOfKey(id);
  }
};

// Every check refuses in its order: each "Indietro" reports the next one on
// its page and control, until the body saves.
TEST_F(BodyEditorTest, TheSaveChecksEveryFieldInItsOrder) {
  // Starts with a fault for each check. Some fields are NULL or were never set, others are too
  // short: a tax code of 5 characters, a title of 1 and an EORI code of 5. The flags set to true
  // switch on the blocks whose fields are then demanded.
  const int id = body(QStringLiteral("DatiGenerali_TipoDocumento = NULL, DatiGenerali_Divisa = NULL, "
                                     "DatiGenerali_Data = NULL, Art73 = 'x', DatiGenerali_DatiBollo = true, "
                                     "DatiTrasporto = true, DatiAnagraficiVettore = true, Vettore_CodiceFiscale = "
                                     "'12345', Vettore_Titolo = 'D', Vettore_CodEORI = 'IT123', IndirizzoResa = true, "
                                     "FatturaPrincipale = true, DatiVeicoli = true"));
  (void)id;
  // One refusal and its cure. An empty focus leaves the focus unchecked, as for the carrier's
  // name, where either the company name or first name and surname would do and no single control
  // is at fault.
  struct Step {
    const char* message;
    int page;
    const char* focus;  // "" none
    std::function<void(Driver&)> fix;
  };
  // The lambdas keep bare pointers inside the stored std::function. That holds because the
  // arguments are string literals, which live as long as the program.
  const auto type = [](const char* name, const char* text) {
    return [name, text](Driver& d) { d.type(QString::fromLatin1(name), QString::fromUtf8(text)); };
  };
  const auto pick = [](const char* name, int row) {
    return [name, row](Driver& d) { d.choose(QString::fromLatin1(name), row); };
  };
  // The order of this list is the order of the checks. Each fix must cure its own fault and no
  // later one, or the next click would report a different message. Typing adds to what the box
  // holds: '12345' plus '678901' makes the 11 characters asked for, 'IT123' plus '45678901' makes
  // 13, and 'D' plus 'r' makes 2.
  const std::vector<Step> steps = {
      {"Attenzione manca il tipo di documento", 0, "DBLookupComboBox5", pick("DBLookupComboBox5", 0)},
      {"Attenzione manca la Divisa", 0, "DBLookupComboBox6", pick("DBLookupComboBox6", 0)},
      {"Attenzione manca il progressivo di invio", 0, "DBEdit6", type("DBEdit6", "00007")},
      {"Attenzione manca il Cessionario Committente", 0, "DBLookupComboBox2", pick("DBLookupComboBox2", 1)},
      {"Attenzione manca la Data", 0, "DBEdit8", type("DBEdit8", "05/03/2024")},
      {"Attenzione manca il numero di Documento", 0, "DBEdit9", type("DBEdit9", "125")},
      {"Attenzione il solo valore per l'Art.73 e' di SI altrimenti lasciare vuoto!", 0, "DBEdit11",
       [](Driver& d) {
         // Typing appends, so without the clear the box would hold 'xsi' and be refused again. The
         // lower-case 'si' also shows that the check takes either case.
         d.find<QLineEdit>(QStringLiteral("DBEdit11"))->clear();
         d.type(QStringLiteral("DBEdit11"), QStringLiteral("si"));
       }},
      {"Attenzione Il Bollo Virtuale deve essere impostato a SI", 0, "DBEdit3", type("DBEdit3", "SI")},
      {"Attenzione manca la Nazionalità del vettore", 5, "DBLookupComboBox3", pick("DBLookupComboBox3", 0)},
      {"Attenzione manca l'identificativo fiscale del vettore", 5, "DBEdit16", type("DBEdit16", "01234567890")},
      {"Attenzione manca la Ragione sociale oppure Nome e Cognome del Vettore", 5, "",
       type("DBEdit14", "Bianchi Autotrasporti")},
      {"Attenzione il Codice fiscale deve essere di almeno 11 caratteri", 5, "DBEdit15", type("DBEdit15", "678901")},
      {"Attenzione il Titolo deve essere di almeno 2 caratteri", 5, "DBEdit17", type("DBEdit17", "r")},
      {"Attenzione il codice EORI deve essere di almeno 13 caratteri", 5, "DBEdit18", type("DBEdit18", "45678901")},
      {"Attenzione manca l'indirizzo della Resa", 5, "DBEdit19", type("DBEdit19", "Via Roma")},
      {"Attenzione manca il CAP della Resa", 5, "DBEdit30", type("DBEdit30", "14100")},
      {"Attenzione manca il Comune della Resa", 5, "DBLookupComboBox9",
       [this](Driver& d) { d.choose(QStringLiteral("DBLookupComboBox9"), townRow(QStringLiteral("20080"))); }},
      {"Attenzione manca il numero di fattura principale", 7, "DBEdit35", type("DBEdit35", "98")},
      {"Attenzione manca la data di fattura principale", 7, "DBEdit36", type("DBEdit36", "01/02/2024")},
      {"Attenzione manca la data di immatricolazione veicolo", 7, "DBEdit32", type("DBEdit32", "15/06/2020")},
      {"Attenzione manca il totale percorso dal veicolo", 7, "DBEdit33", type("DBEdit33", "12000")},
  };
  // A failed ASSERT in this lambda leaves only the lambda, not the test, so the checks after
  // showForEdit still run and may fail as a consequence.
  modals.then([&](forms::Form&) {
    Driver d(&editor());
    // body() filled the row by SQL, which does not mark the editor as changed. Without the mark
    // the first "Indietro" would close an untouched body instead of checking it.
    editor().modified = true;
    for (const Step& s : steps) {
      SCOPED_TRACE(s.message);
      // Emptied on each round so that the size of 1 below means exactly one message per click: the
      // save stops at the first fault.
      prompts.clear();
      d.click(QStringLiteral("spdIndietro"));
      ASSERT_EQ(prompts.messages().size(), 1u);
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(s.message));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_EQ(editor().PageControl1->currentIndex(), s.page);
      if (*s.focus) { EXPECT_EQ(d.focused(), QString::fromLatin1(s.focus)); }
      EXPECT_TRUE(editor().saveFailed);
      EXPECT_TRUE(editor().isVisible());
      // The cure comes after the assertions, so each click sees the faults of all the later steps
      // still in place.
      s.fix(d);
    }
    // The delivery town filled the country ("IT": no country row matches):
    // no check is left but the two questions, answered Yes.
    prompts.clear();
    // Both answers are queued before the click, because the questions come up while the click is
    // still running.
    prompts.answerYes();
    prompts.answerYes();
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.messages().size(), 2u);
  });
  editor().showForEdit();
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_FALSE(editor().isVisible());
  // Joins the columns into one string so that one comparison covers them all. The postcode typed
  // as 14100 ends as 20080, because choosing the town afterwards replaced it and filled province
  // and country too. Customer row 1 was Rossi, hence FPR12. The 'si' is stored as typed.
  EXPECT_EQ(storedPa(QStringLiteral("SELECT DatiTrasmissione_ProgressivoInvio & '|' & DatiGenerali_Numero & '|' & "
                                    "Art73 & '|' & CessionarioCommittente & '|' & DatiTrasmissione_FormatoTrasmissione "
                                    "& '|' & Resa_Comune & '|' & Resa_CAP & '|' & Resa_Provincia & '|' & Resa_Nazione "
                                    "& '|' & Vettore_CodiceFiscale FROM PA_FE_Body"))
                .toString()
                .toStdString(),
            "00007|125|si|ROSSI S.R.L.|FPR12|Zelo Doppio|20080|MI|IT|12345678901");
}

// Calls the save directly, without showing the editor. A No to the first question leads to page 1
// and the second is not asked; Yes then No leads to page 2; two Yes save.
TEST_F(BodyEditorTest, TheTwoQuestionsKeepTheEditorOnTheirPageWhenAnsweredNo) {
  // Together with the date, type and currency set by body(), these are the fields the
  // unconditional checks ask for, so nothing but the two questions can stop the save.
  body(QStringLiteral("DatiGenerali_Numero = '1', DatiTrasmissione_ProgressivoInvio = '1', "
                      "CessionarioCommittente_ID = %1").arg(customerId("Rossi Srl")));
  struct Case {
    std::vector<bool> answers;
    // Looked at only when the save is refused, so its value in the saved case has no effect.
    int page;
    bool saved;
  };
  for (const Case& c : {Case{{false}, 1, false}, Case{{true, false}, 2, false}, Case{{true, true}, 2, true}}) {
    prompts.clear();
    for (bool yes : c.answers) yes ? prompts.answerYes() : prompts.answerNo();
    // Set again for each case, so that every call has a change to save. The case that saves comes
    // last because it stores the body the others need unsaved.
    editor().modified = true;
    editor().spdSalvaClick();
    EXPECT_EQ(editor().saveFailed, !c.saved);
    // The count must equal the number of answers, which proves that a No to the first question
    // keeps the second from being asked.
    EXPECT_EQ(prompts.messages().size(), c.answers.size());
    if (!c.saved) { EXPECT_EQ(editor().PageControl1->currentIndex(), c.page); }
  }
}

TEST_F(BodyEditorTest, TheCustomerSetsNameAndFormatAndBackspaceClearsThemTogether) {
  body();
  modals.then([&](forms::Form&) {
    Driver d(&editor());
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Comune di Asti"));
    // A reference to the live table, so the fields read below are those of the record being
    // edited, before any save.
    archive::Query& b = *form_DB->TablePA_Body;
    EXPECT_EQ(b.fieldByName(QStringLiteral("CessionarioCommittente")).asString(), QStringLiteral("COMUNE DI ASTI"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("DatiTrasmissione_FormatoTrasmissione")).asString(), QStringLiteral("FPA12"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Rossi Srl"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("DatiTrasmissione_FormatoTrasmissione")).asString(), QStringLiteral("FPR12"));
    // The three fields describe one choice. If one survived the clearing, the body would keep a
    // name or a format without its customer.
    d.key(QStringLiteral("DBLookupComboBox2"), Qt::Key_Backspace);
    for (const char* field : {"CessionarioCommittente_ID", "CessionarioCommittente", "DatiTrasmissione_FormatoTrasmissione"})
      EXPECT_TRUE(b.fieldByName(QString::fromLatin1(field)).isNull()) << field;
    // "Cerca": the pick list's choice becomes the customer.
    modals.then([](forms::Form& list) {
      // Runs when the pick list opens: it narrows the list by the typed text and takes the choice.
      // It is queued before the click on "Cerca", because that click returns only after the list
      // has closed.
      Driver l(&list);
      l.type(QStringLiteral("Edit2"), QStringLiteral("Comune"));
      l.click(QStringLiteral("SpeedButton3"));
    });
    d.click(QStringLiteral("SpeedButton95"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("CessionarioCommittente")).asString(), QStringLiteral("COMUNE DI ASTI"));
    // The customer table is shared with the editor's own box, so a search left on it as a filter
    // would hide the other customers there.
    EXPECT_EQ(form_DB->TablePA_CessionarioCommittente->filter(), QString());
    // CustomerPicked is a global flag. Left on, it could pass for a choice the next time the list
    // is used.
    EXPECT_FALSE(CustomerPicked);
    // The edits are not wanted any more, so the mark is dropped before the close that lets
    // showForEdit return.
    editor().modified = false;
    editor().close();
  });
  editor().showForEdit();
}

TEST_F(BodyEditorTest, TheCarrierCopiesItsDataAndTheDeliveryTownIsStoredByItsId) {
  body();
  modals.then([&](forms::Form&) {
    Driver d(&editor());
    onPage(5);
    // Row 0 is the carrier seeded by prepareArchive; choosing it copies the Personale columns into
    // the Vettore fields of the body.
    d.choose(QStringLiteral("DBLookupComboBox4"), 0);
    archive::Query& b = *form_DB->TablePA_Body;
    EXPECT_EQ(b.fieldByName(QStringLiteral("Vettore_Denominazione")).asString(), QStringLiteral("Bianchi Autotrasporti"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("Vettore_IdCodice")).asString(), QStringLiteral("01234567890"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("Vettore_CodiceFiscale")).asString(), QStringLiteral("BNCLCU80A01A479X"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("Vettore_NumeroLicenzaGuida")).asString(), QStringLiteral("AT1234567"));
    // Two towns of one name: each keeps its own postcode and province.
    for (const char* cap : {"26010", "20080"}) {
      // Both towns are chosen in turn, so a fill that found the town by name would give one
      // postcode twice and fail on one of the rounds.
      d.choose(QStringLiteral("DBLookupComboBox9"), townRow(QString::fromLatin1(cap)));
      EXPECT_EQ(b.fieldByName(QStringLiteral("Resa_CAP")).asString(), QString::fromLatin1(cap));
      EXPECT_EQ(b.fieldByName(QStringLiteral("Resa_Comune_ID")).asInteger(), townId(QString::fromLatin1(cap)).toInt());
    }
    // The loop ended on 20080, so the province expected is MI and not the CR of 26010.
    EXPECT_EQ(b.fieldByName(QStringLiteral("Resa_Provincia")).asString(), QStringLiteral("MI"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("Resa_Nazione")).asString(), QStringLiteral("IT"));
    editor().modified = false;
    editor().close();
  });
  editor().showForEdit();
}

// A delivery note added to a new body through its block on the page
// "DDT": the body is stored first by the editor's save, the note's form
// saves the note.
void addDeliveryNote(Driver& editor, forms::testkit::ModalScript& modals, const QString& number) {
  frmModifica_PA_Body->PageControl1->setCurrentIndex(4);
  forms::testkit::settle();
  // Queued before the click that opens the form. The number is captured by value, so the handler
  // does not depend on the caller's string.
  modals.then([number](forms::Form& f) {
    auto& form = static_cast<ChildRecordForm&>(f);
    Driver note(&f);
    // The box is found by the field it edits, and its object name is then what the driver needs to
    // type into it.
    note.type(form.control(QStringLiteral("NumeroDDT"))->objectName(), number);
    note.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_TRUE(editor.click(QStringLiteral("SpeedButton40")));
  // Also when the add stored a new body first, the editor stays on the page.
  EXPECT_EQ(frmModifica_PA_Body->PageControl1->currentIndex(), 4);
  // Back to the first page, where the callers go on with the document's number and customer.
  frmModifica_PA_Body->PageControl1->setCurrentIndex(0);
  forms::testkit::settle();
}

TEST_F(BodyEditorTest, AnnullaOfANewBodyRemovesItWithItsRowsAndClearsAFailedSave) {
  // An older body that must outlive the cancel: it is the 1 expected by the count at the end, so a
  // delete that hit the wrong row or too many rows would show.
  addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'resta'"));
  modals.then([&](forms::Form&) {
    Driver d(&editor());
    d.choose(QStringLiteral("DBLookupComboBox2"), 0);
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("7"));
    // Adding the note stores the new body too. Without it the cancel would have no stored rows to
    // remove, and the two counts at the end would prove little.
    addDeliveryNote(d, modals, QStringLiteral("9"));
    ASSERT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body_DatiDDT")), 1);
    // A failed save first: its flag must not survive the cancel.
    d.key(QStringLiteral("DBEdit9"), Qt::Key_Backspace);
    // The number was the single character '7', so one Backspace empties it and the save is refused
    // for the missing number.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_TRUE(editor().saveFailed);
    // Drops the refusal just reported, so that the count below sees only what the cancel asks.
    prompts.clear();
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
    // Only the cancel's own question: the delete asks nothing.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler annullare l'inserimento ?"));
  });
  // This click opens the editor on a new body and returns once the handler above has cancelled it.
  Driver(Form1).click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(modals.leftOpen(), 0);
  // Both flags are global to the editor's run. A saveFailed left on would mislead the next
  // showing, and a SilentDelete left on would let later deletes go through unasked.
  EXPECT_FALSE(editor().saveFailed);
  EXPECT_FALSE(SilentDelete);
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body")), 1);
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body_DatiDDT")), 0);
  // The next showing of an existing body closes on an untouched "Indietro".
  modals.then([&](forms::Form&) { Driver(&editor()).click(QStringLiteral("spdIndietro")); });
  Driver(Form1).click(QStringLiteral("spdModifica"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

// A block's "+" on a new body stores the body first, once, with the
// editor's checks but without its questions about pages still without
// rows; the rows then hang from it and the editor's "Indietro" stores
// nothing more. Refused (a check, or another workstation holding the
// invoice archive past the busy wait), the block's form does not open and
// nothing of either is stored.
TEST_F(BodyEditorTest, ABlocksAddOnANewBodyStoresTheBodyFirstOnce) {
  // One way the add can go. Without a customer a check refuses; with held the invoice archive is
  // kept busy by another reader; told is a piece of the message expected.
  struct Case {
    const char* name;
    bool customer;
    bool held;
    const char* told;  // "" stored
  };
  for (const Case& c : {Case{"stored", true, false, ""},
                        Case{"a check", false, false, "Attenzione manca il Cessionario Committente"},
                        Case{"held", true, true, "Un'altra postazione sta scrivendo"}}) {
    SCOPED_TRACE(c.name);
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&editor());
      if (c.customer) d.choose(QStringLiteral("DBLookupComboBox2"), 0);
      d.type(QStringLiteral("DBEdit9"), QStringLiteral("12"));
      if (!*c.told) {
        // The first add stores the body, the second finds it stored. One body with two notes is
        // the proof that it was not stored twice.
        addDeliveryNote(d, modals, QStringLiteral("D1"));
        addDeliveryNote(d, modals, QStringLiteral("D2"));
        EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
        EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body")), 1);
        EXPECT_EQ(form_DB->TablePA_FE_Body_DatiDDT->recordCount(), 2);
        // Nothing left to store: no question, no second body.
        d.click(QStringLiteral("spdIndietro"));
        EXPECT_FALSE(f.isVisible()) << prompts.lastText().toStdString();
        return;
      }
      {
        // The hold lasts only for this block. It has to be released before "Annulla" and the
        // counts that follow, which work on the same archive.
        std::optional<testsupport::HoldingReader> reader;
        if (c.held) {
          reader.emplace(invoiceArchivePath());
          // Makes sure the archive is really held; otherwise the add would succeed and the case
          // would test nothing.
          ASSERT_TRUE(reader->holding());
        }
        editor().PageControl1->setCurrentIndex(4);
        forms::testkit::settle();
        ASSERT_TRUE(d.click(QStringLiteral("SpeedButton40")));
      }
      // Guards the access to the first message. That message is searched for the expected piece
      // rather than compared whole.
      ASSERT_FALSE(prompts.messages().empty());
      EXPECT_TRUE(prompts.messages()[0].text.contains(QString::fromUtf8(c.told)))
          << prompts.messages()[0].text.toStdString();
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body")), 0);
      // Answers the question "Annulla" asks, so each refused case ends with the editor closed and
      // nothing stored.
      prompts.answerYes();
      d.click(QStringLiteral("spdAnnulla"));
      EXPECT_FALSE(f.isVisible());
    });
    // The list of shown forms grows over the whole loop, so each case counts from here: two note
    // forms when stored, none when refused.
    const qsizetype notesBefore = modals.shown().count(QStringLiteral("frmModifica_PA_Body_DatiDDT"));
    Driver(Form1).click(QStringLiteral("spdInserisci"));
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(modals.shown().count(QStringLiteral("frmModifica_PA_Body_DatiDDT")) - notesBefore, *c.told ? 0 : 2);
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body")), *c.told ? 0 : 1);
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body_DatiDDT")), *c.told ? 0 : 2);
    // Ties the notes to the body just stored. In the refused cases both tables are empty, max(Id)
    // is NULL and matches no row, so 0 is right there too.
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body_DatiDDT WHERE PA_FE_Body_Id = (SELECT max(Id) "
                                     "FROM PA_FE_Body)")),
              *c.told ? 0 : 2);
    // Each case expects to start from empty tables. The notes go before the body they hang from,
    // and the table is read again because the SQL went past it.
    execPa(QStringLiteral("DELETE FROM PA_FE_Body_DatiDDT"));
    execPa(QStringLiteral("DELETE FROM PA_FE_Body"));
    form_DB->TablePA_Body->requery();
  }
}

// Finds the controls by type on every page instead of by a list of names, so a control added to
// the editor later is covered without touching this test.
TEST_F(BodyEditorTest, EveryDataControlMarksTheBodyChanged) {
  body();
  modals.then([&](forms::Form&) {
    Driver d(&editor());
    for (int page = 0; page < editor().PageControl1->count(); ++page) {
      onPage(page);
      QWidget* tab = editor().PageControl1->widget(page);
      for (auto* e : tab->findChildren<forms::DbEdit*>()) {
        SCOPED_TRACE(e->objectName().toStdString());
        // Cleared before each control, or the mark left by the previous one would hide a control
        // that sets none.
        editor().modified = false;
        // A value the box takes, in place of what it shows: a refused date
        // keeps its text and the focus.
        e->clear();
        d.type(e->objectName(), e->field().kind() == archive::FieldKind::DateTime ? QStringLiteral("01/03/2024")
                                                                                  : QStringLiteral("17"));
        EXPECT_TRUE(editor().modified);
      }
      for (auto* c : tab->findChildren<forms::DbCheckBox*>()) {
        SCOPED_TRACE(c->objectName().toStdString());
        editor().modified = false;
        // A click toggles the box from either state, so it is a change whatever the body held.
        d.click(c->objectName());
        EXPECT_TRUE(editor().modified);
      }
      for (auto* l : tab->findChildren<forms::DbLookupComboBox*>()) {
        SCOPED_TRACE(l->objectName().toStdString());
        // A list without rows offers nothing to choose, so it is passed over and its marking goes
        // unchecked.
        if (l->count() == 0) continue;
        editor().modified = false;
        d.choose(l->objectName(), 0);
        EXPECT_TRUE(editor().modified);
      }
    }
    // The values typed above make no sense together. The pending record is dropped first, then the
    // mark, so that the close has nothing left to save.
    form_DB->TablePA_Body->cancel();
    editor().modified = false;
    editor().close();
  });
  editor().showForEdit();
}

// The body's number boxes take what the file can hold and refuse, where
// typed, what it cannot, naming the box: a total of more than eleven digits
// before the comma (twenty typed: the box holds fifteen of them), packages
// from 1 to 9999, weights from 0 to 9999,99. What the boxes took is what the
// save stores.
TEST_F(BodyEditorTest, TheNumberBoxesRefuseWhatTheFileCannotHoldWhereTyped) {
  // A null refusal means the value must be taken without a message.
  struct Case {
    const char* box;
    int page;
    const char* typed;
    const char* refusal;  // none: taken
  };
  constexpr int kGeneralPage = 0, kTransportPage = 5;
  // For each box the refused values come first and the accepted limit last, so the boxes end up
  // holding the values the save is checked for. 100000000000 has twelve digits and is just past
  // the limit of eleven; 0 and -1 fall below the minimum of 1 package.
  const Case cases[] = {
      {"DBEdit4", kGeneralPage, "12345678901234567890",
       "'123456789012345' non è un valore valido per Totale Documento: deve essere compreso tra -99999999999,99 e "
       "99999999999,99"},
      {"DBEdit4", kGeneralPage, "100000000000",
       "'100000000000' non è un valore valido per Totale Documento: deve essere compreso tra -99999999999,99 e "
       "99999999999,99"},
      {"DBEdit4", kGeneralPage, "99999999999,99", nullptr},
      {"DBEdit22", kTransportPage, "-1", "'-1' non è un valore valido per Numero Colli: deve essere compreso tra 1 e 9999"},
      {"DBEdit22", kTransportPage, "0", "'0' non è un valore valido per Numero Colli: deve essere compreso tra 1 e 9999"},
      {"DBEdit22", kTransportPage, "9999", nullptr},
      {"DBEdit21", kTransportPage, "-1",
       "'-1' non è un valore valido per Peso Lordo: peso fuori dai limiti (al massimo 9999,99)"},
      {"DBEdit21", kTransportPage, "10000",
       "'10000' non è un valore valido per Peso Lordo: peso fuori dai limiti (al massimo 9999,99)"},
      {"DBEdit21", kTransportPage, "9999,99", nullptr},
  };
  const int id = body(QStringLiteral("DatiGenerali_Numero = '1', DatiTrasmissione_ProgressivoInvio = '1', "
                                     "CessionarioCommittente_ID = %1").arg(customerId("Rossi Srl")));
  modals.then([&](forms::Form&) {
    Driver d(&editor());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.box) + " " + c.typed);
      onPage(c.page);
      prompts.clear();
      // TypeDiscount serves here for any number box, whatever its name says: it types the text,
      // and the refusal, if there is one, has been raised by the time it returns.
      shelltest::TypeDiscount(d, QString::fromLatin1(c.box), QString::fromUtf8(c.typed));
      if (c.refusal == nullptr) {
        EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
      } else {
        EXPECT_EQ(prompts.lastText().toStdString(), c.refusal);
        // The focus must stay on the refused box, so that the user can correct the value where it
        // was typed.
        EXPECT_EQ(d.focused(), QString::fromLatin1(c.box));
      }
    }
    // The save's two questions (no lines, no summary) answered Yes.
    prompts.answerYes();
    prompts.answerYes();
    editor().spdIndietroClick();
    // The editor hides only when the save went through, so a still visible editor means a refusal,
    // and its text is printed.
    EXPECT_FALSE(editor().isVisible()) << prompts.lastText().toStdString();
  });
  editor().showForEdit();
  EXPECT_EQ(prompts.unexpected(), 0);
  // The comparison allows a few units in the last place, which at this size is far less than a
  // cent. A total rounded to whole euros or stored in single precision would fail.
  EXPECT_DOUBLE_EQ(storedPa(QStringLiteral("SELECT ImportoTotaleDocumento FROM PA_FE_Body WHERE Id = %1").arg(id)).toDouble(),
                   99999999999.99);
  EXPECT_EQ(storedPa(QStringLiteral("SELECT NumeroColli FROM PA_FE_Body WHERE Id = %1").arg(id)).toInt(), 9999);
  EXPECT_DOUBLE_EQ(storedPa(QStringLiteral("SELECT PesoLordo FROM PA_FE_Body WHERE Id = %1").arg(id)).toDouble(), 9999.99);
}

TEST_F(BodyEditorTest, EveryPageFitsTheScreenAndIsPhotographed) {
  // A customer's name as long as the office's longest: the "Cliente" box shows it whole.
  execMain(QStringLiteral("INSERT INTO Clienti (Cliente, NominativoVisualizzato, NominativoDocumenti, "
                          "PubblicaAmministrazione) VALUES ('Colvetta Logistica Srl', 'Colvetta Logistica Srl "
                          "Unipersonale', 'COLVETTA LOGISTICA S.R.L.', false)"));
  // The customer was inserted by SQL after the table had been read, so without this the box would
  // not list it.
  form_DB->TablePA_CessionarioCommittente->requery();
  body(QStringLiteral("DatiGenerali_Numero = '125', DatiTrasmissione_ProgressivoInvio = '00007', "
                      "CessionarioCommittente_ID = %1, CessionarioCommittente = 'ROSSI S.R.L.'")
           .arg(customerId("Rossi Srl")));
  modals.then([&](forms::Form&) {
    // The smallest size the layout can shrink to must fit the screen, with 32 pixels of the 768
    // kept free: 736 at most in height.
    const QSize smallest = editor().layout()->totalMinimumSize();
    EXPECT_LE(smallest.width(), 1366);
    EXPECT_LE(smallest.height(), 768 - 32);
    // A fixed size within those limits, so the pictures come out alike from run to run.
    editor().resize(1289, 709);
    Driver d(&editor());
    for (int page = 0; page < editor().PageControl1->count(); ++page) {
      onPage(page);
      // One picture for each page, named by its index. The result is checked, so a picture that
      // could not be taken fails the test.
      EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("quintelo/body-editor-page%1").arg(page))));
    }
    editor().close();
  });
  editor().showForEdit();
}

}  // namespace
}  // namespace quintelotest
