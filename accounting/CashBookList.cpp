/*
 * Shows the cash-book movements with filter boxes and running totals, and adds, opens and deletes
 * them. Two queries are at work: the list's own query supplies the rows on screen, while Table2 is
 * reopened on a single movement for the entry form or for a deletion. As a change made through
 * Table2 does not pass through the list's query, each operation ends by requerying the list and
 * finding a row again by its ID. Totals are computed from the rows shown, so they are refreshed
 * after every filter change and after an entry closes.
 */
#include "accounting/CashBookList.h"

#include "accounting/CashBookEntry.h"
#include "accounting/DueDates.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompts.h"
#include "platform/regional/Regional.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// What the base list form needs to know: the query and its source, the key field, the grid's
// settings key and the question asked before deleting, which spdEliminaClick reads back through
// setup().
ListSetup cashBookSetup() {
  ListSetup s;
  s.query = form_DB->TableCercaPrimaNota;
  s.source = form_DB->SourceCercaPrimaNota;
  s.keyField = u"ID"_s;
  s.gridKey = u"Form5_DBGrid1"_s;
  s.deleteQuestion = u"Sei sicuro di voler eliminare l'operazione?"_s;
  return s;
}

// Reopens Table2 on the one movement ("REquery").
void reopenMovement(int id) { core::ReopenQuery(*form_DB->Table2, accounting::MovementByIdSql(id)); }

}  // namespace

TForm5::TForm5() : MasterListForm(cashBookSetup()) {
  setObjectName("Form5");
  setCaption("Prima nota");
  setHelpContext(6100);
  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group("GroupBox1", "Filtri");
  auto texts = filters.row();
  txtOperazione = texts.lineEdit("txtOperazione", "Operazione");
  txtNote = texts.lineEdit("txtNote", "Note");
  maskDaData = texts.dateEdit("maskDaData", "Dalla Data");
  maskAData = texts.dateEdit("maskAData", "alla Data");
  auto kinds = filters.row();
  flagCassa = kinds.add<QRadioButton>("flagCassa", {}, u"Cassa"_s);
  flagBanca = kinds.add<QRadioButton>("flagBanca", {}, u"Banca"_s);
  flagFuoriCassa = kinds.add<QRadioButton>("flagFuoriCassa", {}, u"Fuori Cassa"_s);
  FlagTutti = kinds.add<QRadioButton>("FlagTutti", {}, u"Tutti"_s);
  // Agrees with the default CashKind::All, so the list starts with no condition on the kind.
  FlagTutti->setChecked(true);
  auto parties = filters.row();
  Edit1 = parties.lineEdit("Edit1", "Cliente");
  Edit2 = parties.lineEdit("Edit2", "Fornitore");
  Edit3 = parties.lineEdit("Edit3", "Mod. Pagam.");
  DBLookupComboBox4 = parties.lookup("DBLookupComboBox4", "Iban", form_DB->Source5, "ID", "Iban");
  BitBtn2 = parties.button("BitBtn2", "cerca");
  BitBtn3 = parties.button("BitBtn3", "reset");
  // Within a 1366-pixel screen beside the grid's scroll bar: the operation
  // as wide as the texts the documents and their instalments write, the
  // IBAN whole, the names share what is left.
  declareGrid(ui, "DBGrid1",
              {{"Data", 78}, {"Tipologia", 88}, {"Operazione", 336}, {"Entrata", 76}, {"Uscita", 72},
               {"Fornitore", 114}, {"Cliente", 114}, {"ModPagamento", 130}, {"Banca", 100}, {"Iban", 212}});
  auto totals = ui.row();
  totals.label("Label1", "Totale Entrate");
  lblEntrate = totals.label("lblEntrate", "0,00");
  totals.label("Label2", "Totale Uscite");
  lblUscite = totals.label("lblUscite", "0,00");
  totals.label("Label3", "Totale");
  lblTotale = totals.label("lblTotale", "0,00");

  forms::on(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  forms::on(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  // Choosing a kind filters at once. The clicked signal comes from the user's click and not from
  // setChecked, so the reset can check FlagTutti without starting a search.
  for (QRadioButton* kind : {flagCassa, flagBanca, flagFuoriCassa, FlagTutti})
    forms::on(kind, &QRadioButton::clicked, this, [this] { BitBtn2Click(); });
  for (QLineEdit* box : std::initializer_list<QLineEdit*>{txtOperazione, txtNote, maskDaData, maskAData, Edit1,
                                                          Edit2, Edit3})
    forms::on(box, &QLineEdit::returnPressed, this, [this] { BitBtn2Click(); });
  forms::on(DBLookupComboBox4, &forms::DbLookupComboBox::userChanged, this, [this] { BitBtn2Click(); });
}

MasterRecordForm& TForm5::recordForm() { return *CassaDettaglio; }

// Kind stays All unless one of the three specific buttons is checked; FlagTutti itself is never
// read. Dates go out as typed, since CashBookFilterText decides whether they are complete.
accounting::CashBookFilter TForm5::filterBoxes() const {
  accounting::CashBookFilter f;
  f.fromDate = maskDaData->text();
  f.toDate = maskAData->text();
  if (flagCassa->isChecked()) f.kind = accounting::CashKind::Cash;
  if (flagBanca->isChecked()) f.kind = accounting::CashKind::Bank;
  if (flagFuoriCassa->isChecked()) f.kind = accounting::CashKind::OffCash;
  f.operation = txtOperazione->text();
  f.notes = txtNote->text();
  f.customer = Edit1->text();
  f.supplier = Edit2->text();
  f.paymentMode = Edit3->text();
  const QVariant bank = DBLookupComboBox4->keyValue();
  // An empty box leaves bankId without a value. Converting a null key would give 0 and turn "no
  // bank chosen" into a condition on bank 0.
  if (!bank.isNull() && bank.isValid()) f.bankId = bank.toInt();
  return f;
}

// The filter must be applied before the totals, because TotalRows adds up the rows the query shows
// at that moment.
void TForm5::BitBtn2Click() {
  ApplyListFilter(query(), accounting::CashBookFilterText(filterBoxes()));
  Totalizza();
}

// Clears the filter of Table2 as well as the list's own, then empties the boxes so that they agree
// with the unfiltered list. The totals come last and cover every row again.
void TForm5::BitBtn3Click() {
  form_DB->Table2->setFilter(QString());
  query().setFilter(QString());
  FlagTutti->setChecked(true);
  for (QLineEdit* box : {txtNote, Edit1, Edit2, Edit3, txtOperazione}) box->clear();
  maskDaData->clear();
  maskAData->clear();
  DBLookupComboBox4->setKeyValue(QVariant());
  Totalizza();
}

// For example, rows with incomes of 100 and 50 and an outflow of 40.50 give 150, 40.50 and 109.50.
// The user's row stays selected, as TotalRows leaves the cursor alone.
void TForm5::Totalizza() {
  const accounting::CashBookTotals t = accounting::TotalRows(query());
  lblEntrate->setText(regional::formatAmount(t.income));
  lblUscite->setText(regional::formatAmount(t.outflow));
  lblTotale->setText(regional::formatAmount(t.total));
}

// Table2 is put on the movement before the form is shown, since the form edits whatever row is
// current there. The main controls are locked only when both conditions hold: with mirroring on,
// documentId 12 locks them and documentId 0 leaves them free; with mirroring off they are free for
// both. The requery loses the position, hence the final locate by id.
void TForm5::openEntry(int id, int documentId) {
  reopenMovement(id);
  CassaDettaglio->enableMainControls(!(accounting::MirrorsPayments() && documentId > 0));
  CassaDettaglio->showModal();
  query().requery();
  Totalizza();
  query().locate(u"ID"_s, id);
}

void TForm5::spdAvantiClick() {
  archive::Query& list = query();
  if (list.recordCount() < 1) return;
  openEntry(list.fieldByName(u"ID"_s).asInteger(), list.fieldByName(u"Fattura_ID"_s).asInteger());
}

// Reopens Table2 on id 0 instead of an existing movement, starts a new row and fills its starting
// values before the form appears: Tipo "A", today's date, Storico false and the defaults set for
// table finanzia.
void TForm5::spdInserisciClick() {
  archive::Query& row = *form_DB->Table2;
  reopenMovement(0);
  row.insert();
  try {
    row.fieldByName(u"Tipo"_s).setAsString(u"A"_s);
    row.fieldByName(u"Data"_s).setValue(QDate::currentDate());
    row.fieldByName(u"Storico"_s).setValue(false);
    core::ApplyFieldDefaults(u"finanzia"_s, row, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    // If a starting value cannot be set, the half-made row is dropped before the error goes on, so
    // the shared query is not left in the middle of an insert.
    row.cancel();
    throw;
  }
  // The movement is stored by the entry's save alone.
  CassaDettaglio->enableMainControls(true);
  CassaDettaglio->showForInsert();
  // Read after the form has closed. An empty Table2 means there is no movement to return to; the 0
  // then skips the locate.
  const int id = row.isEmpty() ? 0 : row.fieldByName(u"Id"_s).asInteger();
  query().requery();
  Totalizza();
  if (id > 0) query().locate(u"ID"_s, id);
}

// Asks first, then refuses a movement that mirrors a document's payment while mirroring is on;
// such a row has to be changed from the invoice's side.
void TForm5::spdEliminaClick() {
  archive::Query& list = query();
  if (list.recordCount() < 1) return;
  if (!forms::askYesNo(setup().deleteQuestion, u"Messaggio di avviso"_s)) return;
  const int id = list.fieldByName(u"ID"_s).asInteger();
  reopenMovement(id);
  if (accounting::MirrorsPayments() && list.fieldByName(u"Fattura_ID"_s).asInteger() > 0) {
    forms::showMessage(u"Attenzione questo record è legato ad una fattura. Per eliminarlo si deve modificare o "
                     u"cancellare il pagamento della fattura!!"_s,
                     u"Messaggio di errore"_s);
    return;
  }
  // The position is taken before prior() moves the cursor. With rows 4, 7 and 9, deleting 9 steps
  // back to 7 and the list returns there. Deleting 4, the first row, keeps its own ID as the
  // target; that ID is gone after the requery, so locate fails and the list goes to its first row.
  const int row = list.recNo();
  list.prior();
  const int before = row > 1 ? list.fieldByName(u"ID"_s).asInteger() : id;
  core::DeleteRecord(*form_DB->Table2, u"Id"_s);
  list.requery();
  if (!list.locate(u"ID"_s, before)) list.first();
}
