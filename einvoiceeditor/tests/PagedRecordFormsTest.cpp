// Two records entered in a row by keyboard in every paged record form of
// Quintelo (masterdata/tests/PagedEntry.h), the body editor and the line
// form among them: each Ctrl+Tab of the second lands on the field it landed
// on for the first, never where the first record left the focus, and each
// value typed shows in its own field.
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "masterdata/tests/PagedEntry.h"

namespace quintelotest {
namespace {

using PagedRecordForms = QuinteloTest;

TEST_F(PagedRecordForms, EachPageTurnedByKeyStartsOnItsFirstFieldForTheNextRecordToo) {
  // The child rows' forms are declared at their first use.
  (void)quintelo::RecordForm(QStringLiteral("frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee"));
  const QStringList walked = shelltest::EnterTwoRecordsInEveryPagedForm(modals, prompts);
  for (const char* name : {"frmModifica_PA_Body", "frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee"})
    EXPECT_TRUE(walked.contains(QString::fromLatin1(name))) << name << " not walked";
}

}  // namespace
}  // namespace quintelotest
