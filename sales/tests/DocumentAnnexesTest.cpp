// The order references and e-invoice attachments of a document, as the
// editors' tabs drive their record forms.
#include "platform/archive/Archive.h"
#include "sales/DocumentAnnexes.h"
#include "sales/tests/SalesFixture.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;
using salestest::retype;

namespace {

class DocumentAnnexesTest : public salestest::SalesFormsTest {
 protected:
  void SetUp() override {
    SalesFormsTest::SetUp();
    exec(u"INSERT INTO fattura (Id, FattNota, Carico) VALUES (15, false, false)"_s);  // the annexes' invoice
    LoadOrderReferences(15);
    LoadAttachments(15);
  }
  testsupport::TempDir files;
};

TEST_F(DocumentAnnexesTest, AnOrderWithoutNumberOrDateReportsOnlyTheNumberAndAnnullaRemovesIt) {
  modals.then([this](forms::Form& f) {
    Driver o(&f);
    EXPECT_EQ(o.text(u"DBEdit2"_s), QDate::currentDate().toString(u"dd/MM/yyyy"_s));
    // The form comes prefilled with today's date, so the date is blanked here to leave both fields
    // missing; exactly one message must still appear.
    retype(o, u"DBEdit2"_s, QString());
    o.click(u"spdIndietro"_s);  // right after "Aggiungi", nothing typed
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.lastText(), u"E' necessario salvare il numero di Ordine!!!"_s);
    EXPECT_EQ(prompts.lastCaption(), u"Messaggio di Avviso!!"_s);
    EXPECT_TRUE(f.isVisible());
    // The answer must be waiting before Annulla is clicked.
    prompts.answerYes();
    o.click(u"spdAnnulla"_s);
  });
  AddOrderReference(15, QDate());  // an invoice without a date
  EXPECT_EQ(count(u"OrdiniClienti"_s), 0);
}

TEST_F(DocumentAnnexesTest, AnAttachmentNeedsANameAndAFileAndItsDeletionLeavesTheFile) {
  const QString file = files.write(u"contratto.pdf"_s, "%PDF-1.4");
  modals.then([&, this](forms::Form& f) {
    Driver a(&f);
    a.click(u"spdIndietro"_s);
    EXPECT_EQ(prompts.lastText(), u"Attenzione manca il nome dell'allegato"_s);
    retype(a, u"DBEdit1"_s, u"Contratto"_s);
    // The folder exists on disk but is not a file, and manca.pdf is never created: both must be
    // refused with the focus back on the path.
    for (const QString& path : {files.path(), files.file(u"manca.pdf"_s)}) {
      retype(a, u"DBEdit5"_s, path);
      a.click(u"spdIndietro"_s);
      EXPECT_EQ(prompts.lastText(), u"Attenzione il File non risulta esistere nel percorso definito !"_s);
      EXPECT_EQ(a.focused(), u"DBEdit5"_s);
      EXPECT_TRUE(f.isVisible());
    }
    // Blanked so that the path found afterwards can only come from Cerca.
    retype(a, u"DBEdit5"_s, QString());
    prompts.answerFile(file);
    a.click(u"Cerca"_s);
    EXPECT_EQ(a.text(u"DBEdit5"_s), file);
    EXPECT_TRUE(a.text(u"DBEdit3"_s).isEmpty());  // nothing derived from the file
    EXPECT_TRUE(a.screenshot(forms::testkit::screenshotPath(u"sales/allegato"_s)));
    a.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  AddAttachment(15);
  EXPECT_EQ(stored(u"select PercorsoCompleto from Fattura_Allegati where Fattura_Id = 15"_s).toString(), file);
  prompts.answerYes();
  DeleteAttachment();
  EXPECT_EQ(count(u"Fattura_Allegati"_s), 0);
  EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
