#pragma once
// The launcher's page control: each tab shows its 40 x 40 picture above its
// caption, so that every tab of the main window shows at once at its size of
// 1000 pixels; on a narrower window the tab strip still scrolls.

#include <QTabBar>
#include <QTabWidget>

namespace shell {

class LauncherTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit LauncherTabBar(QWidget* parent = nullptr);

 protected:
  QSize tabSizeHint(int index) const override;
  QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
  void paintEvent(QPaintEvent* event) override;
};

class LauncherTabs : public QTabWidget {
  Q_OBJECT
 public:
  explicit LauncherTabs(QWidget* parent = nullptr);
};

}  // namespace shell
