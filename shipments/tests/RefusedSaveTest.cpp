// A save the shipment editor refuses stores nothing afterwards: the note
// typed in the refused editor is not in the archive however the window is
// left (left open and closed by the kit, as a killed window, or closed by
// the program) and whatever the office does next with the shipments' query.

#include "shipments/tests/ShipmentsFixture.h"

#include <QDate>
#include <functional>

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;

namespace shipmentstest {
namespace {

class RefusedSaveTest : public ShipmentsTest {
 public:
  using ShipmentsTest::edit;
  using ShipmentsTest::standOn;
  int nextShipment = 0;
};

TEST_F(RefusedSaveTest, ARefusedShipmentSaveStoresNothingThroughTheNextSteps) {
  const int next = addShipment(QStringLiteral("S-2"));
  exec(QStringLiteral("UPDATE Spedizioni SET TipoDestinazione = NULL, TipoDestinazione_codice = NULL WHERE Id = %1")
           .arg(shipment));
  struct Case {
    const char* name;
    bool closedByTheProgram;  // else left open, closed by the kit without its close query
    std::function<void(RefusedSaveTest&)> nextStep;
  } cases[] = {
      {"an opener stands on the next shipment", false, [](RefusedSaveTest& t) { t.standOn(t.nextShipment); }},
      {"the same, the window closed", true, [](RefusedSaveTest& t) { t.standOn(t.nextShipment); }},
      {"the bordereau's list moves to the next shipment", false,
       [](RefusedSaveTest&) {
         form_DB->TableSpedizioni->setFilter(QString());
         form_DB->TableSpedizioni->next();
       }},
      {"the list read again", false, [](RefusedSaveTest&) { form_DB->TableSpedizioni->requery(); }},
      {"the window closed, the editor opened again on it and left", true,
       [](RefusedSaveTest& t) {
         t.edit([](TfrmModificaSpedizioni& e, Driver& d) {
           d.click(QStringLiteral("spdIndietro"));
           EXPECT_FALSE(e.isVisible());
         });
       }},
  };
  nextShipment = next;
  int left = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exec(QStringLiteral("UPDATE Spedizioni SET Note1 = NULL, DataAppuntamento = NULL"));
    standOnBordereau();
    ASSERT_TRUE(form_DB->TableSpedizioni->locate(QStringLiteral("Id"), shipment));
    prompts.clear();
    edit([&](TfrmModificaSpedizioni& e, Driver& d) {
      ASSERT_TRUE(d.type(QStringLiteral("DBEdit20"), QStringLiteral("rifiutata")));
      ASSERT_EQ(e.query().fieldByName(QStringLiteral("Note1")).asString(), QStringLiteral("rifiutata"));
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la tipologia di Destinazione"));
      EXPECT_TRUE(e.isVisible());
      if (c.closedByTheProgram) e.close();
    });
    if (!c.closedByTheProgram) ++left;
    EXPECT_EQ(modals.leftOpen(), left);
    c.nextStep(*this);
    EXPECT_TRUE(storedField(shipment, "Note1").isNull()) << storedField(shipment, "Note1").toString().toStdString();

    // The next shipment's own save stores its own change alone.
    standOn(next);
    prompts.clear();
    edit([this](TfrmModificaSpedizioni& e, Driver& d) {
      d.click(QStringLiteral("Button5"));  // "Oggi" beside the appointment date
      d.click(QStringLiteral("spdIndietro"));
      EXPECT_FALSE(e.isVisible()) << prompts.lastText().toStdString();
    });
    EXPECT_EQ(storedField(next, "DataAppuntamento").toDate(), QDate::currentDate());
    EXPECT_TRUE(storedField(next, "Note1").isNull());
    EXPECT_TRUE(storedField(shipment, "Note1").isNull()) << storedField(shipment, "Note1").toString().toStdString();
    EXPECT_TRUE(storedField(shipment, "TipoDestinazione").isNull());
  }
  EXPECT_EQ(modals.leftOpen(), left);
}

}  // namespace
}  // namespace shipmentstest
