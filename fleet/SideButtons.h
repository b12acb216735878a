#pragma once
// The small buttons beside a lookup box that open the chosen row's record
// ("...") or add a new row ("+"): narrow, no focus (Tab and Enter pass them
// by), with their hint.

#include "platform/forms/Builder.h"

class QPushButton;

namespace fleet {

QPushButton* SideButton(forms::Builder& row, const QString& name, const QString& caption, const QString& hint);

}  // namespace fleet
