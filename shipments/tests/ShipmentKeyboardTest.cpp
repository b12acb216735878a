// The shipment by keyboard alone: it opens on its first field to type (its
// code, past the five check boxes), and a check that fails on a change of
// page leaves the focus in the box it names on "Generale", so that what is
// typed next lands there.

#include "shipments/tests/ShipmentsFixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using forms::testkit::Driver;
using shipments::TfrmModificaSpedizioni;
using namespace Qt::StringLiterals;

namespace shipmentstest {
namespace {

using ShipmentKeyboardTest = ShipmentsTest;

TEST_F(ShipmentKeyboardTest, OpensOnItsCodeAndAFailedCheckOnAPageChangeKeepsTheFocusInItsBox) {
  standOn(shipment);
  edit([this](TfrmModificaSpedizioni& e, Driver& d) {
    EXPECT_EQ(d.focused(), u"DBEdit1"_s);
    d.key(u"DBEdit5"_s, Qt::Key_A, Qt::ControlModifier);
    d.key(Qt::Key_Backspace);
    d.key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il numero di Bancali"_s);
    EXPECT_EQ(e.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.focused(), u"DBEdit5"_s);
    QTest::keyClicks(QApplication::focusWidget(), u"0"_s);
    EXPECT_EQ(d.text(u"DBEdit5"_s), u"0"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(e.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(storedField(shipment, "Bancali").toInt(), 0);
}

// "Oggi" beside each date is that box's button: Tab passes from the box to
// the next field, F2 on the box writes today's date into it.
TEST_F(ShipmentKeyboardTest, OggiIsTheF2OfItsDateAndNoTabStop) {
  exec(u"UPDATE Spedizioni SET DataConsegna = NULL, DataAppuntamento = NULL WHERE Id = %1"_s.arg(shipment));
  standOn(shipment);
  edit([](TfrmModificaSpedizioni&, Driver& d) {
    for (const auto& [box, next] : {std::pair{"DBEdit44", "DBEdit20"}, std::pair{"DBEdit57", "DBEdit26"}}) {
      SCOPED_TRACE(box);
      ASSERT_TRUE(d.focus(QString::fromLatin1(box)));
      d.key(Qt::Key_F2);
      EXPECT_EQ(d.focused(), QString::fromLatin1(box));
      d.key(Qt::Key_Tab);
      EXPECT_EQ(d.focused(), QString::fromLatin1(next)) << "Tab stopped on the button beside the date";
    }
    d.click(u"spdIndietro"_s);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(storedField(shipment, "DataConsegna").toDate(), QDate::currentDate());
  EXPECT_EQ(storedField(shipment, "DataAppuntamento").toDate(), QDate::currentDate());
}

}  // namespace
}  // namespace shipmentstest
