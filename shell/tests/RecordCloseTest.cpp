// Every record form of the program, closed from its title bar with a change
// pending, does what its "Indietro" does: it saves and closes, or it stays
// open with the save refused. It never closes with the change left pending.
// Every paged one takes two records in a row by keyboard, each value in its
// own field.
#include "shell/StartupSequence.h"
#include "masterdata/MasterRecord.h"
#include "masterdata/tests/MasterFormsFixture.h"
#include "masterdata/tests/PagedEntry.h"

using forms::testkit::Driver;

namespace shelltest {
namespace {

// The main window is among the forms: its start-up is not what is tested.
class RecordCloseTest : public MasterFormsTest {
 protected:
  void SetUp() override {
    MasterFormsTest::SetUp();
    wasStarted_ = shell::StartupDone;
    shell::StartupDone = true;
  }
  void TearDown() override {
    MasterFormsTest::TearDown();
    shell::StartupDone = wasStarted_;
  }
  bool wasStarted_ = false;
};

TEST_F(RecordCloseTest, EveryRecordFormsTitleBarCloseDoesWhatIndietroDoes) {
  int recordForms = 0;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* record = qobject_cast<MasterRecordForm*>(form);
    if (record == nullptr) continue;
    ++recordForms;
    SCOPED_TRACE(record->objectName().toStdString());
    archive::Query& q = record->query();
    if (!q.active()) {
      ASSERT_NO_THROW(q.open());
    }
    record->modified = true;
    bool closedPending = false;
    bool refusedSilently = false;
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      const std::size_t messages = prompts.messages().size();
      d.closeFromTitleBar();
      closedPending = !f.isVisible() && record->modified;
      refusedSilently = f.isVisible() && (!record->saveFailed || prompts.messages().size() == messages);
    });
    record->showModal();
    EXPECT_FALSE(closedPending) << "closed with the change pending";
    EXPECT_FALSE(refusedSilently) << "stayed open without saying why";
    record->modified = false;
    if (q.state() != archive::DataSetState::Browse) q.cancel();
  }
  EXPECT_GT(recordForms, 5);
}

// Two records entered in a row by keyboard in every paged record form
// (masterdata/tests/PagedEntry.h): each Ctrl+Tab of the second lands on the
// field it landed on for the first (the page's first field), never on the
// field the first record left the focus in, and each value typed shows in
// its own field.
TEST_F(RecordCloseTest, EachPageTurnedByKeyStartsOnItsFirstFieldForTheNextRecordToo) {
  const QStringList walked = EnterTwoRecordsInEveryPagedForm(modals, prompts);
  // The paged record forms an office enters its day in, among those walked.
  for (const char* name : {"frmClientiDett", "frmFornitDett", "frmModificaBorderau", "frmModificaDistinteUscita",
                           "frmModificaDistintaResi", "frmModificaRimesse", "frmPersonaleDettaglio", "Form7",
                           "frmModificaSpedizioni"})
    EXPECT_TRUE(walked.contains(QString::fromLatin1(name))) << name << " not walked";
}

}  // namespace
}  // namespace shelltest
