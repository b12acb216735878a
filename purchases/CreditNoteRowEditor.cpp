#include "purchases/CreditNoteRowEditor.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "purchases/CreditNoteEditor.h"
#include "purchases/PurchaseInvoice.h"
#include "shell/masterdata/AccountsPick.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

const QString kNotice = u"Messaggio di avviso"_s;

void editRow(archive::Query& q) {
  if (q.state() == archive::DataSetState::Browse) q.edit();
}

// The derived amounts written into the row: an empty field counts as 0, the
// VAT rate as stored.
void storeAmounts(archive::Query& row) {
  const RowAmounts a = AmountsOf(PurchaseRowOf(row));
  editRow(row);
  row.fieldByName(u"TotaleImponibile"_s).setValue(a.taxable);
  row.fieldByName(u"ValoreTotale"_s).setValue(a.total);
}

}  // namespace

TfrmModificaNotaCreditoFornitoreRighe::TfrmModificaNotaCreditoFornitoreRighe()
    : PurchaseRowForm(form_DB->TableNotaCreditoRigheFornitori) {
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
  auto price = ui.row();
  DBEdit4 = price.edit("DBEdit4", "Quantità", "Um");
  DBEdit5 = price.edit("DBEdit5", "Valore Unitario", "ValoreUnitario");
  auto discounts = ui.row();
  DBEdit6 = discounts.edit("DBEdit6", "Sconto", "Sconto");
  DBEdit11 = discounts.edit("DBEdit11", "+", "Sconto2");
  DBEdit12 = discounts.edit("DBEdit12", "+", "Sconto3");
  DBEdit13 = discounts.edit("DBEdit13", "+", "Sconto4");
  auto taxable = ui.row();
  DBEdit8 = taxable.edit("DBEdit8", "Imponibile", "TotaleImponibile");
  BitBtn2 = taxable.button("BitBtn2", "Calcola");
  BitBtn2->setToolTip(u"Calcola il Valore Unitario"_s);
  DBLookupComboBox1 =
      ui.lookup("DBLookupComboBox1", "Aliquota Iva", "Iva_Id", form_DB->SourceIva, "Id", "Descrizione");
  auto total = ui.row();
  DBEdit7 = total.edit("DBEdit7", "Valore Totale", "ValoreTotale");
  BitBtn1 = total.button("BitBtn1", "Calcola");
  BitBtn1->setToolTip(u"Calcola il Valore Unitario"_s);
  Calcolo = total.button("Calcolo", "calcolo_prezzoIvato");
  Calcolo->hide();
  for (QPushButton* b : {BitBtn1, BitBtn2, Calcolo}) b->setFocusPolicy(Qt::NoFocus);
  auto account = ui.row();
  DBLookupComboBox10 = account.lookup("DBLookupComboBox10", "Contabilità conto", "ContabilitaConti_ID",
                                      form_DB->SourceContabilitaCercaConti, "ID", "Conto");
  SpeedButton14 = account.sideButton(u"SpeedButton14", u"Cerca", u"Cerca il tipo di Conto");
  DBEdit9 = ui.edit("DBEdit9", "Note", "Note");
  ui.stretch();

  for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(DBLookupComboBox10)})
    forms::setKeyNavigation(w, false);
  watchBoxes();

  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(Calcolo, &QPushButton::clicked, this, [this] { CalcoloClick(); });
  for (forms::DbEdit* box : {DBEdit4, DBEdit5, DBEdit6, DBEdit11, DBEdit12, DBEdit13})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CalcoloClick(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { VatChosen(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { VatCleared(); });
  forms::on(DBLookupComboBox10, &forms::DbLookupComboBox::click, this, [this] { changed = true; });
  forms::on(DBLookupComboBox10, &forms::DbLookupComboBox::cleared, this, [this] {
    editRow(rows());
    rows().fieldByName(u"ContabilitaConti_ID"_s).clear();
    changed = true;
  });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
}

void TfrmModificaNotaCreditoFornitoreRighe::CalcoloClick() {
  if (DBLookupComboBox1->currentText().isEmpty() || DBEdit5->text().isEmpty()) return;
  storeAmounts(rows());
  changed = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn1Click() {
  changed = true;
  archive::Query& row = rows();
  const PurchaseRow stored = PurchaseRowOf(row);
  // Quantity 1, no discounts and the options' rate unless the boxes show
  // their own.
  PurchaseRow r;
  r.quantity = DBEdit4->text().isEmpty() ? 1.0 : stored.quantity;
  forms::DbEdit* const discountBoxes[4] = {DBEdit6, DBEdit11, DBEdit12, DBEdit13};
  for (int i = 0; i < 4; ++i) r.discounts[i] = discountBoxes[i]->text().isEmpty() ? 0.0 : stored.discounts[i];
  r.vat = DBLookupComboBox1->currentText().isEmpty()
              ? form_DB->TableOpzioni->fieldByName(u"AliquotaIva"_s).asFloat()
              : stored.vat;
  if (row.fieldByName(u"ValoreTotale"_s).isNull()) {
    forms::showMessage(u"Attenzione Inserire il Valore Ivato prima di calcolare il valore unitario"_s, kNotice);
    return;
  }
  if (const QString stop = FullDiscountMessage(r); !stop.isEmpty()) {
    forms::showMessage(stop, kNotice);
    return;
  }
  const double* d = r.discounts;
  editRow(row);
  row.fieldByName(u"ValoreUnitario"_s)
      .setValue(core::NetUnitPriceFromGross(r.quantity, row.fieldByName(u"ValoreTotale"_s).asFloat(), r.vat, d[0], d[1],
                                            d[2], d[3]));
}

void TfrmModificaNotaCreditoFornitoreRighe::BitBtn2Click() {
  archive::Query& row = rows();
  const PurchaseRow r = PurchaseRowOf(row);
  if (const QString stop = FullDiscountMessage(r); !stop.isEmpty()) {
    forms::showMessage(stop, kNotice);
    return;
  }
  const double* d = r.discounts;
  editRow(row);
  row.fieldByName(u"ValoreUnitario"_s)
      .setValue(core::GrossUpPrice(r.quantity, row.fieldByName(u"TotaleImponibile"_s).asFloat(), d[0], d[1], d[2], d[3]));
  CalcoloClick();
  changed = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::VatChosen() {
  changed = true;
  archive::Query& row = rows();
  archive::Query& rates = *form_DB->TableIva;
  editRow(row);
  row.fieldByName(u"AliquotaIva"_s).setValue(rates.fieldByName(u"Iva"_s).value());
  row.fieldByName(u"Iva_Id"_s).setValue(rates.fieldByName(u"Id"_s).value());
  CalcoloClick();
}

void TfrmModificaNotaCreditoFornitoreRighe::VatCleared() {
  archive::Query& row = rows();
  editRow(row);
  row.fieldByName(u"AliquotaIva"_s).clear();
  row.fieldByName(u"Iva_Id"_s).clear();
  changed = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::SpeedButton14Click() {
  const QVariant account = PickAccount();
  if (account.isNull()) return;
  editRow(rows());
  rows().fieldByName(u"ContabilitaConti_ID"_s).setValue(account);
  changed = true;
}

void TfrmModificaNotaCreditoFornitoreRighe::spdSalvaClick() {
  saveFailed = false;
  archive::Query& row = rows();
  if (row.fieldByName(u"Um"_s).isNull()) {
    forms::showMessage(u"Attenzione manca la quantità"_s, kNotice);
    saveFailed = true;
    return;
  }
  // The amounts go in with the row's own post: a refused post stops the
  // save with the input kept and the note's totals untouched.
  storeAmounts(row);
  if (!core::PostRecord(row, u"IDX"_s)) {
    saveFailed = true;
    return;
  }
  changed = false;
  frmNotaCreditoFornitore->SpeedButton8Click();
}

void TfrmModificaNotaCreditoFornitoreRighe::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s, kNotice)) return;
  changed = false;
  {
    const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
    frmNotaCreditoFornitore->spdEliminaDettClick();
  }
  close();
}

}  // namespace purchases
