#include "platform/forms/testkit/ScreenFit.h"

#include "platform/forms/Form.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace forms::testkit {

QSize smallestSize(const QWidget& window) {
  QSize size = window.minimumSize();
  if (window.layout() != nullptr) size = size.expandedTo(window.layout()->totalMinimumSize());
  return size.expandedTo(window.minimumSizeHint());
}

bool fitsLaptopScreen(const QWidget& window) {
  const QSize smallest = smallestSize(window);
  return smallest.width() <= kScreenWidth && smallest.height() <= kScreenHeight - kTitleBar;
}

QStringList framesPastTheScreen(const std::vector<Form*>& windows) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QStringList faults;
  for (Form* window : windows) {
    window->show();
    (void)QTest::qWaitForWindowExposed(window, 3000);
    (void)QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 2000);
    // Placed once the frame stays where it is for a while.
    QRect before;
    for (int tries = 0; tries < 20 && before != window->frameGeometry(); ++tries) {
      before = window->frameGeometry();
      QTest::qWait(60);
    }
    const QRect frame = window->frameGeometry();
    if (!area.contains(frame))
      faults << QStringLiteral("%1: %2x%3 a %4,%5")
                    .arg(window->objectName())
                    .arg(frame.width())
                    .arg(frame.height())
                    .arg(frame.x())
                    .arg(frame.y());
    window->hide();
  }
  return faults;
}

}  // namespace forms::testkit
