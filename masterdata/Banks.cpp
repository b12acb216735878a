/*
 * Edits banks through two forms over one shared query, Table5, so the row current in the list is
 * the row the record shows. The constructors dereference form_DB, which therefore has to exist
 * first. They mostly feed the base classes with boxes, required fields, filters and columns; the
 * list then hands out its record through recordForm(). Picking a town writes to the bank row
 * directly, past the edit boxes.
 */
#include "masterdata/Banks.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

#include <QGroupBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Options not set here keep the defaults of ListSetup, unlike the code tables, whose
// CodeListSetup() switches title sorting off.
ListSetup bankListSetup() {
  ListSetup s;
  s.query = form_DB->Table5;
  s.source = form_DB->Source5;
  s.deleteQuestion = u"Sei sicuro di voler eliminare la Banca?"_s;
  s.defaultsKey = u"Bank"_s;
  s.gridKey = u"frmGrigliaBanche_Griglia"_s;
  return s;
}

}  // namespace

// ---- bank record ----

TAnaBanca::TAnaBanca() : MasterRecordForm(form_DB->Table5) {
  setObjectName("AnaBanca");
  setCaption("Anagrafica Dati Bancari");
  setHelpContext(1400);
  resize(560, 470);
  forms::Builder ui(this, form_DB->Source5);
  declareToolBar(ui);
  DBEdit1 = ui.edit("DBEdit1", "Banca", "Banca");
  auto street = ui.row();
  DBEdit5 = street.edit("DBEdit5", "Indirizzo", "Via");
  DBEdit6 = street.edit("DBEdit6", "Numero", "Numero");
  // The bank keeps the town by name, not by an Id: the list comes from Source8, the choice goes
  // into the bank's own Comune.
  DBLookupComboBox1 = ui.lookup("DBLookupComboBox1", "Comune", "Comune", form_DB->Source8, "Comune", "Comune");
  auto town = ui.row();
  DBEdit7 = town.edit("DBEdit7", "Cap", "Cap");
  DBEdit8 = town.edit("DBEdit8", "Provincia", "Provincia");
  DBEdit9 = ui.edit("DBEdit9", "Telefono", "Telefono");
  DBEdit10 = ui.edit("DBEdit10", "Fax", "Fax");
  DBEdit11 = ui.edit("DBEdit11", "Email", "Email");
  DBEdit13 = ui.edit("DBEdit13", "Codice Iban", "Iban");
  DBEdit28 = ui.edit("DBEdit28", "Saldo iniziale", "SaldoInizioAnno");
  DBEdit2 = ui.edit("DBEdit2", "Beneficiario", "Beneficiario");
  ui.stretch();

  // Postcode and province come with the town: Tab, Enter and the arrows
  // pass them by.
  DBEdit7->setFocusPolicy(Qt::ClickFocus);
  DBEdit8->setFocusPolicy(Qt::ClickFocus);
  // The opening balance is typed in the system's number format as it is.
  DBEdit28->setDecimalKey(false);
  // A blank typed in the IBAN is discarded (and is no change).
  forms::onKeyDown(DBEdit13, [](int key, Qt::KeyboardModifiers) { return key == Qt::Key_Space; });

  setRequired({{DBEdit1, "Attenzione manca la Descrizione della banca"},
               {DBEdit13, "Attenzione manca il Codice Iban"}});
  // The town lookup is missing from this list because watchLookup() registers it separately.
  watch({DBEdit1, DBEdit5, DBEdit6, DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit11, DBEdit13, DBEdit28, DBEdit2});
  watchLookup(DBLookupComboBox1, {"Cap", "Provincia"});
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
}

void TAnaBanca::FormShow() { DBEdit1->setFocus(); }

// Table8 has to stand on the town picked. A town with Cap 20100 and a null Provincia gives the
// bank 20100 and leaves its province as it was.
void TAnaBanca::DBLookupComboBox1Click() {
  archive::Query& town = *form_DB->Table8;
  archive::Query& bank = query();
  // The row must be in edit state before its fields are set.
  bank.edit();
  for (const QString& field : {u"Cap"_s, u"Provincia"_s})
    if (!town.fieldByName(field).isNull()) bank.fieldByName(field).setValue(town.fieldByName(field).value());
  modified = true;
}

// ---- bank list ----

TfrmGrigliaBanche::TfrmGrigliaBanche() : MasterListForm(bankListSetup()) {
  setObjectName("frmGrigliaBanche");
  setCaption("Banche");
  setHelpContext(3200);
  resize(800, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  auto filters = ui.group("GroupBox1", "Cerca Per");
  // Relies on the builder laying the group's content directly in the box: with another parent the
  // cast gives null, which the next line dereferences.
  GroupBox1 = qobject_cast<QGroupBox*>(filters.parentWidget());
  // The selector names the box so that the green does not spread to the controls inside it.
  GroupBox1->setStyleSheet("QGroupBox#GroupBox1 { background-color: rgb(128, 255, 128); }");
  auto line = filters.row();
  Edit2 = line.lineEdit("Edit2", "Banca");
  Edit4 = line.lineEdit("Edit4", "Comune");
  Edit3 = line.lineEdit("Edit3", "Iban");
  setFilterBoxes({{Edit2, "Banca"}, {Edit3, "Iban"}, {Edit4, "Comune"}});
  declareGrid(ui, "DBGrid1", {{"Banca", 281}, {"Comune", 163}, {"Iban", 289}});
}

MasterRecordForm& TfrmGrigliaBanche::recordForm() { return *AnaBanca; }

void TfrmGrigliaBanche::fillNewRow(archive::Query& query) {
  // Set as text, since a number would lose the leading zeros.
  query.fieldByName(u"Cap"_s).setAsString(u"00000"_s);
  query.fieldByName(u"Annullato"_s).setAsBoolean(false);
}
