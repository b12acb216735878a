#pragma once
// What every data-entry window of the e-invoice editor shares: the "?"
// button beside a field, whose hint is the field's FatturaPA element number
// and whose click shows that field's description; a block of rows as its
// grid with its buttons above it; the maroon labels of the
// required fields; and the editor's keyboard (Enter, Down and Up move only
// in edit boxes; numbers are typed as the regional settings write them).

#include "platform/forms/Builder.h"
#include "platform/forms/DbGrid.h"

#include <QColor>
#include <QString>
#include <initializer_list>
#include <vector>

class QToolButton;

namespace forms {
class DbEdit;
}

namespace quintelo {

inline const QColor kRequiredLabelColour(128, 0, 0);

// The "?" button beside the control named, on the builder's row.
QToolButton* FieldHelpButton(forms::Builder& row, const QString& controlName, const QString& elementNumber);

// A block of rows declared into `block`: a bar of the buttons "-"
// (delete), "+" (add) and "..." (open) above its grid. They are the grid's
// buttons beside it, reached from the grid by F2, F3 and F4 (each hint names
// its key), so that a row is added, opened and deleted by keyboard whatever
// else the window holds; a button the caller adds to the bar after them is
// the grid's next F key. The caller ends the bar with its stretch.
struct BlockControls {
  forms::Builder bar;
  QToolButton* remove = nullptr;
  QToolButton* add = nullptr;
  QToolButton* open = nullptr;
  forms::DbGrid* grid = nullptr;
};
BlockControls DeclareBlock(forms::Builder& block, const QString& grid, forms::DataSource* source,
                           const std::vector<forms::GridColumn>& columns, const QString& deleteButton,
                           const QString& addButton, const QString& editButton);

// A number box of the body or of one of its blocks bounded where it is typed
// by what the file holds for its element (einvoice::NumberBoundsOf): the
// totals' and amounts' eleven digits, a percentage's 0 to 100, a weight's
// 9999,99, the packages' 1 to 9999...; refused past them naming the box by
// `name`. A box of a field the file holds as no number is left as it is.
void BoundByTheFile(forms::DbEdit* box, const QString& field, const QString& name);

// The labels of these controls painted maroon.
void MarkRequired(QWidget* form, std::initializer_list<QWidget*> controls);
void MarkRequired(QWidget* form, QWidget* control);

// The editor's keyboard on every control of the window: lookup and check
// boxes keep the focus on Enter, Down and Up; no "." becomes a decimal
// comma.
void ApplyEditorKeyboard(QWidget* window);

}  // namespace quintelo
