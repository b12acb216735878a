#pragma once
// The fixed fee rows of a sales document, "Spese di Trasporto" and "Spese
// di Incasso", priced from the options: on an invoice's rows (fattdett) or a
// credit note's (NotaCreditoRighe).

#include <QDate>

namespace archive {
class Query;
}

namespace sales {

// A fixed fee row of a sales document ("Spese di Trasporto", "Spese di
// Incasso"): appended to the rows query, unstored, with the fee's gross
// amount split into net price and VAT; the row editor's save stores it.
enum class FeeKind { Transport, Collection };
// Where the row goes: an invoice's rows (fattdett, NumFatt, key IdX, the
// FattureVendita fee accounts) or a credit note's (NotaCreditoRighe,
// NotaCredito_ID, key IDX, the NoteCreditoVendita fee accounts).
enum class FeeDocument { Invoice, CreditNote };
struct FeeRow {
  FeeKind kind = FeeKind::Transport;
  FeeDocument document = FeeDocument::Invoice;
  int documentId = 0;
  QDate documentDate;  // today when the document has none
};
// Reads the gross amount, VAT, ledger account and row numbering from
// opzioni (TableOpzioni). An error reading them leaves nothing appended and
// reaches the caller.
void AppendFeeRow(archive::Query& rows, const FeeRow& fee);

}  // namespace sales
