// The values of a column read on demand: in order, a page at a time as the
// list asks, a tail sharing the rows, and no read left open between pages.
#include "platform/forms/ValueListModel.h"

#include "platform/forms/testkit/TestKit.h"
#include "testsupport/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QIdentityProxyModel>
#include <QTest>
#include <QWheelEvent>
#include <atomic>
#include <gtest/gtest.h>

namespace {

class ValueListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.file(QStringLiteral("archivio.mdb"));
    archive::createEmptyArchive(path);
    connection.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    connection.execute(QStringLiteral("CREATE TABLE Voci (Id COUNTER PRIMARY KEY, Nome TEXT(20), Data DATETIME)"));
    archive::TransactionGuard rows(connection);
    // 1,000 names, each twice, in no order, and a null.
    for (int i = 0; i < 2000; ++i)
      connection.execute(QStringLiteral("INSERT INTO Voci (Nome, Data) VALUES ('N%1', #1/%2/2024#)")
                             .arg((i * 7919) % 1000, 4, 10, QChar(u'0'))
                             .arg(i % 28 + 1));
    connection.execute(QStringLiteral("INSERT INTO Voci (Nome) VALUES (Null)"));
    rows.commit();
  }
  // The pages of the column; `opened` counts the pages read (on the list's
  // own connection, not the statement prepared here for the kind).
  forms::ValueListModel::Pages pages(const QString& column, std::atomic<int>* opened = nullptr,
                                     const QString& table = QStringLiteral("Voci")) {
    const auto values = forms::ValueListModel::distinctValues(
        column, [table](archive::Connection& on, const QString& head, const QString& tail, const QVariantList& bound) {
          return std::make_unique<archive::RowReader>(
              on, head + QStringLiteral(" from (select * from ") + table + QStringLiteral(")") + tail, bound);
        });
    return [this, opened, values](archive::Connection& on, const forms::ValueListModel::Bound& bound) {
      if (opened && &on != &connection) ++*opened;
      return values(on, bound);
    };
  }
  // Lets the page under way arrive.
  [[nodiscard]] static bool read(const forms::ValueListModel& list) {
    return QTest::qWaitFor([&list] { return !list.reading(); }, 10'000);
  }
  // Reads the page in front; the rows it added.
  static int earlier(forms::ValueListModel& list) {
    const int before = list.rowCount();
    list.fetchEarlier();
    EXPECT_TRUE(read(list));
    return list.rowCount() - before;
  }
  // Every value, read to the end both ways.
  static QStringList readToEnd(forms::ValueListModel& list) {
    while (list.canFetchMore() || list.canFetchEarlier()) {
      if (list.canFetchMore()) list.fetchMore();
      else list.fetchEarlier();
      if (!read(list)) break;
    }
    return rows(list);
  }
  static QStringList rows(const QAbstractItemModel& model) {
    QStringList texts;
    for (int i = 0; i < model.rowCount(); ++i) texts << model.data(model.index(i, 0)).toString();
    return texts;
  }
  static std::optional<QString> text(const archive::RowReader& row) { return row.text(0); }
  QStringList all() const {
    QStringList names;
    for (int i = 0; i < 1000; ++i) names << QStringLiteral("N%1").arg(i, 4, 10, QChar(u'0'));
    return names;
  }

  testsupport::TempDir dir;
  QString path;
  archive::Connection connection;
};

TEST_F(ValueListModelTest, AValuePageAtATimeInOrderAndATailSharesThem) {
  std::atomic<int> opened = 0;
  forms::ValueListModel values(connection, pages(QStringLiteral("Nome"), &opened), text);
  ASSERT_TRUE(read(values));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(values.kind(), archive::FieldKind::String);
  ASSERT_EQ(values.rowCount(), forms::ValueListModel::kPage);
  EXPECT_EQ(values.data(values.index(0)).toString(), QStringLiteral("N0000"));
  forms::ValueListModel tail(values, 250);
  EXPECT_EQ(tail.rowCount(), 6);
  EXPECT_EQ(tail.data(tail.index(0)).toString(), QStringLiteral("N0250"));
  ASSERT_TRUE(tail.canFetchMore());
  tail.fetchMore();
  ASSERT_TRUE(read(tail));
  EXPECT_EQ(opened, 2);
  // One read for both, of twice the first page's values.
  EXPECT_EQ(values.rowCount(), 3 * forms::ValueListModel::kPage);
  EXPECT_EQ(tail.rowCount(), 3 * forms::ValueListModel::kPage - 250);
  EXPECT_EQ(readToEnd(values), all());
  EXPECT_EQ(readToEnd(tail), all().mid(250));
  EXPECT_FALSE(values.canFetchMore());
}

// A list read to its end page after page, the later pages each read while
// the one before is taken in: every value once, in order, none lost or
// given twice where a page ends, also where a value has more rows than the
// reader steps over before a seek (each spelled two ways). A list moved to
// a typed value meanwhile reads at once, and the list it came from, still
// offered by the to-box, reads on to its end all the same.
TEST_F(ValueListModelTest, EveryValueOnceInOrderAcrossThePagesReadAhead) {
  connection.execute(QStringLiteral("CREATE TABLE Codici (Id COUNTER PRIMARY KEY, Codice TEXT(10))"));
  connection.execute(QStringLiteral("CREATE INDEX Codici_Codice ON Codici (Codice)"));
  constexpr int kValues = 9000;  // six pages, from 256 values to 8,192
  QStringList codes;
  {
    archive::TransactionGuard rows(connection);
    archive::Command insert(connection);
    insert.setCommandText(QStringLiteral("INSERT INTO Codici (Codice) VALUES (?)"));
    for (int i = 0; i < kValues; ++i) {
      codes << QStringLiteral("C%1").arg((i * 7919) % kValues, 5, 10, QChar(u'0'));
      for (int row = 0; row < (i % 97 == 0 ? 12 : 1); ++row) {
        insert.clearParameters();
        insert.addParameter(row % 2 ? codes.back().toLower() : codes.back());
        insert.execute();
      }
    }
    rows.commit();
  }
  codes.sort();
  const auto upper = [](QStringList texts) {
    for (QString& text : texts) text = text.toUpper();
    return texts;
  };
  for (const bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "a jump after three pages" : "read to the end");
    std::atomic<int> opened = 0;
    forms::ValueListModel values(connection, pages(QStringLiteral("Codice"), &opened, QStringLiteral("Codici")), text);
    forms::ValueListModel to(values, 0);
    ASSERT_TRUE(read(values));
    std::unique_ptr<forms::ValueListModel> moved;
    if (jump) {
      for (int page = 0; page < 2; ++page) {
        values.fetchMore();
        ASSERT_TRUE(read(values));
      }
      moved = std::make_unique<forms::ValueListModel>(values, QVariant(QStringLiteral("C05000")));
      ASSERT_TRUE(read(*moved));
      ASSERT_GT(moved->rowCount(), 0);
      EXPECT_EQ(moved->data(moved->index(0)).toString(), QStringLiteral("C05000"));
    }
    EXPECT_EQ(upper(readToEnd(values)), codes);
    EXPECT_EQ(upper(rows(to)), codes);
    if (!jump) {
      EXPECT_EQ(opened, 6);  // no read past the last page
    } else {
      EXPECT_EQ(upper(readToEnd(*moved)), codes);
    }
  }
}

// Between pages no read stays open: another workstation writes and commits
// while the list is half read.
TEST_F(ValueListModelTest, NoReadStaysOpenBetweenPages) {
  forms::ValueListModel values(connection, pages(QStringLiteral("Nome")), text);
  ASSERT_TRUE(read(values));
  archive::Connection other;
  other.open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
  other.beginTransaction();
  other.execute(QStringLiteral("INSERT INTO Voci (Nome) VALUES ('N9999')"));
  EXPECT_NO_THROW(other.commit());
  EXPECT_EQ(readToEnd(values).size(), 1001);
}

// In a combo box the list grows as its rows are asked for, and the values
// from a chosen one on go to another box.
TEST_F(ValueListModelTest, ComboBoxesOfferTheValuesAndTheirTail) {
  QObject window;
  QComboBox from, to;
  from.setEditable(true);
  forms::offerValues(&from, new forms::ValueListModel(connection, pages(QStringLiteral("Data")), text, &window), &window);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(from.count(), 28);
  EXPECT_EQ(from.completer(), nullptr);  // which would read every page at once
  EXPECT_EQ(from.itemText(0), QStringLiteral("01/01/2024"));
  EXPECT_EQ(from.currentIndex(), -1);
  forms::offerValuesFrom(&from, 26, &to, &window);
  EXPECT_EQ(to.count(), 2);
  EXPECT_EQ(to.itemText(1), QStringLiteral("28/01/2024"));
  forms::offerYesNo({&from, &to}, &window);
  EXPECT_EQ(from.count(), 2);
  EXPECT_EQ(to.itemText(0), QStringLiteral("Si"));
}

// A value looked for: the list starts at the first value at or after it
// (one read), reads on down as it scrolls and up in front of it, every value
// still there once, in order.
TEST_F(ValueListModelTest, AJumpLandsOnTheFirstValueAtOrAfterAndReadsOnBothWays) {
  struct Case {
    QString typed;
    int landing;  // the index in all() of the value landed on; 1000 for none
  } const cases[] = {{QStringLiteral("N0500"), 500}, {QStringLiteral("N05"), 500}, {QStringLiteral("N0500x"), 501},
                     {QStringLiteral("A"), 0},       {QStringLiteral("N0999"), 999}, {QStringLiteral("O"), 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    std::atomic<int> opened = 0;
    forms::ValueListModel values(connection, pages(QStringLiteral("Nome"), &opened), text);
    const std::optional<QVariant> value = values.typedValue(c.typed);
    ASSERT_TRUE(value);
    ASSERT_TRUE(read(values));
    opened = 0;
    forms::ValueListModel moved(values, value);
    ASSERT_TRUE(read(moved));
    EXPECT_EQ(opened, 1);  // one read lands it
    const QStringList landed = rows(moved);
    ASSERT_EQ(landed, all().mid(c.landing, forms::ValueListModel::kPage));
    // Scrolling up reads the neighbours in front, in order.
    const int added = earlier(moved);
    EXPECT_EQ(added, std::min(c.landing, int(forms::ValueListModel::kPage)));
    EXPECT_EQ(rows(moved).mid(0, added + 1), all().mid(c.landing - added, added + 1));
    if (c.landing < 1000) {
      EXPECT_EQ(moved.data(moved.index(added)).toString(), all()[c.landing]);
    }
    EXPECT_EQ(readToEnd(moved), all());
    EXPECT_FALSE(moved.canFetchEarlier());
  }
}

// Texts as stored, whatever they hold: quotes, brackets, the word Null; a
// stored Null is no value; dates and numbers read in the regional form.
TEST_F(ValueListModelTest, AJumpKeepsTheValuesExact) {
  connection.execute(QStringLiteral("CREATE TABLE Nomi (Id COUNTER PRIMARY KEY, Nome TEXT(30), Importo DOUBLE, Data DATETIME)"));
  const QStringList names = {QStringLiteral("Alfa"),   QStringLiteral("Null"),  QStringLiteral("Nulla"),
                             QStringLiteral("O'Brien"), QStringLiteral("O''Neil"), QStringLiteral("[x]"),
                             QStringLiteral("Zeta")};
  for (int i = 0; i < int(names.size()); ++i)
    archive::Execute(connection, QStringLiteral("INSERT INTO Nomi (Nome, Importo, Data) VALUES (?, ?, ?)"),
                       {names[i], 0.5 + i * 10, QDateTime(QDate(2024, 3, 10 + i), QTime(9, 30))});
  connection.execute(QStringLiteral("INSERT INTO Nomi (Nome, Importo, Data) VALUES (Null, Null, Null)"));
  // Each stored text typed lands on itself, a prefix on the first text
  // it starts; in front of it the texts before it in the archive's order.
  forms::ValueListModel texts(connection, pages(QStringLiteral("Nome"), nullptr, QStringLiteral("Nomi")), text);
  const QStringList stored = readToEnd(texts);
  QStringList sorted = stored;
  sorted.sort();
  QStringList typedNames = names;
  typedNames.sort();
  EXPECT_EQ(sorted, typedNames);  // every text once, the stored Null none of them
  const std::pair<QString, QString> typed[] = {
      {QStringLiteral("Null"), QStringLiteral("Null")},       {QStringLiteral("Nu"), QStringLiteral("Null")},
      {QStringLiteral("Nulla"), QStringLiteral("Nulla")},     {QStringLiteral("O'Brien"), QStringLiteral("O'Brien")},
      {QStringLiteral("O''Neil"), QStringLiteral("O''Neil")}, {QStringLiteral("["), QStringLiteral("[x]")},
      {QStringLiteral("Z"), QStringLiteral("Zeta")}};
  for (const auto& [what, landing] : typed) {
    SCOPED_TRACE(what.toStdString());
    const std::optional<QVariant> value = texts.typedValue(what);
    ASSERT_TRUE(value);
    forms::ValueListModel moved(texts, value);
    ASSERT_TRUE(read(moved));
    EXPECT_EQ(rows(moved), stored.mid(stored.indexOf(landing)));
    while (earlier(moved) > 0) {
    }
    EXPECT_EQ(rows(moved), stored);
  }
  struct Case {
    QString column;
    QString typed;
    QStringList landed;  // the whole list from the value landed on
    QStringList before;  // and the values in front of it
  } const cases[] = {
      {QStringLiteral("Importo"), QStringLiteral("20,5"), {"20,5", "30,5", "40,5", "50,5", "60,5"}, {"0,5", "10,5"}},
      {QStringLiteral("Importo"), QStringLiteral("11"), {"20,5", "30,5", "40,5", "50,5", "60,5"}, {"0,5", "10,5"}},
      {QStringLiteral("Data"), QStringLiteral("15/03/2024"), {"15/03/2024 09:30:00", "16/03/2024 09:30:00"},
       {"10/03/2024 09:30:00", "11/03/2024 09:30:00", "12/03/2024 09:30:00", "13/03/2024 09:30:00",
        "14/03/2024 09:30:00"}},
      {QStringLiteral("Data"), QStringLiteral("15/03/2024 09:30"), {"15/03/2024 09:30:00", "16/03/2024 09:30:00"},
       {"10/03/2024 09:30:00", "11/03/2024 09:30:00", "12/03/2024 09:30:00", "13/03/2024 09:30:00",
        "14/03/2024 09:30:00"}},
      {QStringLiteral("Data"), QStringLiteral("15/03/2024 09:31"), {"16/03/2024 09:30:00"},
       {"10/03/2024 09:30:00", "11/03/2024 09:30:00", "12/03/2024 09:30:00", "13/03/2024 09:30:00",
        "14/03/2024 09:30:00", "15/03/2024 09:30:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.column + u' ' + c.typed).toStdString());
    forms::ValueListModel values(connection, pages(c.column, nullptr, QStringLiteral("Nomi")), text);
    const std::optional<QVariant> value = values.typedValue(c.typed);
    ASSERT_TRUE(value);
    forms::ValueListModel moved(values, value);
    ASSERT_TRUE(read(values));
    ASSERT_TRUE(read(moved));
    EXPECT_EQ(rows(moved), c.landed);
    earlier(moved);
    EXPECT_EQ(rows(moved), c.before + c.landed);
    EXPECT_EQ(rows(moved), rows(values));
    EXPECT_FALSE(moved.canFetchEarlier());
  }
  forms::ValueListModel dates(connection, pages(QStringLiteral("Data"), nullptr, QStringLiteral("Nomi")), text);
  EXPECT_FALSE(dates.typedValue(QStringLiteral("15/03")));  // no date: the list stays where it is
  forms::ValueListModel numbers(connection, pages(QStringLiteral("Importo"), nullptr, QStringLiteral("Nomi")), text);
  EXPECT_FALSE(numbers.typedValue(QStringLiteral("abc")));
}

// In the boxes: typing moves the list, the text stays as typed; the to-box
// offers the values from the one chosen, and a jump in it never goes below
// that; scrolling the list up reads the values in front.
TEST_F(ValueListModelTest, TypingInABoxMovesItsListAndScrollingUpReadsTheEarlierValues) {
  QWidget window;
  auto* from = new QComboBox(&window);
  auto* to = new QComboBox(&window);
  for (QComboBox* box : {from, to}) {
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
  }
  window.show();
  forms::offerValues(from, new forms::ValueListModel(connection, pages(QStringLiteral("Nome")), text, &window),
                     &window);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  forms::offerValuesFrom(from, 0, to, &window);
  from->setFocus();
  QTest::keyClicks(from->lineEdit(), QStringLiteral("N07"));
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(from->currentText(), QStringLiteral("N07"));
  EXPECT_EQ(from->lineEdit()->cursorPosition(), 3);
  EXPECT_EQ(from->currentIndex(), -1);
  EXPECT_EQ(from->itemText(0), QStringLiteral("N0700"));
  QTest::keyClicks(from->lineEdit(), QStringLiteral("5"));
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(from->itemText(0), QStringLiteral("N0750"));
  // The to-box from the chosen N0760 on: a jump below it lands on it.
  from->setCurrentIndex(10);
  forms::offerValuesFrom(from, from->currentIndex(), to, &window);
  EXPECT_EQ(to->itemText(0), QStringLiteral("N0760"));
  QTest::keyClicks(to->lineEdit(), QStringLiteral("N01"));
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(to->itemText(0), QStringLiteral("N0760"));
  EXPECT_EQ(to->currentText(), QStringLiteral("N01"));
  QTest::keyClick(to->lineEdit(), Qt::Key_Backspace);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  QTest::keyClicks(to->lineEdit(), QStringLiteral("9"));
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(to->itemText(0), QStringLiteral("N0900"));
  auto* toValues = qobject_cast<forms::ValueListModel*>(to->model());
  ASSERT_NE(toValues, nullptr);
  EXPECT_EQ(readToEnd(*toValues), all().mid(760));

  // The from-box's list, opened on the value landed on, scrolled up.
  from->lineEdit()->clear();
  QTest::keyClicks(from->lineEdit(), QStringLiteral("N0600"));
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(from->itemText(0), QStringLiteral("N0600"));
  from->showPopup();
  QAbstractItemView* view = from->view();
  QTest::qWait(10);
  EXPECT_EQ(view->indexAt(QPoint(1, 1)).data().toString(), QStringLiteral("N0600"));
  QWheelEvent up(QPointF(5, 5), view->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &up);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(from->itemText(0), all()[600 - forms::ValueListModel::kPage]);
  EXPECT_EQ(from->itemText(forms::ValueListModel::kPage), QStringLiteral("N0600"));
  // The rows shown stay near the value landed on, the earlier ones above.
  const int top = view->indexAt(QPoint(1, 1)).row();
  EXPECT_GT(top, forms::ValueListModel::kPage - 10);
  EXPECT_LE(top, forms::ValueListModel::kPage);
  from->hidePopup();
  // An empty box offers the list from its first value again.
  from->lineEdit()->selectAll();
  QTest::keyClick(from->lineEdit(), Qt::Key_Delete);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  EXPECT_EQ(from->itemText(0), QStringLiteral("N0000"));
}

// The dropped-down list of a box of values, as the user works it: Down and
// Page Down move through the rows and Enter chooses one, the wheel scrolls
// it, a click chooses the row under the mouse; each choice tells the box.
TEST_F(ValueListModelTest, AValueIsChosenInTheDroppedListByKeysWheelAndMouse) {
  QWidget window;
  auto* box = new QComboBox(&window);
  box->setEditable(true);
  box->resize(200, box->sizeHint().height());
  window.show();
  forms::offerValues(box, new forms::ValueListModel(connection, pages(QStringLiteral("Nome")), text, &window), &window);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  QSignalSpy chosen(box, &QComboBox::activated);
  box->setCurrentIndex(3);
  box->showPopup();
  QAbstractItemView* view = box->view();
  forms::testkit::settle();
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->currentIndex().row(), 4);
  QTest::keyClick(view, Qt::Key_PageDown);
  const int paged = view->currentIndex().row();
  EXPECT_GT(paged, 5);
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(box->currentIndex(), paged);
  EXPECT_EQ(box->currentText(), all()[paged]);
  ASSERT_EQ(chosen.count(), 1);

  box->showPopup();
  forms::testkit::settle();
  const int top = view->indexAt(QPoint(1, 1)).row();
  QWheelEvent down(QPointF(5, 5), view->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &down);
  EXPECT_EQ(view->indexAt(QPoint(1, 1)).row(), top + QApplication::wheelScrollLines());
  const QModelIndex under = view->indexAt(QPoint(5, view->visualRect(view->model()->index(top, 0)).height() * 2 + 2));
  ASSERT_TRUE(under.isValid());
  const QPoint at = view->visualRect(under).center();
  QTest::mouseMove(view->viewport(), at);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(box->currentIndex(), under.row());
  EXPECT_EQ(box->currentText(), all()[under.row()]);
  EXPECT_EQ(chosen.count(), 2);
}

// The values as a list offers them, counting the rows of them that the
// list's view reads (an index made of a row, its text or its size asked).
class TouchCount : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override {
    ++touched;
    return QIdentityProxyModel::index(row, column, parent);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    ++touched;
    return QIdentityProxyModel::data(index, role);
  }
  mutable int touched = 0;
};

// A box's list scrolled down page after page, each page twice the one
// before up to kMostRows: the page that comes after 30,000 values costs the
// view no more rows than the first page did, so that no page holds the
// window longer for the values read before it or for its own length.
TEST_F(ValueListModelTest, APageScrolledAfterThirtyThousandValuesCostsWhatTheFirstDid) {
  constexpr int kValues = 40000;
  connection.execute(QStringLiteral("CREATE TABLE Codici (Id COUNTER PRIMARY KEY, Codice TEXT(10))"));
  {
    archive::TransactionGuard rows(connection);
    archive::Command insert(connection);
    insert.setCommandText(QStringLiteral("INSERT INTO Codici (Codice) VALUES (?)"));
    for (int i = 0; i < kValues; ++i) {
      insert.clearParameters();
      insert.addParameter(QStringLiteral("S%1").arg(i, 6, 10, QChar(u'0')));
      insert.execute();
    }
    rows.commit();
  }
  QWidget window;
  auto* box = new QComboBox(&window);
  box->setEditable(true);
  window.show();
  const auto codes = pages(QStringLiteral("Codice"), nullptr, QStringLiteral("Codici"));
  auto* values = new TouchCount(&window);
  values->setSourceModel(new forms::ValueListModel(connection, codes, text, &window));
  forms::offerValues(box, values, &window);
  ASSERT_TRUE(forms::testkit::valuesRead(&window));
  box->showPopup();
  QAbstractItemView* view = box->view();
  forms::testkit::settle();
  // The next page, as the list is scrolled to its last row: the rows the
  // view read for it, the page laid out.
  int rows = 2 * forms::ValueListModel::kPage;  // of the page after the first
  const auto nextPage = [&] {
    const int before = box->count();
    values->touched = 0;
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_TRUE(forms::testkit::valuesRead(&window));
    forms::testkit::settle();
    EXPECT_EQ(box->count(), std::min(before + rows, kValues));
    rows = std::min(2 * rows, int(forms::ValueListModel::kMostRows));
    return values->touched;
  };
  const int first = nextPage();
  while (box->count() < 30000 && !HasFailure()) nextPage();
  EXPECT_LE(nextPage(), first);
  box->hidePopup();
}

}  // namespace

namespace {

// The towns and dates of 3,000 rows over 40 towns, each town in three
// spellings ("Roma", "ROMA", "roma": one value to the archive), some
// without a town or a date, some dated blank (before 1900), each row of one
// of three customers. A value list of an indexed column reads it by seeks
// of its index: it must offer what the statement's distinct values are, in
// the same order, whatever the bound.
class IndexedValueListTest : public ValueListModelTest {
 protected:
  void SetUp() override {
    ValueListModelTest::SetUp();
    connection.execute(
        QStringLiteral("CREATE TABLE Luoghi (Id COUNTER PRIMARY KEY, Comune TEXT(30), Data DATETIME, Cliente LONG, "
                       "Nota TEXT(30))"));
    connection.execute(QStringLiteral("CREATE INDEX Luoghi_Comune ON Luoghi (Comune)"));
    connection.execute(QStringLiteral("CREATE INDEX Luoghi_Data ON Luoghi (Data)"));
    archive::TransactionGuard rows(connection);
    archive::Command insert(connection);
    insert.setCommandText(QStringLiteral("INSERT INTO Luoghi (Comune, Data, Cliente, Nota) VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < 3000; ++i) {
      QString town = QStringLiteral("Comune %1").arg((i * 7) % 40, 2, 10, QChar(u'0'));
      if (i % 3 == 1) town = town.toUpper();
      if (i % 3 == 2) town = town.toLower();
      const QVariant place = i % 97 == 0 ? QVariant() : QVariant(town);
      QVariant day = QDateTime(QDate(2020, 1, 1).addDays((i * 13) % 500), QTime(8, 0));
      if (i % 89 == 0) day = QVariant();
      if (i % 101 == 0) day = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
      insert.clearParameters();
      for (const QVariant& v : {place, day, QVariant(i % 3), QVariant(QStringLiteral("Nota %1").arg(i % 50))})
        insert.addParameter(v);
      insert.execute();
    }
    rows.commit();
  }
  // The pages of the column of the statement.
  static forms::ValueListModel::Pages pagesOver(const QString& column, const QString& statement) {
    return forms::ValueListModel::distinctValues(
        column, [statement](archive::Connection& on, const QString& head, const QString& tail,
                            const QVariantList& values) {
          return std::make_unique<archive::RowReader>(on, head + QStringLiteral(" from (") + statement + u')' + tail,
                                                      values);
        });
  }
  // Blank dates left out, as the filter windows leave them.
  static std::optional<QString> shown(const archive::RowReader& row) {
    if (row.kind(0) == archive::FieldKind::DateTime &&
        row.value(0).toDateTime() <= QDateTime(QDate(1900, 1, 1), QTime(0, 0)))
      return std::nullopt;
    return row.text(0);
  }
  // The pages as the engine's distinct values of each page, read at once.
  static forms::ValueListModel::Pages enginePages(const QString& column, const QString& statement) {
    return [column, statement](archive::Connection& on, const forms::ValueListModel::Bound& bound) {
      static constexpr const char* kCondition[] = {" is not null", " > ?", " >= ?", " < ?"};
      QString text = QStringLiteral("select distinct top %1 [%2] from (%3) where [%2]")
                         .arg(bound.rows)
                         .arg(column, statement) +
                     QLatin1String(kCondition[bound.kind]);
      QVariantList values;
      if (bound.kind != forms::ValueListModel::Bound::First) values << bound.value;
      if (bound.floor) {
        text += QStringLiteral(" and [%1] >= ?").arg(column);
        values << *bound.floor;
      }
      text += QStringLiteral(" order by [%1]").arg(column);
      if (bound.kind == forms::ValueListModel::Bound::Before) text += QStringLiteral(" desc");
      return std::make_unique<archive::RowReader>(on, text, values);
    };
  }
  // The statement's distinct values read whole by the engine, in order.
  QStringList distinct(const QString& column, const QString& statement) {
    archive::RowReader all(connection, QStringLiteral("select distinct [%1] from (%2) where [%1] is not null order by [%1]")
                                           .arg(column, statement));
    QStringList texts;
    while (all.next())
      if (const auto text = shown(all)) texts << *text;
    return texts;
  }
};

// From the first value: the statement's distinct values; from a value typed
// (both ways), and within a tail (the values from one on): the same values
// as the engine's distinct values of each page.
TEST_F(IndexedValueListTest, OffersTheStatementsDistinctValuesInTheirOrder) {
  struct Case {
    const char* column;
    const char* statement;
    const char* typed;  // a value in the middle
  };
  for (const Case& c : {Case{"Comune", "select * from Luoghi", "comune 2"},
                        Case{"Comune", "select Comune, Cliente from Luoghi where Cliente = 2", "COMUNE 17"},
                        Case{"Comune", "select L.Comune, L.Data from Luoghi AS L where L.Cliente <> 1", "Comune 30"},
                        Case{"Data", "select * from Luoghi", "15/06/2020"},
                        Case{"Data", "select Data from Luoghi where Cliente = 1 and Comune like 'comune 1%'",
                             "01/03/2020"},
                        Case{"Nota", "select * from Luoghi where Cliente = 0", "Nota 3"}}) {
    const QString column = QString::fromUtf8(c.column);
    const QString statement = QString::fromUtf8(c.statement);
    SCOPED_TRACE((statement + u' ' + column).toStdString());
    const QStringList expected = distinct(column, statement);
    ASSERT_GT(expected.size(), 10);
    forms::ValueListModel values(connection, pagesOver(column, statement), shown);
    ASSERT_TRUE(read(values));
    EXPECT_EQ(readToEnd(values), expected);
    EXPECT_EQ(values.rowCount(), expected.size());

    // A value typed, the values before it read backwards (the spelling
    // of a value, of its rows, is the first met either way).
    const std::optional<QVariant> typed = values.typedValue(QString::fromUtf8(c.typed));
    ASSERT_TRUE(typed);
    forms::ValueListModel engine(connection, enginePages(column, statement), shown);
    ASSERT_TRUE(read(engine));
    forms::ValueListModel jumped(values, *typed);
    forms::ValueListModel engineJumped(engine, *typed);
    ASSERT_TRUE(read(jumped));
    ASSERT_TRUE(read(engineJumped));
    ASSERT_GT(jumped.rowCount(), 0);
    EXPECT_GT(readToEnd(jumped).size(), 0);
    EXPECT_EQ(rows(jumped), readToEnd(engineJumped));
    EXPECT_EQ(rows(jumped).size(), expected.size());

    // A tail from the fifth value on, a value typed in it: nothing below
    // its first value, read either way.
    forms::ValueListModel tail(values, 4);
    forms::ValueListModel engineTail(engine, 4);
    forms::ValueListModel within(tail, *typed);
    forms::ValueListModel engineWithin(engineTail, *typed);
    ASSERT_TRUE(read(within));
    ASSERT_TRUE(read(engineWithin));
    EXPECT_EQ(readToEnd(within), readToEnd(engineWithin));
    EXPECT_EQ(rows(within).size(), expected.size() - 4);
  }
}

}  // namespace
