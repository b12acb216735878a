/*
 * Builds the editing window over the current row of a shared query and carries that row from
 * typing to storage. The boxes are bound to the query's fields, and the handlers for supplier,
 * terms and image raise changed, while the save checks the required boxes, posts the note and
 * lowers it again. Leaving the window with changes and opening the rows tab both go through that
 * save and then read saveFailed. A new note stays unstored until then, so its rows tab is closed
 * to it before a successful save.
 */
#include "purchases/CreditNoteEditor.h"

#include "contacts/CustomerRecord.h"
#include "contacts/SupplierRecord.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "purchases/CreditNoteList.h"
#include "purchases/DocumentActions.h"
#include "purchases/PurchaseChecks.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

archive::Query& note() { return *form_DB->TableNotaCreditoFornitore; }

}  // namespace

TfrmNotaCreditoFornitore::TfrmNotaCreditoFornitore() : PurchaseDocumentForm(form_DB->TableNotaCreditoFornitore) {
  setObjectName(u"frmNotaCreditoFornitore"_s);
  setCaption(u"Note di Credito Fornitori"_s);
  setHelpContext(10600);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(920, 700);

  forms::Builder ui(this, form_DB->SourceNotaCreditoFornitore);
  spdSalva = declareToolBar(ui, "spdSalva");

  auto pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  auto general = pages.page("TabSheet1", "  Generale  ");
  declareGeneral(general);
  auto rows = pages.page("TabSheet2", "  Righe  ");
  declareRows(rows);

  // findChildren sees what has been built so far, so this loop has to follow both tab
  // declarations.
  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<forms::DbEdit*>(w) || qobject_cast<forms::DbLookupComboBox*>(w)) w->installEventFilter(this);

  forms::on(spdSalva, &QToolButton::clicked, this, [this] { spdSalvaClick(); });
  // Connected after the tabs are built: Qt emits currentChanged when the first page is added, and
  // the handler works on GroupBox2, which starts out null.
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
  SpeedButton1 = declareSupplier(supplier, "SpeedButton1");
  auto invoice = page.row();
  DBText2 = invoice.text("DBText2", "Fattura di Riferimento", "NCFattNumRifCarico");
  DBText4 = invoice.text("DBText4", "Data", "NCFattDataRif");
  Button1 = invoice.button("Button1", "Trova Fattura");
  btnImporta = invoice.button("btnImporta", "Importa Righe");

  auto payments = declarePayments(page);
  auto terms = payments.row();
  DBLookupComboBox4 = terms.lookup("DBLookupComboBox4", "Banca", "Banca_ID", form_DB->Source5, "ID", "Banca");
  DBLookupComboBox6 = terms.lookup("DBLookupComboBox6", "Mod. Pagam.", "ModPagamento_Id", form_DB->SourceModPaga,
                                   "Id", "Descrizione");
  SpeedButton5 = terms.sideButton(u"SpeedButton5", u"+", u"Aggiungi una modalità di pagamento");
  SpeedButton3 = terms.sideButton(u"SpeedButton3", u"...", u"Apri la modalità di pagamento");
  declareInstalments(payments, 462, 100, 108);
  // DBGrid3 is dereferenced here, so this has to stay after the instalments are declared.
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
  declareImage(image);
  Button4 = image.button("Button4", "Trova");
  // Without focus, a click on the button does not end the edit in the box being typed in.
  Button4->setFocusPolicy(Qt::NoFocus);
  declareScanAndView(image);
  DBEdit6 = page.edit("DBEdit6", "Note", "Note");
  page.stretch();

  forms::on(DBEdit9, &QLineEdit::editingFinished, this, [this] { DBEdit9Exit(); });
  connectLookupsAndInstalments();
  connectTermsAdd(SpeedButton5);
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  forms::on(btnImporta, &QPushButton::clicked, this, [this] { btnImportaClick(); });
  forms::on(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] {
    if (ChooseDocumentImage(note())) changed = true;
  });
}

void TfrmNotaCreditoFornitore::showCreditNote() {
  PageControl1->setCurrentIndex(0);
  // Setting the index to 0 emits nothing when it is 0 already, so PageControl1Change cannot be
  // relied on to bring back rows hidden by an earlier failed save.
  GroupBox2->show();
  showModal();
  PageControl1->setCurrentIndex(0);
}

void TfrmNotaCreditoFornitore::showNewCreditNote() {
  GroupBox2->show();
  showNew();
  PageControl1->setCurrentIndex(0);
}

void TfrmNotaCreditoFornitore::FormActivate() {
  form_DB->TableNotaCreditoRigheFornitori->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
  keepChoices();
}

// Empty boxes are looked for before the test of changed, so an untouched note with a missing field
// is stopped too, at the first gap found. A note with nothing changed returns with saveFailed
// false, which callers take as success; a new note may then still be unstored, and
// PageControl1Change tests for that by itself.
void TfrmNotaCreditoFornitore::spdSalvaClick() {
  saveFailed = false;
  const core::HoldIfRefused hold(document(), saveFailed);
  if (DBEdit3->text().isEmpty()) return void(fail(DBEdit3, u"Attenzione manca la data"_s));
  if (DBEdit10->text().isEmpty()) return void(fail(DBEdit10, u"Attenzione manca la data di Registrazione"_s));
  if (DBEdit9->text().isEmpty()) return void(fail(DBEdit9, u"Attenzione manca il numero Progressivo"_s));
  if (DBEdit2->text().isEmpty()) return void(fail(DBEdit2, u"Attenzione manca il numero di Nota di Credito"_s));
  if (DBLookupComboBox2->currentText().isEmpty())
    return void(fail(DBLookupComboBox2, u"Attenzione manca il Fornitore della fattura"_s));
  if (DBLookupComboBox6->currentText().isEmpty())
    return void(fail(DBLookupComboBox6, u"Attenzione manca la Modalità di pagamento"_s));
  if (!changed) return;
  editDocument();
  note().fieldByName(u"Carico"_s).setValue(true);
  note().fieldByName(u"FattNota"_s).setValue(true);
  // A refused post keeps the input and the window open.
  if (unstoredNew()) {
    if (!storeNewDocument(PurchaseKind::CreditNote)) saveFailed = true;
    else changed = false;
    return;
  }
  if (!storeDocument(PurchaseKind::CreditNote)) {
    saveFailed = true;
    return;
  }
  core::RefreshRecord(note(), u"Id"_s);
  changed = false;
}

void TfrmNotaCreditoFornitore::spdIndietroClick() {
  if (changed) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

void TfrmNotaCreditoFornitore::dropNewDocument() {
  // The flag is true just for the length of the list's delete and gets its former value back on
  // leaving, by exception too.
  const QScopedValueRollback<bool> cancelling(core::CancellingInsert, true);
  frmGrigliaNoteCreditoFornitori->spdEliminaClick();
}

// Opening the rows tab with something to save has three outcomes. Success leaves the rows in view;
// a stored note that fails stays on this tab with its rows hidden; a new note that is still
// unstored, whether refused or unchanged, is sent back to the first tab.
void TfrmNotaCreditoFornitore::PageControl1Change() {
  GroupBox2->show();
  if (PageControl1->currentIndex() != 1 || (!changed && !unstoredNew())) return;
  // The rows hang from the stored note: a new one is saved first.
  spdSalvaClick();
  if (!saveFailed && !unstoredNew()) return;
  GroupBox2->hide();
  if (!unstoredNew()) return;
  // Keeps the return to tab 0 from running this handler again, which would show GroupBox2 once
  // more.
  const QSignalBlocker quiet(PageControl1);
  PageControl1->setCurrentIndex(0);
}

void TfrmNotaCreditoFornitore::DBEdit9Exit() {
  // The list reads the same option when it draws the progressive, so the warning and the numbering
  // follow one setting.
  const bool shared = core::CurrentOption(u"NumerazioneUnicaNoteCredito"_s).toBool();
  warnSameProgressive(!shared, u"Attenzione si è caricato un articolo già presente in archivio"_s);
}

void TfrmNotaCreditoFornitore::DBLookupComboBox2Click() {
  if (takeSupplier() && mayRebuild()) askRebuild();
  settleSupplierTerms();
  editDocument();
  changed = true;
}

void TfrmNotaCreditoFornitore::SpeedButton4Click() {
  const int supplier = note().fieldByName(u"Fornitore_ID"_s).asInteger();
  if (supplier > 0) ShowSupplierRecord(supplier);
}

void TfrmNotaCreditoFornitore::DBLookupComboBox6Click() {
  // The terms and the instalments they make are stored by the note's save.
  if (mayRebuild()) askRebuild();
  changed = true;
}

void TfrmNotaCreditoFornitore::TermsCleared() {
  editDocument();
  // Cleared before the rebuild, which has to find the note without terms.
  note().fieldByName(u"ModPagamento_Id"_s).clear();
  changed = true;
  // With no terms the rebuild leaves neither instalments nor their cash-book rows.
  if (mayRebuild()) askRebuild();
}

void TfrmNotaCreditoFornitore::SpeedButton3Click() { openTermsRecord(); }

void TfrmNotaCreditoFornitore::spdInserisciPiccoloClick() {
  // Instalments hang from the note through its id, so the note has to be stored first and its
  // instalments second; a false first answer skips the rest.
  if (storedNew() && instalmentsStored()) AddDocumentInstalment(note(), u"B"_s);
}

void TfrmNotaCreditoFornitore::spdPrimaNotaClick() { OpenCashBookRow(note(), u"4"_s); }

}  // namespace purchases
