/*
 * Builds the invoice row window on TableMovimentiCarico and supplies the save that PurchaseRowForm
 * leaves open. Leaving a quantity, price or discount box recomputes the amounts through
 * CalcoloClick, while "Calcola" goes the other way, from total to unit price. The save recomputes
 * once more, then posts the row together with the invoice's totals.
 */
#include "purchases/PurchaseRowEditor.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "purchases/PurchaseInvoice.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace purchases {

TfrmModificaCaricoRighe::TfrmModificaCaricoRighe()
    : PurchaseRowForm(form_DB->TableMovimentiCarico, u"PrezzoCompleto"_s, u"Iva_ID"_s) {
  setObjectName(u"frmModificaCaricoRighe"_s);
  setCaption(u"Modifica righe fatture Acquisto"_s);
  setHelpContext(6600);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(640, 560);

  forms::Builder ui(this, form_DB->SourceMovimentiCarico);
  declareToolBar(ui, false);

  auto head = ui.row();
  DBEdit1 = head.edit("DBEdit1", "Codice", "Codice");
  DBEdit2 = head.edit("DBEdit2", "Numero di riga", "NumeroRiga");
  DBEdit3 = ui.edit("DBEdit3", "Descrizione", "Descrizione");
  declarePriceAndDiscounts(ui);
  declareVat(ui);
  declareTotal(ui);
  auto account = ui.row();
  DBLookupComboBox2 = account.lookup("DBLookupComboBox2", "Conto", "ContabilitaConti_ID",
                                     form_DB->SourceContabilitaCercaConti, "ID", "Conto");
  declareAccountSearch(account, DBLookupComboBox2);
  DBEdit8 = ui.edit("DBEdit8", "Totale Imponibile", "TotaleImponibile");
  ui.stretch();

  // Finds only boxes that already exist, so it has to follow the last declaration.
  watchBoxes();

  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  // DBEdit7 is left out because recomputing on leaving it could overwrite a typed total before
  // "Calcola" reads it.
  for (forms::DbEdit* box : {DBEdit4, DBEdit5, DBEdit6, DBEdit11, DBEdit12, DBEdit13, DBEdit8})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CalcoloClick(); });
  // A left click does not pass for an edit in eventFilter, so the choice has to set changed
  // itself.
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] {
    editRow();
    rows().fieldByName(u"ContabilitaConti_ID"_s)
        .setValue(form_DB->TableContabilitaCercaConti->fieldByName(u"ID"_s).value());
    changed = true;
  });
  // As wide as its boxes ask, the longest VAT description whole.
  resize(qMax(width(), sizeHint().width()), height());
}

void TfrmModificaCaricoRighe::BitBtn1Click() {
  if (DBEdit7->text().isEmpty()) {
    forms::showMessage(u"Attenzione Inserire il Prezzo finale"_s, u"Messaggio di avviso"_s);
    return;
  }
  if (unitPriceFromTotal(PurchaseRowOf(rows()))) changed = true;
}

void TfrmModificaCaricoRighe::spdSalvaClick() {
  // Cleared first because spdIndietroClick reads it after this call, and a mark left by an earlier
  // refusal would keep the window open.
  saveFailed = false;
  archive::Query& row = rows();
  const core::HoldIfRefused hold(row, saveFailed);
  if (!checkQuantity()) return;
  // The amounts go in with the row's own post, and the row, the invoice's
  // totals and its refreshed instalments are stored together: a refusal
  // stops the save with the input kept and nothing of it stored.
  storeAmounts();
  // Abort turns a failed recalculation into a refusal of the whole post. On refusal changed stays
  // set, so the next "Indietro" tries the save again.
  if (!core::PostRecordWith(row, u"Id"_s, [] {
        if (!RecalcPurchaseInvoiceTotals()) throw forms::Abort();
      })) {
    saveFailed = true;
    return;
  }
  changed = false;
}

}  // namespace purchases
