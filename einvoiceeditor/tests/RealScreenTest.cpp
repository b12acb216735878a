// Under a real X server with a window manager (scripts/with-xvfb runs these
// on a private screen of 1366×768 and of 1024×600): every window of the
// editor, and every record form of a body's rows opened on a row, opens
// with its frame inside the screen and each of its Tab stops in sight.
// Headless runs skip them.
#include "core/RecordOperations.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "platform/forms/testkit/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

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

TEST_F(RealScreen, EveryWindowOpensWithItsFrameInsideTheScreenAndItsTabStopsInSight) {
  std::vector<forms::Form*> windows = forms::createEveryForm();
  // The data modules (the editor's and the main program's) are never shown.
  std::erase_if(windows, [](const forms::Form* f) { return f->objectName() == u"form_DB"; });
  ASSERT_GT(windows.size(), 5u);
  const QStringList faults = forms::testkit::windowsOutOfSight(windows);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(faults.join(u'\n').toStdString(), "") << "screen " << area.width() << "x" << area.height();
}

// Each record form as Enter on its grid's row opens it: on a stored row of
// a body, left by "Indietro" unchanged.
TEST_F(RealScreen, EveryRecordFormOfABodysRowsOpensInsideTheScreenWithItsTabStopsInSight) {
  const int body = addBody(QStringLiteral("DatiTrasmissione_FormatoTrasmissione"), QStringLiteral("'FPR12'"));
  QStringList faults;
  for (const quintelo::RecordDecl& decl : quintelo::RecordDeclarations()) {
    const QString table = decl.query.mid(5) == u"PA_FE_Body_Causale" ? QStringLiteral("PA_FE_Body_Causali")
                                                                      : decl.query.mid(5);
    execPa(QStringLiteral("INSERT INTO %1 (PA_FE_Body_Id) VALUES (%2)").arg(table).arg(body));
    core::ReopenQuery(*quintelo::form_DB->query(decl.query)->query,
                      QStringLiteral("select * from %1 where Id = (select max(Id) from %1)").arg(table));
    quintelo::ChildRecordForm& form = quintelo::RecordForm(decl.form);
    modals.then([&](forms::Form& f) {
      faults << forms::testkit::shownOutOfSight(f);
      f.abandon();
    });
    form.loadChildren();
    form.showForEdit();
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(faults.join(u'\n').toStdString(), "") << "screen " << area.width() << "x" << area.height();
}

}  // namespace
}  // namespace quintelotest
