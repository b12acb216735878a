#pragma once
// The "Ordini" tab of the invoice editor and the "Allegati" tab of the
// invoice and credit-note editors: a toolbar "Elimina", "Aggiungi",
// "Modifica" over a read-only grid of TableOrdiniClienti or
// TableFatturaAllegati; a double click edits, a title click sorts by the
// column, toggling ascending and descending.

#include "platform/forms/Builder.h"

#include <QDate>
#include <functional>

class QToolButton;

namespace sales {

struct AnnexTab {
  QToolButton* remove = nullptr;  // "Elimina"
  QToolButton* add = nullptr;     // "Aggiungi"
  QToolButton* edit = nullptr;    // "Modifica"
  forms::DbGrid* grid = nullptr;
};

// The component names of a tab's three buttons and grid.
struct AnnexTabNames {
  const char16_t* remove;
  const char16_t* add;
  const char16_t* edit;
  const char16_t* grid;
};

// The invoice's order references; "Aggiungi" dates the new one as the
// invoice (today when it has no date).
AnnexTab DeclareOrdersTab(forms::Builder& ui, QObject* owner, const AnnexTabNames& names,
                          std::function<int()> invoiceId, std::function<QDate()> invoiceDate);
// The document's attachments.
AnnexTab DeclareAttachmentsTab(forms::Builder& ui, QObject* owner, const AnnexTabNames& names,
                               std::function<int()> documentId);

}  // namespace sales
