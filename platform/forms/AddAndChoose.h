#pragma once
// The "+" beside a lookup box: a new row made through its list's "Aggiungi"
// is then the box's choice, so that the box shows what was just made.

#include "platform/forms/LookupComboBox.h"

#include <functional>

namespace forms {

// Runs add (the list's "Aggiungi", which leaves the list's query on the row
// it made and kept), then chooses that row in the box as the user would
// (the box's click follows). Nothing more when add made no row (cancelled).
void addAndChoose(DbLookupComboBox* box, const std::function<void()>& add);

}  // namespace forms
