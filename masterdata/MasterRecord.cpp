/*
 * Edits the current row of a shared query and decides when it is stored, kept pending or dropped.
 * Watched boxes raise the modified flag; "Indietro" then runs the save, which checks, applies last
 * changes and posts, and closes only if saveFailed stayed false. Whether the row is new is read
 * from the query's Insert state, which chooses the way of posting and whether leaving cancels the
 * row. Both flags are reset around closing and showing, because one window serves one record after
 * another.
 */
#include "masterdata/MasterRecord.h"

#include "core/AtomicPost.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>

using namespace Qt::StringLiterals;

// A null pointer or an unlisted kind of widget also gives "", so a required box of such a kind
// would always fail its check.
QString BoxText(const QWidget* box) {
  if (const auto* lookup = qobject_cast<const forms::DbLookupComboBox*>(box)) return lookup->text();
  if (const auto* edit = qobject_cast<const QLineEdit*>(box)) return edit->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(box)) return combo->currentText();
  if (const auto* memo = qobject_cast<const forms::DbMemo*>(box)) return memo->text();
  return {};
}

MasterRecordForm::MasterRecordForm(archive::Query* query, const QString& keyField)
    : query_(query), keyField_(keyField) {
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  setOpensOnAField(true);
}

void MasterRecordForm::declareToolBar(forms::Builder& ui, bool helpButton) {
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdSalva = bar.button("spdSalva", "Salva", "Sava le modifiche effettuate");
  // Without the help button spdHelp stays null, which the connection below has to test for.
  if (helpButton) spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAnnulla->hide();
  spdSalva->hide();
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  if (spdHelp) forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
}

void MasterRecordForm::setRequired(std::vector<RequiredBox> boxes, const QString& caption) {
  required_ = std::move(boxes);
  caption_ = caption;
}

void MasterRecordForm::watch(std::initializer_list<QWidget*> controls) {
  // Connected to the boxes' userChanged signals, so the flag follows what the user does. A control
  // of a kind not listed below is skipped silently.
  const auto mark = [this] { modified = true; };
  for (QWidget* control : controls) {
    if (auto* edit = qobject_cast<forms::DbEdit*>(control)) {
      connect(edit, &forms::DbEdit::userChanged, this, mark);
      // Only edit boxes send their events through eventFilter, for the right mouse button.
      edit->installEventFilter(this);
    } else if (auto* lookup = qobject_cast<forms::DbLookupComboBox*>(control)) {
      connect(lookup, &forms::DbLookupComboBox::userChanged, this, mark);
    } else if (auto* check = qobject_cast<forms::DbCheckBox*>(control)) {
      connect(check, &forms::DbCheckBox::userChanged, this, mark);
    } else if (auto* memo = qobject_cast<forms::DbMemo*>(control)) {
      connect(memo, &forms::DbMemo::userChanged, this, mark);
    } else if (auto* image = qobject_cast<forms::DbImage*>(control)) {
      connect(image, &forms::DbImage::userChanged, this, mark);
    }
  }
}

void MasterRecordForm::watchLookup(forms::DbLookupComboBox* lookup, const QStringList& copiedFields) {
  watch({lookup});
  forms::on(lookup, &forms::DbLookupComboBox::cleared, this, [this, copiedFields] {
    archive::Query& q = query();
    // The row is put into edit state before its copied fields are cleared.
    q.edit();
    for (const QString& field : copiedFields) q.fieldByName(field).clear();
    modified = true;
  });
}

bool MasterRecordForm::eventFilter(QObject* watched, QEvent* event) {
  // The press itself counts as a change, whatever is then picked from the menu. The event is
  // passed on, so the menu still opens.
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    modified = true;
  return forms::Form::eventFilter(watched, event);
}

bool MasterRecordForm::failCheck(QWidget* box, const QString& message) {
  // The box named shows on its page, whatever page the save was asked from,
  // and keeps the focus for what the user types next.
  if (box) forms::focusOnItsPage(box);
  forms::showMessage(message, caption_);
  saveFailed = true;
  core::HoldRefusedRow(query());
  // Focused a second time because the message window took the focus away.
  if (box) forms::focusOnItsPage(box);
  return false;
}

bool MasterRecordForm::checkRecord() {
  // The text is not trimmed: a single space passes as filled.
  for (const RequiredBox& r : required_)
    if (BoxText(r.box).isEmpty()) return failCheck(r.box, r.message);
  return true;
}

void MasterRecordForm::spdSalvaClick() {
  saveFailed = false;
  const core::HoldIfRefused hold(query(), saveFailed);
  if (!checkRecord()) {
    // Set here as well, for an override of checkRecord that returns false without going through
    // failCheck.
    saveFailed = true;
    return;
  }
  // Runs after the checks, so nothing it changes in the row is checked again.
  beforePost(query());
  // Remembered before the post, which takes the row out of Insert state; newRowStored runs only
  // when the row was new before and is not afterwards.
  const bool wasNew = unstoredNew();
  // A post the archive refuses has been reported; the form keeps the
  // user's input and stays open.
  if (!storeRecord()) {
    saveFailed = true;
    return;
  }
  modified = false;
  if (wasNew && !unstoredNew()) newRowStored();
}

bool MasterRecordForm::storeRecord() {
  // Three cases: a stored row is posted by its key, a new row alone as a new record, and a new row
  // with withNewRow set together with those writes in one transaction.
  if (!unstoredNew()) return core::PostRecord(query(), keyField_);
  if (!withNewRow) return core::PostNewRecord(query(), keyField_);
  return core::PostRecordWith(query(), keyField_, [this] { runWithNewRow(); }, {});
}

bool MasterRecordForm::storeNewAsItStands() {
  // A row already stored counts as success, with no post and no call of newRowStored.
  if (!unstoredNew()) return true;
  const core::HoldIfRefused hold(query(), saveFailed);
  if (!storeRecord()) {
    saveFailed = true;
    return false;
  }
  newRowStored();
  return true;
}

void MasterRecordForm::runWithNewRow() {
  // A stored row runs nothing, and the test of withNewRow matters because calling an empty
  // std::function throws.
  if (unstoredNew() && withNewRow) withNewRow();
}

bool MasterRecordForm::takeInput() {
  archive::Query& q = query();
  if (unstoredNew()) {
    // The boxes' input goes into the pending row, which stays in Insert state.
    q.updateRecord();
    return true;
  }
  q.edit();
  return storeRecord();
}

bool MasterRecordForm::storedNew() {
  if (query().state() != archive::DataSetState::Insert) return true;
  spdSalvaClick();
  // Both are tested: the save must not have failed and the row must really have left Insert state,
  // since callers hang other rows from its key.
  return !saveFailed && query().state() != archive::DataSetState::Insert;
}

int MasterRecordForm::recordKey() const {
  // A closed or empty query and a null key all give 0, so callers can take 0 as "no row yet".
  if (!query().active() || query().isEmpty()) return 0;
  const archive::Field key = query().fieldByName(keyField_);
  return key.isNull() ? 0 : key.asInteger();
}

bool MasterRecordForm::unstoredNew() const {
  return query().active() && query().state() == archive::DataSetState::Insert;
}

void MasterRecordForm::spdIndietroClick() {
  // A changed row goes through the full save with its checks; an untouched new one skips them and
  // is stored as begun, unless the form does not keep such rows. An untouched stored row simply
  // closes.
  if (modified) {
    spdSalvaClick();
    if (saveFailed) return;
  } else if (keepsNewRowUntouched() && !storeNewAsItStands()) {
    return;  // a new row opened unmarked and left untouched is kept as it was begun
  }
  close();
}

void MasterRecordForm::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s,
                       u"Messaggio di avviso"_s))
    return;
  leaveWithoutSaving();
}

void MasterRecordForm::leaveWithoutSaving() {
  modified = false;
  // A save refused before the cancel must not keep the next showing open.
  saveFailed = false;
  // The drop is handed over as a callback, so an override of dropNewRecord is the one that runs.
  newRowDrop_.leave(*this, query(), spdAnnulla, [this] { dropNewRecord(); });
}

void MasterRecordForm::closeEvent(QCloseEvent* event) {
  forms::Form::closeEvent(event);
  // The base class may refuse the close; the window then stays open and must keep its flags and
  // pending input.
  if (!event->isAccepted()) return;
  modified = false;
  // A refused save's input goes with the window: no later move, close or
  // post of the query stores it.
  if (saveFailed) core::GiveUpRefusedRow(query());
  else core::GiveUpHeldRow(query());
}

void MasterRecordForm::showEvent(QShowEvent* event) {
  // A window opened on a record has no failed save of the one before.
  if (!event->spontaneous()) saveFailed = false;
  forms::Form::showEvent(event);
}

bool MasterRecordForm::FormCloseQuery() { return newRowDrop_.closing(); }

void MasterRecordForm::dropNewRecord() {
  archive::Query& q = query();
  // Pending edits are cancelled first, so the delete starts from the stored row in Browse state.
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  core::DeleteRecord(q, keyField_);
}

void MasterRecordForm::spdHelpClick() { forms::pressF1(this); }

void MasterRecordForm::showForInsert(bool markModified) {
  // With false the flag is left alone, so "Indietro" on an untouched row asks keepsNewRowUntouched
  // instead of running the checks.
  if (markModified) modified = true;
  archive::Query& q = query();
  // Only the save stores the new row: no move of the query posts it.
  if (q.state() == archive::DataSetState::Insert) q.holdForSave();
  spdAnnulla->show();
  // Done in a destructor so that it also happens when showModal throws. A row saved meanwhile has
  // left Insert state and is not cancelled.
  struct HideAfter {
    MasterRecordForm* form;
    ~HideAfter() {
      form->spdAnnulla->hide();
      form->withNewRow = {};
      // A new row the window closed on without saving is no row.
      if (form->unstoredNew()) form->query().cancel();
    }
  } after{this};
  showModal();
}

// "Annulla" stays hidden here, as declareToolBar left it.
void MasterRecordForm::showForEdit() { showModal(); }
