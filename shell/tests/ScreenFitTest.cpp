// Every top-level window of the program fits a 1366×768 laptop screen: its
// smallest size, with room for the window manager's title bar, and its size
// when shown; and the launcher's buttons show the icon theme's pictures.
#include "core/DataModule.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/testkit/ScreenFit.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using forms::testkit::kScreenHeight;
using forms::testkit::kScreenWidth;
using forms::testkit::kTitleBar;

TEST(ScreenFit, EveryWindowFitsA1366x768Screen) {
  for (forms::Form* form : forms::createEveryForm()) {
    if (form == static_cast<forms::Form*>(form_DB.get())) continue;  // the data module is never shown
    SCOPED_TRACE(form->objectName().toStdString());
    const QSize smallest = forms::testkit::smallestSize(*form);
    EXPECT_LE(smallest.width(), kScreenWidth);
    EXPECT_LE(smallest.height(), kScreenHeight - kTitleBar);
    // The size it opens with, unless it opens maximised.
    EXPECT_LE(form->width(), kScreenWidth);
    EXPECT_LE(form->height(), kScreenHeight - kTitleBar);
  }
  forms::destroyAllForms();
}

// On a 1024×600 screen too every window shrinks to fit, its frame with it:
// its smallest size leaves room for the title bar and the borders.
TEST(ScreenFit, EveryWindowShrinksToA1024x600Screen) {
  constexpr int kBorder = 4;  // a window manager's border, on each side but the title bar's
  for (forms::Form* form : forms::createEveryForm()) {
    if (form == static_cast<forms::Form*>(form_DB.get())) continue;  // the data module is never shown
    SCOPED_TRACE(form->objectName().toStdString());
    const QSize smallest = forms::testkit::smallestSize(*form);
    EXPECT_LE(smallest.width(), forms::testkit::kSmallScreenWidth - 2 * kBorder);
    EXPECT_LE(smallest.height(), forms::testkit::kSmallScreenHeight - kTitleBar - kBorder);
  }
  forms::destroyAllForms();
}

}  // namespace

namespace {

// The launcher's buttons show the icon theme's pictures, one per meaning:
// no two buttons of a tab share one, and none is a letter tile.
TEST(LauncherIcons, EveryButtonOfATabHasItsOwnThemeIcon) {
  const QString previous = QIcon::themeName();
  QIcon::setThemeSearchPaths(QIcon::themeSearchPaths() << QStringLiteral("/usr/share/icons"));
  QIcon::setThemeName(QString::fromUtf16(forms::kIconTheme));
  forms::destroyAllForms();
  QTabWidget* tabs = Form1->pgcBarra;
  for (const char* tab : {"tabArchivio", "tabAttivita", "tabDocClienti", "tabDocFornitori"}) {
    SCOPED_TRACE(tab);
    QWidget* page = Form1->findChild<QWidget*>(QString::fromLatin1(tab));
    ASSERT_NE(page, nullptr);
    QStringList names;
    for (QToolButton* b : page->findChildren<QToolButton*>()) {
      EXPECT_FALSE(b->icon().name().isEmpty()) << b->objectName().toStdString() << " has no theme icon";
      EXPECT_FALSE(names.contains(b->icon().name())) << b->objectName().toStdString() << " " << b->icon().name().toStdString();
      names << b->icon().name();
    }
    EXPECT_GT(names.size(), 2);
  }
  for (int i = 0; i < tabs->count(); ++i) EXPECT_FALSE(tabs->tabIcon(i).name().isEmpty()) << i;
  forms::destroyAllForms();
  QIcon::setThemeName(previous);
}

}  // namespace
