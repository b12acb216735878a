/*
 * Adapts the shared party list to customers: customerListSetup supplies tables, texts, filter
 * columns and pick flags, and the overrides add what is particular to customers. Deletion first
 * looks for obstacles and only then removes the customer with its tree. The list, the record
 * frmClientiDett and the picker all work on the one query Table7, so moving its current row in one
 * of them changes the customer that the others act on.
 */
#include "contacts/CustomerList.h"

#include "contacts/CustomerRecord.h"
#include "contacts/CustomerRules.h"
#include "contacts/PartyDeletes.h"
#include "contacts/PickMode.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"

#include <QTabWidget>

namespace {

PartySetup customerListSetup() {
  PartySetup s;
  s.list.query = form_DB->Table7;
  s.list.source = form_DB->Source7;
  s.list.deleteQuestion = QStringLiteral("Sei sicuro di voler eliminare il cliente?");
  s.list.defaultsKey = QStringLiteral("Clienti");
  s.list.gridKey = QStringLiteral("frmClienti_Griglia");
  s.kind = contacts::PartyKind::Customer;
  s.categories = form_DB->TableCategoriaClienti;
  s.filterColumns = {QStringLiteral("NominativoVisualizzato like"), QStringLiteral("Citta like"),
                     QStringLiteral("Cellulare like"), QStringLiteral("Provincia like"), QStringLiteral("Note like")};
  s.nameLabel = QStringLiteral("Ricerca Per Cliente");
  s.reloaded = {form_DB->Table8, form_DB->Table5, form_DB->Table7, form_DB->TableModPaga};
  // These are the addresses of the shared flags and not copies: PickCustomer sets the mode after
  // the list has been made, and reads the result once the list has closed.
  s.pickMode = &contacts::CustomerPickMode;
  s.picked = &contacts::CustomerPicked;
  return s;
}

}  // namespace

TfrmClienti::TfrmClienti() : PartyListForm(customerListSetup()) {
  setObjectName(QStringLiteral("frmClienti"));
  setCaption(QStringLiteral("Clienti"));
  setHelpContext(2600);
  resize(1000, 640);
  forms::Builder ui(this);
  declareList(ui, {{QStringLiteral("NominativoVisualizzato"), 323, QStringLiteral("Cliente")},
                   {QStringLiteral("Codice")},
                   {QStringLiteral("Telefono"), 80},
                   {QStringLiteral("Fax"), 80},
                   {QStringLiteral("Cellulare"), 80},
                   {QStringLiteral("Citta"), 120},
                   {QStringLiteral("Provincia"), 35, QStringLiteral("Prov.")}});
  DBGrid1->setToolTip(QStringLiteral("I Clienti fucsia non sono eliminabili !"));
  DBGrid1->setRowColour([](const forms::GridRow& row) {
    return contacts::CustomerRowColour(row.asBoolean(QStringLiteral("NonEliminabile")),
                                       row.asInteger(QStringLiteral("NumeroColore")),
                                       row.asInteger(QStringLiteral("ColoreCategoria")));
  });
}

MasterRecordForm& TfrmClienti::recordForm() { return *frmClientiDett; }

void TfrmClienti::fillNewRow(archive::Query& q) {
  q.fieldByName(QStringLiteral("NumeroColore")).setAsInteger(16777215);
  q.fieldByName(QStringLiteral("ScissionePagamenti")).setAsBoolean(false);
  q.fieldByName(QStringLiteral("Peso_Volume")).setAsFloat(0);
  q.fieldByName(QStringLiteral("NonEliminabile")).setAsBoolean(false);
  // Both country fields hold codes, the SIGLA by which the two "Nazione" lookups of the customer
  // record find their row.
  q.fieldByName(QStringLiteral("IdPaese")).setAsString(QStringLiteral("IT"));
  q.fieldByName(QStringLiteral("Sede_Nazione")).setAsString(QStringLiteral("IT"));
}

void TfrmClienti::btnRequeryClick() {
  contacts::LoadCustomerDetailQueries(query().fieldByName(QStringLiteral("Id")).asInteger());
}

void TfrmClienti::showRecord() {
  frmClientiDett->modified = false;
  frmClientiDett->showForEdit();
  // If the record was last left on another page, this change of index also runs its
  // PageControl1Change.
  frmClientiDett->PageControl1->setCurrentIndex(contacts::kPageGenerale);
}

void TfrmClienti::spdEliminaClick() {
  archive::Query& customers = query();
  if (!core::CancellingInsert) {
    if (customers.recordCount() < 1) return;
    if (customers.fieldByName(QStringLiteral("NonEliminabile")).asBoolean()) {
      forms::showMessage(QStringLiteral("Il cliente non è eliminabile !"), QStringLiteral("Messaggio di avviso"));
      return;
    }
    if (!forms::askYesNo(setup().deleteQuestion, QStringLiteral("Messaggio di avviso"))) return;
  }
  // The id is read while the row is still current and is copied into the check, which therefore
  // does not depend on where the cursor stands later.
  const int id = customers.fieldByName(QStringLiteral("Id")).asInteger();
  // The check and the delete are handed over as two separate steps. A false result ends the
  // handler and leaves the record's tab queries as they are.
  if (!deleteChecked([&customers, id] { return contacts::CustomerDeleteObstacle(*customers.connection(), id); },
                     [&customers] { contacts::DeleteCustomerTree(customers); }))
    return;
  // After the delete another customer is current, so the tab queries are pointed at that one. An
  // emptied list has no id to load.
  if (!customers.isEmpty()) btnRequeryClick();
}
