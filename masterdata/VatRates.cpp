/*
 * Keeps the VAT rates: a list of them and the form that edits one, both on TableIva. The two forms
 * share a rule that ties the rate to the nature of exemption: a rate of 0 needs a nature, while
 * another rate gives up the one chosen. checkRecord refuses the first case when the nature is
 * missing, and beforePost clears the field in the second. New rows start at 0, so they fall under
 * the first case until another rate is typed.
 */
#include "masterdata/VatRates.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

using namespace Qt::StringLiterals;

namespace {

ListSetup vatListSetup() {
  ListSetup s;
  s.query = form_DB->TableIva;
  s.source = form_DB->SourceIva;
  s.deleteQuestion = u"Sei sicuro di voler eliminare questa aliquota Iva ?"_s;
  s.gridKey = u"frmGrigliaIva"_s;
  return s;
}

// The lookup, the text beside it, the grid and the code that writes the field all take the name
// from here, so they cannot drift apart.
const QString kNatureField = u"Pa_Natura_Codice"_s;

}  // namespace

// ---- VAT-rate record ----

TfrmModificaIva::TfrmModificaIva() : MasterRecordForm(form_DB->TableIva) {
  setObjectName("frmModificaIva");
  setCaption("Iva");
  setHelpContext(8200);
  resize(620, 300);
  forms::DataSource* rate = form_DB->SourceIva;

  forms::Builder ui(this, rate);
  declareToolBar(ui);
  DBEdit1 = ui.edit("DBEdit1", "Aliquota Iva", "Iva");
  DBEdit2 = ui.edit("DBEdit2", "Descrizione", "Descrizione");
  DBLookupComboBox10 = ui.lookup("DBLookupComboBox10", "Tipo di esenzione ",
                                 kNatureField, form_DB->SourcePa_Natura, "Codice",
                                 "Descrizione");
  DBLookupComboBox10->setToolTip("Tipologia di esenzione iva");
  // Bound to the same field as the lookup, so the stored code can be seen as well as the
  // description.
  DBText1 = ui.text("DBText1", "Natura esenzione ", kNatureField);
  DBCheckBox4 = ui.check("DBCheckBox4", " importato da xml", "ImportatoXml");
  ui.stretch();

  DBCheckBox4->setFocusPolicy(Qt::ClickFocus);  // not reached by Tab
  // The rate is typed in the system's number format as it is.
  DBEdit1->setDecimalKey(false);

  setRequired({{DBEdit2, "Attenzione manca la Descrizione"},
               {DBEdit1, "Attenzione manca l' Aliquota Iva"}},
              "Messaggio di Errore");
  watch({DBEdit1, DBEdit2, DBCheckBox4});
  watchLookup(DBLookupComboBox10);
  forms::on(DBLookupComboBox10, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox10Click(); });
}

void TfrmModificaIva::FormShow() {
  DBEdit1->setFocus();
  // A new rate's "0" is replaced by what the user types, not prefixed.
  DBEdit1->selectAll();
}

// Copies the code from the current row of TablePa_Natura, which must be the row just picked. The
// row is put in edit before the write, and modified is set by hand because the field is changed by
// code, not by typing. With nothing picked, nothing changes.
void TfrmModificaIva::DBLookupComboBox10Click() {
  if (DBLookupComboBox10->text().isEmpty()) return;
  archive::Query& q = query();
  q.edit();
  q.fieldByName(kNatureField).setValue(form_DB->TablePa_Natura->fieldByName(u"Codice"_s).value());
  modified = true;
}

// The base checks go first, so their messages come before this one. A rate of 0 without a nature
// is refused; 22 without one passes.
bool TfrmModificaIva::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  if (query().fieldByName(u"Iva"_s).asFloat() == 0 && DBLookupComboBox10->text().isEmpty())
    return failCheck(DBLookupComboBox10,
                     u"Attenzione si deve specificare la natura di esenzione dell' Aliquota Iva"_s);
  return true;
}

// A rate changed from 0 to 22 may still carry its nature. The field is cleared here instead of
// refusing the record, and early enough to be part of the same write.
void TfrmModificaIva::beforePost(archive::Query& q) {
  if (q.fieldByName(u"Iva"_s).asFloat() != 0 && !DBLookupComboBox10->text().isEmpty()) {
    q.edit();
    q.fieldByName(kNatureField).clear();
  }
}

// ---- VAT-rate list ----

TfrmGrigliaIva::TfrmGrigliaIva() : MasterListForm(vatListSetup()) {
  setObjectName("frmGrigliaIva");
  setCaption("Iva");
  setHelpContext(8100);
  resize(1000, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, "DBGrid1", {{"Iva", 88, "Aliquota Iva"}, {kNatureField, 64, "esenzione"}, {"Descrizione", 825}});
}

MasterRecordForm& TfrmGrigliaIva::recordForm() { return *frmModificaIva; }

// This is the "0" that the record's FormShow selects for overtyping.
void TfrmGrigliaIva::fillNewRow(archive::Query& query) {
  query.fieldByName(u"Iva"_s).setAsString(u"0"_s);
}

// The flag is read from the row the list stands on. A protected rate gets the message and false,
// any other goes on to the usual deletion.
bool TfrmGrigliaIva::deleteAllowed() {
  if (!query().fieldByName(u"NonEliminabile"_s).asBoolean()) return true;
  forms::showMessage(u"Aliquota Iva non Eliminabile"_s, u"Messaggio di avviso"_s);
  return false;
}
