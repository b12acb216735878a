/*
 * Lists the instalments of one view, filters them and passes the chosen one to the instalment
 * record. OpenScheduleView first has PrepareScheduleView put the view's SQL on the shared query
 * and adapt the form, then shows it modally; the constructor sets neither SQL nor side, so this
 * order matters. The filter boxes narrow the result without changing its SQL. Opening a row loads
 * it into TableFatturaScadenze, the query the record edits, and shows the record on the side kept
 * in listSide.
 */
#include "accounting/PaymentScheduleList.h"

#include "accounting/InstalmentRecord.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"
#include "platform/forms/ValueListModel.h"
#include "sales/DocumentEditing.h"

#include <QColor>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

ListSetup scheduleSetup() {
  ListSetup s;
  s.query = form_DB->TableCercaFattureScadenze;
  s.source = form_DB->SourceCercaFatturaScadenze;
  s.gridKey = u"frmScadenziario_Griglia"_s;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il Record?"_s;
  return s;
}

// The side the list's view is on, which the record opened from it shows.
accounting::InstalmentSide listSide = accounting::InstalmentSide::Customer;

}  // namespace

TfrmScadenziario::TfrmScadenziario() : MasterListForm(scheduleSetup()) {
  setObjectName("frmScadenziario");
  setCaption("Scadenze");
  setHelpContext(6900);
  forms::Builder ui(this);
  declareToolBar(ui);
  // No button for a new instalment is offered here.
  spdInserisci->hide();
  // The first name of each entry must be a column of the view's SELECT. Both Fornitore and Cliente
  // are declared, and PrepareScheduleView hides the one that does not fit the view.
  declareGrid(ui, "DBGrid1",
              {{u"DataScadenza"_s, 100, u"DataScadenza"_s},
               {u"DataPagamento"_s, 100, u"DataPagamento"_s},
               {u"Operazione"_s, 300},
               {u"Importo"_s, 80},
               {u"Fornitore"_s, 180},
               {u"Cliente"_s, 180},
               {u"DataFattura"_s, 90, u"Data Docum."_s},
               {u"NumeroFattura"_s, 70, u"N° Docum."_s},
               {u"SerieFatturazione"_s, 50, u"Serie"_s},
               {u"ModalitaPagamento"_s, 140, u"Mod.Pagamento"_s},
               {u"Iban"_s, 200},
               {u"Dettagli"_s, 200}});
  DBGrid1->setToolTip(u"Le righe rosse sono le operazioni già scadute!!!"_s);
  // Pagato has no column in the grid, but the SELECT must keep it for this test. The current date
  // is asked for at each call, so the colours follow the day even if the list stays open past
  // midnight.
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    return accounting::IsOverdue(row.asBoolean(u"Pagato"_s), row.value(u"DataScadenza"_s), QDate::currentDate())
               ? QColor(Qt::red)
               : QColor(Qt::white);
  });
  auto filters = ui.group("GroupBox1", "Filtri");
  auto first = filters.row();
  maskDaScadenza = first.dateEdit("maskDaScadenza", "Dalla Scadenza");
  maskAScadenza = first.dateEdit("maskAScadenza", "alla Scadenza");
  for (forms::MaskEdit* box : {maskDaScadenza, maskAScadenza}) box->setMinimumWidth(95);
  txtCliente = first.lineEdit("txtCliente", "Cliente");
  txtFornitore = first.lineEdit("txtFornitore", "Fornitore");
  Edit1 = first.lineEdit("Edit1", "Mod. Pagamento");
  auto second = filters.row();
  Edit2 = second.lineEdit("Edit2", "Dettagli");
  Edit3 = second.lineEdit("Edit3", "Iban");
  Edit4 = second.lineEdit("Edit4", "N° Docum.");
  Edit5 = second.lineEdit("Edit5", "Serie Doc.");
  BitBtn2 = second.button("BitBtn2", "cerca");
  BitBtn3 = second.button("BitBtn3", "reset");
  btnRequery = second.button("btnRequery", "REquery");
  // The button stays hidden; spdAvantiClick calls its handler directly.
  btnRequery->hide();

  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  forms::on(btnRequery, &QPushButton::clicked, this, [this] { btnRequeryClick(); });
  for (QLineEdit* box : std::initializer_list<QLineEdit*>{maskDaScadenza, maskAScadenza, txtCliente, txtFornitore,
                                                          Edit1, Edit2, Edit3, Edit4, Edit5})
    forms::on(box, &QLineEdit::returnPressed, this, [this] { BitBtn2Click(); });
  // Escape empties just the date box it was pressed in and moves on to the payment mode box. The
  // filter in force stays until "cerca" or "reset". The box is captured by value because the loop
  // variable is gone when the key is pressed.
  for (forms::MaskEdit* box : {maskDaScadenza, maskAScadenza})
    forms::on(box, &forms::MaskEdit::escapePressed, this, [this, box] {
      box->clear();
      Edit1->setFocus();
    });
}

MasterRecordForm& TfrmScadenziario::recordForm() { return *frmScadenziarioDettaglio; }

accounting::ScheduleFilter TfrmScadenziario::filterBoxes() const {
  accounting::ScheduleFilter f;
  f.fromDue = maskDaScadenza->text();
  f.toDue = maskAScadenza->text();
  f.customer = txtCliente->text();
  f.supplier = txtFornitore->text();
  f.paymentMode = Edit1->text();
  f.details = Edit2->text();
  f.iban = Edit3->text();
  f.documentNumber = Edit4->text();
  f.series = Edit5->text();
  return f;
}

void TfrmScadenziario::BitBtn2Click() {
  // Only nullopt stops here, before the filter in force is touched. With all the boxes empty the
  // text is empty and is applied like any other.
  const std::optional<QString> filter = accounting::ScheduleFilterText(filterBoxes());
  if (!filter) {
    forms::showMessage(u"Attenzione il numero del documento deve essere un numero"_s, u"Messaggio di errore"_s);
    Edit4->setFocus();
    return;
  }
  ApplyListFilter(query(), *filter);
}

// Also run by PrepareScheduleView, so that a newly chosen view does not start with the conditions
// typed for the previous one.
void TfrmScadenziario::BitBtn3Click() {
  query().setFilter(QString());
  maskDaScadenza->clear();
  maskAScadenza->clear();
  for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5, txtFornitore, txtCliente}) box->clear();
}

// The list is a join over several tables, so the record works on this separate query holding the
// one instalment. The list must have a current row, which spdAvantiClick checks beforehand.
void TfrmScadenziario::btnRequeryClick() {
  core::ReopenQuery(*form_DB->TableFatturaScadenze,
                    u"select * from FatturaScadenze where ID = %1"_s.arg(query().fieldByName(u"Id"_s).asInteger()));
}

void TfrmScadenziario::spdAvantiClick() {
  if (query().recordCount() < 1) return;
  // Has to come before the record is shown, which would otherwise open on whatever instalment
  // TableFatturaScadenze held last.
  btnRequeryClick();
  accounting::ShowInstalmentRecord(listSide);
}

// Up to two questions precede the delete: the general one, then the one for an instalment whose
// document was exported. A no to either leaves everything as it was.
void TfrmScadenziario::spdEliminaClick() {
  archive::Query& list = query();
  if (list.recordCount() < 1) return;
  if (!forms::askYesNo(setup().deleteQuestion, u"Messaggio di avviso"_s)) return;
  const int instalment = list.fieldByName(u"Id"_s).asInteger();
  // An instalment of a sales invoice or credit note is in its file.
  const QVariant document = archive::FirstValue(
      *form_DB->Connessione, u"select Fattura_ID from FatturaScadenze where Id = ? and Tipo in ('F', 'N')"_s,
      {instalment});
  if (!document.isNull() && !sales::ConfirmChangeOfExportedDocument(*form_DB->Connessione, document.toInt())) return;
  accounting::DeleteInstalment(*form_DB->Connessione, instalment, accounting::MirrorsPayments());
  // The delete went through the connection and not through the list, which would go on showing the
  // row.
  list.requery();
}

namespace accounting {

// The query is closed before its SQL changes, and the paging, the sort columns and the reading of
// keys are all set before it opens, so that they hold from the first page on.
void PrepareScheduleView(ScheduleView view) {
  archive::Query& list = *form_DB->TableCercaFattureScadenze;
  list.close();
  list.setSql(ScheduleViewSql(view));
  // A page of instalments at once, in the view's order, and the next ones
  // as the grid scrolls to them; a title's sort and "cerca" order and filter
  // every instalment of the view.
  list.setPaging(u"Id"_s, forms::ValueListModel::kPage);
  // A title of a joined table's column sorts by that table's index, joined
  // by the key the view holds; the instalment's own columns have indexes
  // that give each one's order and then the view's.
  list.setJoinedSortColumns({u"Fornitore"_s, u"Cliente"_s, u"DataFattura"_s, u"NumeroFattura"_s,
                             u"SerieFatturazione"_s, u"ModalitaPagamento"_s, u"Iban"_s});
  // The view's order and its columns' sorts come from indexes: the open
  // and a title's click read the keys of the first page alone.
  list.setKeysReadAsNeeded(true);
  // Without a connection the list stays closed, but the form is still prepared for the view.
  if (form_DB->Connessione->connected()) list.open();
  TfrmScadenziario& form = *frmScadenziario;
  form.BitBtn3Click();
  form.setCaption(ScheduleViewCaption(view));
  // Kept beyond this call, because spdAvantiClick needs the side when a row is opened later.
  listSide = ScheduleViewSide(view);
  const bool customers = listSide == InstalmentSide::Customer;
  // One column is shown as well as the other hidden, because the form is reused: after a supplier
  // view, Cliente has to come back.
  form.DBGrid1->showFieldColumn(customers ? u"Cliente"_s : u"Fornitore"_s);
  form.DBGrid1->hideFieldColumn(customers ? u"Fornitore"_s : u"Cliente"_s);
  frmScadenziarioDettaglio->prepareForSide(listSide);
}

void OpenScheduleView(ScheduleView view) {
  PrepareScheduleView(view);
  archive::Query& list = *form_DB->TableCercaFattureScadenze;
  TfrmScadenziario& form = *frmScadenziario;
  // The filter is emptied in a destructor, so this happens however showModal ends, even by an
  // exception. The query is shared, and a filter left on it would still hide rows from its next
  // user.
  struct EmptyFilterAfter {
    archive::Query& list;
    ~EmptyFilterAfter() { list.setFilter(QString()); }
  } after{list};
  form.showModal();
}

}  // namespace accounting
