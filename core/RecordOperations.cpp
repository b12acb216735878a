#include "core/RecordOperations.h"

#include "core/Errors.h"
#include "core/RefusedPost.h"
#include "core/SqlText.h"
#include "platform/regional/Regional.h"
#include "platform/archive/Archive.h"
#include "platform/archive/KeptRow.h"
#include "platform/forms/DataSource.h"
#include "platform/forms/Form.h"
#include "platform/forms/Prompts.h"

#include <QApplication>
#include <algorithm>
#include <exception>

namespace core {

namespace {

int keyOf(archive::Query& query, const QString& keyField) {
  const archive::Field key = query.fieldByName(keyField);
  return key.isNull() ? 0 : key.asInteger();
}

void standOn(archive::Query& query, const QString& keyField, int key) {
  if (keyOf(query, keyField) != key) query.locate(keyField, key);
}

// Puts the query in edit state and posts it. A refused post keeps the
// user's changes and is handled as PostRefused says.
bool postRow(archive::Query& query, const QString& keyField) {
  try {
    query.edit();
    query.post();
    return true;
  } catch (const std::exception&) {
    // The refused post left the row in edit state, as the user has it.
    const std::exception_ptr error = std::current_exception();
    PostRefused(query, keyField, InputOf(query, keyField), error);
    return false;
  }
}

// Back in edit state on the posted row, with the controls' pending values.
void editAgain(archive::Query& query) {
  query.edit();
  query.updateRecord();
}

int integerOf(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ConversionError(QStringLiteral("'%1' non è un numero intero valido").arg(text));
  return value;
}

double realOf(const QString& text) {
  const std::optional<double> value = regional::parseNumberStrict(text);
  if (!value) throw ConversionError(QStringLiteral("'%1' non è un numero valido").arg(text));
  return *value;
}

}  // namespace

bool PostRecord(archive::Query& query, const QString& keyField) {
  const int remembered = keyOf(query, keyField);
  if (!postRow(query, keyField)) return false;
  try {
    editAgain(query);
  } catch (const std::exception&) {
    // The row is stored; only the return to edit state failed.
    query.requery();
    standOn(query, keyField, remembered);
  }
  return true;
}

bool PostNewRecord(archive::Query& query, const QString& keyField) {
  const PostedRow row = RowBeforePost(query, keyField);
  if (!postRow(query, keyField)) return false;
  StandOnPostedRow(query, keyField, row);
  return true;
}

PostedRow RowBeforePost(archive::Query& query, const QString& keyField) {
  PostedRow row;
  row.wasNew = query.fieldByName(keyField).isNull();
  row.key = row.wasNew ? 0 : keyOf(query, keyField);
  row.sql = query.sql();
  return row;
}

void StandOnPostedRow(archive::Query& query, const QString& keyField, const PostedRow& row) {
  const bool wasNew = row.wasNew;
  int remembered = row.key;
  const QStringList& savedSql = row.sql;
  bool controlsDisabled = false;
  try {
    editAgain(query);
    if (wasNew && keyOf(query, keyField) > 0) {
      // Found by its own key, also where the SQL or the filter leaves it out.
      remembered = keyOf(query, keyField);
      archive::RequeryKeepingRow(query, keyField);
    } else if (wasNew) {
      // The key did not come back with the row: ask the connection.
      query.close();
      query.clearSql();
      query.disableControls();
      controlsDisabled = true;
      query.setSql(QStringLiteral("SELECT @@IDENTITY as ID;"));
      query.open();
      remembered = query.fieldByName(QStringLiteral("ID")).asInteger();
      query.clearSql();
      query.close();
      query.setSql(savedSql);
      query.open();
      query.enableControls();
      controlsDisabled = false;
    } else {
      query.requery();
    }
    standOn(query, keyField, remembered);
  } catch (const std::exception&) {
    // The row is stored: reopen the query on its own SQL and find the row.
    query.close();
    query.setSql(savedSql);
    query.open();
    if (controlsDisabled) query.enableControls();
    standOn(query, keyField, remembered);
  }
}

void DeleteRecord(archive::Query& query, const QString& keyField) {
  if (query.recordCount() < 1) return;
  const int deleted = keyOf(query, keyField);
  query.prior();
  const int neighbour = keyOf(query, keyField);
  if (neighbour != deleted) query.next();
  query.edit();
  query.deleteRecord();
  standOn(query, keyField, neighbour);
}

bool RefreshRecord(archive::Query& query, const QString& keyField) {
  const int key = keyOf(query, keyField);
  if (key <= 0) return true;
  query.requery();
  if (keyOf(query, keyField) == key || query.locate(keyField, key)) return true;
  // The row is gone: no window goes on with another row in its place.
  if (!WindowsShowing(query).empty()) TellDeletedElsewhere(query);
  return false;
}

void TellDeletedElsewhere(archive::Query& query) {
  if (query.active() && query.state() != archive::DataSetState::Browse) query.cancel();
  forms::showMessage(QString::fromUtf16(kDeletedElsewhere), QString::fromUtf16(kPostFailedCaption));
  for (forms::Form* form : WindowsShowing(query)) form->close();
}

bool RunOnRecord(archive::Query& query, const std::function<void()>& action) {
  try {
    action();
  } catch (const DeletedElsewhereError&) {
    TellDeletedElsewhere(query);
    return false;
  }
  return true;
}

std::vector<forms::Form*> WindowsShowing(const archive::Query& query) {
  std::vector<forms::Form*> showing;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* form = qobject_cast<forms::Form*>(window);
    if (form == nullptr || !form->isVisible()) continue;
    const QList<forms::FieldLink*> links = form->findChildren<forms::FieldLink*>();
    if (std::ranges::any_of(links, [&](const forms::FieldLink* link) {
          return link->source() != nullptr && link->source()->dataSet() == &query;
        }))
      showing.push_back(form);
  }
  return showing;
}

void ApplyFieldDefaults(const QString& defaultsKey, archive::Query& target, archive::Query& defaults) {
  // The defaults as the archive holds them now, not as they were opened.
  if (defaults.active()) defaults.requery();
  defaults.setFilter(QStringLiteral("NomeTabella = '") + QuoteSql(defaultsKey) + QStringLiteral("'"));
  try {
    target.edit();
    for (defaults.first(); !defaults.eof(); defaults.next()) {
      const QString field = defaults.fieldByName(QStringLiteral("NomeCampo")).asString();
      const QString kind = defaults.fieldByName(QStringLiteral("Tipo")).asString();
      const QString value = defaults.fieldByName(QStringLiteral("Valore")).asString();
      if (kind == u"t")
        target.fieldByName(field).setAsString(value);
      else if (kind == u"n")
        target.fieldByName(field).setAsInteger(integerOf(value));
      else if (kind == u"f")
        target.fieldByName(field).setAsFloat(realOf(value));
    }
  } catch (...) {
    defaults.setFilter(QString());
    throw;
  }
  defaults.setFilter(QString());
}

void ReopenQuery(archive::Query& query, const QString& selection) {
  query.close();
  query.setFilter(QString());
  query.setSql(selection);
  query.open();
}

}  // namespace core
