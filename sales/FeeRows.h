#pragma once
// The fixed fee rows of a sales document, "Spese di Trasporto" and "Spese
// di Incasso", priced from the options: on an invoice's rows (fattdett) or a
// credit note's (NotaCreditoRighe).

#include <QDate>
#include <QString>
#include <QVariant>

namespace archive {
class Query;
}

namespace sales {

// A fixed fee row of a sales document ("Spese di Trasporto", "Spese di
// Incasso"): appended to the rows query with the fee's gross amount split
// into net price and VAT, and posted with PostNewRecord on its key.
enum class FeeKind { Transport, Collection };
struct FeeRow {
  FeeKind kind = FeeKind::Transport;
  QString documentField;  // NumFatt, NotaCredito_ID
  int documentId = 0;
  QDate documentDate;     // today when the document has none
  QVariant account;       // ContabilitaConti_ID
  QString keyField;       // Idx, IDX
};
// Reads the gross amount, VAT and row numbering from opzioni (TableOpzioni).
// False when the archive refused the row (already told to the user).
bool AppendFeeRow(archive::Query& rows, const FeeRow& fee);

}  // namespace sales
