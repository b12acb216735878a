#include "platform/forms/testkit/TestKit.h"
#include "runs/DeliveryRunEditor.h"
#include "runs/DeliveryRunList.h"
#include "runs/DeliveryRunOrdering.h"
#include "runs/DeliveryRunRules.h"
#include "runs/tests/RunsFixture.h"
#include "masterdata/Launcher.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentState.h"
#include "testsupport/TestSupport.h"
#include "shipments/tests/IndietroWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QApplication>
#include <QDate>
#include <QTest>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using forms::testkit::Driver;
using forms::testkit::ModalScript;
using forms::testkit::ScriptedPrompter;

namespace {

class RunWindowsTest : public runstest::RunsTest {
 protected:
  void SetUp() override {
    RunsTest::SetUp();
    for (archive::Query* q : {form_DB->TableGriglie, form_DB->TablePersonalizzazioni, form_DB->TableVetture,
                              form_DB->TablePersonale, form_DB->TablePadroncini, form_DB->TableZone,
                              form_DB->TableOpzioni, form_DB->Table8, form_DB->Table7, form_DB->TableDistinteUscita})
      q->open();
    runs::frmModificaDistinteUscita->PrintHandoff = [this] { printed.push_back(core::ReportNumber); };
  }
  // The run made current in the list and the editor opened on it with the script.
  void openEditor(int run, std::function<void(runs::TfrmModificaDistinteUscita&, Driver&)> script) {
    form_DB->TableDistinteUscita->requery();
    ASSERT_TRUE(form_DB->TableDistinteUscita->locate(u"Id"_s, run));
    modals.then([script](forms::Form& f) {
      auto& editor = static_cast<runs::TfrmModificaDistinteUscita&>(f);
      Driver d(&editor);
      script(editor, d);
    });
    runs::frmGrigliaDistinteUscita->spdAvantiClick();
  }
  void goToRows(runs::TfrmModificaDistinteUscita& editor) { editor.PageControl1->setCurrentIndex(1); }
  // The zone "Milanese" of the fixture's shipments' town.
  void addMilanZone() {
    exec(u"INSERT INTO Zoner (Descrizione) VALUES ('Milanese')"_s);
    exec(u"INSERT INTO ZoneCap (Zona_Id, Cap, Comune) VALUES (%1, '20121', 'Milano')"_s.arg(lastId()));
    form_DB->TableZone->requery();
  }
  // Shipments put on the run one of the editor's three ways: "code" types
  // each of the codes with Enter, "search" chooses every shipment the search
  // offers, "zone" picks the zone "Milanese".
  void addBy(const QString& way, Driver& d, const QStringList& codes = {}) {
    if (way == u"code") {
      for (const QString& code : codes) {
        d.type(u"Edit1"_s, code);
        d.key(u"Edit1"_s, Qt::Key_Return);
      }
    } else if (way == u"search") {
      modals.then([](forms::Form& f) {
        Driver c(&f);
        c.triggerMenu(u"PopupMenu1"_s, u"Selezionatuttiirecord1"_s);
        c.click(u"spdAvanti"_s);
      });
      d.click(u"SpeedButton14"_s);
    } else {
      d.choose(u"DBLookupComboBox3"_s, u"Milanese"_s);
    }
  }
  // The run's stored totals as "colli|chili|contrassegni|competenze".
  std::string storedTotals(int run) {
    return testsupport::StoredFields(db(), u"DistinteUscita"_s, run,
                                     {u"TotaleColli"_s, u"TotaleChili"_s, u"TotaleContrassegni"_s, u"TotaleCompetenze"_s});
  }
  // The box's text replaced as the user does it: select all, erase, type.
  static void retype(Driver& d, const QString& box, const QString& text) {
    d.key(box, Qt::Key_A, Qt::ControlModifier);
    d.key(box, Qt::Key_Backspace);
    d.type(box, text);
  }

  ScriptedPrompter prompter;
  ModalScript modals;
  std::vector<int> printed;
};

// A new run is unstored until its save: it shows no code, and its save
// codes it by its own key.
TEST_F(RunWindowsTest, ANewRunIsCodedByItsIdAtItsSaveAndDatedToday) {
  QString code, departure;
  int storedMeanwhile = -1;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    code = d.text(u"DBEdit1"_s);
    departure = d.text(u"DBEdit2"_s);
    storedMeanwhile = count(u"DistinteUscita"_s);
    EXPECT_TRUE(d.find<QToolButton>(u"spdAnnulla"_s)->isVisible());
    d.click(u"spdIndietro"_s);
  });
  runs::frmGrigliaDistinteUscita->spdInserisciClick();
  const int id = stored(u"select max(Id) from DistinteUscita"_s).toInt();
  EXPECT_EQ(code, QString());
  EXPECT_EQ(storedMeanwhile, 0);
  EXPECT_TRUE(departure.startsWith(QDate::currentDate().toString(u"dd/MM/yyyy"_s)));
  EXPECT_EQ(count(u"DistinteUscita"_s), 1);
  EXPECT_EQ(stored(u"select Codice from DistinteUscita where Id = %1"_s.arg(id)).toString(), QString::number(id));
  EXPECT_EQ(form_DB->TableDistinteUscita->fieldByName(u"Codice"_s).asString(), QString::number(id));
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_FALSE(runs::frmModificaDistinteUscita->spdAnnulla->isVisible());
}

TEST_F(RunWindowsTest, IndietroWithAnEmptyCodeKeepsTheEditorOpenWithTheFocusInTheCode) {
  const int run = addRun(u"5"_s);
  bool stillOpen = false;
  QString focused;
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    retype(d, u"DBEdit1"_s, QString());
    d.click(u"spdIndietro"_s);
    forms::testkit::settle();
    stillOpen = editor.isVisible();
    focused = d.focused();
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(focused, u"DBEdit1"_s);
  EXPECT_EQ(prompter.lastText(), u"Attenzione manca il Codice"_s);
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di errore"_s);
}

// A cost the run cannot take is refused with a word, the negative one too:
// the editor stays open and the stored cost is kept.
TEST_F(RunWindowsTest, ACostBelowZeroOrNotANumberIsRefusedWithAMessage) {
  const int run = addRun(u"5"_s);
  exec(u"UPDATE DistinteUscita SET CostoPadroncino = 100 WHERE Id = %1"_s.arg(run));
  for (const QString& typed : {u"-50"_s, u"abc"_s}) {
    SCOPED_TRACE(typed.toStdString());
    const std::size_t told = prompter.messages().size();
    bool stillOpen = false;
    openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
      retype(d, u"DBEdit3"_s, typed);
      d.click(u"spdIndietro"_s);
      forms::testkit::settle();
      stillOpen = editor.isVisible();
      editor.modified = false;
      form_DB->TableDistinteUscita->cancel();
      editor.close();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_GT(prompter.messages().size(), told);
    EXPECT_DOUBLE_EQ(stored(u"select CostoPadroncino from DistinteUscita where Id = %1"_s.arg(run)).toDouble(), 100);
  }
}

TEST_F(RunWindowsTest, AnnullaLeavesNoRunAndNoRowsAndAsksOnce) {
  addShipment(u"A"_s);
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<runs::TfrmModificaDistinteUscita&>(f);
    goToRows(editor);
    Driver d(&editor);
    d.type(u"Edit1"_s, u"A"_s);
    d.key(u"Edit1"_s, Qt::Key_Return);
    EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 1);
    prompter.answerYes();
    d.click(u"spdAnnulla"_s);
  });
  runs::frmGrigliaDistinteUscita->spdInserisciClick();
  EXPECT_EQ(count(u"DistinteUscita"_s), 0);
  EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 0);
  EXPECT_EQ(prompter.messages().size(), 1u);
  EXPECT_EQ(prompter.unused(), 0);
  EXPECT_TRUE(shipmentField(stored(u"select Id from Spedizioni"_s).toInt(), u"UltimaDistinta_id"_s).isNull());
}

// A new run whose save the archive refuses: Yes to "Uscire senza salvare?"
// leaves no run, as "Annulla" does; No, the code mended and "Indietro"
// store the run once.
TEST_F(RunWindowsTest, ANewRunLeftAfterARefusedSaveIsGoneAndOneSavedAgainIsStoredOnce) {
  testsupport::AddRefusingTrigger(archive_->path(), u"rifiuta_distinta"_s,
                                  u"BEFORE INSERT ON DistinteUscita WHEN NEW.Codice = 'X'"_s);
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      retype(d, u"DBEdit1"_s, u"X"_s);
      if (leave) prompter.answerYes();
      else prompter.answerNo();
      d.click(u"spdIndietro"_s);
      EXPECT_TRUE(prompter.lastText().startsWith(u"Uscire senza salvare?"_s)) << prompter.lastText().toStdString();
      if (leave) return;
      retype(d, u"DBEdit1"_s, u"R1"_s);
      d.click(u"spdIndietro"_s);
      EXPECT_FALSE(f.isVisible());
    });
    runs::frmGrigliaDistinteUscita->spdInserisciClick();
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(u"DistinteUscita"_s), leave ? 0 : 1);
  }
  EXPECT_EQ(stored(u"select Codice from DistinteUscita"_s).toString(), u"R1"_s);
  EXPECT_EQ(prompter.unused(), 0);
}

// A new run, a note typed, and its save refused while another workstation
// holds the archive past the busy wait (by the rows' page, which goes back
// to "Generale", and by "Indietro"): Yes to "Uscire senza salvare?" closes
// the editor with no run stored; No, and "Indietro" once the archive is
// free, stores it once, coded by its key.
TEST_F(RunWindowsTest, ANewRunLeftWhileTheArchiveIsHeldIsNeverStored) {
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompter.clear();
    modals.then([&](forms::Form& f) {
      auto& editor = static_cast<runs::TfrmModificaDistinteUscita&>(f);
      Driver d(&f);
      d.type(u"DBEdit20"_s, u"consegne al mattino"_s);
      shipmentstest::IndietroWhileHeld(f, prompter, archive_->path(), leave, [&] {
        goToRows(editor);
        EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
      });
    });
    runs::frmGrigliaDistinteUscita->spdInserisciClick();
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(u"DistinteUscita"_s), leave ? 0 : 1);
    EXPECT_EQ(form_DB->TableDistinteUscita->recordCount(), leave ? 0 : 1);
  }
  const int id = stored(u"select Id from DistinteUscita"_s).toInt();
  EXPECT_EQ(stored(u"select Codice from DistinteUscita"_s).toString(), QString::number(id));
  EXPECT_EQ(stored(u"select Note from DistinteUscita"_s).toString(), u"consegne al mattino"_s);
  EXPECT_EQ(prompter.unused(), 0);
}

TEST_F(RunWindowsTest, TwoSearchesNumberFromOneEachTimeWithAGapForAShipmentOnTheRun) {
  const int run = addRun(u"7"_s), other = addRun(u"8"_s, u"3/1/2024"_s);
  const int a = addShipment(u"A"_s);
  int b = 0, c = 0;
  const auto chooseAll = [](forms::Form& f) {
    Driver d(&f);
    d.triggerMenu(u"PopupMenu1"_s, u"Selezionatuttiirecord1"_s);
    d.click(u"spdAvanti"_s);
  };
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    modals.then(chooseAll);
    d.click(u"SpeedButton14"_s);
    // The shipment stands on another run too, whose label it now carries.
    runs::AddSelectionToRun(db(), other, {a});
    b = addShipment(u"B"_s);
    c = addShipment(u"C"_s);
    runs::SetLastRun(db(), a, other);
    modals.then(chooseAll);
    d.click(u"SpeedButton14"_s);
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 3);
    EXPECT_EQ(editor.query().fieldByName(u"TotaleColli"_s).asInteger(), 6);
  });
  EXPECT_EQ(rowNumber(run, a).toInt(), 1);
  EXPECT_EQ(rowNumber(run, b).toInt(), 2);
  EXPECT_EQ(rowNumber(run, c).toInt(), 3);
  EXPECT_EQ(count(u"DistinteUscita_Righe where Distinta_id = %1"_s.arg(run)), 3);
  EXPECT_EQ(modals.shown(), (QStringList{u"frmModificaDistinteUscita"_s, u"frmCercaSpedizioni"_s, u"frmCercaSpedizioni"_s}));
}

TEST_F(RunWindowsTest, ACodeAddsTheFirstOfTwoSharingItAndAClosedShipmentsCodeIsRefused) {
  const int run = addRun(u"7"_s);
  const int first = addShipment(u"X"_s);
  addShipment(u"X"_s);
  const int closed = addShipment(u"K"_s);
  exec(u"update Spedizioni set Chiusa = true where Id = %1"_s.arg(closed));
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    d.type(u"Edit1"_s, u"X"_s);
    d.key(u"Edit1"_s, Qt::Key_Return);
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 1);
    d.type(u"Edit1"_s, u"K"_s);
    d.key(u"Edit1"_s, Qt::Key_Return);
    EXPECT_EQ(d.text(u"Edit1"_s), QString());
  });
  EXPECT_EQ(stored(u"select Spedizione_id from DistinteUscita_Righe"_s).toInt(), first);
  EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 1);
  EXPECT_EQ(prompter.lastText(), u"Attenzione il codice non risulta in archivio!!!"_s);
  EXPECT_EQ(prompter.lastCaption(), u"Messaggio di avviso"_s);
}

TEST_F(RunWindowsTest, AZoneRowWithoutTownAddsByPostcode) {
  exec(u"INSERT INTO Zoner (Descrizione) VALUES ('Bergamasca')"_s);
  exec(u"INSERT INTO ZoneCap (Zona_Id, Cap) VALUES (%1, '24121')"_s.arg(lastId()));
  form_DB->TableZone->requery();
  const int run = addRun(u"7"_s);
  const int bg = addShipment(u"B"_s, u"Bergamo"_s, u"24121"_s, u"BG"_s);
  addShipment(u"M"_s);
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    d.choose(u"DBLookupComboBox3"_s, u"Bergamasca"_s);
  });
  EXPECT_EQ(rowNumber(run, bg).toInt(), 1);
  EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 1);
}

TEST_F(RunWindowsTest, ARowRemovalMakesTheLaterDatedOtherRunTheLastRun) {
  const int early = addRun(u"E"_s, u"1/2/2024"_s, {}, true), late = addRun(u"L"_s, u"2/2/2024"_s);
  const int run = addRun(u"R"_s, u"1/15/2024"_s);
  const int s = addShipment(u"S"_s);
  addRow(early, s);
  addRow(late, s);
  runs::AddSelectionToRun(db(), run, {s});
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    prompter.answerYes();
    d.click(u"SpeedButton13"_s);
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 0);
  });
  EXPECT_EQ(shipmentField(s, u"UltimaDistinta_id"_s).toInt(), late);
  EXPECT_EQ(shipmentField(s, u"DescrizioneUltimaDistinta"_s).toString(), u"02/02/2024 - Codice:L"_s);
}

TEST_F(RunWindowsTest, GeOrganizzaIsRefusedWithOneVisibleRowAndOrdersFromTheChosenTown) {
  const int run = addRun(u"G"_s);
  const int roma = addShipment(u"R1"_s, u"Roma"_s, u"00118"_s, u"RM"_s);
  const int monza = addShipment(u"M1"_s, u"Monza"_s, u"20900"_s, u"MB"_s);
  addRow(run, roma, u"1"_s);
  addRow(run, monza, u"2"_s);
  const QVariant option = stored(u"select ComuneGeorganizza_id from opzioni"_s);
  QString shot;
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    d.type(u"Edit2"_s, u"R"_s);
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 1);
    d.click(u"btnGeorganizza"_s);
    EXPECT_EQ(prompter.lastText(), u"Attenzione si devono inserire almeno due righe prima di poter proseguire"_s);
    retype(d, u"Edit2"_s, u"*"_s);
    EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 2);
    modals.then([&](forms::Form& f) {
      Driver g(&f);
      g.choose(u"DBLookupComboBox1"_s, u"Milano"_s);
      shot = forms::testkit::screenshotPath(u"runs/georganizza"_s);
      EXPECT_TRUE(g.screenshot(shot));
      g.click(u"SpeedButton2"_s);
      g.click(u"spdIndietro"_s);
    });
    d.click(u"btnGeorganizza"_s);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"runs/run-editor-rows"_s)));
  });
  EXPECT_EQ(prompter.lastText(), u"Operazione effettuata !"_s);
  EXPECT_EQ(rowNumber(run, monza).toInt(), 1);
  EXPECT_EQ(rowNumber(run, roma).toInt(), 2);
  EXPECT_EQ(stored(u"select ComuneGeorganizza_id from opzioni"_s), option) << "the option keeps its value";
}

TEST_F(RunWindowsTest, StampaAfterAFailedSavePrintsNothing) {
  const int run = addRun(u"P"_s);
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    retype(d, u"DBEdit7"_s, QString());
    d.click(u"spdStampa"_s);
    EXPECT_TRUE(editor.saveFailed);
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"runs/run-editor"_s)));
  });
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(prompter.lastText(), u"Attenzione manca la Data di inizio consegne"_s);
}

TEST_F(RunWindowsTest, TheClosingButtonSavesWithChecksFirstAndClosesOnlyWhenTheSavePasses) {
  const int run = addRun(u"C"_s);
  const int s = addShipment(u"S"_s);
  addRow(run, s, u"1"_s);
  bool openAfterRefusal = false;
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    retype(d, u"DBEdit1"_s, QString());
    d.click(u"Button1"_s);
    openAfterRefusal = editor.isVisible();
    EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 3);
    retype(d, u"DBEdit1"_s, u"C2"_s);
    d.click(u"Button1"_s);
  });
  EXPECT_TRUE(openAfterRefusal);
  EXPECT_EQ(prompter.messages().size(), 1u) << "no question from the editor";
  EXPECT_EQ(shipmentField(s, u"StatoConsegna_id"_s).toInt(), 1);
  EXPECT_EQ(stored(u"select Codice from DistinteUscita where Id = %1"_s.arg(run)).toString(), u"C2"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
}

// Another workstation puts a second shipment on the run, this one presses
// "Ricalcola i totali", the other takes the shipment off again, and this
// one saves a note: the run is stored with the totals of its rows as the
// save finds them, not those the window worked out in between.
TEST_F(RunWindowsTest, TheTotalsSavedAreThoseOfTheRowsAsTheSaveFindsThem) {
  const int run = addRun(u"T"_s);
  addRow(run, addShipment(u"S1"_s), u"1"_s);
  const int second = addShipment(u"S2"_s);
  const QString other = archive_->connectionString();
  openEditor(run, [&](runs::TfrmModificaDistinteUscita&, Driver& d) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        other, {u"INSERT INTO DistinteUscita_Righe (Distinta_id, Spedizione_id, NumeroRiga) VALUES (%1, %2, 2)"_s.arg(run).arg(second)}));
    d.click(u"Button2"_s);
    EXPECT_EQ(form_DB->TableDistinteUscita->fieldByName(u"TotaleColli"_s).asInteger(), 4);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        other, {u"DELETE FROM DistinteUscita_Righe WHERE Spedizione_id = %1"_s.arg(second)}));
    d.type(u"DBEdit20"_s, u"nota"_s);
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(stored(u"select Note from DistinteUscita where Id = %1"_s.arg(run)).toString(), u"nota"_s);
  EXPECT_EQ(stored(u"select TotaleColli from DistinteUscita where Id = %1"_s.arg(run)).toInt(), 2);
  EXPECT_DOUBLE_EQ(stored(u"select TotaleContrassegni from DistinteUscita where Id = %1"_s.arg(run)).toDouble(), 100);
}

// Two shipments (2 parcels, 10.5 kg, 100 of cash on delivery, 7.25 of
// charges each) put on a stored run by each of the three ways, "Indietro";
// then the run opened again, one removed by "Elimina", "Indietro": each time
// the archive holds the run's totals of its rows as they now stand, the
// closing of the run's shipments keeping them.
TEST_F(RunWindowsTest, TheRowsAddedAndRemovedInTheEditorStoreTheRunsTotals) {
  addMilanZone();
  for (const char* way : {"code", "search", "zone"}) {
    SCOPED_TRACE(way);
    const int run = addRun(u"7"_s);
    addShipment(u"A"_s);
    addShipment(u"B"_s);
    openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
      goToRows(editor);
      addBy(QString::fromLatin1(way), d, {u"A"_s, u"B"_s});
      EXPECT_DOUBLE_EQ(editor.query().fieldByName(u"TotaleContrassegni"_s).asFloat(), 200.0);
      d.click(u"spdIndietro"_s);
      EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(storedTotals(run), "4|21|200|14.5");
    openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
      goToRows(editor);
      prompter.answerYes();
      d.click(u"SpeedButton13"_s);
      d.click(u"spdIndietro"_s);
      EXPECT_FALSE(editor.isVisible());
    });
    EXPECT_EQ(storedTotals(run), "2|10.5|100|7.25");
    openEditor(run, [&](runs::TfrmModificaDistinteUscita&, Driver& d) { d.click(u"Button1"_s); });
    EXPECT_EQ(count(u"Spedizioni where Chiusa = true"_s), 1);
    EXPECT_EQ(storedTotals(run), "2|10.5|100|7.25");
    exec(u"DELETE FROM DistinteUscita_Righe"_s);
    exec(u"DELETE FROM Spedizioni"_s);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(RunWindowsTest, TheListFiltersByTypedDayMonthYearAndAsksBeforeClosingFromItsMenu) {
  addRun(u"JAN"_s, u"1/20/2024"_s);
  const int feb = addRun(u"FEB"_s, u"2/3/2024"_s);
  addRow(feb, addShipment(u"S"_s));
  form_DB->TableDistinteUscita->requery();
  runs::TfrmGrigliaDistinteUscita& list = *runs::frmGrigliaDistinteUscita;
  list.resize(900, 500);
  list.show();
  Driver d(&list);
  d.type(u"maskDaData"_s, u"01022024"_s);
  d.click(u"btnCerca"_s);
  EXPECT_EQ(form_DB->TableDistinteUscita->recordCount(), 1);
  EXPECT_EQ(form_DB->TableDistinteUscita->fieldByName(u"Codice"_s).asString(), u"FEB"_s);
  prompter.answerNo();
  d.triggerMenu(u"PopupMenu1"_s, u"Chiudilaspedizioniperladistinta1"_s);
  EXPECT_EQ(prompter.lastText(), u"Sei sicuro di voler chiudere le spedizioni ?"_s);
  EXPECT_EQ(count(u"Spedizioni where StatoConsegna_id = 1"_s), 0);
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"runs/run-list"_s)));
  d.click(u"btnResetFiltri"_s);
  EXPECT_EQ(form_DB->TableDistinteUscita->recordCount(), 2);
  list.hide();
}

// By keyboard alone from the list: "Aggiungi" by its Alt key, the run open
// on its code, each value typed after a Tab in its box (the lookups chosen
// by typing), Shift+Tab retracing, Escape saving as "Indietro" does; Enter
// on the list's row opens the run again.
TEST_F(RunWindowsTest, ANewRunTypedByKeyboardAloneIsStoredFieldByFieldAndEnterOpensItsRow) {
  exec(u"INSERT INTO Vetture (Targa) VALUES ('AB123CD')"_s);
  exec(u"INSERT INTO Personale (Personale) VALUES ('Bruno')"_s);
  const int bruno = lastId();
  exec(u"INSERT INTO Padroncini (RagioneSociale) VALUES ('Neri Trasporti')"_s);
  const int owner = lastId();
  for (archive::Query* q : {form_DB->TableVetture, form_DB->TablePersonale, form_DB->TablePadroncini}) q->requery();
  form_DB->TableDistinteUscita->requery();
  runs::TfrmGrigliaDistinteUscita& list = *runs::frmGrigliaDistinteUscita;
  list.resize(900, 500);
  list.show();
  Driver l(&list);
  auto* add = l.find<QToolButton>(u"spdInserisci"_s);
  ASSERT_NE(add, nullptr);
  ASSERT_FALSE(add->shortcut().isEmpty()) << "no key reaches \"Aggiungi\"";
  QStringList stops;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    EXPECT_EQ(d.focused(), u"DBEdit1"_s) << "opens on its code";
    d.key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"R-7"_s);
    stops << d.focused();
    const auto next = [&](const QString& value) {
      d.tabAndType(value);
      stops << d.focused();
    };
    next(u"8002"_s);
    next({});  // "Chiusa" left as it is
    for (const QString& value : {u"3/3/26"_s, u"4.3.2026"_s, u"Bologna"_s, u"Roma"_s, u"AB1"_s, u"Bru"_s,
                                 u"Neri"_s, u"12,5"_s, u"consegne al mattino"_s})
      next(value);
    EXPECT_EQ(stops.join(u' ').toStdString(), (QStringList{u"DBEdit1"_s, u"DBEdit8"_s, u"DBCheckBox1"_s, u"DBEdit2"_s, u"DBEdit7"_s, u"DBEdit5"_s,
                                  u"DBEdit6"_s, u"DBLookupComboBox5"_s, u"DBLookupComboBox1"_s, u"DBLookupComboBox2"_s,
                                  u"DBEdit3"_s, u"DBEdit20"_s})
                                                  .join(u' ')
                                                  .toStdString());
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(u"runs/run-by-keyboard"_s)));
    // Shift+Tab retraces the stops.
    QStringList back;
    for (int i = 0; i < 11; ++i) {
      d.key(Qt::Key_Backtab, Qt::ShiftModifier);
      back.prepend(d.focused());
    }
    EXPECT_EQ(back.join(u' ').toStdString(), stops.mid(0, 11).join(u' ').toStdString());
    d.key(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
  });
  l.key(add->shortcut()[0].key(), Qt::AltModifier);
  QTest::qWait(300);  // the click's animation and the editor's modal loop
  EXPECT_EQ(modals.leftOpen(), 0);
  const int id = stored(u"select Id from DistinteUscita where Codice = 'R-7'"_s).toInt();
  ASSERT_GT(id, 0);
  const auto value = [&](const char* field) {
    return stored(u"select %1 from DistinteUscita where Id = %2"_s.arg(QString::fromLatin1(field)).arg(id));
  };
  EXPECT_EQ(value("CodiceBarre").toString(), u"8002"_s);
  EXPECT_EQ(value("Data").toDate(), QDate(2026, 3, 3));
  EXPECT_EQ(value("DataInizioConsegne").toDate(), QDate(2026, 3, 4));
  EXPECT_EQ(value("Partenza").toString(), u"Bologna"_s);
  EXPECT_EQ(value("Arrivo").toString(), u"Roma"_s);
  EXPECT_EQ(value("Targa").toString(), u"AB123CD"_s);
  EXPECT_EQ(value("Personale_ID").toInt(), bruno);
  EXPECT_EQ(value("Padroncino_ID").toInt(), owner);
  EXPECT_DOUBLE_EQ(value("CostoPadroncino").toDouble(), 12.5);
  EXPECT_EQ(value("Note").toString(), u"consegne al mattino"_s);

  form_DB->TableDistinteUscita->requery();
  ASSERT_TRUE(form_DB->TableDistinteUscita->locate(u"Id"_s, id));
  QString opened;
  modals.then([&](forms::Form& f) {
    opened = Driver(&f).text(u"DBEdit1"_s);
    f.close();
  });
  l.key(u"DBGrid1"_s, Qt::Key_Return);
  EXPECT_EQ(opened, u"R-7"_s);
  EXPECT_EQ(modals.leftOpen(), 0);
  list.hide();
}

TEST_F(RunWindowsTest, TheRowNumberDialogTakesDigitsOnlyAndRefusesAnEmptyNumber) {
  const int run = addRun(u"N"_s);
  const int s = addShipment(u"S"_s);
  addRow(run, s, u"4"_s);
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    modals.then([&](forms::Form& f) {
      Driver n(&f);
      EXPECT_EQ(n.text(u"txtNumeroRiga"_s), u"4"_s);
      retype(n, u"txtNumeroRiga"_s, QString());
      n.click(u"spdIndietro"_s);
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(prompter.lastText(), u"Attenzione manca il numero di riga"_s);
      retype(n, u"txtNumeroRiga"_s, u"1a2"_s);
      EXPECT_EQ(n.text(u"txtNumeroRiga"_s), u"12"_s);
      EXPECT_TRUE(n.screenshot(forms::testkit::screenshotPath(u"runs/row-number"_s)));
      n.click(u"spdIndietro"_s);
    });
    d.triggerMenu(u"PopupMenu1"_s, u"CambiaNumeroRiga1"_s);
  });
  EXPECT_EQ(rowNumber(run, s).toInt(), 12);
}

// The row taken off the run on another workstation while its number is
// being changed here: the change is told as a deleted record and the
// dialog closes, never stored as a success that changed nothing.
TEST_F(RunWindowsTest, ANumberGivenToARowRemovedElsewhereIsToldAndNotASuccess) {
  const int run = addRun(u"N"_s);
  const int row = addRow(run, addShipment(u"S"_s), u"4"_s);
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    goToRows(editor);
    modals.then([&](forms::Form& f) {
      Driver n(&f);
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
          archive_->connectionString(), {u"DELETE FROM DistinteUscita_Righe WHERE Id = %1"_s.arg(row)}));
      retype(n, u"txtNumeroRiga"_s, u"9"_s);
      n.click(u"spdIndietro"_s);
      EXPECT_EQ(prompter.lastText(), u"La scheda è stata eliminata da un'altra postazione"_s);
      EXPECT_FALSE(f.isVisible());
      if (f.isVisible()) f.abandon();
    });
    d.triggerMenu(u"PopupMenu1"_s, u"CambiaNumeroRiga1"_s);
    EXPECT_TRUE(editor.isVisible());
  });
  EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 0);
}

// The run deleted on another workstation (its rows with it) while its
// shipments are open here: a shipment added by code, by the search or by
// zone is refused and told, the editor closes, no row is stored for the
// run and no shipment names it as its last run.
TEST_F(RunWindowsTest, AShipmentAddedToARunDeletedElsewhereIsToldAndNoRowIsStored) {
  addMilanZone();
  for (const char* way : {"code", "search", "zone"}) {
    SCOPED_TRACE(way);
    const int run = addRun(u"7"_s);
    const int shipment = addShipment(u"X"_s);
    openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
      goToRows(editor);
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
          archive_->connectionString(), {u"DELETE FROM DistinteUscita_Righe WHERE Distinta_id = %1"_s.arg(run),
                                         u"DELETE FROM DistinteUscita WHERE Id = %1"_s.arg(run)}));
      addBy(QString::fromLatin1(way), d, {u"X"_s});
      EXPECT_EQ(prompter.lastText(), u"La scheda è stata eliminata da un'altra postazione"_s);
      EXPECT_FALSE(editor.isVisible());
      if (editor.isVisible()) editor.abandon();
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(count(u"DistinteUscita_Righe"_s), 0);
    EXPECT_TRUE(shipmentField(shipment, u"UltimaDistinta_id"_s).isNull());
    exec(u"DELETE FROM Spedizioni"_s);
  }
}

}  // namespace

namespace {

TEST_F(RunWindowsTest, SideButtonsOpenTheMasterRecordOnTheRunsRowAndModificaTheShipment) {
  exec(u"INSERT INTO Personale (Personale) VALUES ('Aldo')"_s);
  exec(u"INSERT INTO Personale (Personale) VALUES ('Bruno')"_s);
  const int bruno = lastId();
  form_DB->TablePersonale->requery();
  const int run = addRun(u"V"_s);
  exec(u"update DistinteUscita set Personale_ID = %1, Autista = 'Bruno' where Id = %2"_s.arg(bruno).arg(run));
  addRow(run, addShipment(u"S"_s), u"1"_s);
  QStringList opened;
  QString staffShown;
  for (const shell::WindowName name : {shell::window::frmPersonaleDettaglio, shell::window::frmGrigliaPersonale_Aggiungi})
    shell::RegisterWindow(name, [&, name](shell::ShowMode) {
      opened << name.text();
      staffShown = form_DB->TablePersonale->fieldByName(u"Personale"_s).asString();
    });
  openEditor(run, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
    d.click(u"SpeedButton1"_s);
    d.click(u"SpeedButton5"_s);
    goToRows(editor);
    modals.then([](forms::Form& f) { f.close(); });
    d.click(u"SpeedButton15"_s);
  });
  EXPECT_EQ(opened, (QStringList{u"frmPersonaleDettaglio"_s, u"frmGrigliaPersonale.Aggiungi"_s}));
  EXPECT_EQ(staffShown, u"Bruno"_s);
  EXPECT_EQ(modals.shown(), (QStringList{u"frmModificaDistinteUscita"_s, u"frmModificaSpedizioni"_s}));
  // The openers captured this test's locals.
  for (const shell::WindowName name : {shell::window::frmPersonaleDettaglio, shell::window::frmGrigliaPersonale_Aggiungi})
    shell::RegisterWindow(name, [](shell::ShowMode) {});
}

// The side button reads the staff as the archive holds them when it is
// pressed: a driver another workstation added since the list was read is
// the one shown, and one it deleted is told and opens no record at all,
// never another driver's.
TEST_F(RunWindowsTest, TheSideButtonOpensTheDriverAsTheArchiveHoldsItNeverAnother) {
  exec(u"INSERT INTO Personale (Personale) VALUES ('Aldo')"_s);
  form_DB->TablePersonale->requery();
  const int run = addRun(u"V"_s);
  QStringList shown;
  shell::RegisterWindow(shell::window::frmPersonaleDettaglio, [&](shell::ShowMode) {
    shown << form_DB->TablePersonale->fieldByName(u"Personale"_s).asString();
  });
  const QString other = archive_->connectionString();
  openEditor(run, [&](runs::TfrmModificaDistinteUscita&, Driver& d) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(other, {u"INSERT INTO Personale (Personale) VALUES ('Carlo')"_s}));
    const int carlo = stored(u"select max(Id) from Personale"_s).toInt();
    form_DB->TableDistinteUscita->edit();
    form_DB->TableDistinteUscita->fieldByName(u"Personale_ID"_s).setAsInteger(carlo);
    d.click(u"SpeedButton1"_s);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(other, {u"DELETE FROM Personale WHERE Id = %1"_s.arg(carlo)}));
    d.click(u"SpeedButton1"_s);
    EXPECT_EQ(prompter.lastText(), u"La scheda è stata eliminata da un'altra postazione"_s);
    form_DB->TableDistinteUscita->cancel();
  });
  EXPECT_EQ(shown, QStringList{u"Carlo"_s});
  shell::RegisterWindow(shell::window::frmPersonaleDettaglio, [](shell::ShowMode) {});
}

}  // namespace

namespace {

TEST_F(RunWindowsTest, ClosingFromTheListAsksThenClosesAndPricesTheHoldThroughTheStorageForm) {
  const int run = addRun(u"H"_s, u"3/3/2024"_s, u"3/4/2024"_s);
  const int s = addShipment(u"S"_s);
  addRow(run, s, u"1"_s);
  const int hold = addHold(s, 1);
  form_DB->TableDistinteUscita->requery();
  ASSERT_TRUE(form_DB->TableDistinteUscita->locate(u"Id"_s, run));
  prompter.answerYes();
  runs::frmGrigliaDistinteUscita->Chiudilaspedizioniperladistinta1Click();
  EXPECT_EQ(prompter.messages().front().text, u"Sei sicuro di voler chiudere le spedizioni ?"_s);
  // The day charge ran unattended: no date checks, its own tariff message.
  EXPECT_EQ(prompter.lastText(), u"Tariffa non presente !"_s);
  EXPECT_TRUE(stored(u"select Chiusa from Giacenze where Id = %1"_s.arg(hold)).toBool());
  EXPECT_EQ(shipmentField(s, u"StatoConsegna"_s).toString(), u"Consegnato"_s);
  EXPECT_FALSE(shipments::StorageBatchCalculation);
  EXPECT_EQ(form_DB->TableSpedizioni->recordCount(), 1) << "the row view reloaded";
}

}  // namespace

namespace {

// A run of Rossi's dated 15/04/2026 with a cost of 100, Rossi's April
// settled by the instalment calculation in two instalments (the first due
// 31/05/2026), and a second owner-driver.
class SettledRunTest : public RunWindowsTest {
 protected:
  void SetUp() override {
    RunWindowsTest::SetUp();
    exec(u"INSERT INTO Padroncini (RagioneSociale) VALUES ('Rossi Trasporti')"_s);
    rossi = lastId();
    exec(u"INSERT INTO Padroncini (RagioneSociale) VALUES ('Bianchi')"_s);
    form_DB->TablePadroncini->requery();
    run = addRun(u"R1"_s, u"4/15/2026"_s);
    exec(u"UPDATE DistinteUscita SET Padroncino_ID = %1, CostoPadroncino = 100 WHERE Id = %2"_s.arg(rossi).arg(run));
  }
  // What the instalment calculation writes for April.
  QStringList settlementStatements() const {
    QStringList out;
    for (const auto& [number, due] : {std::pair{1, u"5/31/2026"_s}, std::pair{2, u"6/30/2026"_s}})
      out << u"INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, DataScadenza, DataRiferimento, Importo, Pagato, "
             "PeriodoDal, PeriodoAl) VALUES (%1, %2, #%3#, #4/30/2026#, 50, false, #4/1/2026#, #4/30/2026#)"_s
                 .arg(rossi)
                 .arg(number)
                 .arg(due);
    return out;
  }
  void settleApril() {
    for (const QString& statement : settlementStatements()) exec(statement);
  }
  // The run as stored: owner-driver, day, cost.
  QString storedRun() {
    return u"%1 %2 %3"_s.arg(stored(u"select Padroncino_ID from DistinteUscita where Id = %1"_s.arg(run)).toInt())
        .arg(stored(u"select Data from DistinteUscita where Id = %1"_s.arg(run)).toDateTime().date().toString(u"dd/MM/yyyy"_s))
        .arg(stored(u"select CostoPadroncino from DistinteUscita where Id = %1"_s.arg(run)).toDouble());
  }
  // The change typed in the editor, then "Indietro"; a refused save is
  // left without saving. True when the editor saved.
  bool saveChange(const std::function<void(Driver&)>& change) { return saveChangeOf(run, change); }
  bool saveChangeOf(int id, const std::function<void(Driver&)>& change) {
    bool saved = false;
    openEditor(id, [&](runs::TfrmModificaDistinteUscita& editor, Driver& d) {
      change(d);
      prompter.answerYes();  // "Uscire senza salvare?" after a refusal
      d.click(u"spdIndietro"_s);
      forms::testkit::settle();
      saved = !editor.saveFailed;
      EXPECT_FALSE(editor.isVisible());
    });
    if (saved) prompter.clear();
    return saved;
  }
  bool refusalTold(const QString& ending) const {
    for (const auto& m : prompter.messages())
      if (m.text.contains(u"Il periodo dal 01/04/2026 al 30/04/2026 del padroncino Rossi Trasporti è già stato "
                          "liquidato (scadenze n. 1 del 31/05/2026 di 50,00 €, n. 2 del 30/06/2026 di 50,00 €): "_s +
                          ending))
        return true;
    return false;
  }
  // Every run as stored, one "code owner-driver day cost" each.
  QStringList storedRuns() {
    archive::Query q(&db());
    q.setSql(u"select Codice, Padroncino_ID, Data, CostoPadroncino from DistinteUscita order by Id"_s);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
      out << u"%1 %2 %3 %4"_s.arg(q.field(0).asString(), QString::number(q.field(1).asInteger()),
                                  q.field(2).asDateTime().date().toString(u"dd/MM/yyyy"_s),
                                  QString::number(q.field(3).asFloat()));
    return out;
  }
  // A run of `owner` (0: none) dated `day` (m/d/yyyy) with `cost`.
  int addOwnedRun(const QString& code, const QString& day, int owner, double cost) {
    const int id = addRun(code, day);
    exec(u"UPDATE DistinteUscita SET Padroncino_ID = %1, CostoPadroncino = %2 WHERE Id = %3"_s
             .arg(owner > 0 ? QString::number(owner) : u"Null"_s)
             .arg(cost)
             .arg(id));
    return id;
  }
  // The list's "Nuovo" with the editor's boxes typed, then "Indietro"; a
  // refused save is left without saving.
  void addThroughTheList(const std::function<void(Driver&)>& typing) {
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      typing(d);
      prompter.answerYes();  // "Uscire senza salvare?" after a refusal
      d.click(u"spdIndietro"_s);
      forms::testkit::settle();
      EXPECT_FALSE(f.isVisible());
    });
    runs::frmGrigliaDistinteUscita->spdInserisciClick();
  }
  // The list's "Elimina" on the run, answered Yes.
  void deleteThroughTheList(int id) {
    form_DB->TableDistinteUscita->requery();
    ASSERT_TRUE(form_DB->TableDistinteUscita->locate(u"Id"_s, id));
    prompter.answerYes();
    Driver(runs::frmGrigliaDistinteUscita.get()).click(u"spdElimina"_s);
  }

  int rossi = 0;
  int run = 0;
};

struct RunChangeCase {
  const char* name;
  std::function<void(Driver&)> change;
  const char* refusal;  // the end of the message; nullptr: saved
  const char* storedAfter;
};
void PrintTo(const RunChangeCase& c, std::ostream* os) { *os << c.name; }

const auto retypeBox = [](const QString& box, const QString& text) {
  return [box, text](Driver& d) {
    d.key(box, Qt::Key_A, Qt::ControlModifier);
    d.key(box, Qt::Key_Backspace);
    d.type(box, text);
  };
};

class SettledRunChange : public SettledRunTest, public ::testing::WithParamInterface<RunChangeCase> {};

// A settled run keeps its owner-driver, its cost and a date in the settled
// period; every other change of the run is saved.
TEST_P(SettledRunChange, IsRefusedNamingTheInstalmentOnlyWhenItLeavesTheSettlement) {
  const RunChangeCase c = GetParam();
  settleApril();
  EXPECT_EQ(saveChange(c.change), c.refusal == nullptr);
  if (c.refusal != nullptr) {
    EXPECT_TRUE(refusalTold(QString::fromUtf8(c.refusal))) << prompter.lastText().toStdString();
  }
  EXPECT_EQ(storedRun(), QString::fromUtf8(c.storedAfter).arg(rossi));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SettledRunChange,
    ::testing::Values(
        RunChangeCase{"AnotherOwnerDriver", [](Driver& d) { d.choose(u"DBLookupComboBox2"_s, u"Bianchi"_s); },
                      "la distinta non può essere tolta dal periodo.", "%1 15/04/2026 100"},
        RunChangeCase{"ADateAfterThePeriod", retypeBox(u"DBEdit2"_s, u"02/05/2026"_s),
                      "la distinta non può essere tolta dal periodo.", "%1 15/04/2026 100"},
        RunChangeCase{"ADateBeforeThePeriod", retypeBox(u"DBEdit2"_s, u"31/03/2026"_s),
                      "la distinta non può essere tolta dal periodo.", "%1 15/04/2026 100"},
        RunChangeCase{"AnotherCost", retypeBox(u"DBEdit3"_s, u"120"_s), "il costo della distinta non può essere cambiato.",
                      "%1 15/04/2026 100"},
        RunChangeCase{"ADateInsideThePeriod", retypeBox(u"DBEdit2"_s, u"30/04/2026"_s), nullptr,
                      "%1 30/04/2026 100"},
        RunChangeCase{"OnlyTheNotes", retypeBox(u"DBEdit20"_s, u"nota"_s), nullptr, "%1 15/04/2026 100"}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting the settling instalments frees the run; an instalment without a
// period (entered by hand, or written before periods were kept) settles
// nothing.
TEST_F(SettledRunTest, ARunIsFreeWithoutAnInstalmentWhosePeriodTakesItIn) {
  settleApril();
  exec(u"DELETE FROM PadronciniScadenze WHERE Padroncino_ID = %1"_s.arg(rossi));
  exec(u"INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, DataScadenza, Importo, Pagato) VALUES (%1, 1, "
       "#5/31/2026#, 100, true)"_s.arg(rossi));
  EXPECT_TRUE(saveChange([](Driver& d) { d.choose(u"DBLookupComboBox2"_s, u"Bianchi"_s); }));
  EXPECT_EQ(stored(u"select Padroncino_ID from DistinteUscita where Id = %1"_s.arg(run)).toInt(), rossi + 1);
}

// Another workstation settles April while this one has the run open and
// moves it to Bianchi: the save is refused, checked against the archive as
// the save finds it; and once the other workstation has deleted the
// settlement, the same move is saved.
TEST_F(SettledRunTest, ASettlementStoredWhileTheRunIsOpenRefusesItsMove) {
  const QString statement = u"DELETE FROM PadronciniScadenze WHERE Padroncino_ID = %1"_s.arg(rossi);
  for (const bool settled : {true, false}) {
    SCOPED_TRACE(settled ? "settled meanwhile" : "settlement deleted meanwhile");
    prompter.clear();
    const bool saved = saveChange([&](Driver& d) {
      d.choose(u"DBLookupComboBox2"_s, u"Bianchi"_s);
      ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(),
                                                     settled ? settlementStatements() : QStringList{statement}));
    });
    EXPECT_EQ(saved, !settled);
    EXPECT_EQ(refusalTold(u"la distinta non può essere tolta dal periodo."_s), settled);
    EXPECT_EQ(stored(u"select Padroncino_ID from DistinteUscita where Id = %1"_s.arg(run)).toInt(),
              settled ? rossi : rossi + 1);
  }
}

// Every other path that writes a run, against Rossi's settled April (his
// run R1 of 15/04/2026 at 100): the run it writes made first (none for a
// new one), then the write through the windows.
class SettledRunWrite;
struct RunWriteCase {
  const char* name;
  std::function<int(SettledRunWrite&)> prepare;
  std::function<void(SettledRunWrite&, int)> write;
  const char* refusal;  // the end of the message; nullptr: stored
};
void PrintTo(const RunWriteCase& c, std::ostream* os) { *os << c.name; }

class SettledRunWrite : public SettledRunTest, public ::testing::WithParamInterface<RunWriteCase> {
 public:
  using SettledRunTest::addOwnedRun;
  using SettledRunTest::addThroughTheList;
  using SettledRunTest::deleteThroughTheList;
  using SettledRunTest::saveChangeOf;
  int rossiId() const { return rossi; }
  int bianchiId() const { return rossi + 1; }
  int settledRun() const { return run; }
};

// What a settled period owes stays what its instalments say: a write that
// moves a run into it, adds one to it or takes one out of it is refused
// with the period and its instalments named, and the runs stay as they
// were; a write that changes no settled period's sum is stored.
TEST_P(SettledRunWrite, IsRefusedNamingThePeriodWhenItChangesWhatTheSettledPeriodOwes) {
  const RunWriteCase& c = GetParam();
  settleApril();
  const int id = c.prepare(*this);
  const QStringList before = storedRuns();
  c.write(*this, id);
  if (c.refusal != nullptr) {
    EXPECT_TRUE(refusalTold(QString::fromUtf8(c.refusal))) << prompter.lastText().toStdString();
    EXPECT_EQ(storedRuns(), before);
  } else {
    EXPECT_FALSE(prompter.lastText().contains(u"liquidato"_s)) << prompter.lastText().toStdString();
    EXPECT_NE(storedRuns(), before);
  }
}

const auto noRun = [](SettledRunWrite&) { return 0; };
const auto bianchiRun = [](double cost) {
  return [cost](SettledRunWrite& t) { return t.addOwnedRun(u"B1"_s, u"4/11/2026"_s, t.bianchiId(), cost); };
};
const auto givenToRossi = [](SettledRunWrite& t, int id) {
  t.saveChangeOf(id, [](Driver& d) { d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s); });
};
const auto newRossiRun = [](const QString& day) {
  return [day](SettledRunWrite& t, int) {
    t.addThroughTheList([day](Driver& d) {
      retypeBox(u"DBEdit1"_s, u"N1"_s)(d);
      retypeBox(u"DBEdit2"_s, day)(d);
      d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
      retypeBox(u"DBEdit3"_s, u"50"_s)(d);
    });
  };
};
const auto deleted = [](SettledRunWrite& t, int id) { t.deleteThroughTheList(id); };

INSTANTIATE_TEST_SUITE_P(
    Paths, SettledRunWrite,
    ::testing::Values(
        RunWriteCase{"AnotherOwnerDriversRunGivenToTheSettledOne", bianchiRun(80), givenToRossi,
                     "la distinta non può essere portata nel periodo."},
        RunWriteCase{"ALaterRunDatedIntoThePeriod",
                     [](SettledRunWrite& t) { return t.addOwnedRun(u"R2"_s, u"5/20/2026"_s, t.rossiId(), 120); },
                     [](SettledRunWrite& t, int id) { t.saveChangeOf(id, retypeBox(u"DBEdit2"_s, u"11/04/2026"_s)); },
                     "la distinta non può essere portata nel periodo."},
        RunWriteCase{"ANewRunInThePeriod", noRun, newRossiRun(u"10/04/2026"_s),
                     "una distinta nuova del periodo non può essere salvata."},
        RunWriteCase{"TheSettledRunDeleted", [](SettledRunWrite& t) { return t.settledRun(); }, deleted,
                     "la distinta non può essere eliminata."},
        RunWriteCase{"ANewRunAfterThePeriod", noRun, newRossiRun(u"10/05/2026"_s), nullptr},
        RunWriteCase{"AnotherOwnerDriversRunDeleted", bianchiRun(80), deleted, nullptr},
        RunWriteCase{"AnotherOwnerDriversRunRepriced", bianchiRun(80),
                     [](SettledRunWrite& t, int id) { t.saveChangeOf(id, retypeBox(u"DBEdit3"_s, u"90"_s)); }, nullptr},
        RunWriteCase{"ARunOfNoCostGivenToTheSettledOne", bianchiRun(0), givenToRossi, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Another workstation settles April while this one types a new run of
// Rossi's in April, and again while this one asks whether to delete
// Rossi's April run: the save and the delete are refused, checked against
// the archive as they find it.
TEST_F(SettledRunTest, ASettlementStoredMeanwhileRefusesANewRunAndADelete) {
  const auto settleElsewhere = [this] {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(archive_->connectionString(), settlementStatements()));
  };
  const QStringList before = storedRuns();
  addThroughTheList([&](Driver& d) {
    retypeBox(u"DBEdit2"_s, u"10/04/2026"_s)(d);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    retypeBox(u"DBEdit3"_s, u"50"_s)(d);
    settleElsewhere();
  });
  EXPECT_TRUE(refusalTold(u"una distinta nuova del periodo non può essere salvata."_s)) << prompter.lastText().toStdString();
  EXPECT_EQ(storedRuns(), before);

  exec(u"DELETE FROM PadronciniScadenze"_s);
  prompter.clear();
  prompter.onMessage([&](const auto& message) {
    if (message.text == u"Sei sicuro di voler eliminare la distinta ?"_s) settleElsewhere();
  });
  deleteThroughTheList(run);
  EXPECT_TRUE(refusalTold(u"la distinta non può essere eliminata."_s)) << prompter.lastText().toStdString();
  EXPECT_EQ(storedRuns(), before);
}

}  // namespace
