/*
 * Builds the entry form for one cash-book movement and edits it in place on the current row of the
 * shared query Table2, so whoever opens the form must first put Table2 on the right row. The boxes
 * are bound to fields by name. The side buttons reach the customer, supplier, bank and account
 * forms, and a choice made there is written straight into the row. Each such write puts the row in
 * edit mode first and sets the modified flag afterwards. Checks beyond the required boxes are in
 * checkRecord.
 */
#include "accounting/CashBookEntry.h"

#include "contacts/CustomerList.h"
#include "contacts/CustomerRecord.h"
#include "contacts/PickMode.h"
#include "contacts/SupplierList.h"
#include "contacts/SupplierRecord.h"
#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "platform/forms/AddAndChoose.h"
#include "masterdata/AccountsPick.h"
#include "masterdata/Banks.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

// The base class is handed Table2 and the boxes are bound to Source2. The box variables must be
// filled by the builder before setRequired, watch and the signal connections below use them, since
// they start as null pointers.
TCassaDettaglio::TCassaDettaglio() : MasterRecordForm(form_DB->Table2) {
  setObjectName("CassaDettaglio");
  setCaption("Prima nota");
  setHelpContext(6300);
  resize(720, 460);
  forms::Builder ui(this, form_DB->Source2);
  declareToolBar(ui);
  spdAnnulla->setToolTip(u"Torna indietro senza salvare"_s);
  auto first = ui.row();
  DBEdit1 = first.edit("DBEdit1", "Data", "Data");
  DBLookupComboBox3 =
      first.lookup("DBLookupComboBox3", "Tipologia", "Tipologia_ID", form_DB->SourceTipoPrimaNota, "Id", "Descrizione");
  DBEdit2 = ui.edit("DBEdit2", "Operazione", "Operazione");
  auto amounts = ui.row();
  DBEdit3 = amounts.edit("DBEdit3", "Entrata", "Entrata");
  DBEdit4 = amounts.edit("DBEdit4", "Uscita", "Uscita");
  auto customer = ui.row();
  DBLookupComboBox2 =
      customer.lookup("DBLookupComboBox2", "Cliente", "Cliente_id", form_DB->Source7, "Id", "NominativoVisualizzato");
  SpeedButton2 = customer.sideButton("SpeedButton2", "+", u"Nuovo cliente"_s);
  SpeedButton4 = customer.sideButton("SpeedButton4", "...", u"Apri il cliente"_s);
  SpeedButton34 = customer.sideButton("SpeedButton34", "?", u"Cerca il cliente"_s);
  auto supplier = ui.row();
  DBLookupComboBox1 =
      supplier.lookup("DBLookupComboBox1", "Fornitore", "Fornitore_id", form_DB->Source9, "id", "Fornitore");
  SpeedButton1 = supplier.sideButton("SpeedButton1", "+", u"Nuovo fornitore"_s);
  SpeedButton3 = supplier.sideButton("SpeedButton3", "...", u"Apri il fornitore"_s);
  SpeedButton7 = supplier.sideButton("SpeedButton7", "?", u"Cerca il fornitore"_s);
  DBLookupComboBox6 =
      ui.lookup("DBLookupComboBox6", "Mod. Pagam.", "ModPagamento_Id", form_DB->SourceModPaga, "Id", "Descrizione");
  auto bank = ui.row();
  DBLookupComboBox4 = bank.lookup("DBLookupComboBox4", "Banca", "Banca_ID", form_DB->Source5, "ID", "Banca");
  SpeedButton6 = bank.sideButton("SpeedButton6", "+", u"Nuova banca"_s);
  SpeedButton5 = bank.sideButton("SpeedButton5", "...", u"Apri la banca"_s);
  auto account = ui.row();
  DBLookupComboBox5 = account.lookup("DBLookupComboBox5", "Conto", "ContabilitaConti_ID",
                                     form_DB->SourceContabilitaCercaConti, "ID", "Conto");
  SpeedButton14 = account.sideButton("SpeedButton14", "...", u"Cerca il tipo di Conto"_s);
  auto takings = ui.row();
  DBCheckBox16 = takings.check("DBCheckBox16", "Corrispettivi", "Corrispettivi");
  DBLookupComboBox21 = takings.lookup("DBLookupComboBox21", "Aliquota Iva ", "Iva_Id", form_DB->SourceIva, "Id",
                                      "Descrizione");
  DBEdit5 = ui.edit("DBEdit5", "Note", "Note");
  ui.stretch();

  // Date and operation are the only boxes declared required. Income and outflow may both stay
  // empty, and the VAT rate is needed only in the case checkRecord tests.
  setRequired({{DBEdit1, u"Attenzione manca la data"_s}, {DBEdit2, u"Attenzione manca l'Operazione"_s}});
  watch({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBLookupComboBox2, DBLookupComboBox1, DBLookupComboBox6,
         DBLookupComboBox4, DBLookupComboBox3, DBLookupComboBox5, DBLookupComboBox21});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox2, DBLookupComboBox1, DBLookupComboBox6, DBLookupComboBox4,
                                       DBLookupComboBox3, DBLookupComboBox5})
    watchLookup(box);
  // The VAT box is registered apart from the other lookups because a choice in it concerns two
  // fields: DBLookupComboBox21Click writes AliquotaIva as well as Iva_Id.
  watchLookup(DBLookupComboBox21, {u"AliquotaIva"_s});

  forms::on(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  forms::on(SpeedButton34, &QToolButton::clicked, this, [this] { SpeedButton34Click(); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  forms::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  forms::on(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  forms::on(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
  forms::on(DBLookupComboBox21, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox21Click(); });
  // As wide as its boxes ask, the longest VAT description whole.
  resize(qMax(width(), sizeHint().width()), height());
}

// The setting stays on the form until the next call, and the form is a shared global. Every opener
// therefore has to call this with true or false before showing it, or the state of the previous
// movement carries over. Kind, payment mode, bank, account, VAT and notes are not touched.
void TCassaDettaglio::enableMainControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBLookupComboBox1,
                                                    DBLookupComboBox2})
    w->setEnabled(enabled);
}

// The base class checks run first and a failure there ends the check, so the user gets one
// complaint at a time. The rule added here is that a movement ticked as Corrispettivi must show a
// VAT rate; without the tick the rate may stay empty.
bool TCassaDettaglio::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  if (DBCheckBox16->isChecked() && DBLookupComboBox21->text().isEmpty())
    return failCheck(DBLookupComboBox21, u"Attenzione manca l'Aliquota Iva"_s);
  return true;
}

// Copies both the percentage and the key from the current row of TableIva, so the movement keeps
// the rate itself beside the reference to it. The two must be written together, or the stored
// percentage would no longer belong to the chosen Iva_Id. With no rates loaded nothing is changed.
void TCassaDettaglio::DBLookupComboBox21Click() {
  archive::Query& rates = *form_DB->TableIva;
  if (rates.recordCount() < 1) return;
  archive::Query& row = query();
  row.edit();
  row.fieldByName(u"AliquotaIva"_s).setValue(rates.fieldByName(u"Iva"_s).value());
  row.fieldByName(u"Iva_Id"_s).setValue(rates.fieldByName(u"Id"_s).value());
  modified = true;
}

// Expects the list query to be still on the row the user picked, so it has to run before anything
// moves or refilters that list. An empty list leaves the movement as it was.
void TCassaDettaglio::takeParty(const QString& field, archive::Query& list, const QString& keyField) {
  if (list.recordCount() < 1) return;
  archive::Query& row = query();
  row.edit();
  row.fieldByName(field).setValue(list.fieldByName(keyField).value());
  // The value went to the field directly rather than being typed in a box, so the change is
  // flagged by hand.
  modified = true;
}

void TCassaDettaglio::SpeedButton2Click() { frmClienti->spdInserisciClick(); }

// The record form is given no id; the shared customer query is moved to the movement's customer
// before it opens. An id below 1 means no customer is chosen and nothing opens. The form is shown
// from its first page.
void TCassaDettaglio::SpeedButton4Click() {
  const int id = query().fieldByName(u"Cliente_id"_s).asInteger();
  if (id < 1) return;
  form_DB->Table7->locate(u"Id"_s, id);
  frmClientiDett->PageControl1->setCurrentIndex(0);
  frmClientiDett->showModal();
}

// Picking works through two shared flags: CustomerPickMode is raised for the time the list is
// open, and CustomerPicked tells afterwards whether a choice was made. CustomerPicked is cleared
// before showing, so a true left from earlier cannot be taken for a choice.
void TCassaDettaglio::SpeedButton34Click() {
  contacts::CustomerPickMode = true;
  contacts::CustomerPicked = false;
  frmClienti->BitBtn3Click();
  // Set after the BitBtn3Click call, so this condition is the one in force when the list is shown:
  // only customers with Annullato = 0 are offered.
  form_DB->Table7->setFilter(u"Annullato = 0"_s);
  frmClienti->showModal();
  // The key is read before the flags are lowered and BitBtn3Click runs again, because takeParty
  // depends on the current row of Table7.
  if (contacts::CustomerPicked) takeParty(u"Cliente_id"_s, *form_DB->Table7, u"Id"_s);
  contacts::CustomerPickMode = false;
  contacts::CustomerPicked = false;
  frmClienti->BitBtn3Click();
}

void TCassaDettaglio::SpeedButton1Click() {
  forms::addAndChoose(DBLookupComboBox1, [] { Fornitori->spdInserisciClick(); });
}

void TCassaDettaglio::SpeedButton3Click() {
  const int id = query().fieldByName(u"Fornitore_id"_s).asInteger();
  if (id < 1) return;
  ShowSupplierRecord(id);
}

// The same sequence as the customer search, over Table9 and the supplier flags. The key field is
// spelled "id" here and "Id" for customers.
void TCassaDettaglio::SpeedButton7Click() {
  contacts::SupplierPickMode = true;
  contacts::SupplierPicked = false;
  Fornitori->BitBtn3Click();
  form_DB->Table9->setFilter(u"Annullato = 0"_s);
  Fornitori->showModal();
  if (contacts::SupplierPicked) takeParty(u"Fornitore_id"_s, *form_DB->Table9, u"id"_s);
  contacts::SupplierPickMode = false;
  contacts::SupplierPicked = false;
  Fornitori->BitBtn3Click();
}

void TCassaDettaglio::SpeedButton6Click() { frmGrigliaBanche->spdInserisciClick(); }

void TCassaDettaglio::SpeedButton5Click() {
  const int id = query().fieldByName(u"Banca_ID"_s).asInteger();
  if (id < 1) return;
  form_DB->Table5->locate(u"Id"_s, id);
  AnaBanca->showModal();
}

// A null result from PickAccount means no account was chosen; returning before edit keeps the row
// out of edit mode and the modified flag as it was.
void TCassaDettaglio::SpeedButton14Click() {
  const QVariant account = PickAccount();
  if (account.isNull()) return;
  archive::Query& row = query();
  row.edit();
  row.fieldByName(u"ContabilitaConti_ID"_s).setValue(account);
  modified = true;
}
