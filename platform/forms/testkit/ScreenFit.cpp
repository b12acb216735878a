#include "platform/forms/testkit/ScreenFit.h"

#include <QLayout>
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

}  // namespace forms::testkit
