/*
 * Provides the tank list, the tank record with a page of its loads, and the editor of one load.
 * The three share the tank and load queries of form_DB: the record points the load query at its
 * tank through ShowLoadsOf, and the load editor works on that query's current row. A tank must be
 * stored before it can take loads, so both opening the loads page with changes and adding a load
 * lead to a save first. Load saves and deletes go through the stock functions, which also refresh
 * the litres shown for the tank.
 */
#include "fleet/Tanks.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "fleet/Fuels.h"
#include "fleet/PurchaseInvoicePick.h"
#include "fleet/SideButtons.h"
#include "fleet/TankStock.h"
#include "platform/archive/Archive.h"
#include "platform/forms/AddAndChoose.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/DbGrid.h"
#include "masterdata/Launcher.h"

namespace fleet {

namespace {

ListSetup tankListSetup() {
  ListSetup s;
  s.query = form_DB->TableCisterne;
  s.source = form_DB->SourceCisterne;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare la cisterna?");
  s.defaultsKey = QStringLiteral("Cisterne");
  s.gridKey = QStringLiteral("frmGrigliaCisterne");
  return s;
}

// A null field gives 0, which the callers use for "no row" or "nothing linked".
int idOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? 0 : f.asInteger();
}

}  // namespace

// Points the shared load query at one tank, newest load first. A filter left over from earlier use
// is cleared, or it could hide loads of the new tank, and the query is closed before its SQL
// changes. With 0, a load whose tank is null isn't matched either.
void ShowLoadsOf(int tankId) {
  archive::Query& loads = *form_DB->TableCisterneCarico;
  loads.setFilter(QString());
  loads.close();
  loads.setSql(QStringLiteral("select * from CisterneCarico where Cisterna_ID = ") + QString::number(tankId) +
               QStringLiteral(" order by Data desc"));
  loads.open();
}

// ---- load form ----

TfrmModificaCisterneRighe::TfrmModificaCisterneRighe()
    : MasterRecordForm(form_DB->TableCisterneCarico, QStringLiteral("ID")) {
  setObjectName(QStringLiteral("frmModificaCisterneRighe"));
  setCaption(QStringLiteral("Modifica Cisterne"));
  setHelpContext(8400);
  resize(620, 260);
  forms::DataSource* load = form_DB->SourceCisterneCarico;
  forms::Builder ui(this);
  declareToolBar(ui, /*helpButton=*/false);
  DBEdit8 = ui.edit(QStringLiteral("DBEdit8"), QStringLiteral("Data"), load, QStringLiteral("Data"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Litri"), load, QStringLiteral("Litri"));
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Importo"), load, QStringLiteral("Importo"));
  auto invoice = ui.row();
  DBText1 = invoice.text(QStringLiteral("DBText1"), QStringLiteral("Fattura di Acquisto"), load,
                         QStringLiteral("FatturaDescrizione"));
  SpeedButton15 = SideButton(invoice, QStringLiteral("SpeedButton15"), QStringLiteral("Cerca"),
                             QStringLiteral("Cerca l'immagine della fattura"));
  SpeedButton4 = SideButton(invoice, QStringLiteral("SpeedButton4"), QStringLiteral("Apri"),
                            QStringLiteral("Apri la fattura di acquisto"));
  ui.stretch();
  // An amount or quantity of 0 counts as filled wherever the box shows it as text;
  // spdInserisciDettClick starts both at 0.
  setRequired({{DBEdit8, QStringLiteral("Attenzione manca la Data")},
               {DBEdit1, QStringLiteral("Attenzione manca l' Importo")},
               {DBEdit2, QStringLiteral("Attenzione mancano i Litri")}});
  watch({DBEdit8, DBEdit2, DBEdit1});
  forms::on(SpeedButton15, &QPushButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
}

void TfrmModificaCisterneRighe::FormShow() { DBEdit8->setFocus(); }

// Passes the shared tank query along, so the tank record behind this window shows the moved stock.
bool TfrmModificaCisterneRighe::storeRecord() { return SaveTankLoad(query(), *form_DB->TableCisterne); }

// Links the load to the purchase invoice picked by the user; without a pick the load isn't
// touched. The invoice is stored twice over: its ID, which SpeedButton4Click uses to find it
// again, and a descriptive text for the form and the grid. The text is a copy made now, and
// nothing here updates it if the invoice changes later.
void TfrmModificaCisterneRighe::SpeedButton15Click() {
  if (!PickPurchaseInvoice()) return;
  archive::Query& invoice = *form_DB->TableCercaFattureAcquisto;
  archive::Query& load = query();
  load.edit();
  load.fieldByName(QStringLiteral("Fattura_ID")).setValue(invoice.fieldByName(QStringLiteral("ID")).value());
  load.fieldByName(QStringLiteral("FatturaDescrizione"))
      .setAsString(LoadInvoiceText(invoice.fieldByName(QStringLiteral("Fornitore")).asString(),
                                   invoice.fieldByName(QStringLiteral("ProgressivoCarico")).value(),
                                   invoice.fieldByName(QStringLiteral("DataRegistrazione")).asDateTime().date()));
  // Set by hand because the invoice fields aren't among the watched boxes, so this change would
  // otherwise not count as one to be saved.
  modified = true;
}

// Opens the linked invoice. A load without one gives 0 and the click does nothing.
void TfrmModificaCisterneRighe::SpeedButton4Click() {
  const int invoiceId = idOf(query(), QStringLiteral("Fattura_ID"));
  if (invoiceId < 1) return;
  archive::Query& invoices = *form_DB->TableMovimentiCaricoTestata;
  // The invoices as the archive holds them now, not as this workstation read them.
  if (!invoices.active())
    invoices.open();
  else
    invoices.requery();
  // Besides testing that the invoice is there, locate leaves the shared query standing on it,
  // ready for the window opened below.
  if (!invoices.locate(QStringLiteral("Id"), invoiceId)) {
    forms::showMessage(QStringLiteral("La fattura non è visualizzabile, probabilmente è stata cancellata oppure si "
                                      "trova nello Storico!"),
                       QStringLiteral("Messaggio di avviso"));
    return;
  }
  shell::OpenWindow(shell::window::frmCarico, shell::ShowMode::Modal);
}

// ---- tank record ----

TfrmCisterneDettaglio::TfrmCisterneDettaglio() : MasterRecordForm(form_DB->TableCisterne) {
  setObjectName(QStringLiteral("frmCisterneDettaglio"));
  setCaption(QStringLiteral("Cisterne"));
  setHelpContext(8400);
  resize(720, 460);
  forms::DataSource* tank = form_DB->SourceCisterne;
  forms::Builder ui(this);
  declareToolBar(ui);
  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();

  forms::Builder head = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("   Testata   "));
  DBEdit9 = head.edit(QStringLiteral("DBEdit9"), QStringLiteral("Descrizione"), tank, QStringLiteral("Descrizione"));
  DBEdit5 = head.edit(QStringLiteral("DBEdit5"), QStringLiteral("Litri"), tank, QStringLiteral("Litri"));
  auto fuel = head.row();
  DBLookupComboBox4 = fuel.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Carburante"), tank,
                                  QStringLiteral("Carburante_ID"), form_DB->SourceCarburanti, QStringLiteral("ID"),
                                  QStringLiteral("Descrizione"));
  SpeedButton1 = SideButton(fuel, QStringLiteral("SpeedButton1"), QStringLiteral("+"),
                            QStringLiteral("Inserisci un nuovo tipo di carburante"));
  SpeedButton5 = SideButton(fuel, QStringLiteral("SpeedButton5"), QStringLiteral("..."),
                            QStringLiteral("Apri il tipo di carburante"));
  DBEdit6 = head.edit(QStringLiteral("DBEdit6"), QStringLiteral("Note"), tank, QStringLiteral("Note"));
  head.stretch();

  forms::Builder rows = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("   Carichi   "));
  auto bar = rows.toolBar(QStringLiteral("ToolBar2"));
  spdEliminaDett = bar.button(QStringLiteral("spdEliminaDett"), QStringLiteral("Elimina"));
  spdInserisciDett = bar.button(QStringLiteral("spdInserisciDett"), QStringLiteral("Aggiungi"));
  spdModificaDett = bar.button(QStringLiteral("spdModificaDett"), QStringLiteral("Modifica"),
                               QStringLiteral("Accedi alle modifiche dei Record"));
  DBGrid1 = rows.grid(QStringLiteral("DBGrid1"), form_DB->SourceCisterneCarico,
                      {{QStringLiteral("Data"), 100},
                       {QStringLiteral("Importo"), 100},
                       {QStringLiteral("Litri"), 100},
                       {QStringLiteral("FatturaDescrizione"), 380, QStringLiteral("Fattura")}});
  // The layout key joins form and grid name, which keeps it apart from the tank list's key,
  // frmGrigliaCisterne.
  core::AttachGridLayoutMenu(*DBGrid1, QStringLiteral("frmCisterneDettaglio_DBGrid1"), *form_DB->TableGriglie,
                             core::ComputerName);

  watch({DBEdit9, DBEdit5, DBEdit6});
  watchLookup(DBLookupComboBox4);
  // Notes that the description may have changed, so that storeRecord renames the tank in its
  // refuellings. Any key counts, even an arrow; the cost is at most a rename that writes the same
  // text. Returning false lets the key go on to the box.
  forms::onKeyDown(DBEdit9, [this](int, Qt::KeyboardModifiers) {
    descriptionTyped = true;
    return false;
  });
  forms::on(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
  forms::on(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  forms::on(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
  forms::on(spdInserisciDett, &QToolButton::clicked, this, [this] { spdInserisciDettClick(); });
  forms::on(spdModificaDett, &QToolButton::clicked, this, [this] { spdModificaDettClick(); });
  forms::on(spdEliminaDett, &QToolButton::clicked, this, [this] { spdEliminaDettClick(); });
  forms::on(DBGrid1, &forms::DbGrid::dblClick, this, [this] { spdModificaDettClick(); });
  // The clicked position is turned into a field name through the grid's own column, so the sort
  // follows the columns as the grid has them.
  forms::on(DBGrid1, &forms::DbGrid::titleClick, this, [this](int column) {
    forms::applyTitleClickSort(*form_DB->TableCisterneCarico, DBGrid1->column(column).fieldName);
  });
}

// The first page is brought up before the focus is set, because DBEdit9 lies on it and a box on a
// hidden page can't show the focus.
void TfrmCisterneDettaglio::FormShow() {
  showTestata();
  ShowLoadsOf(idOf(query(), QStringLiteral("Id")));
  DBEdit9->setFocus();
}

// A tank just stored has its final Id, so the load query is pointed at it; otherwise a load added
// next would go into a query selecting some other key.
void TfrmCisterneDettaglio::newRowStored() { ShowLoadsOf(idOf(query(), QStringLiteral("Id"))); }

// Goes back to the header page with the tab signals blocked, so a change made by the program isn't
// answered like a click of the user.
void TfrmCisterneDettaglio::showTestata() {
  const QSignalBlocker quiet(PageControl1);
  PageControl1->setCurrentIndex(0);
}

// A right click on the description counts as typing, since the box's context menu can paste or cut
// without a key press. The event still goes to the base class, so the click keeps its usual
// effect.
bool TfrmCisterneDettaglio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBEdit9 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    descriptionTyped = true;
  return MasterRecordForm::eventFilter(watched, event);
}

// Stops at the first empty box, in the order of the table. The header page is shown before the
// failure is reported, because the three boxes lie there and the save may have been started from
// the loads page. A quantity of 0 is text and passes; only an empty box fails.
bool TfrmCisterneDettaglio::checkRecord() {
  const RequiredBox checks[] = {{DBEdit9, QStringLiteral("Attenzione manca la Descrizione")},
                                {DBEdit5, QStringLiteral("Attenzione manca il numero dei litri")},
                                {DBLookupComboBox4, QStringLiteral("Attenzione manca il tipo di carburante")}};
  for (const RequiredBox& c : checks) {
    if (!BoxText(c.box).isEmpty()) continue;
    showTestata();
    return failCheck(c.box, c.message);
  }
  return true;
}

bool TfrmCisterneDettaglio::storeRecord() {
  archive::Query& tank = query();
  // Copied so that the callback and the test after the save work from the same answer.
  const bool rename = descriptionTyped;
  // The rename reads the description from the tank's row in the archive, so it belongs with the
  // post and not before it. The Id is read in the callback, as a new tank may get its number only
  // on being written.
  const bool saved = core::PostRecordWith(tank, QStringLiteral("Id"), [&] {
    if (rename) tank.connection()->execute(TankRenameSql(idOf(tank, QStringLiteral("Id"))));
  });
  // Cleared only after a successful save: when the save is refused the flag stays, and the next
  // attempt still renames.
  if (saved && rename) descriptionTyped = false;
  return saved;
}

// Gives up a tank that was already stored during its insertion. Pending changes are cancelled
// first, then the row is deleted through the list's own delete, so loads added meanwhile go with
// it.
void TfrmCisterneDettaglio::dropNewRecord() {
  archive::Query& tank = query();
  if (tank.state() != archive::DataSetState::Browse) tank.cancel();
  // Raises the global flag for as long as the delete runs. The destructor lowers it even when the
  // delete throws, so a later delete by the user isn't taken for a cancelled insert.
  struct Silent {
    Silent() { core::CancellingInsert = true; }
    ~Silent() { core::CancellingInsert = false; }
  } silent;
  frmGrigliaCisterne->spdEliminaClick();
}

// Index 1 is the loads page. Entering it with unsaved changes saves the tank first; if the save
// fails, the user is taken back to the header page, where the boxes to correct are. Without
// changes the page opens with no save.
void TfrmCisterneDettaglio::PageControl1Change(int index) {
  if (index != 1 || !modified) return;
  spdSalvaClick();
  if (saveFailed) showTestata();
}

void TfrmCisterneDettaglio::SpeedButton1Click() {
  forms::addAndChoose(DBLookupComboBox4, [] { frmGrigliaCarburanti->spdInserisciClick(); });
}

void TfrmCisterneDettaglio::SpeedButton5Click() { ShowFuelRecord(idOf(query(), QStringLiteral("Carburante_ID"))); }

void TfrmCisterneDettaglio::spdInserisciDettClick() {
  // A load hangs from a stored tank.
  if (!storedNew()) return;
  // The new row is prepared on the shared query before the editor opens, since the editor works on
  // the current row. The date starts as today at midnight.
  archive::Query& loads = *form_DB->TableCisterneCarico;
  loads.append();
  loads.fieldByName(QStringLiteral("Data")).setAsDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
  loads.fieldByName(QStringLiteral("Importo")).setAsFloat(0);
  loads.fieldByName(QStringLiteral("Litri")).setAsFloat(0);
  // The load editor has no box for the tank, so the link is set here. SaveTankLoad reads it to
  // know which stock to move; with no tank the load would move none and would be missing from this
  // tank's list.
  loads.fieldByName(QStringLiteral("Cisterna_ID")).setAsInteger(idOf(query(), QStringLiteral("Id")));
  frmModificaCisterneRighe->showForInsert();
}

// A double click on the grid arrives here too, so an empty list has to be turned away before the
// editor opens.
void TfrmCisterneDettaglio::spdModificaDettClick() {
  if (form_DB->TableCisterneCarico->recordCount() < 1) return;
  frmModificaCisterneRighe->showForEdit();
}

// Asks no question of its own. An empty load list is handled by DeleteTankLoad, which returns at
// once, and the tank query is passed so that the litres on the header page are read again.
void TfrmCisterneDettaglio::spdEliminaDettClick() { DeleteTankLoad(*form_DB->TableCisterneCarico, query()); }

// ---- tank list ----

TfrmGrigliaCisterne::TfrmGrigliaCisterne() : MasterListForm(tankListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaCisterne"));
  setCaption(QStringLiteral("Cisterne"));
  setHelpContext(8300);
  forms::Builder ui(this);
  declareToolBar(ui);
  Edit1 = ui.group(QStringLiteral("GroupBox1"), QStringLiteral("Filtra per "))
              .lineEdit(QStringLiteral("Edit1"), QStringLiteral("Descrizione"));
  setFilterBoxes({{Edit1, QStringLiteral("Descrizione")}});
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Descrizione"), 300}, {QStringLiteral("Litri"), 120}, {QStringLiteral("Note"), 300}});
  btnRequery = ui.button(QStringLiteral("btnRequery"), QStringLiteral("REquery"));
  btnRequery->hide();
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
}

MasterRecordForm& TfrmGrigliaCisterne::recordForm() { return *frmCisterneDettaglio; }

// Starts a new tank with an empty stock of 0 litres, which also satisfies the check on the litres
// box in the tank record.
void TfrmGrigliaCisterne::fillNewRow(archive::Query& query) {
  query.fieldByName(QStringLiteral("Litri")).setAsFloat(0);
}

// Points the load query at the tank the list stands on; an empty list passes 0, so no earlier
// tank's loads stay on show.
void TfrmGrigliaCisterne::btnRequeryClick() {
  archive::Query& tanks = query();
  ShowLoadsOf(tanks.isEmpty() ? 0 : idOf(tanks, QStringLiteral("Id")));
}

// The loads of a deleted tank are removed by a direct command, which the open load query doesn't
// notice, so it is read again here. A closed query is left closed.
void TfrmGrigliaCisterne::spdEliminaClick() {
  MasterListForm::spdEliminaClick();
  if (form_DB->TableCisterneCarico->active()) form_DB->TableCisterneCarico->requery();
}

// Takes the Id from the current row, so it has to run while the query still stands on the tank
// being deleted.
void TfrmGrigliaCisterne::deleteCascades(archive::Query& tanks) {
  DeleteLoadsOfTank(*tanks.connection(), idOf(tanks, QStringLiteral("Id")));
}

}  // namespace fleet
