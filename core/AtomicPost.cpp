/*
 * Runs record posts and free-form work inside a transaction whose commit is the last step of the
 * try block. An exception first destroys the transaction guard, which undoes the work, then the
 * guard on the query, and the catch block runs after both. The two post functions turn a standard
 * exception into false through PostRefused, while RunAtomically and RunRowOperation restore their
 * queries and let the error go on.
 */
#include "core/AtomicPost.h"

#include <exception>

#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

namespace core {

namespace {

// A null key counts as 0, which RunAtomically takes as having no row to return to.
int keyOf(archive::Query& query, const QString& keyField) {
  const archive::Field key = query.fieldByName(keyField);
  return key.isNull() ? 0 : key.asInteger();
}

}  // namespace

bool PostRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& then) {
  return PostRecordWith(query, keyField, {}, then);
}

bool PostRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& before,
                    const std::function<void()>& then) {
  query.edit();
  query.updateRecord();
  // What the user changed, against what the user read: the post overwrites
  // the row read, and a rollback after it needs them back.
  const RowInput input = InputOf(query, keyField);
  try {
    const GivesBackItself own(query);
    archive::TransactionGuard work(*query.connection());
    if (before) before();
    query.post();
    if (then) then();
    work.commit();
  } catch (const std::exception&) {
    PostRefused(query, keyField, input, std::current_exception());
    return false;
  }
  // Outside the try block because the transaction is already committed: an error here goes to the
  // caller and does not mean a refused post.
  query.edit();
  query.updateRecord();
  return true;
}

bool PostNewRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& fill) {
  RowInput input;
  PostedRow row;
  try {
    const GivesBackItself own(query);
    archive::TransactionGuard work(*query.connection());
    fill();
    query.edit();
    query.updateRecord();
    // Taken after fill and updateRecord so that it holds the drawn numbers too. It is declared
    // outside the try block because the catch block hands it to PostRefused.
    input = InputOf(query, keyField);
    row = RowBeforePost(query, keyField);
    query.post();
    work.commit();
  } catch (const std::exception&) {
    // Told once the transaction is over, every query posted in it given
    // back: what the question names and what leaving gives up are all of it.
    if (input.values.empty() && query.active() && query.state() != archive::DataSetState::Browse)
      input = InputOf(query, keyField);
    PostRefused(query, keyField, input, std::current_exception());
    return false;
  }
  StandOnPostedRow(query, keyField, row);
  return true;
}

void RunAtomically(archive::Query& query, const QString& keyField, const std::function<void()>& work) {
  const int key = query.active() && !query.isEmpty() ? keyOf(query, keyField) : 0;
  try {
    const GivesBackItself own(query);
    archive::TransactionGuard transaction(*query.connection());
    work();
    transaction.commit();
  } catch (...) {
    // A pending edit is cancelled before the requery, and the key saved at the start leads back to
    // the row. With key 0 the query stays where the requery left it.
    if (query.active()) {
      if (query.state() != archive::DataSetState::Browse) query.cancel();
      query.requery();
      if (key > 0) query.locate(keyField, key);
    }
    throw;
  }
}

void RunRowOperation(archive::Query& header, const QString& headerKey, archive::Query& rows, const QString& rowKey,
                     const std::function<void()>& work) {
  const bool onARow = header.active() && !header.isEmpty();
  const bool editing = onARow && header.state() != archive::DataSetState::Browse;
  const RowInput before = onARow ? InputOf(header, headerKey) : RowInput();
  try {
    RunAtomically(rows, rowKey, work);
  } catch (...) {
    if (onARow && header.active()) {
      // Posted and rolled back, or given values by the work.
      bool touched = editing && header.state() == archive::DataSetState::Browse;
      // A header that was being edited and is now in Browse counts as touched at once; otherwise
      // one field that differs from its earlier value is enough. An untouched header is left
      // alone, edit state included.
      for (const RowInput::Value& v : before.values)
        if (!touched && header.fieldByName(v.field).value() != v.typed) touched = true;
      if (touched) GiveInputBack(header, headerKey, before);
    }
    throw;
  }
}

void RereadRow(archive::Query& query, const QString& keyField, int key) {
  if (!query.active() || query.isEmpty() || keyOf(query, keyField) != key || query.modified()) return;
  const bool editing = query.state() != archive::DataSetState::Browse;
  if (editing) query.cancel();
  // The order of the test matters: the row is always read again, but edit state comes back only if
  // that succeeded and the row had it before.
  if (RefreshRecord(query, keyField) && editing) query.edit();
}

}  // namespace core
