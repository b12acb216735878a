// The four tabs of the vehicle record: deadlines, fuel cards, costs and
// refuellings, each with its grid, its add, modify, delete and print.

#include <QColor>
#include <QDate>
#include <QTabWidget>
#include <QToolButton>

#include "core/DataModule.h"
#include "core/GridLayouts.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "fleet/Refuelling.h"
#include "fleet/VehicleRecord.h"
#include "fleet/VehicleRowForms.h"
#include "fleet/VehicleRules.h"
#include "platform/archive/Archive.h"
#include "platform/forms/DbGrid.h"

namespace fleet {

namespace {

QDateTime today() { return QDateTime(QDate::currentDate(), QTime(0, 0)); }

// A tab's "Aggiungi": a new row of the vehicle with its values, posted at
// once and shown on its form as new.
void addRow(archive::Query& rows, int vehicleId, const std::function<void(archive::Query&)>& values,
            MasterRecordForm& form) {
  rows.setFilter(QString());
  rows.append();
  rows.fieldByName(QStringLiteral("Vettura_ID")).setAsInteger(vehicleId);
  if (values) values(rows);
  if (!core::PostNewRecord(rows, QStringLiteral("Id"))) {
    rows.cancel();
    return;
  }
  form.showForInsert();
}

// A tab's "Elimina": after Yes to its question.
bool confirmDelete(archive::Query& rows, const QString& question) {
  if (rows.recordCount() < 1) return false;
  return forms::askYesNo(question, QStringLiteral("Messaggio di avviso"));
}

void print(archive::Query& rows, int report) {
  if (rows.isEmpty()) return;
  core::ReportNumber = report;
  form_DB->Button2Click();
}

struct TabButtons {
  const char* remove;
  const char* add;
  const char* print;
  const char* modify;
};

}  // namespace

void TfrmVettureDettaglio::declareRowTabs(forms::Pages& pages) {
  struct Tab {
    const char* page;
    const char* caption;
    TabButtons buttons;
    void (TfrmVettureDettaglio::*handlers[4])();
    forms::DbGrid** grid;
    const char* gridName;
    forms::DataSource* source;
    std::initializer_list<forms::GridColumn> columns;
  };
  const Tab tabs[] = {
      {"TabSheet2",
       "  Scadenze  ",
       {"spdEliminaDett", "spdInserisciDett", "SpeedButton1", "spdAvantiDett"},
       {&TfrmVettureDettaglio::spdEliminaDettClick, &TfrmVettureDettaglio::spdInserisciDettClick,
        &TfrmVettureDettaglio::SpeedButton1Click, &TfrmVettureDettaglio::spdAvantiDettClick},
       &DBGrid2,
       "DBGrid2",
       form_DB->SourceVettureScadenze,
       {{QStringLiteral("Descrizione"), 260, QStringLiteral("Scadenza")},
        {QStringLiteral("DataScadenza"), 110, QStringLiteral("Data Scadenza")},
        {QStringLiteral("DataAvviso"), 110, QStringLiteral("Data Avviso")},
        {QStringLiteral("Note"), 260}}},
      {"TabSheet3",
       "  Schede  ",
       {"SpeedButton2", "SpeedButton4", "SpeedButton5", "SpeedButton6"},
       {&TfrmVettureDettaglio::SpeedButton2Click, &TfrmVettureDettaglio::SpeedButton4Click,
        &TfrmVettureDettaglio::SpeedButton5Click, &TfrmVettureDettaglio::SpeedButton6Click},
       &DBGrid1,
       "DBGrid1",
       form_DB->SourceVettureSchede,
       {{QStringLiteral("Scheda"), 220},
        {QStringLiteral("Numero"), 160},
        {QStringLiteral("Pin"), 80},
        {QStringLiteral("Note"), 260}}},
      {"TabSheet4",
       "  Costi  ",
       {"SpeedButton18", "SpeedButton19", "SpeedButton23", "SpeedButton21"},
       {&TfrmVettureDettaglio::SpeedButton18Click, &TfrmVettureDettaglio::SpeedButton19Click,
        &TfrmVettureDettaglio::SpeedButton23Click, &TfrmVettureDettaglio::SpeedButton21Click},
       &DBGrid4,
       "DBGrid4",
       form_DB->SourceVettureCosti,
       {{QStringLiteral("Data"), 100},
        {QStringLiteral("TipologiaCosto"), 220, QStringLiteral("Tipologia")},
        {QStringLiteral("Importo"), 100},
        {QStringLiteral("Note"), 260}}},
      {"TabSheet5",
       "  Carburante  ",
       {"SpeedButton14", "SpeedButton15", "SpeedButton24", "SpeedButton17"},
       {&TfrmVettureDettaglio::SpeedButton14Click, &TfrmVettureDettaglio::SpeedButton15Click,
        &TfrmVettureDettaglio::SpeedButton24Click, &TfrmVettureDettaglio::SpeedButton17Click},
       &DBGrid3,
       "DBGrid3",
       form_DB->SourceVettureCarburante,
       {{QStringLiteral("Data"), 100},
        {QStringLiteral("Litri"), 90},
        {QStringLiteral("Importo"), 90},
        {QStringLiteral("Cisterna"), 180},
        {QStringLiteral("Note"), 240}}},
  };
  int index = 0;
  for (const Tab& tab : tabs) {
    forms::Builder page = pages.page(QString::fromLatin1(tab.page), QString::fromLatin1(tab.caption));
    QWidget* frame = new QWidget(page.parentWidget());
    page.place(frame, QStringLiteral("Frame%1").arg(index + 1));
    forms::Builder inside(frame);
    auto bar = inside.toolBar(QStringLiteral("ToolBar%1").arg(index + 3));
    const char* names[4] = {tab.buttons.remove, tab.buttons.add, tab.buttons.print, tab.buttons.modify};
    const char* captions[4] = {"Elimina", "Aggiungi", "Stampa", "Modifica"};
    for (int b = 0; b < 4; ++b) {
      QToolButton* button = bar.button(QString::fromLatin1(names[b]), QString::fromLatin1(captions[b]));
      forms::on(button, &QToolButton::clicked, this, [this, handler = tab.handlers[b]] { (this->*handler)(); });
    }
    forms::DbGrid* grid = inside.grid(QString::fromLatin1(tab.gridName), tab.source, tab.columns);
    *tab.grid = grid;
    core::AttachGridLayoutMenu(*grid, QStringLiteral("frmVettureDettaglio_") + QString::fromLatin1(tab.gridName),
                               *form_DB->TableGriglie, core::ComputerName);
    forms::on(grid, &forms::DbGrid::dblClick, this, [this, handler = tab.handlers[3]] { (this->*handler)(); });
    forms::on(grid, &forms::DbGrid::titleClick, this, [grid, source = tab.source](int column) {
      forms::applyTitleClickSort(*source->dataSet(), grid->column(column).fieldName);
    });
    frames[index++] = frame;
  }
  DBGrid2->setRowColour([](const forms::GridRow& row) {
    return DeadlineOverdue(row.value(QStringLiteral("DataAvviso")), row.asBoolean(QStringLiteral("Validato")),
                           QDate::currentDate())
               ? QColor(Qt::red)
               : QColor();
  });
  form_DB->TableVettureSchede->setDisplayTextHandler(QStringLiteral("Pin"), &MaskedPin);
}

// ---- deadlines ----

void TfrmVettureDettaglio::spdInserisciDettClick() {
  addRow(
      *form_DB->TableVettureScadenze, vehicleId(),
      [](archive::Query& q) {
        q.fieldByName(QStringLiteral("DataScadenza")).setAsDateTime(today());
        q.fieldByName(QStringLiteral("DataAvviso")).setAsDateTime(today());
        q.fieldByName(QStringLiteral("Validato")).setAsBoolean(false);
      },
      *frmVettureScadenze);
}

void TfrmVettureDettaglio::spdAvantiDettClick() {
  if (form_DB->TableVettureScadenze->recordCount() > 0) frmVettureScadenze->showForEdit();
}

void TfrmVettureDettaglio::spdEliminaDettClick() {
  archive::Query& rows = *form_DB->TableVettureScadenze;
  if (confirmDelete(rows, QStringLiteral("Sei sicuro di voler eliminare la scadenza?")))
    core::DeleteRecord(rows, QStringLiteral("ID"));
}

void TfrmVettureDettaglio::SpeedButton1Click() { print(*form_DB->TableVettureScadenze, 49); }

// ---- fuel cards ----

void TfrmVettureDettaglio::SpeedButton4Click() {
  addRow(*form_DB->TableVettureSchede, vehicleId(), {}, *frmVettureSchede);
}

void TfrmVettureDettaglio::SpeedButton6Click() {
  if (form_DB->TableVettureSchede->recordCount() > 0) frmVettureSchede->showForEdit();
}

void TfrmVettureDettaglio::SpeedButton2Click() {
  archive::Query& rows = *form_DB->TableVettureSchede;
  if (confirmDelete(rows, QStringLiteral("Sei sicuro di voler eliminare la Scheda?")))
    core::DeleteRecord(rows, QStringLiteral("ID"));
}

void TfrmVettureDettaglio::SpeedButton5Click() { print(*form_DB->TableVettureSchede, 50); }

// ---- costs ----

void TfrmVettureDettaglio::SpeedButton19Click() {
  addRow(
      *form_DB->TableVettureCosti, vehicleId(),
      [](archive::Query& q) { q.fieldByName(QStringLiteral("Data")).setAsDateTime(today()); }, *frmVettureCosti);
  btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton21Click() {
  if (form_DB->TableVettureCosti->recordCount() < 1) return;
  frmVettureCosti->showForEdit();
  btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton18Click() {
  archive::Query& rows = *form_DB->TableVettureCosti;
  if (!confirmDelete(rows, QStringLiteral("Sei sicuro di voler eliminare il Costo ?"))) return;
  core::DeleteRecord(rows, QStringLiteral("ID"));
  btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton23Click() { print(*form_DB->TableVettureCosti, 44); }

// ---- refuellings ----

void TfrmVettureDettaglio::SpeedButton15Click() {
  archive::Query& car = query();
  archive::Query& rows = *form_DB->TableVettureCarburante;
  const int id = vehicleId();
  rows.setFilter(QString());
  rows.append();
  rows.fieldByName(QStringLiteral("Vettura_ID")).setAsInteger(id);
  rows.fieldByName(QStringLiteral("Carburante_id")).setValue(car.fieldByName(QStringLiteral("Carburante_id")).value());
  rows.fieldByName(QStringLiteral("Data")).setAsDateTime(today());
  rows.fieldByName(QStringLiteral("Litri")).setAsFloat(0);
  rows.fieldByName(QStringLiteral("Importo")).setAsFloat(0);
  if (TanksInUse(*form_DB->Connessione)) frmSceltaCisterna->showModal();
  const QVariant odometer = LatestOdometer(*form_DB->Connessione, id);
  if (!odometer.isNull()) rows.fieldByName(QStringLiteral("KmArrivo")).setValue(odometer);
  if (!core::PostNewRecord(rows, QStringLiteral("Id"))) {
    rows.cancel();
    return;
  }
  frmVettureCarburante->showForInsert();
  btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton17Click() {
  if (form_DB->TableVettureCarburante->recordCount() < 1) return;
  frmVettureCarburante->showForEdit();
  btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton14Click() {
  archive::Query& rows = *form_DB->TableVettureCarburante;
  if (!confirmDelete(rows, QStringLiteral("Sei sicuro di voler eliminare il Carburante ?"))) return;
  DeleteRefuelling(rows, *form_DB->TableCisterne, TanksInUse(*form_DB->Connessione));
  btnTotaliClick();
}

void TfrmVettureDettaglio::SpeedButton24Click() { print(*form_DB->TableVettureCarburante, 45); }

}  // namespace fleet
