// "Calcola" of the shipment editor driven as the office uses it: the three
// presence checks, a missing tariff row, the stored row, the floor charge,
// the silent batch over a bordereau, the partner slots with the pallet
// network for every customer, the customer left alone, the seven hidden
// calculators reached through "Calcola" and through their own buttons, and
// Ibrosca's priced by the sender rate lists entered in their window.

#include "core/ProgramState.h"
#include "masterdata/IbroscaSenders.h"
#include "shipments/PricingHandlers.h"
#include "shipments/PricingRows.h"
#include "shipments/ShipmentState.h"
#include "shipments/ShipmentsWindows.h"
#include "shipments/tests/ShipmentsFixture.h"

#include <QPushButton>
#include <QTabWidget>

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;

namespace shipmentstest {
namespace {

// A test sets the shipment by SQL, opens the editor on it through economic() and clicks the
// calculators. Inside the script field() shows the record as the editor holds it, unsaved charges
// included; storedField() shows what has reached the archive.
class PricingEditorTest : public ShipmentsTest {
 protected:
  void SetUp() override {
    ShipmentsTest::SetUp();
    shipments::RegisterWindows();
  }
  void TearDown() override {
    // The partner slots are global to the process, so a customer left in one could choose the
    // calculator of the next test.
    core::PartnerCustomerId.fill(0);
    ShipmentsTest::TearDown();
  }
  void set(const QString& assignments, int id) {
    exec(QStringLiteral("UPDATE Spedizioni SET %1 WHERE Id = %2").arg(assignments).arg(id));
  }
  void tariff(const QString& values) {
    exec(QStringLiteral("INSERT INTO Tariffe (Cliente_id, ProvinciaSigla, Cap, DaChili, AChili, Tariffa, "
                        "ProvinciaTariffa, Fisso, Tipologia) VALUES (%1, %2)")
             .arg(customer)
             .arg(values));
  }
  // Opens the editor on the shipment at "Dati Economici"; what the script
  // left unsaved is dropped.
  template <typename Script>
  void economic(Script script) {
    standOn(shipment);
    edit([script](TfrmModificaSpedizioni& e, Driver& d) {
      e.PageControl1->setCurrentIndex(1);
      script(e, d);
      // A script that clicked "spdIndietro" has saved and closed the editor. Otherwise the record
      // is cancelled and the flag lowered before close(), so that no change is left to ask about
      // and the next economic() starts from the stored row.
      if (!e.isVisible()) return;
      e.query().cancel();
      e.ShipmentFormChanged = false;
      e.close();
    });
  }
  int& slot(int index) { return core::PartnerCustomerId[static_cast<std::size_t>(index)]; }
};

TEST_F(PricingEditorTest, TheThreeChecksTurnToTheFirstTabAndFocusTheBox) {
  // The rows build on each other: the second puts back the weight the first took away and the
  // third the volume, so each time one value alone is missing. After the loop the destination is
  // still NULL, which lets "Button4" show that it does not ask for it.
  struct Case {
    const char* assignments;
    const char* message;
    const char* box;
  } cases[] = {
      {"Peso = NULL, Volume = 0.1", "Attenzione manca il Peso", "DBEdit4"},
      {"Peso = 10, Volume = NULL", "Attenzione manca il Volume", "DBEdit22"},
      {"Volume = 0.1, TipoDestinazione = NULL", "Attenzione manca la tipologia di Destinazione", "DBLookupComboBox1"},
  };
  for (const Case& c : cases) {
    set(QString::fromLatin1(c.assignments), shipment);
    prompts.clear();
    economic([&](TfrmModificaSpedizioni& e, Driver& d) {
      ASSERT_TRUE(d.click(QStringLiteral("Button1")));
      EXPECT_EQ(prompts.lastText(), QString::fromLatin1(c.message));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
      EXPECT_EQ(e.PageControl1->currentIndex(), 0);
      EXPECT_EQ(d.focused(), QString::fromLatin1(c.box));
      EXPECT_TRUE(field("ImportoCompetenze").isNull());
    });
  }
  // The floor charge checks only the weight and the volume.
  prompts.clear();
  economic([&](TfrmModificaSpedizioni&, Driver& d) {
    ASSERT_TRUE(d.click(QStringLiteral("Button4")));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  });
}

TEST_F(PricingEditorTest, AMissingRowLeavesTheAmountAChangedRowIsStoredFirst) {
  set(QStringLiteral("Volume = 0, ImportoCompetenze = 7.77, SpeseTelefoniche = 2, Altre_Spese = 0.5"), shipment);
  economic([&](TfrmModificaSpedizioni& e, Driver& d) {
    ASSERT_TRUE(d.click(QStringLiteral("Button1")));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Tariffa non presente !"));
    EXPECT_EQ(field("ImportoCompetenze").toDouble(), 7.77);
    EXPECT_FALSE(e.ShipmentFormChanged);
    EXPECT_EQ(e.PageControl1->currentIndex(), 1);
  });
  tariff(QStringLiteral("'ZZ', '', 0, 100, 8, 9, false, ''"));
  prompts.clear();
  economic([&](TfrmModificaSpedizioni& e, Driver& d) {
    // This leaves an unsaved edit. "Calcola" has to post it before pricing, which is why
    // storedField already finds the text while the editor is open; the new charge is then a fresh
    // change that waits for "spdIndietro".
    d.type(QStringLiteral("DBEdit60"), QStringLiteral("urgente"));
    ASSERT_TRUE(d.click(QStringLiteral("Button1")));
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_EQ(storedField(shipment, "CategoriaSpedizione").toString(), QStringLiteral("urgente"));
    EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), 3.50);  // 8 x 0.125 + 2 + 0.5
    EXPECT_TRUE(e.ShipmentFormChanged);
    ASSERT_TRUE(d.click(QStringLiteral("spdIndietro")));
  });
  EXPECT_DOUBLE_EQ(storedField(shipment, "ImportoCompetenze").toDouble(), 3.50);
}

TEST_F(PricingEditorTest, TheFloorChargePerHundredKilosLeavesTheChargeAlone) {
  exec(QStringLiteral("UPDATE Clienti SET Percentuale_ConsegnaPiano = 5 WHERE Id = %1").arg(customer));
  // At 5.00 per hundred kilos, 60 kg still pays one full hundred, while 250 kg pays 2.5 x 5.00 =
  // 12.50: the least is one hundred, but above it the fraction counts.
  const std::pair<const char*, double> weights[] = {{"Peso = 60, Volume = 0", 5.00}, {"Peso = 250, Volume = 0", 12.50}};
  for (const auto& [assignments, floor] : weights) {
    set(QString::fromLatin1(assignments) + QStringLiteral(", ImportoCompetenze = 1"), shipment);
    // `floor` is copied under its own name because C++17 does not let a lambda capture a
    // structured binding.
    economic([&, floor = floor](TfrmModificaSpedizioni& e, Driver& d) {
      ASSERT_TRUE(d.click(QStringLiteral("Button4")));
      EXPECT_DOUBLE_EQ(field("Consegna_Piani").toDouble(), floor);
      EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), 1);
      EXPECT_TRUE(e.ShipmentFormChanged);
    });
  }
}

TEST_F(PricingEditorTest, InBatchAShipmentWithoutWeightIsPricedAndNothingIsShown) {
  exec(QStringLiteral("INSERT INTO Clienti (Codice, Cliente) VALUES ('C2', 'Senza tariffe')"));
  const int other = lastId();
  // A fixed row with both rates at 30, so neither the absent weight nor the absent destination
  // kind can alter the result.
  tariff(QStringLiteral("'ZZ', '', 0, 100, 30, 30, true, ''"));
  set(QStringLiteral("Peso = NULL, Volume = NULL, TipoDestinazione = NULL"), shipment);
  const int untariffed = addShipment(QStringLiteral("S-2"));
  set(QStringLiteral("Cliente_id = %1, ImportoCompetenze = 4").arg(other), untariffed);
  standOnBordereau();
  archive::Query& q = *form_DB->TableSpedizioni;
  TfrmModificaSpedizioni& editor = *shipments::frmModificaSpedizioni;
  {
    // The batch object lives for this block only. While it does, the presence checks and messages
    // are off; its end lowers ShipmentBatchCalculation, as the line after the block verifies.
    const shipments::PricingBatch batch(q);
    for (q.first(); !q.eof(); q.next()) {
      editor.Button1Click();
      // A priced record is left in edit and must be posted before next(); one without a tariff row
      // may still be in Browse, where there is nothing to post.
      if (q.state() != archive::DataSetState::Browse) q.post();
    }
  }
  EXPECT_FALSE(shipments::ShipmentBatchCalculation);
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_DOUBLE_EQ(storedField(shipment, "ImportoCompetenze").toDouble(), 30);
  EXPECT_DOUBLE_EQ(storedField(untariffed, "ImportoCompetenze").toDouble(), 4);
}

TEST_F(PricingEditorTest, PalletNetworkForAllTakesIbroscaThePartnerLeftAloneAndTheEmptySlot) {
  exec(QStringLiteral("UPDATE opzioni SET CalcoloEconomicoFennaro = true"));
  form_DB->TableOpzioni->open();
  slot(6) = customer;  // Ibrosca
  set(QStringLiteral("Volume = 0, SpeseTelefoniche = 2, Altre_Spese = 0.5, ImportoCompetenze = 7.77"), shipment);
  // The option wins over slot 6. With no pallets the freight is 0 and the charge is the extras, 2
  // + 0.5 = 2.5. It is not saved, so the next opening finds 7.77 again.
  economic([&](TfrmModificaSpedizioni& e, Driver& d) {
    ASSERT_TRUE(d.click(QStringLiteral("Button1")));  // no pallets: the extras
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), 2.5);
    EXPECT_TRUE(e.ShipmentFormChanged);
  });
  exec(QStringLiteral("UPDATE opzioni SET CalcoloEconomicoFennaro = false"));
  form_DB->TableOpzioni->requery();
  economic([&](TfrmModificaSpedizioni& e, Driver& d) {
    ASSERT_TRUE(d.click(QStringLiteral("Button1")));  // Ibrosca's own: the sender is in no group
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Tariffa non riconosciuta a causa del mittente non codificato"));
    EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), 7.77);
    EXPECT_TRUE(e.ShipmentFormChanged);  // set after any calculator
  });

  // The Ermatio customer: no check, no message, no change.
  slot(6) = 0;
  slot(27) = customer;
  set(QStringLiteral("Peso = NULL"), shipment);
  prompts.clear();
  // Slot 27 is looked at before the three checks: the weight is NULL, yet nothing is said and
  // nothing is changed.
  economic([&](TfrmModificaSpedizioni& e, Driver& d) {
    ASSERT_TRUE(d.click(QStringLiteral("Button1")));
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), 7.77);
    EXPECT_FALSE(e.ShipmentFormChanged);
  });
  // An empty Ermatio slot holds 0: a shipment without customer is priced.
  slot(27) = 0;
  set(QStringLiteral("Peso = 10, Cliente_id = NULL"), shipment);
  // The missing customer and the empty slot both count as 0. The message about the tariff shows
  // that the standard rule ran and that the two zeros were not taken for a match.
  economic([&](TfrmModificaSpedizioni&, Driver& d) {
    ASSERT_TRUE(d.click(QStringLiteral("Button1")));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Tariffa non presente !"));
  });
}

TEST_F(PricingEditorTest, TheHiddenCalculatorsThroughCalcolaAndTheirOwnButtons) {
  // The 10 has two uses here: it is the weight step that makes 50 kg of 41, and for
  // btnCalcolaUlvastra it is the percentage, 3 x 10 % = 0.30.
  exec(QStringLiteral("UPDATE Clienti SET Arrotondamento_chili = 10 WHERE Id = %1").arg(customer));
  exec(QStringLiteral("INSERT INTO IbroscaSenderGroups (Gruppo, Mittente) VALUES (1, 'Beta')"));
  tariff(QStringLiteral("'RM', '', 0, 100, 4, 1.5, false, ''"));
  tariff(QStringLiteral("'RM', '', 0, 0, 10, 20, true, 'Medium'"));
  set(QStringLiteral("Peso = 41, Volume = 0, Colli = 2, AltriDatiEconomici = 3, DestinatarioProvincia = 'RM', "
                     "MittenteNominativo = 'Beta', numMedium = 2"),
      shipment);
  // The 3 of AltriDatiEconomici is a second quantity for slot 16, an amount for slot 20, the
  // figure that picks the band for slot 23 and the rate for slot 28.
  struct Case {
    const char* button;
    int slot;
    double charge;
  } cases[] = {
      {"Button6", 3, 20.00},               // 2 medium pallets at a fixed 10.00
      {"btnCalcIbrosca", 6, 2.50},         // 50 kg x 0.01 x 5.00
      {"btnCalcolaSobrenta", 16, 12.50},   // 2 x 4.00 + 3 x 1.50
      {"btnCalcolaUlvastra", 20, 0.30},    // 3 x 10 %
      {"btnCalcolaZembrotta", 23, 8.00},   // band 3: 2 x 4.00
      {"Button8", 26, 8.00},
      {"Button9", 28, 150.00},             // 50 kg x the typed 3.00
  };
  economic([&](TfrmModificaSpedizioni& e, Driver& d) {
    for (const Case& c : cases) {
      auto* button = d.find<QPushButton>(QString::fromLatin1(c.button));
      ASSERT_TRUE(button) << c.button;
      EXPECT_TRUE(button->isHidden()) << c.button;
      core::PartnerCustomerId.fill(0);
      slot(c.slot) = customer;
      // The charge is erased before the click, or an equal one from the row before, such as the
      // two 8.00, would hide a calculator that did nothing.
      e.query().fieldByName(QStringLiteral("ImportoCompetenze")).setValue(QVariant());
      e.ShipmentFormChanged = false;
      ASSERT_TRUE(d.click(QStringLiteral("Button1")));
      EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), c.charge) << c.button;
      EXPECT_TRUE(e.ShipmentFormChanged) << c.button;
      e.query().fieldByName(QStringLiteral("ImportoCompetenze")).setValue(QVariant());
      // With the slots empty, nothing but the button itself points to the rule, so its own handler
      // has to choose it. The click goes to the widget directly because the button is hidden from
      // the user.
      core::PartnerCustomerId.fill(0);
      button->click();
      EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), c.charge) << c.button;
    }
    EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("shipments/editor-calcola"))));
  });
}

TEST_F(PricingEditorTest, IbroscaCalcolaPricesBySendersEnteredInTheirWindow) {
  form_DB->TableIbroscaSenderGroups->open();
  struct Sender {
    const char* name;
    const char* group;
    const char* rate;  // nullptr: the one the record offers
  } senders[] = {{"ALFA SPA", "1", nullptr}, {"BETA  SRL", "2", nullptr}, {"DELTA", "1", "4,20"},
                 {"GAMMA S.R.L.", "3", nullptr}};
  for (const Sender& sender : senders) {
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.type(QStringLiteral("DBEdit1"), QString::fromLatin1(sender.name));
      d.type(QStringLiteral("DBEdit2"), QString::fromLatin1(sender.group));
      if (sender.rate) {
        // The record offers a rate of its own, so that text is selected first for the typed 4,20
        // to replace it and not to be added to it.
        static_cast<TfrmIbroscaMittente&>(f).DBEdit3->selectAll();
        d.type(QStringLiteral("DBEdit3"), QString::fromLatin1(sender.rate));
      }
      d.click(QStringLiteral("spdIndietro"));
    });
    // The insert opens the record's window within this click, and the handler queued just above
    // fills it and leaves. That is why the handler may refer to `sender` of this round.
    ASSERT_TRUE(Driver(frmGrigliaIbroscaMittenti.get()).click(QStringLiteral("spdInserisci")));
  }
  ASSERT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();

  slot(6) = customer;
  // Groups 1 and 2 price the weight: 250 kg at 4,20 per hundred is 10.50, and the 3 pallets of
  // DELTA do not count. Group 3 prices pallets, at 21.00 each for 5, 17.00 for 6 and for 12, 15.00
  // for 13. The last two names differ from ALFA SPA by a trailing blank or by case and must not be
  // found.
  struct Case {
    const char* sender;
    const char* pallets;
    std::optional<double> charge;  // none: not recognised
  } cases[] = {
      {"ALFA SPA", "0", 12.50},        // 250 kg at the group's 5,00
      {"BETA  SRL", "0", 7.50},        // 3,00
      {"DELTA", "3", 10.50},           // its own 4,20
      {"GAMMA S.R.L.", "5", 105.00},
      {"GAMMA S.R.L.", "5.5", 102.00},  // the column holds whole pallets: 6 at 17,00
      {"GAMMA S.R.L.", "6", 102.00},
      {"GAMMA S.R.L.", "12", 204.00},
      {"GAMMA S.R.L.", "13", 195.00},
      {"GAMMA S.R.L.", "0", 0.00},
      {"ALFA SPA ", "0", std::nullopt},
      {"Alfa Spa", "0", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sender) + " " + c.pallets);
    set(QStringLiteral("MittenteNominativo = '%1', Bancali = %2, Peso = 250, Volume = 0, ImportoCompetenze = 1.11")
            .arg(QString::fromLatin1(c.sender), QString::fromLatin1(c.pallets)),
        shipment);
    prompts.clear();
    economic([&](TfrmModificaSpedizioni&, Driver& d) {
      ASSERT_TRUE(d.click(QStringLiteral("Button1")));
      if (c.charge) {
        EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
        EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), *c.charge);
      } else {
        EXPECT_EQ(prompts.lastText(), QStringLiteral("Tariffa non riconosciuta a causa del mittente non codificato"));
        EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
        EXPECT_DOUBLE_EQ(field("ImportoCompetenze").toDouble(), 1.11);
      }
    });
  }
}

}  // namespace
}  // namespace shipmentstest
