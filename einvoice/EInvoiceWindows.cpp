/*
 * Ties electronic invoicing to the program's windows: RegisterWindows puts handlers in the window
 * registry and fills the hooks the sales library calls, so the sales editors reach the export
 * through those hooks. Both editors' exports end in the same ExportDocument, each with its own
 * controls and save routine. Everything works on the shared data module form_DB, whose connection
 * and open tables it uses.
 */
#include "einvoice/EInvoiceWindows.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "einvoice/DocumentExport.h"
#include "einvoice/FatturaPaCheck.h"
#include "einvoice/PaOfficeFinder.h"
#include "einvoice/ReceivedInvoiceImport.h"
#include "einvoice/RejectionCodes.h"
#include "platform/forms/Prompts.h"
#include "sales/CreditNoteEditor.h"
#include "sales/InvoiceEditor.h"
#include "sales/SeriesEditor.h"
#include "masterdata/Launcher.h"

namespace einvoice {

namespace {

const QString kCaption = QStringLiteral("Messaggio di avviso");

// "Importa fattura elettronica xml": one received file, chosen by the user,
// becomes purchase documents.
void ImportReceivedInvoiceFile() {
  const QString path = forms::openFileDialog(QStringLiteral("Fatture elettroniche|*.xml;*.p7m"));
  if (path.isEmpty()) return;
  ImportContext context;
  context.computerName = core::ComputerName;
  // Called back during the import; answering no declines a document that is not addressed to this
  // firm.
  context.importNotAddressed = [] {
    return forms::askYesNo(
        QStringLiteral("Attenzione ! Il documento non è indirizzato a questa azienda ! Il codice sdi, la Pec del "
                       "destinatario, la partita iva, il codice fiscele non corrispondono a quelli dell'azienda! "
                       "Vuoi importare ugualmente il documento ?"),
        kCaption);
  };
  const ImportOutcome outcome = ImportReceivedFile(*form_DB->Connessione, path, context);
  // Tables open in other windows would go on showing the rows read before the import; closed ones
  // are left closed.
  for (archive::Query* q : {form_DB->TableMovimentiCaricoTestata, form_DB->TableNotaCreditoFornitore, form_DB->Table9,
                            form_DB->Table8, form_DB->TableModPaga, form_DB->TableIva})
    if (q->active()) q->requery();
  forms::showMessage(ImportReport(outcome), kCaption);
}

}  // namespace

// The save handed over is the editor's own button routine, so the export saves exactly as the user
// would. The result is dropped because ExportDocument tells the user itself.
void ExportInvoice(sales::TForm7& form) {
  ExportDocument(*form_DB->Connessione, DocumentKind::Invoice,
                 EditorOf(form, form.DBEdit4, form.PageControl1, *form_DB->Table3, [&form] { form.SpeedButton1Click(); }));
}

void ExportCreditNoteForm(sales::TfrmNotaCredito& form) {
  ExportDocument(*form_DB->Connessione, DocumentKind::CreditNote,
                 EditorOf(form, form.customer.progressive, form.PageControl1, form.note(), [&form] { form.spdSalvaClick(); }));
}

void RegisterWindows() {
  shell::RegisterWindow(shell::window::frmTrovaPA, [](shell::ShowMode) { ShowPaOfficeFinder(); });
  shell::RegisterWindow(shell::window::frmGrigliaErroriFatturazioneElettronica,
                        [](shell::ShowMode) { ShowRejectionCodes(); });
  // Not a window but an action: opening this name runs the import at once.
  shell::RegisterWindow(shell::window::btnImportaXmlClick, [](shell::ShowMode) { ImportReceivedInvoiceFile(); });
  sales::InvoiceElectronicExport = [](sales::TForm7& form) { ExportInvoice(form); };
  sales::CreditNoteElectronicExport = [](sales::TfrmNotaCredito& form) { ExportCreditNoteForm(form); };
  sales::SentFileName = &SentFileNameOf;
  // The unqualified name on the right is this namespace's function; the one on the left is the
  // sales library's hook.
  sales::SeriesExportProblem = &SeriesExportProblem;
}

}  // namespace einvoice
