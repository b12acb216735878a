// The billing of the invoice editor: the group "Importa da un Borderau" and
// the detail list's "Elimina" on "Dettaglio", the fee rows on "Righe", and
// the dialog that takes in bordereaux by date.
#include "sales/BillingWindows.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "sales/Billing.h"
#include "core/FilterConditions.h"
#include "sales/DocumentEditing.h"
#include "sales/FeeRows.h"
#include "sales/InvoiceEditor.h"
#include "sales/RowEditors.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// Dereferenced afresh on each call, so nothing here holds a reference to the connection or the
// header query across calls.
archive::Connection& db() { return *form_DB->Connessione; }
archive::Query& header() { return *form_DB->Table3; }

const QString kNotice = u"Messaggio di avviso"_s;
const QString kSaveFirst = u"Attenzione è necessario salvare la fattura prima di inserirci i riferimenti al Borderau"_s;
const QString kDone = u"Importazione terminata"_s;

// An empty query gives 0, which the handlers below treat as "nothing picked" through their <= 0
// tests, so no separate check for an empty list is needed.
int currentId(archive::Query& q, const QString& key) { return q.isEmpty() ? 0 : q.fieldByName(key).asInteger(); }

// A billing into the invoice or a removal from it; an invoice another
// workstation deleted is told and its editor closed, and false.
bool billed(const std::function<void()>& work) { return core::RunOnRecord(header(), work); }

// The keys of the rows the list shows, first to last (its filter applies).
std::vector<int> listedIds(archive::Query& list) {
  // A closed list gives no keys, and the billing is then called with an empty vector. The ids are
  // copied out because the billing must not depend on the cursor of a list that is requeried
  // afterwards.
  std::vector<int> ids;
  if (!list.active()) return ids;
  // Walks the shared query itself and leaves its cursor at the end: a caller that needs the
  // current row has to read it before this call.
  for (list.first(); !list.eof(); list.next()) ids.push_back(list.fieldByName(u"Id"_s).asInteger());
  return ids;
}

// Every intake and removal stores the invoice's detail at once: on an
// invoice already sent, only after the question.
bool mayChangeBilling() { return ConfirmWriteOnExported(header(), false); }

}  // namespace

// Fills the widget pointers that connectIntake dereferences, so it has to run before it. The three
// toolbar buttons connected there (SpeedButton12, 21 and 25) are not made here.
void TForm7::declareIntake(forms::Builder& ui) {
  auto group = ui.group("GroupBox4", "Importa da un Borderau");
  auto bordereaux = group.row();
  DBLookupComboBox1 =
      bordereaux.lookup("DBLookupComboBox1", "Borderau", form_DB->SourceBorderauFattura, "ID", "Scelta");
  BitBtn3 = bordereaux.button("BitBtn3", "Importa tutti i borderau");
  BitBtn5 = bordereaux.button("BitBtn5", "Importa per data");
  BitBtn4 = bordereaux.button("BitBtn4", "Importa i dati come cliente esterno");
  auto billed = group.row();
  DBGrid5 = billed.grid("DBGrid5", form_DB->SourceFatturaBorderau, {{u"Codice"_s, 120}, {u"Data"_s, 90}});
  DBGrid5->setMaximumHeight(110);
  BitBtn1 = billed.button("BitBtn1", "Elimina Riga");
  auto holds = group.row();
  BitBtn2 = holds.button("BitBtn2", "Importa le Giacenze non fatturate");
  Edit1 = holds.lineEdit("Edit1", "Codice giac.");
  Button1 = holds.button("Button1", "Importa");
  auto orders = group.row();
  DBLookupComboBox3 = orders.lookup("DBLookupComboBox3", "Ordine di ritiro", form_DB->SourceOrdineRitiroFattura, "ID",
                                    "Scelta");
  BitBtn6 = orders.button("BitBtn6", "Importa tutti gli ordini di ritiro");
}

void TForm7::connectIntake() {
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  forms::on(DBLookupComboBox3, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox3Click(); });
  // Pairs the plain buttons with member functions of the same signature, so that one loop can
  // connect them; a button with another signal or a handler with arguments needs its own line.
  const std::pair<QPushButton*, void (TForm7::*)()> buttons[] = {
      {BitBtn1, &TForm7::BitBtn1Click}, {BitBtn2, &TForm7::BitBtn2Click}, {BitBtn3, &TForm7::BitBtn3Click},
      {BitBtn4, &TForm7::BitBtn4Click}, {BitBtn5, &TForm7::BitBtn5Click}, {BitBtn6, &TForm7::BitBtn6Click},
      {Button1, &TForm7::Button1Click}};
  // The handler is copied into the lambda by an init-capture, because the table is a local that is
  // gone by the time a button is clicked.
  for (const auto& [button, handler] : buttons)
    forms::on(button, &QPushButton::clicked, this, [this, handler = handler] { (this->*handler)(); });
  // Enter in the code box does the same as the button "Importa" beside it.
  forms::on(Edit1, &QLineEdit::returnPressed, this, [this] { Button1Click(); });
  forms::on(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
  forms::on(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
  forms::on(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton25Click(); });
}

// The lists of the tab after an intake or a removal, and the detail totals.
void TForm7::refreshIntake() {
  // Lists that are closed stay closed: a requery is asked of the active ones alone.
  if (form_DB->TableBorderau->active()) form_DB->TableBorderau->requery();
  for (archive::Query* q : {form_DB->TableFatturaDettaglio_Righe, form_DB->TableFatturaBorderau,
                            form_DB->TableBorderauFattura, form_DB->TableOrdineRitiroFattura})
    if (q->active()) q->requery();
  // Comes after the requery of TableFatturaDettaglio_Righe, so that the totals follow rows already
  // read again.
  btnTotaliDettaglioClick();
}

// Takes the bordereau from the current row of the shared query, not from the combo box. That is
// why the date dialog can call this method from its own grid, which stands on the same query.
void TForm7::DBLookupComboBox1Click() {
  const int bordereau = currentId(*form_DB->TableBorderauFattura, u"Id"_s);
  if (bordereau <= 0 || invoiceId() <= 0) {
    forms::showMessage(kSaveFirst, kNotice);
    return;
  }
  // The question is put before the work starts, so a refusal leaves both the archive and the lists
  // as they were.
  if (!mayChangeBilling()) return;
  if (!billed([&] { BillBordereau(db(), invoiceId(), bordereau); })) return;
  refreshIntake();
}

// Bills the bordereaux the list shows at this moment, not those of the customer at large. If the
// dialog's date filter leaves 3 of 10 rows, listedIds returns 3 keys and the other 7 stay
// unbilled. The date dialog relies on this and calls the method with its filter set.
void TForm7::BitBtn3Click() {
  if (invoiceId() <= 0 || !mayChangeBilling()) return;
  if (!billed([&] {
        BillBordereauxAndLooseShipments(db(), invoiceId(), header().fieldByName(u"Cliente_ID"_s).asInteger(),
                                        listedIds(*form_DB->TableBorderauFattura));
      }))
    return;
  refreshIntake();
  forms::showMessage(kDone, kNotice);
}

void TForm7::BitBtn4Click() {
  if (invoiceId() <= 0 || !mayChangeBilling()) return;
  // Two outcomes must be told apart: billed returns false when the invoice itself is gone, which
  // the user has already been told, while found stays false when the work ran without finding the
  // customer's code. Only the second gets the message below.
  bool found = false;
  const int customer = header().fieldByName(u"Cliente_ID"_s).asInteger();
  if (!billed([&] { found = BillExternalCustomer(db(), invoiceId(), customer); })) return;
  if (!found) {
    forms::showMessage(u"Attenzione non si trova il codice Cliente!"_s, u"Messaggio di errore"_s);
    return;
  }
  refreshIntake();
  forms::showMessage(kDone, kNotice);
}

void TForm7::BitBtn5Click() {
  // With nothing to import the dialog is not opened. Once open, it works on this same query.
  if (form_DB->TableBorderauFattura->isEmpty()) return;
  frmImportaBorderauPerData->showModal();
}

void TForm7::BitBtn1Click() {
  // The key is that of the row in TableFatturaBorderau, the link between invoice and bordereau,
  // and not the key of the bordereau; RemoveBilledBordereau expects the link.
  const int link = currentId(*form_DB->TableFatturaBorderau, u"Id"_s);
  if (link <= 0 || !mayChangeBilling()) return;
  modified = true;
  if (!billed([&] { RemoveBilledBordereau(db(), link); })) return;
  refreshIntake();
}

void TForm7::SpeedButton12Click() {
  archive::Query& lines = *form_DB->TableFatturaDettaglio_Righe;
  // The tests run left to right and stop at the first failure: a No to the deletion spares the
  // user the second question about an invoice already sent.
  if (lines.isEmpty() || !forms::askYesNo(u"Sei sicuro di voler eliminare il record ?"_s, kNotice) ||
      !mayChangeBilling())
    return;
  // Read before the cursor moves below; after moveBy the same field would give the neighbour's key
  // and the wrong line would be removed.
  const int line = lines.fieldByName(u"IDX"_s).asInteger();
  // The row the list rests on afterwards: the one before, or after.
  QVariant neighbour;
  // On row 3 of 5 the cursor goes to row 2, on row 1 it goes to row 2 as well. With a single row
  // there is no neighbour: the variant stays null and the locate at the end is skipped.
  if (lines.recordCount() > 1) {
    lines.moveBy(lines.recNo() > 1 ? -1 : 1);
    neighbour = lines.fieldByName(u"IDX"_s).value();
  }
  if (!billed([&] { RemoveDetailLine(db(), line); })) return;
  refreshIntake();
  // The requery in refreshIntake loses the position, so the neighbour is found again by its key,
  // which does not depend on row numbers.
  if (!neighbour.isNull()) lines.locate(u"IDX"_s, neighbour);
}

void TForm7::BitBtn2Click() {
  if (invoiceId() <= 0 || !mayChangeBilling()) return;
  if (!billed([&] { BillClosedStorageHolds(db(), invoiceId(), header().fieldByName(u"Cliente_ID"_s).asInteger()); }))
    return;
  refreshIntake();
}

void TForm7::Button1Click() {
  // The text is tested as typed, without trimming. An empty box ends here silently, before the
  // question about a sent invoice.
  if (Edit1->text().isEmpty() || invoiceId() <= 0 || !mayChangeBilling()) return;
  HoldsBilled holds;
  if (!billed([&] {
        holds = BillStorageHoldsWithCode(db(), invoiceId(), header().fieldByName(u"Cliente_ID"_s).asInteger(),
                                         Edit1->text());
      }))
    return;
  // Holds left open come first, even when others were billed. One billed and one open: the message
  // names the open one and the box is cleared. None billed and one open: same message, but the
  // code stays for another try. None of either: "Codice non trovato", and the code stays.
  if (!holds.leftOpen.isEmpty())
    forms::showMessage(OpenHoldsLeftOutMessage(holds.leftOpen), kNotice);
  else if (holds.billed == 0)
    forms::showMessage(u"Codice non trovato"_s, kNotice);
  if (holds.billed > 0) Edit1->clear();
  // Runs whatever the count was, so the lists are read again even when no hold was billed.
  refreshIntake();
}

void TForm7::DBLookupComboBox3Click() {
  // Same path as the bordereau pick, with the current row of the pickup-order list: both keys are
  // checked, then the question, the work and the refresh.
  const int order = currentId(*form_DB->TableOrdineRitiroFattura, u"Id"_s);
  if (order <= 0 || invoiceId() <= 0) {
    forms::showMessage(kSaveFirst, kNotice);
    return;
  }
  if (!mayChangeBilling()) return;
  if (!billed([&] { BillPickupOrder(db(), invoiceId(), order); })) return;
  refreshIntake();
}

void TForm7::BitBtn6Click() {
  if (invoiceId() <= 0 || !mayChangeBilling()) return;
  // As with the bordereaux, the filter of the list decides which orders are taken.
  if (!billed([&] { BillPickupOrders(db(), invoiceId(), listedIds(*form_DB->TableOrdineRitiroFattura)); })) return;
  refreshIntake();
  forms::showMessage(kDone, kNotice);
}

void TForm7::SpeedButton21Click() { addFeeRow(true); }
void TForm7::SpeedButton25Click() { addFeeRow(false); }

// An invoice row of the fee priced from the options, then the row editor on
// it: its save stores it with the invoice's totals.
void TForm7::addFeeRow(bool transport) {
  // A refusal ends here, before anything is appended to Table4, so no half-made row is left
  // behind.
  if (!frmModificaFatture->confirmNewRow()) return;
  // The fee row is dated with the invoice's own date, read from the header, and not with today's.
  AppendFeeRow(*form_DB->Table4, {transport ? FeeKind::Transport : FeeKind::Collection, FeeDocument::Invoice,
                                  invoiceId(), header().fieldByName(u"Data"_s).asDateTime().date()});
  frmModificaFatture->showNewRow();
}

TfrmImportaBorderauPerData::TfrmImportaBorderauPerData() {
  setObjectName(u"frmImportaBorderauPerData"_s);
  setCaption(u"Importa borderau per numero e data"_s);
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(620, 420);
  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  // Stands on the same data source as the editor's lookup. Cursor, filter and sort order are
  // therefore shared, and whatever this dialog changes there shows in the editor too unless it is
  // undone.
  DBGrid5 = ui.grid("DBGrid5", form_DB->SourceBorderauFattura,
                    {{u"Id"_s, 60}, {u"Scelta"_s, 260}, {u"Codice"_s, 100}, {u"Data"_s, 90}, {u"Cliente_Id"_s, 70}});
  auto bounds = ui.row();
  maskDaData = bounds.dateEdit("maskDaData", "Dalla Data");
  maskAData = bounds.dateEdit("maskAData", "alla Data");
  Filtra = bounds.button("Filtra", "importa");
  BitBtn3 = bounds.button("BitBtn3", "reset");
  bounds.stretch();
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(Filtra, &QPushButton::clicked, this, [this] { FiltraClick(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(DBGrid5, &forms::DbGrid::dblClick, this, [this] { DBGrid5DblClick(); });
  forms::on(DBGrid5, &forms::DbGrid::titleClick, this, [this](int column) { DBGrid5TitleClick(column); });
}

QString BordereauDateFilter(const QString& fromDate, const QString& toDate) {
  // The two conditions are joined into one range: 01/03/2024 and 31/03/2024 keep the bordereaux
  // from the first to the last day of March, both included. FiltraClick depends on the empty
  // result to recognise that no bound was given.
  return core::JoinConditions({core::DateCondition(u"Data"_s, u">="_s, fromDate), core::DateCondition(u"Data"_s, u"<="_s, toDate)});
}

void TfrmImportaBorderauPerData::FiltraClick() {
  archive::Query& list = *form_DB->TableBorderauFattura;
  if (list.isEmpty() || !forms::askYesNo(u"Sei sicuro di voler importare i borderau?"_s, u"Messaggio di avviso"_s))
    return;
  const QString bounds = BordereauDateFilter(maskDaData->text(), maskAData->text());
  // Clears the filter on every way out from here on, an exception thrown by the import included.
  // The query is shared, so a filter left behind would keep the editor's own list narrowed after
  // the dialog has gone.
  struct ClearFilter {
    archive::Query& list;
    ~ClearFilter() { list.setFilter(QString()); }
  } clear{list};
  // Without a bound nothing is imported and the dialog just closes. Going on with an empty filter
  // would take in the whole list.
  if (!bounds.isEmpty()) {
    list.setFilter(bounds);
    list.setFiltered(true);
    // The filter must already be in force, because this handler collects the keys of the visible
    // rows, and it must stay until the handler returns. Questions about a sent invoice and the
    // final message are the handler's own.
    Form7->BitBtn3Click();
  }
  close();
}

void TfrmImportaBorderauPerData::BitBtn3Click() {
  maskDaData->clear();
  maskAData->clear();
  // Boxes and filter are cleared together, so that the grid again shows the full list that the
  // empty boxes stand for.
  form_DB->TableBorderauFattura->setFilter(QString());
}

void TfrmImportaBorderauPerData::spdIndietroClick() {
  // Dropped before closing, for the same reason as in FiltraClick: the editor goes on using this
  // query.
  form_DB->TableBorderauFattura->setFilter(QString());
  close();
}

// The double-clicked row is the current one of the shared query, which is where the editor's
// handler reads its key.
void TfrmImportaBorderauPerData::DBGrid5DblClick() { Form7->DBLookupComboBox1Click(); }

void TfrmImportaBorderauPerData::DBGrid5TitleClick(int column) {
  // Turns the column's position into its field name: column 3 of this grid, counted from 0, is
  // Data. The sort is applied to the shared query, so the editor's list changes order with it.
  forms::applyTitleClickSort(*form_DB->TableBorderauFattura, DBGrid5->columns().at(column).fieldName);
}

}  // namespace sales
