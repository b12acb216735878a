#include "contacts/PartyRules.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"

#include <QCoreApplication>
#include <utility>

namespace contacts {

namespace {

constexpr qint64 kWhite = 16777215;

bool ownColour(qint64 colour) { return colour >= 1 && colour != kWhite; }

// The row's writable values, to give them back after a rollback.
using RowInput = std::vector<std::pair<QString, QVariant>>;

RowInput inputOf(archive::Query& query) {
  RowInput input;
  for (int i = 0; i < query.fieldCount(); ++i) {
    const archive::Field f = query.field(i);
    if (!f.readOnly()) input.emplace_back(f.name(), f.value());
  }
  return input;
}

// The stored row again, in edit state with the input on it.
void giveInputBack(archive::Query& query, const QString& keyField, int key, const RowInput& input) {
  query.cancel();
  query.requery();
  query.locate(keyField, key);
  query.edit();
  for (const auto& [field, value] : input) query.fieldByName(field).setValue(value);
}

}  // namespace

QString PartyFilterText(const std::vector<FilterTerm>& terms, std::optional<int> categoryId) {
  QStringList pieces;
  for (const FilterTerm& t : terms)
    if (!t.text.isEmpty() && t.text != u"*")
      pieces << t.column + QStringLiteral(" '") + core::QuoteSql(t.text) + QStringLiteral("*'");
  if (categoryId) pieces << QStringLiteral("Categoria_ID = ") + QString::number(*categoryId);
  return pieces.join(QStringLiteral(" and "));
}

QString PickModeFilterText(const QString& boxesFilter) {
  const QString active = QStringLiteral("Annullato = 0");
  return boxesFilter.isEmpty() ? active : active + QStringLiteral(" and ") + boxesFilter;
}

QColor CustomerRowColour(bool nonEliminabile, qint64 numeroColore, qint64 coloreCategoria) {
  if (nonEliminabile) return QColor(255, 0, 255);
  if (ownColour(numeroColore)) return forms::colourFromValue(numeroColore);
  if (ownColour(coloreCategoria)) return forms::colourFromValue(coloreCategoria);
  return QColor(Qt::white);
}

int OtherRowsWithValue(archive::Connection& connection, const QString& table, const QString& field,
                       const QString& value, int id) {
  // The table and field are the caller's names; the typed value is bound.
  return archive::FirstValue(connection,
                             QStringLiteral("SELECT Count(*) FROM ") + table + QStringLiteral(" WHERE ") + field +
                                 QStringLiteral(" = ? AND Id <> ?"),
                             {value, id})
      .toInt();
}

void WarnVatNumber(const QString& number, const QString& table, int id, const QString& caption) {
  if (number.isEmpty()) return;
  if (!core::IsValidPartitaIva(number)) {
    forms::showMessage(QStringLiteral("Attenzione la partita Iva appena inserita non è valida!!!"),
                       QCoreApplication::applicationName());
    return;
  }
  const int others = OtherRowsWithValue(*form_DB->Connessione, table, QStringLiteral("Iva"), number, id);
  if (others > 0)
    forms::showMessage(
        QStringLiteral("Attenzione la partita Iva %1 è già presente in altri %2 Record.")
            .arg(number, QString::number(others)),
        caption);
}

void WarnTaxCode(const QString& code, const QString& table, int id, const QString& caption) {
  if (code.isEmpty()) return;
  const int others = OtherRowsWithValue(*form_DB->Connessione, table, QStringLiteral("CodFiscale"), code, id);
  if (others > 0)
    forms::showMessage(
        QStringLiteral("Attenzione il Codice fiscale %1 è già presente in altri %2 Record.")
            .arg(code, QString::number(others)),
        caption);
}

bool PostRowAndPropagate(archive::Query& rows, const QString& keyField,
                         const std::function<QStringList(archive::Connection&, int key)>& statementsFor) {
  archive::Connection& connection = *rows.connection();
  rows.edit();
  rows.updateRecord();
  const int key = rows.fieldByName(keyField).asInteger();
  const RowInput input = inputOf(rows);
  try {
    archive::TransactionGuard transaction(connection);
    const QStringList statements = statementsFor(connection, key);
    if (!core::PostRecord(rows, keyField)) return false;
    archive::Command command(connection);
    for (const QString& statement : statements) {
      command.setCommandText(statement);
      command.execute();
    }
    transaction.commit();
  } catch (...) {
    giveInputBack(rows, keyField, key, input);
    throw;
  }
  return true;
}

void RefreshIfOpen(archive::Query* query) {
  if (query && query->active()) core::RefreshRecord(*query, QStringLiteral("ID"));
}

}  // namespace contacts
