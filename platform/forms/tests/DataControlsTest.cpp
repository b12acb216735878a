#include "platform/forms/LookupComboBox.h"
#include "platform/forms/tests/FormsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using forms::testkit::Driver;

namespace sample {
namespace {

class Picker : public forms::Form {
 public:
  Picker() {
    setObjectName(QStringLiteral("frmPicker"));
    forms::Builder ui(this);
    auto bar = ui.toolBar();
    spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"), QStringLiteral("Guida"));
    auto pages = ui.pages(QStringLiteral("PageControl1"));
    auto general = pages.page(QStringLiteral("tabGenerale"), QStringLiteral("Generale"),
                              QApplication::style()->standardIcon(QStyle::SP_FileIcon));
    DBLookupComboBox2 = general.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Comune"),
                                       &sampleData().SourceComuni, QStringLiteral("Id"), QStringLiteral("Comune"));
    DBNavigator1 = general.navigator(QStringLiteral("DBNavigator1"), &sampleData().SourceConti);
    DBText1 = general.text(QStringLiteral("DBText1"), QStringLiteral("Conto"), &sampleData().SourceConti,
                           QStringLiteral("Descrizione"));
    pages.page(QStringLiteral("tabAltro"), QStringLiteral("Altro"));
  }
  QToolButton* spdHelp;
  forms::DbLookupComboBox* DBLookupComboBox2;
  forms::DbNavigator* DBNavigator1;
  forms::DbText* DBText1;
};

TEST_F(FormsTest, UnboundLookupKeepsItsOwnKey) {
  Picker form;
  Driver driver(&form);
  forms::DbLookupComboBox* box = form.DBLookupComboBox2;
  EXPECT_FALSE(box->keyValue().isValid());
  QSignalSpy clicks(box, &forms::DbLookupComboBox::click);
  ASSERT_TRUE(driver.choose(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Roma")));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(box->keyValue().toInt(), sampleData().TableComuni.fieldByName(QStringLiteral("Id")).asInteger());
  EXPECT_EQ(sampleData().TableComuni.fieldByName(QStringLiteral("Comune")).asString(), QStringLiteral("Roma"));
  box->setKeyValue(2);  // Milano's Id
  EXPECT_EQ(box->text(), QStringLiteral("Milano"));
  box->setKeyValue(99);
  EXPECT_EQ(box->text(), QString());
  driver.key(QStringLiteral("DBLookupComboBox2"), Qt::Key_Delete);
  EXPECT_FALSE(box->keyValue().isValid());
  // Requerying the list keeps the box on its key.
  box->setKeyValue(4);
  sampleData().TableComuni.requery();
  EXPECT_EQ(box->text(), QStringLiteral("Torino"));
}

TEST_F(FormsTest, NavigatorPagesTextAndBusyCursor) {
  Picker form;
  Driver driver(&form);
  auto* pages = driver.find<QTabWidget>(QStringLiteral("PageControl1"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->count(), 2);
  EXPECT_FALSE(pages->tabIcon(0).isNull());
  EXPECT_EQ(pages->tabText(1), QStringLiteral("Altro"));
  EXPECT_EQ(form.spdHelp->toolTip(), QStringLiteral("Guida"));

  sampleData().TableConti.first();
  EXPECT_EQ(driver.text(QStringLiteral("DBText1")), QStringLiteral("Unicredit"));
  EXPECT_FALSE(form.DBNavigator1->button(forms::DbNavigator::Prior)->isEnabled());
  form.DBNavigator1->button(forms::DbNavigator::Last)->click();
  EXPECT_EQ(sampleData().TableConti.recNo(), 3);
  EXPECT_EQ(driver.text(QStringLiteral("DBText1")), QStringLiteral("Credem"));
  EXPECT_FALSE(form.DBNavigator1->button(forms::DbNavigator::Next)->isEnabled());
  form.DBNavigator1->button(forms::DbNavigator::Prior)->click();
  EXPECT_EQ(driver.text(QStringLiteral("DBText1")), QStringLiteral("Banca Sella"));

  {
    forms::BusyCursor busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace sample

namespace sample {
namespace {

// A whole-number field takes whole numbers only: a decimal typed into it is
// refused with the message, its text kept, the field's value untouched.
TEST_F(FormsTest, AWholeNumberBoxRefusesADecimalInsteadOfCuttingIt) {
  archive::Connection& c = sampleData().Connessione;
  c.execute(QStringLiteral("CREATE TABLE Pezzi (Id COUNTER PRIMARY KEY, Colli LONG)"));
  c.execute(QStringLiteral("INSERT INTO Pezzi (Colli) VALUES (7)"));
  archive::Query rows(&c);
  rows.setSql(QStringLiteral("select Id, Colli from Pezzi"));
  rows.open();
  forms::DataSource source;
  source.setDataSet(&rows);
  {
    forms::Form form;
    form.setObjectName(QStringLiteral("frmPezzi"));
    forms::Builder ui(&form, &source);
    ui.edit("DBEdit1", "Colli", "Colli");
    ui.edit("DBEdit2", "Altro", "Colli");
    form.showModeless();
    Driver d(&form);
    struct Case { const char* typed; bool refused; int stored; };
    const Case cases[] = {{"2,5", true, 7}, {"2.5", true, 7}, {"abc", true, 7}, {"3", false, 3}, {"-4", false, -4},
                          {"12,0", false, 12}};
    for (const Case& k : cases) {
      const auto before = prompts.messages().size();
      d.focus(QStringLiteral("DBEdit1"));
      form.findChild<forms::DbEdit*>(QStringLiteral("DBEdit1"))->selectAll();
      ASSERT_TRUE(d.type(QStringLiteral("DBEdit1"), QString::fromUtf8(k.typed)));
      d.key(QStringLiteral("DBEdit1"), Qt::Key_Tab);
      forms::testkit::settle();
      EXPECT_EQ(prompts.messages().size() > before, k.refused) << k.typed;
      if (k.refused) {
        EXPECT_EQ(prompts.lastText(), QStringLiteral("'%1' non è un valore valido").arg(d.text(QStringLiteral("DBEdit1"))))
            << k.typed;
        EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1")) << k.typed;
        // While the box holds the refused text, no save goes through without it.
        EXPECT_THROW(rows.post(), archive::ArchiveError) << k.typed;
        rows.cancel();
      }
      rows.post();
      EXPECT_EQ(stored(QStringLiteral("select Colli from Pezzi")).toInt(), k.stored) << k.typed;
      rows.edit();
      rows.fieldByName(QStringLiteral("Colli")).setAsInteger(7);
      rows.post();
    }
  }
  source.setDataSet(nullptr);
}

// A lookup passes Ctrl+Tab on to its page control, in a window of the
// program's own layer or not.
TEST_F(FormsTest, ALookupLeavesCtrlTabToItsPageControl) {
  QWidget window;
  auto* tabs = new QTabWidget(&window);
  auto* box = new forms::DbLookupComboBox;
  box->setListSource(&sampleData().SourceComuni, QStringLiteral("Id"), QStringLiteral("Comune"));
  tabs->addTab(box, QStringLiteral("Generale"));
  tabs->addTab(new QWidget, QStringLiteral("Altro"));
  window.show();
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(tabs->currentIndex(), 1);
}

// A row without a key (Ancona has no postcode) chosen stays shown while
// the value is none: in a box of its own key until the key is set, in a
// bound one until the record moves; the rows with a key show by their key.
TEST_F(FormsTest, ARowWithoutAKeyChosenStaysShownWhileTheValueIsNone) {
  SampleData& d = sampleData();
  QWidget window;
  auto* own = new forms::DbLookupComboBox(&window);
  auto* bound = new forms::DbLookupComboBox(&window);
  for (forms::DbLookupComboBox* box : {own, bound})
    box->setListSource(&d.SourceComuni, QStringLiteral("Cap"), QStringLiteral("Comune"));
  bound->bind(&d.SourceConti, QStringLiteral("Cap"));
  window.show();
  d.TableConti.first();
  const int ancona = own->findText(QStringLiteral("Ancona"));
  ASSERT_GE(ancona, 0);
  for (forms::DbLookupComboBox* box : {own, bound}) {
    box->choose(own->findText(QStringLiteral("Roma")));
    EXPECT_EQ(box->text(), QStringLiteral("Roma"));
    box->choose(ancona);
    EXPECT_EQ(box->text(), QStringLiteral("Ancona"));
    EXPECT_TRUE(box->keyValue().isNull());
  }
  own->setKeyValue(QStringLiteral("20100"));
  EXPECT_EQ(own->text(), QStringLiteral("Milano"));
  own->choose(ancona);
  own->setKeyValue({});
  EXPECT_EQ(own->text(), QString());
  d.TableConti.next();  // an account of no postcode either
  EXPECT_EQ(bound->text(), QString());
  d.TableConti.first();
  EXPECT_EQ(bound->text(), QString());  // what the row holds: none
}

}  // namespace
}  // namespace sample

// A list of thousands of values measures a few dozen of them, the longest:
// the value it names and the width it asks for are still its longest
// value's, wherever that stands in the list.
TEST(LongestValue, ALongListIsAsWideAsItsLongestValueWhereverItStands) {
  const QString longValue = QStringLiteral("Autotrasporti Internazionali del Nord Est S.r.l.");
  for (int at : {0, 1234, 2999}) {
    QComboBox box;
    for (int i = 0; i < 3000; ++i) box.addItem(QStringLiteral("Cliente %1").arg(i, 5, 10, QChar(u'0')));
    box.setItemText(at, longValue);
    box.addItem(QStringLiteral("Cliente 77777"));
    QString longest;
    const int width = forms::widthForLongestValue(box, &longest);
    EXPECT_EQ(longest, longValue) << at;
    EXPECT_GE(width, box.fontMetrics().horizontalAdvance(longValue)) << at;
  }
}
