#include "purchases/PurchaseRowEditor.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "purchases/PurchaseInvoice.h"
#include "shell/masterdata/AccountsPick.h"

#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

void editRow(archive::Query& q) {
  if (q.state() == archive::DataSetState::Browse) q.edit();
}

// The derived amounts of the row written into it.
void storeAmounts(archive::Query& row) {
  const RowAmounts a = AmountsOf(PurchaseRowOf(row));
  editRow(row);
  row.fieldByName(u"TotaleImponibile"_s).setValue(a.taxable);
  row.fieldByName(u"PrezzoCompleto"_s).setValue(a.total);
}


}  // namespace

TfrmModificaCaricoRighe::TfrmModificaCaricoRighe() : PurchaseRowForm(form_DB->TableMovimentiCarico) {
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
  auto price = ui.row();
  DBEdit4 = price.edit("DBEdit4", "Quantità", "Um");
  DBEdit5 = price.edit("DBEdit5", "Valore Unitario", "ValoreUnitario");
  auto discounts = ui.row();
  DBEdit6 = discounts.edit("DBEdit6", "Sconto", "Sconto");
  DBEdit11 = discounts.edit("DBEdit11", "+", "Sconto2");
  DBEdit12 = discounts.edit("DBEdit12", "+", "Sconto3");
  DBEdit13 = discounts.edit("DBEdit13", "+", "Sconto4");
  DBLookupComboBox1 =
      ui.lookup("DBLookupComboBox1", "Aliquota Iva", "Iva_ID", form_DB->SourceIva, "Id", "Descrizione");
  auto total = ui.row();
  DBEdit7 = total.edit("DBEdit7", "Valore Totale", "PrezzoCompleto");
  BitBtn1 = total.button("BitBtn1", "Calcola");
  BitBtn1->setToolTip(u"Calcola il Valore Unitario"_s);
  BitBtn1->setFocusPolicy(Qt::NoFocus);
  Calcolo = total.button("Calcolo", "calcolo_prezzoIvato");
  Calcolo->setFocusPolicy(Qt::NoFocus);
  Calcolo->hide();
  auto account = ui.row();
  DBLookupComboBox2 = account.lookup("DBLookupComboBox2", "Conto", "ContabilitaConti_ID",
                                     form_DB->SourceContabilitaCercaConti, "ID", "Conto");
  SpeedButton14 = account.sideButton(u"SpeedButton14", u"Cerca", u"Cerca il tipo di Conto");
  DBEdit8 = ui.edit("DBEdit8", "Totale Imponibile", "TotaleImponibile");
  ui.stretch();

  for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(DBLookupComboBox2)})
    forms::setKeyNavigation(w, false);
  watchBoxes();

  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(Calcolo, &QPushButton::clicked, this, [this] { CalcoloClick(); });
  for (forms::DbEdit* box : {DBEdit4, DBEdit5, DBEdit6, DBEdit11, DBEdit12, DBEdit13, DBEdit8})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CalcoloClick(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { VatChosen(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { VatCleared(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] {
    editRow(rows());
    rows().fieldByName(u"ContabilitaConti_ID"_s)
        .setValue(form_DB->TableContabilitaCercaConti->fieldByName(u"ID"_s).value());
    changed = true;
  });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::cleared, this, [this] {
    editRow(rows());
    rows().fieldByName(u"ContabilitaConti_ID"_s).clear();
    changed = true;
  });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
}

void TfrmModificaCaricoRighe::CalcoloClick() {
  if (DBLookupComboBox1->currentText().isEmpty() || DBEdit5->text().isEmpty()) return;
  storeAmounts(rows());
  changed = true;
}

void TfrmModificaCaricoRighe::BitBtn1Click() {
  if (DBEdit7->text().isEmpty()) {
    forms::showMessage(u"Attenzione Inserire il Prezzo finale"_s, u"Messaggio di avviso"_s);
    return;
  }
  archive::Query& row = rows();
  const PurchaseRow r = PurchaseRowOf(row);
  const double* d = r.discounts;
  if (const QString stop = FullDiscountMessage(r); !stop.isEmpty()) {
    forms::showMessage(stop, u"Messaggio di avviso"_s);
    return;
  }
  editRow(row);
  row.fieldByName(u"ValoreUnitario"_s)
      .setValue(core::NetUnitPriceFromGross(r.quantity, row.fieldByName(u"PrezzoCompleto"_s).asFloat(), r.vat, d[0],
                                            d[1], d[2], d[3]));
  changed = true;
}

void TfrmModificaCaricoRighe::VatChosen() {
  archive::Query& row = rows();
  archive::Query& rates = *form_DB->TableIva;
  editRow(row);
  row.fieldByName(u"AliquotaIva"_s).setValue(rates.fieldByName(u"Iva"_s).value());
  row.fieldByName(u"Iva_ID"_s).setValue(rates.fieldByName(u"Id"_s).value());
  changed = true;
  CalcoloClick();
}

void TfrmModificaCaricoRighe::VatCleared() {
  archive::Query& row = rows();
  editRow(row);
  row.fieldByName(u"AliquotaIva"_s).clear();
  row.fieldByName(u"Iva_ID"_s).clear();
  changed = true;
}

void TfrmModificaCaricoRighe::SpeedButton14Click() {
  const QVariant account = PickAccount();
  if (account.isNull()) return;
  editRow(rows());
  rows().fieldByName(u"ContabilitaConti_ID"_s).setValue(account);
  changed = true;
}

void TfrmModificaCaricoRighe::spdSalvaClick() {
  saveFailed = false;
  archive::Query& row = rows();
  if (row.fieldByName(u"Um"_s).isNull()) {
    forms::showMessage(u"Attenzione manca la quantità"_s, u"Messaggio di avviso"_s);
    saveFailed = true;
    return;
  }
  // The amounts go in with the row's own post: a refused post stops the
  // save with the input kept and the invoice's totals untouched.
  storeAmounts(row);
  if (!core::PostRecord(row, u"Id"_s) || !RecalcPurchaseInvoiceTotals()) {
    saveFailed = true;
    return;
  }
  changed = false;
}

void TfrmModificaCaricoRighe::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s, u"Messaggio di avviso"_s)) return;
  changed = false;
  archive::Query& row = rows();
  if (row.state() != archive::DataSetState::Browse) row.cancel();
  core::DeleteRecord(row, u"Id"_s);
  close();
}

}  // namespace purchases
