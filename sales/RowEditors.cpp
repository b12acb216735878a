/*
 * Builds the row window in three variants over the shared queries of form_DB and carries a row
 * from typing to storing. The boxes are bound to the query's current row, so the handlers work on
 * its fields and the boxes follow. Typing and the handlers set changed; spdIndietroClick then runs
 * spdSalvaClick, which checks the row, asks the document editor, works out the amounts and posts
 * the row together with the document's totals. The window closes that way only if saveFailed
 * stayed false; a window closed with saveFailed set gives the refused row up in FormClose.
 */
#include "sales/RowEditors.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "sales/RowAmounts.h"
#include "masterdata/AccountsPick.h"
#include "masterdata/CodeTables.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// What changes with the document: the row query, the source its boxes are bound to and the key
// field the save posts by. The pointers are borrowed from form_DB.
struct Family {
  archive::Query* query;
  forms::DataSource* source;
  QString key;
};

// The switch has no default, so a compiler can warn about a RowKind left out; such a kind would
// end up on the quote tables.
Family familyOf(RowKind kind) {
  switch (kind) {
    case RowKind::Invoice:
      return {form_DB->Table4, form_DB->Source4, u"Idx"_s};
    case RowKind::CreditNote:
      return {form_DB->TableNCRighe, form_DB->SourceNCRighe, u"IDX"_s};
    case RowKind::Quote:
      break;
  }
  return {form_DB->Table11, form_DB->Source11, u"Id"_s};
}

// The braces fill RowValues by position, so the order must stay quantity, price, discount, VAT.
RowValues valuesOf(archive::Query& q) {
  return {q.fieldByName(u"Um"_s).asFloat(), q.fieldByName(u"ValoreUnitario"_s).asFloat(),
          q.fieldByName(u"Sconto"_s).asFloat(), q.fieldByName(u"AliquotaIva"_s).asFloat()};
}

// Only a row at rest is put into edit: one being inserted must stay an insert, and one already in
// edit needs nothing.
void editRow(archive::Query& q) {
  if (q.state() == archive::DataSetState::Browse) q.edit();
}

}  // namespace

// The kind decides which controls are made. Those a kind lacks stay null, so code shared by the
// three must test them before use.
DocumentRowEditor::DocumentRowEditor(RowKind kind, const char16_t* name, const char16_t* caption, int helpContext)
    : kind_(kind) {
  const Family family = familyOf(kind);
  query_ = family.query;
  key_ = family.key;
  setObjectName(QString::fromUtf16(name));
  setCaption(QString::fromUtf16(caption));
  setHelpContext(helpContext);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(640, 600);

  forms::Builder ui(this, family.source);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdSalva = bar.button("spdSalva", "Salva");
  if (kind != RowKind::Quote) spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  // Annulla is shown by showNewRow alone; Salva stays hidden, its work being run by
  // spdIndietroClick.
  spdAnnulla->hide();
  spdSalva->hide();

  DBEdit1 = ui.edit("DBEdit1", "Numero di riga", "NumeroRiga");
  DBEdit2 = ui.edit("DBEdit2", "Codice", "Codice");
  DBMemo1 = ui.memo("DBMemo1", "Descrizione", "Descrizione");
  DBMemo1->setMaximumHeight(90);
  auto quantity = ui.row();
  DBEdit3 = quantity.edit("DBEdit3", "Quantità", "Um");
  DBLookupComboBox2 =
      quantity.lookup("DBLookupComboBox2", "Unità di misura", "Um_ID", form_DB->SourceUnitaMisura, "Id", "Descrizione");
  // The object names depend on the kind as well: SpeedButton17 and SpeedButton16 on a quote,
  // SpeedButton1 and SpeedButton2 on an invoice.
  if (kind != RowKind::CreditNote) {
    unitRecord = quantity.sideButton(kind == RowKind::Quote ? u"SpeedButton17" : u"SpeedButton1", u"...",
                            u"Apri l'unità di misura");
    unitAdd = quantity.sideButton(kind == RowKind::Quote ? u"SpeedButton16" : u"SpeedButton2", u"+",
                         u"Aggiungi un'unità di misura");
  }
  auto price = ui.row();
  DBEdit4 = price.edit("DBEdit4", "Valore Unitario", "ValoreUnitario");
  DBEdit5 = price.edit("DBEdit5", "Sconto", "Sconto");
  // A discount is a share of the amount: none takes more than all of it.
  DBEdit5->setBounds(0, 100, u"Sconto"_s);
  DBLookupComboBox1 =
      ui.lookup("DBLookupComboBox1", "Aliquota Iva", "Iva_ID", form_DB->SourceIva, "Id", "Descrizione");
  auto total = ui.row();
  DBEdit6 = total.edit("DBEdit6", "Valore Totale", "ValoreTotale");
  BitBtn1 = total.button("BitBtn1", "Calcola");
  BitBtn1->setToolTip(u"Calcola il Valore Unitario"_s);
  Calcolo = total.button("Calcolo", "calcolo_prezzoIvato");
  Calcolo->hide();
  if (kind != RowKind::Quote) {
    auto account = ui.row();
    DBLookupComboBox3 =
        account.lookup("DBLookupComboBox3", kind == RowKind::Invoice ? u"Conto" : u"Contabilità conto",
                       "ContabilitaConti_ID", form_DB->SourceContabilitaCercaConti, "ID", "Conto");
    SpeedButton14 = account.sideButton(u"SpeedButton14", u"Cerca", u"Cerca il tipo di Conto");
    auto period = ui.row();
    DataInizio = period.edit("DataInizio", "Data Inizio", "DataInizioPeriodo");
    DataFine = period.edit("DataFine", "Data Fine", "DataFinePeriodo");
    DBEdit7 = ui.edit("DBEdit7", "Rif. Amministraz.", "RiferimentoAmministrazione");
  }
  if (kind == RowKind::CreditNote) DBEdit8 = ui.edit("DBEdit8", "Note", "Note");
  ui.stretch();

  // The lookups and the memo take no movement keys.
  for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox1), static_cast<QWidget*>(DBLookupComboBox2),
                     static_cast<QWidget*>(DBMemo1)})
    forms::setKeyNavigation(w, false);
  if (DBLookupComboBox3 != nullptr) forms::setKeyNavigation(DBLookupComboBox3, false);
  // This runs once all the controls exist; a box added after this loop would not be watched, and
  // typing in it would not set changed.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (qobject_cast<forms::DbEdit*>(w) || qobject_cast<forms::DbMemo*>(w) ||
        qobject_cast<forms::DbLookupComboBox*>(w))
      watchChanges(w);
  }

  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  if (spdHelp != nullptr) forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(Calcolo, &QPushButton::clicked, this, [this] { CalcoloClick(); });
  // The total box is left out on purpose of this list: recomputing when it loses the focus would
  // overwrite the typed total before BitBtn1Click could derive a price from it.
  for (forms::DbEdit* box : {DBEdit3, DBEdit4, DBEdit5})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CalcoloClick(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { VatChosen(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::cleared, this, [this] { VatCleared(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { changed = true; });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::cleared, this, [this] {
    editRow(query());
    query().fieldByName(u"Um_ID"_s).clear();
    changed = true;
  });
  // The account box and SpeedButton14 are created together, so one test covers both.
  if (DBLookupComboBox3 != nullptr) {
    forms::on(DBLookupComboBox3, &forms::DbLookupComboBox::click, this, [this] {
      editRow(query());
      query().fieldByName(u"ContabilitaConti_ID"_s)
          .setValue(form_DB->TableContabilitaCercaConti->fieldByName(u"ID"_s).value());
      changed = true;
    });
    forms::on(DBLookupComboBox3, &forms::DbLookupComboBox::cleared, this, [this] {
      editRow(query());
      query().fieldByName(u"ContabilitaConti_ID"_s).clear();
      changed = true;
    });
    forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  }
  if (unitRecord != nullptr) {
    forms::on(unitRecord, &QToolButton::clicked, this, [this] { unitRecordClick(); });
    forms::on(unitAdd, &QToolButton::clicked, this, [this] { unitAddClick(); });
  }
  // As wide as its boxes ask, the longest VAT description whole.
  resize(qMax(width(), sizeHint().width()), height());
}

void DocumentRowEditor::watchChanges(QWidget* control) { control->installEventFilter(this); }

// Errs on the side of saving: a key press counts as a change even if it alters nothing, such as
// Tab, and so does a right click, whose menu can paste or cut without a key. The event is still
// passed on.
bool DocumentRowEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) changed = true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    changed = true;
  return forms::Form::eventFilter(watched, event);
}

void DocumentRowEditor::showNewRow() {
  // Set in advance, so that leaving the window stores the new row even if the user touched
  // nothing.
  changed = true;
  newRowConfirmed_ = true;
  // The destructor restores the button and the flag however showModal ends, by an exception too;
  // otherwise the next existing row would show Annulla and skip the confirmSave question.
  struct After {
    DocumentRowEditor* editor;
    ~After() {
      editor->spdAnnulla->hide();
      editor->newRowConfirmed_ = false;
    }
  } after{this};
  spdAnnulla->show();
  showModal();
}

void DocumentRowEditor::showRow() {
  if (query().recordCount() < 1) return;
  // An existing row starts as unchanged, so looking at it and going back writes nothing.
  changed = false;
  showModal();
}

void DocumentRowEditor::runTotals() {
  if (recomputeTotals) recomputeTotals();
}

// Works the total again from the row's fields, once both a VAT rate and a price are there; until
// then the old total stays.
void DocumentRowEditor::CalcoloClick() {
  if (DBLookupComboBox1->currentText().isEmpty() || DBEdit4->text().isEmpty()) return;
  archive::Query& row = query();
  editRow(row);
  const RowValues values = valuesOf(row);
  row.fieldByName(u"ValoreTotale"_s).setValue(kind_ == RowKind::Quote ? QuoteRowTotal(values) : RowTotal(values));
  if (kind_ == RowKind::CreditNote) changed = true;
}

// The reverse of CalcoloClick: the typed total is kept and the unit price is set to match. The
// save works the total out again from that price: a total of 100 for quantity 3 at 22 % gives
// 27.3224, and 27.3224 x 3 plus VAT is 99.99998, stored as 100.00.
void DocumentRowEditor::BitBtn1Click() {
  if (DBEdit6->text().isEmpty()) {
    forms::showMessage(u"Attenzione Inserire il Prezzo finale"_s, u"Messaggio di avviso"_s);
    return;
  }
  archive::Query& row = query();
  const std::optional<double> price =
      UnitPriceFromTotal(valuesOf(row), row.fieldByName(u"ValoreTotale"_s).asFloat());
  // No price exists when the discount takes the whole amount; the row has not been put into edit
  // yet and stays as it was.
  if (!price) {
    forms::showMessage(u"Attenzione con uno sconto del 100% il Valore Unitario non si può calcolare"_s,
                       u"Messaggio di avviso"_s);
    return;
  }
  editRow(row);
  row.fieldByName(u"ValoreUnitario"_s).setValue(*price);
  changed = true;
}

// Copies the percentage from the current row of TableIva into the document row, because the totals
// read AliquotaIva there and not the rate table. CalcoloClick must therefore come last.
void DocumentRowEditor::VatChosen() {
  archive::Query& row = query();
  archive::Query& rates = *form_DB->TableIva;
  editRow(row);
  row.fieldByName(u"AliquotaIva"_s).setValue(rates.fieldByName(u"Iva"_s).value());
  row.fieldByName(u"Iva_Id"_s).setValue(rates.fieldByName(u"Id"_s).value());
  changed = true;
  CalcoloClick();
}

// With AliquotaIva null, check refuses an invoice or credit-note row until a rate is chosen again.
void DocumentRowEditor::VatCleared() {
  archive::Query& row = query();
  editRow(row);
  row.fieldByName(u"AliquotaIva"_s).clear();
  row.fieldByName(u"Iva_Id"_s).clear();
  changed = true;
}

void DocumentRowEditor::SpeedButton14Click() {
  const QVariant account = PickAccount();
  // A null account means nothing was picked, and the row keeps the one it has.
  if (account.isNull()) return;
  editRow(query());
  query().fieldByName(u"ContabilitaConti_ID"_s).setValue(account);
  changed = true;
}

void DocumentRowEditor::unitRecordClick() {
  const int unit = query().fieldByName(u"Um_ID"_s).asInteger();
  if (unit < 1) return;
  archive::Query& units = *form_DB->TableUnitaMisura;
  if (!units.active()) units.open();
  // The shared units query is moved to the row's unit first; if the unit is not found there, no
  // window opens.
  if (units.locate(u"Id"_s, unit)) frmUnitaMisura->showModal();
}

void DocumentRowEditor::unitAddClick() { frmGrigliaUnitaMisura->spdInserisciClick(); }

// Returns false in every case, so check can show the message and refuse in one statement. Setting
// saveFailed is what keeps spdIndietroClick from closing the window.
bool DocumentRowEditor::fail(QWidget* box, const QString& message) {
  forms::showMessage(message, u"Messaggio di avviso"_s);
  if (box != nullptr) box->setFocus();
  saveFailed = true;
  return false;
}

// Stops at the first missing value. A quote is judged by the text in its boxes and needs no
// description; the other two are judged by the row's fields, then by the description box.
bool DocumentRowEditor::check() {
  archive::Query& row = query();
  // On an invoice row the first three refusals leave the focus where it is; on a credit-note row
  // they move it to the box at fault.
  const bool focusEach = kind_ == RowKind::CreditNote;
  if (kind_ == RowKind::Quote) {
    if (DBEdit3->text().isEmpty()) return fail(DBEdit3, u"Attenzione manca la quantità"_s);
    if (DBEdit4->text().isEmpty()) return fail(DBEdit4, u"Attenzione manca il Valore Unitario"_s);
    if (DBLookupComboBox1->currentText().isEmpty()) return fail(DBLookupComboBox1, u"Attenzione manca l'Aliquota Iva"_s);
    return true;
  }
  if (row.fieldByName(u"Um"_s).isNull()) return fail(focusEach ? DBEdit3 : nullptr, u"Attenzione manca la quantità"_s);
  if (row.fieldByName(u"ValoreUnitario"_s).isNull())
    return fail(focusEach ? DBEdit4 : nullptr, u"Attenzione manca il Valore Unitario"_s);
  if (row.fieldByName(u"AliquotaIva"_s).isNull())
    return fail(focusEach ? DBLookupComboBox1 : nullptr, u"Attenzione manca l'Aliquota Iva"_s);
  if (DBMemo1->toPlainText().isEmpty()) return fail(DBMemo1, u"Attenzione manca la descrizione"_s);
  return true;
}

void DocumentRowEditor::spdSalvaClick() {
  saveFailed = false;
  // Declared ahead of the checks so that it lives across each return below, with saveFailed set by
  // then on those that refuse.
  const core::HoldIfRefused hold(query(), saveFailed);
  if (!check()) return;
  // A new row was already asked about before it was appended, so the question is skipped for it.
  if (!newRowConfirmed_ && confirmSave && !confirmSave()) {
    saveFailed = true;
    // Left without saving: nothing of the row is pending.
    if (!isVisible()) changed = false;
    return;
  }
  archive::Query& row = query();
  editRow(row);
  row.updateRecord();
  // Read only after updateRecord, and the amounts are set before the post, so that they are stored
  // with the row they were worked from.
  const RowValues values = valuesOf(row);
  row.fieldByName(u"TotaleImponibile"_s).setValue(RowTaxable(values));
  row.fieldByName(u"ValoreTotale"_s).setValue(RowTotal(values));
  // The row with its amounts, the document's totals and its instalments are
  // stored together or not at all.
  if (!core::PostRecordWith(row, key_, [this] { runTotals(); })) {
    saveFailed = true;
    return;
  }
  // Reached only after a successful post. A refused row keeps changed set, so the next Indietro
  // tries the save again.
  changed = false;
}

void DocumentRowEditor::FormClose() {
  if (saveFailed) core::GiveUpRefusedRow(query());
}

// An untouched row closes at once, without checks or question; a changed one closes only when its
// save went through.
void DocumentRowEditor::spdIndietroClick() {
  if (changed) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

void DocumentRowEditor::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s, u"Messaggio di avviso"_s)) return;
  leaveWithoutSaving();
}

void DocumentRowEditor::leaveWithoutSaving() {
  // Both flags are cleared before leaving, so that FormClose does not give the same row up a
  // second time.
  changed = false;
  saveFailed = false;
  core::LeaveWithoutSaving(*this, query(), nullptr, {});
}

// The three editors differ only in what they pass here: kind, object name, title and help context.
// Other differences follow from the kind.
TfrmModificaFatture::TfrmModificaFatture()
    : DocumentRowEditor(RowKind::Invoice, u"frmModificaFatture", u"Modifica righe Fattura", 5300) {}

TfrmModificaNotaCreditoRighe::TfrmModificaNotaCreditoRighe()
    : DocumentRowEditor(RowKind::CreditNote, u"frmModificaNotaCreditoRighe", u"Modifica Nota di Credito", 5900) {}

TfrmModificaPreventiviRighe::TfrmModificaPreventiviRighe()
    : DocumentRowEditor(RowKind::Quote, u"frmModificaPreventiviRighe", u"Modifica Righe Preventivi", 4800) {}

}  // namespace sales
