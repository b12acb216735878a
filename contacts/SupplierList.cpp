/*
 * Sets up the shared party list for suppliers: which queries, filter columns and pick flags it
 * works with, the grid's columns, the defaults of a new row and the guarded delete. Searching,
 * picking and the e-mail actions come from PartyListForm, which reads the setup built here.
 * form_DB must exist before the form is constructed because its query pointers are copied into the
 * setup, while frmFornitDett is needed only once a record is opened.
 */
#include "contacts/SupplierList.h"

#include "contacts/PartyDeletes.h"
#include "contacts/PickMode.h"
#include "contacts/SupplierRecord.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"

#include <QTabWidget>

namespace {

PartySetup supplierListSetup() {
  PartySetup s;
  s.list.query = form_DB->Table9;
  s.list.source = form_DB->Source9;
  s.list.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il Fornitore?");
  s.list.defaultsKey = QStringLiteral("Fornitor");
  s.list.gridKey = QStringLiteral("Fornitori_Griglia");
  s.kind = contacts::PartyKind::Supplier;
  s.categories = form_DB->TableCategorieFornitori;
  // Paired by position with the base form's boxes: name, town, mobile, province, notes. A new
  // column order here needs the same change in boxesFilterText.
  s.filterColumns = {QStringLiteral("Fornitore like"), QStringLiteral("Comune LIKE"), QStringLiteral("Cellulare LIKE"),
                     QStringLiteral("Provincia LIKE"), QStringLiteral("Note like")};
  s.nameLabel = QStringLiteral("Ricerca per Fornitore");
  s.reloaded = {form_DB->Table8, form_DB->Table9, form_DB->TableCategorieFornitori, form_DB->TableModPaga,
                form_DB->Table5};
  // Addresses, not values, are stored, so the form sees each later change of the program-wide
  // flags.
  s.pickMode = &contacts::SupplierPickMode;
  s.picked = &contacts::SupplierPicked;
  return s;
}

}  // namespace

TFornitori::TFornitori() : PartyListForm(supplierListSetup()) {
  setObjectName(QStringLiteral("Fornitori"));
  setCaption(QStringLiteral("Fornitori"));
  setHelpContext(2400);
  resize(1000, 640);
  forms::Builder ui(this);
  declareList(ui, {{QStringLiteral("Fornitore"), 381},
                   {QStringLiteral("Comune"), 188},
                   {QStringLiteral("Provincia"), 58},
                   {QStringLiteral("Telefono"), 92},
                   {QStringLiteral("Cellulare"), 98},
                   {QStringLiteral("Email"), 138}});
}

MasterRecordForm& TFornitori::recordForm() { return *frmFornitDett; }

void TFornitori::fillNewRow(archive::Query& q) {
  // Set explicitly so that the new supplier meets the "Annullato = 0" condition of pick mode.
  q.fieldByName(QStringLiteral("Annullato")).setAsBoolean(false);
  q.fieldByName(QStringLiteral("IdPaese")).setAsString(QStringLiteral("IT"));
}

void TFornitori::showRecord() {
  frmFornitDett->PageControl1->setCurrentIndex(0);
  frmFornitDett->showForEdit();
  frmFornitDett->PageControl1->setCurrentIndex(0);
}

void TFornitori::spdEliminaClick() {
  archive::Query& suppliers = query();
  if (suppliers.recordCount() < 1) return;
  if (!forms::askYesNo(setup().deleteQuestion, QStringLiteral("Messaggio di avviso"))) return;
  const int id = suppliers.fieldByName(QStringLiteral("Id")).asInteger();
  // The obstacle is looked up by the id read above, whereas DeleteRecord is given only the query,
  // so the query must still stand on that supplier when the delete runs.
  deleteChecked([&suppliers, id] { return contacts::SupplierDeleteObstacle(*suppliers.connection(), id); },
                [&suppliers] { core::DeleteRecord(suppliers, QStringLiteral("ID")); });
}
