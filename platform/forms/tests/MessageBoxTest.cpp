// The program's own message boxes (Qt's dialogs behind the one prompter):
// no narrower than their caption with room for the title bar's buttons, so
// that a window manager shows the caption whole.
#include "platform/forms/Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessageBox, IsWideEnoughForItsCaption) {
  struct Case {
    const char* text;
    const char* caption;
  };
  const Case cases[] = {{"Ok", "Messaggio di errore"},
                        {"Salvato.", "Messaggio di avviso"},
                        {"Sicuro?", "Conferma dell'eliminazione della fattura e delle sue scadenze"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    int width = 0;
    int captionWidth = 0;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      QFont bold = box->font();
      bold.setBold(true);
      captionWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
      width = box->width();
      box->buttons().front()->click();
    });
    forms::showMessage(QString::fromUtf8(c.text), QString::fromUtf8(c.caption));
    EXPECT_GE(width, captionWidth + 100) << "the title bar would cut the caption";
  }
}

// A program with a display name of its own has it added to every title by
// Qt: the box leaves room for the title the window manager shows.
TEST(MessageBox, LeavesRoomForTheProgramsNameInTheTitleBar) {
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Spedizioni sul web"));
  int width = 0;
  int shownWidth = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    QFont bold = box->font();
    bold.setBold(true);
    shownWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle() + QStringLiteral(" \u2014 Spedizioni sul web"));
    width = box->width();
    box->buttons().front()->click();
  });
  forms::showMessage(QStringLiteral("Ok"), QStringLiteral("Messaggio di errore"));
  QGuiApplication::setApplicationDisplayName(QString());
  EXPECT_GE(width, shownWidth + 100) << "the title bar would cut the caption";
}

}  // namespace
