/*
 * Runs two small windows over tables of form_DB: one edits the freight terms, the other picks an
 * invoice. In the first, key presses and right clicks in the two boxes set changed, leaving saves
 * when it is set, and a refused save keeps the window open until the row is corrected or removed.
 * In the second, the choice is the current row of TableTrovaFattura, and InvoicePickerCancelled
 * tells whether to use it.
 */
#include "sales/FreightTerms.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

TfrmPorto::TfrmPorto() {
  setObjectName("frmPorto");
  setCaption("Porto");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(460, 200);
  forms::Builder ui(this, form_DB->SourcePorto);
  auto bar = ui.toolBar();
  spdSalva = bar.button("spdSalva", "salva");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdSalva->hide();
  DBEdit1 = ui.edit("DBEdit1", "Descrizione", "Descrizione");
  DBEdit2 = ui.edit("DBEdit2", "Codice (incoterms)", "Codice");
  auto buttons = ui.row();
  DBNavigator1 = buttons.navigator("DBNavigator1");
  Button4 = buttons.button("Button4", "+");
  Button3 = buttons.button("Button3", "-");
  buttons.stretch();
  ui.stretch();
  // Leaving saves only when changed is set, and this filter is what sets it; a new edit box must
  // be added to the list, or typing in it alone would not be saved.
  for (QWidget* box : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit2)}) box->installEventFilter(this);

  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  forms::on(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

bool TfrmPorto::eventFilter(QObject* watched, QEvent* event) {
  // Any key counts, Tab included, and so does a right click, since the context menu can paste
  // without a key press.
  if (event->type() == QEvent::KeyPress) changed = true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    changed = true;
  return forms::Form::eventFilter(watched, event);
}

void TfrmPorto::Button4Click() {
  archive::Query& terms = *form_DB->TablePorto;
  if (!terms.active()) terms.open();
  terms.setFilter(QString());
  terms.insert();
}

void TfrmPorto::Button3Click() {
  archive::Query& terms = *form_DB->TablePorto;
  if (terms.recordCount() < 1) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare la tipologia di Porto?"_s, u"Messaggio di avviso"_s)) return;
  // A row still being inserted is not in the archive yet, so cancel drops it; a stored one needs a
  // real delete.
  if (terms.state() == archive::DataSetState::Insert)
    terms.cancel();
  else
    core::DeleteRecord(terms, u"ID"_s);
  changed = false;
}

void TfrmPorto::spdSalvaClick() {
  saveFailed = false;
  // Declared before the checks so that its scope also covers their early returns.
  const core::HoldIfRefused hold(*form_DB->TablePorto, saveFailed);
  const auto fail = [this](forms::DbEdit* box, const QString& message) {
    forms::showMessage(message, u"Messaggio di errore"_s);
    box->setFocus();
    saveFailed = true;
  };
  if (DBEdit1->text().isEmpty()) return fail(DBEdit1, u"Attenzione manca la Descrizione"_s);
  if (DBEdit2->text().isEmpty()) return fail(DBEdit2, u"Attenzione manca il codice"_s);
  // On a refusal changed stays true, which is what makes spdIndietroClick keep the window open.
  if (!core::PostRecord(*form_DB->TablePorto, u"Id"_s)) {
    saveFailed = true;
    return;
  }
  changed = false;
}

void TfrmPorto::FormClose() {
  if (saveFailed) core::GiveUpRefusedRow(*form_DB->TablePorto);
}

void TfrmPorto::spdIndietroClick() {
  if (changed) spdSalvaClick();
  // After a refused save both flags are true and the window stays; once Button3Click has removed
  // the row, changed is false and it can close.
  if (!saveFailed || !changed) close();
}

TfrmTrovaFattura::TfrmTrovaFattura() {
  setObjectName("frmTrovaFattura");
  setCaption("Trova Fattura");
  setHelpContext(6000);
  setPlacement(Placement::Maximised);
  setSystemButtons(false);
  resize(900, 560);
  forms::Builder ui(this, form_DB->SourceTrovaFattura);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAvanti = bar.button("spdAvanti", "Avanti");
  DBGrid1 = ui.grid("DBGrid1", {{"ID", 60},
                                {"Data", 100},
                                {"Numero", 80},
                                {"SerieFatturazione", 90, "Serie"},
                                {"TotaleFattura", 120, "Totale"}});
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(spdAvanti, &QToolButton::clicked, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

void TfrmTrovaFattura::spdAvantiClick() {
  // Set before close, so that code resuming once the window has gone reads the final answer.
  InvoicePickerCancelled = false;
  close();
}

void TfrmTrovaFattura::spdIndietroClick() {
  InvoicePickerCancelled = true;
  close();
}

void TfrmTrovaFattura::DBGrid1TitleClick(int column) {
  // Sorts by the field name, not the caption: the column titled Serie gives "SerieFatturazione
  // ASC".
  form_DB->TableTrovaFattura->setSort(DBGrid1->column(column).fieldName + u" ASC"_s);
}

}  // namespace sales
