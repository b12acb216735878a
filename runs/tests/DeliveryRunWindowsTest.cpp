#include "platform/forms/testkit/TestKit.h"
#include "runs/DeliveryRunEditor.h"
#include "runs/DeliveryRunList.h"
#include "runs/DeliveryRunOrdering.h"
#include "runs/DeliveryRunRules.h"
#include "runs/tests/RunsFixture.h"
#include "masterdata/Launcher.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentState.h"

#include <QDate>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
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

TEST_F(RunWindowsTest, ANewRunCarriesItsIdAsCodeAndTodayAndIndietroSavesIt) {
  QString code, departure;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    code = d.text(u"DBEdit1"_s);
    departure = d.text(u"DBEdit2"_s);
    EXPECT_TRUE(d.find<QToolButton>(u"spdAnnulla"_s)->isVisible());
    d.click(u"spdIndietro"_s);
  });
  runs::frmGrigliaDistinteUscita->spdInserisciClick();
  const int id = stored(u"select max(Id) from DistinteUscita"_s).toInt();
  EXPECT_EQ(code, QString::number(id));
  EXPECT_TRUE(departure.startsWith(QDate::currentDate().toString(u"dd/MM/yyyy"_s)));
  EXPECT_EQ(stored(u"select Codice from DistinteUscita where Id = %1"_s.arg(id)).toString(), QString::number(id));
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
