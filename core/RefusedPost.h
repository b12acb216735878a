#pragma once
// What a form does when the archive refuses the post of its row: the
// user's input is kept (only the fields this user changed, against the
// values this user read), a row another workstation changed is read again
// with the input on top of it and the user told which fields changed
// there, a row another workstation deleted is told and its window closed,
// and a refusal on the window's way out offers to leave without saving.

#include "platform/archive/Archive.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <vector>

class QWidget;

namespace archive {
class Connection;
class Query;
}

namespace forms {
class Form;
}

namespace core {

// The current row as the user has it: each writable field with the value
// read and the value it holds now, and whether the user changed it.
struct RowInput {
  struct Value {
    QString field;
    QVariant read;
    QVariant typed;
    bool changed = false;
  };
  int key = 0;
  bool inserting = false;
  std::vector<Value> values;
  QStringList changedFields() const;
};

// The input of the query's current row (in edit or insert state).
RowInput InputOf(archive::Query& query, const QString& keyField);
// The fields the user changed on the query's pending row (none when the
// query is not in edit or insert state).
QStringList PendingChanges(archive::Query& query);

// What reading a row again found.
struct RowReread {
  bool deleted = false;
  // One line for each field another workstation changed: its value there,
  // and for a field this user changed too, this user's value (kept).
  QStringList changedElsewhere;
};

// The stored row read again, in edit state with the fields this user
// changed put back on it (only those: a later post writes them against the
// values just read, never the other fields); a row never stored is
// inserted again with the input. Deleted when the row is gone. The row is
// held for its save (Query::holdForSave): only the user's own save stores
// it, any other move of the query gives it up.
RowReread GiveInputBack(archive::Query& query, const QString& keyField, const RowInput& input);

// Called with the error of a refused post of the query's row (the query
// still in edit or insert state when the post itself was refused, in
// browse state when it went through and what followed was rolled back):
// tells the user, keeps the input as above, and on the way out of a window
// asks whether to leave without saving (the edit then cancelled and the
// window closed). forms::Abort has told the user already (a form's own
// check, which the user mends): nothing more is asked.
void PostRefused(archive::Query& query, const QString& keyField, const RowInput& input,
                 const std::exception_ptr& error);

// A save refused, by a check of its window or by the archive: the row's
// input stays on the query for the user to mend, held for its save
// (Query::holdForSave), so that only that save stores it and no move, close
// or new text of the query meanwhile does.
void HoldRefusedRow(archive::Query& query);
// The window of a refused save closing: the row's input given up (a new row
// not stored yet with it), whatever runs on the query next.
void GiveUpRefusedRow(archive::Query& query);
// The same for a row still held after a refused save (a window that keeps
// no failed flag of its own).
void GiveUpHeldRow(archive::Query& query);

// Held over a window's save: when the save ends with its failed flag set
// (a check, the user's No, the archive's refusal), the row is held as by
// HoldRefusedRow.
//
//   void RowEditor::spdSalvaClick() {
//     saveFailed = false;
//     const core::HoldIfRefused hold(row(), saveFailed);
//     ...
class HoldIfRefused {
 public:
  HoldIfRefused(archive::Query& row, const bool& failed) : row_(row), failed_(failed) {}
  ~HoldIfRefused();
  HoldIfRefused(const HoldIfRefused&) = delete;
  HoldIfRefused& operator=(const HoldIfRefused&) = delete;

 private:
  archive::Query& row_;
  const bool& failed_;
};

// After a save the user declined on the way out of a window (Form::leaving):
// "Uscire senza salvare?"; on Yes the query's change is given up and the
// window closed. True when the window was left.
bool OfferToLeaveWithoutSaving(archive::Query& query);

// Every query posted inside a transaction that then rolls back is read
// again with its input on top (GiveInputBack, the input as it was before
// its earliest post inside the transaction), so that its changes stay to
// store: the archive undid them, and the query would show as stored what
// the archive no longer holds. The routine that posts the query itself and
// handles the rollback of its own transaction (PostRecordWith,
// RunAtomically) holds one of these while it runs: that query is left to it.
class GivesBackItself {
 public:
  explicit GivesBackItself(const archive::Query& query);
  ~GivesBackItself();
  GivesBackItself(const GivesBackItself&) = delete;
  GivesBackItself& operator=(const GivesBackItself&) = delete;

 private:
  const archive::Query* query_;
};

// The one way out of a window without saving ("Annulla", and Yes to
// "Uscire senza salvare?" after a refused save): the row's pending change
// given up and, on a window opened on a new row (its "Annulla" shown), that
// row dropped by `dropNewRow` with what went with it, unless the archive
// never kept it (its insert refused); then the window closed. False when
// the archive refused the drop (another workstation holding it): told, and
// the window left open on the row.
bool LeaveWithoutSaving(forms::Form& form, archive::Query& row, const QWidget* annulla,
                        const std::function<void()>& dropNewRow);

// The new row of a window that opens for insert, as its way out without
// saving leaves it: a drop the archive refused is tried again when the
// window closes next (by any way out), and the window stays open, told,
// while the archive refuses it. A row the user edits again meanwhile is
// the user's again: its save keeps it, "Annulla" drops it.
class NewRowDrop {
 public:
  NewRowDrop() = default;
  NewRowDrop(const NewRowDrop&) = delete;
  NewRowDrop& operator=(const NewRowDrop&) = delete;
  ~NewRowDrop() { forget(); }
  // LeaveWithoutSaving, a refused drop kept for the next close.
  void leave(forms::Form& form, archive::Query& row, const QWidget* annulla, const std::function<void()>& dropNewRow);
  // The window about to close (its FormCloseQuery): false while the drop
  // of a row left without saving is refused.
  bool closing();

 private:
  void keep(archive::Query& row, const std::function<void()>& dropNewRow);
  void forget();
  std::function<void()> refused_;
  QPointer<archive::Query> row_;
  QMetaObject::Connection edited_;
};

// The message of a row another workstation deleted.
inline constexpr char16_t kDeletedElsewhere[] = u"La scheda è stata eliminata da un'altra postazione";

// A save refused because the record it belongs to is gone: another
// workstation deleted the row, or the document or master row that owns a
// row posted under it. PostRefused tells it as a deleted record and closes
// the window of the save.
class DeletedElsewhereError : public archive::ArchiveError {
 public:
  explicit DeletedElsewhereError(const QString& statement = {})
      : archive::ArchiveError(QString::fromUtf16(kDeletedElsewhere), statement) {}
};

// A save refused because the stored row is no longer as the window read
// it, found by the save's own check inside its transaction, with what
// changed ("l'importo era 76,03 ed è ora 87,35"). PostRefused tells it as a
// row changed elsewhere, naming those changes, and reads the row again.
class ChangedElsewhereError : public archive::RowChangedError {
 public:
  explicit ChangedElsewhereError(QStringList changes, const QString& statement = {});
  const QStringList& changes() const { return changes_; }

 private:
  QStringList changes_;
};

// A refusal of a save whose message says itself what was not saved ("Il
// documento non è stato salvato: ..."): PostRefused tells it as it stands,
// under no heading of its own.
class SaveRefusedError : public archive::ArchiveError {
 public:
  using archive::ArchiveError::ArchiveError;
};

}  // namespace core
