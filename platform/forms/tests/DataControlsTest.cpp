#include "platform/forms/LookupComboBox.h"
#include "platform/forms/tests/FormsFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <vector>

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

// The lists a window shows, closed and opened again on their first use (as
// the connection refresh does): the lookup box offers its list and shows its
// key again, the text its field, without any other call.
TEST_F(FormsTest, ControlsShowTheirListsAgainOnceTheyAreOpenedOnFirstUse) {
  Picker form;
  forms::DbLookupComboBox* box = form.DBLookupComboBox2;
  archive::Query& towns = sampleData().TableComuni;
  archive::Query& accounts = sampleData().TableConti;
  const int townCount = towns.recordCount();
  ASSERT_GT(townCount, 1);
  box->setKeyValue(2);  // Milano's Id
  ASSERT_EQ(box->text(), QStringLiteral("Milano"));
  const QString account = form.DBText1->text();
  ASSERT_FALSE(account.isEmpty());

  for (archive::Query* list : {&towns, &accounts}) list->close();
  EXPECT_EQ(box->count(), 0);
  EXPECT_EQ(form.DBText1->text(), QString());
  for (archive::Query* list : {&towns, &accounts}) list->openOnFirstUse();
  EXPECT_EQ(box->text(), QStringLiteral("Milano"));
  EXPECT_EQ(form.DBText1->text(), account);
  // Its drop-down offers every row again.
  box->showPopup();
  box->hidePopup();
  EXPECT_EQ(box->count(), townCount);
  EXPECT_EQ(box->text(), QStringLiteral("Milano"));

  for (archive::Query* list : {&towns, &accounts}) {
    list->close();
    list->open();
  }
  EXPECT_EQ(box->text(), QStringLiteral("Milano"));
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

// A number box "DBEdit1" over field F of a one-row table (F of `sqlType`,
// holding 7), set up by `setUp`, beside a second box on the same field:
// each text typed into it and the box left by Tab; a refused one is told
// (`refusal` of the text) with the focus kept on the box and no post let
// through while it holds it; the archive read back after each.
class NumberBoxTest : public FormsTest {
 protected:
  struct Typed {
    const char* typed;
    bool refused;
    QVariant stored;
  };
  void typeEach(const QString& sqlType, const std::function<void(forms::DbEdit&)>& setUp,
                std::initializer_list<Typed> cases, const std::function<QString(const QString&)>& refusal) {
    archive::Connection& c = sampleData().Connessione;
    c.execute(QStringLiteral("CREATE TABLE Righe (Id COUNTER PRIMARY KEY, F %1)").arg(sqlType));
    c.execute(QStringLiteral("INSERT INTO Righe (F) VALUES (7)"));
    archive::Query rows(&c);
    rows.setSql(QStringLiteral("select Id, F from Righe"));
    rows.open();
    forms::DataSource source;
    source.setDataSet(&rows);
    {
      forms::Form form;
      form.setObjectName(QStringLiteral("frmRighe"));
      forms::Builder ui(&form, &source);
      setUp(*ui.edit("DBEdit1", "Valore", "F"));
      ui.edit("DBEdit2", "Altro", "F");
      form.showModeless();
      Driver d(&form);
      for (const Typed& k : cases) {
        SCOPED_TRACE(k.typed);
        const auto before = prompts.messages().size();
        d.focus(QStringLiteral("DBEdit1"));
        form.findChild<forms::DbEdit*>(QStringLiteral("DBEdit1"))->selectAll();
        d.key(QStringLiteral("DBEdit1"), Qt::Key_Backspace);
        if (*k.typed) {
          ASSERT_TRUE(d.type(QStringLiteral("DBEdit1"), QString::fromUtf8(k.typed)));
        }
        d.key(QStringLiteral("DBEdit1"), Qt::Key_Tab);
        forms::testkit::settle();
        EXPECT_EQ(prompts.messages().size() > before, k.refused);
        if (k.refused) {
          EXPECT_EQ(prompts.lastText(), refusal(d.text(QStringLiteral("DBEdit1"))));
          EXPECT_EQ(d.focused(), QStringLiteral("DBEdit1"));
          // While the box holds the refused text, no save goes through without it.
          EXPECT_THROW(rows.post(), archive::ArchiveError);
          rows.cancel();
        }
        rows.post();
        EXPECT_EQ(stored(QStringLiteral("select F from Righe")), k.stored);
        rows.edit();
        rows.fieldByName(QStringLiteral("F")).setValue(7);
        rows.post();
      }
    }
    source.setDataSet(nullptr);
  }
};

// A whole-number field takes whole numbers only: a decimal typed into it is
// refused with the message, its text kept, the field's value untouched.
TEST_F(NumberBoxTest, AWholeNumberBoxRefusesADecimalInsteadOfCuttingIt) {
  typeEach(QStringLiteral("LONG"), [](forms::DbEdit&) {},
           {{"2,5", true, 7}, {"2.5", true, 7}, {"abc", true, 7}, {"3", false, 3}, {"-4", false, -4},
            {"12,0", false, 12}},
           [](const QString& text) { return QStringLiteral("'%1' non è un valore valido").arg(text); });
}

// A number past what its field's kind holds is refused in the box as every
// write refuses it, with Jet's "Overflow" naming the field, the field keeping
// its value; the ends of the range are taken.
TEST_F(NumberBoxTest, ABoxRefusesANumberPastItsFieldsKindAsTheArchiveDoes) {
  const auto overflow = [](const char* range) {
    return [range](const QString& text) {
      return QStringLiteral("Overflow: il valore %1 è fuori dall'intervallo %2 per il campo 'F'.")
          .arg(text, QString::fromUtf8(range));
    };
  };
  typeEach(QStringLiteral("BYTE"), [](forms::DbEdit&) {},
           {{"256", true, 7}, {"-1", true, 7}, {"255", false, 255}, {"0", false, 0}},
           overflow("di un Byte (da 0 a 255)"));
  sampleData().Connessione.execute(QStringLiteral("DROP TABLE Righe"));
  typeEach(QStringLiteral("SHORT"), [](forms::DbEdit&) {},
           {{"32768", true, 7}, {"-32769", true, 7}, {"-32768", false, -32768}},
           overflow("di un Integer (da -32.768 a 32.767)"));
}

// A box with bounds takes the numbers between them, ends included, and an
// empty text; one outside is refused as a text the field cannot take is,
// the message naming the box, the field keeping its value.
TEST_F(NumberBoxTest, ABoundedBoxRefusesANumberOutsideItsBounds) {
  typeEach(QStringLiteral("DOUBLE"), [](forms::DbEdit& box) { box.setBounds(0, 100, QStringLiteral("Sconto 2")); },
           {{"-0,01", true, 7}, {"100,5", true, 7}, {"1000", true, 7}, {"abc", true, 7}, {"0", false, 0},
            {"100", false, 100}, {"12,5", false, 12.5}, {"", false, QVariant()}},
           [](const QString& text) {
             return text == u"abc"
                        ? QStringLiteral("'abc' non è un valore valido")
                        : QStringLiteral("'%1' non è un valore valido per Sconto 2: deve essere compreso tra 0 e 100")
                              .arg(text);
           });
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

// A lookup over a list opened on first use (a data module's list after a
// start) reads it only when the box needs its rows: made, shown and laid
// out it reads nothing; a value shows its row read by its key alone (none
// for a key no row holds), but the list is read for it when a filter is set
// on it; its drop-down, a key typed or the wheel read it, and it then shows
// the value's row and offers every row. So too when the list is opened on
// first use after the box was made.
TEST_F(FormsTest, ALookupReadsAListOpenedOnFirstUseOnlyWhenItNeedsItsRows) {
  SampleData& d = sampleData();
  using Use = std::function<void(forms::DbLookupComboBox&)>;
  const Use dropDown = [](forms::DbLookupComboBox& box) {
    box.showPopup();
    box.hidePopup();
  };
  struct Case {
    const char* what;
    QString filter;  // set on the list before it is read
    std::vector<Use> uses;
    bool read;       // the list read afterwards
    int rows;        // the box's rows then
    QString shown;
  };
  const Use milano = [](forms::DbLookupComboBox& box) { box.setKeyValue(2); };
  const std::vector<Case> cases{
      {"a value to show", {}, {milano}, false, 1, QStringLiteral("Milano")},
      {"a key no row holds", {}, {[](forms::DbLookupComboBox& box) { box.setKeyValue(99); }}, false, 0, QString()},
      {"a value, then none", {}, {milano, [](forms::DbLookupComboBox& box) { box.setKeyValue({}); }}, false, 0,
       QString()},
      {"a value of a filtered list", QStringLiteral("Provincia <> 'RM'"), {milano}, true, 4, QStringLiteral("Milano")},
      {"a value, then the drop-down", {}, {milano, dropDown}, true, 5, QStringLiteral("Milano")},
      {"the drop-down", {}, {dropDown}, true, 5, QString()},
      {"a key typed", {}, {[](forms::DbLookupComboBox& box) { QTest::keyClick(&box, Qt::Key_R); }}, true, 5,
       QStringLiteral("Roma")},
      {"the wheel",
       {},
       {[](forms::DbLookupComboBox& box) {
         const QPointF at(box.rect().center());
         QWheelEvent wheel(at, box.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
         QApplication::sendEvent(&box, &wheel);
       }},
       true,
       5,
       QStringLiteral("Ancona")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    d.TableComuni.close();
    d.TableComuni.setFilter(c.filter);
    d.TableComuni.openOnFirstUse();
    QWidget window;
    auto* box = new forms::DbLookupComboBox(&window);
    box->setListSource(&d.SourceComuni, QStringLiteral("Id"), QStringLiteral("Comune"));
    window.show();
    QApplication::processEvents();
    box->sizeHint();
    box->setKeyValue({});
    EXPECT_TRUE(d.TableComuni.readPending());
    EXPECT_EQ(box->count(), 0);
    box->setFocus();
    for (const Use& use : c.uses) use(*box);
    EXPECT_EQ(d.TableComuni.readPending(), !c.read);
    EXPECT_EQ(box->count(), c.rows);
    EXPECT_EQ(box->text(), c.shown);
    EXPECT_EQ(box->currentText(), c.shown);
  }
  d.TableComuni.setFilter(QString());

  // A box made while its list was closed, the list then opened on first
  // use (as a connection's refresh leaves it): the same.
  d.TableComuni.close();
  QWidget window;
  auto* box = new forms::DbLookupComboBox(&window);
  box->setListSource(&d.SourceComuni, QStringLiteral("Id"), QStringLiteral("Comune"));
  window.show();
  d.TableComuni.openOnFirstUse();
  milano(*box);
  EXPECT_TRUE(d.TableComuni.readPending());
  EXPECT_EQ(box->text(), QStringLiteral("Milano"));
  dropDown(*box);
  EXPECT_FALSE(d.TableComuni.readPending());
  EXPECT_EQ(box->count(), 5);
  EXPECT_EQ(box->text(), QStringLiteral("Milano"));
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
