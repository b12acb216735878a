// The storage hold form driven: its save checks, the reason box, the
// notices after a good save, the add-reason button, the charges as the user
// and the delivery-run closing run them, "Annulla" of a new hold putting
// the shipment back, a screenshot.

#include "core/RecordOperations.h"
#include "shipments/ShipmentSatellites.h"
#include "shipments/ShipmentState.h"
#include "shipments/StorageHoldForm.h"
#include "shipments/tests/ShipmentsFixture.h"

#include <QTabWidget>

using forms::testkit::Driver;
using shipments::TfrmModificaGiacenze;

namespace shipmentstest {
namespace {

// Each test prices or saves one seeded hold through the real form, and the expected amounts follow
// from the figures SetUp writes. SetUp adds a reason, a hold and a tariff to the base fixture's
// customer and shipment, then places TableGiacenze on that hold. A test adjusts rows with SQL,
// requeries the tables it changed, and passes onForm a script that runs while the form is open.
// Results are read in two ways: holdField sees the live record, unsaved edits included, while
// storedHold sees what has reached the database.
class StorageHoldFormTest : public ShipmentsTest {
 protected:
  // The base SetUp must run first, because every statement here uses the customer and shipment ids
  // it creates.
  void SetUp() override {
    ShipmentsTest::SetUp();
    // With no free days every day of the hold is charged, and 250 kg is already a multiple of the
    // 5 kg rounding step, so the basic charge needs no weight adjustment.
    exec(QStringLiteral("UPDATE Clienti SET GiorniFranchigia = 0, Arrotondamento_chili = 5, Peso_Volume = 0, "
                        "Percentuale_ConsegnaPiano = 10 WHERE Id = %1").arg(customer));
    // The weight replaces the base fixture's 12.5 kg with 250 kg, which is 2.5 units of 100 kg.
    // The province selects the tariff row.
    exec(QStringLiteral("UPDATE Spedizioni SET Peso = 250, Volume = 0, DestinatarioProvincia = 'RM' WHERE Id = %1")
             .arg(shipment));
    exec(QStringLiteral("INSERT INTO CausaliGiacenze (Cliente_id, Codice, Descrizione) VALUES (%1, 'A', 'Assente')")
             .arg(customer));
    // The identity has to be read before the next INSERT, which would replace it with the id of
    // the hold.
    reason = lastId();
    // The date literals are month first: 10 to 12 March, counted with both ends, makes 3 days. The
    // hold's own DossierGiacenza of 1.5 is what the totals add, not the 7.5 held by the customer.
    exec(QStringLiteral("INSERT INTO Giacenze (Codice, Spedizione_id, Cliente_id, DataInizio, DataFine, Causale_Id, "
                        "Causale, DossierGiacenza, Chiusa, Fatturato) VALUES (7, %1, %2, #3/10/2026#, #3/12/2026#, %3, "
                        "'Assente', 1.5, false, false)").arg(shipment).arg(customer).arg(reason));
    hold = lastId();
    tariff(QStringLiteral("RM"), false, 2.0);
    // The rows above were written by SQL on the archive connection, so the satellite tables are
    // reloaded before locate can find the new hold.
    shipments::ReloadShipmentSatellites();
    form_DB->TableGiacenze->locate(QStringLiteral("Id"), hold);
  }
  // Adds a tariff row for the band from 0 to 1000 kg, which covers both the 250 kg and the 500 kg
  // used by the tests. perDay is a rate per 100 kg and day, or a flat rate per day when fixed is
  // true. The rates 8 and 9 differ so that a redelivery charge shows which of them was taken.
  void tariff(const QString& province, bool fixed, double perDay) {
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, DaChili, AChili, Tariffa, ProvinciaTariffa, "
                        "Fisso, Euro_Giacenza_Giorno) VALUES (%1, '%2', 0, 1000, 8, 9, %3, %4)")
             .arg(customer).arg(province, fixed ? QStringLiteral("true") : QStringLiteral("false")).arg(perDay));
  }
  // Reads the current row of the live table, so a value appears here before the form has saved it.
  QVariant holdField(const char* name) { return form_DB->TableGiacenze->fieldByName(QString::fromLatin1(name)).value(); }
  // Queries the database by the hold's id, so it does not depend on where TableGiacenze stands and
  // does not see unposted edits.
  QVariant storedHold(const char* name) {
    return stored(QStringLiteral("select %1 from Giacenze where Id = %2").arg(QLatin1String(name)).arg(hold));
  }
  // The script is queued before showForEdit, since it runs while the form is being shown. A script
  // that leaves the form open has it abandoned here, so a test may end on a refused save without
  // closing the form itself.
  template <typename Script>
  void onForm(Script script) {
    modals.then([script](forms::Form& f) {
      Driver d(&f);
      script(static_cast<TfrmModificaGiacenze&>(f), d);
      if (f.isVisible()) static_cast<TfrmModificaGiacenze&>(f).abandon();
    });
    shipments::frmModificaGiacenze->showForEdit();
  }
  int reason = 0;
  int hold = 0;
};

TEST_F(StorageHoldFormTest, TheFourSaveChecksInOrder) {
  // Causale keeps its text and only Causale_Id is cleared, so the fourth notice depends on the
  // missing id.
  exec(QStringLiteral("UPDATE Giacenze SET Codice = NULL, DataInizio = NULL, DataFine = NULL, Causale_Id = NULL WHERE Id = %1")
           .arg(hold));
  form_DB->TableGiacenze->requery();
  onForm([this](TfrmModificaGiacenze& f, Driver& d) {
    // Ticks the hold as closed, which the stored Chiusa confirms at the end. The end date is then
    // the first value asked for.
    d.click(QStringLiteral("DBCheckBox1"));
    const char* expected[][2] = {{"Attenzione manca la data di fine giacenza", "DBEdit3"},
                                 {"Attenzione manca il Codice", "DBEdit1"},
                                 {"Attenzione manca la Data di inizio", "DBEdit2"},
                                 {"Attenzione manca la Causale", "DBLookupComboBox7"}};
    // Each entry repairs the fault just reported, so the next save gets one check further. The
    // last is empty because the reason is chosen from a list after the loop rather than typed.
    // Dates are typed day first.
    const char* fill[][2] = {{"DBEdit3", "12/03/2026"}, {"DBEdit1", "7"}, {"DBEdit2", "10/03/2026"}, {nullptr, nullptr}};
    for (int i = 0; i < 4; ++i) {
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QString::fromUtf8(expected[i][0]));
      EXPECT_EQ(d.focused(), QString::fromLatin1(expected[i][1]));
      // A refused save has to leave the flag set and the form open, so that the user can correct
      // the field that received the focus.
      EXPECT_TRUE(f.StorageFormSaveFailed);
      EXPECT_TRUE(f.isVisible());
      if (fill[i][0]) d.type(QString::fromLatin1(fill[i][0]), QString::fromLatin1(fill[i][1]));
    }
    d.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Assente"));
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(f.isVisible());
  });
  EXPECT_EQ(storedHold("Causale").toString(), QStringLiteral("Assente"));
  EXPECT_TRUE(storedHold("Chiusa").toBool());
}

TEST_F(StorageHoldFormTest, BackspaceInTheReasonThenIndietroMissesTheReason) {
  onForm([this](TfrmModificaGiacenze& f, Driver& d) {
    // One key press empties both the reason's text and its id; leaving either behind would give a
    // hold whose two reason fields disagree.
    d.key(QStringLiteral("DBLookupComboBox7"), Qt::Key_Backspace);
    EXPECT_TRUE(holdField("Causale").isNull());
    EXPECT_TRUE(holdField("Causale_Id").isNull());
    EXPECT_TRUE(f.StorageFormChanged);
    d.click(QStringLiteral("spdIndietro"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Causale"));
    EXPECT_TRUE(f.isVisible());
  });
}

TEST_F(StorageHoldFormTest, TheNoticesPrintOnlyAfterAGoodSave) {
  std::vector<int> printed;
  shipments::frmModificaGiacenze->PrintHandoff = [&] { printed.push_back(core::ReportNumber); };
  onForm([&](TfrmModificaGiacenze&, Driver& d) {
    // Without a reason the save behind each notice button is refused, so neither click may hand
    // over a print.
    d.key(QStringLiteral("DBLookupComboBox7"), Qt::Key_Delete);
    d.click(QStringLiteral("SpeedButton3"));
    d.click(QStringLiteral("SpeedButton1"));
    EXPECT_TRUE(printed.empty());
    d.choose(QStringLiteral("DBLookupComboBox7"), QStringLiteral("Assente"));
    d.click(QStringLiteral("SpeedButton3"));
    d.click(QStringLiteral("SpeedButton1"));
  });
  // The order follows the clicks: SpeedButton3 hands over report 12 and SpeedButton1 report 77.
  // Exactly two entries also shows that the two refused attempts left nothing behind.
  EXPECT_EQ(printed, (std::vector<int>{12, 77}));
}

TEST_F(StorageHoldFormTest, TheAddReasonButtonAddsAReasonForTheHoldsCustomer) {
  // A second customer makes it possible for the new reason to land on the wrong one.
  exec(QStringLiteral("INSERT INTO Clienti (Cliente) VALUES ('Altro')"));
  form_DB->Table7->requery();
  form_DB->Table7->last();
  onForm([this](TfrmModificaGiacenze&, Driver& d) {
    // The reason is stored by its own form's save.
    modals.then([](forms::Form& f) {
      // This inner script is queued from within the outer one, before the click that opens the
      // reason form, so that it is ready when that form appears.
      Driver r(&f);
      r.type(QStringLiteral("DBEdit4"), QStringLiteral("R"));
      r.type(QStringLiteral("DBEdit5"), QStringLiteral("Ritardo"));
      r.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(f.isVisible());
    });
    d.click(QStringLiteral("SpeedButton2"));
  });
  EXPECT_EQ(count(QStringLiteral("CausaliGiacenze where Cliente_id = %1").arg(customer)), 2);
  // One reason from SetUp plus the new one makes 2. The same figure with and without the customer
  // filter means that no reason went to another customer.
  EXPECT_EQ(count(QStringLiteral("CausaliGiacenze")), 2);
}

// The per 100 kg case is 2.5 x 3 days x 2.00 = 15.00, while the fixed case ignores the weight: 3 x
// 2.00 = 6.00. One free day leaves 2 days, so 2.5 x 2 x 2.00 = 10.00. A rounding step of 0 must
// leave the weight as it is.
TEST_F(StorageHoldFormTest, DayChargesByTariffKindAndRounding) {
  struct Case {
    const char* name;
    const char* customerSet;
    bool fixed;
    double expected;
  } cases[] = {
      {"per 100 kg: 250 kg x 3 days x 2.00", "Arrotondamento_chili = 5", false, 15.00},
      {"fixed: 3 days x 2.00", "Arrotondamento_chili = 5", true, 6.00},
      {"fixed without a rounding step", "Arrotondamento_chili = 0", true, 6.00},
      {"per 100 kg without a rounding step", "Arrotondamento_chili = 0", false, 15.00},
      {"one free day", "Arrotondamento_chili = 5, GiorniFranchigia = 1", false, 10.00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the table leaves one RM row per case; otherwise the tariffs of earlier cases would
    // compete with the new one.
    exec(QStringLiteral("DELETE FROM Tariffe"));
    tariff(QStringLiteral("RM"), c.fixed, 2.0);
    // GiorniFranchigia is reset first so that no free day carries over between cases. The last
    // case sets it again later in the same statement, and its expected 10.00 needs that later
    // value to count.
    exec(QStringLiteral("UPDATE Clienti SET GiorniFranchigia = 0, %1 WHERE Id = %2").arg(QLatin1String(c.customerSet)).arg(customer));
    onForm([&](TfrmModificaGiacenze&, Driver& d) {
      d.click(QStringLiteral("Button1"));
      EXPECT_DOUBLE_EQ(holdField("ImportoGiorniGiacenza").toDouble(), c.expected);
      // The total is the day charge plus the hold's 1.5, for example 15.00 + 1.5 = 16.50.
      EXPECT_DOUBLE_EQ(holdField("Totale").toDouble(), c.expected + 1.5);
      d.click(QStringLiteral("spdIndietro"));
    });
    EXPECT_DOUBLE_EQ(storedHold("Totale").toDouble(), c.expected + 1.5);
  }
}

// The shipment's weight and destination changed in its editor, not stored
// yet (they go with the hold's save): the hold's charges are worked out
// from them.
TEST_F(StorageHoldFormTest, TheChargesTakeTheShipmentAsItsEditorHoldsIt) {
  // The RM tariff stays in place beside this one, so a wrong source shows in the amount: 500 kg at
  // the RM rate would give 30.00, and the stored 250 kg at the MI rate 22.50.
  tariff(QStringLiteral("MI"), false, 3.0);
  standOn(shipment);
  archive::Query& edited = *form_DB->TableSpedizioni;
  edited.edit();
  edited.fieldByName(QStringLiteral("Peso")).setAsFloat(500);
  edited.fieldByName(QStringLiteral("DestinatarioProvincia")).setAsString(QStringLiteral("MI"));
  onForm([this](TfrmModificaGiacenze&, Driver& d) {
    d.click(QStringLiteral("Button1"));
    EXPECT_DOUBLE_EQ(holdField("ImportoGiorniGiacenza").toDouble(), 45.00);  // 500 kg x 3 days x 3.00
  });
  // Pricing reads the pending edit without posting it, so the stored weight is still the old one.
  EXPECT_DOUBLE_EQ(storedField(shipment, "Peso").toDouble(), 250);
}

TEST_F(StorageHoldFormTest, NoTariffForTheProvinceNorZZChangesNothing) {
  // Seeding amounts that no tariff here would produce, 4 and 4 + 1.5 = 5.5, makes any overwriting
  // visible.
  exec(QStringLiteral("UPDATE Giacenze SET ImportoGiorniGiacenza = 4, Totale = 5.5 WHERE Id = %1").arg(hold));
  exec(QStringLiteral("UPDATE Tariffe SET ProvinciaSigla = 'MI'"));
  form_DB->TableGiacenze->requery();
  onForm([this](TfrmModificaGiacenze& f, Driver& d) {
    d.click(QStringLiteral("Button1"));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Tariffa non presente !"));
    EXPECT_DOUBLE_EQ(holdField("ImportoGiorniGiacenza").toDouble(), 4);
    EXPECT_DOUBLE_EQ(holdField("Totale").toDouble(), 5.5);
    // A failed lookup must not mark the form as changed, as nothing in the hold was altered.
    EXPECT_FALSE(f.StorageFormChanged);
    d.click(QStringLiteral("spdIndietro"));
  });
  // ZZ is the row used when the shipment's province has none of its own: 2.5 x 3 days x 1.00 =
  // 7.50.
  tariff(QStringLiteral("ZZ"), false, 1.0);
  onForm([this](TfrmModificaGiacenze&, Driver& d) {
    d.click(QStringLiteral("Button1"));
    EXPECT_DOUBLE_EQ(holdField("ImportoGiorniGiacenza").toDouble(), 7.5);
    d.click(QStringLiteral("spdIndietro"));
  });
}

TEST_F(StorageHoldFormTest, FreightTermFiveGivesNoRedeliveryAndLeavesTheFloorCharge) {
  onForm([this](TfrmModificaGiacenze&, Driver& d) {
    d.click(QStringLiteral("Button2"));
    EXPECT_DOUBLE_EQ(holdField("Riconsegna").toDouble(), 20.00);  // the capital rate 8 per 100 kg on 250 kg
    d.click(QStringLiteral("Button4"));
    // The customer's Percentuale_ConsegnaPiano of 10 applied to 250 kg gives 25.00.
    EXPECT_DOUBLE_EQ(holdField("Consegna_Piani").toDouble(), 25.00);
    d.click(QStringLiteral("spdIndietro"));
  });
  exec(QStringLiteral("UPDATE Spedizioni SET TipoPorto_id = 5 WHERE Id = %1").arg(shipment));
  onForm([this](TfrmModificaGiacenze&, Driver& d) {
    d.click(QStringLiteral("Button2"));
    EXPECT_DOUBLE_EQ(holdField("Riconsegna").toDouble(), 0);
    // The lighter weight is there to expose a recalculation: 10 percent of 60 kg would be 6.00, so
    // the unchanged 25.00 shows that the earlier charge was left alone.
    exec(QStringLiteral("UPDATE Spedizioni SET Peso = 60 WHERE Id = %1").arg(shipment));
    d.click(QStringLiteral("Button4"));
    EXPECT_DOUBLE_EQ(holdField("Consegna_Piani").toDouble(), 25.00);
    d.click(QStringLiteral("spdIndietro"));
  });
}

TEST_F(StorageHoldFormTest, TheDeliveryRunClosingRunsTheDayChargeWithoutTheDateChecks) {
  // The closing puts the end date on the hold and posts it, then prices it.
  archive::Query& holds = *form_DB->TableGiacenze;
  holds.edit();
  holds.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(true);
  holds.fieldByName(QStringLiteral("DataFine")).setAsDateTime(QDateTime(QDate(2026, 3, 11), QTime()));
  core::PostRecord(holds, QStringLiteral("Id"));
  // The flag is global, so it is raised only around the direct call and lowered at once; left on,
  // it would affect later calculations started by the user.
  shipments::StorageBatchCalculation = true;
  shipments::frmModificaGiacenze->Button1Click();
  shipments::StorageBatchCalculation = false;
  // The charges are worked out after the first post, so the record is posted again before the
  // stored values are read.
  core::PostRecord(holds, QStringLiteral("Id"));
  // From 10 to 11 March is 2 days: 2.5 x 2 x 2.00 = 10.00, and 11.50 with the hold's 1.5.
  EXPECT_DOUBLE_EQ(storedHold("ImportoGiorniGiacenza").toDouble(), 10.00);
  EXPECT_DOUBLE_EQ(storedHold("Totale").toDouble(), 11.50);
  EXPECT_FALSE(shipments::frmModificaGiacenze->isVisible());
  // The run prices holds without a user at the form, so an ordinary hold must raise no message.
  EXPECT_TRUE(prompts.messages().empty());
}

// A billed hold reopened by hand and closed again by a delivery run keeps
// the charges its invoice line bills; the user is told which invoice.
TEST_F(StorageHoldFormTest, TheDeliveryRunClosingLeavesABilledHoldsCharges) {
  exec(QStringLiteral("UPDATE Giacenze SET Fatturato = true, ImportoGiorniGiacenza = 15, Totale = 16.5 WHERE Id = %1")
           .arg(hold));
  exec(QStringLiteral("INSERT INTO fattura (Num, Data, Carico, FattNota, Storico) VALUES (12, #3/13/2026#, false, "
                      "false, false)"));
  // lastId() is evaluated while this statement's text is being built, before it runs, so it still
  // returns the id of the invoice inserted just above.
  exec(QStringLiteral("INSERT INTO FatturaDettaglio_Righe (NumFatt, TipoRiga, Giacenza_id, ValoreUnitario) VALUES "
                      "(%1, 'G', %2, 16.5)")
           .arg(lastId())
           .arg(hold));
  form_DB->TableGiacenze->requery();
  form_DB->TableGiacenze->locate(QStringLiteral("Id"), hold);
  archive::Query& holds = *form_DB->TableGiacenze;
  holds.edit();
  holds.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(true);
  // Moving the end to 25 March makes 16 days, which would price at 2.5 x 16 x 2.00 = 80.00. The
  // billed 15 can therefore only remain if the calculation was held back.
  holds.fieldByName(QStringLiteral("DataFine")).setAsDateTime(QDateTime(QDate(2026, 3, 25), QTime()));
  core::PostRecord(holds, QStringLiteral("Id"));
  shipments::StorageBatchCalculation = true;
  shipments::frmModificaGiacenze->Button1Click();
  shipments::StorageBatchCalculation = false;
  // A billed hold may come back without edits, so the post depends on there being something to
  // store.
  if (holds.modified()) core::PostRecord(holds, QStringLiteral("Id"));
  EXPECT_DOUBLE_EQ(storedHold("ImportoGiorniGiacenza").toDouble(), 15);
  EXPECT_DOUBLE_EQ(storedHold("Totale").toDouble(), 16.5);
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("fattura n. 12 del 13/03/2026"))) << prompts.lastText().toStdString();
}

TEST_F(StorageHoldFormTest, ADeliveredShipmentReopenedByAHoldIsDeliveredAgainAfterAnnulla) {
  exec(QStringLiteral("UPDATE Spedizioni SET Chiusa = true, StatoConsegna_id = 1, StatoConsegna = 'Consegnato', "
                      "DataConsegna = #3/3/2026#, DescrizioneGiacenze = NULL WHERE Id = %1").arg(shipment));
  // The seeded hold is removed so that the final count of 0 speaks for the new hold alone.
  exec(QStringLiteral("DELETE FROM Giacenze"));
  standOn(shipment);
  // The answer and both form scripts are set up before the editor opens, because everything up to
  // the return of OpenShipmentEditor runs inside that call.
  prompts.answerYes();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    static_cast<shipments::TfrmModificaSpedizioni&>(f).PageControl1->setCurrentIndex(5);
    d.click(QStringLiteral("SpeedButton14"));
    d.click(QStringLiteral("spdIndietro"));
  });
  // Scripts are consumed in the order the forms appear, the editor first and then the hold form;
  // the check on shown() below confirms that order.
  modals.then([](forms::Form& f) {
    auto& form = static_cast<TfrmModificaGiacenze&>(f);
    EXPECT_TRUE(form.StorageFormChanged);
    EXPECT_TRUE(form.spdAnnulla->isVisible());
    Driver(&f).click(QStringLiteral("spdAnnulla"));
  });
  shipments::OpenShipmentEditor();
  EXPECT_EQ(modals.shown(), (QStringList{QStringLiteral("frmModificaSpedizioni"), QStringLiteral("frmModificaGiacenze")}));
  EXPECT_EQ(count(QStringLiteral("Giacenze")), 0);
  // These values match the ones written at the start, so cancelling the hold has restored the
  // delivered state and not merely deleted the hold.
  EXPECT_TRUE(storedField(shipment, "Chiusa").toBool());
  EXPECT_FALSE(storedField(shipment, "Reso").toBool());
  EXPECT_EQ(storedField(shipment, "StatoConsegna_id").toInt(), 1);
  EXPECT_EQ(storedField(shipment, "StatoConsegna").toString(), QStringLiteral("Consegnato"));
  EXPECT_TRUE(storedField(shipment, "DescrizioneGiacenze").isNull());
}

TEST_F(StorageHoldFormTest, Screenshot) {
  onForm([](TfrmModificaGiacenze&, Driver& d) {
    // Calculating first puts amounts in the charge fields before the picture is taken.
    d.click(QStringLiteral("Button1"));
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/storage-hold"))));
    d.click(QStringLiteral("spdIndietro"));
  });
}

}  // namespace
}  // namespace shipmentstest
