#pragma once
// What the quote and voucher lists share: the filter of their four boxes and
// the new document numbered, dated today and posted in one write
// transaction.

#include "sales/Numbering.h"

#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace forms {
class Builder;
class MaskEdit;
}

namespace sales {

// The four boxes of a document list in the group "Filtra per ": "Cliente",
// "Numero", "Dalla Data", "alla Data". Escape in a date box empties it (or,
// with escapeEmptiesTo, always the "alla Data" box) and goes back to
// "Cliente".
struct DocumentFilterBoxes {
  QLineEdit* customer = nullptr;
  QLineEdit* number = nullptr;
  forms::MaskEdit* from = nullptr;
  forms::MaskEdit* to = nullptr;
};
DocumentFilterBoxes DeclareDocumentFilterBoxes(forms::Builder& ui, bool escapeEmptiesTo);

// Numero = the whole number typed, Data from/to the complete valid dates,
// Cliente beginning with the typed text; "" when no box adds a condition.
QString CustomerNumberDateFilter(const QLineEdit* customer, const QLineEdit* number, const forms::MaskEdit* from,
                                 const forms::MaskEdit* to);

// A new row appended to the document query, unstored, with Numero =
// nextNumber of this year as the archive holds it now, Data today, Storico
// false and the defaults of defaultsKey; also in the historic view the
// document is numbered as this year's. Only the editor's save stores it,
// numbered again in the save's transaction (StoreNumberedDocument); leaving
// without saving stores nothing. An error reading the number or the
// defaults leaves nothing appended and reaches the caller.
void BeginNewDocument(archive::Query& query, const std::function<int(archive::Connection&, int)>& nextNumber,
                      const QString& defaultsKey);

// The counts that show a new document was worked on (a customer, rows of
// any kind, bordereaux, orders, attachments, typed values), for
// shell::DropUntouchedNewDocument.
QStringList InvoiceWorkCounts();
QStringList CreditNoteWorkCounts();

// The new invoice or credit note that is the current, appended row of the
// query (its series already chosen), filled as the archive holds it now
// and left unstored: numbered in its kind, series and year, the next
// transmission number proposed (ProposedTransmissionNumber), dated today,
// current (Storico false, also in the historic view), with the options'
// bank and payment term and the defaults of defaultsKey. Only its editor's
// save stores it, numbered again in that transaction
// (StoreNewSalesDocument); leaving without saving stores nothing.
void BeginNewSalesDocument(archive::Query& query, SalesKind kind, const NumberingRules& rules,
                           const QString& defaultsKey);
// The number, date and series the new document of BeginNewSalesDocument
// holds: what its sequence check and its first save read as given.
GivenNumber GivenNumberOf(archive::Query& query);

// In the historic view a list's shared query holds a period of past
// documents, where a new document of today may be missing: while this
// lives the query holds its default selection (the current documents), so
// the editor works on the new one; the view's selection comes back at the
// end. Nothing outside the historic view until holdDocument.
class CurrentDocumentsView {
 public:
  CurrentDocumentsView(archive::Query& query, const QString& queryName);
  ~CurrentDocumentsView();
  CurrentDocumentsView(const CurrentDocumentsView&) = delete;
  CurrentDocumentsView& operator=(const CurrentDocumentsView&) = delete;
  // The new document once stored: the query holds it alone (by its "Id",
  // in the table its rows come from) until the end, so a save that dates
  // it out of the list's selection (another year, the historic flag) keeps
  // it in its editor; at the end the list's selection comes back and the
  // document is current there when it belongs to it.
  void holdDocument(int id);

 private:
  archive::Query& query_;
  QStringList saved_;
  bool swapped_ = false;
  int held_ = 0;
};

// "Aggiungi" of the invoice and credit-note lists: the new document begun
// unstored in the list's query (`begin` fills it, the series asked first
// where there are several) under a CurrentDocumentsView, then its editor
// shown by `show` with `storedSlot` set: once its save stores it, the view
// holds it and `requery` reads its rows and instalments. Closed however it
// closed, a document never saved leaves nothing pending, and one saved and
// left as it was made (workCounts) is dropped by `drop`.
void EditNewSalesDocument(archive::Query& query, const QString& queryName, const std::function<void()>& begin,
                          std::function<void(int)>& storedSlot, const std::function<void()>& show,
                          const std::function<void()>& requery, const QStringList& workCounts,
                          const std::function<void()>& drop);

}  // namespace sales
