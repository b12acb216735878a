// The customer record's handlers: checks, save, tab change, warnings,
// lookups and the buttons beside them, the tool bar.

#include "contacts/CustomerRecord.h"

#include "contacts/CustomerDocumentPages.h"
#include "contacts/CustomerList.h"
#include "contacts/CustomerRules.h"
#include "contacts/PartyForms.h"
#include "contacts/PartyRules.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "platform/archive/Archive.h"
#include "masterdata/Categories.h"
#include "masterdata/Launcher.h"
#include "masterdata/Towns.h"
#include "masterdata/RecordPrint.h"

#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// 0xFFFFFF, all three colour bytes at 255; showColour() uses it for a customer without a colour of
// its own.
constexpr int kWhite = 16777215;
const QString kWarning = QStringLiteral("Messaggio di avviso");
const QString kAlreadyThere = QStringLiteral("Attenzione si è caricato un cliente già presente in archivio");

archive::Query& customers() { return *form_DB->Table7; }

int storedInteger(const char* field) { return customers().fieldByName(QString::fromLatin1(field)).asInteger(); }

}  // namespace

int TfrmClientiDett::customerId() const { return storedInteger("Id"); }

// The checks judge what is on screen, so text typed but not yet stored counts. Both maps are keyed
// by field name, and a box goes into exactly one of them: check boxes into ticked, all others into
// text.
contacts::CustomerShown TfrmClientiDett::shown() const {
  contacts::CustomerShown s;
  for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
    if (const auto* tick = qobject_cast<const forms::DbCheckBox*>(it.value()))
      s.ticked.insert(it.key(), tick->isChecked());
    else
      s.text.insert(it.key(), BoxText(it.value()));
  }
  // Taken from the current row of Table7, not from its box, so the checks get the stored IdPaese
  // value.
  s.nation = customers().fieldByName(QStringLiteral("IdPaese")).asString();
  return s;
}

void TfrmClientiDett::showPage(int page) {
  // setCurrentIndex() emits the tab widget's change signal; blocked here, a page set by code
  // cannot re-enter the tab handling and its checks and save.
  const QSignalBlocker quiet(PageControl1);
  PageControl1->setCurrentIndex(page);
}

void TfrmClientiDett::showColour() {
  const int colour = storedInteger("NumeroColore");
  // Values below 1 count as no colour: 0 or -5 shows white, while 255 is shown as it is.
  ColorBox1->setColourValue(colour < 1 ? kWhite : colour);
}

void TfrmClientiDett::FormShow() {
  archive::Query& q = customers();
  // The detail queries are loaded by customer Id, so without a current row there is nothing to
  // load them for.
  if (q.active() && !q.isEmpty()) contacts::LoadCustomerDetailQueries(customerId());
  showColour();
  showPage(contacts::kPageGenerale);
  DBEdit1->setFocus();
}

void TfrmClientiDett::dropNewRecord() {
  archive::Query& q = customers();
  // A row still being edited or inserted is abandoned first, so the list's delete starts from a
  // dataset in browse state.
  if (q.state() != archive::DataSetState::Browse) q.cancel();
  // Raises the flag for the length of the delete only. The destructor lowers it however this
  // method is left, an exception included, so a later ordinary delete does not find it still set.
  struct Cancelling {
    Cancelling() { core::CancellingInsert = true; }
    ~Cancelling() { core::CancellingInsert = false; }
  } cancelling;
  frmClienti->spdEliminaClick();
}

void TfrmClientiDett::spdIndietroClick() {
  if (const auto failure = contacts::FirstFailedCustomerCheck(shown())) {
    // The page comes before the focus, because a box on a hidden page cannot take it. Returning
    // here keeps the form open with the edits in place.
    showPage(failure->page);
    failCheck(boxOf(failure->focusField), failure->message);
    return;
  }
  if (modified) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

void TfrmClientiDett::spdSalvaClick() {
  // Set until the save is through: a refused post or statement leaves it.
  saveFailed = true;
  archive::Query& q = customers();
  const core::HoldIfRefused hold(q, saveFailed);
  // The row must be in edit state before the fields below are assigned.
  q.edit();
  q.fieldByName(QStringLiteral("NumeroColore")).setAsInteger(ColorBox1->colourValue());
  // Both names are composed from the boxes as they stand now. The flag is also handed to
  // SaveCustomer, so it may be cleared only after that call.
  if (nameChanged) {
    const contacts::CustomerNames names =
        contacts::ComposeCustomerNames(DBEdit1->text(), BoxText(boxOf(QStringLiteral("Cognome"))),
                                       BoxText(boxOf(QStringLiteral("Nome"))), DBEdit11->text());
    q.fieldByName(QStringLiteral("NominativoDocumenti")).setAsString(names.documents);
    q.fieldByName(QStringLiteral("NominativoVisualizzato")).setAsString(names.display);
  }
  // Asked before the save, since a successful save ends the unstored state and the answer would be
  // lost.
  const bool wasNew = unstoredNew();
  // On false, saveFailed stays true and modified and nameChanged stay set, so the next attempt
  // does the whole save again, names included.
  if (!contacts::SaveCustomer(q, DBCheckBoxPA->isChecked(), nameChanged)) return;
  nameChanged = false;
  modified = false;
  saveFailed = false;
  // A new customer stored: its tabs show its own rows from now on.
  if (wasNew) contacts::LoadCustomerDetailQueries(customerId());
}

bool TfrmClientiDett::storedCustomer() {
  if (!unstoredNew()) return true;
  spdSalvaClick();
  // Both conditions count: the save must have gone through and the record must no longer be an
  // unstored one.
  return !saveFailed && !unstoredNew();
}

// Going to "Generale" or "Dati Economici" neither checks nor saves. Each other page first passes
// the checks, then stores pending changes, and only then is announced to the document pages.
void TfrmClientiDett::PageControl1Change(int page) {
  if (page == contacts::kPageGenerale) {
    showColour();
    return;
  }
  if (page == contacts::kPageDatiEconomici) return;
  if (const auto failure = contacts::FirstFailedCustomerCheck(shown(), 2)) {
    // A failure here leads back to "Generale", whatever page the tab change was heading for.
    showPage(contacts::kPageGenerale);
    failCheck(boxOf(failure->focusField), failure->message);
    return;
  }
  if (modified) spdSalvaClick();
  // The hook may be unset, and calling an empty one would fail.
  if (contacts::DocumentPages.shown) contacts::DocumentPages.shown(*this, page);
}

void TfrmClientiDett::DBEdit9Exit() {
  contacts::WarnVatNumber(DBEdit9->text(), QStringLiteral("Clienti"), customerId(), kAlreadyThere);
}

void TfrmClientiDett::DBEdit11Exit() {
  contacts::WarnTaxCode(DBEdit11->text(), QStringLiteral("Clienti"), customerId(), kAlreadyThere);
}

void TfrmClientiDett::DBLookupComboBox1Click() {
  contacts::CopyChosenTown(customers());
  // The town's data is written to the row by code, not typed, so the change is flagged here;
  // otherwise "Indietro" would close without saving.
  modified = true;
}

void TfrmClientiDett::DBLookupComboBox9Click() {
  archive::Query& town = *form_DB->Table8;
  // A null ID means Table8 stands on no town, and copying would blank the customer's fields.
  if (town.fieldByName(QStringLiteral("ID")).isNull()) return;
  archive::Query& q = customers();
  q.edit();
  q.fieldByName(QStringLiteral("StabileOrganizzazione_CAP")).setValue(town.fieldByName(QStringLiteral("CAP")).value());
  q.fieldByName(QStringLiteral("StabileOrganizzazione_Provincia"))
      .setValue(town.fieldByName(QStringLiteral("Provincia")).value());
  // The town's Nazione_ID is matched against Id in TableNazioni to get its SIGLA. When no nation
  // matches, the field gets "IT".
  const QVariant nation = form_DB->TableNazioni->lookup(
      QStringLiteral("Id"), {town.fieldByName(QStringLiteral("Nazione_ID")).value()}, QStringLiteral("SIGLA"));
  q.fieldByName(QStringLiteral("StabileOrganizzazione_Nazione"))
      .setAsString(nation.isNull() ? QStringLiteral("IT") : nation.toString());
  modified = true;
}

void TfrmClientiDett::DBLookupComboBox4Click() {
  archive::Query& q = customers();
  q.edit();
  // The colour is copied into the customer's own row from the category the list stands on.
  q.fieldByName(QStringLiteral("ColoreCategoria"))
      .setValue(form_DB->TableCategoriaClienti->fieldByName(QStringLiteral("ColoreCategoria")).value());
  modified = true;
}

void TfrmClientiDett::SpeedButton5Click() {
  const int category = storedInteger("Categoria_ID");
  // Below 1 the customer has no category, so there is no record to open.
  if (category < 1) return;
  archive::Query& categories = *form_DB->TableCategoriaClienti;
  // The category form is opened on the query's current row, so the query is moved to this
  // customer's category first.
  categories.locate(QStringLiteral("Id"), category);
  frmCategorieClienti->showForEdit();
  categories.requery();
}

void TfrmClientiDett::SpeedButton3Click() { frmCategorieClienti_Griglia->spdInserisciClick(); }

void TfrmClientiDett::SpeedButton8Click() {
  const int terms = storedInteger("Pagamento_ID");
  if (terms < 1) return;
  shell::OpenRecordWindow(*form_DB->TableModPaga, QStringLiteral("Id"), terms, shell::window::frmModPagamDett);
}

void TfrmClientiDett::SpeedButton9Click() {
  shell::AddThroughWindow(DBLookupComboBox2, shell::window::TfrmModPagam_spdInserisciClick);
}

void TfrmClientiDett::SpeedButton4Click() {
  const int town = storedInteger("Comune_id");
  if (town >= 1) ShowTownRecord(town);
}

void TfrmClientiDett::SpeedButton2Click() { frmGrigliaComuni->spdInserisciClick(); }

void TfrmClientiDett::SpeedButton6Click() {
  // Only a postcode actually taken marks the customer as changed; otherwise the flag keeps its
  // value.
  if (contacts::TakePostcode(customers(), *DBLookupComboBox1, PostcodeRows::IndirizziItalia)) modified = true;
}

void TfrmClientiDett::ColorBox1Click() {
  // The chosen colour stays in the box until spdSalvaClick() writes it to NumeroColore; this only
  // makes sure that save happens.
  if (customers().recordCount() > 0) modified = true;
}

void TfrmClientiDett::spdCercaPaClick() {
  if (forms::askYesNo(QStringLiteral("Attenzione la ricerca del cliente della pubblica amministrazione potrebbe "
                                     "sovrascrivere i dati di questo cliente ! Vuoi proseguire ?"),
                      kWarning))
    shell::OpenWindow(shell::window::frmTrovaPA, shell::ShowMode::Modal);
  // Runs after a "No" as well, so the query is closed whatever the answer.
  form_DB->TablePA_fatturazioneElettronica->close();
}

void TfrmClientiDett::spdVerificaMeseClick() {
  // The Id travels as text, the only argument: customer 42 gives the list {"42"}.
  shell::StartProgram(kMonthlyCarrierCheck, {QString::number(customerId())});
}

void TfrmClientiDett::spdStampaClick() {
  if (customers().recordCount() < 1) return;
  PrintRecord(*this, 58, [] { form_DB->Button2Click(); });
}

void TfrmClientiDett::btnAssegnoFornitoriClick() { shell::OpenWindow(shell::window::frmPagaFatture_Cliente, shell::ShowMode::Modal); }
