#pragma once
// The small buttons beside a lookup box that open the chosen row's record
// ("...") or add a new row ("+"): narrow, no focus (Tab and Enter pass them
// by), with their hint.

#include "platform/forms/Builder.h"

class QPushButton;
class QToolButton;

namespace fleet {

QPushButton* SideButton(forms::Builder& row, const QString& name, const QString& caption, const QString& hint);

// A further button of a form's tool bar, placed just before another one.
QToolButton* ToolButtonBefore(QToolButton* before, const QString& name, const QString& caption,
                              const QString& hint = {});

}  // namespace fleet
