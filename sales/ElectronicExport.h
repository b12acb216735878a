#pragma once
// "Esporta xml" of the invoice and credit-note editors. The electronic-invoice
// library, above this one, sets both at start; until it does, the button
// opens the window named shell::window::frmEsportaFatturaElettronica.

#include <QString>
#include <functional>

namespace archive {
class Connection;
}

namespace sales {

class TForm7;
class TfrmNotaCredito;

// Exports the invoice (or credit note) the editor shows as a FatturaPA file.
inline std::function<void(TForm7&)> InvoiceElectronicExport;
inline std::function<void(TfrmNotaCredito&)> CreditNoteElectronicExport;
// The name of the file an exported invoice or credit note was written to
// ("IT01234567890_00002.xml"), set by the same library; "" when unknown.
inline std::function<QString(archive::Connection&, int documentId)> SentFileName;

}  // namespace sales
