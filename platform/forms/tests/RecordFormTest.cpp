#include "platform/forms/tests/FormsFixture.h"

#include "platform/forms/Behaviour.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>

using forms::testkit::Driver;

namespace sample {
namespace {

// The record form on the first account, shown as its list shows it.
class RecordFormTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    sampleData().TableConti.first();
    form = frmContoDett.get();
    form->modified = false;
    driver = std::make_unique<Driver>(form);
  }
  void TearDown() override {
    driver.reset();
    FormsTest::TearDown();
  }
  QString field(const char* name) { return sampleData().TableConti.fieldByName(QString::fromLatin1(name)).asString(); }

  TfrmContoDett* form = nullptr;
  std::unique_ptr<Driver> driver;
};

TEST_F(RecordFormTest, ShowingARowIsNotAChangeOneKeystrokeIs) {
  QSignalSpy edits(form->DBEdit1, &forms::DbEdit::userChanged);
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit1")), QStringLiteral("Unicredit"));
  EXPECT_EQ(driver->text(QStringLiteral("DBLookupComboBox1")), QStringLiteral("Roma"));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("1.500,50"));
  EXPECT_EQ(driver->text(QStringLiteral("DBCheckBox1")), QStringLiteral("1"));
  // Moving to another row shows it, still without a change.
  sampleData().TableConti.next();
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit1")), QStringLiteral("Banca Sella"));
  EXPECT_EQ(driver->text(QStringLiteral("DBLookupComboBox1")), QStringLiteral("Torino"));
  EXPECT_EQ(edits.count(), 0);
  EXPECT_FALSE(form->modified);
  EXPECT_EQ(sampleData().TableConti.state(), archive::DataSetState::Browse);

  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit1"), QStringLiteral("x")));
  EXPECT_EQ(edits.count(), 1);
  EXPECT_TRUE(form->modified);
  EXPECT_EQ(sampleData().TableConti.state(), archive::DataSetState::Edit);
  EXPECT_EQ(field("Descrizione"), QStringLiteral("Banca Sellax"));
}

TEST_F(RecordFormTest, EditAndPostThroughTheControls) {
  driver->focus(QStringLiteral("DBEdit1"));
  form->DBEdit1->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit1"), QStringLiteral("Banca d'Alba")));
  form->DBEdit28->selectAll();
  // "." typed in a field with decimals is the decimal comma.
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), QStringLiteral("12.5")));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("12,5"));
  ASSERT_TRUE(driver->click(QStringLiteral("DBCheckBox1")));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("12,50"));
  ASSERT_TRUE(driver->type(QStringLiteral("DBMemo1"), QStringLiteral("prima riga")));
  EXPECT_EQ(form->DBEdit1->maxLength(), 40);  // the field's TEXT(40)

  ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(sampleData().TableConti.state(), archive::DataSetState::Browse);
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from Conti where Id = 1")).toString(),
            QStringLiteral("Banca d'Alba"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Saldo from Conti where Id = 1")).toDouble(), 12.5);
  EXPECT_EQ(stored(QStringLiteral("select Attivo from Conti where Id = 1")).toInt(), 0);
  EXPECT_EQ(stored(QStringLiteral("select Note from Conti where Id = 1")).toString(), QStringLiteral("prima riga"));
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(RecordFormTest, LookupMovesItsListCursorCopiesAndClearsOnDelete) {
  archive::Query& towns = sampleData().TableComuni;
  ASSERT_TRUE(driver->choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Milano")));
  // The handler read the row chosen: the list cursor is on it.
  EXPECT_EQ(towns.fieldByName(QStringLiteral("Comune")).asString(), QStringLiteral("Milano"));
  EXPECT_EQ(field("Comune"), QStringLiteral("Milano"));
  EXPECT_EQ(field("Cap"), QStringLiteral("20100"));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit8")), QStringLiteral("MI"));
  EXPECT_TRUE(form->modified);

  // A town without postcode keeps the previous one.
  ASSERT_TRUE(driver->choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Ancona")));
  EXPECT_EQ(towns.recNo(), 1);
  EXPECT_EQ(field("Cap"), QStringLiteral("20100"));
  EXPECT_EQ(field("Provincia"), QStringLiteral("AN"));

  // Down moves on without choosing another town.
  driver->key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Down);
  EXPECT_EQ(driver->focused(), QStringLiteral("DBEdit13"));
  EXPECT_EQ(field("Comune"), QStringLiteral("Ancona"));

  QSignalSpy cleared(form->DBLookupComboBox1, &forms::DbLookupComboBox::cleared);
  driver->key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Delete);
  EXPECT_EQ(cleared.count(), 1);
  EXPECT_TRUE(sampleData().TableConti.fieldByName(QStringLiteral("Comune")).isNull());
  EXPECT_EQ(field("Cap"), QString());
  EXPECT_EQ(driver->text(QStringLiteral("DBLookupComboBox1")), QString());
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit7")), QString());
  EXPECT_EQ(form->DBLookupComboBox1->maxVisibleItems(), 15);

  // Where the form does not allow it, Delete leaves the value alone.
  ASSERT_TRUE(driver->choose(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Roma")));
  form->DBLookupComboBox1->setAllowClear(false);
  driver->key(QStringLiteral("DBLookupComboBox1"), Qt::Key_Backspace);
  EXPECT_EQ(field("Comune"), QStringLiteral("Roma"));
}

TEST_F(RecordFormTest, TheFocusedBoxIsAquaAndEnterDownUpMoveThroughTheBoxes) {
  ASSERT_TRUE(driver->focus(QStringLiteral("DBEdit1")));
  EXPECT_EQ(form->DBEdit1->palette().color(QPalette::Base), forms::kFocusColour);

  struct Step {
    Qt::Key key;
    const char* focusedAfter;
  };
  // Cap and Provincia take no Tab and are skipped.
  const Step steps[] = {{Qt::Key_Return, "DBLookupComboBox1"}, {Qt::Key_Down, "DBEdit13"},
                        {Qt::Key_Up, "DBLookupComboBox1"},     {Qt::Key_Enter, "DBEdit13"},
                        {Qt::Key_Down, "DBEdit28"},            {Qt::Key_Return, "DBCheckBox1"},
                        {Qt::Key_Up, "DBEdit28"}};
  QString previous = QStringLiteral("DBEdit1");
  for (const Step& s : steps) {
    SCOPED_TRACE(s.focusedAfter);
    driver->key(s.key);
    const QString now = QString::fromLatin1(s.focusedAfter);
    EXPECT_EQ(driver->focused(), now);
    EXPECT_EQ(driver->find(previous)->palette().color(QPalette::Base), forms::kNormalColour) << previous.toStdString();
    if (now != QStringLiteral("DBCheckBox1")) {
      EXPECT_EQ(driver->find(now)->palette().color(QPalette::Base), forms::kFocusColour);
    }
    previous = now;
  }
  EXPECT_EQ(field("Comune"), QStringLiteral("Roma"));
  EXPECT_FALSE(form->modified);
}

TEST_F(RecordFormTest, AMissingRequiredFieldStopsTheSaveWithItsMessage) {
  driver->focus(QStringLiteral("DBEdit28"));
  form->DBEdit1->selectAll();
  form->DBEdit1->setFocus();
  driver->key(Qt::Key_Backspace);
  EXPECT_TRUE(form->modified);
  driver->focus(QStringLiteral("DBEdit28"));
  ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca la Descrizione del conto"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di errore"));
  EXPECT_EQ(prompts.messages()[0].buttons, forms::MessageButtons::Ok);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->saveFailed);
  EXPECT_EQ(driver->focused(), QStringLiteral("DBEdit1"));
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from Conti where Id = 1")).toString(),
            QStringLiteral("Unicredit"));
}

TEST_F(RecordFormTest, AnUncaughtErrorShowsTheErrorBoxAndStopsTheAction) {
  // Another account already has this IBAN: the archive refuses the post.
  form->DBEdit13->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit13"), QStringLiteral("IT02")));
  ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
  ASSERT_EQ(prompts.messages().size(), 1u);
  const forms::MessageRequest& box = prompts.messages()[0];
  EXPECT_TRUE(box.frameworkError);
  EXPECT_FALSE(box.text.isEmpty());
  EXPECT_EQ(box.caption, QCoreApplication::applicationName());
  // The action stopped at the post: the form did not close and the user's
  // input is still there.
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->modified);
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit13")), QStringLiteral("IT02"));
  EXPECT_EQ(stored(QStringLiteral("select Iban from Conti where Id = 1")).toString(), QStringLiteral("IT01"));
  // The program goes on: the next action runs.
  form->DBEdit13->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit13"), QStringLiteral("IT09")));
  ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(stored(QStringLiteral("select Iban from Conti where Id = 1")).toString(), QStringLiteral("IT09"));
}

TEST_F(RecordFormTest, F1OpensTheHelpOfTheControlOrOfTheForm) {
  QList<int> asked;
  forms::setHelpHandler([&](int context) { asked << context; });
  forms::setHelpContext(form->DBEdit13, 77);
  driver->key(QStringLiteral("DBEdit1"), Qt::Key_F1);
  driver->key(QStringLiteral("DBEdit13"), Qt::Key_F1);
  driver->focus(QStringLiteral("DBEdit1"));
  ASSERT_TRUE(driver->click(QStringLiteral("spdHelp")));  // "Aiuto" presses F1
  forms::setHelpHandler({});
  EXPECT_EQ(asked, (QList<int>{1400, 77, 1400}));
}

QByteArray pictureBytes(const char* format, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

TEST_F(RecordFormTest, AssigningAPictureMarksTheRowModifiedAndItIsStretchedProportionally) {
  form->DBImage1->setFixedSize(160, 120);
  for (const char* format : {"PNG", "JPG", "BMP"}) {
    SCOPED_TRACE(format);
    form->modified = false;
    const QString path = sampleData().dir.write(QStringLiteral("logo.") + QString::fromLatin1(format).toLower(),
                                          pictureBytes(format, 200, 100));
    ASSERT_TRUE(forms::guarded([&] { form->DBImage1->loadFromFile(path); }));
    EXPECT_TRUE(form->modified);
    EXPECT_TRUE(sampleData().TableConti.modified());
    EXPECT_EQ(form->DBImage1->picture().size(), QSize(200, 100));
    EXPECT_EQ(form->DBImage1->pictureRect(), QRect(0, 20, 160, 80));
  }
  sampleData().TableConti.post();
  EXPECT_FALSE(stored(QStringLiteral("select Logo from Conti where Id = 1")).toByteArray().isEmpty());

  // Bytes that are no picture are refused with a message.
  form->modified = false;
  EXPECT_FALSE(forms::guarded([&] { form->DBImage1->setPictureBytes("not a picture"); }));
  EXPECT_TRUE(prompts.messages().back().frameworkError);
  EXPECT_FALSE(form->modified);
}

}  // namespace
}  // namespace sample

namespace sample {
namespace {

// A value the field cannot take, left with Tab: the message, the typed text
// still in the box and the focus back on it; the field keeps its value.
TEST_F(RecordFormTest, ARefusedValueKeepsItsTextAndTheFocus) {
  form->DBEdit28->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), QStringLiteral("abc")));
  driver->key(QStringLiteral("DBEdit28"), Qt::Key_Tab);
  forms::testkit::settle();
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_EQ(prompts.lastText(), QStringLiteral("'abc' non è un valore valido"));
  EXPECT_EQ(driver->focused(), QStringLiteral("DBEdit28"));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("abc"));
  EXPECT_EQ(sampleData().TableConti.fieldByName(QStringLiteral("Saldo")).asString(), QStringLiteral("1500,5"));
}

// A value the field cannot take, still in its box when a button saves (the
// focus never left the box): the save is refused with the box's message and
// nothing is written, the other box's change included; once the text is
// mended the save goes through with both.
TEST_F(RecordFormTest, ASaveWithARefusedValueInItsBoxWritesNothing) {
  form->DBEdit1->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit1"), QStringLiteral("Banca d'Alba")));
  form->DBEdit28->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), QStringLiteral("2,004,5")));
  ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
  ASSERT_FALSE(prompts.messages().empty());
  EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("'2,004,5' non è un valore valido")))
      << prompts.messages()[0].text.toStdString();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("2,004,5"));
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from Conti where Id = 1")).toString(), QStringLiteral("Unicredit"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Saldo from Conti where Id = 1")).toDouble(), 1500.5);

  prompts.clear();
  form->DBEdit28->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), QStringLiteral("4,5")));
  ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
  EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(stored(QStringLiteral("select Descrizione from Conti where Id = 1")).toString(), QStringLiteral("Banca d'Alba"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Saldo from Conti where Id = 1")).toDouble(), 4.5);
}

}  // namespace
}  // namespace sample

namespace sample {
namespace {

// A text the field cannot take entered in one edit as the row's only change
// (pasted, or typed over the selected text from its first key): "Indietro"
// is refused with the box's message, the text stays and nothing is written;
// "Annulla" of the row gives it up and the box shows the stored value again.
TEST_F(RecordFormTest, ARefusedValueAsTheOnlyChangeStopsTheWayOut) {
  struct Case {
    const char* text;
    bool paste;
  };
  for (const Case c : {Case{"2,004,5", true}, Case{"€ 1.234,50", true}, Case{"abc", false}}) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    prompts.clear();
    form->modified = false;
    ASSERT_EQ(sampleData().TableConti.state(), archive::DataSetState::Browse);
    driver->focus(QStringLiteral("DBEdit28"));
    form->DBEdit28->selectAll();
    if (c.paste) {
      QGuiApplication::clipboard()->setText(text);
      form->DBEdit28->paste();
    } else {
      ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), text));
    }
    ASSERT_EQ(driver->text(QStringLiteral("DBEdit28")), text);
    ASSERT_TRUE(driver->click(QStringLiteral("spdIndietro")));
    ASSERT_FALSE(prompts.messages().empty());
    EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("'%1' non è un valore valido").arg(text));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), text);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select Saldo from Conti where Id = 1")).toDouble(), 1500.5);
    sampleData().TableConti.cancel();
    EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("1.500,50"));
  }
}

}  // namespace
}  // namespace sample

namespace sample {
namespace {

// A refused text is told once: Enter or leaving the box again before it
// changes brings no second message, and what is typed then is kept; a
// changed text that is still refused is told again.
TEST_F(RecordFormTest, ARefusedValueIsToldOnceUntilItChanges) {
  form->DBEdit28->selectAll();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), QStringLiteral("32/13")));
  driver->key(QStringLiteral("DBEdit28"), Qt::Key_Return);
  forms::testkit::settle();
  ASSERT_EQ(prompts.messages().size(), 1u);
  for (int click = 0; click < 2; ++click) {
    driver->key(QStringLiteral("DBEdit28"), Qt::Key_Return);
    driver->focus(QStringLiteral("DBEdit1"));
    forms::testkit::settle();
  }
  EXPECT_EQ(prompts.messages().size(), 1u) << prompts.lastText().toStdString();
  ASSERT_TRUE(driver->type(QStringLiteral("DBEdit28"), QStringLiteral("x")));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("32/13x"));
  driver->key(QStringLiteral("DBEdit28"), Qt::Key_Tab);
  forms::testkit::settle();
  ASSERT_EQ(prompts.messages().size(), 2u);
  EXPECT_EQ(prompts.lastText(), QStringLiteral("'32/13x' non è un valore valido"));
  EXPECT_EQ(driver->text(QStringLiteral("DBEdit28")), QStringLiteral("32/13x"));
  sampleData().TableConti.cancel();
}

}  // namespace
}  // namespace sample
