/*
 * Builds the customer record's pages for bordereaux, pick-up orders, remittances and returns runs,
 * and holds the loading, adding and deleting behind them. Each page pairs a grid on a shared query
 * of form_DB with buttons that open an editor on the current row. The loaders of detail rows build
 * their SQL from the current document's Id, so that document must be current first. New documents
 * go through beginNew, and document deletes through confirmDelete and deleteAtomically. Pick-up
 * orders, bordereau shipments and returns-run shipments all use TableSpedizioni, so the last
 * loader run decides what it holds.
 */
#include "runs/CustomerDocuments.h"

#include "contacts/CustomerRecord.h"
#include "contacts/CustomerRules.h"
#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "runs/BordereauEditor.h"
#include "runs/DocumentRules.h"
#include "runs/RemittanceEditor.h"
#include "runs/ReturnsRunEditor.h"
#include "shipments/ShipmentCopy.h"
#include "shipments/ShipmentEditor.h"
#include "shipments/ShipmentSatellites.h"

#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace runs {

namespace {

const QString kAsk = QStringLiteral("Sei sicuro di voler eliminare il record ?");
const QString kWarning = QStringLiteral("Messaggio di avviso");
const QString kError = QStringLiteral("Messaggio di errore");

int idOf(archive::Query& q) { return q.fieldByName(QStringLiteral("Id")).asInteger(); }
// Reads whichever row Table7 stands on now. Callers that reload other queries take this number
// first, because a reload can move Table7.
int customerShown() { return form_DB->Table7->fieldByName(QStringLiteral("ID")).asInteger(); }
// Today at midnight: QDateTime sets the time to 00:00 when the date is valid and the time is null.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime()); }

// The filter goes first, because one typed for the previous rows would otherwise hide some of the
// new ones. The query is closed before its SQL is replaced.
void reopen(archive::Query& q, const QString& sql) {
  q.setFilter(QString());
  q.close();
  q.setSql(sql);
  q.open();
}

// Table7 back on the customer when a reload moved it.
void keepCustomer(int customer) {
  if (customerShown() != customer) form_DB->Table7->locate(QStringLiteral("ID"), customer);
}

// The question of a delete (none while an editor cancels its new row);
// false when there is nothing to delete or the answer is No.
bool confirmDelete(archive::Query& q, const QString& question) {
  if (core::CancellingInsert) return !q.isEmpty();
  if (q.isEmpty()) return false;
  return forms::askYesNo(question, kWarning);
}

// Runs the statements of a delete in one transaction; the query is read
// again afterwards (or, when refused, put back on its row) and the error
// goes on to the user.
bool deleteAtomically(archive::Query& q, const std::function<void(archive::Connection&, int)>& rows) {
  // Taken before the cancel, so that the Id is that of the row the user confirmed.
  const int id = idOf(q);
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  try {
    // The guard lives inside the try block, so on an exception it is destroyed before the handler
    // body runs. The requery in the handler therefore reads the archive after the transaction has
    // ended.
    archive::TransactionGuard guard(*form_DB->Connessione);
    rows(*form_DB->Connessione, id);
    guard.commit();
  } catch (...) {
    q.requery();
    q.locate(QStringLiteral("Id"), id);
    throw;
  }
  // The position has to be read before the requery, which loses it.
  const int row = q.recNo();
  q.requery();
  // The cursor goes to the row above the deleted one. Deleting row 5 of 8 gives 4; deleting row 1
  // gives max(0, 1) = 1, the new first row. The upper bound matters when the requery brings back
  // fewer rows than expected: 4 becomes 2 if only two are left.
  if (!q.isEmpty()) q.setRecNo(std::min(std::max(row - 1, 1), q.recordCount()));
  // Failure leaves by exception, so a normal return means that the rows were deleted and
  // committed.
  return true;
}

// A new document of the customer shown appended unstored with its presets
// and the defaults of its table: only its editor's save stores it (its
// rows' page saves it first), and leaving without saving writes nothing.
// `edit` opens the editor on it.
void beginNew(archive::Query& q, const QString& table, const std::function<void(archive::Query&)>& presets,
              const std::function<void()>& edit) {
  // A prefix filter still in force could hide the row about to be appended.
  q.setFilter(QString());
  q.append();
  // The presets may read the archive, for instance to draw a number. If that fails the appended
  // row is cancelled, so the shared query is not left in the Insert state.
  try {
    presets(q);
    core::ApplyFieldDefaults(table, q, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    q.cancel();
    throw;
  }
  // The row is cancelled as soon as this returns if it is still unstored. So edit must not return
  // before its editor has closed; a window that merely opened and returned would lose its new row.
  edit();
  // Closed however it closed, a document never saved leaves nothing pending.
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
}

void filterBoxes(forms::Builder& page, const char* code, const char* barcode, archive::Query& q) {
  auto row = page.row();
  QLineEdit* c = row.lineEdit(code, "Filtra per Codice");
  QLineEdit* b = row.lineEdit(barcode, "Filtra per Codice Barre");
  // The query is captured by reference and has to outlive the page. Both texts are read at each
  // change, so typing in one box keeps the condition of the other.
  const auto apply = [c, b, &q] { ApplyCodePrefixFilter(q, c->text(), b->text()); };
  // Each box is the receiver of its own connection, so the connection ends with the box.
  forms::on(c, &QLineEdit::textChanged, c, apply);
  forms::on(b, &QLineEdit::textChanged, b, apply);
}

// The order of the members matters: toolBar fills them by position.
struct Tools {
  QToolButton *remove, *add, *edit;
};

Tools toolBar(forms::Builder& page, const char* bar, const char* remove, const char* add, const char* edit) {
  auto t = page.toolBar(QString::fromLatin1(bar));
  // Braced initialisers are evaluated from left to right, so the buttons are created in the order
  // Elimina, Aggiungi, Modifica, matching remove, add, edit.
  return {t.button(remove, "Elimina"), t.button(add, "Aggiungi"), t.button(edit, "Modifica")};
}

void click(QAbstractButton* b, std::function<void()> handler) {
  forms::on(b, &QAbstractButton::clicked, b, std::move(handler));
}

// The double click gets the same action that the callers give to their "Modifica" button, so both
// ways into an editor stay alike.
forms::DbGrid* documentGrid(forms::Builder& page, const char* name, forms::DataSource* source,
                            std::initializer_list<forms::GridColumn> columns, const std::function<void()>& edit) {
  forms::DbGrid* grid = page.grid(name, source, columns);
  forms::on(grid, &forms::DbGrid::dblClick, grid, edit);
  forms::on(grid, &forms::DbGrid::titleClick, grid, [grid](int column) {
    // The data set is asked of the grid at the moment of the click, so one handler serves every
    // page whatever query its grid shows.
    forms::applyTitleClickSort(*grid->dataSource()->dataSet(), grid->column(column).fieldName);
  });
  return grid;
}

QMenu* layoutMenu(forms::DbGrid* grid, const char* key, const char* menuName) {
  core::GridLayoutMenuOptions options;
  options.menuName = QString::fromLatin1(menuName);
  return core::AttachGridLayoutMenu(*grid, QString::fromLatin1(key), *form_DB->TableGriglie, core::ComputerName,
                                    options);
}

// Used by the bordereau and pick-up order grids. Their queries must deliver Chiusa and Fatturato
// even though neither grid shows them.
forms::RowColour openBilledColour() {
  return [](const forms::GridRow& row) {
    return DocumentRowColour(row.asBoolean(QStringLiteral("Chiusa")), row.asBoolean(QStringLiteral("Fatturato")));
  };
}

// ---- "Borderò" ----

void editBordereau() {
  if (form_DB->TableBorderau->isEmpty()) return;
  // The shipments are loaded before the editor appears, because its second page lists whatever
  // TableSpedizioni holds.
  LoadBordereauShipments();
  // The editor is one shared form and may still be on the page where it was last left.
  // PageControl1Change does nothing for page 0, so this starts no save.
  frmModificaBorderau->PageControl1->setCurrentIndex(0);
  frmModificaBorderau->showForEdit();
}

void addBordereau() {
  // Read before anything is appended or reloaded, and captured by value for the presets.
  const int customer = customerShown();
  beginNew(
      *form_DB->TableBorderau, QStringLiteral("Borderau"),
      [customer](archive::Query& q) {
        q.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customer);
        q.fieldByName(QStringLiteral("Fatturato")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("Uscita")).setAsInteger(0);
        q.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
      },
      [] {
        // Run here while the row is still unstored; PageControl1Change loads the shipments again
        // after the first save, when the bordereau has its stored key.
        LoadBordereauShipments();
        frmModificaBorderau->PageControl1->setCurrentIndex(0);
        frmModificaBorderau->showForInsert();
      });
}

void declareBordereaux(TfrmClientiDett& record, forms::Builder& page) {
  filterBoxes(page, "Edit1", "Edit2", *form_DB->TableBorderau);
  const Tools t = toolBar(page, "ToolBar4", "SpeedButton13", "SpeedButton14", "SpeedButton15");
  QPushButton* requery = page.button("btnRequery", "REquery");
  requery->hide();
  forms::DbGrid* grid = documentGrid(page, "DBGrid3", form_DB->SourceBorderau,
                                     {{QStringLiteral("Data"), 80},
                                      {QStringLiteral("Codice"), 140},
                                      {QStringLiteral("CodiceBarre"), 140},
                                      {QStringLiteral("Targa"), 100},
                                      {QStringLiteral("Autista"), 180}},
                                     editBordereau);
  grid->setToolTip(
      QStringLiteral("Le righe rosse indicano i borderau ancora Aperti, le Fucsia quelli non ancora fatturati"));
  grid->setRowColour(openBilledColour());
  QMenu* menu = layoutMenu(grid, "frmClientiDett_DBGrid3", "PopupMenu3");
  // The bordereau menu also opens on a right click of the tab strip.
  QTabBar* tabs = record.PageControl1->tabBar();
  // Qt emits customContextMenuRequested only under this policy.
  tabs->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in the tab bar's own coordinates, while popup expects screen coordinates.
  // With the menu as context, the connection ends when the menu is destroyed.
  QObject::connect(tabs, &QWidget::customContextMenuRequested, menu,
                   [menu, tabs](const QPoint& at) { menu->popup(tabs->mapToGlobal(at)); });
  click(t.remove, [] { DeleteCurrentBordereau(); });
  click(t.add, addBordereau);
  click(t.edit, editBordereau);
  click(requery, LoadBordereauShipments);
}

// ---- "Ordini di Ritiro" ----

void editPickupOrder() {
  // addPickupOrder comes through here too, with its appended row as the current one.
  if (form_DB->TableSpedizioni->isEmpty()) return;
  shipments::OpenShipmentEditor();
}

// Its code drawn among the pick-up orders as the archive holds them now:
// its save draws it again when another workstation took it meanwhile.
void addPickupOrder() {
  const int customer = customerShown();
  shipments::TfrmModificaSpedizioni& editor = *shipments::frmModificaSpedizioni;
  beginNew(
      *form_DB->TableSpedizioni, QStringLiteral("Spedizioni"),
      [customer](archive::Query& q) {
        q.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customer);
        // This flag is what LoadPickupOrders selects on; without it the order would be missing
        // from its own page at the next load.
        q.fieldByName(QStringLiteral("OrdineRitiro")).setAsBoolean(true);
        // A pick-up order belongs to no bordereau. LoadRemittanceRows allows for this by joining
        // Borderau with a LEFT JOIN.
        q.fieldByName(QStringLiteral("Borderau_id")).setAsInteger(0);
        q.fieldByName(QStringLiteral("Data_Bolla_Fattura")).setAsDateTime(today());
        q.fieldByName(QStringLiteral("Fatturato")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(false);
        q.fieldByName(QStringLiteral("Codice")).setAsString(QString::number(NextPickupCode(*form_DB->Connessione)));
      },
      [&editor] {
        // Raised before the editor opens, so an order left exactly as preset still counts as
        // changed.
        editor.ShipmentFormChanged = true;
        editor.NumberAtFirstSave = RenumberTakenPickupCode;
        // The shipment editor is shared with the bordereau pages. The destructor takes the
        // numbering hook away even on an exception; left in place, it would also apply to the next
        // shipment opened there.
        struct Reset {
          shipments::TfrmModificaSpedizioni& editor;
          ~Reset() { editor.NumberAtFirstSave = {}; }
        } reset{editor};
        shipments::AnnullaShown shown(editor.spdAnnulla);
        editPickupOrder();
      });
}

void declarePickupOrders(forms::Builder& page) {
  // The bordereau and returns-run editors filter the same query, so a filter set here acts on rows
  // that other forms may replace.
  filterBoxes(page, "Edit3", "Edit4", *form_DB->TableSpedizioni);
  // Declared button by button, because this bar has a fourth one, "Copia", which Tools has no
  // place for.
  auto bar = page.toolBar(u"ToolBar6");
  QToolButton* remove = bar.button("SpeedButton16", "Elimina");
  QToolButton* add = bar.button("SpeedButton17", "Aggiungi");
  QToolButton* copy = bar.button("spdCopia", "Copia");
  QToolButton* edit = bar.button("SpeedButton18", "Modifica");
  forms::DbGrid* grid = documentGrid(page, "DBGrid4", form_DB->SourceSpedizioni,
                                     {{QStringLiteral("Data_Bolla_Fattura"), 80, QStringLiteral("Data")},
                                      {QStringLiteral("Codice"), 120},
                                      {QStringLiteral("CodiceBarre"), 120},
                                      {QStringLiteral("DestinatarioComune"), 160},
                                      {QStringLiteral("DestinatarioNominativo"), 200, QStringLiteral("Destinatario")},
                                      {QStringLiteral("ImportoContrassegno"), 90, QStringLiteral("Contrassegno")},
                                      {QStringLiteral("MittenteNominativo"), 200, QStringLiteral("Mittente")}},
                                     editPickupOrder);
  grid->setToolTip(
      QStringLiteral("Le righe rosse indicano le spedizioni ancora Aperte, le Fucsia quelle non ancora fatturate"));
  grid->setRowColour(openBilledColour());
  layoutMenu(grid, "frmClientiDett_DBGrid4", "PopupMenu4");
  click(remove, [] { shipments::DeleteCurrentShipment(); });
  click(add, addPickupOrder);
  click(copy, shipments::CopyPickupOrder);
  click(edit, editPickupOrder);
}

// ---- "Rimesse" ----

// The remittance editor on the current remittance, its rows loaded and
// unfiltered; a new one with "Annulla".
void showRemittance(bool added) {
  if (form_DB->TableRimesseTestata->isEmpty()) return;
  // Loads the rows of the remittance that is current now, so an unstored one must already have
  // been appended.
  LoadRemittanceRows();
  TfrmModificaRimesse& editor = *frmModificaRimesse;
  editor.PageControl1->setCurrentIndex(0);
  for (QLineEdit* box : {editor.Edit1, editor.Edit2}) {
    // Clearing a box would otherwise fire its change handler in the editor. The filter itself is
    // emptied separately below.
    const QSignalBlocker quiet(box);
    box->clear();
  }
  form_DB->TableRimesseRighe->setFilter(QString());
  if (added)
    editor.showForInsert();
  else
    editor.showForEdit();
  // A prefix typed while the editor was open would stay on the shared query, so it is removed once
  // the editor has closed.
  form_DB->TableRimesseRighe->setFilter(QString());
}

void editRemittance() { showRemittance(false); }

// Numbered among the customer's remittances as the archive holds them now;
// its save numbers it again when another workstation took the number
// meanwhile (StoreNewRemittance).
void addRemittance() {
  const int customer = customerShown();
  // A sort chosen by clicking a column title is dropped before the new row is appended.
  form_DB->TableRimesseTestata->setSort(QString());
  beginNew(
      *form_DB->TableRimesseTestata, QStringLiteral("Rimesse"),
      [customer](archive::Query& q) {
        q.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customer);
        q.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
        q.fieldByName(QStringLiteral("Numero")).setAsInteger(NextRemittanceNumber(*form_DB->Connessione, customer));
      },
      [] { showRemittance(true); });
}

void declareRemittances(forms::Builder& page) {
  // This page has no code filter boxes: its grid lists remittances by Numero and has neither
  // Codice nor CodiceBarre.
  const Tools t = toolBar(page, "ToolBar7", "SpeedButton19", "SpeedButton20", "SpeedButton21");
  QPushButton* requery = page.button("btnRequeryRimesse", "Req. Rimesse");
  requery->hide();
  forms::DbGrid* grid = documentGrid(page, "DBGrid5", form_DB->SourceRimesseTestata,
                                     {{QStringLiteral("Data"), 80},
                                      {QStringLiteral("Numero"), 70},
                                      {QStringLiteral("TipologiaPagamento"), 150, QStringLiteral("Tipologia")},
                                      {QStringLiteral("NumeroAssegno"), 110, QStringLiteral("N° Assegno")},
                                      {QStringLiteral("Scadenza"), 80},
                                      {QStringLiteral("TotaleRimessa"), 100, QStringLiteral("Totale Rimessa")}},
                                     editRemittance);
  layoutMenu(grid, "frmClientiDett_DBGrid5", "PopupMenu5");
  click(t.remove, [] { DeleteCurrentRemittance(); });
  click(t.add, addRemittance);
  click(t.edit, editRemittance);
  click(requery, LoadRemittanceRows);
}

// ---- "Dist. Resi" ----

// The returns-run editor on the current run, its shipments loaded and
// unfiltered; a new one with "Annulla".
void showReturnsRun(bool added) {
  if (form_DB->TableDistinteResiTestata->isEmpty()) return;
  // Replaces the contents of TableSpedizioni with this run's shipments. The pick-up orders come
  // back when their page is shown again.
  LoadReturnsRunShipments();
  TfrmModificaDistintaResi& editor = *frmModificaDistintaResi;
  for (QLineEdit* box : {editor.Edit1, editor.Edit2}) {
    const QSignalBlocker quiet(box);
    box->clear();
  }
  form_DB->TableSpedizioni->setFilter(QString());
  editor.PageControl1->setCurrentIndex(0);
  if (added)
    editor.showForInsert();
  else
    editor.showForEdit();
  // Clears what was typed in the editor's filter boxes, since other pages and editors use the same
  // shipments query.
  form_DB->TableSpedizioni->setFilter(QString());
}

void editReturnsRun() { showReturnsRun(false); }

// Coded by its own key at its save unless a code is typed
// (StoreNewRunCodedByKey).
void addReturnsRun(TfrmClientiDett& record) {
  const int customer = customerShown();
  // These are the filter boxes of the customer record's own page. Signals are not blocked, so each
  // clear applies the filter again: first with the code alone, then with both texts empty. A box
  // that is not found is skipped.
  for (const char* box : {"Edit6", "Edit5"})
    if (auto* e = record.findChild<QLineEdit*>(QString::fromLatin1(box))) e->clear();
  beginNew(
      *form_DB->TableDistinteResiTestata, QStringLiteral("DistinteResi"),
      [customer](archive::Query& row) {
        row.fieldByName(QStringLiteral("Chiusa")).setAsBoolean(false);
        row.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
        // The delivery date starts as today; closeReturnsRunShipments needs it and passes it on
        // when it closes the run's shipments.
        row.fieldByName(QStringLiteral("DataConsegna")).setAsDateTime(today());
        row.fieldByName(QStringLiteral("Cliente_id")).setAsInteger(customer);
      },
      [] { showReturnsRun(true); });
}

void closeReturnsRunShipments() {
  archive::Query& q = *form_DB->TableDistinteResiTestata;
  if (q.isEmpty()) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler chiudere le spedizioni ?"), kWarning)) return;
  const QDateTime delivered = q.fieldByName(QStringLiteral("DataConsegna")).asDateTime();
  // An invalid date is refused before the transaction begins, so nothing has been written at that
  // point.
  if (!delivered.isValid()) {
    forms::showMessage(QStringLiteral("Attenzione manca la Data consegna"), kError);
    return;
  }
  // The commit is reached only when the closing of the shipments did not throw.
  archive::TransactionGuard guard(*form_DB->Connessione);
  CloseReturnsRunShipments(*form_DB->Connessione, idOf(q), delivered.date());
  guard.commit();
}

void declareReturnsRuns(TfrmClientiDett& record, forms::Builder& page) {
  filterBoxes(page, "Edit5", "Edit6", *form_DB->TableDistinteResiTestata);
  const Tools t = toolBar(page, "ToolBar8", "SpeedButton22", "SpeedButton23", "SpeedButton24");
  QPushButton* requery = page.button("Button1", "REquery");
  requery->hide();
  forms::DbGrid* grid = documentGrid(page, "DBGrid6", form_DB->SourceDistinteResiTestata,
                                     {{QStringLiteral("Data"), 80},
                                      {QStringLiteral("Codice"), 140},
                                      {QStringLiteral("CodiceBarre"), 140},
                                      {QStringLiteral("Targa"), 100},
                                      {QStringLiteral("Autista"), 180}},
                                     editReturnsRun);
  // Only Chiusa counts for a run, so there are two colours: white when closed, red while open.
  grid->setRowColour([](const forms::GridRow& row) {
    return row.asBoolean(QStringLiteral("Chiusa")) ? QColor(Qt::white) : QColor(Qt::red);
  });
  QMenu* menu = layoutMenu(grid, "frmClientiDett_DBGrid6", "PopupMenu6");
  auto* close = new QAction(QStringLiteral("Chiudi le spedizioni per la Distinta"), menu);
  close->setObjectName(QStringLiteral("ChiudilespedizioniperlaDistinta1"));
  // On an empty list value(0) gives a null pointer, and insertAction then appends. The entry comes
  // first in the menu whether or not the layout menu has entries of its own.
  menu->insertAction(menu->actions().value(0), close);
  forms::on(close, &QAction::triggered, menu, closeReturnsRunShipments);
  click(t.remove, [] { DeleteCurrentReturnsRun(); });
  click(t.add, [&record] { addReturnsRun(record); });
  click(t.edit, editReturnsRun);
  click(requery, LoadReturnsRunShipments);
}

}  // namespace

// The caller passes the page number together with the builder of that page. A number that belongs
// to no document page gets only a stretch.
void DeclareCustomerDocumentPage(TfrmClientiDett& record, int page, forms::Builder& ui) {
  switch (page) {
    case contacts::kPageBordero: declareBordereaux(record, ui); break;
    case contacts::kPageOrdiniRitiro: declarePickupOrders(ui); break;
    case contacts::kPageRimesse: declareRemittances(ui); break;
    case contacts::kPageDistinteResi: declareReturnsRuns(record, ui); break;
    default: ui.stretch(); break;
  }
}

void CustomerDocumentPageShown(TfrmClientiDett& record, int page) {
  (void)record;
  // Only this page loads on being shown, because the bordereau and returns-run editors may have
  // left other shipments in TableSpedizioni.
  if (page == contacts::kPageOrdiniRitiro) LoadPickupOrders(customerShown());
}

void LoadPickupOrders(int customerId) {
  // Outside the historic view, customer 12 gives "where Cliente_id = 12 and OrdineRitiro = true
  // and Storico=false". In the historic view the date range takes the place of the Storico test,
  // so both old and current orders within it are listed. Each variant begins with a space because
  // it is joined straight onto "true".
  QString period = QStringLiteral(" and Storico=false");
  if (core::HistoricView)
    period = QStringLiteral(" and Spedizioni.Data_Bolla_Fattura >=#") + core::DateToSqlText(core::HistoricFromText) +
             QStringLiteral("# and ") +
             core::UpToDayCondition(QStringLiteral("Spedizioni.Data_Bolla_Fattura"), core::HistoricToText);
  reopen(*form_DB->TableSpedizioni, QStringLiteral("select * from Spedizioni where Cliente_id = ") +
                                        QString::number(customerId) + QStringLiteral(" and OrdineRitiro = true") +
                                        period + QStringLiteral(" order by Data_Bolla_Fattura Desc, Codice asc"));
  keepCustomer(customerId);
}

void LoadRemittanceRows() {
  // The inner joins drop a row whose payment or shipment no longer exists. The left join keeps
  // shipments without a bordereau, with an empty CodBorderau. Several of these tables have an id,
  // so the row's and the payment's keys get names of their own.
  reopen(*form_DB->TableRimesseRighe,
         QStringLiteral(
             "SELECT RimesseRighe.id AS IdeRimessaRiga,Pagamenti.Id as IdePagamento, Borderau.Codice AS CodBorderau, "
             "Spedizioni.Codice AS CodSpedizione, Spedizioni.DestinatarioNominativo, Spedizioni.MittenteNominativo, "
             "Pagamenti.DataScadenza, Pagamenti.DataIncasso, Pagamenti.TipologiaPagamento, "
             "Pagamenti.TipologiaPagamento_codice, Pagamenti.NumeroAssegno, Pagamenti.Banca, "
             "Pagamenti.ImportoContrassegno, Pagamenti.ImportoPortoAssegnato, Pagamenti.Note FROM ((RimesseRighe "
             "INNER JOIN Pagamenti ON RimesseRighe.Pagamento_id = Pagamenti.id) INNER JOIN Spedizioni ON "
             "Pagamenti.Spedizione_id = Spedizioni.id) LEFT JOIN Borderau ON Spedizioni.Borderau_id = Borderau.id "
             "where RimesseRighe.Rimessa_id = ") +
             QString::number(idOf(*form_DB->TableRimesseTestata)) +
             QStringLiteral(" order by Borderau.Codice, Spedizioni.Codice"));
}

void LoadReturnsRunShipments() {
  const int customer = customerShown();
  // All shipment fields are selected, so the grid colours and the shipment editor find what they
  // need. IdeDistintaRiga adds the key of the linking row, and the list follows that key and not
  // the date.
  reopen(*form_DB->TableSpedizioni,
         QStringLiteral("select Spedizioni.*,DistinteResi_Righe.id as IdeDistintaRiga FROM DistinteResi_Righe INNER "
                        "JOIN Spedizioni ON DistinteResi_Righe.Spedizione_id = Spedizioni.id where "
                        "DistinteResi_Righe.Distinta_id = ") +
             QString::number(idOf(*form_DB->TableDistinteResiTestata)) +
             QStringLiteral(" order by DistinteResi_Righe.id"));
  keepCustomer(customer);
}

// The boxes are emptied silently and reopen drops the filter, so the empty boxes match the
// unfiltered list. The bordereau editor must already exist, even when only the hidden requery
// button calls this.
void LoadBordereauShipments() {
  const int customer = customerShown();
  for (QLineEdit* box : {frmModificaBorderau->Edit1, frmModificaBorderau->Edit2}) {
    const QSignalBlocker quiet(box);
    box->clear();
  }
  reopen(*form_DB->TableSpedizioni, QStringLiteral("select * from Spedizioni where Borderau_id = ") +
                                        QString::number(idOf(*form_DB->TableBorderau)) +
                                        QStringLiteral(" order by Data_Bolla_Fattura Desc, Codice asc"));
  keepCustomer(customer);
}

// Returns false when there is no row, the answer is No or the bordereau is held; a delete that
// fails in the archive throws instead.
bool DeleteCurrentBordereau() {
  archive::Query& q = *form_DB->TableBorderau;
  if (!confirmDelete(q, kAsk)) return false;
  // Checked after the question and also while a new row is being cancelled, since only the
  // question depends on that flag. A non-empty holder stops the delete before any row is touched.
  if (const QString holder = BordereauHolder(*form_DB->Connessione, idOf(q)); !holder.isEmpty()) {
    forms::showMessage(
        shipments::HeldMessage(QStringLiteral("il borderau ") + q.fieldByName(QStringLiteral("Codice")).asString(),
                               holder),
        kError);
    return false;
  }
  return deleteAtomically(q, DeleteBordereauRows);
}

bool DeleteCurrentRemittance() {
  archive::Query& q = *form_DB->TableRimesseTestata;
  if (!confirmDelete(q, kAsk)) return false;
  // There is no check for a holder as there is for a bordereau: once confirmed, the delete either
  // commits or leaves by exception with the query back on its row.
  return deleteAtomically(q, DeleteRemittanceRows);
}

bool DeleteCurrentReturnsRun() {
  archive::Query& q = *form_DB->TableDistinteResiTestata;
  // This delete has its own question, which names the returns run; bordereaux and remittances
  // share the general one.
  if (!confirmDelete(q, QStringLiteral("Sei sicuro di voler eliminare la distinta di Reso ?"))) return false;
  return deleteAtomically(q, DeleteReturnsRunRows);
}

}  // namespace runs
