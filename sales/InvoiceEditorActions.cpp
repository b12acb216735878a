// The handlers of the invoice editor: totals, save, picks, tab guard, rows,
// instalments, detail lines, prints and the buttons beside the lookups.
#include "sales/InvoiceEditor.h"

#include "core/AtomicPost.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/HeaderTotals.h"
#include "core/InstalmentRows.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "sales/DocumentEditing.h"
#include "sales/DocumentLists.h"
#include "sales/DocumentEditorBlocks.h"
#include "sales/DocumentTotals.h"
#include "sales/Instalments.h"
#include "sales/InvoiceList.h"
#include "sales/InvoiceRecords.h"
#include "sales/Numbering.h"
#include "sales/RowEditors.h"
#include "masterdata/Launcher.h"
#include "masterdata/RecordPrint.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"

#include <QDate>
#include <QPushButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

archive::Query& header() { return *form_DB->Table3; }
archive::Connection& db() { return *form_DB->Connessione; }

// Only a browsing row is put in edit: one already in edit or insert state keeps the values pending
// on it, so callers may use this at any time.
void inEdit(archive::Query& q) {
  if (q.state() == archive::DataSetState::Browse) q.edit();
}

}  // namespace

// Zero means that Table3 has no current row, so the show and hide handlers can ask for the key
// without checking first.
int TForm7::invoiceId() const { return header().isEmpty() ? 0 : header().fieldByName(u"Id"_s).asInteger(); }

void TForm7::editHeader() { inEdit(header()); }

void TForm7::connectLookups() {
  // The row editor hands its row back here to be posted. SpeedButton3Click does the post itself,
  // so the row and the new totals go through one path.
  frmModificaFatture->recomputeTotals = [this] { SpeedButton3Click(); };
  frmModificaFatture->confirmSave = [this] { return ConfirmChangeOfExported(header(), false, form_DB->Table4); };
  // Run by dropNewRecord. It is the list's ordinary delete, which drops its question while
  // core::CancellingInsert is set.
  DeleteNewInvoice = [] { frmGrigliaFatture->spdEliminaClick(); };
  for (forms::DbEdit* box : {DBEdit1, DBEdit2})
    forms::on(box, &QLineEdit::editingFinished, this, [this] { CheckSequence(); });
  forms::on(DBLookupComboBox9, &forms::DbLookupComboBox::click, this, [this] { CheckSequence(); });
  // Emptying the series box only marks the invoice changed; the number and date are checked again
  // when a series is picked.
  forms::on(DBLookupComboBox9, &forms::DbLookupComboBox::cleared, this, [this] { modified = true; });

  ConnectHeaderLookups(*this, header(), {DBLookupComboBox2, DBLookupComboBox5, DBLookupComboBox6,
                                         [this] { DBLookupComboBox2Click(); }, [this] { DBLookupComboBox6Click(); }});
  forms::setKeyNavigation(DBLookupComboBox2, false);

  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid2, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(spdInserisciPiccolo, &QToolButton::clicked, this, [this] { spdInserisciPiccoloClick(); });
  forms::on(spdModificaPiccolo, &QToolButton::clicked, this, [this] { spdModificaPiccoloClick(); });
  forms::on(DBGrid3, &forms::DbGrid::dblClick, this, [this] { spdModificaPiccoloClick(); });
  forms::on(spdEliminaPiccolo, &QToolButton::clicked, this, [this] { spdEliminaPiccoloClick(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton14Click(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });

  ConnectDocumentSideButtons(this, header(), SideButtonsOf(customerRows_, payments_, transport_));
}

// Posts the pending row, totals the stored rows, and writes the three totals to the header
// together with the instalments. The row editor and the row delete both end here, so a refusal has
// to leave by an exception: a plain return would let the caller carry on as if the totals had been
// stored.
void TForm7::SpeedButton3Click() {
  archive::Query& rows = *form_DB->Table4;
  // The key is taken before the post, because the cursor has to be put back on the same row
  // afterwards. An empty Table4, or a row that has no Idx yet, gives a null and the cursor is left
  // where it is.
  const QVariant current = rows.isEmpty() ? QVariant() : rows.fieldByName(u"Idx"_s).value();
  // This must come before the totals: ReadInvoiceRows goes through the connection with the
  // invoice's key, not through Table4, and would not see a row still being edited.
  if (rows.state() != archive::DataSetState::Browse) rows.post();
  const DocumentTotals totals = ComputeDocumentTotals(ReadInvoiceRows(db(), invoiceId()));
  if (!current.isNull()) rows.locate(u"Idx"_s, current);
  // The totals and the instalments they make go in together, with those
  // the header's pending choices asked for; a refusal has told the user and
  // undoes the row's save around it too.
  const int id = invoiceId();
  if (!core::StoreHeaderTotals(header(), u"Id"_s, u"fattura"_s,
                               {{u"TotImponibile"_s, totals.taxable},
                                {u"TotImposta"_s, totals.vat},
                                {u"TotFattura"_s, totals.total}},
                               [id] { StoreAskedInstalments(db(), SalesKind::Invoice, id, true); }))
    throw forms::Abort();
  // Reached only when the store succeeded. Marking the requests as done any earlier would lose
  // them on a refusal, and the next save would no longer make those instalments.
  core::AskedOfInstalmentsStored(db(), id);
  WarnTotalBelowPaid(header());
}

// Only fills the three detail totals in the header's edit buffer. Nothing is posted here; the
// changed flag leaves that to the next save.
void TForm7::btnTotaliDettaglioClick() {
  const DetailTotals totals = InvoiceDetailTotals(db(), invoiceId());
  editHeader();
  header().fieldByName(u"TotDettaglioImponibile"_s).setValue(totals.taxable);
  header().fieldByName(u"TotDettaglioImposta"_s).setValue(totals.vat);
  header().fieldByName(u"TotDettaglioFattura"_s).setValue(totals.total);
  modified = true;
}

// Needs both a date and a number to compare, so a half-filled header passes in silence, as does an
// unchanged invoice. The number given at the start goes along only while the invoice is unstored;
// a stored one is checked with a null pointer instead.
void TForm7::CheckSequence() {
  if (!modified || DBEdit1->text().trimmed().isEmpty() || DBEdit2->text().trimmed().isEmpty()) return;
  if (CheckDocumentSequence(header(), SalesKind::Invoice, invoiceId(), unstoredNew() ? &givenNumber : nullptr))
    modified = true;
}

// Tests what the boxes show, in a fixed order, and stops at the first gap: with both number and
// customer missing, only the number is reported. The question about an exported invoice comes
// last, so it is put only for a record that is otherwise complete.
bool TForm7::checkRecord() {
  // Each failure shows "Testata"; a missing customer leaves the focus where it is.
  const auto fail = [this](QWidget* box, const QString& message) {
    PageControl1->setCurrentIndex(0);
    return failCheck(box, message);
  };
  if (BoxText(DBEdit1).isEmpty()) return fail(DBEdit1, u"Attenzione manca la data"_s);
  if (BoxText(DBEdit2).isEmpty()) return fail(DBEdit2, u"Attenzione manca il numero di fattura"_s);
  if (BoxText(DBLookupComboBox2).isEmpty()) return fail(nullptr, u"Attenzione manca il cliente della fattura"_s);
  if (BoxText(DBLookupComboBox6).isEmpty())
    return fail(DBLookupComboBox6, u"Attenzione manca la Modalità di pagamento"_s);
  // Answered No, the change stays in the editor, unsaved.
  if (modified && !ConfirmChangeOfExported(header(), false)) {
    // PageControl1Change reads this flag after its save to decide whether the user may leave
    // "Testata".
    saveFailed = true;
    // Left without saving: nothing of the header is pending.
    if (!isVisible()) modified = false;
    return false;
  }
  return true;
}

// The first save goes by the number given when the invoice was begun; later saves go through the
// numbered update. unstoredNew() has to be asked before storing, since the store itself changes
// the answer.
bool TForm7::storeRecord() {
  if (unstoredNew()) return StoreNewSalesDocument(header(), SalesKind::Invoice, givenNumber);
  return StoreNumberedDocument(header(), NumberedKind::Invoice);
}

void TForm7::newRowStored() {
  if (NewInvoiceStored) NewInvoiceStored(invoiceId());
}

void TForm7::showNewInvoice() {
  // Kept before the window is shown, while the row still holds the number it was begun with.
  // CheckSequence and the first save both work from this copy after the user may have typed
  // another.
  givenNumber = GivenNumberOf(header());
  PageControl1->setCurrentIndex(0);
  // Not marked as changed, so the changed flag alone does not reveal a new invoice. That is why
  // PageControl1Change also tests unstoredNew().
  showForInsert(/*markModified=*/false);
}

void TForm7::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for instance when a minimised window is
  // restored. Treating one as a fresh opening would throw away choices the user has made but not
  // yet saved.
  if (!event->spontaneous()) {
    terms_.shown(header());
    // A window opened on the invoice starts with no choice of its own.
    core::ForgetAsked(invoiceId());
  }
  MasterRecordForm::showEvent(event);
}

void TForm7::hideEvent(QHideEvent* event) {
  // Minimising also hides the window, but spontaneously, and must keep the pending requests; only
  // a hide made by the program ends them.
  if (!event->spontaneous()) core::ForgetAsked(invoiceId());
  MasterRecordForm::hideEvent(event);
}

void TForm7::leaveWithoutSaving() {
  core::ForgetAsked(invoiceId());
  MasterRecordForm::leaveWithoutSaving();
}

void TForm7::beforePost(archive::Query& q) {
  // Written back as a plain true or false, so a box never touched does not reach the table as
  // null.
  q.fieldByName(u"ConaiAssolto"_s).setValue(q.fieldByName(u"ConaiAssolto"_s).asBoolean());
  q.fieldByName(u"Carico"_s).setValue(false);
}

void TForm7::dropNewRecord() {
  archive::Query& q = header();
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  // Tells the list's delete to skip its confirmation, as the user has already chosen "Annulla".
  // The guard below resets the flag even if the delete throws; left set, it would make the next
  // ordinary delete run unasked.
  core::CancellingInsert = true;
  struct Clear {
    ~Clear() { core::CancellingInsert = false; }
  } clear;
  if (DeleteNewInvoice) DeleteNewInvoice();
}

void TForm7::DBLookupComboBox6Click() {
  if (!ConfirmPickOnExported(header(), false, {u"ModPagamento_Id"_s})) return;
  askModeChange();
  terms_.chosen(header());
}

void TForm7::askModeChange() {
  modified = true;
  // Made by the invoice's save, with it; a new one's first save makes them.
  AskRebuildOfInstalments(header());
}

void TForm7::DBLookupComboBox2Click() {
  // The fields named are those this pick changes. If the user declines, neither the terms nor the
  // instalment requests are touched.
  if (!ConfirmPickOnExported(header(), false, {u"Cliente_ID"_s, u"Cliente"_s})) return;
  // A customer without payment terms keeps the document's: its instalments
  // move to the customer with the invoice's save.
  if (TakeInvoicingCustomer(header(), terms_))
    askModeChange();
  else
    core::AskOfInstalments(invoiceId(), core::AskedOfTerms::Refresh);
  terms_.settle(header());
  modified = true;
}

void TForm7::PageControl1Change() {
  // A refused save hides these contents further down, so each tab change begins by showing them
  // again.
  for (QWidget* w : tabContents) w->show();
  const int page = PageControl1->currentIndex();
  if (page == 0) return;
  // The other pages hang from the stored invoice: a new one is saved first.
  if (modified || unstoredNew()) {
    spdSalvaClick();
    // Two outcomes keep the user on "Testata": a save that reported failure, and one that ended
    // with the invoice still unstored.
    if (saveFailed || unstoredNew()) {
      for (QWidget* w : tabContents) w->hide();
      // Without the blocker, going back to the first tab would run this handler again, and its
      // opening loop would show the contents just hidden.
      const QSignalBlocker quiet(PageControl1);
      PageControl1->setCurrentIndex(0);
      return;
    }
  }
  // The detail tab's two pick lists depend on the customer, so they are read again at each visit,
  // after any pending save. For customer 42 both queries end in "Cliente_ID = 42" and offer only
  // what is not yet billed.
  if (page == 2) {
    const int customer = header().fieldByName(u"Cliente_ID"_s).asInteger();
    form_DB->TableBorderauFattura->close();
    form_DB->TableBorderauFattura->setSql(
        u"SELECT Borderau.Id, 'Codice: ' & [Codice]  & ' Data: ' & [Data] as Scelta,Codice,Data,Cliente_Id"_s +
        u" FROM Borderau Where Fatturato = false and Cliente_ID = "_s + QString::number(customer));
    form_DB->TableBorderauFattura->open();
    form_DB->TableOrdineRitiroFattura->close();
    form_DB->TableOrdineRitiroFattura->setSql(
        u"SELECT Spedizioni.Id, 'Codice: ' & [Codice]  & ' Data: ' & [Data_Bolla_Fattura] as Scelta,Codice,"
        u"Data_Bolla_Fattura,Cliente_id"_s +
        u" FROM Spedizioni Where Fatturato = false and OrdineRitiro=true and Cliente_ID = "_s +
        QString::number(customer));
    form_DB->TableOrdineRitiroFattura->open();
  }
}

void TForm7::spdInserisciDettClick() {
  archive::Query& rows = *form_DB->Table4;
  if (!frmModificaFatture->confirmNewRow()) return;
  // Counted before the append, so that the new row is not included. With four rows listed and the
  // numbering option on, the new row gets number 5; with the option off it gets 1.
  const int listed = rows.recordCount();
  rows.append();
  // The row takes the invoice's date, or today's when the header has no valid one.
  const QDate date = header().fieldByName(u"Data"_s).asDateTime().date();
  const auto set = [&rows](const QString& field, const QVariant& value) { rows.fieldByName(field).setValue(value); };
  set(u"NumFatt"_s, invoiceId());
  set(u"Data"_s, date.isValid() ? date : QDate::currentDate());
  set(u"Descrizione"_s, u"Articolo da inserire"_s);
  set(u"ContabilitaConti_ID"_s, core::CurrentOption(u"conto_ID_Predefinito_su_FattureVendita_Generale"_s));
  set(u"Storico"_s, false);
  set(u"ValoreUnitario"_s, 1);
  set(u"TotaleImponibile"_s, 1);
  set(u"Sconto"_s, 0);
  set(u"NumeroRiga"_s, core::CurrentOption(u"IncrementaNumeroRigaArticoli"_s).toBool() ? listed + 1 : 1);
  set(u"AliquotaIva"_s, core::CurrentOption(u"AliquotaIva"_s));
  set(u"Iva_Id"_s, core::CurrentOption(u"Iva_Id"_s));
  set(u"Um"_s, 1);
  set(u"TipoRiga"_s, u"A"_s);
  set(u"ValoreTotale"_s, 1);
  // The row is still in insert state here, holding only defaults; the row editor decides whether
  // it is stored.
  frmModificaFatture->showNewRow();
}

void TForm7::spdAvantiDettClick() { frmModificaFatture->showRow(); }

void TForm7::spdEliminaDettClick() {
  archive::Query& rows = *form_DB->Table4;
  if (rows.isEmpty() || !forms::askYesNo(u"Sei sicuro di voler eliminare il record ?"_s, u"Messaggio di avviso"_s))
    return;
  if (!ConfirmChangeOfExported(header(), false, &rows)) return;
  // The delete and the new totals form one operation. The row goes first, so that the totals are
  // read without it, and the Abort thrown on refused totals takes the delete back as well.
  core::RunRowOperation(header(), u"Id"_s, rows, u"IDX"_s, [&] {
    core::DeleteRecord(rows, u"IDX"_s);
    SpeedButton3Click();
  });
}

void TForm7::spdInserisciPiccoloClick() {
  // storedNew() stands first because an instalment needs the key of a stored invoice; when it
  // fails, nothing after it is tried.
  if (storedNew() && InstalmentsStored(*this, invoiceId())) AddInstalment(header(), u"F"_s);
}
void TForm7::spdModificaPiccoloClick() {
  if (InstalmentsStored(*this, invoiceId())) EditInstalment();
}
void TForm7::spdEliminaPiccoloClick() {
  if (InstalmentsStored(*this, invoiceId())) DeleteInstalment(header(), false, /*askEvenWhenEmpty=*/false);
}

// Opens the record a detail line was billed from. The line's shipment is loaded first whatever its
// kind, since payments and holds are looked up among that shipment's satellite rows. A line of
// type P with Pagamenti_id 12 loads its shipment, moves to payment 12 and opens the payment
// editor; a type not listed opens nothing.
void TForm7::SpeedButton14Click() {
  archive::Query& lines = *form_DB->TableFatturaDettaglio_Righe;
  if (lines.isEmpty()) return;
  archive::Query& shipments = *form_DB->TableSpedizioni;
  // A filter left by another window could hide the one shipment asked for.
  shipments.setFiltered(false);
  shipments.close();
  shipments.setSql(u"select * from Spedizioni where id = "_s +
                   QString::number(lines.fieldByName(u"Spedizione_id"_s).asInteger()));
  shipments.open();
  // Has to follow the opening of the shipment and precede the locate calls below, which search the
  // rows it loads.
  shipments::ReloadShipmentSatellites();
  const QString kind = lines.fieldByName(u"TipoRiga"_s).asString();
  if (kind == u"S"_s || kind == u"O"_s) {
    shipments::frmModificaSpedizioni->PageControl1->setCurrentIndex(0);
    shipments::OpenShipmentEditor();
  } else if (kind == u"P"_s) {
    form_DB->TableSpedizioniPagamenti->locate(u"Id"_s, lines.fieldByName(u"Pagamenti_id"_s).value());
    shell::OpenWindow(shell::window::frmModificaSpedizioniPagamenti, shell::ShowMode::Modal);
  } else if (kind == u"G"_s) {
    form_DB->TableGiacenze->locate(u"Id"_s, lines.fieldByName(u"Giacenza_id"_s).value());
    shell::OpenWindow(shell::window::frmModificaGiacenze, shell::ShowMode::Modal);
  }
}

void TForm7::print(int report) {
  // The print stores a pending change first: on a sent invoice, after the question.
  // A new invoice is printed once stored, by its own save.
  if (!storedNew()) return;
  // The second callback stores only after the confirmation: a No stops at the && and leaves the
  // record unwritten.
  PrintRecord(*this, report, PrintHandoff, [this] {
    return ConfirmChangeOfExported(header(), false) && StoreNumberedDocument(header(), NumberedKind::Invoice);
  });
}

void TForm7::spdStampaClick() { print(8); }
void TForm7::SpeedButton15Click() { print(26); }

void TForm7::spdPrimaNotaClick() { ShowCashBookEntry(header(), u"1"_s); }

void TForm7::SpeedButton34Click() {
  // Ends in the same handler as a pick in the customer box, so both ways settle the terms and
  // instalments alike.
  PickCustomerFromList([this] { DBLookupComboBox2Click(); });
}

}  // namespace sales
