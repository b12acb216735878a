// A bordereau by keyboard alone: "Aggiungi" of the customer's "Borderò"
// by its Alt key, the editor open on its code, every value typed after a
// Tab in the box it was typed for, Escape saving as "Indietro" does; the
// archive read back field by field. Enter on the list's row opens it again.

#include "runs/BordereauEditor.h"
#include "runs/tests/DocumentsFixture.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace runstest {
namespace {

using BordereauKeyboardTest = DocumentsTest;

TEST_F(BordereauKeyboardTest, ANewBordereauTypedByTabAloneIsStoredFieldByField) {
  bool reopened = false;
  onBordereauPage([&](TfrmClientiDett& record, Driver& d) {
    modals.then([&](forms::Form& f) {
      Driver e(&f);
      EXPECT_EQ(e.focused(), u"DBEdit1"_s) << "opens on its code";
      QTest::keyClicks(QApplication::focusWidget(), u"B-9"_s);
      for (const QString& value : {u"8001"_s, u"3/3/26"_s, u"AB123CD"_s, u"Rossi"_s, u"Bologna"_s, u"Roma"_s,
                                   u"4.3.2026"_s, u"fragile"_s})
        e.tabAndType(value);
      EXPECT_EQ(e.focused(), u"DBEdit9"_s);
      e.key(Qt::Key_Escape);
      EXPECT_FALSE(f.isVisible());
    });
    auto* add = record.findChild<QToolButton*>(u"SpeedButton14"_s);
    ASSERT_NE(add, nullptr);
    ASSERT_FALSE(add->shortcut().isEmpty()) << "no key reaches \"Aggiungi\"";
    d.key(add->shortcut()[0].key(), Qt::AltModifier);
    QTest::qWait(300);  // the click's animation and the editor's modal loop

    // Enter on the list's row is its double click: the bordereau opens.
    modals.then([&](forms::Form& f) {
      reopened = true;
      f.close();
    });
    d.key(u"DBGrid3"_s, Qt::Key_Return);
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_TRUE(reopened);
  const QString where = u" from Borderau where Cliente_id = %1"_s.arg(customer);
  const auto value = [&](const char* field) { return stored(u"select "_s + QString::fromLatin1(field) + where); };
  EXPECT_EQ(value("Codice").toString(), u"B-9"_s);
  EXPECT_EQ(value("CodiceBarre").toString(), u"8001"_s);
  EXPECT_EQ(value("Data").toDate(), QDate(2026, 3, 3));
  EXPECT_EQ(value("Targa").toString(), u"AB123CD"_s);
  EXPECT_EQ(value("Autista").toString(), u"Rossi"_s);
  EXPECT_EQ(value("Partenza").toString(), u"Bologna"_s);
  EXPECT_EQ(value("Arrivo").toString(), u"Roma"_s);
  EXPECT_EQ(value("DataArrivo").toDate(), QDate(2026, 3, 4));
  EXPECT_EQ(value("Note").toString(), u"fragile"_s);
}

}  // namespace
}  // namespace runstest
