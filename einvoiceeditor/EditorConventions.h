#pragma once
// What every data-entry window of the e-invoice editor shares: the "?"
// button beside a field, whose hint is the field's FatturaPA element number
// and whose click shows that field's description; the maroon labels of the
// required fields; and the editor's keyboard (Enter, Down and Up move only
// in edit boxes; numbers are typed as the regional settings write them).

#include "platform/forms/Builder.h"

#include <QColor>
#include <QString>
#include <initializer_list>

class QToolButton;

namespace quintelo {

inline const QColor kRequiredLabelColour(128, 0, 0);

// The "?" button beside the control named, on the builder's row.
QToolButton* FieldHelpButton(forms::Builder& row, const QString& controlName, const QString& elementNumber);

// The labels of these controls painted maroon.
void MarkRequired(QWidget* form, std::initializer_list<QWidget*> controls);
void MarkRequired(QWidget* form, QWidget* control);

// The editor's keyboard on every control of the window: lookup and check
// boxes keep the focus on Enter, Down and Up; no "." becomes a decimal
// comma.
void ApplyEditorKeyboard(QWidget* window);

}  // namespace quintelo
