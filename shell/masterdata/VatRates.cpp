/*
 * Provides the window that edits one VAT rate and the grid window that lists the rates, both
 * working on the same query and data source of form_DB. The list passes its set-up to
 * MasterListForm and supplies the hooks for the record window, a new row's start value and the
 * delete check. The record window ties the exemption code to the rate: checkRecord refuses a zero
 * rate without a code, and beforePost drops the code from a rate that is not zero.
 */
#include "shell/masterdata/VatRates.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"

namespace {

ListSetup vatListSetup() {
  ListSetup s;
  s.query = form_DB->TableIva;
  s.source = form_DB->SourceIva;
  s.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare questa aliquota Iva ?");
  s.gridKey = QStringLiteral("frmGrigliaIva");
  return s;
}

const QString kNatureField = QStringLiteral("Pa_Natura_Codice");

}  // namespace

// ---- VAT-rate record ----

TfrmModificaIva::TfrmModificaIva() : MasterRecordForm(form_DB->TableIva) {
  setObjectName(QStringLiteral("frmModificaIva"));
  setCaption(QStringLiteral("Iva"));
  setHelpContext(8200);
  resize(620, 300);
  forms::DataSource* rate = form_DB->SourceIva;

  forms::Builder ui(this);
  declareToolBar(ui);
  DBEdit1 = ui.edit(QStringLiteral("DBEdit1"), QStringLiteral("Aliquota Iva"), rate, QStringLiteral("Iva"));
  DBEdit2 = ui.edit(QStringLiteral("DBEdit2"), QStringLiteral("Descrizione"), rate, QStringLiteral("Descrizione"));
  DBLookupComboBox10 = ui.lookup(QStringLiteral("DBLookupComboBox10"), QStringLiteral("Tipo di esenzione "), rate,
                                 kNatureField, form_DB->SourcePa_Natura, QStringLiteral("Codice"),
                                 QStringLiteral("Descrizione"));
  DBLookupComboBox10->setToolTip(QStringLiteral("Tipologia di esenzione iva"));
  DBText1 = ui.text(QStringLiteral("DBText1"), QStringLiteral("Natura esenzione "), rate, kNatureField);
  DBCheckBox4 = ui.check(QStringLiteral("DBCheckBox4"), QStringLiteral(" importato da xml"), rate,
                         QStringLiteral("ImportatoXml"));
  ui.stretch();

  DBCheckBox4->setFocusPolicy(Qt::ClickFocus);  // not reached by Tab
  // The rate is typed in the system's number format as it is.
  DBEdit1->setDecimalKey(false);

  // The exemption lookup is left out here because it is needed only for a zero rate; checkRecord
  // deals with it.
  setRequired({{DBEdit2, QStringLiteral("Attenzione manca la Descrizione")},
               {DBEdit1, QStringLiteral("Attenzione manca l' Aliquota Iva")}},
              QStringLiteral("Messaggio di Errore"));
  watch({DBEdit1, DBEdit2, DBCheckBox4});
  watchLookup(DBLookupComboBox10);
  forms::on(DBLookupComboBox10, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox10Click(); });
}

void TfrmModificaIva::FormShow() {
  DBEdit1->setFocus();
  // A new rate's "0" is replaced by what the user types, not prefixed.
  DBEdit1->selectAll();
}

// Takes Codice from the current row of TablePa_Natura, so it relies on that table standing on the
// chosen entry. An empty box leaves the record alone.
void TfrmModificaIva::DBLookupComboBox10Click() {
  if (DBLookupComboBox10->text().isEmpty()) return;
  archive::Query& q = query();
  q.edit();
  q.fieldByName(kNatureField).setValue(form_DB->TablePa_Natura->fieldByName(QStringLiteral("Codice")).value());
  modified = true;
}

// The required boxes are checked first. Then a rate of 0 with an empty lookup is refused, while 22
// with an empty lookup passes.
bool TfrmModificaIva::checkRecord() {
  if (!MasterRecordForm::checkRecord()) return false;
  if (query().fieldByName(QStringLiteral("Iva")).asFloat() == 0 && DBLookupComboBox10->text().isEmpty())
    return failCheck(DBLookupComboBox10,
                     QStringLiteral("Attenzione si deve specificare la natura di esenzione dell' Aliquota Iva"));
  return true;
}

// If a rate goes from 0 to 22 with its exemption still chosen, the code is cleared here, so the
// stored row does not claim an exemption for a taxed rate.
void TfrmModificaIva::beforePost(archive::Query& q) {
  if (q.fieldByName(QStringLiteral("Iva")).asFloat() != 0 && !DBLookupComboBox10->text().isEmpty()) {
    q.edit();
    q.fieldByName(kNatureField).clear();
  }
}

// ---- VAT-rate list ----

TfrmGrigliaIva::TfrmGrigliaIva() : MasterListForm(vatListSetup()) {
  setObjectName(QStringLiteral("frmGrigliaIva"));
  setCaption(QStringLiteral("Iva"));
  setHelpContext(8100);
  resize(1000, 520);

  forms::Builder ui(this);
  declareToolBar(ui);
  declareGrid(ui, QStringLiteral("DBGrid1"),
              {{QStringLiteral("Iva"), 88, QStringLiteral("Aliquota Iva")},
               {kNatureField, 64, QStringLiteral("esenzione")},
               {QStringLiteral("Descrizione"), 825}});
}

MasterRecordForm& TfrmGrigliaIva::recordForm() { return *frmModificaIva; }

// Left at this 0, the new rate cannot be saved until an exemption is chosen, see checkRecord.
void TfrmGrigliaIva::fillNewRow(archive::Query& query) {
  query.fieldByName(QStringLiteral("Iva")).setAsString(QStringLiteral("0"));
}

// A row flagged NonEliminabile is refused with a notice.
bool TfrmGrigliaIva::deleteAllowed() {
  if (!query().fieldByName(QStringLiteral("NonEliminabile")).asBoolean()) return true;
  forms::showMessage(QStringLiteral("Aliquota Iva non Eliminabile"), QStringLiteral("Messaggio di avviso"));
  return false;
}
