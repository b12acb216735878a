#pragma once
// What a form does when the archive refuses the post of its row: the
// user's input is kept (only the fields this user changed, against the
// values this user read), a row another workstation changed is read again
// with the input on top of it and the user told which fields changed
// there, a row another workstation deleted is told and its window closed,
// and a refusal on the window's way out offers to leave without saving.

#include <QString>
#include <QVariant>
#include <exception>
#include <vector>

namespace archive {
class Connection;
class Query;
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
// inserted again with the input. Deleted when the row is gone.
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

// After a save the user declined on the way out of a window (Form::leaving):
// "Uscire senza salvare?"; on Yes the query's change is given up and the
// window closed. True when the window was left.
bool OfferToLeaveWithoutSaving(archive::Query& query);

// The rows posted inside one transaction of a core routine (PostRecordWith,
// RunAtomically), for the day it rolls back: a post stored inside it (by
// PostRecord, PostNewRecord or a nested PostRecordWith) is undone by the
// rollback, and its query would show as stored what the archive no longer
// holds. On rollback each such query is read again with its input on top
// (GiveInputBack), so that its changes stay to store; on commit inside an
// enclosing transaction they pass to that one, which may still roll back.
class PostsInTransaction {
 public:
  explicit PostsInTransaction(archive::Connection& connection);
  ~PostsInTransaction();
  PostsInTransaction(const PostsInTransaction&) = delete;
  PostsInTransaction& operator=(const PostsInTransaction&) = delete;
  // The transaction committed.
  void committed();
  // The transaction rolled back: every query posted inside it but `own`
  // (which its routine gives back itself) read again with its input.
  void rolledBack(const archive::Query* own = nullptr);
  // Notes a post about to be made of the query's row (its input before the
  // post) when the query's connection is inside such a transaction.
  static void notePost(archive::Query& query, const QString& keyField);
  const archive::Connection* connection() const { return &connection_; }

  struct Posted;

 private:
  archive::Connection& connection_;
  std::vector<Posted> posted_;
};

// The message of a row another workstation deleted.
inline constexpr char16_t kDeletedElsewhere[] = u"La scheda è stata eliminata da un'altra postazione";

}  // namespace core
