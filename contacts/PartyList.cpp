/*
 * Builds and drives a searchable list of parties, with what differs between kinds read from a
 * PartySetup. The search boxes become one filter text, rebuilt whole on every search and applied
 * to the shared query; the grid's selection is turned back into query rows by bookmark for the
 * e-mail and vCard actions. In pick mode the same window only chooses: the result is a flag
 * outside the form plus the row the query stands on. A derived form calls declareList while it is
 * being constructed, since the handlers use the controls made there.
 */
#include "contacts/PartyList.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QComboBox>
#include <QHash>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

// The base is initialised before party_, so setup.list is read while setup is still whole; the
// move comes after it.
PartyListForm::PartyListForm(PartySetup setup) : MasterListForm(setup.list), party_(std::move(setup)) {
  // A connection refresh closes the categories' list and opens it again:
  // the box is filled again from it at the next activation, as at start.
  if (party_.categories != nullptr)
    connect(party_.categories, &archive::Query::stateChanged, this, [this] {
      if (!party_.categories->active()) categoriesLoaded_ = false;
    });
}

void PartyListForm::declareList(forms::Builder& ui, std::initializer_list<forms::GridColumn> columns) {
  auto bar = ui.toolBar();
  spdHelp = bar.button(QStringLiteral("SpeedButton1"), QStringLiteral("Aiuto"));
  spdAggiorna = bar.button(QStringLiteral("spdAggiorna"), QStringLiteral("Ricarica"),
                           QStringLiteral("Aggiorna l'elenco"));
  btImportaVCard = bar.button(QStringLiteral("btImportaVCard"), QStringLiteral("Importa Vcard"));
  btEsportaVCard = bar.button(QStringLiteral("btEsportaVCard"), QStringLiteral("Esporta Vcard"));
  spdCopyEmail = bar.button(QStringLiteral("spdCopyEmail"), QStringLiteral("Copia Email"));
  spdEmail = bar.button(QStringLiteral("spdEmail"), QStringLiteral("Invia Email"));
  spdIndietro = bar.button(QStringLiteral("SpeedButton2"), QStringLiteral("Indietro"));
  spdElimina = bar.button(QStringLiteral("spdElimina"), QStringLiteral("Elimina"),
                          QStringLiteral("Elimina il record corrente "));
  spdInserisci = bar.button(QStringLiteral("spdInserisci"), QStringLiteral("Aggiungi"),
                            QStringLiteral("Inserisce un nuovo Record"));
  spdAvanti = bar.button(QStringLiteral("SpeedButton3"), QStringLiteral("Avanti"));
  // Calling through a member pointer still dispatches virtually, so buttons tied to spdAvantiClick
  // or spdInserisciClick run the override of the concrete form.
  const auto button = [this](QToolButton* b, void (PartyListForm::*handler)()) {
    forms::on(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  button(spdHelp, &PartyListForm::spdHelpClick);
  button(spdAggiorna, &PartyListForm::spdAggiornaClick);
  button(btImportaVCard, &PartyListForm::btImportaVCardClick);
  button(btEsportaVCard, &PartyListForm::btEsportaVCardClick);
  button(spdCopyEmail, &PartyListForm::spdCopyEmailClick);
  button(spdEmail, &PartyListForm::spdEmailClick);
  button(spdIndietro, &PartyListForm::spdIndietroClick);
  button(spdElimina, &PartyListForm::spdEliminaClick);
  button(spdInserisci, &PartyListForm::spdInserisciClick);
  button(spdAvanti, &PartyListForm::spdAvantiClick);

  declareGrid(ui, QStringLiteral("DBGrid1"), columns);
  // The e-mail and vCard actions and the select commands of the menu work on several rows at once.
  DBGrid1->setMultiSelect(true);

  auto panel = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Cerca"));
  GroupBox1 = qobject_cast<QGroupBox*>(panel.parentWidget());
  auto line = panel.row();
  Edit1 = line.lineEdit(QStringLiteral("Edit1"), party_.nameLabel);
  Edit3 = line.lineEdit(QStringLiteral("Edit3"), QStringLiteral("Prov."));
  Edit4 = line.lineEdit(QStringLiteral("Edit4"), QStringLiteral("Cellulare"));
  auto more = panel.row();
  Edit2 = more.lineEdit(QStringLiteral("Edit2"), QStringLiteral("Città"));
  Edit5 = more.lineEdit(QStringLiteral("Edit5"), QStringLiteral("Per Note"));
  cboCategorie = more.comboBox(QStringLiteral("cboCategorie"), QStringLiteral("Categoria"));
  cboCategorie->setEditable(true);
  Edit1->setMinimumWidth(220);
  cboCategorie->setMinimumWidth(160);
  Filtra = more.button(QStringLiteral("Filtra"), QStringLiteral("cerca"));
  BitBtn3 = more.button(QStringLiteral("BitBtn3"), QStringLiteral("reset"));

  // Enter filters (and moves on); only the name box of the customers is
  // painted on entry.
  for (QLineEdit* box : {Edit1, Edit3, Edit4, Edit2, Edit5}) {
    forms::onKeyDown(box, [this](int key, Qt::KeyboardModifiers) {
      if (key == Qt::Key_Return || key == Qt::Key_Enter) FiltraClick();
      return false;
    });
    if (box != Edit1 || party_.kind == contacts::PartyKind::Supplier) forms::setFocusColouring(box, false);
  }
  forms::setFocusColouring(cboCategorie, false);
  // Backspace or Delete empties the whole category, not one character. The blocker stops
  // setEditText from filtering through currentTextChanged, so the explicit call is the one search
  // that runs.
  forms::onKeyDown(cboCategorie, [this](int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
      const QSignalBlocker quiet(cboCategorie);
      cboCategorie->setEditText(QString());
      FiltraClick();
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) FiltraClick();
    return false;
  });
  // The box is editable, so this also fires while a name is being typed; a text that is not found
  // as a category adds no condition to the filter.
  forms::on(cboCategorie, &QComboBox::currentTextChanged, this, [this] { FiltraClick(); });
  forms::on(Filtra, &QPushButton::clicked, this, [this] { FiltraClick(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

  QAction* all = PopupMenu1->addAction(QStringLiteral("Seleziona Tutti"));
  all->setObjectName(QStringLiteral("SelezionaTutti1"));
  forms::on(all, &QAction::triggered, this, [this] { SelezionaTutti1Click(); });
  if (party_.kind == contacts::PartyKind::Customer) {
    QAction* mails = PopupMenu1->addAction(QStringLiteral("Seleziona tutte le Email"));
    mails->setObjectName(QStringLiteral("SelezionaEmail1"));
    forms::on(mails, &QAction::triggered, this, [this] { selectRows(true); });
  }
}

void PartyListForm::FormActivate() {
  // With the categories still closed the flag stays false, so a later activation tries again.
  if (categoriesLoaded_ || !party_.categories->active()) return;
  const archive::Query& categories = *party_.categories;
  const int description = categories.fieldIndex(QStringLiteral("Descrizione"));
  categoriesLoaded_ = true;
  // Clearing and refilling changes the current text, and each change would otherwise run
  // FiltraClick in the middle of the fill.
  const QSignalBlocker quiet(cboCategorie);
  // The category chosen stays chosen when the list still has it.
  const QString chosen = cboCategorie->currentText();
  cboCategorie->clear();
  for (int row = 0; row < categories.recordCount(); ++row) {
    const QVariant name = categories.valueAt(row, description);
    if (!name.isNull()) cboCategorie->addItem(name.toString());
  }
  // findText gives -1 for a name no longer in the list, which leaves the box without a choice.
  cboCategorie->setCurrentIndex(chosen.isEmpty() ? -1 : cboCategorie->findText(chosen));
}

QString PartyListForm::boxesFilterText() const {
  // This order must match filterColumns, not the numbering of the boxes: Edit4 is third and Edit3
  // fourth. For suppliers, index 2 therefore pairs the mobile box with "Cellulare LIKE", and
  // swapping the two would search provinces for phone numbers.
  const QLineEdit* boxes[] = {Edit1, Edit2, Edit4, Edit3, Edit5};
  std::vector<contacts::FilterTerm> terms;
  for (int i = 0; i < 5; ++i) terms.push_back({party_.filterColumns.value(i), boxes[i]->text()});
  std::optional<int> category;
  const QString name = cboCategorie->currentText();
  if (!name.isEmpty() && party_.categories->active()) {
    // The filter needs the category's Id, so the name shown is looked up first. With "Roma" in
    // Edit2 and a category whose Id is 3, the supplier list gets "Comune LIKE 'Roma*' and
    // Categoria_ID = 3".
    const QVariant id = party_.categories->lookup(QStringLiteral("Descrizione"), {name}, QStringLiteral("Id"));
    if (!id.isNull()) category = id.toInt();
  }
  return contacts::PartyFilterText(terms, category);
}

void PartyListForm::FiltraClick() {
  const QString filter = boxesFilterText();
  ApplyListFilter(query(), pickMode() ? contacts::PickModeFilterText(filter) : filter);
}

// The pick flag is read during the call, so whoever changes it has to do so before the reset for
// the buttons to follow. The filter is emptied in pick mode too, which is why the pick protocol
// sets "Annullato = 0" after this call.
void PartyListForm::BitBtn3Click() {
  for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5}) box->clear();
  {
    // Without the blocker, emptying the category would run FiltraClick, which in pick mode applies
    // a filter of its own.
    const QSignalBlocker quiet(cboCategorie);
    cboCategorie->setCurrentIndex(-1);
    cboCategorie->setEditText(QString());
  }
  query().setFilter(QString());
  // "Avanti" is not among these buttons because a pick is concluded through it.
  for (QToolButton* b : {btImportaVCard, btEsportaVCard, spdCopyEmail, spdEmail, spdElimina, spdInserisci})
    b->setEnabled(!pickMode());
}

void PartyListForm::FormClose() {
  // Clearing these boxes starts no search: they filter on Enter only, so the query's filter is not
  // changed by this step.
  for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4}) box->clear();
}

void PartyListForm::spdAvantiClick() {
  // The form that asked reads the query's current row after the close, so nothing here moves it. A
  // filter that leaves no rows gives false, and the record window is not opened in this mode.
  if (pickMode()) {
    *party_.picked = query().recordCount() > 0;
    close();
    return;
  }
  if (query().recordCount() < 1) return;
  showRecord();
}

void PartyListForm::spdInserisciClick() {
  for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5}) box->clear();
  {
    // The category is emptied silently so that no search runs between clearing the boxes and the
    // insertion done by the base class.
    const QSignalBlocker quiet(cboCategorie);
    cboCategorie->setCurrentIndex(-1);
    cboCategorie->setEditText(QString());
  }
  MasterListForm::spdInserisciClick();
}

QStringList PartyListForm::selectedEmails() {
  const archive::Query& q = query();
  // The selection is held as bookmarks while valueAt wants row numbers. One pass builds the map
  // between them, so addresses are read without moving the current row that other windows share.
  QHash<archive::Query::Bookmark, int> rowOf;
  for (int row = 0; row < q.recordCount(); ++row) rowOf.insert(q.bookmarkAt(row), row);
  const int email = q.fieldIndex(QStringLiteral("EMail"));
  QStringList addresses;
  for (const archive::Query::Bookmark mark : DBGrid1->selectedBookmarks()) {
    const auto row = rowOf.constFind(mark);
    // A bookmark whose row is not among the query's present rows is passed over.
    if (row == rowOf.constEnd()) continue;
    const QString address = q.valueAt(*row, email).toString();
    if (!address.isEmpty()) addresses << address;
  }
  return addresses;
}

void PartyListForm::spdEmailClick() {
  // The test is on selected rows, not on addresses: if none of the selected rows has an address,
  // an empty list is handed on. The same holds for spdCopyEmailClick.
  if (DBGrid1->selectedBookmarks().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  contacts::SendEmailTo(selectedEmails());
}

void PartyListForm::spdCopyEmailClick() {
  if (DBGrid1->selectedBookmarks().isEmpty()) {
    forms::showMessage(QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"),
                       QStringLiteral("Messaggio di errore"));
    return;
  }
  contacts::CopyEmailAddresses(selectedEmails());
}

void PartyListForm::spdAggiornaClick() {
  // Queries that are closed stay closed; only open ones are read again.
  for (archive::Query* q : party_.reloaded)
    if (q->active()) q->requery();
}

void PartyListForm::btImportaVCardClick() { contacts::ImportPartyVcards(party_.kind); }

void PartyListForm::btEsportaVCardClick() {
  const archive::Query& q = query();
  QHash<archive::Query::Bookmark, int> rowOf;
  for (int row = 0; row < q.recordCount(); ++row) rowOf.insert(q.bookmarkAt(row), row);
  const int id = q.fieldIndex(QStringLiteral("Id"));
  // Ids follow the order of the selection. With nothing selected the list is empty and is still
  // passed on, with no message from here.
  QList<int> ids;
  for (const archive::Query::Bookmark mark : DBGrid1->selectedBookmarks()) {
    const auto row = rowOf.constFind(mark);
    if (row != rowOf.constEnd()) ids << q.valueAt(*row, id).toInt();
  }
  contacts::ExportPartyVcards(party_.kind, ids);
}

void PartyListForm::SelezionaTutti1Click() { selectRows(false); }

// Relies on grid row n showing record n of the query. The rows are gathered first and selected in
// one call, so the selection changes once instead of once per row.
void PartyListForm::selectRows(bool onlyWithEmail) {
  const archive::Query& q = query();
  const int email = q.fieldIndex(QStringLiteral("EMail"));
  QItemSelectionModel* selection = DBGrid1->selectionModel();
  QItemSelection rows;
  for (int row = 0; row < q.recordCount(); ++row) {
    if (onlyWithEmail && q.valueAt(row, email).toString().isEmpty()) continue;
    const QModelIndex index = DBGrid1->model()->index(row, 0);
    rows.select(index, index);
  }
  // Select adds to what is already selected: choosing the rows with e-mail does not deselect a row
  // without one. Rows widens each first-column index to its full row.
  selection->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
