/*
 * Builds the remittance window and carries out its actions on two shared data module queries, one
 * for the header row and one for its payment rows. Whatever row the header query stands on is the
 * remittance being edited, so its id, customer and payment type are read afresh for each action.
 * Adding and removing payments goes straight to the archive through the functions of
 * RemittanceRules, and then the rows are read again. The recomputed total goes into the header
 * field, which stays unsaved until storeRecord posts it. Opening a payment for editing also ends
 * with the total worked out again.
 */
#include "runs/RemittanceEditor.h"

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "masterdata/RecordPrint.h"
#include "runs/CustomerDocuments.h"
#include "runs/NewHeaders.h"
#include "runs/RemittanceRules.h"
#include "shipments/HeldTotals.h"
#include "shipments/PaymentForm.h"
#include "shipments/RecordToolBar.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentState.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace runs {

namespace {

// Both helpers look the query up at each call and own nothing. Other windows can use the same
// objects, so a move of the current row elsewhere changes what this window edits.
archive::Query& header() { return *form_DB->TableRimesseTestata; }
archive::Query& rows() { return *form_DB->TableRimesseRighe; }
const QString kWarning = QStringLiteral("Messaggio di avviso");

}  // namespace

TfrmModificaRimesse::TfrmModificaRimesse() : MasterRecordForm(form_DB->TableRimesseTestata) {
  setObjectName(QStringLiteral("frmModificaRimesse"));
  setCaption(QStringLiteral("Rimesse"));
  setSystemButtons(false);
  resize(1000, 640);
  PrintHandoff = [] { form_DB->Button2Click(); };

  forms::Builder ui(this, form_DB->SourceRimesseTestata);
  shipments::DeclareRecordToolBar(
      ui, *this, {{&spdStampa, "spdStampa", "Stampa", "Stampa la rimessa", [this] { spdStampaClick(); }}}, true);
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  forms::Builder general = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("   Generale   "));
  auto first = general.row();
  DBEdit1 = first.edit("DBEdit1", "Numero", "Numero");
  DBEdit2 = first.edit("DBEdit2", "Data", "Data");
  DBLookupComboBox1 = general.lookup("DBLookupComboBox1", "Tipo contrassegno", "TipologiaPagamento",
                                     form_DB->SourceTipologiaPagamenti, "Descrizione", "Descrizione");
  DBEdit3 = general.edit("DBEdit3", "Numero Assegno", "NumeroAssegno");
  DBLookupComboBox2 =
      general.lookup("DBLookupComboBox2", "Iban", "Banca_ID", form_DB->Source5, "ID", "Iban");
  DBEdit4 = general.edit("DBEdit4", "Note", "Note");
  general.text("DBText1", "Totale Rimessa", "TotaleRimessa");
  general.stretch();
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4});
  watchLookup(DBLookupComboBox1, {QStringLiteral("TipologiaPagamento_codice")});
  watchLookup(DBLookupComboBox2);
  // The combo stores the description as its value, while the report choice, the payment search and
  // the adding by shipment code all go by TipologiaPagamento_codice. Without this copy they would
  // still work with the previous type's code. It reads the current row of TableTipologiaPagamenti.
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] {
    // The payment type's code goes with its description.
    header().fieldByName(QStringLiteral("TipologiaPagamento_codice"))
        .setValue(form_DB->TableTipologiaPagamenti->fieldByName(QStringLiteral("Codice")).value());
    modified = true;
  });

  forms::Builder shipmentsPage = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("   Spedizioni   "));
  auto bar = shipmentsPage.toolBar(u"ToolBar2");
  SpeedButton13 = bar.button("SpeedButton13", "Elimina");
  SpeedButton14 = bar.button("SpeedButton14", "Cerca");
  SpeedButton15 = bar.button("SpeedButton15", "Modifica");
  auto boxes = shipmentsPage.row();
  Edit1 = boxes.lineEdit("Edit1", "Aggiungi per codice Sped.");
  Edit2 = boxes.lineEdit("Edit2", "Filtra per Codice Spedizione");
  btnTotali = shipmentsPage.button("btnTotali", "totali");
  // The button stays hidden, but its handler is the window's common way to refresh the total:
  // requeryRows and SpeedButton15Click call it directly.
  btnTotali->hide();
  DBGrid1 = shipmentsPage.grid("DBGrid1", form_DB->SourceRimesseRighe,
                               {{QStringLiteral("CodBorderau"), 90},
                                {QStringLiteral("CodSpedizione"), 100},
                                {QStringLiteral("DestinatarioNominativo"), 180, QStringLiteral("Destinatario")},
                                {QStringLiteral("MittenteNominativo"), 180, QStringLiteral("Mittente")},
                                {QStringLiteral("TipologiaPagamento"), 110, QStringLiteral("Tipo Pagamento")},
                                {QStringLiteral("Banca"), 120},
                                {QStringLiteral("NumeroAssegno"), 90, QStringLiteral("N° Assegno")},
                                {QStringLiteral("ImportoContrassegno"), 90, QStringLiteral("Contrassegno")},
                                {QStringLiteral("ImportoPortoAssegnato"), 100, QStringLiteral("Porto Assegnato")}});
  core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmModificaRimesse"), *form_DB->TableGriglie,
                             core::ComputerName);
  // Return and the keypad's Enter are separate key codes in Qt, so both are tested; other keys
  // return false and add nothing.
  forms::onKeyDown(Edit1, [this](int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    addByCode();
    return true;
  });
  // Filters the loaded rows by the start of the shipment code: typing 12 gives CodSpedizione like
  // '12*', which keeps 12 and 1250 but not 312. An empty box or a lone * sets an empty filter,
  // which shows all rows again. The text goes through QuoteSql because it is placed inside a
  // quoted literal.
  forms::on(Edit2, &QLineEdit::textChanged, this, [this] {
    rows().setFiltered(true);
    rows().setFilter(Edit2->text().isEmpty() || Edit2->text() == QStringLiteral("*")
                         ? QString()
                         : QStringLiteral("CodSpedizione like '") + core::QuoteSql(Edit2->text()) +
                               QStringLiteral("*'"));
  });
  forms::on(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(btnTotali, &QPushButton::clicked, this, [this] { btnTotaliClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { SpeedButton15Click(); });
  // Connected last, after both pages are declared, so that tab changes signalled while the pages
  // are being built do not start a save.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { PageControl1Change(page); });
}

int TfrmModificaRimesse::remittanceId() const { return header().fieldByName(QStringLiteral("Id")).asInteger(); }
int TfrmModificaRimesse::customerId() const {
  return header().fieldByName(QStringLiteral("Cliente_id")).asInteger();
}
// Made from the header's date and number at the moment a payment is taken, and stored as plain
// text on that payment.
QString TfrmModificaRimesse::description() const {
  return RemittanceDescription(header().fieldByName(QStringLiteral("Data")).asDateTime().date(),
                               header().fieldByName(QStringLiteral("Numero")).asInteger());
}

// Reports the first missing value only, in the order number, date, payment type. The three boxes
// are on the first page, so that page is brought forward before failCheck deals with the box.
bool TfrmModificaRimesse::checkRecord() {
  const auto missing = [this](QWidget* box, const QString& message) {
    PageControl1->setCurrentIndex(0);
    return failCheck(box, message);
  };
  if (BoxText(DBEdit1).isEmpty()) return missing(DBEdit1, QStringLiteral("Attenzione manca il Numero"));
  if (BoxText(DBEdit2).isEmpty()) return missing(DBEdit2, QStringLiteral("Attenzione manca la Data"));
  if (BoxText(DBLookupComboBox1).isEmpty())
    return missing(DBLookupComboBox1, QStringLiteral("Attenzione manca il tipo di contrassegno !"));
  return true;
}

// The state must be tested before posting, since a new header takes another path from an existing
// one. For an existing one, StoreRemittanceTotal is handed over so that TotaleRimessa can follow
// the archive's rows and not only the figure held in the window.
bool TfrmModificaRimesse::storeRecord() {
  if (header().state() == archive::DataSetState::Insert) return StoreNewRemittance(header());
  return shipments::PostWithHeldTotals(header(), keyField(), {QStringLiteral("TotaleRimessa")}, {},
                                      shipments::StoreRemittanceTotal);
}

// Pending changes are cancelled first, so that the delete meets a header in Browse state.
void TfrmModificaRimesse::dropNewRecord() {
  if (header().state() != archive::DataSetState::Browse) header().cancel();
  // The flag is cleared by a destructor, so it also goes back to false when
  // DeleteCurrentRemittance leaves with an exception. It is always set to false at the end,
  // whatever it held before.
  struct Cancelling {
    Cancelling() { core::CancellingInsert = true; }
    ~Cancelling() { core::CancellingInsert = false; }
  } cancelling;
  DeleteCurrentRemittance();
}

// The page index is ignored here; SaveForRowsPage gets the tab widget itself, with
// LoadRemittanceRows as the loader of the rows.
void TfrmModificaRimesse::PageControl1Change(int page) {
  (void)page;
  SaveForRowsPage(*this, *PageControl1, false, LoadRemittanceRows);
}

void TfrmModificaRimesse::spdStampaClick() {
  PrintRecord(*this, RemittanceReport(header().fieldByName(QStringLiteral("TipologiaPagamento_codice")).asString()),
              PrintHandoff);
}

// Takes the total from the archive by remittance id, not from the grid, so a filter typed in Edit2
// does not change it. The header is put in edit only from Browse; a header already in Edit or
// Insert keeps its pending values. Setting modified marks the new total as a change still to be
// saved.
void TfrmModificaRimesse::btnTotaliClick() {
  const double total = RemittanceTotal(*form_DB->Connessione, remittanceId());
  if (header().state() == archive::DataSetState::Browse) header().edit();
  header().fieldByName(QStringLiteral("TotaleRimessa")).setAsFloat(total);
  modified = true;
}

// Rows that were never opened are left closed, but the total is worked out in either case.
void TfrmModificaRimesse::requeryRows() {
  if (rows().active()) rows().requery();
  btnTotaliClick();
}

// Loads the free payments of this customer and type into the shared search query, lets the user
// choose, then takes the chosen ones. The filter is emptied before the new SQL is set, so one left
// by an earlier search cannot hide candidates.
void TfrmModificaRimesse::SpeedButton14Click() {
  archive::Query& candidates = *form_DB->TableCercaPagamenti;
  candidates.setFilter(QString());
  candidates.close();
  candidates.setSql(RemittanceCandidatesSql(
      customerId(), header().fieldByName(QStringLiteral("TipologiaPagamento_codice")).asString()));
  candidates.open();
  shipments::frmCercaPagamenti->btnResetFiltriClick();
  // Reset before the window opens, because the variable is shared: a 1 left by an earlier search
  // would otherwise count as a choice even if this one is closed without choosing.
  shipments::PaymentSearchChosen = 0;
  shipments::frmCercaPagamenti->showModal();
  int skipped = 0;
  // The empty text is refused because without a WHERE clause the query below would return the
  // whole Pagamenti table.
  if (shipments::PaymentSearchChosen == 1 && !shipments::SelectionWhereText.isEmpty()) {
    archive::Query chosen(form_DB->Connessione);
    chosen.setSql(QStringLiteral("SELECT Id FROM Pagamenti ") + shipments::SelectionWhereText);
    chosen.open();
    // One selection is taken whole or not at all.
    if (!core::RunOnRecord(header(), [&] {
          // This guard encloses the one inside each TakePaymentIntoRemittance call, and an
          // exception leaves before its commit. A payment already remitted is no failure: with
          // five chosen and two remitted meanwhile, three are taken, skipped is 2 and the
          // selection is still committed.
          archive::TransactionGuard guard(*form_DB->Connessione);
          for (chosen.first(); !chosen.eof(); chosen.next())
            if (!TakePaymentIntoRemittance(*form_DB->Connessione, remittanceId(), description(),
                                           chosen.field(0).asInteger()))
              ++skipped;
          guard.commit();
        }))
      return;
    requeryRows();
  }
  shipments::frmCercaPagamenti->btnResetFiltriClick();
  if (skipped > 0)
    forms::showMessage(QStringLiteral("Attenzione %1 pagamenti sono già stati rimessi e non sono stati aggiunti")
                           .arg(skipped),
                       kWarning);
}

// Takes one payment per Enter, so a shipment with two free payments needs its code entered twice.
// When RunOnRecord reports failure the code stays in the box; in the other cases the box is
// emptied for the next code, even if nothing was found.
void TfrmModificaRimesse::addByCode() {
  const QString code = Edit1->text();
  if (code.isEmpty()) return;
  const int payment = FirstFreePaymentOfShipment(
      *form_DB->Connessione, customerId(), code,
      header().fieldByName(QStringLiteral("TipologiaPagamento_codice")).asString());
  bool taken = false;
  if (!core::RunOnRecord(header(), [&] {
        // A payment id of 0 means none was found and skips the call. A payment that another user
        // remits between the search and this step also ends as not taken, with the same message.
        taken = payment != 0 &&
                TakePaymentIntoRemittance(*form_DB->Connessione, remittanceId(), description(), payment);
      }))
    return;
  if (!taken)
    forms::showMessage(QStringLiteral("Attenzione il codice non risulta in archivio o non c'è alcun pagamento non "
                                      "rimesso per la spedizione!!!"),
                       kWarning);
  requeryRows();
  Edit1->clear();
}

// The payment itself stays in the archive; only its link to the remittance is undone. Both ids
// come from the current grid row, so they must be read before requeryRows reloads it.
void TfrmModificaRimesse::SpeedButton13Click() {
  if (!rows().active() || rows().isEmpty()) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare il record (il record non verrà rimosso dai "
                                      "pagamenti delle spedizioni) ?"),
                       kWarning))
    return;
  GivePaymentBack(*form_DB->Connessione, rows().fieldByName(QStringLiteral("IdeRimessaRiga")).asInteger(),
                  rows().fieldByName(QStringLiteral("IdePagamento")).asInteger());
  requeryRows();
}

// The payment window works on the shared TableSpedizioniPagamenti, so that query is first narrowed
// to the one payment of the current row, with any old filter removed. The total is refreshed
// afterwards because the amounts may have been edited there.
void TfrmModificaRimesse::SpeedButton15Click() {
  if (!rows().active() || rows().isEmpty()) return;
  archive::Query& payment = *form_DB->TableSpedizioniPagamenti;
  payment.setFilter(QString());
  payment.close();
  payment.setSql(QStringLiteral("select * from Pagamenti where id = ") +
                 QString::number(rows().fieldByName(QStringLiteral("IdePagamento")).asInteger()));
  payment.open();
  shipments::frmModificaSpedizioniPagamenti->showForEdit();
  btnTotaliClick();
}

}  // namespace runs
