// The customer record's tabs of rows that belong to the customer: tariffs
// and storage reasons, each edited in its own form.

#include "contacts/CustomerRecord.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "shipments/StorageReasons.h"
#include "shipments/Tariffs.h"

namespace {

// "Elimina": on a list with rows, after Yes, the current row.
void deleteRow(archive::Query& rows) {
  if (rows.recordCount() < 1) return;
  if (!forms::askYesNo(QStringLiteral("Sei sicuro di voler eliminare il record ?"),
                       QStringLiteral("Messaggio di avviso")))
    return;
  core::DeleteRecord(rows, QStringLiteral("ID"));
}

// The rows read again in their query's order (a band by its province and
// weight), the row the form was on current again when it is still there.
void showInOrder(archive::Query& rows, const QVariant& id) {
  if (!rows.active() || rows.state() != archive::DataSetState::Browse) return;
  rows.requery();
  if (!id.isNull()) rows.locate(QStringLiteral("Id"), id);
}

// "Aggiungi": a row of the customer Table7 stands on (stored first when
// new), with the defaults of its table; then its form with "Annulla",
// whose save stores it.
void addRow(TfrmClientiDett& customer, archive::Query& rows, const QString& table, MasterRecordForm& form) {
  if (!customer.storedCustomer()) return;
  rows.insert();
  rows.fieldByName(QStringLiteral("Cliente_id")).setValue(form_DB->Table7->fieldByName(QStringLiteral("ID")).value());
  core::ApplyFieldDefaults(table, rows, *form_DB->TablePersonalizzazioni);
  form.showForInsert();
  if (rows.isEmpty()) return;
  showInOrder(rows, rows.fieldByName(QStringLiteral("Id")).value());
}

// "Modifica" and a double click: the form on the current row.
void editRow(archive::Query& rows, MasterRecordForm& form) {
  if (rows.recordCount() < 1) return;
  const QVariant id = rows.fieldByName(QStringLiteral("Id")).value();
  form.showForEdit();
  showInOrder(rows, id);
}

}  // namespace

void TfrmClientiDett::spdEliminaDettClick() { deleteRow(*form_DB->TableTariffe); }

void TfrmClientiDett::spdInserisciDettClick() {
  addRow(*this, *form_DB->TableTariffe, QStringLiteral("Tariffe"), *frmModificaTariffe);
}

void TfrmClientiDett::spdAvantiDettClick() { editRow(*form_DB->TableTariffe, *frmModificaTariffe); }

void TfrmClientiDett::DBGrid2TitleClick(int column) {
  forms::applyTitleClickSort(*form_DB->TableTariffe, DBGrid2->column(column).fieldName);
}

void TfrmClientiDett::SpeedButton10Click() { deleteRow(*form_DB->TableCausaliGiacenze); }

void TfrmClientiDett::SpeedButton11Click() {
  addRow(*this, *form_DB->TableCausaliGiacenze, QStringLiteral("CausaliGiacenze"), *frmModificaCausaliGiacenze);
}

void TfrmClientiDett::SpeedButton12Click() { editRow(*form_DB->TableCausaliGiacenze, *frmModificaCausaliGiacenze); }

void TfrmClientiDett::DBGrid1TitleClick(int column) {
  forms::applyTitleClickSort(*form_DB->TableCausaliGiacenze, DBGrid1->column(column).fieldName);
}
