// The cumulative payment's two windows and the VAT settlement records: every
// button of theirs is reached by Alt with a letter of its caption, which no
// other button shown with it takes, and Alt with that letter presses it.
#include "AccountingFixture.h"

#include "accounting/CumulativePaymentWindows.h"
#include "accounting/VatSettlementForms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>
#include <functional>

using accountingtest::AccountingTest;
using namespace Qt::StringLiterals;

namespace {

class ButtonKeys : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    for (archive::Query* q : {form_DB->TableContabilitaChiusuraIvaTrimestre, form_DB->TableContabilitaChiusuraIvaMensile,
                              form_DB->TableContabilitaTrimestri, form_DB->TableMesi})
      q->open();
  }
};

// The page of each page control a button lies on: two buttons on two pages
// of one page control never show together.
bool shownTogether(const QWidget* a, const QWidget* b) {
  for (const QWidget* x = a; x != nullptr && !x->isWindow(); x = x->parentWidget())
    for (const QWidget* y = b; y != nullptr && !y->isWindow(); y = y->parentWidget())
      if (x != y && x->parentWidget() == y->parentWidget() && x->parentWidget() != nullptr &&
          qobject_cast<const QTabWidget*>(x->parentWidget()->parentWidget()) != nullptr)
        return false;
  return true;
}

TEST_F(ButtonKeys, EveryButtonOfTheCumulativePaymentAndTheVatSettlementHasItsOwnAltKey) {
  const struct {
    const char* window;
    std::function<forms::Form*()> form;
    QStringList named;  // buttons that must be among them
  } cases[] = {
      {"frmPagaFatture", [] { return static_cast<forms::Form*>(frmPagaFatture.get()); },
       {u"btnAggiungi"_s, u"BitBtn1"_s, u"BitBtn3"_s, u"BitBtn4"_s, u"BitBtn2"_s}},
      {"frmPagaFattureModPagamento", [] { return static_cast<forms::Form*>(frmPagaFattureModPagamento.get()); },
       {u"BitBtn2"_s}},
      {"frmContabilitaChiusuraIva", [] { return static_cast<forms::Form*>(frmContabilitaChiusuraIva.get()); },
       {u"SpeedButton3"_s}},
      {"frmContabilitaChiusuraIvaMensile",
       [] { return static_cast<forms::Form*>(frmContabilitaChiusuraIvaMensile.get()); }, {u"SpeedButton3"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    bool shown = false;
    modals.then([&](forms::Form& form) {
      shown = true;
      forms::testkit::Driver d(&form);
      QStringList seen;
      std::vector<QAbstractButton*> keyed;
      for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        if (b->window() != &form || b->objectName().isEmpty() || b->objectName().startsWith(u"qt_"_s)) continue;
        if (qobject_cast<QCheckBox*>(b) != nullptr || qobject_cast<QRadioButton*>(b) != nullptr) continue;
        if (!b->text().contains(QRegularExpression(u"[A-Za-z]"_s))) continue;  // a sign: F2 beside its box
        seen << b->objectName();
        const std::string where = (b->objectName() + u" '"_s + b->text() + u"'"_s).toStdString();
        if (b->shortcut().isEmpty()) {
          ADD_FAILURE() << where << ": no Alt key";
          continue;
        }
        const QKeyCombination key = b->shortcut()[0];
        EXPECT_EQ(key.keyboardModifiers(), Qt::AltModifier) << where;
        EXPECT_TRUE(b->text().toUpper().contains(QChar(key.key()))) << where << ": a letter not of it";
        for (const QAbstractButton* other : keyed)
          if (other->shortcut() == b->shortcut() && shownTogether(b, other))
            ADD_FAILURE() << where << ": " << b->shortcut().toString().toStdString() << " also "
                          << other->objectName().toStdString();
        keyed.push_back(b);
      }
      // Alt with its letter presses the button.
      for (const QString& name : c.named) {
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();
        auto* b = form.findChild<QAbstractButton*>(name);
        if (b == nullptr || b->shortcut().isEmpty()) continue;
        // The click that follows the press runs no handler here.
        const QSignalBlocker quiet(b);
        d.key(b->shortcut()[0].key(), Qt::AltModifier);
        EXPECT_TRUE(b->isDown()) << name.toStdString() << ": not pressed by its key";
        EXPECT_TRUE(QTest::qWaitFor([b] { return !b->isDown(); }));
      }
      form.abandon();
    });
    c.form()->showModal();
    EXPECT_TRUE(shown);
  }
}

}  // namespace
