/*
 * Wires the controls of the invoice window to the current row of a shared query and decides when
 * that row may be stored. Edits raise `changed`; leaving the window with it raised runs
 * SpeedButton3Click, which checks the required boxes and then stores the invoice as a new or an
 * existing document. `saveFailed` carries the outcome back, so the window closes only after a
 * successful save. FormActivate ties the instalment grid to the invoice's id and has to run again
 * once a new invoice has been stored. The rows tab and the adding of an instalment both store a
 * new invoice first.
 */
#include "purchases/PurchaseInvoiceEditor.h"

#include "contacts/CustomerRecord.h"
#include "contacts/SupplierRecord.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "platform/archive/Archive.h"
#include "purchases/DocumentActions.h"
#include "purchases/Instalments.h"
#include "purchases/PurchaseChecks.h"
#include "purchases/PurchaseInvoice.h"
#include "masterdata/Banks.h"
#include "masterdata/Launcher.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace purchases {

namespace {

// These helpers reach the data module's shared queries, not copies. A cursor move or field change
// made here is therefore seen by every other window on the same query, the invoice list included.
archive::Query& invoice() { return *form_DB->TableMovimentiCaricoTestata; }
archive::Query& instalments() { return *form_DB->TableFatturaScadenze; }
archive::Connection& connection() { return *form_DB->Connessione; }

// A null field gives a null QDate, which isValid() reports as false; Button1Click relies on that
// to skip its check when the date is missing.
QDate dateField(const QString& name) {
  const archive::Field& f = invoice().fieldByName(name);
  return f.isNull() ? QDate() : f.asDateTime().date();
}

constexpr char16_t kDuplicateCaption[] = u"Attenzione si è caricato una fattura fornitore già presente in archivio";

}  // namespace

// Creation order matters here. DBLookupComboBox2, DBEdit8 and DBGrid3 are inherited members that
// this constructor never assigns: they come from the declare... helpers. The grid menu, the event
// filters and the signal connections must therefore stay below those calls, or they would receive
// null pointers.
TfrmCarico::TfrmCarico() : PurchaseDocumentForm(form_DB->TableMovimentiCaricoTestata) {
  setObjectName(u"frmCarico"_s);
  setCaption(u"Fatture di Acquisto"_s);
  setHelpContext(6700);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(900, 680);

  forms::Builder ui(this, form_DB->SourceMovimentiCaricoTestata);
  SpeedButton3 = declareToolBar(ui, "SpeedButton3");

  auto pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  auto head = pages.page("TabSheet1", "   Testata   ");
  auto registration = head.row();
  DBEdit9 = registration.edit("DBEdit9", "Progressivo", "ProgressivoCarico");
  DBEdit10 = registration.edit("DBEdit10", "Data Registrazione", "DataRegistrazione");
  DBCheckBox2 = registration.check("DBCheckBox2", "importato da xml", "ImportatoXml");
  auto number = head.row();
  DBEdit2 = number.edit("DBEdit2", "N° Fattura", "NumeroCarico");
  DBEdit3 = number.edit("DBEdit3", "Data", "Data");
  auto image = head.row();
  declareImage(image);
  SpeedButton15 = image.sideButton(u"SpeedButton15", u"...", u"Cerca l'immagine della fattura");
  declareScanAndView(image);
  auto staff = head.row();
  DBLookupComboBox10 =
      staff.lookup("DBLookupComboBox10", "Autista", "Personale_ID", form_DB->SourcePersonale, "ID", "Personale");
  DBLookupComboBox5 = staff.lookup("DBLookupComboBox5", "Vettura", "Vettura_ID", form_DB->SourceVetture, "Id", "Targa");
  SpeedButton10 = staff.sideButton(u"SpeedButton10", u"+", u"Aggiungi una vettura");
  SpeedButton11 = staff.sideButton(u"SpeedButton11", u"...", u"Apri la vettura");

  auto payments = declarePayments(head);
  auto bank = payments.row();
  DBLookupComboBox4 = bank.lookup("DBLookupComboBox4", "Banca", "Banca_ID", form_DB->Source5, "ID", "Banca");
  SpeedButton5 = bank.sideButton(u"SpeedButton5", u"+", u"Aggiungi una banca");
  SpeedButton1 = bank.sideButton(u"SpeedButton1", u"...", u"Apri la banca");
  auto terms = payments.row();
  DBLookupComboBox6 = terms.lookup("DBLookupComboBox6", "Mod. Pagam.", "ModPagamento_Id", form_DB->SourceModPaga, "Id",
                                   "Descrizione");
  SpeedButton7 = terms.sideButton(u"SpeedButton7", u"+", u"Aggiungi una modalità di pagamento");
  SpeedButton6 = terms.sideButton(u"SpeedButton6", u"...", u"Apri la modalità di pagamento");
  declareInstalments(payments, 260, 90, 80);
  auto supplier = payments.row();
  SpeedButton2 = declareSupplier(supplier, "SpeedButton2");

  auto totals = head.row();
  DBEdit7 = totals.edit("DBEdit7", "Ritenuta d'acconto", "RitenutaAcconto");
  DBEdit5 = totals.edit("DBEdit5", "Totale Imponibile", "TotImponibile");
  DBEdit4 = totals.edit("DBEdit4", "Totale Imposta", "TotImposta");
  DBEdit1 = totals.edit("DBEdit1", "Totale Fattura", "TotFattura");
  DBEdit6 = head.edit("DBEdit6", "Note", "Note");
  head.stretch();
  auto rowsPage = pages.page("TabSheet2", "   Righe   ");
  buildRowsTab(rowsPage);

  core::AttachGridLayoutMenu(*DBGrid3, u"frmCarico_DBGrid3"_s, *form_DB->TableGriglie, core::ComputerName);

  // The casts give the list a single element type, since lookups and the check box are different
  // classes. These widgets report to eventFilter, which handles DBCheckBox2 itself and leaves the
  // rest to the base class.
  for (QWidget* w : {static_cast<QWidget*>(DBLookupComboBox10), static_cast<QWidget*>(DBLookupComboBox5),
                     static_cast<QWidget*>(DBLookupComboBox4), static_cast<QWidget*>(DBLookupComboBox6),
                     static_cast<QWidget*>(DBLookupComboBox2), static_cast<QWidget*>(DBCheckBox2)})
    w->installEventFilter(this);
  for (forms::DbEdit* box : {DBEdit9, DBEdit10, DBEdit2, DBEdit3, DBEdit8, DBEdit7, DBEdit5, DBEdit4, DBEdit1, DBEdit6})
    box->installEventFilter(this);

  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int) { PageControl1Change(); });
  // Number and date share one check because either may be filled in last; Button1Click stays
  // silent until both have a value.
  forms::on(DBEdit2, &QLineEdit::editingFinished, this, [this] { Button1Click(); });
  forms::on(DBEdit3, &QLineEdit::editingFinished, this, [this] { Button1Click(); });
  forms::on(DBEdit9, &QLineEdit::editingFinished, this, [this] { DBEdit9Exit(); });
  forms::on(DBEdit7, &QLineEdit::editingFinished, this, [this] { DBEdit7Exit(); });
  connectLookupsAndInstalments();
  // Driver and vehicle affect neither instalments nor totals, so picking one only marks the
  // invoice as changed. Clearing one must also empty the field. `name` is captured by value
  // because the handler outlives this loop.
  for (auto [box, field] : {std::pair{DBLookupComboBox10, u"Personale_ID"}, std::pair{DBLookupComboBox5, u"Vettura_ID"}}) {
    forms::on(box, &forms::DbLookupComboBox::click, this, [this] { changed = true; });
    const QString name = QString::fromUtf16(field);
    forms::on(box, &forms::DbLookupComboBox::cleared, this, [this, name] {
      editDocument();
      invoice().fieldByName(name).clear();
      changed = true;
    });
  }
  forms::on(DBGrid3, &forms::DbGrid::titleClick, this,
            [this](int column) { forms::applyTitleClickSort(instalments(), DBGrid3->column(column).fieldName); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  forms::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  forms::on(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
  // Adding a bank reuses the bank list's own insert handler, so changes to that handler also take
  // effect here.
  forms::on(SpeedButton5, &QToolButton::clicked, this, [] { frmGrigliaBanche->spdInserisciClick(); });
  connectTermsAdd(SpeedButton7);
  forms::on(SpeedButton10, &QToolButton::clicked, this,
            [] { shell::OpenWindow(shell::window::frmVetture_Aggiungi, shell::ShowMode::Modal); });
}

// A mouse release on the import check box counts as an edit. The event is still passed on to the
// base class, so the box goes on reacting normally.
bool TfrmCarico::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && watched == DBCheckBox2) changed = true;
  return PurchaseDocumentForm::eventFilter(watched, event);
}

void TfrmCarico::showNewInvoice() { showNew(); }

// The window object is reused from one invoice to the next, so the change mark and the selected
// tab are reset before it opens. Going back to tab 0 may trigger PageControl1Change, which returns
// at once for any index other than 1.
void TfrmCarico::showInvoice() {
  changed = false;
  PageControl1->setCurrentIndex(0);
  showModal();
}

// Limits the instalment grid to this invoice: id 42 gives "Fattura_ID = 42". A document without a
// positive id gets "Fattura_ID < 0" instead of no filter, which would let instalments of other
// invoices through. Also called after a save or an added instalment to bring the filter up to
// date.
void TfrmCarico::FormActivate() {
  const int id = documentId();
  instalments().setFilter(id > 0 ? u"Fattura_ID = %1"_s.arg(id) : u"Fattura_ID < 0"_s);
  instalments().setFiltered(true);
  keepChoices();
}

// Choosing a supplier makes the strictest duplicate check possible: number, date and supplier
// together. The warning does not block anything; the instalment rebuild and the supplier's terms
// follow whether or not it was shown. If takeSupplier() returns false all of this is skipped, but
// the invoice stays marked as changed.
void TfrmCarico::DBLookupComboBox2Click() {
  changed = true;
  if (!takeSupplier()) return;
  if (!DBEdit2->text().isEmpty() && !DBEdit3->text().isEmpty()) {
    const QString number = invoice().fieldByName(u"NumeroCarico"_s).asString();
    // documentId() goes along so that the invoice being edited can be told apart from the other
    // records.
    const int same = CountSameSupplierInvoice(connection(), number, dateField(u"Data"_s),
                                              invoice().fieldByName(u"Fornitore_ID"_s).asInteger(), documentId());
    if (same > 0)
      forms::showMessage(u"Attenzione la fattura %1 è già presente in altri %2 Record."_s.arg(number).arg(same),
                         QString::fromUtf16(kDuplicateCaption));
  }
  if (mayRebuild()) askRebuild();
  settleSupplierTerms();
}

// Warns on number and date alone, without the supplier: invoice 15 of the same day from a
// different supplier is also reported here, whereas DBLookupComboBox2Click includes the supplier
// in its count. Nothing is checked in the historic view or when the query has no row to read.
void TfrmCarico::Button1Click() {
  if (core::HistoricView || invoice().isEmpty()) return;
  const QString number = invoice().fieldByName(u"NumeroCarico"_s).asString();
  const QDate date = dateField(u"Data"_s);
  if (number.isEmpty() || !date.isValid()) return;
  const int same = CountSameNumberAndDate(connection(), number, date, documentId());
  if (same > 0)
    forms::showMessage(
        u"Attenzione la data ed il Numero di Fattura:%1 è già presente in altri %2 Record."_s.arg(number).arg(same),
        QString::fromUtf16(kDuplicateCaption));
}

void TfrmCarico::DBEdit9Exit() {
  warnSameProgressive(false, u"Attenzione si è inserito un numero progressivo già presente in archivio"_s);
}

// The instalments depend on the payment terms, so new terms offer a rebuild, provided mayRebuild()
// allows it.
void TfrmCarico::DBLookupComboBox6Click() {
  changed = true;
  if (mayRebuild()) askRebuild();
}

void TfrmCarico::TermsCleared() {
  // The row must be in edit state before a field is cleared, and the field must be empty before
  // the rebuild, which would otherwise still find the old terms.
  editDocument();
  invoice().fieldByName(u"ModPagamento_Id"_s).clear();
  changed = true;
  // With no terms the rebuild leaves neither instalments nor their cash-book rows.
  if (mayRebuild()) askRebuild();
}

// Checks the boxes in a fixed order and stops at the first empty one, so the user gets one message
// at a time. The checks read the text on screen, not the fields. `changed` is lowered only at the
// very end: after a failed check or a refused store the invoice still counts as unsaved.
void TfrmCarico::SpeedButton3Click() {
  // spdIndietroClick reads this flag after the save. A true left over from an earlier attempt
  // would keep the window open even though the new save succeeded.
  saveFailed = false;
  const core::HoldIfRefused hold(document(), saveFailed);
  if (DBEdit3->text().isEmpty()) return void(fail(DBEdit3, u"Attenzione manca la data"_s));
  if (DBEdit10->text().isEmpty()) return void(fail(DBEdit10, u"Attenzione manca la data di registrazione"_s));
  if (DBEdit2->text().isEmpty()) return void(fail(DBEdit2, u"Attenzione manca il numero di fattura"_s));
  if (DBEdit9->text().isEmpty()) return void(fail(DBEdit9, u"Attenzione manca il numero progressivo"_s));
  if (DBLookupComboBox2->currentText().isEmpty())
    return void(fail(DBLookupComboBox2, u"Attenzione manca il Fornitore della fattura"_s));
  if (DBLookupComboBox6->currentText().isEmpty())
    return void(fail(DBLookupComboBox6, u"Attenzione manca la Modalità di pagamento"_s));
  // A refused post keeps the input and the window open.
  if (unstoredNew()) {
    if (!storeNewDocument(PurchaseKind::Invoice)) {
      saveFailed = true;
      return;
    }
    // Storing gives the new invoice its id, so the instalment filter must move from "Fattura_ID <
    // 0" to that id; without this call the instalments just made would stay hidden.
    FormActivate();
  } else if (!storeDocument(PurchaseKind::Invoice)) {
    saveFailed = true;
    return;
  }
  changed = false;
}

// Going back saves without asking when something changed. If the save fails the window stays open,
// so the input is not lost.
void TfrmCarico::spdIndietroClick() {
  if (changed) {
    SpeedButton3Click();
    if (saveFailed) return;
  }
  close();
}

// Discards a new invoice together with whatever was already stored for it. core::CancellingInsert
// is raised during the work and lowered again both after the deletion and when the deletion
// throws; left raised, it would make spdEliminaDettClick delete rows without asking.
void TfrmCarico::dropNewDocument() {
  core::CancellingInsert = true;
  // The id is read before cancel(), because cancelling an append puts the cursor back on another
  // row, and the deletion would then hit a different invoice.
  const int id = documentId();
  if (invoice().state() != archive::DataSetState::Browse) invoice().cancel();
  try {
    DeletePurchaseInvoice(connection(), id);
  } catch (...) {
    core::CancellingInsert = false;
    throw;
  }
  core::CancellingInsert = false;
  invoice().requery();
  // Rows and instalments are reloaded only if open; closed queries stay closed.
  for (archive::Query* q : {form_DB->TableMovimentiCarico, form_DB->TableFatturaScadenze})
    if (q->active()) q->requery();
}

// Lets the user onto the rows tab (index 1) only when number and progressive are filled in and
// storedNew() succeeds. In every other case control falls through to the end and the first tab
// comes back. A missing number hides the message about a missing progressive, and with a message
// pending no save is attempted.
void TfrmCarico::PageControl1Change() {
  if (PageControl1->currentIndex() != 1) return;
  QString message;
  if (DBEdit2->text().isEmpty())
    message = u"Attenzione: Prima di inserire le righe è necessario salvare il numero di Fattura!!!"_s;
  else if (DBEdit9->text().isEmpty())
    message = u"Attenzione: Prima di inserire le righe è necessario salvare il numero progressivo !!!"_s;
  if (!message.isEmpty()) forms::showMessage(message, u"Messaggio di Avviso!!"_s);
  // The rows hang from the stored invoice: a new one is saved first.
  if (message.isEmpty() && storedNew()) return;
  // Blocks currentChanged while the code switches back, so this handler is not entered a second
  // time.
  const QSignalBlocker quiet(PageControl1);
  PageControl1->setCurrentIndex(0);
}

// The order of the conditions is the order of the work: store the invoice, then its instalments,
// then add the new one. The first step that fails stops the rest, and the grid is refreshed only
// after a successful addition.
void TfrmCarico::spdInserisciPiccoloClick() {
  if (storedNew() && instalmentsStored() && AddDocumentInstalment(invoice(), u"C"_s)) FormActivate();
}

void TfrmCarico::SpeedButton15Click() {
  if (ChooseDocumentImage(invoice())) changed = true;
}

void TfrmCarico::spdPrimaNotaClick() {
  OpenCashBookRow(invoice(), u"3"_s);
}

// An empty supplier name means there is nothing to show; the record itself is found by id, not by
// name.
void TfrmCarico::SpeedButton4Click() {
  if (invoice().fieldByName(u"Fornitore"_s).asString().isEmpty()) return;
  ShowSupplierRecord(invoice().fieldByName(u"Fornitore_ID"_s).asInteger());
}

// The bank window opens even when the invoice has no bank; Table5 is then left on the row where it
// stands. The vehicle button, by contrast, does nothing without a vehicle.
void TfrmCarico::SpeedButton1Click() {
  const int bank = invoice().fieldByName(u"Banca_ID"_s).asInteger();
  if (bank > 0) form_DB->Table5->locate(u"ID"_s, bank);
  AnaBanca->showModal();
}

void TfrmCarico::SpeedButton6Click() { openTermsRecord(); }

void TfrmCarico::SpeedButton11Click() {
  const int vehicle = invoice().fieldByName(u"Vettura_ID"_s).asInteger();
  if (vehicle < 1) return;
  shell::OpenRecordWindow(*form_DB->TableVetture, u"Id"_s, vehicle, shell::window::frmVettureDettaglio);
}

// The withholding is an input to the invoice's totals, so they are recalculated on leaving the
// box. With no edit made in the window they stay as stored.
void TfrmCarico::DBEdit7Exit() {
  // A new invoice not stored yet has no rows: its totals come with them.
  if (changed && !unstoredNew()) RecalcPurchaseInvoiceTotals();
}

}  // namespace purchases
