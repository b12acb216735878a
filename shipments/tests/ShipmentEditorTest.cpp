// The shipment editor driven as the office uses it: the save checks on
// "Indietro", saving on a change of tab, the delivery-state box, the
// external customer box, "Annulla" of a new shipment with its satellites,
// the parties, the prints, "Vedi", screenshots.

#include "shipments/ShipmentSatellites.h"
#include "shipments/tests/ShipmentsFixture.h"

#include "masterdata/Launcher.h"

#include <QFile>
#include <QTabWidget>
#include <QUrl>

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;

namespace shipmentstest {
namespace {

// The tests prepare rows in the archive by SQL, open the real editor on one of them and work it
// through its named controls inside the edit callback, then read the stored row back once it has
// closed. Inside the callback field() gives the value the editor holds and storedField() the one
// in the archive, so comparing them shows what is still unsaved. SQL that prepares a shipment
// comes before standOn, which makes that row the current one. A script leaves by "Indietro"
// itself. Messages, shown forms and print requests are collected by the fixture's prompts, modals
// and printed.
class ShipmentEditorTest : public ShipmentsTest {};

TEST_F(ShipmentEditorTest, APickUpOrderWithoutDocumentNumberSavesAShipmentDoesNot) {
  const int order = addShipment(QStringLiteral("RIT-1"));
  exec(QStringLiteral("UPDATE Spedizioni SET OrdineRitiro = true, Numero_Bolla_Fattura = NULL WHERE Id = %1").arg(order));
  // Both rows now lack the document number, so OrdineRitiro is the difference the two halves of
  // the test turn on.
  exec(QStringLiteral("UPDATE Spedizioni SET Numero_Bolla_Fattura = NULL WHERE Id = %1").arg(shipment));

  standOn(order);
  edit([](TfrmModificaSpedizioni& e, Driver& d) {
    // The note gives the editor a change to check and store on leaving; finding it in the archive
    // afterwards proves the save ran rather than being skipped.
    d.type(QStringLiteral("DBEdit20"), QStringLiteral("ritiro"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(e.ShipmentFormSaveFailed);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(storedField(order, "Note1").toString(), QStringLiteral("ritiro"));

  standOn(shipment);
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    d.type(QStringLiteral("DBEdit20"), QStringLiteral("spedizione"));
    d.click(QStringLiteral("spdIndietro"));
    // A failed check keeps the editor open with ShipmentFormSaveFailed raised and puts the focus
    // in the box at fault, here DBEdit3, whose text ends up in Numero_Bolla_Fattura.
    EXPECT_TRUE(e.ShipmentFormSaveFailed);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca Il numero di Bolla-fattura"));
    EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit3"));
    // Filled in, "Indietro" saves and closes.
    d.type(QStringLiteral("DBEdit3"), QStringLiteral("88"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(storedField(shipment, "Numero_Bolla_Fattura").toString(), QStringLiteral("88"));
}

// A shipment another workstation deletes while its editor holds a change:
// told and closed; the next shipment opened and left untouched counts as
// unchanged, asks nothing and stores nothing.
TEST_F(ShipmentEditorTest, AShipmentDeletedElsewhereLeavesNoChangeToTheNextOneOpened) {
  const int gone = addShipment(QStringLiteral("C012"));
  standOn(gone);
  edit([&](TfrmModificaSpedizioni& e, Driver& d) {
    d.type(QStringLiteral("DBEdit20"), QStringLiteral("nota"));
    // The delete comes after the typing, so the editor holds a pending change for a row that no
    // longer exists. A failed ASSERT returns from this lambda only, not from the test.
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(), {QStringLiteral("DELETE FROM Spedizioni WHERE Id = %1").arg(gone)}));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  // Drops the message about the deleted shipment, since the second half ends by requiring that no
  // message at all was given.
  prompts.clear();
  standOn(shipment);
  edit([&](TfrmModificaSpedizioni& e, Driver& d) {
    EXPECT_FALSE(e.ShipmentFormChanged);
    EXPECT_FALSE(e.ShipmentFormSaveFailed);
    // Leaving "Generale" and coming back runs the check on a change of page, so a change flag
    // carried over from the deleted shipment would have a chance to act here.
    e.PageControl1->setCurrentIndex(2);
    e.PageControl1->setCurrentIndex(0);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  // "nota" was typed for the deleted shipment; an empty Note1 here shows that it was not written
  // to the next one.
  EXPECT_TRUE(storedField(shipment, "Note1").isNull());
}

TEST_F(ShipmentEditorTest, ClosedWithoutDeliveryDateStopsBeforeAnyOtherCheckAndWeightZeroPasses) {
  // The code is missing as well, so getting the delivery-date message first proves the order of
  // the checks. Peso is 0 rather than NULL because a check for emptiness must let it pass.
  exec(QStringLiteral("UPDATE Spedizioni SET Codice = NULL, Peso = 0 WHERE Id = %1").arg(shipment));
  standOn(shipment);
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    d.click(QStringLiteral("DBCheckBox1"));
    // Whether the turn of page or "Indietro" meets the failed check, the editor has to end on page
    // 0 with the focus in the delivery-date box.
    e.PageControl1->setCurrentIndex(3);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la data di consegna, anche se si tratta di un reso !"));
    EXPECT_EQ(e.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit44"));
    d.click(QStringLiteral("Button2"));  // "Oggi"
    // With the date filled in, the same click gets as far as the missing code; the last
    // "Indietro", after S-9 is typed, finds nothing else to stop it although the weight is 0.
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice"));
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("S-9"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(storedField(shipment, "Codice").toString(), QStringLiteral("S-9"));
  EXPECT_EQ(storedField(shipment, "Peso").toDouble(), 0.0);
  EXPECT_EQ(storedField(shipment, "DataConsegna").toDate(), QDate::currentDate());
}

// A stored shipment's changes are checked on leaving "Generale" (a failed
// check turns back to it) and stored by its save, never by a turn of page.
TEST_F(ShipmentEditorTest, AChangeIsCheckedOnLeavingGeneraleAndStoredByTheSaveAlone) {
  // There is no standOn here: the editor opens on the record the fixture left current, which is
  // this shipment, as the values read under its Id at the end confirm.
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    EXPECT_FALSE(e.ShipmentFormChanged);  // loading is no change
    d.type(QStringLiteral("DBEdit20"), QStringLiteral("uno"));
    EXPECT_TRUE(e.ShipmentFormChanged);
    // The check passes, so the page turns, but the change flag stays up because passing the check
    // stores nothing.
    e.PageControl1->setCurrentIndex(2);
    EXPECT_EQ(e.PageControl1->currentIndex(), 2);
    EXPECT_TRUE(e.ShipmentFormChanged);
    d.type(QStringLiteral("DBEdit29"), QStringLiteral("Bianchi"));
    e.PageControl1->setCurrentIndex(0);
    // Ctrl+A followed by Backspace empties the code box, which makes the next departure from
    // "Generale" fail.
    d.key(QStringLiteral("DBEdit1"), Qt::Key_A, Qt::ControlModifier);
    d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
    e.PageControl1->setCurrentIndex(3);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Codice"));
    EXPECT_EQ(e.PageControl1->currentIndex(), 0);
    d.type(QStringLiteral("DBEdit1"), QStringLiteral("S-1"));
    e.PageControl1->setCurrentIndex(3);
    d.type(QStringLiteral("DBEdit15"), QStringLiteral("Verdi"));
    // One value was typed on each of pages 0, 2 and 3. All three must still be NULL in the
    // archive, after one refused and two accepted departures from "Generale".
    for (const char* field : {"Note1", "MittenteNominativo", "DestinatarioNominativo"})
      EXPECT_TRUE(storedField(shipment, field).isNull()) << field;
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_EQ(storedField(shipment, "Note1").toString(), QStringLiteral("uno"));
  EXPECT_EQ(storedField(shipment, "MittenteNominativo").toString(), QStringLiteral("Bianchi"));
  EXPECT_EQ(storedField(shipment, "DestinatarioNominativo").toString(), QStringLiteral("Verdi"));
  EXPECT_EQ(storedField(shipment, "Codice").toString(), QStringLiteral("S-1"));
}

TEST_F(ShipmentEditorTest, TheStateBoxSetsTheFlagsByIdAndClearingItLeavesThem) {
  exec(QStringLiteral("INSERT INTO StatiConsegna (Id, Descrizione) VALUES (2, 'Reso')"));
  // The lookup table is already open, so it is read again for the box to offer the state just
  // inserted by SQL.
  form_DB->TableStatiConsegna->requery();
  // Chiusa and RiconsegnaMittente start true so that a flag left alone can be told from one that
  // was cleared. "Reso" raises Reso and keeps the other two; "In Giacenza" then lowers Chiusa,
  // keeps Reso raised and leaves RiconsegnaMittente as it was.
  exec(QStringLiteral("UPDATE Spedizioni SET Chiusa = true, RiconsegnaMittente = true, DataConsegna = #3/3/2026# "
                      "WHERE Id = %1").arg(shipment));
  standOn(shipment);
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Reso")));
    EXPECT_TRUE(field("Chiusa").toBool());
    EXPECT_TRUE(field("Reso").toBool());
    EXPECT_TRUE(field("RiconsegnaMittente").toBool());
    EXPECT_EQ(field("StatoConsegna_id").toInt(), 2);
    EXPECT_EQ(field("StatoConsegna").toString(), QStringLiteral("Reso"));
    ASSERT_TRUE(d.choose(QStringLiteral("DBLookupComboBox4"), QStringLiteral("In Giacenza")));
    EXPECT_FALSE(field("Chiusa").toBool());
    EXPECT_TRUE(field("Reso").toBool());
    EXPECT_TRUE(field("RiconsegnaMittente").toBool());
    // Clearing the box empties both the Id and the description, but the flags keep what the last
    // chosen state gave them: no state is not a state with flags of its own.
    d.key(QStringLiteral("DBLookupComboBox4"), Qt::Key_Delete);
    EXPECT_TRUE(field("StatoConsegna_id").isNull());
    EXPECT_TRUE(field("StatoConsegna").isNull());
    EXPECT_TRUE(field("Reso").toBool());
    EXPECT_TRUE(field("RiconsegnaMittente").toBool());
    EXPECT_TRUE(e.ShipmentFormChanged);
    // Nothing is stored before the save.
    EXPECT_EQ(storedField(shipment, "StatoConsegna_id").toInt(), 3);
    // Leaving without a save takes both steps: lowering the flag tells the editor there is nothing
    // to store, and cancel() discards the field values still pending in the query.
    e.ShipmentFormChanged = false;
    e.query().cancel();
    d.click(QStringLiteral("spdIndietro"));
  });
}

TEST_F(ShipmentEditorTest, ClearingTheExternalCustomerDropsItsCodeAndItsLink) {
  exec(QStringLiteral("UPDATE Spedizioni SET CodiceClienteEsterno = 'C1', Cliente_Fennaro_id = %1 WHERE Id = %2")
           .arg(customer)
           .arg(shipment));
  standOn(shipment);
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    e.PageControl1->setCurrentIndex(9);
    // Checking the displayed name first shows that the box really held a customer, so the empty
    // fields after Backspace are the result of the key.
    EXPECT_EQ(d.text(QStringLiteral("DBLookupComboBox6")), QStringLiteral("Rossi Trasporti"));
    d.key(QStringLiteral("DBLookupComboBox6"), Qt::Key_Backspace);
    EXPECT_TRUE(field("CodiceClienteEsterno").isNull());
    EXPECT_TRUE(field("Cliente_Fennaro_id").isNull());
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_TRUE(storedField(shipment, "CodiceClienteEsterno").isNull());
  EXPECT_TRUE(storedField(shipment, "Cliente_Fennaro_id").isNull());
}

TEST_F(ShipmentEditorTest, CopiaDaMittenteAsksAboutTheSenderAndPostsWithoutChecks) {
  // Without a code this shipment cannot pass the save checks, so pick-up data found in the archive
  // can only have been posted by the button itself.
  exec(QStringLiteral("UPDATE Spedizioni SET Codice = NULL, MittenteNominativo = 'Bianchi', MittenteComune = 'Roma', "
                      "MittenteCap = '00100' WHERE Id = %1").arg(shipment));
  standOn(shipment);
  // The answer is set before the editor opens because the question comes up during the click on
  // Button3.
  prompts.answerYes();
  edit([](TfrmModificaSpedizioni& e, Driver& d) {
    e.PageControl1->setCurrentIndex(4);
    d.click(QStringLiteral("Button3"));
    // The copy is already stored. Lowering the flag lets "Indietro" close without running the
    // checks, which would stop at the empty code.
    e.ShipmentFormChanged = false;
    d.click(QStringLiteral("spdIndietro"));
  });
  // front() needs a message to exist, so an empty list ends the test here.
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_EQ(prompts.messages().front().text,
            QStringLiteral("Sei sicuro di voler copiare i dati del mittente in quelli del Ritiro ?"));
  EXPECT_EQ(storedField(shipment, "RitiroNominativo").toString(), QStringLiteral("Bianchi"));
  EXPECT_EQ(storedField(shipment, "RitiroCap").toString(), QStringLiteral("00100"));
  EXPECT_TRUE(storedField(shipment, "Codice").isNull());
}

TEST_F(ShipmentEditorTest, AOnePostcodeTownFillsTheFieldWithoutTheSearchAndApostrophesWork) {
  // The doubled apostrophe is SQL's way of writing one, so the stored name is Sant'Elpidio Prova.
  // The editor then has to cope with that apostrophe in its own lookup.
  exec(QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('Sant''Elpidio Prova', '63811', 'FM')"));
  const int town = lastId();
  // This is the only address row added for the town, so it has a single postcode, 63811, and there
  // is nothing to choose from.
  exec(QStringLiteral("INSERT INTO IndirizziItalia (Comune_ID, Frazione, Indirizzo, Cap) VALUES (%1, '', '', '63811')")
           .arg(town));
  exec(QStringLiteral("UPDATE Spedizioni SET DestinatarioComune = 'Sant''Elpidio Prova' WHERE Id = %1").arg(shipment));
  standOn(shipment);
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    e.PageControl1->setCurrentIndex(3);
    d.click(QStringLiteral("SpeedButton22"));
    EXPECT_EQ(field("DestinatarioCap").toString(), QStringLiteral("63811"));
    EXPECT_TRUE(e.ShipmentFormChanged);
    // The pick-up town is empty: nothing is looked up.
    e.PageControl1->setCurrentIndex(4);
    d.click(QStringLiteral("SpeedButton23"));
    EXPECT_EQ(prompts.lastText(), QString::fromUtf8("Prima devi selezionare la Città !"));
    EXPECT_EQ(d.focused(), QStringLiteral("DBEdit53"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // The editor is the one form shown during the whole test, so neither the postcode that was found
  // nor the empty pick-up town opened a search form.
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmModificaSpedizioni")});
  EXPECT_EQ(storedField(shipment, "DestinatarioCap").toString(), QStringLiteral("63811"));
}

TEST_F(ShipmentEditorTest, AFailedSaveStopsThePrintAGoodOneHandsItOver) {
  // SpeedButton12 prints for pick-up orders alone; without this flag its missing print would say
  // nothing about the failed save.
  exec(QStringLiteral("UPDATE Spedizioni SET OrdineRitiro = true WHERE Id = %1").arg(shipment));
  standOn(shipment);
  recordPrints();
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    d.click(QStringLiteral("SpeedButton16"));  // nothing changed: printed at once
    d.click(QStringLiteral("DBCheckBox1"));    // closed without a delivery date
    d.click(QStringLiteral("SpeedButton16"));
    d.click(QStringLiteral("SpeedButton11"));
    d.click(QStringLiteral("SpeedButton12"));
    // The three clicks made while the save fails add nothing, so the list still holds just the 55
    // from the first click.
    EXPECT_EQ(printed, std::vector<int>{55});
    // The second click unticks the box, the delivery date is no longer required and the save
    // before each print succeeds again.
    d.click(QStringLiteral("DBCheckBox1"));
    d.click(QStringLiteral("SpeedButton12"));
    d.click(QStringLiteral("SpeedButton11"));
    e.PageControl1->setCurrentIndex(5);
    d.click(QStringLiteral("SpeedButton7"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // The numbers follow the successful clicks: SpeedButton16 gave 55, then SpeedButton12 gave 57,
  // SpeedButton11 gave 15 and SpeedButton7 gave 13.
  EXPECT_EQ(printed, (std::vector<int>{55, 57, 15, 13}));
}

// The charge, weight and parcels of a bordereau's shipment changed and saved
// in the editor: the bordereau's stored totals equal its shipments at once.
TEST_F(ShipmentEditorTest, ASavedChangeOfChargeWeightOrParcelsCarriesTheBordereauTotals) {
  exec(QStringLiteral("UPDATE Spedizioni SET ImportoCompetenze = 7.5 WHERE Id = %1").arg(shipment));
  const int other = addShipment(QStringLiteral("S-2"));
  exec(QStringLiteral("UPDATE Spedizioni SET ImportoCompetenze = 7.5 WHERE Id = %1").arg(other));
  // The totals start in agreement with the two shipments: charges 7.5 + 7.5 = 15, weights 12.5 +
  // 12.5 = 25, parcels 2 + 2 = 4.
  exec(QStringLiteral("UPDATE Borderau SET TotaleSpedizioni = 2, TotaleColli = 4, TotalePeso = 25, "
                      "TotaleCompetenze = 15 WHERE Id = %1")
           .arg(bordereau));
  const auto total = [this](const char* field) {
    return stored(QStringLiteral("select %1 from Borderau where Id = %2").arg(QString::fromLatin1(field)).arg(bordereau))
        .toDouble();
  };
  standOn(shipment);
  const auto retype = [](Driver& d, const char* box, const char* text) {
    // Selecting the whole text first makes the typing replace the old value instead of adding to
    // it.
    d.key(QString::fromLatin1(box), Qt::Key_A, Qt::ControlModifier);
    d.type(QString::fromLatin1(box), QString::fromLatin1(text));
  };
  edit([&](TfrmModificaSpedizioni& e, Driver& d) {
    retype(d, "DBEdit4", "20,25");
    retype(d, "DBEdit6", "5");
    // Leaving "Generale" stores nothing yet.
    e.PageControl1->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(total("TotalePeso"), 25);
    retype(d, "DBEdit10", "12,00");
    d.click(QStringLiteral("spdIndietro"));
  });
  // One shipment changed and the other did not: 12 + 7.5 = 19.5 for the charge, 20.25 + 12.5 =
  // 32.75 for the weight, 5 + 2 = 7 parcels, and still two shipments.
  EXPECT_DOUBLE_EQ(total("TotaleCompetenze"), 19.5);
  EXPECT_DOUBLE_EQ(total("TotalePeso"), 32.75);
  EXPECT_DOUBLE_EQ(total("TotaleColli"), 7);
  EXPECT_DOUBLE_EQ(total("TotaleSpedizioni"), 2);
  EXPECT_EQ(prompts.unexpected(), 0);
}

TEST_F(ShipmentEditorTest, ThePickUpOrderPrintNeedsAPickUpOrder) {
  recordPrints();
  edit([](TfrmModificaSpedizioni&, Driver& d) {
    // This is the button that hands over 57 for a pick-up order; the fixture's shipment is not
    // flagged as one, so no print may be requested.
    d.click(QStringLiteral("SpeedButton12"));
    d.click(QStringLiteral("spdIndietro"));
  });
  EXPECT_TRUE(printed.empty());
}

TEST_F(ShipmentEditorTest, VediOpensOnlyADocumentThatIsThere) {
  testsupport::TempDir dir;
  const QString document = dir.write(QStringLiteral("bolla.pdf"), "%PDF-1.4\n");
  // The literal is split after \x7f because E is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  const QString program = dir.write(QStringLiteral("bolla.pdf.run"), "\x7f" "ELF....");
  // The name says PDF but the content is a shell script, so a decision made on the extension alone
  // would let it through.
  const QString script = dir.write(QStringLiteral("fattura.pdf"), "#!/bin/sh\nrm -rf ~\n");
  const QString launcher = dir.write(QStringLiteral("avvio.desktop"), "[Desktop Entry]\nExec=xterm\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
  QList<QUrl> opened;
  // The replacement opener records each address and reports success, so no viewer is started
  // during the test.
  shell::SetUrlOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  // The opener refers to the local list, so it has to be removed however the test ends. Being
  // declared after opened, this object is destroyed first, while the list still exists.
  struct Restore {
    ~Restore() { shell::SetUrlOpener({}); }
  } restore;
  // Stores the path, opens the editor, presses "Vedi" and returns the last message given. A null
  // path becomes SQL NULL; any other is put between quotes as it is, so it must not contain an
  // apostrophe.
  const auto vedi = [&](const QString& path) {
    exec(QStringLiteral("UPDATE Spedizioni SET File = %1 WHERE Id = %2")
             .arg(path.isNull() ? QStringLiteral("NULL") : QStringLiteral("'") + path + QStringLiteral("'"))
             .arg(shipment));
    standOn(shipment);
    edit([](TfrmModificaSpedizioni&, Driver& d) {
      d.click(QStringLiteral("Button7"));
      d.click(QStringLiteral("spdIndietro"));
    });
    return prompts.lastText();
  };
  EXPECT_EQ(vedi(QString()), QStringLiteral("Attenzione manca il percorso del file"));
  EXPECT_EQ(vedi(dir.file(QStringLiteral("sparito.pdf"))),
            QStringLiteral("Il file: ") + dir.file(QStringLiteral("sparito.pdf")) + QString::fromUtf8(" non esiste più!!!"));
  for (const QString& refused : {program, script, launcher, dir.path()})
    EXPECT_EQ(vedi(refused), QStringLiteral("Il file: ") + refused + QString::fromUtf8(" non è un documento e non viene aperto"));
  EXPECT_TRUE(opened.isEmpty());
  // vedi() returns the last message even when its own click gave none, so the refusals are cleared
  // before the document that should open silently.
  prompts.clear();
  vedi(document);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(document)});
}

TEST_F(ShipmentEditorTest, HoldAndPaymentRowsAreRedFuchsiaOrWhite) {
  // The first argument decides first: when it is false the row is red whatever the second says.
  // When it is true, the second chooses between magenta and white.
  EXPECT_EQ(shipments::SatelliteRowColour(false, false), QColor(Qt::red));
  EXPECT_EQ(shipments::SatelliteRowColour(false, true), QColor(Qt::red));
  EXPECT_EQ(shipments::SatelliteRowColour(true, false), QColor(Qt::magenta));
  EXPECT_EQ(shipments::SatelliteRowColour(true, true), QColor(Qt::white));
}

TEST_F(ShipmentEditorTest, Screenshots) {
  exec(QStringLiteral("UPDATE Spedizioni SET DestinatarioNominativo = 'Verdi Srl', DestinatarioComune = 'Roma', "
                      "DestinatarioCap = '00100', DestinatarioProvincia = 'RM', DescrizioneGiacenze = 'Presenza Giacenze' "
                      "WHERE Id = %1").arg(shipment));
  // Date literals put the month first, so this hold starts on 4 March and has no end date. The
  // three holds cover Chiusa and Fatturato as false/false, true/false and true/true, the
  // combinations that give three different row colours.
  exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, Causale, Tipologia, Totale, "
                      "Chiusa, Fatturato) VALUES (3, %1, %2, #3/4/2026#, 'Destinatario assente', 'Prima', 12.5, false, false)")
           .arg(shipment).arg(customer));
  exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, DataFine, Causale, "
                      "Tipologia, Totale, Chiusa, Fatturato) VALUES (3, %1, %2, #3/5/2026#, #3/9/2026#, 'Indirizzo errato', "
                      "'Seconda', 30, true, false)").arg(shipment).arg(customer));
  exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, DataFine, Causale, "
                      "Tipologia, Totale, Chiusa, Fatturato) VALUES (3, %1, %2, #3/10/2026#, #3/11/2026#, 'Chiuso', "
                      "'Terza', 8, true, true)").arg(shipment).arg(customer));
  standOn(shipment);
  edit([](TfrmModificaSpedizioni& e, Driver& d) {
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/editor-generale"))));
    e.PageControl1->setCurrentIndex(3);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/editor-destinatario"))));
    e.PageControl1->setCurrentIndex(5);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/editor-giacenze"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

}  // namespace
}  // namespace shipmentstest
