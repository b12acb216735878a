/*
 * Lists the quotes, filters them by customer, number and date range, and opens the editor on a new
 * or existing one. List and editor share Table16, and LoadQuoteRows must run after the current
 * quote changes and before its rows are shown or deleted. A new quote stays a pending insert until
 * the editor saves it, and is cancelled here if that never happens. Deleting a quote removes its
 * rows first.
 */
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "sales/DocumentLists.h"
#include "sales/Numbering.h"
#include "sales/QuoteWindows.h"
#include "sales/Quotes.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

ListSetup quoteListSetup() {
  ListSetup s;
  s.query = form_DB->Table16;
  s.source = form_DB->Source16;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il preventivo?"_s;
  s.defaultsKey = u"PreventiviTestata"_s;
  s.gridKey = u"frmGrigliaPreventivi_Griglia"_s;
  s.clearBoxesOnAdd = false;
  return s;
}

}  // namespace

TfrmGrigliaPreventivi::TfrmGrigliaPreventivi() : MasterListForm(quoteListSetup()) {
  setObjectName(u"frmGrigliaPreventivi"_s);
  setCaption(u"Preventivi"_s);
  setHelpContext(4600);
  forms::Builder ui(this);
  declareToolBar(ui);
  btnRequery = ui.button("btnRequery", "REquery");
  btnRequery->hide();
  declareGrid(ui, u"DBGrid1"_s,
              {{"Cliente", 406}, {"Numero", 80}, {"Data", 75}, {"TotalePreventivo", 112, "Totale Preventivo"},
               {"Note", 146}});
  const DocumentFilterBoxes boxes = DeclareDocumentFilterBoxes(ui, /*escapeEmptiesTo=*/false);
  Edit1 = boxes.customer;
  Edit2 = boxes.number;
  maskDaData = boxes.from;
  maskAData = boxes.to;
  // Both date boxes filter the same field, one as the start and the other as the end of the range.
  setFilterBoxes({{Edit1, u"Cliente"_s}, {Edit2, u"Numero"_s}, {maskDaData, u"Data"_s}, {maskAData, u"Data"_s}});
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
}

MasterRecordForm& TfrmGrigliaPreventivi::recordForm() { return *frmPreventivi; }

QString TfrmGrigliaPreventivi::filterText() const {
  return CustomerNumberDateFilter(Edit1, Edit2, maskDaData, maskAData);
}

void TfrmGrigliaPreventivi::btnRequeryClick() { LoadQuoteRows(); }

void TfrmGrigliaPreventivi::spdInserisciClick() {
  archive::Query& q = query();
  q.setFilter(QString());
  // Also in the historic view the quote is numbered among this year's and
  // edited among the current quotes, dated today: a number after the shown
  // range repeats. Only its save stores it.
  const CurrentDocumentsView current(q, u"Table16"_s);
  BeginNewDocument(q, &NextQuoteNumber, u"PreventiTestata"_s);
  // Moves Table11 to the new quote, so that the rows of the quote shown before do not appear under
  // it.
  LoadQuoteRows();
  frmPreventivi->PageControl1->setCurrentIndex(0);
  frmPreventivi->showForInsert();
  // Closed however it closed, a quote never saved leaves nothing pending.
  if (q.state() == archive::DataSetState::Insert) q.cancel();
}

void TfrmGrigliaPreventivi::spdAvantiClick() {
  if (query().recordCount() < 1) return;
  frmPreventivi->PageControl1->setCurrentIndex(0);
  LoadQuoteRows();
  frmPreventivi->showForEdit();
  // The editor is a single shared window that remembers its tab, so it is put back on the header
  // for the next opening.
  frmPreventivi->PageControl1->setCurrentIndex(0);
}

// LoadQuoteRows clears any filter on Table11, so the loop meets every row of the quote. Each pass
// deletes the first row left, until none remain.
void TfrmGrigliaPreventivi::deleteCascades(archive::Query& query) {
  (void)query;
  LoadQuoteRows();
  archive::Query& rows = *form_DB->Table11;
  while (!rows.isEmpty()) {
    rows.first();
    rows.deleteRecord();
  }
  rows.setFilter(QString());
}

void TfrmGrigliaPreventivi::deleteRolledBack(archive::Query& query) {
  MasterListForm::deleteRolledBack(query);
  // The cascade had emptied the rows query, while the rollback kept the rows in the archive, so
  // they are read again.
  LoadQuoteRows();
}

void ShowQuoteList() {
  frmGrigliaPreventivi->clearFilterBoxes();
  frmGrigliaPreventivi->showModal();
}

}  // namespace sales
