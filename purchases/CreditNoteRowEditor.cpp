/*
 * Edits one credit note row through fields bound to a shared query and keeps its price and amounts
 * consistent. Leaving a quantity or discount box runs CalcoloClick, which works from the price
 * towards the amounts; the two calculation buttons go the other way and write a new unit price.
 * The save then stores the row and the recalculated totals of its note as one step, with
 * saveFailed raised when that is refused.
 */
#include "purchases/CreditNoteRowEditor.h"

#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/CreditNotes.h"
#include "purchases/PurchaseInvoice.h"

#include <QPushButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

const QString kNotice = u"Messaggio di avviso"_s;

}  // namespace

TfrmModificaNotaCreditoFornitoreRighe::TfrmModificaNotaCreditoFornitoreRighe()
    : PurchaseRowForm(form_DB->TableNotaCreditoRigheFornitori, u"ValoreTotale"_s, u"Iva_Id"_s) {
  setObjectName(u"frmModificaNotaCreditoFornitoreRighe"_s);
  setCaption(u"Modifica Righe Nota di Credito Fornitore"_s);
  setHelpContext(10700);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(660, 600);

  forms::Builder ui(this, form_DB->SourceNotaCreditoRigheFornitori);
  declareToolBar(ui, true);
  auto head = ui.row();
  DBEdit1 = head.edit("DBEdit1", "Codice", "Codice");
  DBEdit2 = head.edit("DBEdit2", "Numero di riga", "NumeroRiga");
  DBMemo1 = ui.memo("DBMemo1", "Descrizione", "Descrizione");
  DBMemo1->setMaximumHeight(90);
  declarePriceAndDiscounts(ui);
  auto taxable = ui.row();
  DBEdit8 = taxable.edit("DBEdit8", "Imponibile", "TotaleImponibile");
  BitBtn2 = taxable.button("BitBtn2", "Calcola");
  BitBtn2->setToolTip(u"Calcola il Valore Unitario"_s);
  // Without focus, a click does not end the edit in progress, so editingFinished of a price box
  // does not run CalcoloClick ahead of BitBtn2Click.
  BitBtn2->setFocusPolicy(Qt::NoFocus);
  declareVat(ui);
  declareTotal(ui);
  auto account = ui.row();
  DBLookupComboBox10 = account.lookup("DBLookupComboBox10", "Contabilità conto", "ContabilitaConti_ID",
                                      form_DB->SourceContabilitaCercaConti, "ID", "Conto");
  declareAccountSearch(account, DBLookupComboBox10);
  DBEdit9 = ui.edit("DBEdit9", "Note", "Note");
  ui.stretch();

  watchBoxes();

  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  // DBEdit8, the taxable amount, is left out: it leads back to the price through BitBtn2.
  for (forms::DbEdit* box : {DBEdit4, DBEdit5, DBEdit6, DBEdit11, DBEdit12, DBEdit13})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CalcoloClick(); });
  forms::on(DBLookupComboBox10, &forms::DbLookupComboBox::click, this, [this] { changed = true; });
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn1Click() {
  changed = true;
  archive::Query& row = rows();
  const PurchaseRow stored = PurchaseRowOf(row);
  // Quantity 1, no discounts and the options' rate unless the boxes show
  // their own.
  PurchaseRow r;
  r.quantity = DBEdit4->text().isEmpty() ? 1.0 : stored.quantity;
  // In the order of discounts[0] to discounts[3]. With an empty quantity box, 10 in DBEdit6 and
  // the rest empty, r holds quantity 1 and discounts 10, 0, 0, 0.
  forms::DbEdit* const discountBoxes[4] = {DBEdit6, DBEdit11, DBEdit12, DBEdit13};
  for (int i = 0; i < 4; ++i) r.discounts[i] = discountBoxes[i]->text().isEmpty() ? 0.0 : stored.discounts[i];
  r.vat = DBLookupComboBox1->currentText().isEmpty()
              ? core::CurrentOption(u"AliquotaIva"_s).toDouble()
              : stored.vat;
  // Stops on a missing total, not on a total of 0.
  if (row.fieldByName(u"ValoreTotale"_s).isNull()) {
    forms::showMessage(u"Attenzione Inserire il Valore Ivato prima di calcolare il valore unitario"_s, kNotice);
    return;
  }
  unitPriceFromTotal(r);
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn2Click() {
  archive::Query& row = rows();
  const PurchaseRow r = PurchaseRowOf(row);
  // A full discount makes the taxable amount 0 at whatever price, so no price can be worked back
  // from it.
  if (const QString stop = FullDiscountMessage(r); !stop.isEmpty()) {
    forms::showMessage(stop, kNotice);
    return;
  }
  const double* d = r.discounts;
  editRow();
  // With quantity 2, one discount of 10 and a taxable amount of 180 the matching price is 100,
  // since 2 x 100 less 10% is 180.
  row.fieldByName(u"ValoreUnitario"_s)
      .setValue(core::GrossUpPrice(r.quantity, row.fieldByName(u"TotaleImponibile"_s).asFloat(), d[0], d[1], d[2], d[3]));
  CalcoloClick();
  changed = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::spdSalvaClick() {
  saveFailed = false;
  archive::Query& row = rows();
  const core::HoldIfRefused hold(row, saveFailed);
  if (!checkQuantity()) return;
  // The amounts go in with the row's own post, and the row, the note's
  // totals and its refreshed instalments are stored together: a refusal
  // stops the save with the input kept and nothing of it stored.
  storeAmounts();
  // Taken before the post, after which the query may stand on another row; with a value of 0 or
  // less no row is looked for afterwards.
  const int current = row.fieldByName(u"IDX"_s).asInteger();
  // Abort carries a refused recalculation out of the post, so the row is not stored without its
  // note's totals.
  if (!core::PostRecordWith(row, u"IDX"_s, [] {
        if (!RecalcSupplierCreditNoteTotals()) throw forms::Abort();
      })) {
    saveFailed = true;
    return;
  }
  if (current > 0 && row.fieldByName(u"IDX"_s).asInteger() != current) row.locate(u"IDX"_s, current);
  changed = false;
}

}  // namespace purchases
