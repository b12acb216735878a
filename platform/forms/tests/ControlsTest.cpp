/*
 * Checks form controls and prompts without any database. The control tests mostly build one small
 * form, send it keys and clicks, and read the widgets back. The prompt tests keep a
 * ScriptedPrompter in scope, which answers in place of the user and records what was asked.
 * Answers have to be queued before the call that needs them: a file dialog without one counts as
 * cancelled, a question as No.
 */
#include "platform/forms/Builder.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/testkit/TestKit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using forms::testkit::Driver;

namespace {

// A form with one control of each kind under test. The fields are plain pointers set in the
// constructor, so the tests can reach the widgets directly.
class DateBoxes : public forms::Form {
 public:
  DateBoxes() {
    setObjectName(QStringLiteral("frmDate"));
    forms::Builder ui(this);
    // The order of these calls is the tab order, which BuilderTest walks through with Return.
    maskDa = ui.dateEdit(QStringLiteral("maskDa"), QStringLiteral("Dalla Data"));
    maskA = ui.dateEdit(QStringLiteral("maskA"), QStringLiteral("alla Data"));
    Edit1 = ui.lineEdit(QStringLiteral("Edit1"), QStringLiteral("Codice"));
    ColorBox1 = ui.colorBox(QStringLiteral("ColorBox1"), QStringLiteral("Colore"));
    StringGrid1 = ui.stringGrid(QStringLiteral("StringGrid1"), 3, 4);
    StatusBar1 = ui.statusBar();
    // Escape in a date box empties it and moves to the code box.
    forms::on(maskDa, &forms::MaskEdit::escapePressed, this, [this] {
      maskDa->clear();
      Edit1->setFocus();
    });
  }
  forms::MaskEdit* maskDa;
  forms::MaskEdit* maskA;
  QLineEdit* Edit1;
  forms::ColorBox* ColorBox1;
  forms::StringGrid* StringGrid1;
  forms::StatusBar* StatusBar1;
};

TEST(MaskEditTest, DateBoxesReadWithAndWithoutTheirMask) {
  DateBoxes form;
  Driver driver(&form);
  struct Case {
    const char* typed;
    const char* text;
    const char* unmasked;
    bool isDate;
  };
  // The text keeps the slashes and a blank for each missing digit, so it is always ten characters
  // long, while the unmasked text has the digits alone. Seven digits still leave a gap in the
  // year, as in "31/12/199 ", and give no date.
  const Case cases[] = {
      {"", "  /  /    ", "", false},
      {"15012024", "15/01/2024", "15012024", true},
      {"1501", "15/01/    ", "1501", false},
      {"3112199", "31/12/199 ", "3112199", false},
      {"15a01b2024", "15/01/2024", "15012024", true},  // only digits are taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form.maskDa->clear();
    // Each pass types from the first digit, wherever the one before left the cursor.
    form.maskDa->setCursorPosition(0);
    driver.type(QStringLiteral("maskDa"), QString::fromLatin1(c.typed));
    EXPECT_EQ(form.maskDa->text(), QString::fromLatin1(c.text));
    EXPECT_EQ(form.maskDa->unmaskedText(), QString::fromLatin1(c.unmasked));
    // Empty means no digits typed; the text itself still holds the slashes.
    EXPECT_EQ(form.maskDa->isEmpty(), *c.unmasked == 0);
    EXPECT_EQ(form.maskDa->date().has_value(), c.isDate);
    EXPECT_EQ(driver.text(QStringLiteral("maskDa")), QString::fromLatin1(c.text));
  }
  // Setting the bare mask as text leaves the box empty, just as if it had been cleared.
  form.maskA->setText(QStringLiteral("  /  /    "));
  EXPECT_TRUE(form.maskA->isEmpty());
  form.maskA->setDate(QDate(2024, 3, 5));
  EXPECT_EQ(form.maskA->text(), QStringLiteral("05/03/2024"));
  EXPECT_EQ(form.maskA->date(), QDate(2024, 3, 5));
}

TEST(MaskEditTest, AClickAnywhereInAnEmptyBoxTypesFromItsFirstPosition) {
  DateBoxes form;
  Driver driver(&form);
  // The middle of the box and a point near its right edge, both well away from the first position.
  const QPoint points[] = {form.maskDa->rect().center(), {form.maskDa->width() - 4, form.maskDa->height() / 2}};
  for (const QPoint& at : points) {
    form.maskDa->clear();
    // Starts the cursor elsewhere, so that finding it at 0 proves the click moved it.
    form.maskDa->setCursorPosition(5);
    QTest::mouseClick(form.maskDa, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(form.maskDa->cursorPosition(), 0);
    // The keys go straight to the widget, so they land where the click left the cursor. Only
    // digits are sent; the mask steps over its slashes.
    for (const QChar c : QStringLiteral("01122026")) QTest::keyClick(form.maskDa, c.toLatin1());
    EXPECT_EQ(form.maskDa->text(), QStringLiteral("01/12/2026"));
  }
  // A box that holds a date keeps the cursor where the click put it.
  QTest::mouseClick(form.maskDa, Qt::LeftButton, Qt::NoModifier, points[1]);
  EXPECT_GT(form.maskDa->cursorPosition(), 0);
}

TEST(MaskEditTest, EscapeGoesToTheFormsHandler) {
  DateBoxes form;
  Driver driver(&form);
  QSignalSpy escapes(form.maskDa, &forms::MaskEdit::escapePressed);
  driver.type(QStringLiteral("maskDa"), QStringLiteral("01022023"));
  // No box is named, so the key goes to the one with the focus, here maskDa. The form's own
  // handler then empties it and moves to Edit1.
  driver.key(Qt::Key_Escape);
  EXPECT_EQ(escapes.count(), 1);
  EXPECT_EQ(form.maskDa->text(), QStringLiteral("  /  /    "));
  EXPECT_EQ(driver.focused(), QStringLiteral("Edit1"));
  EXPECT_TRUE(form.isVisible());
  // Escape elsewhere does not close a form either.
  driver.key(Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  // Date boxes move on with Enter and Down like every box.
  driver.key(QStringLiteral("maskDa"), Qt::Key_Down);
  EXPECT_EQ(driver.focused(), QStringLiteral("maskA"));
}

TEST(ColorBoxTest, SixteenItalianColoursWithTheirStoredValues) {
  forms::ColorBox box;
  ASSERT_EQ(box.count(), 16);
  EXPECT_EQ(box.currentIndex(), 0);
  // Verde acqua appears twice, at 6 and 14, so a name does not identify a colour; the stored value
  // does.
  const QStringList names = {"Nero", "Marrone", "Verde", "Oliva", "Blu marino", "Viola", "Verde acqua", "Grigio",
                             "Argento", "Rosso", "Verde lime", "Giallo", "Blu", "Fucsia", "Verde acqua", "Bianco"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(box.itemText(i), names[i]) << i;
  struct Case {
    qint64 value;
    int index;
  };
  // Red is the lowest byte, then green, then blue: 255 is red and 65280 is green. A value outside
  // the list, such as 12345, selects nothing but is still given back unchanged.
  const Case cases[] = {{0, 0}, {128, 1}, {8421376, 6}, {255, 9}, {65280, 10}, {16776960, 14}, {16711935, 13},
                        {16777215, 15}, {12345, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    box.setColourValue(c.value);
    EXPECT_EQ(box.currentIndex(), c.index);
    EXPECT_EQ(box.colourValue(), c.value);
  }
  // 240 + 189 * 256 + 15 * 65536 = 1031664, and the same bytes give the colour back.
  EXPECT_EQ(forms::colourValue(QColor(240, 189, 15)), 1031664);
  EXPECT_EQ(forms::colourFromValue(1031664), QColor(240, 189, 15));
}

TEST(ControlsTest, StringGridAndStatusBar) {
  DateBoxes form;
  form.StringGrid1->setCell(0, 0, QStringLiteral("Titolo"));
  // setCell() and cell() take the column first, then the row, so this is the last cell of a grid
  // with 3 columns and 4 rows. item() below takes the row first.
  form.StringGrid1->setCell(2, 3, QStringLiteral("12,50"));
  EXPECT_EQ(form.StringGrid1->cell(2, 3), QStringLiteral("12,50"));
  // A cell never set reads as an empty string.
  EXPECT_EQ(form.StringGrid1->cell(1, 1), QString());
  EXPECT_FALSE(form.StringGrid1->item(0, 1)->flags().testFlag(Qt::ItemIsEditable));  // fixed row
  EXPECT_TRUE(form.StringGrid1->item(1, 1)->flags().testFlag(Qt::ItemIsEditable));
  // Row 5 exists only after the grid has grown to six rows.
  form.StringGrid1->setRowCount(6);
  form.StringGrid1->setCell(1, 5, QStringLiteral("nuova"));
  EXPECT_EQ(form.StringGrid1->cell(1, 5), QStringLiteral("nuova"));

  form.StatusBar1->setPanelText(1, QStringLiteral("Pronto"));
  // Panels count from 0, so a text in panel 1 means there are two of them.
  EXPECT_EQ(form.StatusBar1->panelCount(), 2);
  EXPECT_EQ(form.StatusBar1->panelText(1), QStringLiteral("Pronto"));
}

TEST(BuilderTest, ControlsHaveTheirNamesLabelsAndTheDeclaredTabOrder) {
  DateBoxes form;
  Driver driver(&form);
  // The builder names a label after its control with "_label" added, and makes the control its
  // buddy.
  auto* label = form.findChild<QLabel*>(QStringLiteral("maskA_label"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("alla Data"));
  EXPECT_EQ(label->buddy(), form.maskA);
  driver.focus(QStringLiteral("maskDa"));
  QStringList order;
  for (int i = 0; i < 3; ++i) {
    driver.key(Qt::Key_Return);
    order << driver.focused();
  }
  EXPECT_EQ(order, (QStringList{"maskA", "Edit1", "ColorBox1"}));
  // The three Returns ended on the colour box, so it has the focus at this point and must show the
  // focus colour. Any key sent before this check would move it on.
  EXPECT_EQ(form.ColorBox1->palette().color(QPalette::Button), forms::kFocusColour);
  EXPECT_TRUE(driver.screenshot(forms::testkit::screenshotPath(QStringLiteral("controls"))));
}

TEST(PromptsTest, DialogsAreAnsweredInOrderAndShowWhatWasAsked) {
  forms::testkit::ScriptedPrompter prompts;
  // The one file answer queued here goes to the first dialog; the two after it find none.
  prompts.answerFile(QStringLiteral("/tmp/a.xml"));
  EXPECT_EQ(forms::openFileDialog(QStringLiteral("File XML|*.xml|Tutti|*.*"), QStringLiteral("/tmp")),
            QStringLiteral("/tmp/a.xml"));
  EXPECT_EQ(forms::saveFileDialog(QStringLiteral("Testo|*.txt"), QStringLiteral("/srv"), QStringLiteral("a.txt")),
            QString());  // nothing answered: cancelled
  EXPECT_EQ(forms::folderDialog(QStringLiteral("/home")), QString());
  // Cancelled dialogs are recorded too, in the order of the calls.
  ASSERT_EQ(prompts.fileRequests().size(), 3u);
  EXPECT_EQ(prompts.fileRequests()[0].kind, forms::FileDialogKind::Open);
  EXPECT_EQ(prompts.fileRequests()[0].filter, QStringLiteral("File XML|*.xml|Tutti|*.*"));
  EXPECT_EQ(prompts.fileRequests()[1].startFolder, QStringLiteral("/srv"));
  EXPECT_EQ(prompts.fileRequests()[1].fileName, QStringLiteral("a.txt"));
  EXPECT_EQ(prompts.fileRequests()[2].kind, forms::FileDialogKind::Folder);
  prompts.answerPrinter({true, QStringLiteral("Ufficio")});
  EXPECT_EQ(forms::printerSetupDialog().printerName, QStringLiteral("Ufficio"));
  EXPECT_EQ(forms::openPictureDialog().isEmpty(), true);
  EXPECT_EQ(prompts.fileRequests().back().filter, forms::kPictureFilter);

  // A question nobody answered is a No, and is counted.
  EXPECT_FALSE(forms::askYesNo(QStringLiteral("Procedo?"), QStringLiteral("Messaggio di Conferma")));
  EXPECT_GT(prompts.unexpected(), 0);
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Conferma"));
}

TEST(PromptsTest, DescriptionPatternFiltersBecomeQtNameFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // The parts go in pairs, a description and its patterns. Semicolons between patterns become
  // blanks, as Qt wants them: *.jpg;*.bmp gives (*.jpg *.bmp). A description without a pattern
  // gives no filter at all.
  const Case cases[] = {
      {"File XML|*.xml", {"File XML (*.xml)"}},
      {"Immagini|*.jpg;*.bmp|Tutti i file|*.*", {"Immagini (*.jpg *.bmp)", "Tutti i file (*.*)"}},
      {"", {}},
      {"Senza schema", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::qtNameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

}  // namespace

// A save dialog that must not replace a file unasked: an existing file is
// replaced only on Yes, a new one needs no question.
TEST(PromptsTest, SaveDialogAsksBeforeReplacingAnExistingFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString existing = dir.filePath(QStringLiteral("esiti.txt"));
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("vecchio");
  file.close();
  // Only a path: the test never creates this file.
  const QString fresh = dir.filePath(QStringLiteral("nuovo.txt"));
  struct Case {
    const char* what;
    QString path;
    bool answerYes;  // the answer to the question, when one comes
    bool asked;
    QString result;
  };
  const Case cases[] = {
      {"existing, Yes", existing, true, true, existing},
      {"existing, No", existing, false, true, QString()},
      {"new file", fresh, false, false, fresh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new prompter for each case, so requests, messages and unused answers count from zero.
    forms::testkit::ScriptedPrompter prompts;
    prompts.answerFile(c.path);
    // An answer is queued only when a question is due; otherwise it would be left over and the
    // last check of the loop would fail.
    if (c.asked) c.answerYes ? prompts.answerYes() : prompts.answerNo();
    // The suggested name is that of the existing file in every case, so the new-file case shows
    // that the question depends on the path chosen, not on the one suggested.
    EXPECT_EQ(forms::saveFileDialogAskingToReplace(QStringLiteral("Testo|*.txt"), dir.path(),
                                                   QStringLiteral("esiti.txt"), QStringLiteral("Messaggio di avviso")),
              c.result);
    ASSERT_EQ(prompts.fileRequests().size(), 1u);
    // The request carries this flag even when no question follows.
    EXPECT_TRUE(prompts.fileRequests()[0].callerAsksToReplace);
    EXPECT_EQ(prompts.messages().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("esiste già")));
      EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
    }
    EXPECT_EQ(prompts.unused(), 0);
  }
}
