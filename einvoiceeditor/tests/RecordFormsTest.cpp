// The record forms of the body's child rows, each driven through its
// declaration: its required fields refusing in order with their messages
// and focus, its save, the flags, the kinds of "Annulla"; then the forms
// with rules of their own.

#include "einvoiceeditor/BodyBlocks.h"
#include "einvoiceeditor/RecordForms.h"
#include "einvoiceeditor/RuledRecordForms.h"
#include "core/RecordOperations.h"
#include "einvoiceeditor/tests/QuinteloFixture.h"
#include "platform/forms/testkit/LayoutCheck.h"
#include "testsupport/archive/RefusingTrigger.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using forms::testkit::Driver;
using namespace quintelo;
using namespace Qt::StringLiterals;

namespace quintelotest {
namespace {

class RecordFormsTest : public QuinteloTest {
 protected:
  void SetUp() override {
    QuinteloTest::SetUp();
    body = addBody(u"DatiTrasmissione_FormatoTrasmissione"_s, u"'FPR12'"_s);
    Form1->btnRequeryClick();
    attachment = programs.write(u"fattura.pdf"_s, "%PDF-1.4 prova");
  }
  static QString tableOf(const RecordDecl& decl) {
    const QString t = decl.query.mid(5);
    return t == u"PA_FE_Body_Causale" ? u"PA_FE_Body_Causali"_s : t;
  }
  // A row of the form's table for the body, its query standing on it.
  int rowFor(const RecordDecl& decl, const QString& columns = {}, const QString& values = {}) {
    const QString table = tableOf(decl);
    execPa(u"INSERT INTO %1 (PA_FE_Body_Id%2) VALUES (%3%4)"_s.arg(table, columns.isEmpty() ? QString() : u", "_s + columns)
               .arg(body)
               .arg(values.isEmpty() ? QString() : u", "_s + values));
    const int id = storedPa(u"SELECT max(Id) FROM %1"_s.arg(table)).toInt();
    core::ReopenQuery(*form_DB->query(decl.query)->query, u"select * from %1 where Id = %2"_s.arg(table).arg(id));
    return id;
  }
  // A value a required field takes.
  void fill(Driver& d, ChildRecordForm& form, const QString& field) {
    QWidget* c = form.control(field);
    if (auto* l = qobject_cast<forms::DbLookupComboBox*>(c)) {
      d.choose(l->objectName(), 0);
      return;
    }
    static const QHash<QString, QString> values = {
        {u"NomeAttachment"_s, u"fattura.pdf"_s}, {u"AlCassa"_s, u"4"_s},
        {u"ImportoContributoCassa"_s, u"6"_s},   {u"AliquotaIva"_s, u"22"_s},
        {u"Descrizione"_s, u"Trasporto merci"_s}, {u"NumeroLinea"_s, u"1"_s},
        {u"PrezzoUnitario"_s, u"10"_s},          {u"PrezzoTotale"_s, u"20"_s},
        {u"TipoDato"_s, u"X"_s},                 {u"CodiceTipo"_s, u"EAN"_s},
        {u"CodiceValore"_s, u"123"_s},           {u"IdDocumento"_s, u"OA1"_s},
        {u"RiferimentoNumeroLinea"_s, u"1"_s},   {u"NumeroDDT"_s, u"D1"_s},
        {u"DataDDT"_s, u"05/03/2024"_s},         {u"ImportoPagamento"_s, u"100"_s},
        {u"ImponibileImporto"_s, u"100"_s},      {u"Imposta"_s, u"22"_s},
        {u"ImportoRitenuta"_s, u"20"_s},         {u"AliquotaRitenuta"_s, u"20"_s},
        {u"CausalePagamento"_s, u"A"_s},         {u"RiferimentoFase"_s, u"1"_s},
    };
    const QString value = field == u"PercorsoCompleto" ? attachment : values.value(field);
    ASSERT_FALSE(value.isEmpty()) << field.toStdString();
    d.type(c->objectName(), value);
  }
  int body = 0;
  QString attachment;
};

TEST_F(RecordFormsTest, EachFormRefusesItsRequiredFieldsInOrderThenSaves) {
  for (const RecordDecl& decl : RecordDeclarations()) {
    if (decl.form == u"frmModifica_PA_Body_DatiPagamento") continue;  // its save also asks for an instalment
    SCOPED_TRACE(decl.form.toStdString());
    const int id = rowFor(decl);
    ChildRecordForm& form = RecordForm(decl.form);
    modals.then([&](forms::Form&) {
      Driver d(&form);
      EXPECT_FALSE(form.spdAnnulla->isVisible());
      EXPECT_FALSE(form.spdSalva->isVisible());
      EXPECT_EQ(form.spdHelp != nullptr, decl.helpContext > 0);
      form.modified = true;
      for (const auto& [field, message] : decl.required) {
        SCOPED_TRACE(field.toStdString());
        prompts.clear();
        d.click(u"spdIndietro"_s);
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.lastText(), message);
        EXPECT_EQ(prompts.lastCaption(), u"Messaggio di errore"_s);
        EXPECT_EQ(d.focused(), form.control(field)->objectName());
        EXPECT_TRUE(form.isVisible());
        fill(d, form, field);
      }
      prompts.clear();
      d.click(u"spdIndietro"_s);
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    });
    form.showForEdit();
    EXPECT_EQ(modals.leftOpen(), 0);
    EXPECT_FALSE(form.modified);
    EXPECT_FALSE(form.saveFailed);
    const auto& [first, message] = decl.required.front();
    (void)message;
    EXPECT_FALSE(storedPa(u"SELECT %1 FROM %2 WHERE Id = %3"_s.arg(first, tableOf(decl)).arg(id)).isNull());
  }
}

// A drop-down of codes shown by their descriptions, on a new row opened as
// "Aggiungi" opens it, reached by Tab and typed by keyboard alone: what its
// list shows (or its beginning) is stored as its code, and so is the code
// typed; the row saved with its other required fields.
TEST_F(RecordFormsTest, ADropDownOfCodesIsTypedByWhatItsListShowsOrByTheCode) {
  struct Case {
    const char* block;
    const char* field;
    const char* typed;
    const char* stored;
    const char* rate;  // the VAT rate typed, which a nature wants at zero
  };
  const char* fund = "TablePA_FE_Body_DatiCassaPrevidenziale";
  const char* lines = "TablePA_FE_Body_DatiBeniServizi_DettaglioLinee";
  for (const Case& c : {Case{fund, "TipoCassa", "Cassa previdenza dottori commercialisti", "TC02", "22"},
                        Case{fund, "TipoCassa", "Ente nazionale previdenza e assistenza v", "TC11", "22"},
                        Case{fund, "TipoCassa", "INPS", "TC22", "22"},
                        Case{fund, "TipoCassa", "TC22", "TC22", "22"},
                        Case{fund, "TipoCassa", "tc09", "TC09", "22"},
                        Case{fund, "Natura", "Esenti", "N4", "0"},
                        Case{fund, "Natura", "Inversione contabile - sub", "N6.3", "0"},
                        Case{fund, "Natura", "N2.1", "N2.1", "0"},
                        Case{lines, "TipoCessionePrestazione", "Premio", "PR", "22"},
                        Case{lines, "TipoCessionePrestazione", "AC", "AC", "22"}}) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.typed);
    const BlockDecl& block = BodyBlock(QString::fromLatin1(c.block));
    const QString field = QString::fromLatin1(c.field);
    modals.then([&](forms::Form& f) {
      auto& form = static_cast<ChildRecordForm&>(f);
      Driver d(&f);
      const QString box = form.control(field)->objectName();
      for (int tabs = 0; tabs < 20 && d.focused() != box; ++tabs) d.key(Qt::Key_Tab);
      ASSERT_EQ(d.focused(), box);
      d.typeAsKeyboard(QString::fromLatin1(c.typed));
      d.key(Qt::Key_Tab);
      for (const auto& [required, message] : form.declaration().required) {
        (void)message;
        if (required != field && form.query().fieldByName(required).isNull()) fill(d, form, required);
      }
      QLineEdit* rate = form.edit(u"AliquotaIva"_s);
      rate->clear();
      d.type(rate->objectName(), QString::fromLatin1(c.rate));
      prompts.clear();
      d.click(u"spdIndietro"_s);
      EXPECT_TRUE(prompts.messages().empty()) << prompts.lastText().toStdString();
    });
    AddBlockRow(block.query);
    EXPECT_EQ(modals.leftOpen(), 0);
    const QString table = block.query.mid(5);
    EXPECT_EQ(storedPa(u"SELECT %1 FROM %2 WHERE Id = (SELECT max(Id) FROM %2)"_s.arg(field, table)).toString(),
              QString::fromLatin1(c.stored));
  }
}

// No record form of the program has a button beside a box that Tab stops
// at, nor a container taking the focus: its "?", "+" and "..." are the
// box's F keys.
TEST_F(RecordFormsTest, NoButtonBesideABoxOfAnyRecordFormIsATabStop) {
  QStringList faults;
  for (const RecordDecl& decl : RecordDeclarations()) faults << forms::testkit::focusFaults(RecordForm(decl.form));
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

// The same for the grids of the record forms (a line's codes, a payment's
// instalments, a document's line references): the key the "+" names, from
// the grid reached by Tab, opens the grid's form on a new row.
TEST_F(RecordFormsTest, EveryChildGridsAddIsPressedByTheKeyItsHintNamesFromTheGrid) {
  for (const RecordDecl& decl : RecordDeclarations()) {
    for (size_t i = 0; i < decl.children.size(); ++i) {
      const ChildGridDecl& c = decl.children[i];
      SCOPED_TRACE((decl.form + u' ' + c.grid).toStdString());
      rowFor(decl);
      ChildRecordForm& form = RecordForm(decl.form);
      QString opened;
      modals.then([&](forms::Form& f) {
        Driver d(&f);
        const QKeySequence key = HintKey(*d.find<QAbstractButton>(c.addButton));
        ASSERT_FALSE(key.isEmpty()) << d.find<QAbstractButton>(c.addButton)->toolTip().toStdString();
        if (form.PageControl1 != nullptr) {
          form.PageControl1->setCurrentIndex(static_cast<int>(i));
          form.PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
        }
        ASSERT_TRUE(TabTo(d.find(c.grid)));
        modals.then([&](forms::Form& child) {
          opened = child.objectName();
          EXPECT_TRUE(static_cast<ChildRecordForm&>(child).spdAnnulla->isVisible()) << "not a new row";
          prompts.answerYes();
          Driver(&child).click(u"spdAnnulla"_s);
        });
        QTest::keySequence(QApplication::focusWidget(), key);
        f.abandon();
      });
      form.loadChildren();
      form.showForEdit();
      EXPECT_EQ(modals.leftOpen(), 0);
      EXPECT_EQ(opened.toStdString(), c.form.toStdString());
    }
  }
}

// Every button of every window of the editor and of every record form is
// within the keyboard's reach: a Tab stop, Alt with a letter, or the F key
// of the control it stands beside that its hint names.
TEST_F(RecordFormsTest, EveryButtonOfTheEditorIsReachedWithoutTheMouse) {
  std::vector<forms::Form*> windows = forms::createEveryForm();
  for (const RecordDecl& decl : RecordDeclarations()) windows.push_back(&RecordForm(decl.form));
  QStringList faults;
  for (forms::Form* window : windows)
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
      if (b->window() != window || b->objectName().isEmpty() || b->objectName().startsWith(u"qt_"_s)) continue;
      if (qobject_cast<QCheckBox*>(b) != nullptr || qobject_cast<QRadioButton*>(b) != nullptr) continue;
      const bool tabStop = (b->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
      const QString fKey = HintKey(*b).toString();
      if (b->shortcut().isEmpty() && !tabStop && !QRegularExpression(u"^F[2-9]$"_s).match(fKey).hasMatch())
        faults << u"%1/%2 '%3'"_s.arg(window->objectName(), b->objectName(), b->text());
    }
  EXPECT_EQ(faults.join(u'\n').toStdString(), "");
}

TEST_F(RecordFormsTest, AnUntouchedFormClosesWithoutChecksAndEveryControlMarksItChanged) {
  for (const RecordDecl& decl : RecordDeclarations()) {
    SCOPED_TRACE(decl.form.toStdString());
    rowFor(decl);
    ChildRecordForm& form = RecordForm(decl.form);
    modals.then([&](forms::Form&) {
      Driver d(&form);
      for (const FieldDecl& f : decl.fields) {
        SCOPED_TRACE(f.field.toStdString());
        form.modified = false;
        QWidget* c = form.control(f.field);
        if (qobject_cast<forms::DbLookupComboBox*>(c)) {
          if (static_cast<QComboBox*>(c)->count() > 0) d.choose(c->objectName(), 0);
          else continue;
        } else {
          // A value the box takes: a date box refuses "1" and keeps the focus.
          auto* edit = qobject_cast<forms::DbEdit*>(c);
          const bool date = edit != nullptr && edit->field().kind() == archive::FieldKind::DateTime;
          d.type(c->objectName(), date ? u"01/03/2024"_s : u"1"_s);
        }
        EXPECT_TRUE(form.modified);
      }
      form.query().cancel();
      form.modified = false;
      prompts.clear();
      d.click(u"spdIndietro"_s);
      EXPECT_TRUE(prompts.messages().empty());
    });
    form.showForEdit();
    EXPECT_EQ(modals.leftOpen(), 0);
  }
}

TEST_F(RecordFormsTest, AnnullaOfANewRowRemovesItWithTheRowsItOwnsAndAskedNoKeepsIt) {
  struct Case {
    const char* block;
    const char* owned;  // a table of rows the form owns, "" none
  };
  for (const Case c : {Case{"TablePA_FE_Body_DatiSAL", ""},
                       Case{"TablePA_FE_Body_DatiContratto", "PA_FE_Body_DatiContratto_Riferimenti"},
                       Case{"TablePA_FE_Body_DatiPagamento", "PA_FE_Body_DatiPagamento_Dettaglio"},
                       Case{"TablePA_FE_Body_DatiBeniServizi_DettaglioLinee",
                            "PA_FE_Body_DatiBeniServizi_DettaglioLinee_Codici"}}) {
    SCOPED_TRACE(c.block);
    const BlockDecl& block = BodyBlock(QString::fromLatin1(c.block));
    const QString table = block.query.mid(5);
    modals.then([&](forms::Form& f) {
      auto& form = static_cast<ChildRecordForm&>(f);
      Driver d(&f);
      if (*c.owned) {
        // A row of its own grid added first, and left with "Indietro".
        modals.then([&](forms::Form& child) {
          // Left untouched: kept as it was begun.
          auto& childForm = static_cast<ChildRecordForm&>(child);
          childForm.modified = false;
          Driver(&child).click(u"spdIndietro"_s);
        });
        d.click(form.declaration().children.front().addButton);
        EXPECT_EQ(countPa(u"SELECT count(*) FROM %1"_s.arg(QString::fromLatin1(c.owned))), 1);
      }
      prompts.clear();
      prompts.answerNo();
      d.click(u"spdAnnulla"_s);
      EXPECT_TRUE(f.isVisible());
      prompts.answerYes();
      d.click(u"spdAnnulla"_s);
      EXPECT_EQ(prompts.messages().size(), 2u);
    });
    AddBlockRow(block.query);
    EXPECT_EQ(countPa(u"SELECT count(*) FROM %1"_s.arg(table)), 0);
    if (*c.owned) { EXPECT_EQ(countPa(u"SELECT count(*) FROM %1"_s.arg(QString::fromLatin1(c.owned))), 0); }
    EXPECT_FALSE(SilentDelete);
  }
}

TEST_F(RecordFormsTest, ARefusedPostKeepsTheFormOpenWithTheInput) {
  const RecordDecl& decl = RecordDeclaration(u"frmModifica_PA_Body_Causali"_s);
  const int id = rowFor(decl);
  testsupport::AddRefusingTrigger(invoiceArchivePath(), u"RifiutaCausali"_s,
                                  u"BEFORE UPDATE ON PA_FE_Body_Causali"_s, u"modifica rifiutata"_s);
  ChildRecordForm& form = RecordForm(decl.form);
  modals.then([&](forms::Form&) {
    Driver d(&form);
    d.type(form.control(u"Descrizione"_s)->objectName(), u"Trasporto"_s);
    // The refused save offers to leave without it: No stays.
    prompts.answerNo();
    d.click(u"spdIndietro"_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.saveFailed);
    ASSERT_GE(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.messages()[0].text.contains(u"modifica rifiutata"_s)) << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.lastText().startsWith(u"Uscire senza salvare?"_s)) << prompts.lastText().toStdString();
    EXPECT_EQ(d.text(form.control(u"Descrizione"_s)->objectName()), u"Trasporto"_s);
    form.query().cancel();
    form.modified = false;
    form.saveFailed = false;
    form.close();
  });
  form.showForEdit();
  EXPECT_TRUE(storedPa(u"SELECT Descrizione FROM PA_FE_Body_Causali WHERE Id = %1"_s.arg(id)).isNull());
}

}  // namespace
}  // namespace quintelotest
