#pragma once
// The tool bar of the shipment record forms: "Annulla" and "Salva" (both
// hidden until needed), the form's own buttons, "Aiuto" where the form has
// it, and "Indietro", each connected to its handler.

#include "masterdata/MasterRecord.h"

#include <functional>

namespace shipments {

struct ToolButtonSpec {
  QToolButton** button;
  const char* name;
  const char* caption;
  const char* hint;
  std::function<void()> click;
};

void DeclareRecordToolBar(forms::Builder& ui, MasterRecordForm& form, std::initializer_list<ToolButtonSpec> own,
                          bool helpButton);

}  // namespace shipments
