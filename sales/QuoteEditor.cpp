/*
 * Edits one quote: its header on the first tab and its rows on the second. The header is the
 * current record of Table16 and the rows are those LoadQuoteRows put into Table11, both shared
 * with the quote list, which loads them before it opens this window. Rows need the key of a stored
 * header, so opening the rows tab on a new quote first runs the normal save. Adding, editing or
 * deleting a row then goes through the row editor or a row operation, with RecomputeQuoteTotals
 * bringing the header's totals into line.
 */
#include "contacts/CustomerPick.h"
#include "core/AtomicPost.h"
#include "core/CurrentSettings.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "masterdata/RecordPrint.h"
#include "platform/archive/Archive.h"
#include "platform/forms/ErrorGuard.h"
#include "sales/DocumentCustomer.h"
#include "sales/DocumentEditing.h"
#include "sales/QuoteWindows.h"
#include "sales/Quotes.h"
#include "sales/RowEditors.h"

#include <QDate>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// Position of the "Righe" page in PageControl1, counted from 0; it follows the order in which the
// constructor adds the pages.
constexpr int kRowsTab = 1;

}  // namespace

TfrmPreventivi::TfrmPreventivi() : MasterRecordForm(form_DB->Table16) {
  setObjectName(u"frmPreventivi"_s);
  setCaption(u"Preventivi"_s);
  setHelpContext(4700);
  setPlacement(Placement::Centred);
  resize(900, 620);
  forms::Builder ui(this, form_DB->Source16);
  declareToolBar(ui);
  spdStampa = ui.toolBar("ToolBar2").button("spdStampa", "Stampa", "Visualizza l'anteprima di Stampa del Documento");

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  forms::Builder head = pages.page("TabSheet1", "   Testata   ");
  auto first = head.row();
  DBEdit1 = first.edit("DBEdit1", "N° Preventivo", "Numero");
  DBEdit2 = first.edit("DBEdit2", "Data", "Data");
  auto customer = head.row();
  DBLookupComboBox2 = customer.lookup("DBLookupComboBox2", "Cliente", "Cliente_ID", form_DB->Source7, "Id",
                                      "NominativoVisualizzato");
  SpeedButton9 = customer.sideButton("SpeedButton9", "+", u"Aggiungi un cliente"_s);
  SpeedButton8 = customer.sideButton("SpeedButton8", "...", u"Apri il cliente del preventivo"_s);
  SpeedButton34 = customer.sideButton("SpeedButton34", "Cerca", u"Cerca un cliente"_s);
  auto totals = head.row();
  DBEdit3 = totals.edit("DBEdit3", "Totale Imponibile", "TotImponibile");
  DBEdit4 = totals.edit("DBEdit4", "Totale Imposta", "TotImposta");
  DBEdit5 = totals.edit("DBEdit5", "Totale Preventivo", "TotalePreventivo");
  DBEdit6 = head.edit("DBEdit6", "Note", "Note");
  head.stretch();

  forms::Builder rowsPage = pages.page("TabSheet2", "   Righe   ");
  auto* panel = rowsPage.add<QWidget>(u"Panel2"_s, QString());
  Panel2 = panel;
  // A second builder bound to the rows query, so the grid's columns are read from Table11. The
  // total above the grid belongs to the header and therefore names Source16 itself.
  forms::Builder rows(panel, form_DB->Source11);
  auto bar = rows.toolBar("ToolBar3");
  spdEliminaDett = bar.button("spdEliminaDett", "Elimina", "Elimina il record corrente ");
  spdInserisciDett = bar.button("spdInserisciDett", "Aggiungi", "Inserisce un nuovo Record");
  spdAvantiDett = bar.button("spdAvantiDett", "Modifica", "Sava le modifiche effettuate");
  DBText1 = rows.text("DBText1", "Totale Preventivo", form_DB->Source16, "TotalePreventivo");
  DBGrid1 = rows.grid("DBGrid1", {{"Um", 60, "Quantità"},
                                  {"Codice", 100},
                                  {"Descrizione", 457},
                                  {"ValoreUnitario", 78, "Val. Unitario"},
                                  {"Sconto", 47},
                                  {"NumeroRiga", 52, "N° Riga"},
                                  {"ValoreTotale", 87, "Prezzo Finale"}});
  // The grid's layout is kept under this key and the computer's name, so changing the key would
  // detach the layouts already stored.
  PopupMenu1 = core::AttachGridLayoutMenu(*DBGrid1, u"frmPreventivi_Griglia"_s, *form_DB->TableGriglie,
                                          core::ComputerName);

  setRequired({{DBEdit2, u"Attenzione manca la data"_s},
               {DBEdit1, u"Attenzione manca il numero di preventivo"_s},
               {DBLookupComboBox2, u"Attenzione manca il cliente del preventivo"_s}});
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6});
  watchLookup(DBLookupComboBox2, {u"Cliente"_s});

  forms::on(spdStampa, &QToolButton::clicked, this, [this] { spdStampaClick(); });
  // Connected only after the pages are built: QTabWidget emits currentChanged when its first page
  // is added, and at that moment Panel2 would still be null.
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
  forms::on(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdAvantiDett, &QToolButton::clicked, this, [this] { spdAvantiDettClick(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdAvantiDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid1TitleClick(column); });
}

// The description is a memo, so its display text comes from ConvertiMemo. The handler is put on
// the shared query, not on the grid, and so is set whenever this window is activated.
void TfrmPreventivi::FormActivate() {
  form_DB->Table11->setDisplayTextHandler(u"Descrizione"_s, &Tform_DB::ConvertiMemo);
}

// Storing goes through the numbering of quotes, which have a sequence of their own for each year,
// apart from invoices and vouchers.
bool TfrmPreventivi::storeRecord() { return StoreNumberedDocument(query(), NumberedKind::Quote); }

// The required boxes are all on the header page, so that page is brought forward before the check
// points at one of them. Coming from the rows tab this also runs PageControl1Change, which for the
// header page just shows Panel2 again.
bool TfrmPreventivi::checkRecord() {
  PageControl1->setCurrentIndex(0);
  return MasterRecordForm::checkRecord();
}

void TfrmPreventivi::dropNewRecord() { frmGrigliaPreventivi->deleteUnasked(); }

void TfrmPreventivi::spdStampaClick() {
  // The header as it stands, without the save's checks.
  PrintRecord(*this, 5, [] { form_DB->Button2Click(); }, [this] { return StoreNumberedDocument(query(), NumberedKind::Quote); });
}

// Guards the rows tab. The panel is shown first because an earlier refusal may have hidden it. A
// quote that is not being inserted must have a key; then, stored or not, it needs a customer id
// above 0 and a number. The first condition that fails gives the message and hides the rows.
void TfrmPreventivi::PageControl1Change() {
  Panel2->show();
  if (PageControl1->currentIndex() != kRowsTab) return;
  archive::Query& q = query();
  const bool unstored = q.state() == archive::DataSetState::Insert;
  QString refusal;
  if (!unstored && (q.isEmpty() || q.fieldByName(u"Id"_s).isNull()))
    refusal = u"Attenzione: Prima di inserire le righe è necessario salvare la Testata!!!"_s;
  else if (q.fieldByName(u"Cliente_ID"_s).asInteger() <= 0)
    refusal = u"Attenzione: Prima di inserire le righe è necessario salvare il Cliente!!!"_s;
  else if (DBEdit1->text().isEmpty())
    refusal = u"Attenzione: Prima di inserire le righe è necessario salvare il numero di Preventivo!!!"_s;
  if (refusal.isEmpty() && unstored) {
    // A new quote is saved here, with its checks, so that its rows go under
    // its key; refused, its rows stay out of reach.
    // (The save's checks show the header.)
    spdSalvaClick();
    if (saveFailed) {
      Panel2->hide();
      return;
    }
    LoadQuoteRows();
    // The save's check has moved to the header page, so the user is taken back to the rows. This
    // runs the method again, now on a stored quote, which is why it returns straight after.
    PageControl1->setCurrentIndex(kRowsTab);
    return;
  }
  if (refusal.isEmpty()) return;
  forms::showMessage(refusal, u"Messaggio di Avviso!!"_s);
  Panel2->hide();
}

void TfrmPreventivi::DBLookupComboBox2Click() {
  TakeCustomer(query());
  // Set here as well because "Cerca" calls this method directly, without a click in the combo box.
  modified = true;
}

void TfrmPreventivi::SpeedButton9Click() { contacts::AddCustomer(); }

void TfrmPreventivi::SpeedButton8Click() { OpenCustomerRecord(query().fieldByName(u"Cliente_ID"_s).asInteger()); }

void TfrmPreventivi::SpeedButton34Click() {
  if (contacts::PickCustomer()) DBLookupComboBox2Click();
}

// Appends a row filled with placeholder values and opens the row editor on it. The figures agree
// with each other from the start: quantity 1 at unit price 1 with discount 0 gives a total of 1.
void TfrmPreventivi::spdInserisciDettClick() {
  archive::Query& header = query();
  archive::Query& rows = *form_DB->Table11;
  // Counted before the append, so that the new row is not included: with 4 rows listed the new one
  // gets number 5. With the option off, every new row gets 1.
  const int listed = rows.recordCount();
  const QVariant headerDate = header.fieldByName(u"Data"_s).value();
  rows.append();
  rows.fieldByName(u"Prev_ID"_s).setValue(header.fieldByName(u"Id"_s).value());
  // A row takes the date of its quote, or today's when the header has none.
  rows.fieldByName(u"Data"_s).setValue(headerDate.isNull() ? QVariant(QDate::currentDate()) : headerDate);
  rows.fieldByName(u"Codice"_s).setAsString(u"00000"_s);
  rows.fieldByName(u"Descrizione"_s).setAsString(u"Articolo da inserire"_s);
  rows.fieldByName(u"Storico"_s).setAsBoolean(false);
  rows.fieldByName(u"ValoreUnitario"_s).setAsFloat(1);
  rows.fieldByName(u"TotaleImponibile"_s).setAsFloat(1);
  const bool increment = core::CurrentOption(u"IncrementaNumeroRigaArticoli"_s).toBool();
  rows.fieldByName(u"NumeroRiga"_s).setAsInteger(increment ? listed + 1 : 1);
  rows.fieldByName(u"AliquotaIva"_s).setValue(core::CurrentOption(u"AliquotaIva"_s));
  rows.fieldByName(u"Iva_Id"_s).setValue(core::CurrentOption(u"Iva_Id"_s));
  rows.fieldByName(u"Um"_s).setAsFloat(1);
  rows.fieldByName(u"Sconto"_s).setAsFloat(0);
  rows.fieldByName(u"TipoRiga"_s).setAsString(u"A"_s);
  rows.fieldByName(u"ValoreTotale"_s).setAsFloat(1);
  // Set before the editor opens, so that a change made there recomputes the totals of the quote.
  frmModificaPreventiviRighe->recomputeTotals = &RecomputeQuoteTotals;
  frmModificaPreventiviRighe->showNewRow();
}

void TfrmPreventivi::spdAvantiDettClick() {
  if (form_DB->Table11->isEmpty()) return;
  frmModificaPreventiviRighe->recomputeTotals = &RecomputeQuoteTotals;
  frmModificaPreventiviRighe->showRow();
}

void TfrmPreventivi::spdEliminaDettClick() {
  archive::Query& rows = *form_DB->Table11;
  if (rows.isEmpty()) return;
  if (!forms::askYesNo(u"Sei sicuro di voler eliminare la riga?"_s, u"Messaggio di avviso"_s)) return;
  // The deletion and the new totals run as one operation: when the totals are refused,
  // RecomputeQuoteTotals throws and the row's deletion is undone with them.
  core::RunRowOperation(query(), u"Id"_s, rows, u"ID"_s, [&] {
    core::DeleteRecord(rows, u"ID"_s);
    // The key of the row the query stands on after the deletion is noted before the totals are
    // stored, so that the selection can be put back there afterwards. It is null when the last row
    // has gone, and then there is nothing to find.
    const QVariant standing = rows.isEmpty() ? QVariant() : rows.fieldByName(u"Id"_s).value();
    RecomputeQuoteTotals();
    if (!standing.isNull()) rows.locate(u"Id"_s, standing);
  });
}

void TfrmPreventivi::DBGrid1TitleClick(int column) {
  const QString field = DBGrid1->column(column).fieldName;
  // The description is a memo: its title sorts nothing.
  if (field.compare(u"Descrizione"_s, Qt::CaseInsensitive) == 0) return;
  forms::applyTitleClickSort(*form_DB->Table11, field);
}

}  // namespace sales
