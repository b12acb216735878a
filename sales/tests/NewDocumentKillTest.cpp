// A new quote or voucher, "Aggiungi" to its save, killed (SIGKILL) after
// each row the program writes meanwhile: at the next start the archive
// holds no row of it, or the document as its save stores it (numbered,
// with its customer), never a numbered one without a customer. The work
// runs in a child process, this test program started again on the child
// test with the archive, the kind and the kill point in its environment.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "sales/QuoteWindows.h"
#include "sales/VoucherWindows.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"
#include "testsupport/archive/TempArchive.h"

#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace sales;
using namespace Qt::StringLiterals;

namespace {

const QString kArchiveVariable = u"VELMORA_NEW_DOCUMENT_ARCHIVE"_s;
const QString kKindVariable = u"VELMORA_NEW_DOCUMENT_KIND"_s;

struct Kind {
  const char* name;
  const char* table;
};
const Kind kKinds[] = {{"quote", "PreventiTestata"}, {"voucher", "Buoni"}};

void seed(archive::Connection& c) {
  c.execute(u"INSERT INTO Iva (Descrizione, Iva) VALUES ('Iva 22', 22)"_s);
  c.execute(u"INSERT INTO Clienti (NominativoVisualizzato, NominativoDocumenti, Annullato, NonEliminabile) VALUES "
            u"('Rossi Trasporti', 'Rossi Trasporti S.r.l.', false, false)"_s);
  if (testsupport::StoredValue(c, u"select count(*) from opzioni"_s).toInt() == 0)
    c.execute(u"INSERT INTO opzioni (AliquotaIva) VALUES (22)"_s);
}

TEST(NewDocumentKill, AKillBeforeTheSaveEndsLeavesNoRowOfTheNewDocument) {
  for (int k = 0; k < int(std::size(kKinds)); ++k) {
    const Kind& kind = kKinds[k];
    SCOPED_TRACE(kind.name);
    const QString table = QString::fromLatin1(kind.table);
    bool finished = false;
    int killed = 0;
    for (int killAfter = 1; killAfter <= 20 && !finished; ++killAfter) {
      testsupport::TempArchive archive;
      seed(archive.connection());
      const testsupport::ChildRun child =
          testsupport::RunChildTest(u"NewDocumentChild.*"_s, killAfter,
                                    {{kArchiveVariable, archive.connectionString()}, {kKindVariable, QString::number(k)}});
      archive::Connection& c = archive.connection();
      const int documents = testsupport::StoredValue(c, u"select count(*) from "_s + table).toInt();
      const int whole =
          testsupport::StoredValue(c, u"select count(*) from "_s + table + u" where Cliente_ID > 0 and Numero = 1"_s)
              .toInt();
      if (child.killed) {
        ++killed;
        EXPECT_EQ(documents, whole) << "killed after row change " << killAfter;
      } else {
        ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
        ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
        EXPECT_EQ(whole, 1) << "the save ran to its end";
        EXPECT_EQ(documents, 1);
        finished = true;
      }
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(killed, 1);
  }
}

// The child side: "Aggiungi" on the list, the customer chosen and
// "Indietro" (which saves); the process kills itself at the given row
// change, counted from before "Aggiungi".
TEST(NewDocumentChild, AddsOneWithItsCustomer) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of NewDocumentKill";
  const bool quote = qEnvironmentVariableIntValue(qPrintable(kKindVariable)) == 0;
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  for (archive::Query* q : {form_DB->Table16, form_DB->Table11, form_DB->Table7, form_DB->TableOpzioni,
                            form_DB->TablePorto, form_DB->TableBuoni, form_DB->TableUnitaMisura, form_DB->TableIva,
                            form_DB->TablePersonalizzazioni, form_DB->TableGriglie})
    q->open();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.choose(u"DBLookupComboBox2"_s, u"Rossi Trasporti"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  const testsupport::KillAtRowChange kill(c);
  forms::Form* list = quote ? static_cast<forms::Form*>(frmGrigliaPreventivi.get()) : frmGrigliaBuoni.get();
  Driver(list).click(u"spdInserisci"_s);
  EXPECT_GT(kill.changes(), 0);
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
