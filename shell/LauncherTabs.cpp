/*
 * Lays out and paints tabs whose picture stands above the caption instead of beside it.
 * tabSizeHint reserves the space and paintEvent fills it from the same three constants, so a
 * change to one calls for the same change in the other. LauncherTabs puts this bar into its page
 * control on construction.
 */
#include "shell/LauncherTabs.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace shell {

namespace {

// Room around a tab's picture and caption, and between the two.
constexpr int kSideRoom = 10;
constexpr int kTopRoom = 5;
constexpr int kGap = 2;

}  // namespace

LauncherTabBar::LauncherTabBar(QWidget* parent) : QTabBar(parent) {
  setExpanding(false);
  setElideMode(Qt::ElideNone);
}

QSize LauncherTabBar::tabSizeHint(int index) const {
  const QSize icon = tabIcon(index).isNull() ? QSize() : iconSize();
  const QFontMetrics fm = fontMetrics();
  const int text = fm.horizontalAdvance(tabText(index).trimmed());
  // The wider of picture and caption sets the width: a 40-pixel picture over a 65-pixel caption
  // gives 65 + 2 * 10 = 85.
  return {qMax(icon.width(), text) + 2 * kSideRoom, icon.height() + kGap + fm.height() + 2 * kTopRoom};
}

void LauncherTabBar::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  const auto paintTab = [&](int i) {
    QStyleOptionTab option;
    initStyleOption(&option, i);
    // Tabs scrolled out of the strip are skipped.
    if (!option.rect.intersects(rect())) return;
    painter.drawControl(QStyle::CE_TabBarTabShape, option);
    const QRect r = option.rect;
    const QSize icon = option.icon.isNull() ? QSize() : iconSize();
    if (!icon.isEmpty())
      option.icon.paint(&painter, QRect(r.x() + (r.width() - icon.width()) / 2, r.y() + kTopRoom, icon.width(),
                                        icon.height()),
                        Qt::AlignCenter, isTabEnabled(i) ? QIcon::Normal : QIcon::Disabled);
    const QRect text(r.x(), r.y() + kTopRoom + icon.height() + kGap, r.width(), fontMetrics().height());
    painter.setPen(option.palette.color(isTabEnabled(i) ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, option.text.trimmed());
  };
  // The current tab last, over its neighbours' edges.
  for (int i = 0; i < count(); ++i)
    if (i != currentIndex()) paintTab(i);
  if (currentIndex() >= 0) paintTab(currentIndex());
}

// Qt wants the bar replaced before the first page is added, so this belongs in the constructor.
LauncherTabs::LauncherTabs(QWidget* parent) : QTabWidget(parent) { setTabBar(new LauncherTabBar(this)); }

}  // namespace shell
