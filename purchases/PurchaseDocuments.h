#pragma once
// The supplier documents as the lists handle them: the next registration
// progressive (ProgressivoCarico) of a kind in a registration year, the one
// a new document takes at its first save, and the live filter texts of the
// two lists.

#include "purchases/Instalments.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace purchases {

// The largest ProgressivoCarico among the supplier documents registered in
// the year of `registration`, of the kind's sequence (both kinds when
// `sharedSequence`, opzioni.NumerazioneUnicaNoteCredito), plus 1; 1 when
// there is none. Historic documents of that year count too, so a document
// added in the historic view takes a number the year's next one never
// repeats.
int NextProgressivoCarico(archive::Connection& connection, PurchaseKind kind, const QDate& registration,
                          bool sharedSequence);

// The progressive a new document not stored yet takes at its first save,
// inside that save's transaction: its own `progressive` unless another
// document of its kind's sequence registered in the same year has it (or
// it has none), then NextProgressivoCarico.
int ProgressivoAtFirstSave(archive::Connection& connection, PurchaseKind kind, int progressive,
                           const QDate& registration, bool sharedSequence);
// "Attenzione il Numero Progressivo 7 è già di un altro documento del 2026:
// il documento prende il numero 8".
QString RenumberedProgressivoText(int progressive, int year, int next);

// The purchase-invoice list's filter: number, from and to date, supplier.
QString PurchaseInvoiceFilter(const QString& number, const QString& fromDate, const QString& toDate,
                              const QString& supplier);

// The counts that show a new purchase invoice or supplier credit note was
// worked on (a supplier, the supplier's number, rows), for
// shell::DropUntouchedNewDocument.
QStringList PurchaseInvoiceWorkCounts();
QStringList SupplierCreditNoteWorkCounts();

}  // namespace purchases
