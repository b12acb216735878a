// A body's detail lines and its VAT summary stored together: a line saved
// or deleted on a body whose summary is the automatic one of its lines makes
// the summary again in the same transaction, a summary typed by hand stays;
// and a line's save killed (SIGKILL, as "kill -9" does) at each of its row
// changes leaves, at the next open, a summary equal to the lines. The save
// runs in a child process, this test program started again on the child
// test with the programs' folder and the kill point in its environment.

#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/archive/KilledSave.h"

#include <QLineEdit>

using forms::testkit::Driver;
using namespace quintelo;
using namespace Qt::StringLiterals;

namespace quintelotest {
namespace {

const QString kProgramsVariable = u"VELMORA_QUINTELO_PROGRAMS"_s;
const QString kLines = u"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"_s;

class LineSummaryTest : public QuinteloTest {
 protected:
  void SetUp() override {
    QuinteloTest::SetUp();
    body = addBody(u"DatiTrasmissione_FormatoTrasmissione"_s, u"'FPR12'"_s);
  }
  // Lines of 100 and 50 at 22 %, and a summary: the automatic one
  // (150, 33) or one typed by hand.
  void seed(bool automatic) {
    for (const char* table : {"PA_FE_Body_DatiBeniServizi_DettaglioLinee", "PA_FE_Body_DatiBeniServizi_DatiRiepilogo"})
      execPa(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
    for (const auto& [number, total] : {std::pair{1, 100}, std::pair{2, 50}})
      execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea, Descrizione, "
             u"Quantita, PrezzoUnitario, PrezzoTotale, AliquotaIva) VALUES (%1, %2, 'Trasporto', 1, %3, %3, 22)"_s
                 .arg(body)
                 .arg(number)
                 .arg(total));
    execPa(u"INSERT INTO PA_FE_Body_DatiBeniServizi_DatiRiepilogo (PA_FE_Body_Id, EsigibilitaIva, AliquotaIva, "
           u"ImponibileImporto, Imposta) VALUES (%1, 'I', 22, %2, %3)"_s.arg(body)
               .arg(automatic ? 150 : 140)
               .arg(automatic ? 33 : 30.8));
  }
  double linesTotal() {
    return storedPa(u"SELECT sum(PrezzoTotale) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee"_s).toDouble();
  }
  double summaryTaxable() {
    return storedPa(u"SELECT sum(ImponibileImporto) FROM PA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s).toDouble();
  }
  double summaryTax() {
    return storedPa(u"SELECT sum(Imposta) FROM PA_FE_Body_DatiBeniServizi_DatiRiepilogo"_s).toDouble();
  }
  int body = 0;
};

// The first line's total typed as 120 in its record form and "Indietro".
void retypeFirstLine(forms::testkit::ModalScript& modals, const std::function<void()>& around = {}) {
  form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee->locate(u"NumeroLinea"_s, 1);
  modals.then([around](forms::Form& f) {
    auto& form = static_cast<ChildRecordForm&>(f);
    Driver d(&f);
    auto* total = form.edit(u"PrezzoTotale"_s);
    total->setFocus();
    total->selectAll();
    d.type(total->objectName(), u"120"_s);
    if (around) around();
    d.click(u"spdIndietro"_s);
  });
  EditBlockRow(kLines);
}

TEST_F(LineSummaryTest, AnAutomaticSummaryFollowsItsLinesAndOneTypedByHandStays) {
  for (const bool automatic : {true, false}) {
    SCOPED_TRACE(automatic ? "automatic summary" : "summary typed by hand");
    seed(automatic);
    Form1->btnRequeryClick();
    retypeFirstLine(modals);
    EXPECT_DOUBLE_EQ(linesTotal(), 170);
    EXPECT_DOUBLE_EQ(summaryTaxable(), automatic ? 170 : 140);
    EXPECT_DOUBLE_EQ(summaryTax(), automatic ? 37.4 : 30.8);
    // The second line deleted: the automatic summary with it.
    form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee->locate(u"NumeroLinea"_s, 2);
    prompts.answerYes();
    DeleteBlockRow(kLines);
    EXPECT_DOUBLE_EQ(linesTotal(), 120);
    EXPECT_DOUBLE_EQ(summaryTaxable(), automatic ? 120 : 140);
    EXPECT_EQ(form_DB->TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo->recordCount(), 1);
  }
  EXPECT_EQ(modals.leftOpen(), 0);
}

TEST_F(LineSummaryTest, ALineSaveKilledAtAnyPointLeavesTheSummaryEqualToTheLines) {
  int killed = 0;
  bool finished = false;
  for (int killAfter = 1; killAfter <= 30 && !finished; ++killAfter) {
    SCOPED_TRACE(killAfter);
    seed(true);
    const testsupport::ChildRun child =
        testsupport::RunChildTest(u"LineSummaryChild.*"_s, killAfter, {{kProgramsVariable, programs.path()}});
    // The next open: the archive as the killed program left it.
    if (child.killed) {
      ++killed;
    } else {
      ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();
      ASSERT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
      finished = true;
    }
    const double lines = linesTotal();
    EXPECT_TRUE(lines == 150 || lines == 170) << lines;
    EXPECT_DOUBLE_EQ(summaryTaxable(), lines) << "the summary is that of the lines";
    EXPECT_NEAR(summaryTax(), lines * 0.22, 0.005);
    if (finished) {
      EXPECT_DOUBLE_EQ(lines, 170) << "the save ran to its end";
    }
  }
  EXPECT_TRUE(finished);
  // The line and the summary's rows: at least two row changes killed.
  EXPECT_GE(killed, 2);
}

// The child side: Quintelo started on the parent's programs folder, the
// body's first line retyped and saved; the process kills itself at the
// given row change of the editor's archive.
TEST(LineSummaryChild, RetypesTheFirstLine) {
  const QString folder = qEnvironmentVariable(qPrintable(kProgramsVariable));
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of LineSummaryTest";
  forms::testkit::ScriptedPrompter prompts;
  forms::testkit::ModalScript modals;
  core::SetProgramsFolder(folder);
  Form1->StartUp();
  form_DB->TablePA_Body->first();
  Form1->btnRequeryClick();
  int changes = 0;
  std::unique_ptr<testsupport::KillAtRowChange> kill;
  retypeFirstLine(modals, [&] { kill = std::make_unique<testsupport::KillAtRowChange>(*form_DB->Connessione); });
  ASSERT_TRUE(kill != nullptr);
  changes = kill->changes();
  kill.reset();
  EXPECT_GT(changes, 0);
  EXPECT_EQ(prompts.unexpected(), 0);
  forms::destroyAllForms();
  core::SetProgramsFolder(QString());
}

}  // namespace
}  // namespace quintelotest
