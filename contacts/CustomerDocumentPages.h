#pragma once
// The customer record's document pages ("Borderò", "Ordini di Ritiro",
// "Rimesse", "Dist. Resi") are declared and served by the library that owns
// the documents: it sets these hooks from its registration function, before
// the record is first made. Unset, the pages stay empty.

#include "platform/forms/Builder.h"

#include <functional>

class TfrmClientiDett;

namespace contacts {

struct CustomerDocumentPages {
  // Declares the controls of one document page (its index in PageControl1).
  std::function<void(TfrmClientiDett& record, int page, forms::Builder& ui)> declare;
  // The record has changed to a document page, after its checks and save.
  std::function<void(TfrmClientiDett& record, int page)> shown;
};

inline CustomerDocumentPages DocumentPages;

}  // namespace contacts
