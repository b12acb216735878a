#include "purchases/PurchaseRowForm.h"

#include "platform/archive/Archive.h"

#include <QMouseEvent>
#include <QToolButton>

namespace purchases {

PurchaseRowForm::PurchaseRowForm(archive::Query* rows) : rows_(rows) {}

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

void PurchaseRowForm::watchBoxes() {
  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<forms::DbEdit*>(w) || qobject_cast<forms::DbMemo*>(w) ||
        qobject_cast<forms::DbLookupComboBox*>(w))
      w->installEventFilter(this);
}

bool PurchaseRowForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) changed = true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    changed = true;
  return forms::Form::eventFilter(watched, event);
}

void PurchaseRowForm::showNewRow() {
  changed = true;
  spdAnnulla->show();
  showModal();
  spdAnnulla->hide();
}

void PurchaseRowForm::showRow() {
  if (rows().recordCount() < 1) return;
  changed = false;
  showModal();
}

void PurchaseRowForm::spdIndietroClick() {
  if (changed) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

}  // namespace purchases
