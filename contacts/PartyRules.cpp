/*
 * Turns search terms into filter text, picks a customer's row colour, warns about repeated VAT
 * numbers and tax codes, and saves a party together with the copies of its values in other tables.
 * The filter and colour functions depend on their arguments alone, while the warnings query the
 * database through form_DB and leave the user free to go on. The save hands two steps to
 * core::PostRecordWith, one that prepares statements before the post and one that runs them after
 * it.
 */
#include "contacts/PartyRules.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/AtomicPost.h"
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

// Both 0 and 16777215 fail this test, so a customer holding either falls through to the category's
// colour.
bool ownColour(qint64 colour) { return colour >= 1 && colour != kWhite; }

}  // namespace

// For "Fornitore like" with L'Arte, "Comune LIKE" with * and category 4 the result is: Fornitore
// like 'L''Arte*' and Categoria_ID = 4. With no usable term and no category it is empty.
QString PartyFilterText(const std::vector<FilterTerm>& terms, std::optional<int> categoryId) {
  QStringList pieces;
  for (const FilterTerm& t : terms)
    if (!t.text.isEmpty() && t.text != u"*")
      pieces << t.column + QStringLiteral(" '") + core::QuoteSql(t.text) + QStringLiteral("*'");
  if (categoryId) pieces << QStringLiteral("Categoria_ID = ") + QString::number(*categoryId);
  return pieces.join(QStringLiteral(" and "));
}

// No parentheses are needed as long as the boxes' conditions are joined by "and" alone; an "or"
// among them would let cancelled rows back in.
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

// If three rows hold the value and one of them is id, the result is 2. An id that no row has
// excludes nothing.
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

// Unlike the VAT number, the code's form is not checked, only its repetition.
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
  // Values still pending in the boxes are brought into the row first, so that statementsFor can
  // read what is about to be saved.
  rows.updateRecord();
  const int key = rows.fieldByName(keyField).asInteger();
  // Shared by the two steps below: filled before the post, when the stored row still has its old
  // values, and run after it.
  QStringList statements;
  // A new row has nothing stored yet to pass its values on to.
  return core::PostRecordWith(
      rows, keyField, [&] { if (key > 0) statements = statementsFor(connection, key); },
      [&] {
        archive::Command command(connection);
        for (const QString& statement : statements) {
          command.setCommandText(statement);
          command.execute();
        }
      });
}

void RefreshIfOpen(archive::Query* query) {
  // A null pointer or a closed query is passed over, so callers need not test first.
  if (query && query->active()) core::RefreshRecord(*query, QStringLiteral("ID"));
}

}  // namespace contacts
