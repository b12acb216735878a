/*
 * Runs the instalment form and its save. Its boxes are bound to the current row of
 * TableFatturaScadenze, which the caller must have positioned before ShowInstalmentRecord, while
 * the buttons write to that row through the query. Each showing takes a snapshot of the
 * instalment's cash-book rows; storeRecord hands that snapshot to SaveInstalmentRow for comparison
 * and takes a new one afterwards. The form is one global object used for customers and suppliers
 * alike, so prepareForSide has to set the side before it is shown.
 */
#include "accounting/InstalmentRecord.h"

#include "accounting/CashBook.h"
#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Behaviour.h"
#include "platform/forms/Prompts.h"
#include "masterdata/StoredDocument.h"
#include "sales/DocumentEditing.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmScadenziarioDettaglio::TfrmScadenziarioDettaglio() : MasterRecordForm(form_DB->TableFatturaScadenze) {
  setObjectName("frmScadenziarioDettaglio");
  setCaption("Scadenze");
  setHelpContext(5400);
  resize(640, 470);
  forms::Builder ui(this, form_DB->SourceFatturaScadenze);
  declareToolBar(ui);
  spdPrimaNota = ui.toolBar(u"ToolBar2").button("spdPrimaNota", "Prima nota", "Visualizza in prima nota");
  DBEdit1 = ui.edit("DBEdit1", "Descrizione Operazione", "Operazione");
  auto dates = ui.row();
  DBEdit2 = dates.edit("DBEdit2", "Data Scadenza", "DataScadenza");
  DBEdit7 = dates.edit("DBEdit7", "N° Rata", "Numero");
  DBEdit4 = dates.edit("DBEdit4", "Importo Totale", "Importo");
  DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Modalità di pagamento", "ModPagamento_Id",
                                form_DB->SourceModPaga, "Id", "Descrizione");
  auto party = ui.row();
  // Both party boxes are built here under the supplier's caption; until prepareForSide runs,
  // neither is hidden.
  Label2 = party.label("Label2", "Fornitore");
  LookClienti = party.lookup("LookClienti", {}, "Cliente_id", form_DB->Source7, "Id", "NominativoVisualizzato");
  LookFornitori = party.lookup("LookFornitori", {}, "Fornitore_id", form_DB->Source9, "Id", "Fornitore");
  // The caption lines up with the labels of the boxes above it.
  if (const auto* modeLabel = findChild<QLabel*>(u"DBLookupComboBox1_label"_s))
    Label2->setFixedWidth(modeLabel->sizeHint().width());
  auto payment = ui.row();
  DBEdit6 = payment.edit("DBEdit6", "Data Pagamento effettuato", "DataPagamento");
  Button1 = payment.sideButton("Button1", "Oggi", "Pagato oggi");
  DBLookupComboBox4 = ui.lookup("DBLookupComboBox4", "Banca", "Banca_ID", form_DB->Source5, "ID", "Banca");
  DBEdit3 = ui.edit("DBEdit3", "Dettagli pagamento", "Dettagli");
  DBEdit5 = ui.edit("DBEdit5", "Note", "Note");
  auto file = ui.row();
  DBEdit9 = file.edit("DBEdit9", "File", "File");
  SpeedButton15 = file.sideButton("SpeedButton15", "...", "Cerca il file del pagamento");
  Button7 = file.button("Button7", "Vedi");
  ui.stretch();

  // The payment date, the bank and the counterpart are not in this list, so an unpaid instalment
  // passes with those boxes empty.
  setRequired({{DBEdit2, u"Attenzione manca la data della scadenza !!"_s},
               {DBEdit1, u"Attenzione manca la descrizione dell'operazione !!"_s},
               {DBEdit4, u"Attenzione manca l'importo !!"_s},
               {DBEdit7, u"Attenzione manca il numero cronologico di pagamento !!"_s},
               {DBLookupComboBox1, u"Attenzione manca la modalità di pagamento !!"_s}});
  watch({DBEdit1, DBEdit2, DBEdit7, DBEdit4, DBEdit6, DBEdit3, DBEdit5, DBEdit9});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox1, LookClienti, LookFornitori, DBLookupComboBox4})
    watchLookup(box);
  // Enter and the arrows keep their meaning in the payment mode and bank boxes.
  forms::setKeyNavigation(DBLookupComboBox1, false);
  forms::setKeyNavigation(DBLookupComboBox4, false);

  forms::on(Button1, &QToolButton::clicked, this, [this] { Button1Click(); });
  forms::on(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
  forms::on(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  forms::on(spdPrimaNota, &QToolButton::clicked, this, [this] { spdPrimaNotaClick(); });
}

// Only the caption and the visibility change. Cliente_id and Fornitore_id keep their values, also
// the one whose box is now hidden.
void TfrmScadenziarioDettaglio::prepareForSide(accounting::InstalmentSide side) {
  const bool customer = side == accounting::InstalmentSide::Customer;
  Label2->setText(customer ? u"Cliente"_s : u"Fornitore"_s);
  LookClienti->setVisible(customer);
  LookFornitori->setVisible(!customer);
}

// The base check runs first, so the question about an exported document is not put for a record
// that is already refused. Answering no sets saveFailed and leaves the row unsaved.
bool TfrmScadenziarioDettaglio::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  // A row just added by a document editor was asked about at its add.
  if (!spdAnnulla->isHidden() || sales::ConfirmInstalmentChangeOfExported(query())) return true;
  saveFailed = true;
  return false;
}

bool TfrmScadenziarioDettaglio::storeRecord() {
  archive::Query& row = query();
  // Payment is judged by the text in the date box: a box holding only blanks counts as unpaid.
  const bool paid = !DBEdit6->text().trimmed().isEmpty();
  const int key = recordKey();
  // The snapshot is valid for one instalment only. If the row now has another key, comparing with
  // the old snapshot would set it against another instalment's cash-book rows.
  if (key != cashBookOf_) readCashBookRows();
  const accounting::InstalmentSaved saved =
      accounting::SaveInstalmentRow(row, paid, cashBookAsRead_, accounting::MirrorsPayments());
  if (!saved.stored) {
    // Refused: the record shows the archive's row again, and its cash-book
    // rows as they are now.
    readCashBookRows();
    return false;
  }
  // Taken before the re-reads below, which need it to find the instalment again.
  const int id = row.fieldByName(u"Id"_s).asInteger();
  // A kept rest means there is a second instalment, so the whole query is read again; otherwise
  // the one row is enough. The save has succeeded by now, so cancel merely ends the edit state
  // before the requery, and locate returns to the instalment that was saved.
  if (saved.kept) {
    // The instalment that now owes the rest shows beside this one.
    if (row.state() != archive::DataSetState::Browse) row.cancel();
    row.requery();
    row.locate(u"Id"_s, id);
  } else {
    core::RereadRow(row, u"Id"_s, id);
  }
  // The save may have written or removed the cash-book row. With the old snapshot, a second save
  // from the same form would be compared with rows that are out of date.
  readCashBookRows();
  // The schedule list is refreshed only if it is open; the record can also be shown from a
  // document editor.
  archive::Query& list = *form_DB->TableCercaFattureScadenze;
  if (list.active()) {
    const QVariant current = list.isEmpty() ? QVariant() : list.fieldByName(u"Id"_s).value();
    // The list read again as far as it was read, so that the row it stood
    // on is among its rows again.
    const int read = list.rowsRead();
    // The loop also ends when the list has become shorter: with 300 rows read before and 280 left,
    // it stops at 280 because canFetchMore turns false.
    list.requery();
    while (list.rowsRead() < read && list.canFetchMore()) list.fetchMore();
    // The result of locate is not checked, since the row may have left the view: an instalment
    // just paid is no longer among the unpaid ones.
    if (!current.isNull()) list.locate(u"Id"_s, current);
  }
  // Shown last, so that the record and the list already hold the split when the user reads about
  // it.
  if (saved.kept) forms::showMessage(accounting::KeptRestText(*saved.kept), u"Messaggio di avviso"_s);
  return true;
}

void TfrmScadenziarioDettaglio::showEvent(QShowEvent* event) {
  MasterRecordForm::showEvent(event);
  readCashBookRows();
}

// The key is kept with the rows so that storeRecord can tell whose they are. A key of zero or
// less, as before a row has one, gives an empty snapshot without asking the database.
void TfrmScadenziarioDettaglio::readCashBookRows() {
  cashBookOf_ = recordKey();
  cashBookAsRead_ = cashBookOf_ > 0 ? accounting::CashBookRowsOfInstalment(*query().connection(), cashBookOf_)
                                    : std::vector<accounting::CashBookPaymentRow>();
}

// Fills in the date only. The paid state and the cash-book row follow when the record is saved.
void TfrmScadenziarioDettaglio::Button1Click() {
  archive::Query& row = query();
  if (row.recordCount() < 1) return;
  row.edit();
  row.fieldByName(u"DataPagamento"_s).setValue(QDate::currentDate());
  // The field was set from code and not typed into its box, so the change is flagged here.
  modified = true;
}

void TfrmScadenziarioDettaglio::SpeedButton15Click() {
  const QString path = forms::openFileDialog(u"Tutti i file (*)"_s);
  // An empty path means the dialog was cancelled; the row is then not even put in edit.
  if (path.isEmpty()) return;
  archive::Query& row = query();
  row.edit();
  row.fieldByName(u"File"_s).setValue(path);
  modified = true;
}

// The path comes from the field, so a file just chosen with SpeedButton15 can be viewed before the
// record is saved.
void TfrmScadenziarioDettaglio::Button7Click() {
  const archive::Field file = query().fieldByName(u"File"_s);
  if (file.isNull()) {
    forms::showMessage(u"Attenzione manca il percorso dell'immagine"_s, u"Messaggio di errore"_s);
    return;
  }
  const QString path = file.asString();
  // Only a document is opened, by the desktop's program; a program or a
  // script stored as the path is refused.
  shell::OpenStoredDocument(
      path, {u"Il file: "_s + path + u" non esiste più oppure e' stato spostato !!!"_s, u"Messaggio di errore"_s});
}

void TfrmScadenziarioDettaglio::spdPrimaNotaClick() {
  archive::Query& row = query();
  // Does nothing, without a message, when payments are not mirrored or Finanzia_id is not above
  // zero. The entry is then looked up by the instalment's Id, not by Finanzia_id.
  if (!accounting::MirrorsPayments() || row.fieldByName(u"Finanzia_id"_s).asInteger() <= 0) return;
  accounting::OpenCashBookEntry(accounting::InstalmentMirrorSql(row.fieldByName(u"Id"_s).asInteger()), true);
  // What the user saw and saved there is the cash-book row the record read.
  readCashBookRows();
}

namespace accounting {

void ShowInstalmentRecord(InstalmentSide side, InstalmentEntry entry) {
  TfrmScadenziarioDettaglio& record = *frmScadenziarioDettaglio;
  // Set at every call, because the shared form still shows the side of its previous caller.
  record.prepareForSide(side);
  if (entry == InstalmentEntry::JustAdded)
    record.showForInsert();
  else
    record.showForEdit();
}

}  // namespace accounting
