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
