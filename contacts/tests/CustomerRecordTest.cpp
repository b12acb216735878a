// The customer record's lookups and buttons: postcode of the seat, VAT
// number and tax code warnings, category and nation boxes, colour box,
// "Stampa", "Verifica mese", "Cerca P.A.", the tabs' rows of the customer
// shown, screenshots.

#include "contacts/PartyRules.h"
#include "contacts/tests/CustomerFixture.h"
#include "core/ProgramState.h"
#include "masterdata/Launcher.h"
#include "masterdata/PostcodeSearch.h"
#include "masterdata/tests/RefusedDiscount.h"
#include "testsupport/TestSupport.h"

#include <QFile>

using forms::testkit::Driver;

namespace contactstest {
namespace {

// Exercises the customer record from inside its modal loop. Each test stores customers with the
// fields it needs, opens one through openCustomer and acts on the window in a script; after the
// record closes it checks the archive, the messages and the windows shown. A script has to close
// the record itself, through "spdIndietro" when the edits are to be stored, or by cancelling the
// query first when they are to be dropped. Settings shared by the whole program, such as the
// historic view and the program starter, are put back by the test that changes them.
class CustomerRecordTest : public CustomerTest {
 protected:
  // Doubles apostrophes so that a name like Sant'Angelo stays inside its literal. The caller must
  // check for a positive Id before using it.
  int townId(const QString& name) {
    return stored(QStringLiteral("select Id from Comuni where Comune = '%1'").arg(QString(name).replace('\'', "''")))
        .toInt();
  }
  // Adds one address row with its own postcode. The number of rows a town has decides whether the
  // postcode is taken at once or the search opens.
  void addStreet(int town, const QString& street, const QString& cap) {
    exec(QStringLiteral("INSERT INTO IndirizziItalia (Comune_ID, Frazione, Indirizzo, NumeroCivico, Cap) VALUES "
                        "(%1, '', '%2', '', '%3')")
             .arg(town)
             .arg(street, cap));
  }
};

TEST_F(CustomerRecordTest, ThePostcodeOfOneStreetIsTakenAtOnceOtherwiseTheSearchOpens) {
  // A town with an apostrophe also puts the record's own lookup to the test, since the name has to
  // survive inside a statement.
  const QString town = QStringLiteral("Sant'Angelo Lomellina");
  const int one = townId(town);
  ASSERT_GT(one, 0);
  addStreet(one, QStringLiteral("Via Roma"), QStringLiteral("27031"));
  // The stored postcode differs from both street postcodes, so a lookup that did nothing can't
  // pass.
  const int id = addCustomer(QStringLiteral("Citta = 'Sant''Angelo Lomellina', Cap = '00000'"));
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    // The button and the town and postcode boxes are on this page, which must be showing before
    // they can be clicked.
    record.PageControl1->setCurrentIndex(8);
    d.click(QStringLiteral("SpeedButton6"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit36")), QStringLiteral("27031"));
    EXPECT_TRUE(record.modified);
    // Drops the postcode just taken, so closing stores nothing and the second part starts from
    // '00000' again.
    record.query().cancel();
    record.close();
  });
  // The record is the one window shown: with a single street the search must not open, not even
  // briefly.
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmClientiDett")});

  // Two streets: the search opens on them and its choice is taken.
  addStreet(one, QStringLiteral("Via Po"), QStringLiteral("27032"));
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(8);
    // Queued inside the record's script, because the search runs a modal loop nested in the
    // record's own.
    modals.then([](forms::Form& search) {
      Driver s(&search);
      EXPECT_EQ(form_DB->TableIndirizziItalia->recordCount(), 2);
      // The first row is Via Po, the street added last, so the expected postcode 27032 shows that
      // the chosen row was used and not the earlier result.
      s.doubleClickCell(QStringLiteral("DBGrid1"), 0, 0);
    });
    d.click(QStringLiteral("SpeedButton6"));
    EXPECT_EQ(d.text(QStringLiteral("DBEdit36")), QStringLiteral("27032"));
    record.query().cancel();
    record.close();
  });
  EXPECT_EQ(modals.shown().count(QStringLiteral("frmTrovaCap")), 1);

  // No town: told so, nothing searched.
  const int none = addCustomer(QStringLiteral("Citta = null"));
  prompts.clear();
  openCustomer(none, [&](TfrmClientiDett& record, Driver& d) {
    record.PageControl1->setCurrentIndex(8);
    d.click(QStringLiteral("SpeedButton6"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Prima devi selezionare la Città !"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBLookupComboBox1"));
    record.close();
  });
  // The count is still 1 from the second part, so this click opened no search.
  EXPECT_EQ(modals.shown().count(QStringLiteral("frmTrovaCap")), 1);
}

// The customer's "Sconto", the discount its shipments are priced with,
// refuses above 100 % and below 0 where it is typed and at the save; left
// without saving, the customer keeps the discount stored.
TEST_F(CustomerRecordTest, ADiscountOutsideZeroToAHundredIsRefusedAndNothingIsStored) {
  const int id = addCustomer(QStringLiteral("Sconto = 5"));
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    QWidget* box = d.find(QStringLiteral("DBEdit19"));
    ASSERT_NE(box, nullptr);
    // Looks for the page that holds the box instead of fixing its index, since the box must be on
    // the visible page to be typed in.
    for (int i = 0; i < record.PageControl1->count(); ++i)
      if (record.PageControl1->widget(i)->isAncestorOf(box)) record.PageControl1->setCurrentIndex(i);
    shelltest::ExpectDiscountRefused(d, prompts, QStringLiteral("DBEdit19"), QStringLiteral("Sconto"));
    shelltest::LeaveRefusingDiscount(d, prompts, QStringLiteral("DBEdit19"));
  });
  // The record must have closed after the refusals, leaving no window waiting.
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_DOUBLE_EQ(customerValue(id, QStringLiteral("Sconto")).toDouble(), 5);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CustomerRecordTest, LeavingTheVatNumberOrTaxCodeWarnsButBlocksNothing) {
  // Two customers share the VAT number and one of them also has the tax code, so the two warnings
  // must report different counts.
  addCustomer(QStringLiteral("Iva = '01234567897', CodFiscale = 'RSSMRA80A01H501U'"), QStringLiteral("Primo"));
  addCustomer(QStringLiteral("Iva = '01234567897'"), QStringLiteral("Secondo"));
  const int id = addCustomer();
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    // The last digit of an Italian VAT number is a check digit. For 0123456789 the digits in odd
    // places add up to 20, and those in even places, doubled and less 9 when above 9, to 23. The
    // total 43 needs 7 to reach 50, so a final 0 is wrong and a final 7 is right.
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("01234567890"));
    // The check runs when the focus leaves the box, so another field has to be entered first.
    d.focus(QStringLiteral("DBEdit5"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione la partita Iva appena inserita non è valida!!!"));
    // Selects the old number, so that typing replaces it instead of adding to it.
    record.DBEdit9->selectAll();
    d.type(QStringLiteral("DBEdit9"), QStringLiteral("01234567897"));
    d.focus(QStringLiteral("DBEdit5"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione la partita Iva 01234567897 è già presente in altri 2 Record."));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Attenzione si è caricato un cliente già presente in archivio"));
    d.type(QStringLiteral("DBEdit11"), QStringLiteral("RSSMRA80A01H501U"));
    d.focus(QStringLiteral("DBEdit5"));
    EXPECT_EQ(prompts.lastText(),
              QStringLiteral("Attenzione il Codice fiscale RSSMRA80A01H501U è già presente in altri 1 Record."));
    // One message for each field left: the valid number brings the duplicate warning alone.
    EXPECT_EQ(prompts.messages().size(), 3u);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(record.isVisible());
  });
  // The duplicate number is stored all the same, which shows that the warnings don't stop the
  // save.
  EXPECT_EQ(customerValue(id, QStringLiteral("Iva")).toString(), QStringLiteral("01234567897"));
}

TEST_F(CustomerRecordTest, ATypedTaxCodeIsLookedUpAndToldAsTyped) {
  // "%1" and "%2" inside the typed code are text, not places of the
  // statement or of the message.
  const auto code = [&](int customer, const char* text) {
    // Built by joining strings and not with arg(), which would take the "%1" inside the code for a
    // place to fill.
    exec(QStringLiteral("UPDATE Clienti SET CodFiscale = '") + QLatin1String(text) + QStringLiteral("' WHERE Id = ") +
         QString::number(customer));
  };
  code(addCustomer({}, QStringLiteral("Primo")), "AB%2");
  code(addCustomer({}, QStringLiteral("Secondo")), "AB%1");
  const int id = addCustomer();
  // Added after the customer being edited, while "Secondo" came before it. The count of 2 shows
  // that the search skips that customer's Id and nothing on either side of it.
  code(addCustomer({}, QStringLiteral("Terzo")), "AB%1");
  EXPECT_EQ(contacts::OtherRowsWithValue(*form_DB->Connessione, QStringLiteral("Clienti"), QStringLiteral("CodFiscale"),
                                         QStringLiteral("AB%1"), id),
            2);
  // The quotes in this value must be matched as part of the text. If they ended the literal, the
  // condition would hold for other rows and the count would not be 0.
  EXPECT_EQ(contacts::OtherRowsWithValue(*form_DB->Connessione, QStringLiteral("Clienti"), QStringLiteral("CodFiscale"),
                                         QStringLiteral("x' OR ''='"), id),
            0);
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    d.type(QStringLiteral("DBEdit11"), QStringLiteral("AB%2"));
    d.focus(QStringLiteral("DBEdit5"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione il Codice fiscale AB%2 è già presente in altri 1 Record."));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(record.isVisible());
  });
}

TEST_F(CustomerRecordTest, TheCategoryBringsItsColourANationDoesNot) {
  exec(QStringLiteral("INSERT INTO ClientiCategoria (Descrizione, ColoreCategoria) VALUES ('Corrieri', 255)"));
  exec(QStringLiteral("INSERT INTO Nazioni (SIGLA, DENOMINAZ) VALUES ('FR', 'FRANCIA')"));
  form_DB->TableCategoriaClienti->requery();
  form_DB->TableNazioni->requery();
  // Starts from a colour that is neither empty nor the category's 255, so each step below leaves a
  // different value.
  const int id = addCustomer(QStringLiteral("ColoreCategoria = 7"));
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    // The category list stands on "Corrieri"; a nation picked copies nothing.
    form_DB->TableCategoriaClienti->first();
    // If picking a nation ran the category's copy as well, the colour would turn from 7 to 255,
    // because the category query stands on "Corrieri".
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox5"), QStringLiteral("FRANCIA")));
    EXPECT_EQ(record.query().fieldByName(QStringLiteral("IdPaese")).asString(), QStringLiteral("FR"));
    EXPECT_EQ(record.query().fieldByName(QStringLiteral("ColoreCategoria")).asInteger(), 7);
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Corrieri")));
    EXPECT_EQ(record.query().fieldByName(QStringLiteral("ColoreCategoria")).asInteger(), 255);
    // Backspace clears the category and its colour.
    d.key(QStringLiteral("DBLookupComboBox4"), Qt::Key_Backspace);
    // Both fields must become null, not 0 or an empty text, so that the customer has no category
    // and no colour from one.
    EXPECT_TRUE(record.query().fieldByName(QStringLiteral("Categoria_ID")).isNull());
    EXPECT_TRUE(record.query().fieldByName(QStringLiteral("ColoreCategoria")).isNull());
    record.query().cancel();
    record.close();
  });
}

TEST_F(CustomerRecordTest, WhoeverOpensItTheRecordShowsTheCustomersColourAndRows) {
  const int red = addCustomer(QStringLiteral("NumeroColore = 255"), QStringLiteral("Rosso"));
  const int plain = addCustomer(QStringLiteral("NumeroColore = 0"), QStringLiteral("Senza colore"));
  // Rates go to one customer and storage reasons to the other, so the two counts must swap between
  // the openings. Rows left from the customer shown before would be noticed.
  exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, Provincia, DaChili, AChili) VALUES (%1, 'Roma', 0, 10)").arg(red));
  exec(QStringLiteral("INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, 'R1', 'Rifiutata')")
           .arg(plain));
  // Opened as a document's customer button opens it: Table7 located, shown.
  openCustomer(red, [&](TfrmClientiDett& record, Driver& d) {
    EXPECT_EQ(record.ColorBox1->colourValue(), 255);
    EXPECT_EQ(form_DB->TableTariffe->recordCount(), 1);
    EXPECT_EQ(form_DB->TableCausaliGiacenze->recordCount(), 0);
    // A change in another field makes "spdIndietro" write the record, so the check after it shows
    // that saving leaves the colour at 255.
    d.type(QStringLiteral("DBEdit16"), QStringLiteral("x"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(customerValue(red, QStringLiteral("NumeroColore")).toInt(), 255);
  openCustomer(plain, [&](TfrmClientiDett& record, Driver& d) {
    // A stored 0 counts as no colour: the box shows 16777215, the value a new customer starts
    // with.
    EXPECT_EQ(record.ColorBox1->colourValue(), 16777215);
    EXPECT_EQ(form_DB->TableTariffe->recordCount(), 0);
    EXPECT_EQ(form_DB->TableCausaliGiacenze->recordCount(), 1);
    EXPECT_EQ(d.text(QStringLiteral("DBEdit1")), QStringLiteral("Senza colore"));
    d.click(QStringLiteral("spdIndietro"));
  });
}

TEST_F(CustomerRecordTest, TheHistoricViewLoadsTheBordereauxOfItsRange) {
  const int id = addCustomer();
  // One historic and one current bordereau, so either view must find exactly one row and the year
  // tells which.
  exec(QStringLiteral("INSERT INTO Borderau (Cliente_id, Data, Storico) VALUES (%1, #1/10/2023#, true)").arg(id));
  exec(QStringLiteral("INSERT INTO Borderau (Cliente_id, Data, Storico) VALUES (%1, #3/5/2026#, false)").arg(id));
  openCustomer(id, [&](TfrmClientiDett& record, Driver&) {
    EXPECT_EQ(form_DB->TableBorderau->recordCount(), 1);
    record.close();
  });
  // Set between the two openings: the record is opened again so that its rows are loaded under the
  // new view and range.
  core::HistoricView = true;
  core::HistoricFromText = QStringLiteral("01/01/2023");
  core::HistoricToText = QStringLiteral("31/12/2023");
  openCustomer(id, [&](TfrmClientiDett& record, Driver&) {
    ASSERT_EQ(form_DB->TableBorderau->recordCount(), 1);
    EXPECT_EQ(form_DB->TableBorderau->fieldByName(QStringLiteral("Data")).asDateTime().date().year(), 2023);
    record.close();
  });
  // The flag is global and would otherwise change what later tests load.
  core::HistoricView = false;
}

TEST_F(CustomerRecordTest, StampaHandsOverThePrivacyFormAndVerificaMeseStartsTheCheckWithTheId) {
  std::vector<std::pair<QString, QStringList>> started;
  // Replaces the real start of programs with a record of the calls; returning true reports each
  // start as successful.
  shell::SetProgramStarter([&](const QString& program, const QStringList& arguments) {
    started.emplace_back(program, arguments);
    return true;
  });
  testsupport::TempDir printer;
  // A small script that does nothing takes the place of the print program, so "Stampa" has
  // something to run in the temporary folder.
  const QString stampa = printer.write(QStringLiteral("Stampa"), "#!/bin/sh\nexit 0\n");
  // The file needs execute permission before it can be run as a program.
  QFile::setPermissions(stampa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const core::ReportPrinterLaunch saved = form_DB->PrinterLaunch;
  form_DB->PrinterLaunch = core::ReportPrinterLaunch::inFolder(printer.path());
  // No pause after the launch, since the script has nothing to wait for.
  form_DB->PrinterLaunch.pauseMs = 0;
  form_DB->TableOpzioni->open();

  const int id = addCustomer();
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    // Leaves an unsaved note, so that the print has something to store first. The cleared modified
    // flag and the Note read back later both depend on it.
    d.type(QStringLiteral("DBEdit16"), QStringLiteral("privacy"));
    d.click(QStringLiteral("spdStampa"));
    EXPECT_FALSE(record.modified);
    d.click(QStringLiteral("spdVerificaMese"));
    d.click(QStringLiteral("spdIndietro"));
  });
  form_DB->PrinterLaunch = saved;
  // The starter refers to the local list of calls, so it must be removed before the test ends and
  // that list goes away.
  shell::SetProgramStarter({});

  EXPECT_EQ(customerValue(id, QStringLiteral("Note")).toString(), QStringLiteral("privacy"));
  EXPECT_EQ(core::ReportNumber, 58);
  // Ending shared by two queries: print jobs are kept by computer name, so this picks out the job
  // of the machine running the test.
  const QString job = QStringLiteral(" from TempStampa where NomeComputer = '%1'").arg(core::ComputerName);
  EXPECT_EQ(stored(QStringLiteral("select count(*)") + job).toInt(), 1);
  EXPECT_TRUE(stored(QStringLiteral("select Query") + job).toString().contains(QString::number(id)));
  // The print goes through PrinterLaunch and not through the starter, which leaves the month's
  // check as the one call recorded.
  ASSERT_EQ(started.size(), 1u);
  // The folder depends on the installation, so the end of the path is compared.
  EXPECT_TRUE(started[0].first.endsWith(QStringLiteral("/Calvessa")));
  EXPECT_EQ(started[0].second, QStringList{QString::number(id)});
  // Global as well: clears the report chosen here for the tests that follow.
  core::ReportNumber = 0;
}

TEST_F(CustomerRecordTest, CercaPaAsksFirstAndOpensTheOfficeFinder) {
  const int id = addCustomer();
  // Opened beforehand so that the check after the answer "no" means something: the query must have
  // been closed by then.
  form_DB->TablePA_fatturazioneElettronica->open();
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    prompts.answerNo();
    d.click(QStringLiteral("spdCercaPa"));
    // Just the record itself has been shown; a "no" opens no finder.
    EXPECT_EQ(modals.shown().size(), 1);
    EXPECT_FALSE(form_DB->TablePA_fatturazioneElettronica->active());
    prompts.answerYes();
    modals.then([](forms::Form& f) {
      // The finder's place is taken by a general window, which reports the name of the form that
      // was asked for.
      EXPECT_EQ(static_cast<shell::TfrmNonDisponibile&>(f).TargetName(), QStringLiteral("frmTrovaPA"));
      f.close();
    });
    d.click(QStringLiteral("spdCercaPa"));
    EXPECT_EQ(modals.shown().last(), QStringLiteral("frmNonDisponibile"));
    record.close();
  });
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(CustomerRecordTest, ScreenshotsOfTheRecordPages) {
  const int id = addCustomer(QStringLiteral("Iva = '01234567897', Telefono = '06 1234567', EMail = 'info@bianchi.it'"));
  // One rate row, so the rates page is not pictured empty.
  exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Provincia, DaChili, AChili, Tariffa, "
                      "ProvinciaTariffa, Euro_Giacenza_Giorno) VALUES (%1, 'RM', 'Roma', 0, 100, 12.5, 14, 2)")
           .arg(id));
  openCustomer(id, [&](TfrmClientiDett& record, Driver& d) {
    // Pairs each page's index with the file its picture goes to; the indexes follow the order of
    // the tabs, so moving a tab means changing them here.
    const std::pair<int, const char*> shots[] = {
        {0, "contacts/customer-generale"}, {1, "contacts/customer-dati-economici"},
        {3, "contacts/customer-tariffe"}, {8, "contacts/customer-fatturazione-elettronica"}};
    for (const auto& [index, name] : shots) {
      record.PageControl1->setCurrentIndex(index);
      EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QString::fromLatin1(name))));
    }
    record.close();
  });
}

}  // namespace
}  // namespace contactstest
