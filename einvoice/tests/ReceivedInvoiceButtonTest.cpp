// "Importa fattura elettronica xml" as the user meets it: the file dialog,
// the import and the closing message.
#include "einvoice/EInvoiceWindows.h"
#include "einvoice/tests/ReceivedInvoiceFixture.h"
#include "masterdata/Launcher.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QMessageBox>

using namespace receivedtest;

namespace {

// The firm's VAT number and the XML option are set after the base fixture's own SetUp, so they
// hold for both tests. The number equals InvoiceFile's default buyerVat, which makes the file
// count as addressed to this firm: no addressee question comes up, and unexpected() can stay 0.
class ImportButtonTest : public shelltest::MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    einvoice::RegisterWindows();
    exec(QStringLiteral("update ditta set PIva = '09876543210'"));
    exec(QStringLiteral("update opzioni set AggiornaAutomaticamenteInformazioniDaXml = true"));
  }
  testsupport::TempDir dir;
};

TEST_F(ImportButtonTest, TheButtonImportsTheChosenFileAndNamesTheBodyItLeftOut) {
  InvoiceFile s;
  s.bodies = {InvoiceBody{}, InvoiceBody{}};
  s.bodies[1].type = QStringLiteral("TD06");
  // The answer has to be queued before the window opens, because the modal call runs the file
  // dialog, the import and the closing message before it returns.
  prompts.answerFile(dir.write(QStringLiteral("IT01234567890_00009.xml"), XmlOf(s)));
  shell::OpenWindow(shell::window::btnImportaXmlClick, shell::ShowMode::Modal);
  ASSERT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_EQ(prompts.fileRequests()[0].filter, QStringLiteral("Fatture elettroniche|*.xml;*.p7m"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  const QString text = prompts.lastText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("Termine importazione documento")));
  EXPECT_TRUE(text.contains(QStringLiteral("Documento 2 del file non importato: il tipo documento TD06")));
  EXPECT_EQ(count(QStringLiteral("fattura")), 1);
  EXPECT_EQ(prompts.unexpected(), 0);

  // The message as the user sees it.
  QMessageBox box(QMessageBox::NoIcon, prompts.lastCaption(), text);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  // show() returns at once where exec() would wait for a click, so the test can go on to the
  // screenshot.
  box.show();
  EXPECT_TRUE(forms::testkit::Driver(&box).screenshot(forms::testkit::screenshotPath(QStringLiteral("einvoice/import-message"))));
}

TEST_F(ImportButtonTest, ACancelledDialogDoesNothing) {
  // With no file answered beforehand the dialog counts as cancelled.
  shell::OpenWindow(shell::window::btnImportaXmlClick, shell::ShowMode::Modal);
  EXPECT_EQ(prompts.fileRequests().size(), 1u);
  EXPECT_TRUE(prompts.messages().empty());
  EXPECT_EQ(count(QStringLiteral("fattura")), 0);
}

}  // namespace
