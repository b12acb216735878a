// Under a real X server with a window manager (scripts/with-xvfb runs these
// on a private screen of 1366×768 and of 1024×600): every window of the
// editor opens with its frame inside the screen. Headless runs skip them.
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "platform/forms/testkit/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>

namespace quintelotest {
namespace {

class RealScreen : public QuinteloTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs a real X server";
    QuinteloTest::SetUp();
  }
  void TearDown() override {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) QuinteloTest::TearDown();
  }
};

TEST_F(RealScreen, EveryWindowOpensWithItsFrameInsideTheScreen) {
  std::vector<forms::Form*> windows = forms::createEveryForm();
  // The data modules (the editor's and the main program's) are never shown.
  std::erase_if(windows, [](const forms::Form* f) { return f->objectName() == u"form_DB"; });
  ASSERT_GT(windows.size(), 5u);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(forms::testkit::framesPastTheScreen(windows).join(u'\n').toStdString(), "")
      << "screen " << area.width() << "x" << area.height();
}

}  // namespace
}  // namespace quintelotest
