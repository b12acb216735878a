// The fifteen blocks of the body editor, driven through their buttons: add
// (the row posted with its values, its record form shown with "Annulla",
// which removes it again), delete after the question, with the rows the
// block's form owns, and the title sort.

#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/BodyEditor.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "masterdata/tests/SaveWhileHeld.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QDate>
#include <QLineEdit>
#include <algorithm>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;
using namespace quintelo;

namespace quintelotest {
namespace {

class BlocksTest : public QuinteloTest {
 protected:
  void SetUp() override {
    QuinteloTest::SetUp();
    id = addBody(QStringLiteral("DatiTrasmissione_FormatoTrasmissione"), QStringLiteral("'FPA12'"));
    Form1->btnRequeryClick();
  }
  QString table(const BlockDecl& b) const {
    const QString t = b.query.mid(5);
    return t == u"PA_FE_Body_Causale" ? QStringLiteral("PA_FE_Body_Causali") : t;
  }
  int rows(const BlockDecl& b) {
    return countPa(QStringLiteral("SELECT count(*) FROM %1 WHERE PA_FE_Body_Id = %2").arg(table(b)).arg(id));
  }
  // Runs the script inside the body editor, on the block's page.
  void inEditor(const BlockDecl& b, const std::function<void(Driver&)>& script) {
    modals.then([&, script](forms::Form& f) {
      Driver d(&f);
      frmModifica_PA_Body->PageControl1->setCurrentIndex(b.page);
      forms::testkit::settle();
      script(d);
      f.close();
    });
    frmModifica_PA_Body->showForEdit();
  }
  int id = 0;
};

// The blocks whose new row opens unmarked: "Indietro" leaves it untouched.
const QStringList kUnmarkedNewRows = {
    QStringLiteral("frmModifica_PA_Body_Allegati"), QStringLiteral("frmModifica_PA_Body_DatiBeniServizi_DettaglioLinee"),
    QStringLiteral("frmModifica_PA_Body_DatiDDT"), QStringLiteral("frmModifica_PA_Body_DatiPagamento"),
    QStringLiteral("frmModifica_PA_Body_DatiRiepilogo"), QStringLiteral("frmModifica_PA_Body_DatiSAL")};

TEST_F(BlocksTest, AddOpensTheRowsFormUnstoredAndAnnullaLeavesNoRow) {
  for (const BlockDecl& b : BodyBlockDeclarations()) {
    SCOPED_TRACE(b.query.toStdString());
    int whileShown = -1;
    inEditor(b, [&](Driver& d) {
      modals.then([&](forms::Form& form) {
        auto& record = static_cast<ChildRecordForm&>(form);
        whileShown = rows(b);
        EXPECT_EQ(form.objectName(), b.form);
        EXPECT_TRUE(record.spdAnnulla->isVisible());
        EXPECT_EQ(record.modified, !kUnmarkedNewRows.contains(b.form));
        prompts.answerYes();
        Driver(&form).click(QStringLiteral("spdAnnulla"));
      });
      d.click(b.addButton);
    });
    EXPECT_EQ(whileShown, 0);  // stored by its save alone
    EXPECT_EQ(rows(b), 0);
    EXPECT_FALSE(SilentDelete);
  }
}

// Every block's "+" names its key in its hint, and that key, pressed on the
// block's grid reached by Tab from its page's tab strip, opens the block's
// form on a new row: every block gets its rows by keyboard alone.
TEST_F(BlocksTest, EveryBlocksAddIsPressedByTheKeyItsHintNamesFromTheGrid) {
  for (const BlockDecl& b : BodyBlockDeclarations()) {
    SCOPED_TRACE(b.query.toStdString());
    QString opened;
    inEditor(b, [&](Driver& d) {
      const QKeySequence key = HintKey(*d.find<QAbstractButton>(b.addButton));
      ASSERT_FALSE(key.isEmpty()) << d.find<QAbstractButton>(b.addButton)->toolTip().toStdString();
      frmModifica_PA_Body->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(TabTo(d.find(b.grid)));
      modals.then([&](forms::Form& form) {
        opened = form.objectName();
        EXPECT_TRUE(static_cast<ChildRecordForm&>(form).spdAnnulla->isVisible()) << "not a new row";
        prompts.answerYes();
        Driver(&form).click(QStringLiteral("spdAnnulla"));
      });
      QTest::keySequence(QApplication::focusWidget(), key);
    });
    EXPECT_EQ(opened.toStdString(), b.form.toStdString());
    EXPECT_EQ(rows(b), 0);
  }
}

// An untouched new row of those blocks leaves by "Indietro" with no check
// and no question, as it was created; the others run their checks.
TEST_F(BlocksTest, AnUntouchedNewRowLeavesByIndietroWhereItOpensUnmarked) {
  for (const BlockDecl& b : BodyBlockDeclarations()) {
    SCOPED_TRACE(b.query.toStdString());
    const bool unmarked = kUnmarkedNewRows.contains(b.form);
    bool closed = false;
    inEditor(b, [&](Driver& d) {
      modals.then([&](forms::Form& form) {
        prompts.clear();
        Driver(&form).click(QStringLiteral("spdIndietro"));
        closed = !form.isVisible();
        EXPECT_EQ(prompts.messages().empty(), unmarked) << prompts.lastText().toStdString();
        if (form.isVisible()) {
          prompts.answerYes();
          Driver(&form).click(QStringLiteral("spdAnnulla"));
        }
      });
      d.click(b.addButton);
    });
    EXPECT_EQ(closed, unmarked);
    EXPECT_EQ(rows(b), unmarked ? 1 : 0);
    execPa(QStringLiteral("DELETE FROM %1 WHERE PA_FE_Body_Id = %2").arg(table(b)).arg(id));
  }
}

// A block's new row whose save the archive refuses: Yes to "Uscire senza
// salvare?" leaves no row, as "Annulla" does; No, the input mended and
// "Indietro" store the row once.
TEST_F(BlocksTest, ANewRowLeftAfterARefusedSaveIsGoneAndOneSavedAgainIsStoredOnce) {
  const auto reasons = std::ranges::find(BodyBlockDeclarations(), QStringLiteral("frmModifica_PA_Body_Causali"),
                                         &BlockDecl::form);
  ASSERT_NE(reasons, BodyBlockDeclarations().end());
  const BlockDecl& b = *reasons;
  testsupport::AddRefusingTrigger(invoiceArchivePath(), QStringLiteral("rifiuta_causale"),
                                  QStringLiteral("BEFORE UPDATE ON PA_FE_Body_Causali WHEN NEW.Descrizione = 'no'"));
  testsupport::AddRefusingTrigger(invoiceArchivePath(), QStringLiteral("rifiuta_causale_nuova"),
                                  QStringLiteral("BEFORE INSERT ON PA_FE_Body_Causali WHEN NEW.Descrizione = 'no'"));
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved again");
    inEditor(b, [&](Driver& d) {
      modals.then([&](forms::Form& form) {
        Driver r(&form);
        auto* box = form.findChild<forms::DbEdit*>();
        ASSERT_NE(box, nullptr);
        r.type(box->objectName(), QStringLiteral("no"));
        if (leave) prompts.answerYes();
        else prompts.answerNo();
        r.click(QStringLiteral("spdIndietro"));
        EXPECT_TRUE(prompts.lastText().startsWith(QStringLiteral("Uscire senza salvare?"))) << prompts.lastText().toStdString();
        if (leave) return;
        box->selectAll();
        r.type(box->objectName(), QStringLiteral("Vendita"));
        r.click(QStringLiteral("spdIndietro"));
        EXPECT_FALSE(form.isVisible());
      });
      d.click(b.addButton);
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(rows(b), leave ? 0 : 1);
  }
  EXPECT_EQ(storedPa(QStringLiteral("SELECT Descrizione FROM PA_FE_Body_Causali WHERE PA_FE_Body_Id = %1").arg(id)).toString(),
            QStringLiteral("Vendita"));
}

// A block's new row typed while another workstation holds the invoice
// archive past the busy wait: its save is refused; Yes to "Uscire senza
// salvare?" closes its form at once and the archive is as before
// "Aggiungi"; No keeps it, and its save once the archive is free stores the
// row once.
TEST_F(BlocksTest, ANewRowLeftWhileTheArchiveIsHeldLeavesNoRow) {
  const auto reasons = std::ranges::find(BodyBlockDeclarations(), QStringLiteral("frmModifica_PA_Body_Causali"),
                                         &BlockDecl::form);
  ASSERT_NE(reasons, BodyBlockDeclarations().end());
  const BlockDecl& b = *reasons;
  for (const bool leave : {true, false}) {
    SCOPED_TRACE(leave ? "left" : "saved later");
    prompts.clear();
    inEditor(b, [&](Driver& d) {
      modals.then([&](forms::Form& form) {
        auto* box = form.findChild<forms::DbEdit*>();
        ASSERT_NE(box, nullptr);
        Driver(&form).type(box->objectName(), QStringLiteral("Vendita"));
        shelltest::SaveWhileHeld(form, prompts, invoiceArchivePath(), leave);
      });
      d.click(b.addButton);
    });
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_EQ(rows(b), leave ? 0 : 1);
  }
}

TEST_F(BlocksTest, ANewRowTakesTheBlocksValues) {
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea) VALUES "
                        "(%1, 1), (%1, 2), (%1, 7)").arg(id));
  execPa(QStringLiteral("INSERT INTO Personalizzazioni (NomeTabella, NomeCampo, Tipo, Valore) VALUES "
                        "('PA_FE_Body_DatiRitenuta', 'TipoRitenuta', 't', 'RT02')"));
  form_DB->TablePersonalizzazioni->requery();
  Form1->btnRequeryClick();
  struct Case {
    const char* query;
    const char* values;  // the new row's fields joined by "|"
    const char* select;
  };
  const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  const Case cases[] = {
      {"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee", "8|1", "NumeroLinea & '|' & Quantita"},
      {"TablePA_FE_Body_DatiBeniServizi_DatiRiepilogo", "S", "EsigibilitaIva"},
      {"TablePA_FE_Body_DatiPagamento", "TP02", "CondizioniPagamento"},
      {"TablePA_FE_Body_DatiRitenuta", "0|RT02", "ImportoRitenuta & '|' & TipoRitenuta"},
      {"TablePA_FE_Body_DatiCassaPrevidenziale", "0", "AlCassa"},
      {"TablePA_FE_Body_ScontoMaggiorazione", "0", "Percentuale"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const BlockDecl& b = BodyBlock(QString::fromLatin1(c.query));
    QString values;
    inEditor(b, [&](Driver& d) {
      modals.then([&](forms::Form& form) {
        // The new row's values in the window (it is stored by its save).
        QStringList shown;
        for (const QString& field : QString::fromLatin1(c.select).split(QStringLiteral(" & '|' & ")))
          shown << form_DB->query(b.query)->query->fieldByName(field).asString();
        values = shown.join(u'|');
        prompts.answerYes();
        Driver(&form).click(QStringLiteral("spdAnnulla"));
      });
      d.click(b.addButton);
    });
    EXPECT_EQ(values, QString::fromLatin1(c.values));
  }
  const BlockDecl& notes = BodyBlock(QStringLiteral("TablePA_FE_Body_DatiDDT"));
  inEditor(notes, [&](Driver& d) {
    modals.then([&](forms::Form& form) {
      EXPECT_EQ(form_DB->TablePA_FE_Body_DatiDDT->fieldByName(QStringLiteral("DataDDT")).asString(), today);
      prompts.answerYes();
      Driver(&form).click(QStringLiteral("spdAnnulla"));
    });
    d.click(notes.addButton);
  });
}

TEST_F(BlocksTest, DeleteAsksAndRemovesTheRowWithTheRowsItsFormOwns) {
  // A purchase order with two line references, a line with a code, a
  // discount and other data, a payment block with an instalment.
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiOrdineAcquisto (PA_FE_Body_Id, IdDocumento) VALUES (%1, 'OA1')").arg(id));
  const int order = storedPa(QStringLiteral("SELECT max(Id) FROM PA_FE_Body_DatiOrdineAcquisto")).toInt();
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiOrdineAcquisto_Riferimenti (PA_FE_Body_Id, "
                        "PA_FE_Body_DatiOrdineAcquisto_Id, RiferimentoNumeroLinea) VALUES (%1, %2, 1), (%1, %2, 2)")
             .arg(id).arg(order));
  execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee (PA_FE_Body_Id, NumeroLinea) VALUES (%1, 1)").arg(id));
  const int line = storedPa(QStringLiteral("SELECT max(Id) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee")).toInt();
  for (const char* sub : {"Altro", "Codici", "Sconto"})
    execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiBeniServizi_DettaglioLinee_%1 (PA_FE_Body_Id, "
                          "PA_FE_Body_DatiBeniServizi_DettaglioLinee_Id) VALUES (%2, %3)").arg(sub).arg(id).arg(line));
  Form1->btnRequeryClick();
  struct Case {
    const char* query;
    const char* owned;  // the table of the rows it owns
  };
  for (const Case c : {Case{"TablePA_FE_Body_DatiOrdineAcquisto", "PA_FE_Body_DatiOrdineAcquisto_Riferimenti"},
                       Case{"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee", "PA_FE_Body_DatiBeniServizi_DettaglioLinee_Sconto"}}) {
    SCOPED_TRACE(c.query);
    const BlockDecl& b = BodyBlock(QString::fromLatin1(c.query));
    inEditor(b, [&](Driver& d) {
      prompts.answerNo();
      d.click(b.deleteButton);
      EXPECT_EQ(prompts.lastText(), b.deleteQuestion);
      EXPECT_EQ(rows(b), 1);
      prompts.answerYes();
      d.click(b.deleteButton);
    });
    EXPECT_EQ(rows(b), 0);
    EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(c.owned))), 0);
  }
  EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici")), 0);
  // On an empty block nothing is asked.
  prompts.clear();
  const BlockDecl& phases = BodyBlock(QStringLiteral("TablePA_FE_Body_DatiSAL"));
  inEditor(phases, [&](Driver& d) { d.click(phases.deleteButton); });
  EXPECT_TRUE(prompts.messages().empty());
}

// A new line, one of its child pages, "Aggiungi" there (which stores the
// line first) and back from the child's form: the line form is still on
// that page, and a second "Aggiungi" there stores the line no second time.
TEST_F(BlocksTest, ANewLineStoredByAChildsAddStaysOnThePageOfThatChild) {
  const BlockDecl& lines = BodyBlock(QStringLiteral("TablePA_FE_Body_DatiBeniServizi_DettaglioLinee"));
  const RecordDecl& line = RecordDeclaration(lines.form);
  for (int page = 0; page < static_cast<int>(line.children.size()); ++page) {
    const ChildGridDecl& child = line.children[static_cast<size_t>(page)];
    SCOPED_TRACE(child.caption.toStdString());
    QList<int> pagesAfterwards;
    inEditor(lines, [&](Driver& d) {
      modals.then([&](forms::Form& f) {
        auto& form = static_cast<ChildRecordForm&>(f);
        Driver l(&f);
        form.PageControl1->setCurrentIndex(page);
        for (int add = 0; add < 2; ++add) {
          modals.then([&](forms::Form& childForm) {
            EXPECT_EQ(childForm.objectName(), child.form);
            prompts.answerYes();
            Driver(&childForm).click(QStringLiteral("spdAnnulla"));
          });
          l.click(child.addButton);
          pagesAfterwards << form.PageControl1->currentIndex();
        }
        EXPECT_EQ(countPa(QStringLiteral("SELECT count(*) FROM PA_FE_Body_DatiBeniServizi_DettaglioLinee")), 1);
        prompts.answerYes();
        l.click(QStringLiteral("spdAnnulla"));
      });
      d.click(lines.addButton);
    });
    EXPECT_EQ(pagesAfterwards, (QList<int>{page, page}));
    EXPECT_EQ(rows(lines), 0);
    EXPECT_EQ(modals.leftOpen(), 0);
  }
}

TEST_F(BlocksTest, ATitleClickSortsTheBlockAndAlternates) {
  for (int n : {2, 3, 1})
    execPa(QStringLiteral("INSERT INTO PA_FE_Body_DatiDDT (PA_FE_Body_Id, NumeroDDT) VALUES (%1, '%2')").arg(id).arg(n));
  Form1->btnRequeryClick();
  const BlockDecl& notes = BodyBlock(QStringLiteral("TablePA_FE_Body_DatiDDT"));
  inEditor(notes, [&](Driver& d) {
    archive::Query& q = *form_DB->TablePA_FE_Body_DatiDDT;
    for (const char* sort : {"NumeroDDT ASC", "NumeroDDT DESC", "NumeroDDT ASC"}) {
      d.clickTitle(notes.grid, 0);
      EXPECT_EQ(q.sort(), QString::fromLatin1(sort));
    }
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("NumeroDDT")).asString(), QStringLiteral("1"));
  });
}

}  // namespace
}  // namespace quintelotest
