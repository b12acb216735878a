#pragma once
// What the invoice and credit-note editors do alike on their header query
// (Table3, TableNotaCredito): the add and open buttons beside the lookups,
// the customer choice, the pick from the customer list, the instalments
// box, the view of the cash-book entry, the question before a change to a
// document already exported and the check of the number's sequence.

#include "sales/Numbering.h"

#include <QString>
#include <functional>

class QObject;
class QToolButton;

namespace archive {
class Query;
}

namespace forms {
class DbLookupComboBox;
}

namespace sales {

// The buttons beside the header's lookups; "open" locates the list query on
// the header's value and shows the record form only for a value of 1 or
// more (the payment-term record, with termOpensAlways, in any case).
struct DocumentSideButtons {
  QToolButton *customerAdd = nullptr, *customerOpen = nullptr;
  QToolButton *bankAdd = nullptr, *bankOpen = nullptr;
  QToolButton *termAdd = nullptr, *termOpen = nullptr;
  forms::DbLookupComboBox* termBox = nullptr;  // takes the term "+" made
  QToolButton *freightAdd = nullptr, *freightOpen = nullptr;
  QToolButton *lookAdd = nullptr, *lookOpen = nullptr;
  QToolButton *carrierAdd = nullptr, *carrierOpen = nullptr;
  bool termOpensAlways = false;
};
void ConnectDocumentSideButtons(QObject* owner, archive::Query& header, const DocumentSideButtons& buttons);

// The customer chosen (the current row of Table7) copied into the header,
// left in edit: TakeCustomer's name and id, split payment, transmission format
// (FPA12 for a public administration, else FPR12) and, when the customer
// has one, its payment term. True when the payment term was set.
bool TakeInvoicingCustomer(archive::Query& header);

// The customer list shown in pick mode on the customers not cancelled;
// `take` runs when the user picked one (the current row of Table7), before
// the list's filters are reset.
void PickCustomerFromList(const std::function<void()>& take);

// The instalments box of an editor on TableFatturaScadenze: "Aggiungi" (an
// instalment numbered after the listed ones, due today, 0, unpaid, of the
// header's payment term, bank and customer, with the kind given, then its
// record form), "Modifica", "Elimina" (after the question, with its
// cash-book mirror row when the options keep them, in one transaction).
void AddInstalment(archive::Query& header, const QString& type);
void EditInstalment();
void DeleteInstalment(bool askEvenWhenEmpty);

// "Prima nota": with the cash-book mirror option on and the header's
// Finanzia_id above 0, the document's cash-book rows of that type
// ("1" invoice, "2" credit note) in the cash-book record form.
void ShowCashBookEntry(archive::Query& header, const QString& type);

// Whether the header's unsaved change reaches the e-invoice file: a field
// changed other than the note and "Pagamento depositato".
bool HeaderChangeReachesExport(archive::Query& header);

// Before a change to an invoice or credit note marked exported (in the
// archive as it is now) is saved: the file already sent no longer matches
// it, and a sent document is corrected by a credit note. The change is of
// the header (`changedRow` null: asked only when HeaderChangeReachesExport)
// or of the row `changedRow` (always asked). True when the document is not
// marked exported or the user goes on. Answered No on a window's way out,
// the user may leave without saving (core::OfferToLeaveWithoutSaving).
bool ConfirmChangeOfExported(archive::Query& header, bool creditNote, archive::Query* changedRow = nullptr);

// The sequence check of an invoice or credit note being saved: a number its
// year already has is replaced with that year's next one and the user told;
// otherwise an earlier document dated after it is named. True when the
// number changed.
bool CheckDocumentSequence(archive::Query& header, SalesKind kind, int id, const QString& series);

}  // namespace sales
