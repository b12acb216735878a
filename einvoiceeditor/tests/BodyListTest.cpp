// The body list: the start-up that opens both archives (the editor's own
// made when missing, the main one only read), the search by type and
// number, the title sort, "Aggiungi" with its defaults (the body stored by
// the editor's save alone), "Avanti" loading the
// body's blocks, the delete of a whole body in one transaction, the layout
// menu and a screenshot.

#include "core/TransmissionCounter.h"
#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "masterdata/Help.h"
#include "shipments/tests/IndietroWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QDate>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;
using namespace quintelo;

namespace quintelotest {
namespace {

// The tests drive the list window and the editor's data module over two archives, then read the
// stored rows back by SQL, so a check does not rest on what a window shows. Bodies are put in by
// SQL before the window acts on them. Answers to message boxes are queued in prompts, and handlers
// for modal windows in modals, before the click that needs them, because the click returns after
// the modal has closed. The class adds nothing to its base and gives these tests a suite name of
// their own.
class BodyListTest : public QuinteloTest {};

TEST_F(BodyListTest, TheStartUpMakesTheEditorsArchiveBesideTheMainOneAndOpensEveryQuery) {
  EXPECT_TRUE(QFileInfo(invoiceArchivePath()).isFile());
  EXPECT_EQ(form_DB->Connessione->archivePath(), QFileInfo(invoiceArchivePath()).absoluteFilePath());
  // The number is pinned: a query added to the data module or taken out of it must change this
  // line too.
  EXPECT_EQ(form_DB->queries().size(), 57);
  for (const auto& q : form_DB->queries()) {
    // Names the query in a failure message, which would otherwise not tell which turn of the loop
    // failed.
    SCOPED_TRACE(q.name.toStdString());
    // The line pick list's query is loaded by its callers only.
    EXPECT_EQ(q.query->active(), q.query != form_DB->TableCercaLinee);
  }
  // The code tables come with the new archive.
  EXPECT_TRUE(form_DB->TablePA_TipoDocumento->locate(QStringLiteral("Codice"), QStringLiteral("TD04")));
  // The main archive's rows are read through the second connection.
  EXPECT_GT(form_DB->TableComuni->recordCount(), 0);
}

TEST_F(BodyListTest, NothingCanBeWrittenToTheMainArchiveThroughTheEditor) {
  // Counted through the test's own connection to the main archive, before the attempts and again
  // after them, so the result does not depend on the connection under test.
  const int before = testsupport::StoredValue(archive_->connection(), QStringLiteral("SELECT count(*) FROM Clienti")).toInt();
  // The first way in is a plain statement on the editor's second connection.
  EXPECT_THROW(form_DB->connessioneVelmora->execute(QStringLiteral("INSERT INTO Clienti (Cliente) VALUES ('x')")),
               archive::ArchiveError);
  archive::Query& customers = *form_DB->TablePA_CessionarioCommittente;
  // The second way in is a data-bound query. Appending and filling the row are allowed, as they
  // stay in memory; the refusal is expected at post().
  customers.append();
  customers.fieldByName(QStringLiteral("Cliente")).setAsString(QStringLiteral("Mai scritto"));
  EXPECT_THROW(customers.post(), archive::ArchiveError);
  // The refused row is still pending in the query and is given up here, before the count is taken.
  customers.cancel();
  EXPECT_EQ(testsupport::StoredValue(archive_->connection(), QStringLiteral("SELECT count(*) FROM Clienti")).toInt(),
            before);
}

TEST_F(BodyListTest, TheSearchBoxesMatchTheStartOfTypeAndNumber) {
  // The four rows overlap on purpose: '5' is the start of '51', both types begin with TD0, and one
  // number holds an apostrophe, doubled because the values are pasted into the SQL.
  addBody(QStringLiteral("DatiGenerali_TipoDocumento, DatiGenerali_Numero"), QStringLiteral("'TD01', '12'"));
  addBody(QStringLiteral("DatiGenerali_TipoDocumento, DatiGenerali_Numero"), QStringLiteral("'TD04', '5'"));
  addBody(QStringLiteral("DatiGenerali_TipoDocumento, DatiGenerali_Numero"), QStringLiteral("'TD04', '51'"));
  addBody(QStringLiteral("DatiGenerali_TipoDocumento, DatiGenerali_Numero"), QStringLiteral("'TD01', 'O''Brien'"));
  // The filter is the exact text expected on the query, with "" for no filter, and rows is how
  // many of the four bodies it lets through.
  struct Case {
    const char* type;
    const char* number;
    const char* filter;
    int rows;
  };
  // TD04 with 5 finds two rows, since '5' and '51' both start with 5, while 51 finds one. A lone *
  // counts as an empty box. The apostrophe typed once must come out doubled in the filter, or it
  // would end the quoted text early. The order matters: the check after the loop relies on the
  // last case.
  const Case cases[] = {
      {"", "", "", 4},
      {"*", "", "", 4},
      {"", "12", "DatiGenerali_Numero like '12*'", 1},
      {"TD04", "5", "DatiGenerali_TipoDocumento like 'TD04*' and DatiGenerali_Numero like '5*'", 2},
      {"TD0", "", "DatiGenerali_TipoDocumento like 'TD0*'", 4},
      {"", "O'Brien", "DatiGenerali_Numero like 'O''Brien*'", 1},
      {"TD04", "51", "DatiGenerali_TipoDocumento like 'TD04*' and DatiGenerali_Numero like '51*'", 1},
  };
  Driver list(Form1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + "/" + c.number);
    // Both boxes are emptied first, so the text of the case before cannot mix with what is typed
    // now.
    Form1->Edit2->clear();
    Form1->Edit3->clear();
    list.type(QStringLiteral("Edit2"), QString::fromUtf8(c.type));
    list.type(QStringLiteral("Edit3"), QString::fromUtf8(c.number));
    EXPECT_EQ(form_DB->TablePA_Body->filter(), QString::fromUtf8(c.filter));
    EXPECT_EQ(form_DB->TablePA_Body->recordCount(), c.rows);
  }
  // The last case leaves a single row in the list, so the current record has to be that body.
  EXPECT_EQ(form_DB->TablePA_Body->fieldByName(QStringLiteral("DatiGenerali_Numero")).asString(),
            QStringLiteral("51"));
}

TEST_F(BodyListTest, TitleClicksSortAscendingThenAlternate) {
  // Date literals are month/day/year, so these are 1 and 5 March. The numbers run against the
  // dates: body 2 is the earlier one, which lets the last check tell a sort by date from a sort by
  // number.
  addBody(QStringLiteral("DatiGenerali_Numero, DatiGenerali_Data"), QStringLiteral("'2', #3/1/2024#"));
  addBody(QStringLiteral("DatiGenerali_Numero, DatiGenerali_Data"), QStringLiteral("'1', #3/5/2024#"));
  Driver list(Form1);
  // The columns are looked up by field name, so the test holds whatever the order of the grid's
  // columns.
  const int data = Form1->DBGrid1->columnOfField(QStringLiteral("DatiGenerali_Data"));
  const int numero = Form1->DBGrid1->columnOfField(QStringLiteral("DatiGenerali_Numero"));
  struct Click {
    int column;
    const char* sort;
  };
  // The direction flips at each click whatever the column. The fourth click returns to the date
  // after one on the number and gets DESC; a direction restarted for each column would give ASC
  // there.
  for (const Click& c : {Click{data, "DatiGenerali_Data ASC"}, Click{data, "DatiGenerali_Data DESC"},
                         Click{numero, "DatiGenerali_Numero ASC"}, Click{data, "DatiGenerali_Data DESC"}}) {
    ASSERT_TRUE(list.clickTitle(QStringLiteral("DBGrid1"), c.column));
    EXPECT_EQ(form_DB->TablePA_Body->sort(), QString::fromLatin1(c.sort));
  }
  // The last sort is by date, descending, so the body of 5 March comes first, and that is number
  // 1.
  form_DB->TablePA_Body->first();
  EXPECT_EQ(form_DB->TablePA_Body->fieldByName(QStringLiteral("DatiGenerali_Numero")).asString(), QStringLiteral("1"));
}

TEST_F(BodyListTest, AggiungiOpensTheEditorOnANewBodyWithItsDefaultsStoredOnlyByItsSave) {
  addBody(QStringLiteral("DatiGenerali_TipoDocumento"), QStringLiteral("'TD04'"));
  Driver list(Form1);
  // A search is left active before the click, because "Aggiungi" is expected to empty the box,
  // which is checked once the editor has closed.
  list.type(QStringLiteral("Edit2"), QStringLiteral("TD04"));
  // The handler runs while the editor is open, so its checks see the new body before anything has
  // been saved.
  modals.then([&](forms::Form& f) {
    auto& editor = static_cast<TfrmModifica_PA_Body&>(f);
    archive::Query& b = *form_DB->TablePA_Body;
    // The query is inserting while the stored count is still 1: the new body exists in the query
    // alone until the editor's save.
    EXPECT_EQ(b.state(), archive::DataSetState::Insert);
    EXPECT_EQ(bodies(), 1);
    // The four defaults are joined into one text so that one comparison covers them. Booleans read
    // as True or False here, and as 0 in the SQL further down.
    EXPECT_EQ(b.fieldByName(QStringLiteral("DatiGenerali_TipoDocumento")).asString() + u'|' +
                  b.fieldByName(QStringLiteral("DatiGenerali_Divisa")).asString() + u'|' +
                  b.fieldByName(QStringLiteral("DatiTrasporto")).asString() + u'|' +
                  b.fieldByName(QStringLiteral("IndirizzoResa")).asString(),
              QStringLiteral("TD01|EUR|False|False"));
    EXPECT_EQ(b.fieldByName(QStringLiteral("DatiGenerali_Data")).asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(editor.PageControl1->currentIndex(), 0);
    EXPECT_TRUE(editor.spdAnnulla->isVisible());
    // The blocks show the new body's rows: none.
    EXPECT_EQ(form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee->recordCount(), 0);
    editor.close();
  });
  ASSERT_TRUE(list.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("frmModifica_PA_Body")});
  EXPECT_EQ(Form1->Edit2->text(), QString());
  // The editor is closed by now, and isVisible() would be false for any button in it.
  // isVisibleTo() tells whether the button itself was hidden again.
  EXPECT_FALSE(frmModifica_PA_Body->spdAnnulla->isVisibleTo(frmModifica_PA_Body));
  // Closed without its save: no body.
  EXPECT_EQ(bodies(), 1);
  EXPECT_EQ(form_DB->TablePA_Body->state(), archive::DataSetState::Browse);

  // The second round saves, and the saved body is expected to carry this customer's name, so the
  // customer has to exist before the editor opens.
  addCustomer(QStringLiteral("Rossi Srl"));
  modals.then([&](forms::Form& f) { SaveNewBody(f, prompts, QStringLiteral("77")); });
  ASSERT_TRUE(list.click(QStringLiteral("spdInserisci")));
  EXPECT_EQ(modals.leftOpen(), 0);
  // Read back from the archive by the number typed, to show that the defaults reached the stored
  // row and not just the query.
  EXPECT_EQ(storedPa(QStringLiteral("SELECT DatiGenerali_TipoDocumento & '|' & DatiGenerali_Divisa & '|' & "
                                    "DatiTrasporto & '|' & IndirizzoResa & '|' & CessionarioCommittente FROM "
                                    "PA_FE_Body WHERE DatiGenerali_Numero = '77'"))
                .toString(),
            QStringLiteral("TD01|EUR|0|0|Rossi Srl"));
  EXPECT_EQ(bodies(), 2);
}

// A new body proposes the next transmission progressive from the firm's
// counter, which the editor's own earlier counter raises, and its save
// draws it: one already sent, then deleted, is never proposed again, and
// one typed higher and exported is passed. A body left unsaved draws none.
TEST_F(BodyListTest, ANewBodysProgressiveNeverGoesBack) {
  addCustomer(QStringLiteral("Rossi Srl"));
  // The first proposal below is 5, so of these two rows '4' sets the start and '12A' is not taken
  // as 12.
  addBody(QStringLiteral("DatiTrasmissione_ProgressivoInvio"), QStringLiteral("'4'"));
  addBody(QStringLiteral("DatiTrasmissione_ProgressivoInvio"), QStringLiteral("'12A'"));
  // Opens the editor through "Aggiungi", reads the progressive it proposes, then saves or cancels,
  // and returns the proposal. After a save it also checks that the newest row holds the very value
  // that was shown.
  const auto added = [this](bool save) {
    Driver list(Form1);
    QString shown;
    modals.then([&](forms::Form& f) {
      shown = Driver(&f).text(QStringLiteral("DBEdit6"));
      if (save) {
        SaveNewBody(f, prompts);
      } else {
        // The Yes confirms leaving without saving; it is queued before the click that asks.
        prompts.answerYes();
        Driver(&f).click(QStringLiteral("spdAnnulla"));
      }
    });
    EXPECT_TRUE(list.click(QStringLiteral("spdInserisci")));
    EXPECT_EQ(modals.leftOpen(), 0);
    if (!save) return shown;
    EXPECT_EQ(storedPa(QStringLiteral("SELECT DatiTrasmissione_ProgressivoInvio FROM PA_FE_Body WHERE Id = (SELECT "
                                      "max(Id) FROM PA_FE_Body)"))
                  .toString(),
              shown);
    return shown;
  };
  // The same 5 comes twice, because the first body was left unsaved and drew nothing.
  EXPECT_EQ(added(false), QStringLiteral("5"));
  EXPECT_EQ(added(true), QStringLiteral("5"));
  // The body sent under 5 is marked and then deleted, so no row holds 5 any more. The 6 that
  // follows can come from the counter alone; counting from the rows left would give 5 again.
  execPa(QStringLiteral("UPDATE PA_FE_Body SET Esportato = true WHERE DatiTrasmissione_ProgressivoInvio = '5'"));
  execPa(QStringLiteral("DELETE FROM PA_FE_Body WHERE DatiTrasmissione_ProgressivoInvio = '5'"));
  EXPECT_EQ(added(true), QStringLiteral("6"));
  // Raising to 20 and then to 9 must leave 20, as a lower value does not pull the counter down.
  // The next proposal is therefore 21.
  core::RaiseTransmissionCounter(*form_DB->Connessione, QStringLiteral("20"));
  core::RaiseTransmissionCounter(*form_DB->Connessione, QStringLiteral("9"));
  EXPECT_EQ(added(true), QStringLiteral("21"));
}

// A new body typed while another workstation holds the invoice archive
// past the busy wait: its save is refused; Yes to "Uscire senza salvare?"
// closes the editor and the archive is as before "Aggiungi"; No keeps it,
// and its save once the archive is free stores the body once.
TEST_F(BodyListTest, ANewBodyLeftWhileTheArchiveIsHeldLeavesNoBody) {
  addCustomer(QStringLiteral("Rossi Srl"));
  addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'prima'"));
  // Leaving comes first, so the counts add up: 'prima' alone after the first round, and 'prima'
  // with the new body after the second.
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    modals.then([&](forms::Form& f) {
      Driver d(&f);
      d.choose(QStringLiteral("DBLookupComboBox2"), 0);
      d.type(QStringLiteral("DBEdit9"), QStringLiteral("88"));
      // The questions about the pages without rows come before the post.
      prompts.answerYes();
      prompts.answerYes();
      // The last argument queues two more Yes answers, because the save made once the archive is
      // free asks about the pages without rows again.
      shipmentstest::IndietroWhileHeld(f, prompts, invoiceArchivePath(), leave, {}, [&] {
        prompts.answerYes();
        prompts.answerYes();
      });
    });
    ASSERT_TRUE(Driver(Form1).click(QStringLiteral("spdInserisci")));
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(bodies(), leave ? 1 : 2);
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body WHERE DatiGenerali_Numero = '88'")),
              leave ? 0 : 1);
  }
}

TEST_F(BodyListTest, AvantiLoadsTheCurrentBodysBlocksInTheirOrder) {
  const int other = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'1'"));
  const int body = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'2'"));
  // The line numbers go in as 7, 2, 5, so the expected 2, 5, 7 cannot come from the order of
  // insertion. The delivery notes go in as B, then A, for the same reason.
  for (int n : {7, 2, 5})
    execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea) "
                          "VALUES (%1, %2)").arg(body).arg(n));
  // A line of the other body, with the lowest number: were the blocks not limited to the current
  // body, it would head the list.
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea) VALUES "
                        "(%1, 1)").arg(other));
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiDDT (PA_FE_Body_Id, NumeroDDT) VALUES (%1, 'B')").arg(body));
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiDDT (PA_FE_Body_Id, NumeroDDT) VALUES (%1, 'A')").arg(body));
  QStringList lines;
  QStringList notes;
  // The rows are collected while the editor is open and compared after it has closed.
  modals.then([&](forms::Form& f) {
    archive::Query& l = *form_DB->TablePA_FE_Body_DatiBeniServizi_DettaglioLinee;
    for (l.first(); !l.eof(); l.next()) lines << l.fieldByName(QStringLiteral("NumeroLinea")).asString();
    archive::Query& d = *form_DB->TablePA_FE_Body_DatiDDT;
    for (d.first(); !d.eof(); d.next()) notes << d.fieldByName(QStringLiteral("NumeroDDT")).asString();
    f.close();
  });
  Driver list(Form1);
  ASSERT_TRUE(list.click(QStringLiteral("spdModifica")));
  EXPECT_EQ(lines, (QStringList{"2", "5", "7"}));
  EXPECT_EQ(notes, (QStringList{"A", "B"}));
}

// One row in each of the 25 child tables for the body, and one for another
// body that must stay.
void fillEveryChildTable(QuinteloTest& test, int body, int other,
                         const std::function<void(const QString&)>& exec) {
  (void)test;
  // The tables come from the same list that the checks go through, so a child table absent from
  // BodyChildTables() would be neither filled nor checked.
  for (const QString& table : BodyChildTables())
    for (int id : {body, other}) exec(QStringLiteral("INSERT INTO %1 (PA_FE_Body_Id) VALUES (%2)").arg(table).arg(id));
}

TEST_F(BodyListTest, EliminaRemovesTheBodyWithEveryRowOfItsChildTables) {
  const int other = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'tiene'"));
  // Added last, this is the body the list stands on when the delete is clicked.
  const int body = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'via'"));
  fillEveryChildTable(*this, body, other, [this](const QString& sql) { execPa(sql); });
  prompts.answerYes();
  Driver list(Form1);
  ASSERT_TRUE(list.click(QStringLiteral("spdElimina")));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Sei sicuro di voler eliminare il Record ?"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di avviso"));
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body WHERE Id = %1").arg(body)), 0);
  for (const QString& table : BodyChildTables()) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM %1 WHERE PA_FE_Body_Id = %2").arg(table).arg(body)), 0);
    // The other body's row must still be there, which shows that each delete is limited to one
    // body.
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM %1 WHERE PA_FE_Body_Id = %2").arg(table).arg(other)), 1);
  }
  // After the delete the list has moved to the body that remains.
  EXPECT_EQ(form_DB->TablePA_Body->fieldByName(QStringLiteral("Id")).asInteger(), other);
}

TEST_F(BodyListTest, ARefusedDeleteLeavesTheBodyAndEveryChildRow) {
  const int other = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'altro'"));
  const int body = addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'resta'"));
  fillEveryChildTable(*this, body, other, [this](const QString& sql) { execPa(sql); });
  // The archive refuses the last of the child tables' deletes.
  testsupport::AddRefusingTrigger(invoiceArchivePath(), QStringLiteral("RifiutaSconti"),
                                  QStringLiteral("BEFORE DELETE ON PA_FE_Body_ScontoMaggiorazione"),
                                  QStringLiteral("cancellazione rifiutata"));
  prompts.answerYes();
  Driver list(Form1);
  list.click(QStringLiteral("spdElimina"));
  // The last message carries the trigger's own text, so the user is told why the archive refused.
  EXPECT_TRUE(prompts.lastText().contains(QStringLiteral("cancellazione rifiutata"))) << prompts.lastText().toStdString();
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body WHERE Id = %1").arg(body)), 1);
  for (const QString& table : BodyChildTables()) {
    SCOPED_TRACE(table.toStdString());
    // The refusal comes at the last child table, when the others have had their deletes. Finding
    // each row still there shows that the whole transaction was rolled back.
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM %1 WHERE PA_FE_Body_Id = %2").arg(table).arg(body)), 1);
  }
  EXPECT_EQ(form_DB->TablePA_Body->fieldByName(QStringLiteral("Id")).asInteger(), body);
}

TEST_F(BodyListTest, EliminaAnsweredNoOrOnAnEmptyListChangesNothing) {
  Driver list(Form1);
  // With no body in the list the click is accepted but asks nothing, hence no message and no
  // answer queued.
  ASSERT_TRUE(list.click(QStringLiteral("spdElimina")));
  EXPECT_TRUE(prompts.messages().empty());
  addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'1'"));
  prompts.answerNo();
  list.click(QStringLiteral("spdElimina"));
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body")), 1);
}

// The delete of a body already exported says that its file was sent, by
// name; "No" keeps it.
TEST_F(BodyListTest, TheDeleteOfAnExportedBodyNamesTheFileSent) {
  // The firm's country and VAT number form the start of the file name, and progressive 12 is
  // filled up to five places: IT01234567890_00012.xml.
  execMain(QStringLiteral("UPDATE ditta SET PIva = '01234567890', IdPaese = 'IT'"));
  const int body =
      addBody(QStringLiteral("DatiTrasmissione_ProgressivoInvio, Esportato"), QStringLiteral("'12', true"));
  // The mark was set by SQL and no file was ever written, so the name in the question is worked
  // out from the firm and the progressive.
  prompts.answerNo();
  Driver list(Form1);
  list.click(QStringLiteral("spdElimina"));
  EXPECT_TRUE(prompts.lastText().startsWith(
      QStringLiteral("Attenzione: la fattura è già stata esportata in formato elettronico nel file "
                     "IT01234567890_00012.xml")))
      << prompts.lastText().toStdString();
  // The usual question still closes the message; the notice about the file goes before it.
  EXPECT_TRUE(prompts.lastText().endsWith(QStringLiteral("Sei sicuro di voler eliminare il Record ?")));
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body WHERE Id = %1").arg(body)), 1);
}

TEST_F(BodyListTest, TheSavedColumnLayoutIsTheEditorsOwn) {
  addBody(QStringLiteral("CessionarioCommittente"), QStringLiteral("'Rossi'"));
  Driver list(Form1);
  // The menu entry removes the selected column, so the selection has to be made first.
  Form1->DBGrid1->setSelectedColumn(Form1->DBGrid1->columnOfField(QStringLiteral("ImportoTotaleDocumento")));
  ASSERT_TRUE(list.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("EliminaColonna1")));
  ASSERT_TRUE(list.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("SalvaGriglia1")));
  // Both archives have a table called griglie. The layout must land in the editor's archive, and
  // the count of 0 on the main one shows it did not go there.
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM griglie WHERE NomeGriglia = 'Form1'")), 1);
  EXPECT_EQ(testsupport::StoredValue(archive_->connection(),
                                     QStringLiteral("SELECT count(*) FROM griglie WHERE NomeGriglia = 'Form1'"))
                .toInt(),
            0);
  // -1 means that the grid has no column for the field.
  EXPECT_EQ(Form1->DBGrid1->columnOfField(QStringLiteral("ImportoTotaleDocumento")), -1);
}

TEST_F(BodyListTest, HelpOpensThePageOfTheWindowsContext) {
  struct Case {
    forms::Form* window;
    int context;
  };
  addBody(QStringLiteral("DatiGenerali_Numero"), QStringLiteral("'1'"));
  // The editor is not opened for this; F1 is sent to the window object directly.
  for (const Case c : {Case{Form1, 100}, Case{frmModifica_PA_Body, 200}}) {
    forms::pressF1(c.window);
    ASSERT_NE(Form1->helpWindow(), nullptr);
    EXPECT_EQ(Form1->helpWindow()->context(), c.context);
  }
  EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(BodyListTest, ScreenshotOfTheList) {
  addBody(QStringLiteral("CessionarioCommittente, DatiGenerali_TipoDocumento, DatiGenerali_Numero, DatiGenerali_Data, "
                         "DatiTrasmissione_ProgressivoInvio, ImportoTotaleDocumento"),
          QStringLiteral("'Trasporti Rossi S.r.l.', 'TD01', '125', #3/5/2024#, '00042', 1220"));
  addBody(QStringLiteral("CessionarioCommittente, DatiGenerali_TipoDocumento, DatiGenerali_Numero, DatiGenerali_Data, "
                         "DatiTrasmissione_ProgressivoInvio, ImportoTotaleDocumento"),
          QStringLiteral("'Comune di Asti', 'TD04', '7', #4/2/2024#, '00043', 305.5"));
  // A fixed size keeps the picture's dimensions the same from run to run.
  Form1->resize(1200, 600);
  Driver list(Form1);
  EXPECT_TRUE(list.screenshot(forms::testkit::screenshotPath(QStringLiteral("quintelo/body-list"))));
}

}  // namespace
}  // namespace quintelotest
