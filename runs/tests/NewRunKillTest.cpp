// A new delivery run, "Aggiungi" to its save, killed (SIGKILL) at each row
// the program writes meanwhile: at the next start the archive holds no run
// or the run as its save stores it (coded by its key, with its note), never
// a run without its code. The work runs in a child process, this test
// program started again on the child test with the archive and the kill
// point in its environment.
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/testkit/TestKit.h"
#include "runs/DeliveryRunList.h"
#include "runs/RunsWindows.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"

#include <gtest/gtest.h>

using forms::testkit::Driver;
using namespace Qt::StringLiterals;

namespace {

const QString kArchiveVariable = u"VELMORA_NEW_RUN_ARCHIVE"_s;

TEST(NewRunKill, AKillBeforeTheSaveEndsLeavesNoRunWithoutItsCode) {
  const int killed =
      testsupport::KillEachWriteOfANewRecord(u"NewRunChild.*"_s, kArchiveVariable, {}, {}, [](archive::Connection& c) {
        return testsupport::StoredRecords{
            testsupport::StoredValue(c, u"select count(*) from DistinteUscita"_s).toInt(),
            testsupport::StoredValue(
                c, u"select count(*) from DistinteUscita where Codice = CStr(Id) and Note = 'consegne al mattino'"_s)
                .toInt()};
      });
  EXPECT_GE(killed, 1);
}

// The child side: "Aggiungi" on the run list, a note typed and "Indietro"
// (which saves); the process kills itself at the given row change, counted
// from before "Aggiungi".
TEST(NewRunChild, AddsOneWithItsNote) {
  const QString connection = qEnvironmentVariable(qPrintable(kArchiveVariable));
  if (connection.isEmpty()) GTEST_SKIP() << "runs only as the child of NewRunKill";
  runs::RegisterWindows();
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  archive::Connection& c = *form_DB->Connessione;
  c.open(connection);
  for (archive::Query* q : {form_DB->TableGriglie, form_DB->TablePersonalizzazioni, form_DB->TableVetture,
                            form_DB->TablePersonale, form_DB->TablePadroncini, form_DB->TableZone,
                            form_DB->TableOpzioni, form_DB->Table8, form_DB->Table7, form_DB->TableDistinteUscita})
    q->open();
  modals.then([](forms::Form& f) {
    Driver d(&f);
    d.type(u"DBEdit20"_s, u"consegne al mattino"_s);
    d.click(u"spdIndietro"_s);
    EXPECT_FALSE(f.isVisible());
  });
  {
    // Let go of the connection before the forms, the data module with it, go.
    const testsupport::KillAtRowChange kill(c);
    runs::frmGrigliaDistinteUscita->spdInserisciClick();
    EXPECT_GT(kill.changes(), 0);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
}

}  // namespace
