// The test kit's layout check on page controls: a strip too narrow for its
// tabs is named once, whether it is Qt's own or one of the window's making.

#include "platform/forms/testkit/LayoutCheck.h"
#include "platform/forms/testkit/TestKit.h"

#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class OwnStripTabs : public QTabWidget {
 public:
  explicit OwnStripTabs(QWidget* parent) : QTabWidget(parent) {
    auto* strip = new QTabBar(this);
    strip->setObjectName(QStringLiteral("strip"));
    setTabBar(strip);
  }
};

TEST(LayoutCheck, APageControlTooNarrowForItsTabsIsNamedOnce) {
  for (const bool ownStrip : {false, true}) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmPagine"));
    window.resize(300, 200);
    QTabWidget* pages = ownStrip ? new OwnStripTabs(&window) : new QTabWidget(&window);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->tabBar()->setUsesScrollButtons(true);
    pages->setGeometry(0, 0, 300, 200);
    for (const char* caption : {"Generale", "Dati economici", "Fatturazione elettronica", "Tariffe", "Note"})
      pages->addTab(new QWidget, QString::fromLatin1(caption));
    window.show();
    forms::testkit::settle();

    const QStringList faults = forms::testkit::layoutFaults(window);
    ASSERT_EQ(faults.size(), 1) << "own strip " << ownStrip << ": " << faults.join(u"; ").toStdString();
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("frmPagine/PageControl1/"))) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("behind the arrows"))) << faults[0].toStdString();

    // Wide enough for every tab, nothing to say.
    window.resize(900, 200);
    pages->setGeometry(0, 0, 900, 200);
    forms::testkit::settle();
    EXPECT_EQ(forms::testkit::layoutFaults(window), QStringList()) << "own strip " << ownStrip;
  }
}

}  // namespace
