// The test kit's layout check on page controls: a strip too narrow for its
// tabs is named once, whether it is Qt's own or one of the window's making;
// and on combo boxes: a box too narrow for the longest value its list
// offers is named with that value, whatever value it shows.

#include "platform/forms/LookupComboBox.h"
#include "platform/forms/testkit/LayoutCheck.h"
#include "platform/forms/testkit/TestKit.h"
#include "platform/forms/tests/FormsFixture.h"

#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Stands for a page control whose tab strip the window builds itself. The strip has an object name
// of its own, and the test expects one fault for it, as for Qt's own strip.
class OwnStripTabs : public QTabWidget {
 public:
  explicit OwnStripTabs(QWidget* parent) : QTabWidget(parent) {
    auto* strip = new QTabBar(this);
    strip->setObjectName(QStringLiteral("strip"));
    // Qt wants the strip replaced before any page is added, so the constructor does it and callers
    // can add pages at once.
    setTabBar(strip);
  }
};

TEST(LayoutCheck, APageControlTooNarrowForItsTabsIsNamedOnce) {
  for (const bool ownStrip : {false, true}) {
    QWidget window;
    window.setObjectName(QStringLiteral("frmPagine"));
    window.resize(300, 200);
    // The window on the stack owns the page control, so each pass starts with fresh widgets and
    // frees them at its end.
    QTabWidget* pages = ownStrip ? new OwnStripTabs(&window) : new QTabWidget(&window);
    pages->setObjectName(QStringLiteral("PageControl1"));
    // The default depends on the style; with the arrows forced on, the strip overflows in the same
    // way everywhere.
    pages->tabBar()->setUsesScrollButtons(true);
    pages->setGeometry(0, 0, 300, 200);
    for (const char* caption : {"Generale", "Dati economici", "Fatturazione elettronica", "Tariffe", "Note"})
      pages->addTab(new QWidget, QString::fromLatin1(caption));
    window.show();
    forms::testkit::settle();

    const QStringList faults = forms::testkit::layoutFaults(window);
    // Stops the test here, because the next lines read faults[0] and must not run on an empty
    // list.
    ASSERT_EQ(faults.size(), 1) << "own strip " << ownStrip << ": " << faults.join(u"; ").toStdString();
    // The prefix stops at the slash after the page control, since the strip's own name differs
    // between the two passes.
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("frmPagine/PageControl1/"))) << faults[0].toStdString();
    EXPECT_TRUE(faults[0].contains(QStringLiteral("behind the arrows"))) << faults[0].toStdString();

    // Wide enough for every tab, nothing to say.
    window.resize(900, 200);
    // No layout manages the window, so resizing it leaves the page control at 300 px until its
    // geometry is set too.
    pages->setGeometry(0, 0, 900, 200);
    forms::testkit::settle();
    EXPECT_EQ(forms::testkit::layoutFaults(window), QStringList()) << "own strip " << ownStrip;
  }
}

class LayoutCheckOfLists : public sample::FormsTest {};

TEST_F(LayoutCheckOfLists, AComboBoxTooNarrowForTheLongestValueOfItsListIsNamed) {
  data_->Connessione.execute(
      QStringLiteral("INSERT INTO Comuni (Comune, Cap, Provincia) VALUES ('San Valentino in Abruzzo Citeriore', "
                     "'65020', 'PE')"));
  // The insert went through the connection, not through this dataset, so the lookup's list has the
  // new town only after a new read.
  data_->TableComuni.requery();
  struct Case {
    const char* name;
    // A factory, because the box needs a parent window and each pass creates its own.
    std::function<QComboBox*(QWidget*)> make;
    QString longest;
  };
  const Case cases[] = {
      {"editable",
       [](QWidget* parent) {
         auto* box = new QComboBox(parent);
         box->setEditable(true);
         box->addItems({QStringLiteral("Franco"), QStringLiteral("Franco con Contrassegno"), QStringLiteral("Assegnato")});
         // Shows the short "Franco", so a check that measured only the displayed text would miss
         // the longer second item.
         box->setCurrentIndex(0);
         return box;
       },
       QStringLiteral("Franco con Contrassegno")},
      {"lookup",
       [this](QWidget* parent) {
         auto* box = new forms::DbLookupComboBox(parent);
         box->setListSource(&data_->SourceComuni, QStringLiteral("Id"), QStringLiteral("Comune"));
         box->setKeyValue(3);  // Roma
         return box;
       },
       QStringLiteral("San Valentino in Abruzzo Citeriore")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.setObjectName(QStringLiteral("frmScelta"));
    window.resize(600, 100);
    QComboBox* box = c.make(&window);
    box->setObjectName(QStringLiteral("Porto"));
    box->setGeometry(10, 10, 120, box->sizeHint().height());
    window.show();
    forms::testkit::settle();

    const QStringList faults = forms::testkit::layoutFaults(window);
    ASSERT_EQ(faults.size(), 1) << faults.join(u"; ").toStdString();
    // The width in the message is the 120 set above, and the quoted text is the longest value in
    // the list, not the one displayed.
    EXPECT_TRUE(faults[0].startsWith(QStringLiteral("frmScelta/Porto '") + c.longest + QStringLiteral("': 120 px")))
        << faults[0].toStdString();

    // Wide enough for every value of the list, nothing to say.
    box->setGeometry(10, 10, 580, box->height());
    forms::testkit::settle();
    EXPECT_EQ(forms::testkit::layoutFaults(window), QStringList());
  }
}

}  // namespace
