/*
 * Two windows work over one shared dataset, form_DB->TableBuoni: a list with filter boxes and a
 * record form for the row the dataset stands on. Inserting from the list begins the new row first,
 * then shows the record form on it, and cancels whatever is still in Insert state once the form
 * returns. In the form, choosing a lookup value writes the id together with its text into the row.
 * Saving and printing both store through StoreNumberedDocument, but the field checks belong to the
 * save. form_DB has to exist before either window is constructed.
 */
#include "contacts/CustomerPick.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"
#include "masterdata/RecordPrint.h"
#include "sales/DocumentLists.h"
#include "sales/DocumentCustomer.h"
#include "sales/DocumentEditing.h"
#include "sales/Numbering.h"
#include "sales/VoucherWindows.h"

#include <QDate>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace sales {

namespace {

// Opens the row for writing from Browse only; a row already being edited or inserted keeps its
// state, so a pending insert is not disturbed.
void editRow(archive::Query& q) {
  if (q.state() == archive::DataSetState::Browse) q.edit();
}

// The grid key matches the list window's object name, and the defaults key matches the one given
// to BeginNewDocument.
ListSetup voucherListSetup() {
  ListSetup s;
  s.query = form_DB->TableBuoni;
  s.source = form_DB->SourceBuoni;
  s.deleteQuestion = u"Sei sicuro di voler eliminare il buono ?"_s;
  s.defaultsKey = u"Buoni"_s;
  s.gridKey = u"frmGrigliaBuoni"_s;
  return s;
}

}  // namespace

// ---- the record ----

TfrmBuoniDettaglio::TfrmBuoniDettaglio() : MasterRecordForm(form_DB->TableBuoni) {
  setObjectName(u"frmBuoniDettaglio"_s);
  setCaption(u"Buoni"_s);
  setHelpContext(8700);
  setPlacement(Placement::Centred);
  resize(720, 560);
  forms::Builder ui(this, form_DB->SourceBuoni);
  declareToolBar(ui);
  spdStampa = ui.toolBar("ToolBar2").button("spdStampa", "Stampa", "Visualizza l'anteprima di Stampa del Documento");
  forms::Builder page = ui.pages("PageControl1").page("TabSheet1", "   Generale   ");
  auto first = page.row();
  DBEdit1 = first.edit("DBEdit1", "N° Buono", "Numero");
  DBEdit2 = first.edit("DBEdit2", "Data", "Data");
  auto customer = page.row();
  // The box is bound to the id in Cliente_ID and lists NominativoVisualizzato; the customer's text
  // for the voucher is filled in by DBLookupComboBox2Click.
  DBLookupComboBox2 =
      customer.lookup("DBLookupComboBox2", "Cliente", "Cliente_ID", form_DB->Source7, "Id", "NominativoVisualizzato");
  SpeedButton9 = customer.sideButton("SpeedButton9", "+", u"Aggiungi un cliente"_s);
  SpeedButton8 = customer.sideButton("SpeedButton8", "...", u"Apri il cliente del buono"_s);
  SpeedButton34 = customer.sideButton("SpeedButton34", "Cerca", u"Cerca un cliente"_s);
  // TipoPorto_id holds the id, while the description goes into its own TipoPorto column, which the
  // list's grid shows without a lookup.
  DBLookupComboBox7 =
      page.lookup("DBLookupComboBox7", "Porto", "TipoPorto_id", form_DB->SourcePorto, "ID", "Descrizione");
  auto goods = page.row();
  DBEdit3 = goods.edit("DBEdit3", "Colli", "Colli");
  DBEdit4 = goods.edit("DBEdit4", "Peso", "Peso");
  DBEdit5 = goods.edit("DBEdit5", "Volume", "Volume");
  DBEdit7 = goods.edit("DBEdit7", "Tassato", "Tassato");
  DBEdit6 = page.edit("DBEdit6", "Riferimento Mittente", "RifMittente");
  DBEdit8 = page.edit("DBEdit8", "Natura", "Natura");
  auto dates = page.row();
  DBEdit9 = dates.edit("DBEdit9", "Data consegna tassativa", "DataCons_Tassativa");
  DBEdit10 = dates.edit("DBEdit10", "Data spedizione", "DataSpedizione");
  DBEdit11 = page.edit("DBEdit11", "Codice Spedizione", "CodiceSpedizione");
  DBEdit12 = page.edit("DBEdit12", "Note", "Note");
  page.stretch();

  // Date, number and customer are the fields declared as required. The goods figures and the two
  // shipping dates may stay blank; checkRecord tests them when something has been typed.
  setRequired({{DBEdit2, u"Attenzione manca la data"_s},
               {DBEdit1, u"Attenzione manca il numero di buono"_s},
               {DBLookupComboBox2, u"Attenzione manca il cliente del buono"_s}});
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit11,
         DBEdit12});
  // The lookups are registered apart from the plain boxes because a choice also concerns a text
  // column named here, next to the bound id.
  watchLookup(DBLookupComboBox2, {u"Cliente"_s});
  watchLookup(DBLookupComboBox7, {u"TipoPorto"_s});

  forms::on(spdStampa, &QToolButton::clicked, this, [this] { spdStampaClick(); });
  forms::on(DBLookupComboBox2, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox2Click(); });
  forms::on(DBLookupComboBox7, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox7Click(); });
  forms::on(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
  forms::on(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
}

bool TfrmBuoniDettaglio::storeRecord() { return StoreNumberedDocument(query(), NumberedKind::Voucher); }

// The base checks run first, then the numbers, then the dates. The first failure ends the check
// and is reported on its own box, so one message appears at a time.
bool TfrmBuoniDettaglio::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  struct Typed {
    forms::DbEdit* box;
    const char16_t* label;
    bool whole;
  };
  for (const Typed& t : {Typed{DBEdit3, u"Colli", true}, Typed{DBEdit4, u"Peso", false},
                         Typed{DBEdit5, u"Volume", false}, Typed{DBEdit7, u"Tassato", false}}) {
    const QString text = t.box->text().trimmed();
    if (text.isEmpty()) continue;
    // For Colli the number must survive a trip through qint64: 12 comes back as 12 and passes, 2.5
    // comes back as 2 and is refused. The other three accept decimals.
    const std::optional<double> n = regional::parseNumberStrict(text);
    if (!n || (t.whole && *n != static_cast<double>(static_cast<qint64>(*n))))
      return failCheck(t.box, u"Attenzione il valore di "_s + QString::fromUtf16(t.label) +
                                  (t.whole ? u" deve essere un numero intero"_s : u" deve essere un numero"_s));
  }
  for (forms::DbEdit* box : {DBEdit9, DBEdit10}) {
    const QString text = box->text().trimmed();
    if (!text.isEmpty() && !regional::parseDateTime(text)) {
      // A non-empty skippedHourMessage explains the refusal more exactly, so it replaces the
      // general text about an invalid date.
      const QString skipped = regional::skippedHourMessage(text);
      return failCheck(box, skipped.isEmpty() ? u"Attenzione la data "_s + text + u" non è valida"_s : skipped);
    }
  }
  return true;
}

// The store step is passed as a callback making the same call as storeRecord, so a printed voucher
// is stored under the same numbering kind as a saved one.
void TfrmBuoniDettaglio::spdStampaClick() {
  // The voucher as it stands, without the save's checks.
  PrintRecord(*this, 39, [] { form_DB->Button2Click(); }, [this] { return StoreNumberedDocument(query(), NumberedKind::Voucher); });
}

void TfrmBuoniDettaglio::DBLookupComboBox2Click() {
  archive::Query& q = query();
  // A row being inserted is accepted even without an Id. Otherwise an empty dataset or a null Id
  // means there is no voucher to write into, and the click does nothing.
  if (q.state() != archive::DataSetState::Insert && (q.isEmpty() || q.fieldByName(u"Id"_s).isNull())) return;
  TakeCustomer(q);
  modified = true;
}

void TfrmBuoniDettaglio::DBLookupComboBox7Click() {
  archive::Query& q = query();
  if (q.state() != archive::DataSetState::Insert && (q.isEmpty() || q.fieldByName(u"Id"_s).isNull())) return;
  // The row must be open for writing before the two assignments below. Their values come from the
  // row TablePorto stands on, not from the box, so that table has to be on the chosen entry.
  editRow(q);
  q.fieldByName(u"TipoPorto_id"_s).setValue(form_DB->TablePorto->fieldByName(u"ID"_s).value());
  q.fieldByName(u"TipoPorto"_s).setValue(form_DB->TablePorto->fieldByName(u"Descrizione"_s).value());
  modified = true;
}

void TfrmBuoniDettaglio::SpeedButton9Click() { contacts::AddCustomer(); }

void TfrmBuoniDettaglio::SpeedButton8Click() { OpenCustomerRecord(query().fieldByName(u"Cliente_ID"_s).asInteger()); }

// A picked customer goes through the same handler as a choice in the lookup, so both routes fill
// the voucher alike; a cancelled pick leaves it as it was.
void TfrmBuoniDettaglio::SpeedButton34Click() {
  if (contacts::PickCustomer()) DBLookupComboBox2Click();
}

// ---- the list ----

TfrmGrigliaBuoni::TfrmGrigliaBuoni() : MasterListForm(voucherListSetup()) {
  setObjectName(u"frmGrigliaBuoni"_s);
  setCaption(u"Buoni"_s);
  setHelpContext(8600);
  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, u"DBGrid1"_s,
              {{"Data", 75}, {"Numero", 60}, {"Cliente", 300}, {"RifMittente", 160}, {"TipoPorto", 160}});
  const DocumentFilterBoxes boxes = DeclareDocumentFilterBoxes(ui, /*escapeEmptiesTo=*/true);
  Edit1 = boxes.customer;
  Edit2 = boxes.number;
  maskDaData = boxes.from;
  maskAData = boxes.to;
  // Both date boxes name the Data column because they are the two bounds of one range.
  setFilterBoxes({{Edit1, u"Cliente"_s}, {Edit2, u"Numero"_s}, {maskDaData, u"Data"_s}, {maskAData, u"Data"_s}});
}

// Dereferences the global record form, which must therefore exist before the list opens a record.
MasterRecordForm& TfrmGrigliaBuoni::recordForm() { return *frmBuoniDettaglio; }

QString TfrmGrigliaBuoni::filterText() const {
  return CustomerNumberDateFilter(Edit1, Edit2, maskDaData, maskAData);
}

// The boxes and the dataset's filter are both emptied before the row begins, so the filter shown
// and the one in force agree. The view object lives until the function ends, which keeps it in
// place during the final cancel.
void TfrmGrigliaBuoni::spdInserisciClick() {
  archive::Query& q = query();
  clearFilterBoxes();
  q.setFilter(QString());
  // In both views a new voucher is numbered among this year's, dated today
  // and edited among the current vouchers; only its save stores it.
  const CurrentDocumentsView current(q, u"TableBuoni"_s);
  BeginNewDocument(q, &NextVoucherNumber, u"Buoni"_s);
  frmBuoniDettaglio->showForInsert();
  // Closed however it closed, a voucher never saved leaves nothing pending.
  if (q.state() == archive::DataSetState::Insert) q.cancel();
}

// Clears the boxes left from the previous showing, since the same window object is shown again.
void ShowVoucherList() {
  frmGrigliaBuoni->clearFilterBoxes();
  frmGrigliaBuoni->showModal();
}

}  // namespace sales
