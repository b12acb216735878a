// The remittance editor from the customer's "Rimesse": the save checks in
// order with the first tab brought back, a payment added by code then
// removed and offered again, the printed form by payment code.

#include "runs/RemittanceEditor.h"
#include "runs/tests/DocumentsFixture.h"
#include "testsupport/TestSupport.h"
#include "testsupport/HoldingReader.h"

#include <QLineEdit>
#include <QTabWidget>

using forms::testkit::Driver;
using runs::TfrmModificaRimesse;

namespace runstest {
namespace {

class RemittanceEditorTest : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    for (archive::Query* q : {form_DB->TableTipologiaPagamenti, form_DB->Table5}) q->open();
    exec(QStringLiteral("INSERT INTO Rimesse (Cliente_id, Numero, Data, TipologiaPagamento, "
                        "TipologiaPagamento_codice) VALUES (%1, 1, #3/5/2026#, 'Assegno', 'A')")
             .arg(customer));
    const int b = addBordereau(QStringLiteral("B1"));
    const int s = addShipment(b, QStringLiteral("S1"));
    for (int i = 0; i < 2; ++i)
      exec(QStringLiteral("INSERT INTO Pagamenti (Spedizione_id, TipologiaPagamento_codice, ImportoContrassegno) "
                          "VALUES (%1, 'A', 10)")
               .arg(s));
  }
  template <typename Script>
  void editRemittance(Script script) {
    openCustomer(customer, [&](TfrmClientiDett& record, Driver& d) {
      record.PageControl1->setCurrentIndex(contacts::kPageRimesse);
      modals.then([&](forms::Form& f) {
        Driver e(&f);
        script(static_cast<TfrmModificaRimesse&>(f), e);
        if (f.isVisible()) f.abandon();
      });
      d.click(QStringLiteral("SpeedButton21"));
      record.close();
    });
  }
};

TEST_F(RemittanceEditorTest, SaveChecksInOrderBringTheFirstTabBack) {
  exec(QStringLiteral("UPDATE Rimesse SET TipologiaPagamento = Null"));
  editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
    editor.DBEdit1->clear();
    editor.modified = true;
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il Numero"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    e.type(QStringLiteral("DBEdit1"), QStringLiteral("1"));
    editor.PageControl1->setCurrentIndex(1);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione manca il tipo di contrassegno !"));
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_EQ(e.focused(), QStringLiteral("DBLookupComboBox1"));
  });
}

TEST_F(RemittanceEditorTest, ByCodeTheFirstPaymentThenTheNextAndARemovedOneIsFreeAgain) {
  editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(form_DB->TableRimesseRighe->recordCount(), 1);
    EXPECT_EQ(stored(QStringLiteral("select Rimessa_ID from Pagamenti where Id = 1")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("select DescrizioneRimessa from Pagamenti where Id = 1")).toString(),
              QStringLiteral("05/03/2026 num. 1"));
    e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(form_DB->TableRimesseRighe->recordCount(), 2);
    EXPECT_DOUBLE_EQ(form_DB->TableRimesseTestata->fieldByName(QStringLiteral("TotaleRimessa")).asFloat(), 20.0);
    e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Attenzione il codice non risulta in archivio")));
    prompts.answerYes();
    e.click(QStringLiteral("SpeedButton13"));
    EXPECT_EQ(form_DB->TableRimesseRighe->recordCount(), 1);
    e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(form_DB->TableRimesseRighe->recordCount(), 2);
    EXPECT_TRUE(e.screenshot(forms::testkit::screenshotPath(QStringLiteral("runs/frmModificaRimesse"))));
  });
}

// A payment taken by code stores the remittance's total; "Indietro" then
// saves the header with that same total: on one workstation alone nothing
// is told as another workstation's change, and nothing is asked.
TEST_F(RemittanceEditorTest, ATotalThisWorkstationStoredIsNoConflictOnTheWayOut) {
  editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(form_DB->TableRimesseRighe->recordCount(), 1);
    e.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(editor.isVisible());
  });
  for (const auto& m : prompts.messages()) {
    EXPECT_FALSE(m.text.contains(QStringLiteral("un'altra postazione"))) << m.text.toStdString();
    EXPECT_FALSE(m.text.startsWith(QStringLiteral("Uscire senza salvare"))) << m.text.toStdString();
  }
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleRimessa from Rimesse")).toDouble(), 10.0);
}

// A payment taken by code stores its row, the payment's mark and the
// remittance's total at once; the save on "Indietro" is then refused while
// another workstation holds the archive: what leaving without saving gives
// up is only what the user typed (the note), never the total the archive
// already holds, and the row, the mark and the total stay.
TEST_F(RemittanceEditorTest, LeavingAfterARefusedSaveNamesOnlyWhatIsLost) {
  for (const bool note : {false, true}) {
    SCOPED_TRACE(note ? "a note typed" : "nothing typed");
    exec(QStringLiteral("DELETE FROM RimesseRighe"));
    exec(QStringLiteral("UPDATE Pagamenti SET Chiusa = false, Rimessa = false, Rimessa_ID = Null, "
                        "DescrizioneRimessa = Null"));
    exec(QStringLiteral("UPDATE Rimesse SET TotaleRimessa = 0, Note = Null"));
    prompts.clear();
    editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
      editor.PageControl1->setCurrentIndex(1);
      e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
      e.key(QStringLiteral("Edit1"), Qt::Key_Return);
      ASSERT_EQ(stored(QStringLiteral("select count(*) from RimesseRighe")).toInt(), 1);
      editor.PageControl1->setCurrentIndex(0);
      if (note) e.type(QStringLiteral("DBEdit4"), QStringLiteral("in cassa"));
      {
        testsupport::HoldingReader reader(archive_->path());
        ASSERT_TRUE(reader.holding());
        prompts.answerYes();
        e.click(QStringLiteral("spdIndietro"));
      }
      EXPECT_FALSE(editor.isVisible());
    });
    bool asked = false;
    for (const auto& m : prompts.messages()) {
      if (!m.text.startsWith(QStringLiteral("Uscire senza salvare?"))) continue;
      asked = true;
      EXPECT_EQ(m.text, QStringLiteral("Uscire senza salvare?\nAndranno perse le modifiche a: Note."));
    }
    EXPECT_EQ(asked, note);
    EXPECT_EQ(stored(QStringLiteral("select count(*) from RimesseRighe")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("select Rimessa_ID from Pagamenti where Id = 1")).toInt(), 1);
    EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleRimessa from Rimesse")).toDouble(), 10.0);
    EXPECT_TRUE(stored(QStringLiteral("select Note from Rimesse")).isNull());
  }
  EXPECT_EQ(prompts.unexpected(), 0);
}

// Another workstation takes the second payment into the remittance and,
// after this workstation has worked out its totals (a code not found), gives
// it back; this workstation then saves a note. The remittance is stored with
// the total of its rows as the save finds them, not the one this window
// worked out in between.
TEST_F(RemittanceEditorTest, TheTotalSavedIsThatOfTheRowsAsTheSaveFindsThem) {
  exec(QStringLiteral("UPDATE Pagamenti SET Chiusa = true, Rimessa = true, Rimessa_ID = 1 WHERE Id = 1"));
  exec(QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (1, 1)"));
  exec(QStringLiteral("UPDATE Rimesse SET TotaleRimessa = 10"));
  const QString archive = archive_->connectionString();
  editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive, {QStringLiteral("UPDATE Pagamenti SET Chiusa = true, Rimessa = true, Rimessa_ID = 1 WHERE Id = 2"),
                  QStringLiteral("INSERT INTO RimesseRighe (Rimessa_id, Pagamento_id) VALUES (1, 2)"),
                  QStringLiteral("UPDATE Rimesse SET TotaleRimessa = 20")}));
    editor.PageControl1->setCurrentIndex(1);
    e.type(QStringLiteral("Edit1"), QStringLiteral("NESSUNA"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form_DB->TableRimesseTestata->fieldByName(QStringLiteral("TotaleRimessa")).asFloat(), 20.0);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive, {QStringLiteral("UPDATE Pagamenti SET Chiusa = false, Rimessa = false, Rimessa_ID = 0 WHERE Id = 2"),
                  QStringLiteral("DELETE FROM RimesseRighe WHERE Pagamento_id = 2"),
                  QStringLiteral("UPDATE Rimesse SET TotaleRimessa = 10")}));
    editor.PageControl1->setCurrentIndex(0);
    e.type(QStringLiteral("DBEdit4"), QStringLiteral("nota"));
    e.click(QStringLiteral("spdIndietro"));
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(stored(QStringLiteral("select Note from Rimesse")).toString(), QStringLiteral("nota"));
  EXPECT_DOUBLE_EQ(stored(QStringLiteral("select TotaleRimessa from Rimesse")).toDouble(), 10.0);
}

TEST_F(RemittanceEditorTest, CodeCPrintsTheCashRemittanceAndAnyOtherTheChequeOne) {
  std::vector<int> printed;
  for (const char* code : {"C", "c", ""}) {
    exec(QStringLiteral("UPDATE Rimesse SET TipologiaPagamento_codice = '%1'").arg(QString::fromLatin1(code)));
    editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
      editor.PrintHandoff = [&] { printed.push_back(core::ReportNumber); };
      e.click(QStringLiteral("spdStampa"));
    });
  }
  EXPECT_EQ(printed, (std::vector<int>{36, 32, 32}));
}

// The remittance deleted on another workstation (its rows with it) while
// its payments are open here: a payment taken by code is refused and told,
// the editor closes, and the payment stays free, in no remittance.
TEST_F(RemittanceEditorTest, APaymentTakenIntoARemittanceDeletedElsewhereIsToldAndStaysFree) {
  editRemittance([&](TfrmModificaRimesse& editor, Driver& e) {
    editor.PageControl1->setCurrentIndex(1);
    ASSERT_TRUE(testsupport::RunOnOtherWorkstation(
        archive_->connectionString(),
        {QStringLiteral("DELETE FROM RimesseRighe"), QStringLiteral("DELETE FROM Rimesse")}));
    e.type(QStringLiteral("Edit1"), QStringLiteral("S1"));
    e.key(QStringLiteral("Edit1"), Qt::Key_Return);
    EXPECT_EQ(prompts.lastText(), QStringLiteral("La scheda è stata eliminata da un'altra postazione"));
    EXPECT_FALSE(editor.isVisible());
  });
  EXPECT_EQ(modals.leftOpen(), 0);
  EXPECT_EQ(count(QStringLiteral("RimesseRighe")), 0);
  EXPECT_EQ(count(QStringLiteral("Pagamenti where Rimessa = true or Rimessa_ID <> 0")), 0);
}

}  // namespace
}  // namespace runstest
