// The four tabs of the vehicle record: deadlines, fuel cards, costs and
// refuellings, each with its grid, its add, modify, delete and print.

#include <QColor>
#include <QDate>
#include <QTabWidget>
#include <QToolButton>

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "fleet/Refuelling.h"
#include "fleet/RowTabs.h"
#include "fleet/VehicleRecord.h"
#include "fleet/VehicleRowForms.h"
#include "fleet/VehicleRules.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"

namespace fleet {

namespace {

// Midnight of the current day, so that new rows hold a plain date without a time of day.
QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

}  // namespace

// Declares the four tabs from one table of names and handlers. In each tab the button names and
// the handlers are matched by position, in the order delete, add, print, modify. Moving an entry
// in one list but not in the other would make a button do another button's job.
void TfrmVettureDettaglio::declareRowTabs(forms::Pages& pages) {
  const auto tab = [this, &pages](const char* page, const char* caption, std::array<const char*, 4> names,
                                  std::array<void (TfrmVettureDettaglio::*)(), 4> handlers, const char* gridName,
                                  forms::DataSource* source, QList<forms::GridColumn> columns) {
    RowTab rowTab;
    rowTab.page = QString::fromLatin1(page);
    rowTab.caption = QString::fromLatin1(caption);
    for (std::size_t b = 0; b < 4; ++b) {
      rowTab.buttons[b] = QString::fromLatin1(names[b]);
      // The handler is copied into the lambda, because b and the handlers array are gone by the
      // time a button is clicked.
      rowTab.actions[b] = [this, handler = handlers[b]] { (this->*handler)(); };
    }
    rowTab.gridName = QString::fromLatin1(gridName);
    // Gives keys such as frmVettureDettaglio_DBGrid2. The form name is needed because other
    // windows, the fleet list among them, also have a DBGrid1.
    rowTab.gridKey = QStringLiteral("frmVettureDettaglio_") + rowTab.gridName;
    rowTab.source = source;
    rowTab.columns = std::move(columns);
    return DeclareRowTab(pages, this, rowTab);
  };
  // The order here is the order of the tabs, and the grids array below has to follow it.
  const DeclaredRowTab tabs[] = {
      tab("TabSheet2", "  Scadenze  ", {"spdEliminaDett", "spdInserisciDett", "SpeedButton1", "spdAvantiDett"},
          {&TfrmVettureDettaglio::spdEliminaDettClick, &TfrmVettureDettaglio::spdInserisciDettClick,
           &TfrmVettureDettaglio::SpeedButton1Click, &TfrmVettureDettaglio::spdAvantiDettClick},
          "DBGrid2", form_DB->SourceVettureScadenze,
          {{QStringLiteral("Descrizione"), 260, QStringLiteral("Scadenza")},
           {QStringLiteral("DataScadenza"), 110, QStringLiteral("Data Scadenza")},
           {QStringLiteral("DataAvviso"), 110, QStringLiteral("Data Avviso")},
           {QStringLiteral("Note"), 260}}),
      tab("TabSheet3", "  Schede  ", {"SpeedButton2", "SpeedButton4", "SpeedButton5", "SpeedButton6"},
          {&TfrmVettureDettaglio::SpeedButton2Click, &TfrmVettureDettaglio::SpeedButton4Click,
           &TfrmVettureDettaglio::SpeedButton5Click, &TfrmVettureDettaglio::SpeedButton6Click},
          "DBGrid1", form_DB->SourceVettureSchede,
          {{QStringLiteral("Scheda"), 220},
           {QStringLiteral("Numero"), 160},
           {QStringLiteral("Pin"), 80},
           {QStringLiteral("Note"), 260}}),
      tab("TabSheet4", "  Costi  ", {"SpeedButton18", "SpeedButton19", "SpeedButton23", "SpeedButton21"},
          {&TfrmVettureDettaglio::SpeedButton18Click, &TfrmVettureDettaglio::SpeedButton19Click,
           &TfrmVettureDettaglio::SpeedButton23Click, &TfrmVettureDettaglio::SpeedButton21Click},
          "DBGrid4", form_DB->SourceVettureCosti,
          {{QStringLiteral("Data"), 100},
           {QStringLiteral("TipologiaCosto"), 220, QStringLiteral("Tipologia")},
           {QStringLiteral("Importo"), 100},
           {QStringLiteral("Note"), 260}}),
      tab("TabSheet5", "  Carburante  ", {"SpeedButton14", "SpeedButton15", "SpeedButton24", "SpeedButton17"},
          {&TfrmVettureDettaglio::SpeedButton14Click, &TfrmVettureDettaglio::SpeedButton15Click,
           &TfrmVettureDettaglio::SpeedButton24Click, &TfrmVettureDettaglio::SpeedButton17Click},
          "DBGrid3", form_DB->SourceVettureCarburante,
          {{QStringLiteral("Data"), 100},
           {QStringLiteral("Litri"), 90},
           {QStringLiteral("Importo"), 90},
           {QStringLiteral("Cisterna"), 180},
           {QStringLiteral("Note"), 240}}),
  };
  // Ordered by tab and not by number: i = 2 is Costi, so frames[2] and DBGrid4 go together. An
  // index here is one less than the tab's index in PageControl1, where the general tab is 0.
  forms::DbGrid** grids[] = {&DBGrid2, &DBGrid1, &DBGrid4, &DBGrid3};
  for (int i = 0; i < 4; ++i) {
    frames[i] = tabs[i].frame;
    *grids[i] = tabs[i].grid;
  }
  // The colour depends on the warning date DataAvviso, not on the due date, and on whether the
  // deadline is marked Validato. The date is asked for on each call, so a window left open past
  // midnight goes by the new day. An invalid QColor leaves the row in its normal colours.
  DBGrid2->setRowColour([](const forms::GridRow& row) {
    return DeadlineOverdue(row.value(QStringLiteral("DataAvviso")), row.asBoolean(QStringLiteral("Validato")),
                           QDate::currentDate())
               ? QColor(Qt::red)
               : QColor();
  });
  // The handler sits on the query and not on the grid, so it concerns the text shown for Pin
  // wherever this shared query is displayed.
  form_DB->TableVettureSchede->setDisplayTextHandler(QStringLiteral("Pin"), &MaskedPin);
}

// ---- deadlines ----

void TfrmVettureDettaglio::spdInserisciDettClick() {
  // The lambda fills in the defaults of the new deadline. Validato is set to false explicitly
  // because the row colouring reads it as a boolean.
  AddOwnedRow(
      *form_DB->TableVettureScadenze, QStringLiteral("Vettura_ID"), *this,
      [](archive::Query& q) {
        q.fieldByName(QStringLiteral("DataScadenza")).setAsDateTime(today());
        q.fieldByName(QStringLiteral("DataAvviso")).setAsDateTime(today());
        q.fieldByName(QStringLiteral("Validato")).setAsBoolean(false);
      },
      *frmVettureScadenze);
}

void TfrmVettureDettaglio::spdAvantiDettClick() {
  // With no rows there is no current deadline to edit, so the form stays closed.
  if (form_DB->TableVettureScadenze->recordCount() > 0) frmVettureScadenze->showForEdit();
}

void TfrmVettureDettaglio::spdEliminaDettClick() {
  archive::Query& rows = *form_DB->TableVettureScadenze;
  // A deadline carries no amount for the vehicle's totals, so this delete stands alone, unlike
  // that of a cost.
  if (ConfirmRowDelete(rows, QStringLiteral("Sei sicuro di voler eliminare la scadenza?")))
    core::DeleteRecord(rows, QStringLiteral("ID"));
}

void TfrmVettureDettaglio::SpeedButton1Click() { PrintRows(*form_DB->TableVettureScadenze, 49); }

// ---- fuel cards ----

void TfrmVettureDettaglio::SpeedButton4Click() {
  // The empty braces mean that this tab supplies no default values for a new card.
  AddOwnedRow(*form_DB->TableVettureSchede, QStringLiteral("Vettura_ID"), *this, {}, *frmVettureSchede);
}

void TfrmVettureDettaglio::SpeedButton6Click() {
  if (form_DB->TableVettureSchede->recordCount() > 0) frmVettureSchede->showForEdit();
}

void TfrmVettureDettaglio::SpeedButton2Click() {
  archive::Query& rows = *form_DB->TableVettureSchede;
  if (ConfirmRowDelete(rows, QStringLiteral("Sei sicuro di voler eliminare la Scheda?")))
    core::DeleteRecord(rows, QStringLiteral("ID"));
}

void TfrmVettureDettaglio::SpeedButton5Click() { PrintRows(*form_DB->TableVettureSchede, 50); }

// ---- costs ----

void TfrmVettureDettaglio::SpeedButton19Click() {
  // The cost form comes first and the reread after it; the other way round the window would go on
  // showing the totals from before the new cost.
  AddOwnedRow(
      *form_DB->TableVettureCosti, QStringLiteral("Vettura_ID"), *this,
      [](archive::Query& q) { q.fieldByName(QStringLiteral("Data")).setAsDateTime(today()); }, *frmVettureCosti);
  showStoredTotals();
}

void TfrmVettureDettaglio::SpeedButton21Click() {
  if (form_DB->TableVettureCosti->recordCount() < 1) return;
  frmVettureCosti->showForEdit();
  showStoredTotals();
}

void TfrmVettureDettaglio::SpeedButton18Click() {
  archive::Query& rows = *form_DB->TableVettureCosti;
  if (!ConfirmRowDelete(rows, QStringLiteral("Sei sicuro di voler eliminare il Costo ?"))) return;
  // Read before anything is deleted, so the totals are stored for the vehicle whose cost the user
  // confirmed.
  const int vehicle = recordId();
  // The cost and the vehicle's totals go together.
  try {
    // The delete must come before the totals, which are worked out from the rows still stored.
    // With costs of 100 and 40, deleting the 40 stores 100; in the reverse order 140 would stay on
    // the vehicle.
    core::RunAtomically(rows, QStringLiteral("ID"), [&] {
      core::DeleteRecord(rows, QStringLiteral("ID"));
      StoreVehicleTotals(*form_DB->Connessione, vehicle);
    });
  } catch (...) {
    // The row is reread after a failure too, so the window shows what the database holds, and the
    // same exception then goes on to the caller.
    showStoredTotals();
    throw;
  }
  showStoredTotals();
}

void TfrmVettureDettaglio::showStoredTotals() { core::RereadRow(query(), QStringLiteral("Id"), recordId()); }

void TfrmVettureDettaglio::SpeedButton23Click() { PrintRows(*form_DB->TableVettureCosti, 44); }

// ---- refuellings ----

void TfrmVettureDettaglio::SpeedButton15Click() {
  // A refuelling hangs from a stored vehicle.
  if (!storedNew()) return;
  // From here the new row stays pending while it is filled, through the tank choice, until the
  // refuelling form takes over. The vehicle's id is read after storedNew, since a new vehicle has
  // to be stored before its id can be used as a link.
  archive::Query& car = query();
  archive::Query& rows = *form_DB->TableVettureCarburante;
  const int id = recordId();
  // A filter left on the query could hide the new row, which need not match it.
  rows.setFilter(QString());
  rows.append();
  rows.fieldByName(QStringLiteral("Vettura_ID")).setAsInteger(id);
  // Copied as a raw value, so an unset fuel stays unset instead of turning into 0.
  rows.fieldByName(QStringLiteral("Carburante_id")).setValue(car.fieldByName(QStringLiteral("Carburante_id")).value());
  rows.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
  rows.fieldByName(QStringLiteral("Litri")).setAsFloat(0);
  rows.fieldByName(QStringLiteral("Importo")).setAsFloat(0);
  // The tank choice appears only where tanks are in use; it is modal, so the steps below wait for
  // it.
  if (TanksInUse(*form_DB->Connessione)) frmSceltaCisterna->showModal();
  // The latest known reading is offered as KmArrivo: if it is 84200, the form opens with 84200.
  // Without any reading the field stays empty, because 0 would look like a real one.
  const QVariant odometer = LatestOdometer(*form_DB->Connessione, id);
  if (!odometer.isNull()) rows.fieldByName(QStringLiteral("KmArrivo")).setValue(odometer);
  frmVettureCarburante->showForInsert();
  showStoredTotals();
}

void TfrmVettureDettaglio::SpeedButton17Click() {
  // Without a refuelling there is neither a row to edit nor a total that could have changed.
  if (form_DB->TableVettureCarburante->recordCount() < 1) return;
  frmVettureCarburante->showForEdit();
  showStoredTotals();
}

void TfrmVettureDettaglio::SpeedButton14Click() {
  archive::Query& rows = *form_DB->TableVettureCarburante;
  if (!ConfirmRowDelete(rows, QStringLiteral("Sei sicuro di voler eliminare il Carburante ?"))) return;
  try {
    // DeleteRefuelling also receives the tank query and whether tanks are in use, because a
    // refuelling may have drawn on a tank's stock. The totals are reread on success and on failure
    // alike.
    DeleteRefuelling(rows, *form_DB->TableCisterne, TanksInUse(*form_DB->Connessione));
  } catch (...) {
    showStoredTotals();
    throw;
  }
  showStoredTotals();
}

void TfrmVettureDettaglio::SpeedButton24Click() { PrintRows(*form_DB->TableVettureCarburante, 45); }

}  // namespace fleet
