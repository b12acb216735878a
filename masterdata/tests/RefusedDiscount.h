#pragma once
// A discount box of a window refusing, where it is typed, what no document
// can carry: each text typed as the user types it and the box left by Tab
// is told, naming the box, and the focus stays on it; the window's save
// ("Indietro") is refused as well, and to "Uscire senza salvare?" the user
// answers No: the window stays open. The box then gets back the text it
// showed. LeaveRefusingDiscount leaves the window the user's way, without
// saving. The caller reads the archive back.

#include "platform/forms/testkit/TestKit.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace shelltest {

// The discounts no document carries: above 100 % and below 0.
inline const QStringList kDiscountsOutOfBounds = {QStringLiteral("150"), QStringLiteral("223,5"),
                                                  QStringLiteral("100,01"), QStringLiteral("-5")};

inline void TypeDiscount(forms::testkit::Driver& d, const QString& box, const QString& text) {
  d.focus(box);
  d.key(box, Qt::Key_A, Qt::ControlModifier);
  d.key(box, Qt::Key_Backspace);
  if (!text.isEmpty()) d.type(box, text);
  d.key(box, Qt::Key_Tab);
  forms::testkit::settle();
}

// The refusal naming the box, saying why by `reason`.
inline QString DiscountRefusal(const QString& text, const QString& name,
                               const QString& reason = QStringLiteral("deve essere compreso tra 0 e 100")) {
  return QStringLiteral("'%1' non è un valore valido per %2: %3").arg(text, name, reason);
}

inline void ExpectDiscountRefused(forms::testkit::Driver& d, forms::testkit::ScriptedPrompter& prompts,
                                  const QString& box, const QString& name,
                                  const QString& save = QStringLiteral("spdIndietro"),
                                  const QString& reason = QStringLiteral("deve essere compreso tra 0 e 100")) {
  const QString shown = d.text(box);
  for (const QString& text : kDiscountsOutOfBounds) {
    SCOPED_TRACE((box + u' ' + text).toStdString());
    const size_t before = prompts.messages().size();
    TypeDiscount(d, box, text);
    ASSERT_GT(prompts.messages().size(), before);
    EXPECT_EQ(prompts.messages().at(before).text, DiscountRefusal(text, name, reason));
    EXPECT_EQ(d.focused(), box);
    EXPECT_EQ(d.text(box), text);
    prompts.answerNo();
    d.click(save);
    EXPECT_TRUE(d.window()->isVisible()) << "saved with " << text.toStdString();
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?")))
        << prompts.lastText().toStdString();
  }
  TypeDiscount(d, box, shown);
}

// A discount over 100 % typed, then the save refused and left with Yes to
// "Uscire senza salvare?": the window closes, storing nothing.
inline void LeaveRefusingDiscount(forms::testkit::Driver& d, forms::testkit::ScriptedPrompter& prompts,
                                  const QString& box, const QString& save = QStringLiteral("spdIndietro")) {
  TypeDiscount(d, box, QStringLiteral("470"));
  prompts.answerYes();
  d.click(save);
  EXPECT_FALSE(d.window()->isVisible());
}

}  // namespace shelltest
