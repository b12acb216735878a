/*
 * Shows the delivery runs, filters them, creates and opens them in the editor, deletes them and
 * closes their shipments. Adding and opening both pass through openRun, which first loads the
 * run's rows into TableSpedizioni, the query that the editor shows. Rules on settled periods, row
 * deletes and closing live in functions that take the connection, so the queries on screen have to
 * be reloaded after they run. The editor calls back into this window for the reload and for the
 * closing.
 */
#include "runs/DeliveryRunList.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/ErrorGuard.h"
#include "platform/forms/Prompts.h"
#include "runs/DeliveryRunEditor.h"
#include "runs/DeliveryRunRules.h"
#include "shipments/ShipmentState.h"
#include "shipments/StorageHoldForm.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace runs {

namespace {

ListSetup runsSetup() {
  ListSetup s;
  s.query = form_DB->TableDistinteUscita;
  s.source = form_DB->SourceDistinteUscita;
  s.deleteQuestion = u"Sei sicuro di voler eliminare la distinta ?"_s;
  s.gridKey = u"frmGrigliaDistinteUscita"_s;
  return s;
}

// The storage form's day charge on one hold just closed, unattended.
void priceHold(int holdId) {
  archive::Query& holds = *form_DB->TableGiacenze;
  // TableGiacenze is shared: a filter left on it could hide the one hold wanted here, and the
  // query is closed before its SQL is replaced.
  holds.setFilter(QString());
  holds.close();
  holds.setSql(u"select * from Giacenze where Id = "_s + QString::number(holdId));
  holds.open();
  // Set only while the storage form calculates, and put back on leaving the function, also by an
  // exception, so that the form is not left in batch mode for a user.
  const QScopedValueRollback<bool> batch(shipments::StorageBatchCalculation, true);
  shipments::frmModificaGiacenze->Button1Click();
  // Posted only when the calculation changed the hold.
  if (holds.modified()) core::PostRecord(holds, u"Id"_s);
}

}  // namespace

// Starts from the run's rows, so a row whose shipment does not exist drops out of the inner join.
// IdeDistintaRiga carries the row's own key beside the shipment's columns, which lets a caller
// address the row in the run and not the shipment. For run 12 the condition ends in "Distinta_id =
// 12", sorted by NumeroRiga.
QString RunRowViewSql(int runId) {
  return u"select Spedizioni.*,DistinteUscita_Righe.id as IdeDistintaRiga, DistinteUscita_Righe.NumeroRiga FROM "
         "DistinteUscita_Righe INNER JOIN Spedizioni ON DistinteUscita_Righe.Spedizione_id = Spedizioni.id where "
         "DistinteUscita_Righe.Distinta_id = "_s +
         QString::number(runId) + u" order by DistinteUscita_Righe.NumeroRiga"_s;
}

TfrmGrigliaDistinteUscita::TfrmGrigliaDistinteUscita() : MasterListForm(runsSetup()) {
  setObjectName(u"frmGrigliaDistinteUscita"_s);
  setCaption(u"Distinte di uscita"_s);
  setHelpContext(7500);
  setPlacement(Placement::Maximised);
  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, u"DBGrid1"_s,
              {{u"Data"_s, 90}, {u"Codice"_s, 90}, {u"Targa"_s, 90}, {u"Autista"_s, 180}, {u"Arrivo"_s, 180, u"Destinazione"_s}});
  DBGrid1->setToolTip(u"Le righe rosse indicano le distinte ancora Aperte"_s);
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    return row.asBoolean(u"Chiusa"_s) ? QColor(Qt::white) : QColor(Qt::red);
  });
  QAction* closing = new QAction(u"Chiudi le spedizioni non rese per la distinta"_s, PopupMenu1);
  closing->setObjectName(u"Chiudilaspedizioniperladistinta1"_s);
  // Puts the closing at the top of the popup. On an empty menu value(0) gives a null action, and
  // insertAction then appends.
  PopupMenu1->insertAction(PopupMenu1->actions().value(0), closing);
  forms::on(closing, &QAction::triggered, this, [this] { Chiudilaspedizioniperladistinta1Click(); });

  forms::Builder filters = ui.group("GroupBox1", "Filtra per ");
  filters.parentWidget()->setStyleSheet(u"QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }"_s);
  auto boxes = filters.row();
  Edit1 = boxes.lineEdit("Edit1", "Codice");
  Edit2 = boxes.lineEdit("Edit2", "Targa");
  Edit3 = boxes.lineEdit("Edit3", "Autista");
  maskDaData = boxes.dateEdit("maskDaData", "Dalla Data");
  maskAData = boxes.dateEdit("maskAData", "alla Data");
  for (QLineEdit* date : {static_cast<QLineEdit*>(maskDaData), static_cast<QLineEdit*>(maskAData)})
    date->setMinimumWidth(90);
  btnResetFiltri = boxes.button("btnResetFiltri", "Azzera Filtri");
  btnCerca = boxes.button("btnCerca", "Cerca");
  btnRequery = ui.button("btnRequery", "REquery");
  // Hidden, but its handler is the common reload that openRun, the closing and the editor call
  // directly.
  btnRequery->hide();
  for (QLineEdit* box : {Edit1, Edit2, Edit3, static_cast<QLineEdit*>(maskDaData), static_cast<QLineEdit*>(maskAData)})
    forms::onKeyDown(box, [this](int key, Qt::KeyboardModifiers) {
      // Both keys are needed: Key_Return is the main keyboard's and Key_Enter the keypad's.
      // Returning true marks the key as handled; other keys go on to the box.
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
      btnCercaClick();
      return true;
    });
  forms::on(btnCerca, &QPushButton::clicked, this, [this] { btnCercaClick(); });
  forms::on(btnResetFiltri, &QPushButton::clicked, this, [this] { btnResetFiltriClick(); });
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
}

MasterRecordForm& TfrmGrigliaDistinteUscita::recordForm() { return *frmModificaDistinteUscita; }

// Joins the filled boxes into one filter. A code and a start date give two conditions with " and "
// between them, a single one stands alone, and with all boxes empty the joined text is empty too,
// which lifts the filter.
void TfrmGrigliaDistinteUscita::btnCercaClick() {
  QStringList conditions;
  const QString texts = ListFilterText({{Edit1, u"Codice"_s}, {Edit2, u"Targa"_s}, {Edit3, u"Autista"_s}});
  if (!texts.isEmpty()) conditions << texts;
  // Both ends are inclusive: from the first date on (>=) and up to the second (<=).
  for (const QString& date : {RunDateCondition(maskDaData->text(), u">="_s), RunDateCondition(maskAData->text(), u"<="_s)})
    if (!date.isEmpty()) conditions << date;
  ApplyListFilter(query(), conditions.join(u" and "_s));
}

void TfrmGrigliaDistinteUscita::btnResetFiltriClick() {
  for (QLineEdit* box : {Edit1, Edit2, Edit3}) box->clear();
  maskDaData->setText(QString());
  maskAData->setText(QString());
  query().setFilter(QString());
}

void TfrmGrigliaDistinteUscita::spdInserisciClick() {
  // Emptied first, because a new run that does not match an old filter could be missing from the
  // list.
  btnResetFiltriClick();
  archive::Query& q = query();
  // Appended unstored: only the editor's save stores it (its rows' page
  // saves it first), coded by its own key unless a code is typed.
  q.insert();
  // The record is already in insert state, so a failure while filling it must cancel the insert
  // before the error goes on; otherwise the list would keep a half-filled run pending.
  try {
    // Midnight, so that the field holds a plain date: a run added at 15:30 gets today at 00:00.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    q.fieldByName(u"Chiusa"_s).setAsBoolean(false);
    q.fieldByName(u"Data"_s).setAsDateTime(today);
    q.fieldByName(u"DataInizioConsegne"_s).setAsDateTime(today);
    core::ApplyFieldDefaults(u"DistinteUscita"_s, q, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    q.cancel();
    throw;
  }
  openRun(true);
  // Closed however it closed, a run never saved leaves nothing pending.
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
}

void TfrmGrigliaDistinteUscita::spdAvantiClick() {
  if (query().recordCount() < 1) return;
  openRun(false);
}

// Rows are loaded before the editor appears, and it opens on the general page with empty filter
// boxes, because the same editor window is used again for each run and would still show what the
// previous one left.
void TfrmGrigliaDistinteUscita::openRun(bool isNew) {
  btnRequeryClick();
  TfrmModificaDistinteUscita& editor = *frmModificaDistinteUscita;
  editor.PageControl1->setCurrentIndex(0);
  editor.Edit1->clear();
  editor.Edit2->clear();
  form_DB->TableSpedizioni->setFilter(QString());
  if (isNew)
    editor.showForInsert();
  else
    editor.showForEdit();
  // A filter set on the shared query while the editor was open must not stay for the next window
  // that uses it.
  form_DB->TableSpedizioni->setFilter(QString());
}

void TfrmGrigliaDistinteUscita::btnRequeryClick() {
  // The test keeps a reload from building the editor just to empty its boxes. They are cleared
  // because the row filter is dropped below, and text left in them would no longer match the rows
  // shown.
  if (frmModificaDistinteUscita.created()) {
    frmModificaDistinteUscita->Edit1->clear();
    frmModificaDistinteUscita->Edit2->clear();
  }
  archive::Query& rows = *form_DB->TableSpedizioni;
  rows.setFilter(QString());
  rows.close();
  rows.setSql(RunRowViewSql(query().fieldByName(u"Id"_s).asInteger()));
  rows.open();
}

void TfrmGrigliaDistinteUscita::deleteCascades(archive::Query& q) {
  const int run = q.fieldByName(u"Id"_s).asInteger();
  // The check comes before the delete, so a refusal, which can only arrive as an exception since
  // no result is read, leaves the rows untouched. Where a save passes the changed fields, nullopt
  // here stands for the run being removed.
  RefuseChangingSettledPeriod(*form_DB->Connessione, run, std::nullopt);
  DeleteRunRows(*form_DB->Connessione, run);
}

void TfrmGrigliaDistinteUscita::Chiudilaspedizioniperladistinta1Click() {
  archive::Query& q = query();
  if (q.recordCount() < 1) return;
  // The question is skipped only while AskBeforeClosing is off, as the editor sets it during its
  // own closing button.
  if (AskBeforeClosing && !forms::askYesNo(u"Sei sicuro di voler chiudere le spedizioni ?"_s, u"Messaggio di avviso"_s))
    return;
  try {
    // priceHold is handed over as a callback, so the charge on a closed hold is posted as part of
    // the closing and is undone with it on failure.
    CloseRunShipments(*form_DB->Connessione, q.fieldByName(u"Id"_s).asInteger(), priceHold);
  } catch (...) {
    // Rolled back: the holds' query shows the archive again.
    if (form_DB->TableGiacenze->active()) form_DB->TableGiacenze->requery();
    btnRequeryClick();
    throw;
  }
  btnRequeryClick();
  // The shipment search may list shipments that were just closed; it is refreshed only if in use.
  if (form_DB->TableCercaSpedizioni->active()) form_DB->TableCercaSpedizioni->requery();
}

}  // namespace runs
