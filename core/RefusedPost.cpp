/*
 * Turns the exception of a refused save into a message and a row the user can go on from. InputOf
 * snapshots the row while it still knows its old values; PostRefused sorts the exception, has
 * GiveInputBack read the row again where needed, and ends by offering the way out. NewRowDrop
 * remembers a refused drop until the window's next close. A static initializer also registers a
 * post keeper that gives rows back through the same GiveInputBack, except for queries listed in a
 * thread-local stack that GivesBackItself fills and empties.
 */
#include "core/RefusedPost.h"

#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/archive/PostKeeper.h"
#include "platform/archive/RefreshRecord.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"

#include <algorithm>

namespace core {

namespace {

const QString kWarningCaption = QStringLiteral("Messaggio di avviso");

QString shown(const archive::Field& field) {
  if (field.kind() == archive::FieldKind::Blob) return QStringLiteral("(contenuto binario)");
  return u'«' + field.asString() + u'»';
}

// Null for a field the snapshot does not hold, such as a read-only one that InputOf skips;
// GiveInputBack then leaves that field as the archive has it.
const RowInput::Value* valueOf(const RowInput& input, const QString& field) {
  for (const RowInput::Value& v : input.values)
    if (v.field.compare(field, Qt::CaseInsensitive) == 0) return &v;
  return nullptr;
}

// The window of the refused save: the one being left, else the active one.
forms::Form* windowOfTheSave() {
  if (forms::Form* form = forms::Form::leaving()) return form;
  return forms::Form::activeForm();
}

// On the way out of a window: leave without saving, losing the input?
bool offerToLeave(archive::Query& query, const RowInput& input) {
  forms::Form* form = forms::Form::leaving();
  if (form == nullptr) return false;
  // The row's own changes come first, then the form's, compared without case: a row with "Note"
  // changed and a form naming "note" and "Data" gives "Note, Data".
  QStringList lost = input.changedFields();
  for (const QString& field : form->otherUnsavedFields())
    if (!lost.contains(field, Qt::CaseInsensitive)) lost << field;
  const QString what = lost.isEmpty()
                           ? QStringLiteral("Andranno perse le modifiche non salvate della scheda.")
                           : QStringLiteral("Andranno perse le modifiche a: %1.").arg(lost.join(QStringLiteral(", ")));
  if (!forms::askYesNo(QStringLiteral("Uscire senza salvare?\n") + what, kWarningCaption)) return false;
  // The change given up; a new row is the window's own to drop, as its
  // "Annulla" does, with what went with it.
  if (query.state() == archive::DataSetState::Edit) query.cancel();
  form->leaveWithoutSaving();
  // Whatever is still pending after the form has left, a new row included, is cancelled here. The
  // query is asked again whether it is open, because leaving may have closed it.
  if (query.active() && query.state() != archive::DataSetState::Browse) query.cancel();
  return true;
}

}  // namespace

void HoldRefusedRow(archive::Query& query) {
  if (query.active()) query.holdForSave();
}

void GiveUpRefusedRow(archive::Query& query) {
  if (query.active() && query.state() != archive::DataSetState::Browse) query.cancel();
}

void GiveUpHeldRow(archive::Query& query) {
  if (query.heldForSave()) query.cancel();
}

HoldIfRefused::~HoldIfRefused() {
  // The flag is a reference, so its value at the end of the save counts, not the one at
  // construction. The flag and the query must therefore outlive this object. Nothing may escape
  // the destructor, since an exception leaving it would end the program.
  if (!failed_) return;
  try {
    HoldRefusedRow(row_);
  } catch (const std::exception&) {
    // A row that cannot be read now holds no input to keep.
  }
}

bool OfferToLeaveWithoutSaving(archive::Query& query) {
  if (forms::Form::leaving() == nullptr) return false;
  RowInput input;
  if (query.active() && query.state() != archive::DataSetState::Browse)
    for (int i = 0; i < query.fieldCount(); ++i)
      if (const archive::Field f = query.field(i); !f.readOnly() && f.isChanged())
        input.values.push_back({f.name(), f.oldValue(), f.value(), true});
  return offerToLeave(query, input);
}

namespace {

// The new row dropped; false, told, when the archive refuses it.
bool dropped(const std::function<void()>& dropNewRow) {
  try {
    dropNewRow();
    return true;
  } catch (const forms::Abort&) {
    return false;  // told already
  } catch (const std::exception&) {
    forms::showMessage(QStringLiteral("La nuova scheda non è stata eliminata:\n%1\nUscire di nuovo tra qualche "
                                      "istante per eliminarla.")
                           .arg(forms::errorMessage(std::current_exception())),
                       QString::fromUtf16(kPostFailedCaption));
    return false;
  }
}

}  // namespace

bool LeaveWithoutSaving(forms::Form& form, archive::Query& row, const QWidget* annulla,
                        const std::function<void()>& dropNewRow) {
  // Read before the cancel below, which ends the insert state: a row still in insert was never
  // stored, so there is nothing to drop from the archive.
  const bool kept = row.active() && row.state() != archive::DataSetState::Insert;
  if (row.active() && row.state() != archive::DataSetState::Browse) row.cancel();
  if (annulla != nullptr && !annulla->isHidden() && kept && !dropped(dropNewRow)) return false;
  form.close();
  return true;
}

void NewRowDrop::leave(forms::Form& form, archive::Query& row, const QWidget* annulla,
                       const std::function<void()>& dropNewRow) {
  // Dropped here or not at all: the close that follows drops nothing more.
  forget();
  if (!LeaveWithoutSaving(form, row, annulla, dropNewRow)) keep(row, dropNewRow);
}

bool NewRowDrop::closing() {
  if (!refused_ || row_.isNull()) return true;
  archive::Query& row = *row_;
  // Copied because forget() clears the member. On a second refusal keep() stores the copy again
  // and renews the connection, so each later close makes one more attempt.
  const std::function<void()> drop = refused_;
  forget();
  if (dropped(drop)) return true;
  keep(row, drop);
  return false;
}

void NewRowDrop::keep(archive::Query& row, const std::function<void()>& dropNewRow) {
  refused_ = dropNewRow;
  row_ = &row;
  // The lambda captures this object, while the connection's context is the query. That is why the
  // destructor calls forget(): a state change after this object is gone must not reach it.
  edited_ = QObject::connect(&row, &archive::Query::stateChanged, &row, [this] {
    if (!row_.isNull() && row_->state() != archive::DataSetState::Browse) forget();
  });
}

void NewRowDrop::forget() {
  QObject::disconnect(edited_);
  refused_ = {};
  row_ = nullptr;
}

QStringList PendingChanges(archive::Query& query) {
  QStringList names;
  if (query.active() && query.state() != archive::DataSetState::Browse)
    for (int i = 0; i < query.fieldCount(); ++i)
      if (const archive::Field f = query.field(i); !f.readOnly() && f.isChanged()) names << f.name();
  return names;
}

QStringList RowInput::changedFields() const {
  QStringList names;
  for (const Value& v : values)
    if (v.changed) names << v.field;
  return names;
}

RowInput InputOf(archive::Query& query, const QString& keyField) {
  RowInput input;
  const archive::Field key = query.fieldByName(keyField);
  // A null key becomes 0, which GiveInputBack treats as no stored row to read again, unless the
  // snapshot is of an insert.
  input.key = key.isNull() ? 0 : key.asInteger();
  input.inserting = query.state() == archive::DataSetState::Insert;
  input.values.reserve(std::size_t(query.fieldCount()));
  for (int i = 0; i < query.fieldCount(); ++i) {
    const archive::Field f = query.field(i);
    if (f.readOnly()) continue;
    input.values.push_back({f.name(), f.oldValue(), f.value(), f.isChanged()});
  }
  return input;
}

RowReread GiveInputBack(archive::Query& query, const QString& keyField, const RowInput& input) {
  RowReread result;
  if (query.state() != archive::DataSetState::Browse) query.cancel();
  if (input.inserting) {
    query.requery();
    query.append();
    for (const RowInput::Value& v : input.values)
      if (v.changed) query.fieldByName(v.field).setValue(v.typed);
    query.holdForSave();
    return result;
  }
  // The one row read again, the query's other rows left as they are.
  const bool onTheRow = !query.isEmpty() && query.fieldByName(keyField).asInteger() == input.key;
  // The tests run left to right: locate() moves the query only when it is not already on the row,
  // and RefreshRecord reads only a row that was found. On failure the query stays in browse state,
  // not held.
  if (input.key <= 0 || (!onTheRow && !query.locate(keyField, input.key)) || !archive::RefreshRecord(query, keyField)) {
    result.deleted = true;
    return result;
  }
  query.edit();
  for (int i = 0; i < query.fieldCount(); ++i) {
    archive::Field f = query.field(i);
    const RowInput::Value* mine = valueOf(input, f.name());
    if (mine == nullptr) continue;
    // Compares the value just read with the one the user started from. Read 10, typed 12, archive
    // now 11: the field is set to 12 and the line tells 11 there and 12 here. If the archive
    // already holds 12, the typed value is no longer a change and no line is added.
    const bool elsewhere = f.value() != mine->read;
    if (!mine->changed) {
      if (elsewhere) result.changedElsewhere << QStringLiteral("- %1: %2").arg(f.name(), shown(f));
      continue;
    }
    // Taken before setValue, which overwrites the other workstation's value in the field.
    const QString theirs = shown(f);
    f.setValue(mine->typed);
    if (elsewhere && f.isChanged())
      result.changedElsewhere << QStringLiteral("- %1: %2 dall'altra postazione, %3 da questa (resta %3)")
                                     .arg(f.name(), theirs, shown(f));
  }
  query.holdForSave();
  return result;
}

void PostRefused(archive::Query& query, const QString& keyField, const RowInput& input,
                 const std::exception_ptr& error) {
  bool told = false;
  bool changedElsewhere = false;
  bool ownerGone = false;
  QStringList changes;
  bool headed = false;
  QString why;
  // Derived types are caught before their bases: ChangedElsewhereError is a RowChangedError, and
  // caught later it would lose its list of changes. The message is composed only after the row has
  // been dealt with, since it needs what the reread found.
  try {
    std::rethrow_exception(error);
  } catch (const forms::Abort&) {
    told = true;
  } catch (const SaveRefusedError& e) {
    why = e.message();
    headed = true;
  } catch (const DeletedElsewhereError&) {
    ownerGone = true;
  } catch (const ChangedElsewhereError& e) {
    changedElsewhere = true;
    changes = e.changes();
  } catch (const archive::RowChangedError&) {
    changedElsewhere = true;
  } catch (...) {
    why = forms::errorMessage(std::current_exception());
  }
  const QString caption = QString::fromUtf16(kPostFailedCaption);
  // A post refused by itself keeps the row as the user has it: its
  // changed fields against the values read. A row changed elsewhere, or
  // one stored and rolled back, is read again with the input on top.
  RowReread reread;
  if (ownerGone) {
    // A row stored and rolled back shows the archive's again (or leaves the
    // view with its record); an unstored one is given up below.
    if (query.state() == archive::DataSetState::Browse && input.key > 0 && !query.isEmpty() &&
        query.fieldByName(keyField).asInteger() == input.key)
      archive::RefreshRecord(query, keyField);
    reread.deleted = true;
  } else if (changedElsewhere || query.state() == archive::DataSetState::Browse)
    reread = GiveInputBack(query, keyField, input);
  if (reread.deleted) {
    if (query.state() != archive::DataSetState::Browse) query.cancel();
    forms::showMessage(QString::fromUtf16(kDeletedElsewhere), caption);
    if (forms::Form* form = windowOfTheSave()) form->close();
    return;
  }
  const QString lines = reread.changedElsewhere.join(u'\n');
  if (changedElsewhere) {
    QString text = (changes.isEmpty()
                        ? QStringLiteral("La scheda non è stata salvata: un'altra postazione l'ha modificata dopo "
                                         "che è stata aperta.")
                        : QStringLiteral("La scheda non è stata salvata: %1.").arg(changes.join(QStringLiteral(", ")))) +
                   QStringLiteral("\nOra mostra i dati salvati, con le modifiche di questa postazione.");
    if (!lines.isEmpty()) text += QStringLiteral("\nCampi modificati dall'altra postazione:\n") + lines;
    text += QStringLiteral("\nSalvare di nuovo per registrare le modifiche di questa postazione.");
    forms::showMessage(text, caption);
  } else if (told) {
    return;  // the form's own check, told already: the user mends the input
  } else {
    QString text = headed ? why : QStringLiteral("Il record non è stato salvato:\n") + why;
    if (!lines.isEmpty()) text += QStringLiteral("\nCampi modificati da un'altra postazione:\n") + lines;
    forms::showMessage(text, caption);
  }
  offerToLeave(query, input);
}

namespace {

// The queries whose routine gives them back itself, innermost last.
thread_local std::vector<const archive::Query*> givingBackThemselves;

// Runs once, when the program's static objects are initialized. The input is captured when the
// keeper is called, so the returned function can restore it after a rollback; the stack of
// excluded queries is looked at only when that function runs.
[[maybe_unused]] const bool kPostsGivenBack = [] {
  archive::setPostKeeper([](archive::Query& query, const QString& keyField) -> std::function<void()> {
    return [posted = &query, keyField, input = InputOf(query, keyField)] {
      if (!posted->active() || std::ranges::find(givingBackThemselves, posted) != givingBackThemselves.end()) return;
      try {
        GiveInputBack(*posted, keyField, input);
      } catch (const std::exception&) {
        // An archive that cannot be read now: the refusal being told says so.
      }
    };
  });
  return true;
}();

}  // namespace

ChangedElsewhereError::ChangedElsewhereError(QStringList changes, const QString& statement)
    : archive::RowChangedError(QStringLiteral("La scheda è stata modificata da un'altra postazione: %1.")
                                   .arg(changes.join(QStringLiteral(", "))),
                               statement),
      changes_(std::move(changes)) {}

GivesBackItself::GivesBackItself(const archive::Query& query) : query_(&query) {
  givingBackThemselves.push_back(query_);
}

GivesBackItself::~GivesBackItself() {
  // Searched from the back, so nested guards on one query each remove the innermost entry. With A,
  // B, A on the stack, the last A goes; std::next(it).base() is the forward iterator to that same
  // element.
  const auto it = std::ranges::find(givingBackThemselves.rbegin(), givingBackThemselves.rend(), query_);
  if (it != givingBackThemselves.rend()) givingBackThemselves.erase(std::next(it).base());
}

}  // namespace core
