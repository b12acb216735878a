#pragma once
// Rules shared by the customer and supplier windows, apart from them: the
// filter text of a list's boxes, the row colour of a customer, the warnings
// on a VAT number or tax code already used, and the save of a record whose
// values other tables copy.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace contacts {

// One filter box: the column and its operator as the list writes them
// ("NominativoVisualizzato like", "Comune LIKE") and the box's text.
struct FilterTerm {
  QString column;
  QString text;
};

// The terms in their order, each box neither empty nor "*" giving
// column + " '" + text with apostrophes doubled + "*'", then, when a
// category was found, "Categoria_ID = " and its Id; joined by " and ".
QString PartyFilterText(const std::vector<FilterTerm>& terms, std::optional<int> categoryId);
// The filter of a list opened to pick: cancelled rows stay out whatever the
// boxes hold.
QString PickModeFilterText(const QString& boxesFilter);

// A customer's row in the list: fuchsia when it cannot be deleted, else its
// own colour, else its category's (a colour below 1 or white counts as
// none), else white.
QColor CustomerRowColour(bool nonEliminabile, qint64 numeroColore, qint64 coloreCategoria);

// The other rows of a table (Clienti, Fornitor) with the same text in a
// field (a VAT number, a tax code); the row of id itself is not counted.
int OtherRowsWithValue(archive::Connection& connection, const QString& table, const QString& field,
                       const QString& value, int id);
// Leaving a VAT number box: an invalid number is told; a valid one used by
// other rows of the table is told with their count under the caption. Warnings
// only; nothing for an empty box.
void WarnVatNumber(const QString& number, const QString& table, int id, const QString& caption);
// Leaving a tax code box: a code used by other rows is told with their count.
void WarnTaxCode(const QString& code, const QString& table, int id, const QString& caption);

// Posts the current row of the query (in edit state, its boxes' values
// pending) and runs, in the same transaction, the statements that carry its
// values into other tables. statementsFor runs first, inside the
// transaction, with the row's key (it may read the stored row), and gives
// the statements to run after the post. False when the archive refused the
// post or a statement: everything rolled back and reported as
// core::PostRecordWith does, the row keeping the user's input.
bool PostRowAndPropagate(archive::Query& rows, const QString& keyField,
                         const std::function<QStringList(archive::Connection&, int key)>& statementsFor);

// RefreshRecord on "ID" of a shared query that is open (documents whose
// copies of a name were rewritten).
void RefreshIfOpen(archive::Query* query);

}  // namespace contacts
