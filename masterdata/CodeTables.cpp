/*
 * Turns small setup structures into working list and record forms for tables of one description
 * per row. DescriptionRecordForm and DescriptionListForm do the building; the concrete classes
 * pass in their query, texts and widths, and each list names its record form through recordForm().
 * The goods-appearance editor stands apart: it is a plain form that inserts, posts, cancels and
 * deletes on TableAspetto itself. There the state of the query decides each step, and a save
 * refused by bitSalvaClick() is settled in FormClose().
 */
#include "masterdata/CodeTables.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kDescription = u"Descrizione"_s;

}  // namespace

// ---- the forms of a table of one description per row ----

DescriptionRecordForm::DescriptionRecordForm(const DescriptionRecordSetup& setup) : MasterRecordForm(setup.query) {
  setObjectName(setup.name);
  setCaption(setup.caption);
  setHelpContext(setup.helpContext);
  if (setup.titleBarButtons) setSystemButtons(true);
  // The taller size makes room for the second box, built only when the setup names a further
  // field.
  resize(480, setup.extra.field.isEmpty() ? 140 : 180);
  forms::Builder ui(this, setup.source);
  declareToolBar(ui, setup.helpButton);
  DBEdit2 = ui.edit("DBEdit2", kDescription, kDescription);
  if (!setup.extra.field.isEmpty())
    DBEdit3 = ui.edit("DBEdit3", setup.extra.label, setup.extra.field);
  ui.stretch();
  if (!setup.keyNavigation) forms::setKeyNavigation(DBEdit2, false);
  // Only the description is required; the further field may stay empty.
  setRequired({{DBEdit2, setup.missing}}, setup.errorCaption);
  watch({DBEdit2});
  // DBEdit3 stays null when the setup has no further field, so code using it has to test it first.
  if (DBEdit3 != nullptr) watch({DBEdit3});
}

void DescriptionRecordForm::FormShow() { DBEdit2->setFocus(); }

// Returns a plain value, so a caller can adjust it before passing it on: the customer categories
// clear emptyTextField and the file categories set gridKey.
ListSetup CodeListSetup(archive::Query* query, forms::DataSource* source, const QString& deleteQuestion) {
  ListSetup s;
  s.query = query;
  s.source = source;
  s.deleteQuestion = deleteQuestion;
  s.titleSort = false;
  s.clearBoxesOnAdd = false;
  s.emptyTextField = kDescription;
  return s;
}

// The setup has to be complete on entry, because its list part goes to the base constructor before
// anything here runs. That is why some lists build it in a lambda inside the initialiser.
DescriptionListForm::DescriptionListForm(const DescriptionListSetup& setup) : MasterListForm(setup.list) {
  setObjectName(setup.name);
  setCaption(setup.caption);
  setHelpContext(setup.helpContext);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto boxes = ui.group("GroupBox1", "Cerca").row();
  Edit1 = boxes.lineEdit("Edit1", setup.searchLabel);
  if (!setup.keyNavigation) forms::setKeyNavigation(Edit1, false);
  const ExtraField& extra = setup.extra;
  // Without a further field extraBox stays null and the grid has a single column. With one, the
  // same field name ties together its filter box and its column, so both have to change together.
  if (extra.field.isEmpty()) {
    setFilterBoxes({{Edit1, kDescription}});
    declareGrid(ui, "DBGrid1", {{kDescription, setup.width}});
  } else {
    extraBox = boxes.lineEdit(extra.boxName, extra.boxLabel);
    setFilterBoxes({{Edit1, kDescription}, {extraBox, extra.field}});
    declareGrid(ui, "DBGrid1", {{kDescription, setup.width}, {extra.field, extra.width, extra.label}});
  }
}

// ---- colours ----

TfrmColoriDett::TfrmColoriDett()
    : DescriptionRecordForm({form_DB->TableColori, form_DB->SourceColori, u"frmColoriDett"_s,
                             u"Colori"_s, 3300, u"Attenzione manca la Descrizione "_s,
                             u"Messaggio di errore"_s, /*keyNavigation=*/false}) {}

TfrmGrigliaColori::TfrmGrigliaColori()
    : DescriptionListForm({CodeListSetup(form_DB->TableColori, form_DB->SourceColori,
                                         u"Sei sicuro di voler eliminare il Colore?"_s),
                           u"frmGrigliaColori"_s, u"Colori"_s, 3300, 460,
                           u"Ricerca Per Descrizione"_s, /*keyNavigation=*/false}) {}

MasterRecordForm& TfrmGrigliaColori::recordForm() { return *frmColoriDett; }

void TfrmGrigliaColori::spdInserisciClick() {
  // The reread comes before the insertion: the base leaves the new row current for the calling
  // form, and rereading afterwards could lose that position.
  query().requery();
  MasterListForm::spdInserisciClick();
}

// ---- units of measure ----

TfrmUnitaMisura::TfrmUnitaMisura()
    : DescriptionRecordForm({form_DB->TableUnitaMisura, form_DB->SourceUnitaMisura, u"frmUnitaMisura"_s,
                             u"Unità di misura"_s, 3500, u"Attenzione manca la Descrizione"_s,
                             u"Messaggio di Errore"_s, /*keyNavigation=*/false}) {
  // The button exists only once the base constructor has declared the tool bar, so its text is
  // replaced here.
  spdSalva->setText("salva");
}

TfrmGrigliaUnitaMisura::TfrmGrigliaUnitaMisura()
    : DescriptionListForm({CodeListSetup(form_DB->TableUnitaMisura, form_DB->SourceUnitaMisura,
                                         u"Sei sicuro di voler eliminare l' Unità di misura?"_s),
                           u"frmGrigliaUnitaMisura"_s, u"Unità di misura"_s, 3500, 569,
                           u"Ricerca Per Descrizione"_s, /*keyNavigation=*/false}) {}

MasterRecordForm& TfrmGrigliaUnitaMisura::recordForm() { return *frmUnitaMisura; }

// ---- file categories ----

TfrmCategorieFilesDettaglio::TfrmCategorieFilesDettaglio()
    : DescriptionRecordForm({form_DB->TableCategoriaFiles, form_DB->SourceCategoriaFiles,
                             u"frmCategorieFilesDettaglio"_s, u"Categorie Files"_s, 7300,
                             u"Attenzione manca la Descrizione"_s, u"Messaggio di Errore"_s,
                             /*keyNavigation=*/true, /*titleBarButtons=*/true}) {}

TfrmGrigliaCategorieFiles::TfrmGrigliaCategorieFiles()
    : DescriptionListForm({[] {
                             ListSetup s = CodeListSetup(form_DB->TableCategoriaFiles, form_DB->SourceCategoriaFiles,
                                                         u"Sei sicuro di voler eliminare la Categoria ?"_s);
                             // The other lists set up here leave gridKey at the default of
                             // ListSetup.
                             s.gridKey = u"frmGrigliaCategorieFiles"_s;
                             return s;
                           }(),
                           u"frmGrigliaCategorieFiles"_s, u"Categorie Files"_s, 7300, 489}) {
  // The grid has its own help topic, 500, while the rest of the form keeps 7300.
  forms::setHelpContext(DBGrid1, 500);
  // This grid's menu only saves the layout.
  for (const char* item : {"EliminaColonna1", "ResetGriglia1"})
    if (QAction* action = forms::menuItem(PopupMenu1, QString::fromLatin1(item))) PopupMenu1->removeAction(action);
}

MasterRecordForm& TfrmGrigliaCategorieFiles::recordForm() { return *frmCategorieFilesDettaglio; }

// ---- goods appearance ----

TfrmAspetto::TfrmAspetto() {
  setObjectName("frmAspetto");
  setCaption("Aspetto");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(520, 170);
  // The boxes are bound to SourceAspetto, so moving with the navigator changes what DBEdit2 shows,
  // and the handlers below can test its text as the description of the current row.
  forms::Builder ui(this, form_DB->SourceAspetto);
  spdIndietro = ui.toolBar().button("spdIndietro", "Indietro");
  DBNavigator2 = ui.navigator("DBNavigator2");
  DBNavigator2->setToolTip("Muoviti di una o più posizioni nella tabella delle Tipologie di Colli");
  DBEdit2 = ui.edit("DBEdit2", kDescription, kDescription);
  auto buttons = ui.row();
  Button3 = buttons.button("Button3", "-");
  Button3->setToolTip("Elimina un Record dalla tabella");
  Button4 = buttons.button("Button4", "+");
  Button4->setToolTip("Inserisci un Record nella tabella");
  bitSalva = buttons.button("bitSalva", "Salva");
  bitSalva->setIcon(bitSalva->style()->standardIcon(QStyle::SP_DialogSaveButton));
  bitSalva->setToolTip("Salva le modifiche effettuate ill'archivio");
  ui.stretch();

  // Only the description is reached by Tab.
  for (int i = forms::DbNavigator::First; i <= forms::DbNavigator::Last; ++i)
    DBNavigator2->button(i)->setFocusPolicy(Qt::NoFocus);
  // A click on these buttons also leaves the focus in the description box.
  for (QPushButton* button : {Button3, Button4, bitSalva}) button->setFocusPolicy(Qt::NoFocus);

  // An apostrophe typed becomes the acute accent: the descriptions go into
  // the invoices' texts without one.
  forms::onKeyDown(DBEdit2, [this](int key, Qt::KeyboardModifiers modifiers) {
    // False lets the key go on to the box, true swallows it. The replacement event passes through
    // this handler as well, but carries Key_acute and so goes straight on instead of looping.
    if (key != Qt::Key_Apostrophe) return false;
    // The box inserts the event's text, not its key code, so the accent is given as text: typing
    // citta' leaves citta´. The event can live on the stack because sendEvent() returns only after
    // it has been handled.
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_acute, modifiers, u"\u00B4"_s);
    QCoreApplication::sendEvent(DBEdit2, &accent);
    return true;
  });

  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  forms::on(bitSalva, &QPushButton::clicked, this, [this] { bitSalvaClick(); });
}

// Settles the row on screen before inserting. A new row with text is posted; a new row without
// text is cancelled; an empty table in browse state has nothing to store and goes straight to the
// insertion. The invoice forms rely on ending up on a fresh row, except when the post is refused.
void TfrmAspetto::Button4Click() {
  archive::Query& q = *form_DB->TableAspetto;
  if (q.state() == archive::DataSetState::Insert && DBEdit2->text().isEmpty()) {
    // A new row left empty is dropped, not stored blank.
    q.cancel();
  } else if (q.state() != archive::DataSetState::Browse || !q.isEmpty()) {
    // A refused post has been reported and keeps the row on screen.
    if (!core::PostRecord(q, u"Id"_s)) return;
  }
  // Cleared only after the old row is settled and before the insertion, so a filter left on the
  // shared query does not apply to the new row.
  q.setFilter(QString());
  q.insert();
  DBEdit2->setFocus();
}

// Tests the text in the box, so a description just typed counts. On a refusal nothing is posted
// and the user is put back in the box to complete the row.
void TfrmAspetto::bitSalvaClick() {
  if (DBEdit2->text().isEmpty()) {
    forms::showMessage(u"Attenzione manca la Descrizione dei tipo di Aspetto merce"_s,
                       u"Messaggio di Errore"_s);
    // Paired with GiveUpHeldRow() in FormClose(): the refused row stays for correction while the
    // window is open.
    core::HoldRefusedRow(*form_DB->TableAspetto);
    DBEdit2->setFocus();
    return;
  }
  core::PostNewRecord(*form_DB->TableAspetto, u"Id"_s);
}

// Runs at each closing, whether or not a save was refused. Without it a refused row would remain
// pending in the shared query, which other forms use.
void TfrmAspetto::FormClose() {
  core::GiveUpHeldRow(*form_DB->TableAspetto);
}

void TfrmAspetto::Button3Click() {
  archive::Query& q = *form_DB->TableAspetto;
  // Checked before the question, so the user is not asked to confirm a deletion when there is no
  // row.
  if (q.recordCount() < 1) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare la tipologia di Aspetto merce?"_s,
                       u"Messaggio di avviso"_s))
    return;
  // A new row not yet stored is only dropped: deleting would move off it
  // and take the stored row next to it.
  if (q.state() == archive::DataSetState::Insert) {
    // The return matters as much as the cancel: afterwards a stored row may be current, and
    // falling through would delete it.
    q.cancel();
    return;
  }
  core::DeleteRecord(q, u"ID"_s);
}

void TfrmAspetto::spdIndietroClick() { close(); }
