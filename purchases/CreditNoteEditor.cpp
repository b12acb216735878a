#include "purchases/CreditNoteEditor.h"

#include "contacts/CustomerRecord.h"
#include "contacts/SupplierList.h"
#include "contacts/SupplierRecord.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "purchases/CreditNoteList.h"
#include "purchases/DocumentActions.h"
#include "purchases/PurchaseChecks.h"
#include "shell/masterdata/Launcher.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

archive::Query& note() { return *form_DB->TableNotaCreditoFornitore; }
archive::Connection& connection() { return *form_DB->Connessione; }

void editNote() {
  if (note().state() == archive::DataSetState::Browse) note().edit();
}

}  // namespace

TfrmNotaCreditoFornitore::TfrmNotaCreditoFornitore() {
  setObjectName(u"frmNotaCreditoFornitore"_s);
  setCaption(u"Note di Credito Fornitori"_s);
  setHelpContext(10600);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(920, 700);

  forms::Builder ui(this, form_DB->SourceNotaCreditoFornitore);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button("spdAnnulla", "Annulla", "Torna indietro senza salvare");
  spdSalva = bar.button("spdSalva", "Salva", "Sava le modifiche effettuate");
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdPrimaNota = bar.button("spdPrimaNota", "Prima nota", "Visualizza in prima nota");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  spdAnnulla->hide();
  spdSalva->hide();

  auto pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  auto general = pages.page("TabSheet1", "  Generale  ");
  declareGeneral(general);
  auto rows = pages.page("TabSheet2", "  Righe  ");
  declareRows(rows);

  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<forms::DbEdit*>(w) || qobject_cast<forms::DbLookupComboBox*>(w)) w->installEventFilter(this);

  forms::on(spdAnnulla, &QToolButton::clicked, this, [this] { spdAnnullaClick(); });
  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdPrimaNota, &QToolButton::clicked, this, [this] { spdPrimaNotaClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int) { PageControl1Change(); });
}

void TfrmNotaCreditoFornitore::declareGeneral(forms::Builder& page) {
  auto number = page.row();
  DBEdit2 = number.edit("DBEdit2", "N° Nota di Credito", "NumeroCarico");
  DBEdit3 = number.edit("DBEdit3", "Data", "Data");
  auto registration = page.row();
  DBEdit9 = registration.edit("DBEdit9", "Progressivo", "ProgressivoCarico");
  DBEdit10 = registration.edit("DBEdit10", "Data Registrazione", "DataRegistrazione");
  auto supplier = page.row();
  DBLookupComboBox2 =
      supplier.lookup("DBLookupComboBox2", "Fornitore", "Fornitore_ID", form_DB->Source9, "Id", "Fornitore");
  SpeedButton1 = supplier.sideButton(u"SpeedButton1", u"+", u"Aggiungi un fornitore");
  SpeedButton4 = supplier.sideButton(u"SpeedButton4", u"...", u"Apri il fornitore");
  SpeedButton34 = supplier.sideButton(u"SpeedButton34", u"Cerca", u"Scegli il fornitore");
  auto invoice = page.row();
  DBText2 = invoice.text("DBText2", "Fattura di Riferimento", "NCFattNumRifCarico");
  DBText4 = invoice.text("DBText4", "Data", "NCFattDataRif");
  Button1 = invoice.button("Button1", "Trova Fattura");
  btnImporta = invoice.button("btnImporta", "Importa Righe");

  auto payments = page.group("GroupBox1", "Pagamenti");
  payments.parentWidget()->setStyleSheet(u"QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"_s);
  auto terms = payments.row();
  DBLookupComboBox4 = terms.lookup("DBLookupComboBox4", "Banca", "Banca_ID", form_DB->Source5, "ID", "Banca");
  DBLookupComboBox6 = terms.lookup("DBLookupComboBox6", "Mod. Pagam.", "ModPagamento_Id", form_DB->SourceModPaga,
                                   "Id", "Descrizione");
  SpeedButton5 = terms.sideButton(u"SpeedButton5", u"+", u"Aggiungi una modalità di pagamento");
  SpeedButton3 = terms.sideButton(u"SpeedButton3", u"...", u"Apri la modalità di pagamento");
  payments.label("Label20", "Scadenza Pagamenti");
  auto small = payments.row();
  spdEliminaPiccolo = small.sideButton(u"spdEliminaPiccolo", u"Elimina");
  spdInserisciPiccolo = small.sideButton(u"spdInserisciPiccolo", u"Aggiungi");
  spdModificaPiccolo = small.sideButton(u"spdModificaPiccolo", u"Modifica");
  DBGrid3 = payments.grid("DBGrid3", form_DB->SourceFatturaScadenze,
                          {{u"Operazione"_s, 462, {}}, {u"DataScadenza"_s, 100, u"Data Scadenza"_s}, {u"Importo"_s, 108, {}}});
  DBGrid3->setToolTip(u"Modifica e visualizza le date relative alla scadenza dei pagamenti"_s);
  DBGrid3->setMaximumHeight(150);
  DBGrid3->setRowColour([](const forms::GridRow& row) {
    return row.value(u"DataPagamento"_s).isNull() ? QColor() : QColor(Qt::cyan);
  });
  core::AttachGridLayoutMenu(*DBGrid3, u"frmNotaCreditoFornitore_DBGrid3"_s, *form_DB->TableGriglie,
                             core::ComputerName);

  auto totals = page.row();
  DBEdit5 = totals.edit("DBEdit5", "Totale Imponibile", "TotImponibile");
  DBEdit4 = totals.edit("DBEdit4", "Totale Imposta", "TotImposta");
  DBEdit7 = totals.edit("DBEdit7", "Ritenuta d'acconto", "RitenutaAcconto");
  DBEdit1 = totals.edit("DBEdit1", "Totale Nota di credito", "TotFattura");
  SpeedButton8 = totals.button("SpeedButton8", "totali");
  SpeedButton8->hide();
  auto image = page.row();
  DBEdit8 = image.edit("DBEdit8", "Immagine", "Immagine");
  Button4 = image.button("Button4", "Trova");
  Button6 = image.button("Button6", "Scanner");
  Button7 = image.button("Button7", "Vedi");
  for (QPushButton* b : {Button4, Button6, Button7}) b->setFocusPolicy(Qt::NoFocus);
  DBEdit6 = page.edit("DBEdit6", "Note", "Note");
  page.stretch();

  forms::on(DBEdit9, &QLineEdit::editingFinished, this, [this] { DBEdit9Exit(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::cleared, this, [this] { SupplierCleared(); });
  forms::on(DBLookupComboBox6, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox6Click(); });
  forms::on(DBLookupComboBox6, &forms::DbLookupComboBox::cleared, this, [this] { TermsCleared(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox4Click(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::cleared, this, [this] { BankCleared(); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [] { Fornitori->spdInserisciClick(); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
  forms::on(SpeedButton5, &QToolButton::clicked, this,
            [] { shell::OpenWindow(kPaymentTermsAdd, shell::ShowMode::Modal); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(spdInserisciPiccolo, &QToolButton::clicked, this, [this] { spdInserisciPiccoloClick(); });
  forms::on(spdModificaPiccolo, &QToolButton::clicked, this, [] { OpenDocumentInstalment(); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [] { OpenDocumentInstalment(); });
  forms::on(spdEliminaPiccolo, &QToolButton::clicked, this, [] { DeleteDocumentInstalment(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(btnImporta, &QPushButton::clicked, this, [this] { btnImportaClick(); });
  forms::on(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] {
    if (ChooseDocumentImage(note())) changed = true;
  });
  forms::on(Button6, &QPushButton::clicked, this, [this] {
    if (ScanDocumentImage(note())) changed = true;
  });
  forms::on(Button7, &QPushButton::clicked, this, [] { ViewDocumentImage(note()); });
}

bool TfrmNotaCreditoFornitore::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) changed = true;
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    changed = true;
  return forms::Form::eventFilter(watched, event);
}

int TfrmNotaCreditoFornitore::noteId() const {
  return note().isEmpty() ? 0 : note().fieldByName(u"Id"_s).asInteger();
}

void TfrmNotaCreditoFornitore::showCreditNote() {
  PageControl1->setCurrentIndex(0);
  GroupBox2->show();
  showModal();
  PageControl1->setCurrentIndex(0);
}

void TfrmNotaCreditoFornitore::FormActivate() {
  form_DB->TableNotaCreditoRigheFornitori->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

bool TfrmNotaCreditoFornitore::fail(QWidget* box, const QString& message) {
  forms::showMessage(message, u"Messaggio di errore"_s);
  saveFailed = true;
  PageControl1->setCurrentIndex(0);
  box->setFocus();
  return false;
}

void TfrmNotaCreditoFornitore::spdSalvaClick() {
  saveFailed = false;
  if (!skipChecks) {
    if (DBEdit3->text().isEmpty()) return void(fail(DBEdit3, u"Attenzione manca la data"_s));
    if (DBEdit10->text().isEmpty()) return void(fail(DBEdit10, u"Attenzione manca la data di Registrazione"_s));
    if (DBEdit9->text().isEmpty()) return void(fail(DBEdit9, u"Attenzione manca il numero Progressivo"_s));
    if (DBEdit2->text().isEmpty()) return void(fail(DBEdit2, u"Attenzione manca il numero di Nota di Credito"_s));
    if (DBLookupComboBox2->currentText().isEmpty())
      return void(fail(DBLookupComboBox2, u"Attenzione manca il Fornitore della fattura"_s));
    if (DBLookupComboBox6->currentText().isEmpty())
      return void(fail(DBLookupComboBox6, u"Attenzione manca la Modalità di pagamento"_s));
  }
  if (!changed) return;
  editNote();
  note().fieldByName(u"Carico"_s).setValue(true);
  note().fieldByName(u"FattNota"_s).setValue(true);
  // A refused post keeps the input and the window open.
  if (!core::PostRecord(note(), u"Id"_s)) {
    saveFailed = true;
    return;
  }
  core::RefreshRecord(note(), u"Id"_s);
  changed = false;
}

void TfrmNotaCreditoFornitore::spdIndietroClick() {
  skipChecks = false;
  if (changed) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

void TfrmNotaCreditoFornitore::spdAnnullaClick() {
  if (!forms::askYesNo(u"Sei sicuro di voler annullare l'inserimento ?"_s, u"Messaggio di avviso"_s)) return;
  changed = false;
  {
    const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
    frmGrigliaNoteCreditoFornitori->spdEliminaClick();
  }
  close();
}

void TfrmNotaCreditoFornitore::PageControl1Change() {
  GroupBox2->show();
  if (PageControl1->currentIndex() != 1 || !changed) return;
  spdSalvaClick();
  if (saveFailed) GroupBox2->hide();
}

void TfrmNotaCreditoFornitore::DBEdit9Exit() {
  if (note().isEmpty() || note().fieldByName(u"ProgressivoCarico"_s).isNull()) return;
  const archive::Field& registered = note().fieldByName(u"DataRegistrazione"_s);
  const int progressive = note().fieldByName(u"ProgressivoCarico"_s).asInteger();
  const bool shared = form_DB->TableOpzioni->fieldByName(u"NumerazioneUnicaNoteCredito"_s).asBoolean();
  const int same = CountSameProgressive(connection(), progressive,
                                        registered.isNull() ? QDate() : registered.asDateTime().date(), noteId(),
                                        !shared);
  if (same > 0)
    forms::showMessage(
        u"Attenzione il Numero Progressivo (Numero:%1) è già presente in altri %2 Record."_s.arg(progressive).arg(same),
        u"Attenzione si è caricato un articolo già presente in archivio"_s);
}

void TfrmNotaCreditoFornitore::rebuildInstalments() { RebuildDocumentInstalments(PurchaseKind::CreditNote); }

void TfrmNotaCreditoFornitore::DBLookupComboBox2Click() {
  archive::Query& suppliers = *form_DB->Table9;
  editNote();
  if (suppliers.isEmpty() || suppliers.fieldByName(u"Id"_s).isNull()) {
    note().fieldByName(u"Fornitore"_s).clear();
  } else {
    note().fieldByName(u"Fornitore"_s).setValue(suppliers.fieldByName(u"Fornitore"_s).value());
    note().fieldByName(u"Fornitore_ID"_s).setValue(suppliers.fieldByName(u"Id"_s).value());
    if (!suppliers.fieldByName(u"Pagamento_ID"_s).isNull())
      note().fieldByName(u"ModPagamento_Id"_s).setValue(suppliers.fieldByName(u"Pagamento_ID"_s).value());
    rebuildInstalments();
  }
  editNote();
  changed = true;
}

void TfrmNotaCreditoFornitore::SupplierCleared() {
  editNote();
  note().fieldByName(u"Fornitore_ID"_s).clear();
  note().fieldByName(u"Fornitore"_s).clear();
  changed = true;
}

void TfrmNotaCreditoFornitore::SpeedButton4Click() {
  const int supplier = note().fieldByName(u"Fornitore_ID"_s).asInteger();
  if (supplier > 0) ShowSupplierRecord(supplier);
}

void TfrmNotaCreditoFornitore::SpeedButton34Click() {
  PickSupplier([this] { DBLookupComboBox2Click(); });
}

void TfrmNotaCreditoFornitore::DBLookupComboBox6Click() {
  changed = true;
  rebuildInstalments();
  const QScopedValueRollback<bool> unchecked(skipChecks, true);
  spdSalvaClick();
}

void TfrmNotaCreditoFornitore::TermsCleared() {
  editNote();
  note().fieldByName(u"ModPagamento_Id"_s).clear();
  changed = true;
  // With no terms the rebuild leaves neither instalments nor their cash-book rows.
  rebuildInstalments();
}

void TfrmNotaCreditoFornitore::SpeedButton3Click() {
  const int terms = note().fieldByName(u"ModPagamento_Id"_s).asInteger();
  if (terms > 0) form_DB->TableModPaga->locate(u"Id"_s, terms);
  shell::OpenWindow(kPaymentTermsRecord, shell::ShowMode::Modal);
}

void TfrmNotaCreditoFornitore::DBLookupComboBox4Click() {
  form_DB->UpdateDueDatesBank(form_DB->Table5->fieldByName(u"ID"_s).asInteger(), noteId());
  changed = true;
}

void TfrmNotaCreditoFornitore::BankCleared() {
  editNote();
  note().fieldByName(u"Banca_ID"_s).clear();
  form_DB->UpdateDueDatesBank(0, noteId());
  changed = true;
}

void TfrmNotaCreditoFornitore::spdInserisciPiccoloClick() { AddDocumentInstalment(note(), u"B"_s); }

void TfrmNotaCreditoFornitore::spdPrimaNotaClick() { OpenCashBookRow(note(), u"4"_s); }

}  // namespace purchases
