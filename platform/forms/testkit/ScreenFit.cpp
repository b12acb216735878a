#include "platform/forms/testkit/ScreenFit.h"

#include "platform/forms/Form.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>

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

namespace {

// The window once framed and placed: empty when its frame lies inside the
// screen's free area, else the line naming it.
QString framePastTheScreen(QWidget& window) {
  (void)QTest::qWaitForWindowExposed(&window, 3000);
  (void)QTest::qWaitFor([&window] { return window.frameGeometry() != window.geometry(); }, 2000);
  // Placed once the frame stays where it is for a while.
  QRect before;
  for (int tries = 0; tries < 20 && before != window.frameGeometry(); ++tries) {
    before = window.frameGeometry();
    QTest::qWait(60);
  }
  const QRect area = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  if (area.contains(frame)) return {};
  return QStringLiteral("%1: %2x%3 a %4,%5")
      .arg(window.objectName())
      .arg(frame.width())
      .arg(frame.height())
      .arg(frame.x())
      .arg(frame.y());
}

// The part of the screen a control can show in: its parents' rectangles up
// to its window (a scrolled view, the window's edge) and the screen's free
// area, one inside the other.
QRect roomOf(const QWidget& control) {
  QRect room = control.screen()->availableGeometry();
  for (const QWidget* up = control.parentWidget(); up != nullptr; up = up->parentWidget()) {
    room &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    if (up->isWindow()) break;
  }
  return room;
}

QString pathOf(const QWidget& control) {
  return control.window()->objectName() + u'/' + control.objectName();
}

// Tab from the focused control round the window's cycle, a line per control
// out of sight.
QStringList tabStopsOutOfSight(QWidget& window) {
  QStringList faults;
  QWidget* first = QApplication::focusWidget();
  if (first == nullptr || first->window() != &window) {
    // A window that shows nothing to Tab to (a splash) has no Tab cycle.
    const QList<QWidget*> controls = window.findChildren<QWidget*>();
    const bool tabbable = std::any_of(controls.begin(), controls.end(), [&window](const QWidget* w) {
      return w->window() == &window && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
    });
    if (!tabbable) return {};
    return {window.objectName() + QStringLiteral(": no control has the focus")};
  }
  QWidget* focused = first;
  for (int step = 0; step < 200; ++step) {
    const QRect whole(focused->mapToGlobal(QPoint(0, 0)), focused->size());
    const QRect room = roomOf(*focused);
    // A control that fits its room shows whole, a larger one in part.
    const bool fits = whole.width() <= room.width() && whole.height() <= room.height();
    if (fits ? !room.contains(whole) : !room.intersects(whole))
      faults << QStringLiteral("%1: %2,%3 %4x%5 out of sight")
                    .arg(pathOf(*focused))
                    .arg(whole.x())
                    .arg(whole.y())
                    .arg(whole.width())
                    .arg(whole.height());
    QTest::keyClick(focused, Qt::Key_Tab);
    QTest::qWait(20);
    focused = QApplication::focusWidget();
    if (focused == nullptr || focused->window() != &window || focused == first) break;
  }
  return faults;
}

}  // namespace

QStringList shownOutOfSight(QWidget& window) {
  QStringList faults;
  const QString frame = framePastTheScreen(window);
  if (!frame.isEmpty()) faults << frame;
  if (!QTest::qWaitForWindowActive(&window, 2000)) return faults << window.objectName() + QStringLiteral(": never active");
  return faults << tabStopsOutOfSight(window);
}

QStringList windowsOutOfSight(const std::vector<Form*>& windows) {
  QStringList faults;
  for (Form* window : windows) {
    window->show();
    faults << shownOutOfSight(*window);
    window->hide();
  }
  return faults;
}

}  // namespace forms::testkit
