#pragma once
// What the invoice and credit-note editors do alike on their header query
// (Table3, TableNotaCredito): the add and open buttons beside the lookups,
// the customer choice, the pick from the customer list, the instalments
// box, the view of the cash-book entry, the question before a change to a
// document already exported and the check of the number's sequence.

#include "core/DocumentTerms.h"
#include "sales/Numbering.h"

#include <QDate>
#include <QString>
#include <QStringList>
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
// has one, its payment term, as `terms` takes a party's (settled by the
// editor once the instalments' rebuild has stood or been refused). True
// when the payment term was set.
bool TakeInvoicingCustomer(archive::Query& header, core::DocumentTerms& terms);

// The customer list shown in pick mode on the customers not cancelled;
// `take` runs when the user picked one (the current row of Table7), before
// the list's filters are reset.
void PickCustomerFromList(const std::function<void()>& take);

// The instalments box of an editor on TableFatturaScadenze: "Aggiungi" (an
// instalment numbered after the listed ones, due today, 0, unpaid, of the
// header's payment term, bank and customer, with the kind given ("F" of an
// invoice, "N" of a credit note), begun unstored in its record form, whose
// save alone stores it), "Modifica",
// "Elimina" (after the question, with its cash-book mirror row when the
// options keep them, in one transaction). On a document marked exported
// the add and the delete ask ConfirmWriteOnExported first; the record's
// save asks ConfirmInstalmentChangeOfExported.
void AddInstalment(archive::Query& header, const QString& type);
void EditInstalment();
void DeleteInstalment(archive::Query& header, bool creditNote, bool askEvenWhenEmpty);

// The question of ConfirmChangeOfExported before a part of the document
// (by its id: an invoice or a credit note) that its file carries is stored:
// asked only when the document is marked exported (in the archive as it is
// now). True when it is not or the user goes on.
bool ConfirmChangeOfExportedDocument(archive::Connection& connection, int documentId);

// Before the instalment record stores its row (in edit) of an invoice or a
// credit note marked exported (in the archive as it is now), when a field
// the file's payment details carry changed (number, amount, due date,
// payment mode, bank): the question of ConfirmChangeOfExported. A payment
// marked or a note is not asked about. Answered No on the window's way out,
// the user may leave without saving. True when nothing of that applies or
// the user goes on.
bool ConfirmInstalmentChangeOfExported(archive::Query& instalment);

// "Prima nota": with the cash-book mirror option on and the header's
// Finanzia_id above 0, the document's cash-book rows of that type
// ("1" invoice, "2" credit note) in the cash-book record form.
void ShowCashBookEntry(archive::Query& header, const QString& type);

// Whether the header's unsaved change reaches the e-invoice file: a field
// changed other than the note and "Pagamento depositato".
bool HeaderChangeReachesExport(archive::Query& header);

// The stored VAT settlement (of a quarter or a month) whose sales period
// holds the date, as "del 2° trimestre 2026"; "" when none is stored. Set
// by the accounting library at start; until then none.
inline std::function<QString(archive::Connection&, const QDate&)> SettledVatPeriod;

// What a change or delete of the document (its date as stored and as it
// stands in the header) does to a VAT settlement already stored:
// "Attenzione: la liquidazione IVA del 2° trimestre 2026 è già stata
// registrata ...", "" when no settlement holds either date.
QString SettledPeriodNotice(archive::Query& header);

// Before a change to an invoice or credit note marked exported (in the
// archive as it is now) is saved: the file already sent no longer matches
// it, and a sent document is corrected by a credit note. The change is of
// the header (`changedRow` null: asked only when HeaderChangeReachesExport)
// or of the row `changedRow` (always asked). Then, when the document's
// period already has a stored VAT settlement, SettledPeriodNotice with the
// question to go on. True when neither applies or the user goes on. Answered No on a window's way out,
// the user may leave without saving (core::OfferToLeaveWithoutSaving).
bool ConfirmChangeOfExported(archive::Query& header, bool creditNote, archive::Query* changedRow = nullptr);

// Before a button stores a part of an invoice or credit note at once (an
// instalment added, changed or deleted, a billing taken in or removed, rows
// copied in): the question of ConfirmChangeOfExported when the document is
// marked exported (in the archive as it is now), then the settled period's.
// True when neither applies or the user goes on; No stores nothing.
bool ConfirmWriteOnExported(archive::Query& header, bool creditNote);

// Before a pick of a header's lookup (customer, payment mode, bank, or one
// cleared) stores anything or rebuilds the instalments of an invoice or
// credit note marked exported (in the archive as it is now): the question
// of ConfirmChangeOfExported, whatever the header holds yet. Answered No,
// the picked fields are given back as read and nothing is stored. True when
// the document is not marked exported or the user goes on.
bool ConfirmPickOnExported(archive::Query& header, bool creditNote, const QStringList& pickedFields);

// The question before the delete of an invoice or credit note: the plain
// question, or, when the document is marked exported (in the archive as it
// is now), the one that names the file already sent.
QString DeleteQuestionOf(archive::Connection& connection, int documentId, bool creditNote);

// The sequence check of an invoice or credit note as its date or number is
// typed, on the series it holds: the number NumberForItsYear gives it shown
// at once and the user told; otherwise an earlier document dated after it
// is named. True when the number changed. The save numbers it again in its
// own transaction (StoreNumberedDocument). A new document not stored yet
// is read as `given` holds it, and a number it takes is given to it there.
bool CheckDocumentSequence(archive::Query& header, SalesKind kind, int id, GivenNumber* given = nullptr);

// The save of a numbered document's current row: in one write transaction
// its number and historic flag set by NumberAtSave against the archive as
// it is then, the row posted and, for an invoice or a credit note, what the
// choices of its window asked of its instalments (StoreAskedInstalmentsOfRow);
// the user told of a new number once it is stored. False when the archive refused it (the user has been told why).
bool StoreNumberedDocument(archive::Query& document, NumberedKind kind);

// The first save of a new invoice or credit note begun unstored
// (BeginNewSalesDocument), the current row of `document` in insert state:
// in one write transaction its number and historic flag set by
// NumberAtSave (the document read as `given` holds it), its transmission
// numbers by TransmissionNumbersAtFirstSave (kept where free, else the
// counter's next), the row posted and its instalments made from its
// payment term (StoreNewDocumentInstalments); then the row read back as
// stored, in edit. The user told of a new number and of new transmission
// numbers, in one message, once it is stored. False when the
// archive refused any of it (told): nothing of it is stored and the row
// stays unstored with the user's input.
bool StoreNewSalesDocument(archive::Query& document, SalesKind kind, const GivenNumber& given);

}  // namespace sales
