/*
 * Moves values between the boxes, the current row of a shared query and two marks: changed decides
 * whether leaving saves, saveFailed whether the window may then close. showRow takes a snapshot of
 * the row before the modal window opens, and storeAmounts compares the row with it to tell which
 * amounts may be kept. Handlers that write to the row go through editRow first and set changed
 * themselves where the event filter would miss the edit. A derived editor declares its boxes, then
 * calls watchBoxes, and supplies spdSalvaClick.
 */
#include "purchases/PurchaseRowForm.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "purchases/PurchaseInvoice.h"
#include "masterdata/AccountsPick.h"

#include <QMouseEvent>
#include <algorithm>
#include <iterator>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

PurchaseRowForm::PurchaseRowForm(archive::Query* rows, const QString& totalField, const QString& vatKeyField)
    : rows_(rows), totalField_(totalField), vatKeyField_(vatKeyField) {}

// A row already being inserted or edited is left in its state, so handlers can call this before
// each write.
void PurchaseRowForm::editRow() {
  if (rows().state() == archive::DataSetState::Browse) rows().edit();
}

void PurchaseRowForm::declareToolBar(forms::Builder& ui, bool helpButton) {
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdSalva = bar.button("spdSalva", "Salva", "Sava le modifiche effettuate");
  if (helpButton) spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAnnulla->hide();
  spdSalva->hide();
  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  if (spdHelp != nullptr) forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
}

// Three of the discount boxes share the caption "+", so setBounds is given a distinct name for
// each.
void PurchaseRowForm::declarePriceAndDiscounts(forms::Builder& ui) {
  auto price = ui.row();
  DBEdit4 = price.edit("DBEdit4", "Quantità", "Um");
  DBEdit5 = price.edit("DBEdit5", "Valore Unitario", "ValoreUnitario");
  auto discounts = ui.row();
  DBEdit6 = discounts.edit("DBEdit6", "Sconto", "Sconto");
  DBEdit11 = discounts.edit("DBEdit11", "+", "Sconto2");
  DBEdit12 = discounts.edit("DBEdit12", "+", "Sconto3");
  DBEdit13 = discounts.edit("DBEdit13", "+", "Sconto4");
  // A discount is a share of the amount: none takes more than all of it.
  for (auto [box, name] : {std::pair{DBEdit6, u"Sconto"}, std::pair{DBEdit11, u"Sconto 2"},
                           std::pair{DBEdit12, u"Sconto 3"}, std::pair{DBEdit13, u"Sconto 4"}})
    box->setBounds(0, 100, QString::fromUtf16(name));
}

void PurchaseRowForm::declareVat(forms::Builder& ui) {
  DBLookupComboBox1 = ui.lookup(u"DBLookupComboBox1", u"Aliquota Iva", vatKeyField_, form_DB->SourceIva, u"Id",
                                u"Descrizione");
  forms::setKeyNavigation(DBLookupComboBox1, false);
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { VatChosen(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { VatCleared(); });
}

void PurchaseRowForm::declareTotal(forms::Builder& ui) {
  auto total = ui.row();
  DBEdit7 = total.edit(u"DBEdit7", u"Valore Totale", totalField_);
  BitBtn1 = total.button("BitBtn1", "Calcola");
  BitBtn1->setToolTip(u"Calcola il Valore Unitario"_s);
  // Taking the focus would end the edit in the current box, and a box tied to CalcoloClick could
  // then overwrite the total that "Calcola" is about to read.
  BitBtn1->setFocusPolicy(Qt::NoFocus);
  Calcolo = total.button("Calcolo", "calcolo_prezzoIvato");
  Calcolo->setFocusPolicy(Qt::NoFocus);
  Calcolo->hide();
  forms::on(Calcolo, &QPushButton::clicked, this, [this] { CalcoloClick(); });
}

void PurchaseRowForm::declareAccountSearch(forms::Builder& row, forms::DbLookupComboBox* account) {
  SpeedButton14 = row.sideButton(u"SpeedButton14", u"Cerca", u"Cerca il tipo di Conto");
  forms::setKeyNavigation(account, false);
  forms::on(account, &forms::DbLookupComboBox::cleared, this, [this] {
    editRow();
    rows().fieldByName(u"ContabilitaConti_ID"_s).clear();
    changed = true;
  });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
}

void PurchaseRowForm::watchBoxes() {
  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<forms::DbEdit*>(w) || qobject_cast<forms::DbMemo*>(w) ||
        qobject_cast<forms::DbLookupComboBox*>(w))
      w->installEventFilter(this);
}

// Marks possible edits, not proven ones: an arrow key counts too. A right press counts because the
// context menu can paste or cut without a key. The event still goes on to the base class.
bool PurchaseRowForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) changed = true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    changed = true;
  return forms::Form::eventFilter(watched, event);
}

// Without a snapshot storeAmounts computes both amounts afresh, and with changed set "Indietro"
// saves the row even if nobody touched it.
void PurchaseRowForm::showNewRow() {
  shown_.reset();
  changed = true;
  spdAnnulla->show();
  showModal();
  spdAnnulla->hide();
}

void PurchaseRowForm::showRow() {
  if (rows().recordCount() < 1) return;
  shown_ = PurchaseRowOf(rows());
  changed = false;
  showModal();
}

void PurchaseRowForm::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s, u"Messaggio di avviso"_s)) return;
  leaveWithoutSaving();
}

// saveFailed is cleared before the window closes, so that FormClose does not give the row up a
// second time.
void PurchaseRowForm::leaveWithoutSaving() {
  changed = false;
  saveFailed = false;
  core::LeaveWithoutSaving(*this, rows(), nullptr, {});
}

void PurchaseRowForm::FormClose() {
  if (saveFailed) core::GiveUpRefusedRow(rows());
}

// spdSalvaClick returns nothing, so its outcome is read from saveFailed; each override has to
// clear that mark at its start and set it when it stops.
void PurchaseRowForm::spdIndietroClick() {
  if (changed) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

// Has three outcomes. With price inputs and rate unchanged, nothing is written and the row is not
// put into edit. With only the rate changed, the stored taxable is kept and the total redone:
// 100.00 moved from 22 to 10 percent gives 110.00. Otherwise both are computed: quantity 2 at
// 206.61 without discounts gives 413.22, and 504.13 with 22 percent.
void PurchaseRowForm::storeAmounts() {
  const PurchaseRow now = PurchaseRowOf(rows());
  const archive::Field& stored = rows().fieldByName(u"TotaleImponibile"_s);
  const bool samePrice = shown_ && !stored.isNull() && shown_->quantity == now.quantity &&
                         shown_->price == now.price &&
                         std::equal(std::begin(now.discounts), std::end(now.discounts), std::begin(shown_->discounts));
  if (samePrice && shown_->vat == now.vat) return;
  const double taxable = samePrice ? stored.asFloat() : AmountsOf(now).taxable;
  editRow();
  rows().fieldByName(u"TotaleImponibile"_s).setValue(taxable);
  // Quantity 1 and zero discounts, because the taxable amount already includes both.
  rows().fieldByName(totalField_).setValue(core::LineTotalWithVat(1, taxable, 0, 0, 0, 0, now.vat, true));
}

// Without a rate or a price the amounts stay as they are. The save calls storeAmounts directly and
// does not pass this check.
void PurchaseRowForm::CalcoloClick() {
  if (DBLookupComboBox1->currentText().isEmpty() || DBEdit5->text().isEmpty()) return;
  storeAmounts();
  changed = true;
}

// After a full discount the total is zero whatever the price, so no price can be worked back. That
// check precedes editRow, leaving the row untouched on false. For example, a total of 244 for
// quantity 2 at 22 percent without discounts gives a unit price of 100.
bool PurchaseRowForm::unitPriceFromTotal(const PurchaseRow& r) {
  if (const QString stop = FullDiscountMessage(r); !stop.isEmpty()) {
    forms::showMessage(stop, u"Messaggio di avviso"_s);
    return false;
  }
  const double* d = r.discounts;
  editRow();
  rows().fieldByName(u"ValoreUnitario"_s)
      .setValue(core::NetUnitPriceFromGross(r.quantity, rows().fieldByName(totalField_).asFloat(), r.vat, d[0], d[1],
                                            d[2], d[3]));
  return true;
}

// Copies from the current record of TableIva. Rate and key are both written before CalcoloClick,
// which reads the row again, and changed is set first because CalcoloClick may return early when
// the price is empty.
void PurchaseRowForm::VatChosen() {
  archive::Query& rates = *form_DB->TableIva;
  editRow();
  rows().fieldByName(u"AliquotaIva"_s).setValue(rates.fieldByName(u"Iva"_s).value());
  rows().fieldByName(vatKeyField_).setValue(rates.fieldByName(u"Id"_s).value());
  changed = true;
  CalcoloClick();
}

// The amounts are not redone here, as CalcoloClick does nothing without a rate; the save's
// storeAmounts takes up the cleared one.
void PurchaseRowForm::VatCleared() {
  editRow();
  rows().fieldByName(u"AliquotaIva"_s).clear();
  rows().fieldByName(vatKeyField_).clear();
  changed = true;
}

void PurchaseRowForm::SpeedButton14Click() {
  const QVariant account = PickAccount();
  // A null key means no account was picked, so the row is neither put into edit nor marked
  // changed.
  if (account.isNull()) return;
  editRow();
  rows().fieldByName(u"ContabilitaConti_ID"_s).setValue(account);
  changed = true;
}

// Only a null Um is refused; a quantity of 0 passes. Setting saveFailed keeps "Indietro" from
// closing the window.
bool PurchaseRowForm::checkQuantity() {
  if (!rows().fieldByName(u"Um"_s).isNull()) return true;
  forms::showMessage(u"Attenzione manca la quantità"_s, u"Messaggio di avviso"_s);
  saveFailed = true;
  return false;
}

}  // namespace purchases
