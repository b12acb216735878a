// The supplier list and record: the list's filter and delete, "Aggiungi"
// with the name check, the name copied into the supplier's documents in one
// step, the VAT warning, the town and postcode, "Stampa", the opening by
// Id, screenshots.

#include "contacts/PickMode.h"
#include "contacts/SupplierList.h"
#include "contacts/SupplierRecord.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "core/ProgramState.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;

namespace contactstest {
namespace {

// Puts suppliers straight into the archive with SQL, works the list and the record through a
// Driver, then reads the archive again, so a check sees what was really saved and not what a form
// still shows.
class SupplierTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since form_DB and Fornitori are used right after it.
    MasterFormsTest::SetUp();
    // Table9 is the query behind the supplier list: the tests filter, locate and requery it, so it
    // has to be open before they start.
    for (archive::Query* q : {form_DB->Table9, form_DB->TableNazioni, form_DB->TableCategorieFornitori,
                              form_DB->TableModPaga, form_DB->TableIndirizziItalia})
      q->open();
    list = Fornitori.get();
  }
  // The name may hold an apostrophe, which is doubled here. The set text goes into the UPDATE as
  // it stands, so the caller writes it as SQL with its own quotes.
  int addSupplier(const QString& name, const QString& set = {}) {
    exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, IdPaese, Annullato) VALUES ('%1', 'IT', false)")
             .arg(QString(name).replace('\'', "''")));
    // The highest Id is taken as the row just inserted, which holds as long as nothing else adds
    // suppliers in between.
    const int id = stored(QStringLiteral("select max(Id) from Fornitor")).toInt();
    if (!set.isEmpty()) exec(QStringLiteral("UPDATE Fornitor SET %1 WHERE Id = %2").arg(set).arg(id));
    // The row was added behind the query's back; without the requery a locate or a filter on
    // Table9 could miss it.
    form_DB->Table9->requery();
    return id;
  }
  // Gives a null value when the supplier no longer exists, which the delete test uses by asking
  // for the Id itself.
  QVariant supplierValue(int id, const QString& field) {
    return stored(QStringLiteral("select %1 from Fornitor where Id = %2").arg(field).arg(id));
  }
  // The supplier's documents' names.
  QStringList documentNames(int id) {
    QStringList names;
    archive::Query q(&archive_->connection());
    q.setSql(QStringLiteral("select Fornitore from fattura where Fornitore_ID = %1 order by Id").arg(id));
    q.open();
    for (q.first(); !q.eof(); q.next()) names << q.field(0).asString();
    return names;
  }
  // Runs the script inside the record while it is open. ShowSupplierRecord returns after the
  // record has closed, so the script has to be queued before the call and must close the record
  // itself. Callers may capture locals by reference, because the script has run by the time this
  // returns.
  template <typename Script>
  void openSupplier(int id, Script script) {
    // The cast is unchecked: the next modal form has to be the supplier record.
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TfrmFornitDett&>(f), d);
    });
    // A failed ASSERT leaves this helper but not the test that called it, so the lines after the
    // call still run.
    ASSERT_TRUE(ShowSupplierRecord(id));
  }
  TFornitori* list = nullptr;
};

// The delete is tried once for each table that can name a supplier, then once more with none of
// them doing so.
TEST_F(SupplierTest, TheListFiltersTheTownColumnAndDeletesOnlyASupplierWithoutDocuments) {
  addSupplier(QStringLiteral("Gomme Roma"), QStringLiteral("Comune = 'Roma'"));
  const int withInvoice = addSupplier(QStringLiteral("Carburanti Roma"), QStringLiteral("Comune = 'Roma'"));
  addSupplier(QStringLiteral("Ricambi Milano"), QStringLiteral("Comune = 'Milano'"));
  Driver l(list);
  l.type(QStringLiteral("Edit2"), QStringLiteral("Roma"));
  // The filter is looked at after Return. Two of the three suppliers are in Roma, hence a count of
  // 2.
  l.key(QStringLiteral("Edit2"), Qt::Key_Return);
  EXPECT_EQ(form_DB->Table9->filter(), QStringLiteral("Comune LIKE 'Roma*'"));
  EXPECT_EQ(form_DB->Table9->recordCount(), 2);

  // A supplier named by a document is not deleted.
  for (const QString& document : {QStringLiteral("INSERT INTO fattura (Fornitore_ID, Carico) VALUES (%1, true)"),
                                  QStringLiteral("INSERT INTO FatturaScadenze (Fornitore_id) VALUES (%1)"),
                                  QStringLiteral("INSERT INTO finanzia (Fornitore_id) VALUES (%1)")}) {
    // One table at a time holds the reference, and all three are emptied at the end of the pass.
    // Otherwise a row left by an earlier pass could block the delete and hide a table that is not
    // checked.
    exec(document.arg(withInvoice));
    // The button deletes the current row, so the cursor has to stand on this supplier.
    ASSERT_TRUE(form_DB->Table9->locate(QStringLiteral("Id"), withInvoice));
    // Yes is the queued answer, so a row that stays was kept because of its document and not
    // because of a No.
    prompts.answerYes();
    l.click(QStringLiteral("spdElimina"));
    EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("\"Annullato\"")));
    EXPECT_FALSE(supplierValue(withInvoice, QStringLiteral("Id")).isNull());
    for (const char* table : {"fattura", "FatturaScadenze", "finanzia"})
      exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
  }
  // Without documents it goes after the question.
  ASSERT_TRUE(form_DB->Table9->locate(QStringLiteral("Id"), withInvoice));
  prompts.answerYes();
  l.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il Fornitore?"));
  EXPECT_TRUE(supplierValue(withInvoice, QStringLiteral("Id")).isNull());
  EXPECT_EQ(prompts.unexpected(), 0);
}

// The row count is taken before "Aggiungi" and compared after the cancel: whatever the new record
// put into the archive has to be gone again.
TEST_F(SupplierTest, ANewSupplierCannotBeLeftWithoutANameUntilTypedOrCancelled) {
  const int before = count(QStringLiteral("Fornitor"));
  // This runs during the click on spdInserisci further down, while the list waits for the record
  // to close.
  modals.then([&](forms::Form& f) {
    auto& record = static_cast<TfrmFornitDett&>(f);
    Driver d(&f);
    // A new record counts as modified before anything is typed, which is why it can be cancelled
    // at once.
    EXPECT_TRUE(record.modified);
    EXPECT_TRUE(record.spdAnnulla->isVisible());
    EXPECT_EQ(record.query().fieldByName(QStringLiteral("IdPaese")).asString(), QStringLiteral("IT"));
    // Two presses show that the check is not used up by the first one. Each time the record stays
    // open and the focus goes to the name box.
    for (int press = 0; press < 2; ++press) {
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la denominazione del fornitore"));
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
    }
    // Cancelling a new record asks first; Yes drops it and closes the record.
    prompts.answerYes();
    d.click(QStringLiteral("spdAnnulla"));
  });
  Driver l(list);
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("Fornitor")), before);

  // A single blank is a name.
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral(" "));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  l.click(QStringLiteral("spdInserisci"));
  EXPECT_EQ(count(QStringLiteral("Fornitor")), before + 1);
  // There is no where clause, so this relies on the new supplier being the row the select gives.
  EXPECT_EQ(stored(QStringLiteral("select Fornitore from Fornitor")).toString(), QStringLiteral(" "));
  EXPECT_FALSE(stored(QStringLiteral("select Annullato from Fornitor")).toBool());
}

TEST_F(SupplierTest, ANameEditRewritesEveryDocumentOtherEditsLeaveThemAlone) {
  const int id = addSupplier(QStringLiteral("Gomme Srl"));
  const int other = addSupplier(QStringLiteral("Altro"));
  // Each supplier gets one document with Storico false and one with it true, four in all. The copy
  // has to reach both kinds, and the other supplier's pair shows that it goes no further. The old
  // name 'vecchio' differs from both suppliers' names, so any rewrite is visible.
  for (int supplier : {id, other})
    for (const char* storico : {"false", "true"})
      exec(QStringLiteral("INSERT INTO fattura (Fornitore_ID, Fornitore, Carico, Storico) VALUES (%1, 'vecchio', true, %2)")
               .arg(supplier)
               .arg(QString::fromLatin1(storico)));
  openSupplier(id, [&](TfrmFornitDett& record, Driver& d) {
    // Only the name box sets nameEdited. The note is saved, yet the documents keep 'vecchio'
    // although it does not match the supplier's name: a save without a name edit does not bring
    // them into line.
    d.type(QStringLiteral("DBEdit12"), QStringLiteral("nota"));
    EXPECT_FALSE(record.nameEdited);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(supplierValue(id, QStringLiteral("Note")).toString(), QStringLiteral("nota"));
  EXPECT_EQ(documentNames(id), (QStringList{QStringLiteral("vecchio"), QStringLiteral("vecchio")}));

  openSupplier(id, [&](TfrmFornitDett& record, Driver& d) {
    // Selecting the old text first makes the typed name replace it instead of joining it.
    record.DBEdit1->selectAll();
    // The apostrophe has to survive the update of the documents as well as the supplier's own
    // save.
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Gomme d'Italia Srl"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(record.isVisible());
  });
  EXPECT_EQ(documentNames(id), (QStringList{QStringLiteral("Gomme d'Italia Srl"), QStringLiteral("Gomme d'Italia Srl")}));
  EXPECT_EQ(documentNames(other), (QStringList{QStringLiteral("vecchio"), QStringLiteral("vecchio")}));
  // The form object is still there after closing, so the flag must be reset by then, or the next
  // supplier opened would start with it set.
  EXPECT_FALSE(frmFornitDett->nameEdited);
}

TEST_F(SupplierTest, ARefusedNameCopyKeepsSupplierAndDocumentsAsTheyWere) {
  const int id = addSupplier(QStringLiteral("Gomme Srl"));
  exec(QStringLiteral("INSERT INTO fattura (Fornitore_ID, Fornitore, Carico) VALUES (%1, 'uno', true)").arg(id));
  exec(QStringLiteral("INSERT INTO fattura (Fornitore_ID, Fornitore, Carico) VALUES (%1, 'due', true)").arg(id));
  // The index makes the copy fail halfway: one document can become "Nuovo", but the second would
  // repeat the value and is refused. The first document and the supplier's own row then have to
  // return to their old names with it.
  exec(QStringLiteral("CREATE UNIQUE INDEX FatturaFornitore ON fattura (Fornitore)"));
  openSupplier(id, [&](TfrmFornitDett& record, Driver& d) {
    record.DBEdit1->selectAll();
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("Nuovo"));
    // Told, then asked whether to leave without saving: no, stay.
    prompts.answerNo();
    d.click(QStringLiteral("spdIndietro"));
    // Two messages: the refusal, then the question.
    EXPECT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?")));
    EXPECT_TRUE(record.isVisible());
    // Both flags survive the failure, so the record still knows that the name has to be copied and
    // that there is something to save.
    EXPECT_TRUE(record.nameEdited);
    EXPECT_TRUE(record.modified);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Nuovo"));
    // Ends the modal so that ShowSupplierRecord can return; the new name was never stored, as the
    // archive shows below.
    record.close();
  });
  EXPECT_EQ(supplierValue(id, QStringLiteral("Fornitore")).toString(), QStringLiteral("Gomme Srl"));
  EXPECT_EQ(documentNames(id), (QStringList{QStringLiteral("uno"), QStringLiteral("due")}));
}

// Three suppliers hold the number, but the message counts the others and leaves out the one being
// edited: 3 - 1 = 2.
TEST_F(SupplierTest, VatNumberSharedByTwoOthersIsWarnedOnEveryExit) {
  addSupplier(QStringLiteral("Primo"), QStringLiteral("Iva = '01234567897'"));
  addSupplier(QStringLiteral("Secondo"), QStringLiteral("Iva = '01234567897'"));
  const int id = addSupplier(QStringLiteral("Terzo"), QStringLiteral("Iva = '01234567897'"));
  openSupplier(id, [&](TfrmFornitDett&, Driver& d) {
    for (int exit = 0; exit < 2; ++exit) {
      // Moving from DBEdit10 to DBEdit11 leaves the VAT box and starts the check, though nothing
      // was typed. Two rounds give two messages.
      d.focus(QStringLiteral("DBEdit10"));
      d.focus(QStringLiteral("DBEdit11"));
    }
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione la partita Iva 01234567897 è già presente in altri 2 Record."));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Attenzione si è caricato un fornitore già presente in archivio"));
    d.click(QStringLiteral("spdIndietro"));
  });
}

TEST_F(SupplierTest, TownAndPostcodeComeFromTheTownAndItsFirmAddresses) {
  const int town = stored(QStringLiteral("select Id from Comuni where Comune = 'Sant''Angelo Lomellina'")).toInt();
  // The address carries 27039 while the town's own postcode is 27030, so the checks can tell which
  // of the two the record took.
  exec(QStringLiteral("INSERT INTO Indirizzi (Comune_ID, Frazione, Indirizzo, NumeroCivico, Cap) VALUES "
                      "(%1, '', 'Via Roma', '', '27039')")
           .arg(town));
  const int id = addSupplier(QStringLiteral("Gomme Srl"));
  openSupplier(id, [&](TfrmFornitDett& record, Driver& d) {
    // Choosing the town fills the postcode, the province and the town's Id together with its name.
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Sant'Angelo Lomellina")));
    archive::Query& q = record.query();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Cap")).asString(), QStringLiteral("27030"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Provincia")).asString(), QStringLiteral("PV"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Comune_id")).asInteger(), town);
    // The button takes the postcode from the town's address in Indirizzi, so 27030 becomes 27039.
    d.click(QStringLiteral("SpeedButton23"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Cap")).asString(), QStringLiteral("27039"));
    // Clearing the town empties all four fields, so no postcode or Id of the old town stays
    // behind.
    d.key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Backspace);
    for (const char* field : {"Comune", "Cap", "Provincia", "Comune_id"})
      EXPECT_TRUE(q.fieldByName(QString::fromLatin1(field)).isNull()) << field;
    // With no town the button has nothing to look up and only tells the user.
    d.click(QStringLiteral("SpeedButton23"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Prima devi selezionare la Città !"));
    // The pending edit is dropped and the flag cleared by hand, so that leaving has nothing to
    // save.
    q.cancel();
    record.modified = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  // The record is the one form shown: neither press of SpeedButton23 opened another.
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmFornitDett")});
}

TEST_F(SupplierTest, StampaSavesAndPrintsTheShownSupplierAndTheRecordOpensById) {
  testsupport::TempDir printer;
  // A script that ends at once with success stands in for the report printer. It needs the execute
  // permission to be started.
  const QString stampa = printer.write(QStringLiteral("Stampa"), "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The launch settings belong to the shared form_DB, so they are kept here and put back once the
  // record has closed.
  const core::ReportPrinterLaunch saved = form_DB->PrinterLaunch;
  form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(printer.path());
  form_DB->PrinterLaunch.pauseMs = 0;
  form_DB->TableOpzioni->open();
  addSupplier(QStringLiteral("Primo"));
  const int id = addSupplier(QStringLiteral("Secondo"));
  // Hidden by the list's filter: found all the same.
  form_DB->Table9->setFilter(QStringLiteral("Fornitore = 'Primo'"));
  openSupplier(id, [&](TfrmFornitDett& record, Driver& d) {
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Secondo"));
    EXPECT_EQ(record.PageControl1->currentIndex(), 0);
    // Left unsaved on purpose: printing has to store the note first, so modified is false right
    // after the click and the archive holds the text.
    d.type(QStringLiteral("DBEdit12"), QStringLiteral("non ancora salvato"));
    d.click(QStringLiteral("spdStampa"));
    EXPECT_FALSE(record.modified);
    d.click(QStringLiteral("spdIndietro"));
  });
  form_DB->PrinterLaunch = saved;
  // The print leaves its report number in a global and its query in TempStampa; the query must
  // name the shown supplier's Id, not that of the first one.
  EXPECT_EQ(core::ReportNumber, 59);
  EXPECT_EQ(supplierValue(id, QStringLiteral("Note")).toString(), QStringLiteral("non ancora salvato"));
  EXPECT_TRUE(stored(QStringLiteral("select Query from TempStampa")).toString().contains(QString::number(id)));
  // An unknown Id returns false without showing a record; no script is queued for one here.
  EXPECT_FALSE(ShowSupplierRecord(9999));
  // The number is global to the program and would otherwise carry over into later tests.
  core::ReportNumber = 0;
}

TEST_F(SupplierTest, ScreenshotsOfTheListAndTheRecord) {
  addSupplier(QStringLiteral("Gomme Srl"), QStringLiteral("Comune = 'Roma', Provincia = 'RM', Telefono = '06 555'"));
  const int id = addSupplier(QStringLiteral("Carburanti Rossi"), QStringLiteral("Comune = 'Milano', Email = 'a@b.it'"));
  list->resize(1100, 600);
  {
    // The list's driver lives in a block of its own and is gone before the record opens with
    // another.
    Driver l(list);
    EXPECT_TRUE(l.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/supplier-list"))));
  }
  openSupplier(id, [&](TfrmFornitDett& record, Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/supplier-generale"))));
    record.PageControl1->setCurrentIndex(1);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/supplier-dati-economici"))));
    record.close();
  });
}

}  // namespace
}  // namespace contactstest
