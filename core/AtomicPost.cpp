#include "core/AtomicPost.h"

#include <QVariantList>
#include <exception>

#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"

namespace core {

namespace {

int keyOf(archive::Query& query, const QString& keyField) {
  const archive::Field key = query.fieldByName(keyField);
  return key.isNull() ? 0 : key.asInteger();
}

// The stored row read again, with the given values in its edit buffer.
void restoreInput(archive::Query& query, const QString& keyField, int key, const QVariantList& values) {
  if (query.state() != archive::DataSetState::Browse) query.cancel();
  query.requery();
  if (key <= 0 || !query.locate(keyField, key)) return;
  query.edit();
  for (int i = 0; i < query.fieldCount() && i < values.size(); ++i) {
    archive::Field f = query.field(i);
    if (f.readOnly() || f.value() == values[i]) continue;
    f.setValue(values[i]);
  }
}

}  // namespace

bool PostRecordWith(archive::Query& query, const QString& keyField, const std::function<void()>& then) {
  query.edit();
  query.updateRecord();
  const int key = keyOf(query, keyField);
  QVariantList values;
  for (int i = 0; i < query.fieldCount(); ++i) values << query.field(i).value();
  try {
    archive::TransactionGuard work(*query.connection());
    query.post();
    if (then) then();
    work.commit();
  } catch (const forms::Abort&) {
    restoreInput(query, keyField, key, values);
    return false;
  } catch (const std::exception&) {
    const QString why = forms::errorMessage(std::current_exception());
    restoreInput(query, keyField, key, values);
    forms::showMessage(QStringLiteral("Il record non è stato salvato:\n") + why,
                       QString::fromUtf16(kPostFailedCaption));
    return false;
  }
  query.edit();
  query.updateRecord();
  return true;
}

void RunAtomically(archive::Query& query, const QString& keyField, const std::function<void()>& work) {
  const int key = query.active() && !query.isEmpty() ? keyOf(query, keyField) : 0;
  try {
    archive::TransactionGuard transaction(*query.connection());
    work();
    transaction.commit();
  } catch (...) {
    if (query.active()) {
      if (query.state() != archive::DataSetState::Browse) query.cancel();
      query.requery();
      if (key > 0) query.locate(keyField, key);
    }
    throw;
  }
}

void RereadRow(archive::Query& query, const QString& keyField, int key) {
  if (!query.active() || query.isEmpty() || keyOf(query, keyField) != key || query.modified()) return;
  const bool editing = query.state() != archive::DataSetState::Browse;
  if (editing) query.cancel();
  RefreshRecord(query, keyField);
  if (editing) query.edit();
}

}  // namespace core
