#pragma once
// What the purchase invoice editor and the supplier credit-note editor do
// alike on the document they edit (the current row of their shared query):
// its image chosen, scanned or viewed, its instalments added, opened and
// deleted, its cash-book row shown, a supplier picked from the list.

#include "purchases/Instalments.h"

#include <QString>
#include <functional>

namespace archive {
class Query;
}

namespace purchases {

// "Trova": the chosen picture's path stored in Immagine; true when stored.
bool ChooseDocumentImage(archive::Query& document);
// "Scanner": a scanned page saved where the user says, in the format its
// extension names, and its path stored; true when stored.
bool ScanDocumentImage(archive::Query& document);
// "Vedi": the image with the desktop's program, only an existing file of
// the image dialog's types.
void ViewDocumentImage(archive::Query& document);

// A new instalment of the document (type "C" invoice, "B" credit note) with
// its terms, bank and supplier, begun unstored and shown in the instalment
// form, whose save alone stores it; false when it was left unstored.
bool AddDocumentInstalment(archive::Query& document, const QString& type);
// The current instalment in the instalment form, when there is one.
void OpenDocumentInstalment();
// After Yes, the current instalment with its cash-book rows.
void DeleteDocumentInstalment();

// "Prima nota": the document's cash-book row ("3" invoice, "4" credit note)
// in the cash-book form, when the cash book mirrors documents and the
// document has its row.
void OpenCashBookRow(archive::Query& document, const QString& type);

// The supplier list as a picker (cancelled suppliers hidden); `chosen` runs
// when a supplier was picked, while it is the current row of Table9.
void PickSupplier(const std::function<void()>& chosen);

}  // namespace purchases
