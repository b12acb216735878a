#pragma once
// The windows of this library that the main window and the libraries above
// open by name, in the window registry (masterdata/Launcher.h).

namespace sales {
class TForm7;
class TfrmNotaCredito;
}  // namespace sales

namespace einvoice {

// "Esporta xml" of the invoice editor: the invoice it shows as a FatturaPA
// file (einvoice/DocumentExport.h).
void ExportInvoice(sales::TForm7& form);
// "Esporta xml" of the credit-note editor: the note it shows.
void ExportCreditNoteForm(sales::TfrmNotaCredito& form);

// Registers them; called once when the main window is created.
void RegisterWindows();

}  // namespace einvoice
