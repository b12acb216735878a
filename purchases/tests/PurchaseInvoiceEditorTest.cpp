// The purchase invoice editor driven as a user drives it: "Indietro" with and
// without changes, the save checks, the rows tab's guard, the duplicate
// warnings, supplier and terms with their instalments, the bank spread, an
// instalment deleted with its cash-book rows, the image buttons, the rows
// with the row editor and the totals, "Annulla" of a new invoice.
#include "contacts/SupplierList.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "fleet/FleetWindows.h"
#include "purchases/PurchaseChecks.h"
#include "purchases/PurchaseInvoiceEditor.h"
#include "purchases/PurchaseInvoiceList.h"
#include "purchases/PurchaseRowEditor.h"
#include "masterdata/Launcher.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QFile>
#include <QImage>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace purchases;

namespace {

// Fixture for the editor tests. SetUp stores one complete supplier invoice and leaves the shared
// form_DB datasets standing on it. A test then changes the archive with SQL, calls load() so that
// the datasets see the change, and calls open() with a script that plays the user inside the modal
// window. Checks inside the script see the live form and its pending edits. Checks after open()
// read the archive and so see only what was stored.
class PurchaseEditorTest : public shelltest::MasterFormsTest {
 protected:
  // The order matters: the payment terms come first because the supplier and the invoice both
  // refer to their Id, and the invoice comes last because load() must be able to locate it.
  void SetUp() override {
    MasterFormsTest::SetUp();
    exec(QStringLiteral("UPDATE opzioni SET DuplicaFatturazioneInPrimaNota = true, AliquotaIva = 22, "
                        "Spese_di_Trasporto = 12.2, Spese_di_Incasso = 5"));
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, GG2Scadenza) "
                        "VALUES ('30 60', 2, 30, 60)"));
    // The Id is read back rather than assumed, so the tests hold whatever payment terms the
    // archive already contains.
    terms = stored(QStringLiteral("select max(Id) from ModPagamento")).toInt();
    exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato, Pagamento_ID) VALUES ('Gomme Roma', false, %1)")
             .arg(terms));
    // This supplier has no Pagamento_ID. The tests use it to see what happens to the invoice's
    // terms when the chosen supplier brings none.
    exec(QStringLiteral("INSERT INTO Fornitor (Fornitore, Annullato) VALUES ('Senza Termini', false)"));
    exec(QStringLiteral("INSERT INTO Bank (Banca, annullato) VALUES ('Banca Uno', false)"));
    exec(QStringLiteral("INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"));
    for (archive::Query* q : {form_DB->Table9, form_DB->TableModPaga, form_DB->TableOpzioni, form_DB->TablePersonale,
                              form_DB->TableVetture, form_DB->TableContabilitaCercaConti})
      q->open();
    // Requeried after the inserts above, so that the rows just added are among those the editor
    // can offer.
    form_DB->Table5->requery();
    form_DB->TableIva->requery();
    // Date literals are month first: #01/15/2023# is 15 January. Fornitore_ID is the literal 1,
    // which relies on 'Gomme Roma' being the first supplier inserted, so keep that insert ahead of
    // the other one.
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, ProgressivoCarico, NumeroCarico, Data, "
                        "DataRegistrazione, Fornitore_ID, Fornitore, ModPagamento_Id, Num) VALUES "
                        "(true, false, false, 1, 'A/1', #01/15/2023#, #01/16/2023#, 1, 'Gomme Roma', %1, 1)")
             .arg(terms));
    id = stored(QStringLiteral("select max(Id) from fattura")).toInt();
    load();
  }
  // Closing and reopening makes the dataset read what exec() wrote behind its back. The reopened
  // dataset is then moved to the test's invoice before its rows are opened. A failed ASSERT here
  // leaves load() alone; the calling test goes on.
  void load() {
    form_DB->TableMovimentiCaricoTestata->close();
    form_DB->TableMovimentiCaricoTestata->open();
    ASSERT_TRUE(form_DB->TableMovimentiCaricoTestata->locate(QStringLiteral("Id"), id));
    purchases::OpenPurchaseInvoiceRows(id);
  }
  // The script is queued before the window is shown, because showing it blocks until the window
  // closes. A script must therefore end with the form closed, by a button or by f.close(). The
  // cast holds as long as the invoice editor is the next modal window to appear. With isNew the
  // editor treats the invoice as one being inserted.
  template <typename Script>
  void open(Script script, bool isNew = false) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TfrmCarico&>(f), d);
    });
    if (isNew) frmCarico->showNewInvoice();
    else frmCarico->showInvoice();
  }
  // Reads the column from the archive and not from the dataset, so an edit that is still pending
  // does not show here.
  QVariant field(const QString& name) {
    return stored(QStringLiteral("select %1 from fattura where Id = %2").arg(name).arg(id));
  }
  int terms = 0;
  int id = 0;
};

// Two passes over the same invoice. The first clicks without touching anything and the window just
// closes. The second types into the notes box first, and the same click must store the text before
// closing.
TEST_F(PurchaseEditorTest, IndietroClosesAtOnceUnchangedAndSavesAfterTyping) {
  open([](TfrmCarico& f, Driver& d) {
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  open([](TfrmCarico& f, Driver& d) {
    d.type(QStringLiteral("DBEdit6"), QStringLiteral("nota"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(field(QStringLiteral("Note")).toString(), QStringLiteral("nota"));
  EXPECT_EQ(modals.leftOpen(), 0);
}

// The vehicle "+" opens a new vehicle record of the fleet library.
TEST_F(PurchaseEditorTest, TheVehiclePlusOpensANewVehicleRecord) {
  // The fleet windows have to be registered before the "+" button can open one of them.
  fleet::RegisterWindows();
  open([this](TfrmCarico&, Driver& d) {
    // Queued while the editor's own script is running, so it is taken by the next modal window,
    // the one SpeedButton10 opens. The Yes is prepared before the click because "Annulla" asks for
    // confirmation.
    modals.then([this](forms::Form& vehicle) {
      prompts.answerYes();
      Driver(&vehicle).click(QStringLiteral("spdAnnulla"));
    });
    d.click(QStringLiteral("SpeedButton10"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // Index 0 is the invoice editor and index 1 the window opened from it. The size is asserted
  // first because at(1) needs two entries.
  ASSERT_GE(modals.shown().size(), 2);
  EXPECT_EQ(modals.shown().at(1), QStringLiteral("frmVettureDettaglio"));
  EXPECT_EQ(modals.leftOpen(), 0);
  // Annulla took the new vehicle away again.
  EXPECT_EQ(stored(QStringLiteral("select count(*) from Vetture")).toInt(), 0);
}

// Each case blanks one required column and leaves the others filled, so the message and the
// focused box can be tied to that column alone.
TEST_F(PurchaseEditorTest, SaveChecksStopAtTheFirstMissingFieldWithTheInputKept) {
  // For each column: the box that must receive the focus and the exact text shown.
  const struct {
    const char* column;
    const char* box;
    const char* message;
  } cases[] = {
      {"Data", "DBEdit3", "Attenzione manca la data"},
      {"DataRegistrazione", "DBEdit10", "Attenzione manca la data di registrazione"},
      {"NumeroCarico", "DBEdit2", "Attenzione manca il numero di fattura"},
      {"ProgressivoCarico", "DBEdit9", "Attenzione manca il numero progressivo"},
      {"Fornitore_ID", "DBLookupComboBox2", "Attenzione manca il Fornitore della fattura"},
      {"ModPagamento_Id", "DBLookupComboBox6", "Attenzione manca la Modalità di pagamento"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    // Note is emptied along with the tested column, so that a later look at it tells whether the
    // refused save wrote anything.
    exec(QStringLiteral("UPDATE fattura SET %1 = null, Note = null WHERE Id = %2").arg(QString::fromLatin1(c.column)).arg(id));
    load();
    open([&](TfrmCarico& f, Driver& d) {
      // The cases share one editor object, so the page is set explicitly instead of relying on
      // where the last case left it.
      f.PageControl1->setCurrentIndex(0);
      // Typing makes the invoice count as changed. An unchanged one closes at once and would never
      // reach the checks.
      d.type(QStringLiteral("DBEdit6"), QStringLiteral("x"));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_TRUE(f.isVisible());
      // fromUtf8 is needed here because one of the messages contains an accented letter; the
      // column and box names are plain ASCII.
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(c.message));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_EQ(d.focused(), QString::fromLatin1(c.box));
      EXPECT_TRUE(f.saveFailed);
      // The refused save leaves the window open, so the script has to close it itself or open()
      // would not return.
      f.close();
    });
    // The edit is still pending in the shared dataset. It is dropped first, and the empty Note
    // then proves that the typed "x" never reached the archive.
    form_DB->TableMovimentiCaricoTestata->cancel();
    EXPECT_TRUE(field(QStringLiteral("Note")).isNull());
    // Puts all six columns back, so that the next case again has a single one missing.
    exec(QStringLiteral("UPDATE fattura SET Data = #01/15/2023#, DataRegistrazione = #01/16/2023#, NumeroCarico = 'A/1', "
                        "ProgressivoCarico = 1, Fornitore_ID = 1, ModPagamento_Id = %1 WHERE Id = %2")
             .arg(terms)
             .arg(id));
  }
}

TEST_F(PurchaseEditorTest, TheRowsTabNeedsNumberAndProgressive) {
  exec(QStringLiteral("UPDATE fattura SET NumeroCarico = null WHERE Id = %1").arg(id));
  load();
  open([this](TfrmCarico& f, Driver&) {
    // The tab widget reports the change of page during this call, so the guard has already shown
    // its message and returned to page 0 when the next lines check it.
    f.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione: Prima di inserire le righe è necessario salvare il numero di Fattura!!!"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Avviso!!"));
    EXPECT_EQ(f.PageControl1->currentIndex(), 0);
    f.close();
  });
}

TEST_F(PurchaseEditorTest, WarningsCountOtherDocumentsOfTheYearAndTheSameNumber) {
  // A credit note with progressive 5, registered in the same year as the invoice. It shows that
  // the count takes in both kinds of document. Its number contains an apostrophe, doubled for SQL,
  // and its date equals the invoice's.
  exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione, NumeroCarico, Data) "
                      "VALUES (true, true, 5, #03/01/2023#, 'O''Neil 1', #01/15/2023#)"));
  // Progressive 6 exists too, but registered in 2022, so for an invoice of 2023 it must not count
  // as a duplicate.
  exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, ProgressivoCarico, DataRegistrazione) "
                      "VALUES (true, false, 6, #03/01/2022#)"));
  open([this](TfrmCarico& f, Driver& d) {
    // The backspace removes the 1 the box already holds, so the new value is 5 and not 15. Return
    // then sets off the check.
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("\b5"));
    d.key(QStringLiteral("DBEdit9"), Qt::Key_Return);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione il Numero Progressivo (Numero:5) è già presente in altri 1 Record."));
    prompts.clear();
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("\b6"));
    d.key(QStringLiteral("DBEdit9"), Qt::Key_Return);
    EXPECT_TRUE(prompts.messages().empty());

    // The old number is selected so that the typing replaces it. The apostrophe is typed once, as
    // a user would, and must come back once in the message.
    d.focus(QStringLiteral("DBEdit2"));
    f.DBEdit2->selectAll();
    d.type(QStringLiteral("DBEdit2"), QStringLiteral("O'Neil 1"));
    d.key(QStringLiteral("DBEdit2"), Qt::Key_Return);
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione la data ed il Numero di Fattura:O'Neil 1 è già presente in altri 1 Record."));
    prompts.clear();
    // With HistoricView on, Button1Click gives no message although the duplicate is still stored.
    // The flag is global, so it is switched off again straight after the call.
    core::HistoricView = true;
    f.Button1Click();
    core::HistoricView = false;
    EXPECT_TRUE(prompts.messages().empty());
    f.close();
  });
  // Called directly with 0 for its last two arguments, the count is 0, even though a document with
  // this number and date is stored.
  EXPECT_EQ(CountSameSupplierInvoice(archive_->connection(), QStringLiteral("O'Neil 1"), QDate(2023, 1, 15), 0, 0), 0);
}

// A supplier without terms of its own keeps the invoice's: the instalments
// are rebuilt for it on them, by the invoice's save.
TEST_F(PurchaseEditorTest, SupplierChoiceTakesItsTermsAndRebuildsTheInstalments) {
  // Supplier and terms are emptied so that whatever appears in them later comes from the choices
  // made in the script. The total of 100 gives the rebuild an amount to spread.
  exec(QStringLiteral("UPDATE fattura SET TotFattura = 100, Fornitore_ID = null, ModPagamento_Id = null WHERE Id = %1").arg(id));
  load();
  const int withoutTerms = stored(QStringLiteral("select Id from Fornitor where Fornitore = 'Senza Termini'")).toInt();
  open([this](TfrmCarico& f, Driver& d) {
    // The first choice brings in the terms '30 60'. The second supplier has none, so the box must
    // still show them.
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Gomme Roma"));
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Senza Termini"));
    // No instalment exists yet: choosing a supplier only marks the rebuild, and the save on
    // "Indietro" carries it out.
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(id)), 0);
    EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox6")), QStringLiteral("30 60"));
    EXPECT_TRUE(f.changed);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(field(QStringLiteral("ModPagamento_Id")).toInt(), terms);
  EXPECT_EQ(field(QStringLiteral("Fornitore_ID")).toInt(), withoutTerms);
  // The terms have NumeroScadenze 2, hence two instalments. They carry the second supplier, the
  // one in force when the invoice was saved.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1 and Fornitore_id = %2").arg(id).arg(withoutTerms)), 2);
}

// Yes drops the payments with the rebuild of the invoice's save, not before.
TEST_F(PurchaseEditorTest, ARebuildOverPaidInstalmentsAsksAndNoKeepsEverything) {
  exec(QStringLiteral("UPDATE fattura SET TotFattura = 100 WHERE Id = %1").arg(id));
  // One paid and one unpaid instalment. The paid one is what makes the editor ask before it
  // rebuilds.
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Tipo, Importo, Pagato, DataPagamento) VALUES "
                      "(%1, 1, 'C', 50, true, #02/01/2023#)")
           .arg(id));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Tipo, Importo, Pagato) VALUES (%1, 2, 'C', 50, false)")
           .arg(id));
  load();
  open([this](TfrmCarico& f, Driver& d) {
    // After No, neither the terms nor the supplier may change. Both are read from the dataset,
    // because a wrongly accepted choice would show there before any save.
    prompts.answerNo();
    d.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Senza Termini"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
    EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->fieldByName(QStringLiteral("ModPagamento_Id")).asInteger(), terms);
    EXPECT_EQ(form_DB->TableMovimentiCaricoTestata->fieldByName(QStringLiteral("Fornitore_ID")).asInteger(), 1);
    // Choosing the same terms again is enough to request a rebuild. After Yes the paid instalment
    // is still stored, and it goes only when the invoice is saved.
    prompts.answerYes();
    d.choose(QStringLiteral("DBLookupComboBox6"), QStringLiteral("30 60"));
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1 and Pagato = true").arg(id)), 1);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  // Still two instalments, now both unpaid: the old pair was replaced, not added to.
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1").arg(id)), 2);
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Fattura_ID = %1 and Pagato = true").arg(id)), 0);
  EXPECT_EQ(field(QStringLiteral("Fornitore_ID")).toInt(), 1);
}

TEST_F(PurchaseEditorTest, TheBankGoesToEveryInstalmentAndIsClearedFromThem) {
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Banca_ID) VALUES (%1, 1, 0)").arg(id));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, Banca_ID) VALUES (%1, 2, 0)").arg(id));
  load();
  const int bank = stored(QStringLiteral("select max(Id) from Bank")).toInt();
  // Stored with the invoice's save.
  open([&](TfrmCarico&, Driver& d) {
    // The choice alone writes nothing to the instalments; they receive the bank when "Indietro"
    // saves the invoice.
    d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Banca Uno"));
    EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Banca_ID = %1").arg(bank)), 0);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Banca_ID = %1").arg(bank)), 2);
  open([&](TfrmCarico&, Driver& d) {
    // Backspace empties the lookup. The count that follows looks for Banca_ID = 0, so a cleared
    // bank must be stored as 0 and not as null.
    d.key(QStringLiteral("DBLookupComboBox4"), Qt::Key_Backspace);
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze where Banca_ID = 0")), 2);
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(PurchaseEditorTest, AnInstalmentIsDeletedWithItsCashBookRows) {
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero) VALUES (%1, 1)").arg(id));
  const int instalment = stored(QStringLiteral("select max(Id) from FatturaScadenze")).toInt();
  // One cash-book row is tied to the instalment, the other only to the invoice, with
  // FatturaScadenze_Id 0. Deleting the instalment must take the first and leave the second, hence
  // the final count of 1.
  exec(QStringLiteral("INSERT INTO finanzia (Fattura_ID, FatturaScadenze_Id, Tipo) VALUES (%1, %2, 'C')").arg(id).arg(instalment));
  exec(QStringLiteral("INSERT INTO finanzia (Fattura_ID, FatturaScadenze_Id, Tipo) VALUES (%1, 0, '3')").arg(id));
  load();
  open([this](TfrmCarico& f, Driver& d) {
    prompts.answerYes();
    d.click(QStringLiteral("spdEliminaPiccolo"));
    f.close();
  });
  EXPECT_EQ(count(QStringLiteral("FatturaScadenze")), 0);
  EXPECT_EQ(count(QStringLiteral("finanzia")), 1);
}

TEST_F(PurchaseEditorTest, VediOpensOnlyAnExistingDocumentOfTheDialogsTypesThatIsNoProgram) {
  QList<QUrl> opened;
  // The opener is replaced by one that records the address, so the test can count the openings
  // without starting a program.
  shell::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  // Takes the recording opener away when the test ends, also when an ASSERT returns early. It is
  // declared after the list the opener writes to, so it is destroyed before that list.
  struct Restore {
    ~Restore() { shell::SetUrlOpener({}); }
  } restore;
  const QString picture = archive_->folder() + QStringLiteral("/fattura.png");
  const QString program = archive_->folder() + QStringLiteral("/fattura.sh");
  ASSERT_TRUE(QImage(4, 4, QImage::Format_RGB32).save(picture));
  // Opening for writing is enough to create the file. It stays empty, and the temporary QFile
  // closes it at once.
  QFile(program).open(QIODevice::WriteOnly);
  // A program named as a document: a script, and a picture made executable.
  const QString script = archive_->folder() + QStringLiteral("/scansione.pdf");
  const QString runnable = archive_->folder() + QStringLiteral("/eseguibile.png");
  {
    // The inner block closes the file, so its content is on disk before the editor looks at it.
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\necho x\n");
  }
  ASSERT_TRUE(QFile::copy(picture, runnable));
  // The content is the same valid picture. Only the owner's execute permission sets it apart from
  // the file that may be opened.
  QFile(runnable).setPermissions(QFile(runnable).permissions() | QFileDevice::ExeOwner);
  // One case for each reason to refuse: no path, no such file, an extension of another kind, a
  // script under a document's extension, an executable picture. The last case is the plain
  // picture, which opens without a message.
  const struct {
    QString path;
    QString message;
    bool opens;
  } cases[] = {
      {QString(), QStringLiteral("Attenzione manca il percorso dell'immagine"), false},
      {archive_->folder() + QStringLiteral("/via.png"),
       QStringLiteral("Il file: %1/via.png non esiste più!!!").arg(archive_->folder()), false},
      {program, QStringLiteral("Attenzione il file: %1 non è un'immagine o un documento pdf").arg(program), false},
      {script, QStringLiteral("Il file: %1 non è un documento e non viene aperto").arg(script), false},
      {runnable, QStringLiteral("Il file: %1 non è un documento e non viene aperto").arg(runnable), false},
      {picture, QString(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    opened.clear();
    prompts.clear();
    // An empty path has to go in as an unquoted null, while a real one needs quotes around it.
    exec(QStringLiteral("UPDATE fattura SET Immagine = %1 WHERE Id = %2")
             .arg(c.path.isEmpty() ? QStringLiteral("null") : QLatin1Char('\'') + c.path + QLatin1Char('\''))
             .arg(id));
    load();
    open([](TfrmCarico& f, Driver& d) {
      d.click(QStringLiteral("Button7"));
      f.close();
    });
    EXPECT_EQ(prompts.lastText(), c.message);
    EXPECT_EQ(opened.size(), c.opens ? 1 : 0);
  }
}

TEST_F(PurchaseEditorTest, AScanIsSavedInTheFormatItsExtensionNames) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The first bytes each file must start with. They are compared with the content written, so a
  // file with the right extension but another format fails. "a.JPG" shows that the case of the
  // extension does not matter.
  const struct {
    const char* name;
    QByteArray magic;
  } cases[] = {{"a.png", "\x89PNG"}, {"a.JPG", "\xFF\xD8"}, {"a.jpeg", "\xFF\xD8"}, {"a.bmp", "BM"}};
  for (const auto& c : cases) {
    const QString path = archive_->folder() + u'/' + QString::fromLatin1(c.name);
    ASSERT_EQ(SaveScannedImage(picture, path), ScanSave::Saved) << c.name;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Four bytes are enough, since the longest of the expected beginnings has four.
    EXPECT_TRUE(file.read(4).startsWith(c.magic)) << c.name;
  }
  EXPECT_EQ(SaveScannedImage(picture, archive_->folder() + QStringLiteral("/a.tif")), ScanSave::OtherKind);
  // A folder that cannot be written is told apart from a wrong kind.
  EXPECT_EQ(SaveScannedImage(picture, archive_->folder() + QStringLiteral("/manca/a.png")), ScanSave::NotWritten);
}

TEST_F(PurchaseEditorTest, AnnullaRemovesTheNewInvoiceWithEverythingOnIt) {
  // The invoice is already stored by SetUp and gets one row in each dependent table. Opened as
  // new, it must be removed from the archive with all of them, not merely dropped from the
  // dataset.
  exec(QStringLiteral("INSERT INTO Movimenti (Fattura_ID) VALUES (%1)").arg(id));
  exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID) VALUES (%1)").arg(id));
  exec(QStringLiteral("INSERT INTO finanzia (Fattura_ID) VALUES (%1)").arg(id));
  load();
  open(
      [this](TfrmCarico& f, Driver& d) {
        EXPECT_TRUE(f.spdAnnulla->isVisible());
        prompts.answerYes();
        d.click(QStringLiteral("spdAnnulla"));
        EXPECT_FALSE(f.isVisible());
      },
      true);
  // The flag is global and must not outlast the cancelled insert.
  EXPECT_FALSE(core::CancellingInsert);
  // Whole tables are counted without a filter, which works because this invoice is the only one
  // the test stores.
  for (const char* t : {"Movimenti", "FatturaScadenze", "finanzia"}) EXPECT_EQ(count(QString::fromLatin1(t)), 0) << t;
  EXPECT_EQ(count(QStringLiteral("fattura")), 0);
  // The same editor object serves later openings, so the button has to be hidden again after the
  // insert is over.
  EXPECT_FALSE(frmCarico->spdAnnulla->isVisible());
}

}  // namespace
