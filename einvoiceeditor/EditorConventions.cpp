#include "einvoiceeditor/EditorConventions.h"

#include "einvoiceeditor/PickLists.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

namespace quintelo {

QToolButton* FieldHelpButton(forms::Builder& row, const QString& controlName, const QString& elementNumber) {
  QToolButton* button = row.sideButton(QStringLiteral("spdHelp") + controlName, QStringLiteral("?"), elementNumber);
  forms::on(button, &QToolButton::clicked, button, [elementNumber] { ShowFieldDescription(elementNumber); });
  return button;
}

BlockControls DeclareBlock(forms::Builder& block, const QString& grid, forms::DataSource* source,
                           const std::vector<forms::GridColumn>& columns, const QString& deleteButton,
                           const QString& addButton, const QString& editButton) {
  // The bar is laid out above the grid but its buttons are made after it:
  // each stands beside the control made just before it.
  BlockControls c{block.row()};
  c.grid = block.grid(grid, source, {});
  c.grid->setColumns(QList<forms::GridColumn>(columns.begin(), columns.end()));
  c.remove = c.bar.sideButton(deleteButton, QStringLiteral("-"), QStringLiteral("Elimina"));
  c.add = c.bar.sideButton(addButton, QStringLiteral("+"), QStringLiteral("Aggiungi"));
  c.open = c.bar.sideButton(editButton, QStringLiteral("..."), QStringLiteral("Modifica"));
  return c;
}

void MarkRequired(QWidget* form, QWidget* control) {
  if (auto* label = form->findChild<QLabel*>(control->objectName() + QStringLiteral("_label"))) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kRequiredLabelColour);
    label->setPalette(palette);
  }
}

void MarkRequired(QWidget* form, std::initializer_list<QWidget*> controls) {
  for (QWidget* control : controls) MarkRequired(form, control);
}

void ApplyEditorKeyboard(QWidget* window) {
  for (auto* lookup : window->findChildren<forms::DbLookupComboBox*>()) forms::setKeyNavigation(lookup, false);
  for (auto* check : window->findChildren<QCheckBox*>()) forms::setKeyNavigation(check, false);
  for (auto* edit : window->findChildren<forms::DbEdit*>()) edit->setDecimalKey(false);
}

}  // namespace quintelo
