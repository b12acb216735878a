/*
 * Provides the common record and list forms for tables whose rows are one description, and builds
 * the colour, unit of measure and file category windows from them. Such a window passes a setup to
 * the base constructor, which creates the boxes, filters and grid; the derived class then adjusts
 * what differs. A setup may name one extra field, which adds a box to the record form, and a box
 * and a column to the list. TfrmAspetto stands apart: it edits the goods appearance table in a
 * single window, moving with a navigator and inserting, saving and deleting through its own
 * buttons.
 */
#include "shell/masterdata/CodeTables.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

const QString kDescription = QStringLiteral("Descrizione");

}  // namespace

// ---- the forms of a table of one description per row ----

DescriptionRecordForm::DescriptionRecordForm(const DescriptionRecordSetup& setup) : MasterRecordForm(setup.query) {
  setObjectName(setup.name);
  setCaption(setup.caption);
  setHelpContext(setup.helpContext);
  if (setup.titleBarButtons) setSystemButtons(true);
  // The second box needs the extra 40 pixels of height.
  resize(480, setup.extra.field.isEmpty() ? 140 : 180);
  forms::Builder ui(this);
  declareToolBar(ui, setup.helpButton);
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), kDescription, setup.source, kDescription);
  if (!setup.extra.field.isEmpty())
    DBEdit3 = ui.edit(QStringLiteral("DBEdit3"), setup.extra.label, setup.source, setup.extra.field);
  ui.stretch();
  // Switches key navigation off for the description box only; the extra box is not touched here.
  if (!setup.keyNavigation) forms::setKeyNavigation(DBEdit2, false);
  setRequired({{DBEdit2, setup.missing}}, setup.errorCaption);
  watch({DBEdit2});
  // DBEdit3 is created only when the setup names an extra field, so it is watched separately.
  if (DBEdit3 != nullptr) watch({DBEdit3});
}

void DescriptionRecordForm::FormShow() { DBEdit2->setFocus(); }

// Returns the settings by value, so a caller can change its own copy, as the file categories do
// with gridKey, without affecting another list.
ListSetup CodeListSetup(archive::Query* query, forms::DataSource* source, const QString& deleteQuestion) {
  ListSetup s;
  s.query = query;
  s.source = source;
  s.deleteQuestion = deleteQuestion;
  s.titleSort = false;
  s.clearBoxesOnAdd = false;
  // A list that has to add rows with no description clears this again, as the customer categories
  // do.
  s.placeholderField = kDescription;
  return s;
}

DescriptionListForm::DescriptionListForm(const DescriptionListSetup& setup) : MasterListForm(setup.list) {
  setObjectName(setup.name);
  setCaption(setup.caption);
  setHelpContext(setup.helpContext);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto boxes = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca")).row();
  Edit1 = boxes.lineEdit(QStringLiteral("Edit1"), setup.searchLabel);
  if (!setup.keyNavigation) forms::setKeyNavigation(Edit1, false);
  const ExtraField& extra = setup.extra;
  // Filters and grid are declared together in each branch, so the extra column and its search box
  // are present or absent as a pair.
  if (extra.field.isEmpty()) {
    setFilterBoxes({{Edit1, kDescription}});
    declareGrid(ui, QStringLiteral("DBGrid1"), {{kDescription, setup.width}});
  } else {
    extraBox = boxes.lineEdit(extra.boxName, extra.boxLabel);
    setFilterBoxes({{Edit1, kDescription}, {extraBox, extra.field}});
    // Only the extra column is given a heading; the description column is declared by field name
    // and width alone.
    declareGrid(ui, QStringLiteral("DBGrid1"), {{kDescription, setup.width}, {extra.field, extra.width, extra.label}});
  }
}

// ---- colours ----

TfrmColoriDett::TfrmColoriDett()
    : DescriptionRecordForm({form_DB->TableColori, form_DB->SourceColori, QStringLiteral("frmColoriDett"),
                             QStringLiteral("Colori"), 3300, QStringLiteral("Attenzione manca la Descrizione "),
                             QStringLiteral("Messaggio di errore"), /*keyNavigation=*/false}) {}

TfrmGrigliaColori::TfrmGrigliaColori()
    : DescriptionListForm({CodeListSetup(form_DB->TableColori, form_DB->SourceColori,
                                         QStringLiteral("Sei sicuro di voler eliminare il Colore?")),
                           QStringLiteral("frmGrigliaColori"), QStringLiteral("Colori"), 3300, 460,
                           QStringLiteral("Ricerca Per Descrizione"), /*keyNavigation=*/false}) {}

MasterRecordForm& TfrmGrigliaColori::recordForm() { return *frmColoriDett; }

// Runs the query again before adding, so the new row joins the colours as the table now holds
// them; the insertion itself is the base class's.
void TfrmGrigliaColori::spdInserisciClick() {
  query().requery();
  MasterListForm::spdInserisciClick();
}

// ---- units of measure ----

TfrmUnitaMisura::TfrmUnitaMisura()
    : DescriptionRecordForm({form_DB->TableUnitaMisura, form_DB->SourceUnitaMisura, QStringLiteral("frmUnitaMisura"),
                             QStringLiteral("Unità di misura"), 3500, QStringLiteral("Attenzione manca la Descrizione"),
                             QStringLiteral("Messaggio di Errore"), /*keyNavigation=*/false}) {
  // The button already exists: the base constructor has built the tool bar before this body runs.
  spdSalva->setText(QStringLiteral("salva"));
}

TfrmGrigliaUnitaMisura::TfrmGrigliaUnitaMisura()
    : DescriptionListForm({CodeListSetup(form_DB->TableUnitaMisura, form_DB->SourceUnitaMisura,
                                         QStringLiteral("Sei sicuro di voler eliminare l' Unità di misura?")),
                           QStringLiteral("frmGrigliaUnitaMisura"), QStringLiteral("Unità di misura"), 3500, 569,
                           QStringLiteral("Ricerca Per Descrizione"), /*keyNavigation=*/false}) {}

MasterRecordForm& TfrmGrigliaUnitaMisura::recordForm() { return *frmUnitaMisura; }

// ---- file categories ----

TfrmCategorieFilesDettaglio::TfrmCategorieFilesDettaglio()
    : DescriptionRecordForm({form_DB->TableCategoriaFiles, form_DB->SourceCategoriaFiles,
                             QStringLiteral("frmCategorieFilesDettaglio"), QStringLiteral("Categorie Files"), 7300,
                             QStringLiteral("Attenzione manca la Descrizione"), QStringLiteral("Messaggio di Errore"),
                             /*keyNavigation=*/true, /*titleBarButtons=*/true}) {}

TfrmGrigliaCategorieFiles::TfrmGrigliaCategorieFiles()
    : DescriptionListForm({[] {
                             // The lambda is called on the spot because the setup has to be
                             // complete before the base constructor receives it.
                             ListSetup s = CodeListSetup(form_DB->TableCategoriaFiles, form_DB->SourceCategoriaFiles,
                                                         QStringLiteral("Sei sicuro di voler eliminare la Categoria ?"));
                             s.gridKey = QStringLiteral("frmGrigliaCategorieFiles");
                             return s;
                           }(),
                           QStringLiteral("frmGrigliaCategorieFiles"), QStringLiteral("Categorie Files"), 7300, 489}) {
  // The grid has its own help topic, 500, while the form keeps 7300.
  forms::setHelpContext(DBGrid1, 500);
  // This grid's menu only saves the layout.
  for (const char* item : {"EliminaColonna1", "ResetGriglia1"})
    if (QAction* action = forms::menuItem(PopupMenu1, QString::fromLatin1(item))) PopupMenu1->removeAction(action);
}

MasterRecordForm& TfrmGrigliaCategorieFiles::recordForm() { return *frmCategorieFilesDettaglio; }

// ---- goods appearance ----

TfrmAspetto::TfrmAspetto() {
  setObjectName(QStringLiteral("frmAspetto"));
  setCaption(QStringLiteral("Aspetto"));
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(520, 170);
  // The navigator and the description box share this source, so moving with the navigator changes
  // the description shown.
  forms::DataSource* appearance = form_DB->SourceAspetto;

  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  DBNavigator2 = ui.navigator(QStringLiteral("DBNavigator2"), appearance);
  DBNavigator2->setToolTip(QStringLiteral("Muoviti di una o più posizioni nella tabella delle Tipologie di Colli"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), kDescription, appearance, kDescription);
  auto buttons = ui.row();
  Button3 = buttons.button(QStringLiteral("Button3"), QStringLiteral("-"));
  Button3->setToolTip(QStringLiteral("Elimina un Record dalla tabella"));
  Button4 = buttons.button(QStringLiteral("Button4"), QStringLiteral("+"));
  Button4->setToolTip(QStringLiteral("Inserisci un Record nella tabella"));
  bitSalva = buttons.button(QStringLiteral("bitSalva"), QStringLiteral("Salva"));
  bitSalva->setIcon(bitSalva->style()->standardIcon(QStyle::SP_DialogSaveButton));
  bitSalva->setToolTip(QStringLiteral("Salva le modifiche effettuate ill'archivio"));
  ui.stretch();

  // Only the description is reached by Tab.
  for (int i = forms::DbNavigator::First; i <= forms::DbNavigator::Last; ++i)
    DBNavigator2->button(i)->setFocusPolicy(Qt::NoFocus);
  // Without focus of their own, the buttons leave the cursor in DBEdit2 when clicked. Button4Click
  // and bitSalvaClick therefore read the text of the box itself, which the user may not have left
  // yet.
  for (QPushButton* button : {Button3, Button4, bitSalva}) button->setFocusPolicy(Qt::NoFocus);

  // An apostrophe typed becomes the acute accent: the descriptions go into
  // the invoices' texts without one.
  forms::onKeyDown(DBEdit2, [this](int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Apostrophe) return false;
    // A second key press carrying the accent is sent to the same box, so "dell'olio" is entered as
    // "dell´olio". If it comes through this handler again, its key is Key_acute, which fails the
    // test above, so there is no endless loop.
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_acute, modifiers, QStringLiteral("\u00B4"));
    // sendEvent delivers the event before it returns, so one on the stack is enough.
    QCoreApplication::sendEvent(DBEdit2, &accent);
    // True swallows the original apostrophe; otherwise both characters would be entered.
    return true;
  });

  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  forms::on(bitSalva, &QPushButton::clicked, this, [this] { bitSalvaClick(); });
}

// Finishes the current row, then opens a new one. A new row with an empty box is cancelled, a
// filled or existing one goes through PostRecord, and an empty table in browse state has nothing
// to post and goes straight to the insert. Pressing "+" twice without typing therefore leaves one
// blank row on screen, not two.
void TfrmAspetto::Button4Click() {
  archive::Query& q = *form_DB->TableAspetto;
  if (q.state() == archive::DataSetState::Insert && DBEdit2->text().isEmpty()) {
    // A new row left empty is dropped, not stored blank.
    q.cancel();
  } else if (q.state() != archive::DataSetState::Browse || !q.isEmpty()) {
    // A refused post has been reported and keeps the row on screen.
    if (!core::PostRecord(q, QStringLiteral("Id"))) return;
  }
  q.setFilter(QString());
  q.insert();
  // The "+" button takes no focus, so the cursor has to be put into the new row's box explicitly.
  DBEdit2->setFocus();
}

void TfrmAspetto::bitSalvaClick() {
  // An empty description is refused before any post is tried; the row stays as it was and the
  // cursor returns to the box.
  if (DBEdit2->text().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione manca la Descrizione dei tipo di Aspetto merce"),
                       QStringLiteral("Messaggio di Errore"));
    DBEdit2->setFocus();
    return;
  }
  core::PostNewRecord(*form_DB->TableAspetto, QStringLiteral("Id"));
}

void TfrmAspetto::Button3Click() {
  archive::Query& q = *form_DB->TableAspetto;
  // With no rows there is nothing to delete, so the question is not even asked.
  if (q.recordCount() < 1) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare la tipologia di Aspetto merce?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  // A new row not yet stored is only dropped: deleting would move off it
  // and take the stored row next to it.
  if (q.state() == archive::DataSetState::Insert) {
    q.cancel();
    return;
  }
  // Reached only for a row that is not a pending insert, and after the user's yes.
  core::DeleteRecord(q, QStringLiteral("ID"));
}

void TfrmAspetto::spdIndietroClick() { close(); }
