/*
 * Builds the supplier form over form_DB->Table9 and runs its buttons. The controls are bound
 * through Source9 to the row Table9 stands on, so the query has to be positioned before the form
 * is opened. Edits are gathered in the flag modified, and edits of the name also in nameEdited;
 * spdSalvaClick posts the row and clears both once the post has succeeded. spdIndietroClick saves
 * through it and learns the outcome from saveFailed. Side buttons add categories, payment terms
 * and towns, or open the one the row refers to.
 */
#include "contacts/SupplierRecord.h"

#include "contacts/CustomerRecord.h"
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

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Shared by the VAT number and the tax code check, so both warn about a supplier already in the
// archive with the same words.
const QString kAlreadyThere = QStringLiteral("Attenzione si è caricato un fornitore già presente in archivio");

// Table9 is looked up at each call, so form_DB must exist by the time a handler runs, not when
// this file's constants are set up.
archive::Query& suppliers() { return *form_DB->Table9; }

}  // namespace

// The base class gets the same Table9 that suppliers() returns; the form and its handlers must
// work on one query, or a save would post a row other than the one shown.
TfrmFornitDett::TfrmFornitDett() : MasterRecordForm(form_DB->Table9) {
  setObjectName(QStringLiteral("frmFornitDett"));
  setCaption(QStringLiteral("Fornitori"));
  setHelpContext(1100);
  resize(820, 640);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdAnnulla = bar.button(QStringLiteral("spdAnnulla"), QStringLiteral("Annulla"),
                          QStringLiteral("Torna indietro senza salvare"));
  spdSalva = bar.button(QStringLiteral("spdSalva"), QStringLiteral("salva"));
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));
  spdStampa = bar.button(QStringLiteral("spdStampa"), QStringLiteral("Stampa"), QStringLiteral("Stampa Privacy"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  // Cancel and save start hidden: the form opens on an unchanged record.
  spdAnnulla->hide();
  spdSalva->hide();

  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();
  declareGenerale(pages.page(QStringLiteral("TabSheet1"), QStringLiteral("  Generale  ")));
  declareDatiEconomici(pages.page(QStringLiteral("TabSheet2"), QStringLiteral("  Dati Economici  ")));
  // Comes after both pages are declared, because the handlers connect to controls whose pointers
  // are still null until then.
  wireHandlers();
}

// Declares the first page on Source9. Controls that a handler needs later are kept in members; the
// others are local pointers that live just long enough to be passed to watch or connected.
void TfrmFornitDett::declareGenerale(forms::Builder page) {
  forms::DataSource* s = form_DB->Source9;
  auto flags = page.row();
  DBCheckBox1 = flags.check(QStringLiteral("DBCheckBox1"), QStringLiteral("Annullato"), s, QStringLiteral("Annullato"));
  auto* privacy =
      flags.check(QStringLiteral("DBCheckBox2"), QStringLiteral("Consenso Privacy"), s, QStringLiteral("PrivacyFirmata"));
  auto* imported =
      flags.check(QStringLiteral("DBCheckBox4"), QStringLiteral("importato da xml"), s, QStringLiteral("ImportatoXml"));
  auto code = page.row();
  auto* codice = code.edit(QStringLiteral("DBEdit13"), QStringLiteral("Codice"), s, QStringLiteral("Codice"));
  DBLookupComboBox4 = code.lookup(QStringLiteral("DBLookupComboBox4"), QStringLiteral("Categoria"), s,
                                  QStringLiteral("Categoria_ID"), form_DB->SourceCategoriaFornitori,
                                  QStringLiteral("ID"), QStringLiteral("Descrizione"));
  SpeedButton3 = code.sideButton(QStringLiteral("SpeedButton3"), u"…", QStringLiteral("Nuova categoria"));
  SpeedButton4 = code.sideButton(QStringLiteral("SpeedButton4"), u"…", QStringLiteral("Apre la categoria"));
  DBEdit1 = page.edit(QStringLiteral("DBEdit1"), QStringLiteral("Rag. Sociale"), s, QStringLiteral("Fornitore"));
  auto person = page.row();
  auto* cognome = person.edit(QStringLiteral("DBEdit35"), QStringLiteral("Cognome"), s, QStringLiteral("Cognome"));
  auto* nome = person.edit(QStringLiteral("DBEdit37"), QStringLiteral("Nome"), s, QStringLiteral("Nome"));
  auto* titolo = person.edit(QStringLiteral("DBEdit36"), QStringLiteral("Titolo"), s, QStringLiteral("Titolo"));
  auto identity = page.row();
  auto* eori = identity.edit(QStringLiteral("DBEdit38"), QStringLiteral("Cod. Eori"), s, QStringLiteral("CodEORI"));
  DBEdit10 = identity.edit(QStringLiteral("DBEdit10"), QStringLiteral("Partita Iva"), s, QStringLiteral("Iva"));
  DBEdit11 = identity.edit(QStringLiteral("DBEdit11"), QStringLiteral("Codice Fiscale"), s, QStringLiteral("CodFiscale"));
  DBLookupComboBox6 = identity.lookup(QStringLiteral("DBLookupComboBox6"), QStringLiteral("Nazione"), s,
                                      QStringLiteral("IdPaese"), form_DB->SourceNazioni, QStringLiteral("SIGLA"),
                                      QStringLiteral("DENOMINAZ"));
  auto street = page.row();
  auto* via = street.edit(QStringLiteral("DBEdit2"), QStringLiteral("Via / Piazza"), s, QStringLiteral("VIA"));
  auto* numero = street.edit(QStringLiteral("DBEdit3"), QStringLiteral("N°"), s, QStringLiteral("Numero"));
  auto town = page.row();
  // Key and shown text are both the town's name, so this box binds the name and not an Id.
  // Comune_id, by which SpeedButton8Click opens the town, has no control of its own on the page.
  DBLookupComboBox1 = town.lookup(QStringLiteral("DBLookupComboBox1"), QStringLiteral("Comune"), s,
                                  QStringLiteral("Comune"), form_DB->Source8, QStringLiteral("Comune"),
                                  QStringLiteral("Comune"));
  SpeedButton9 = town.sideButton(QStringLiteral("SpeedButton9"), u"…", QStringLiteral("Nuovo comune"));
  SpeedButton8 = town.sideButton(QStringLiteral("SpeedButton8"), u"…", QStringLiteral("Apre il comune"));
  auto* cap = town.edit(QStringLiteral("DBEdit5"), QStringLiteral("Cap"), s, QStringLiteral("Cap"));
  SpeedButton23 = town.sideButton(QStringLiteral("SpeedButton23"), u"…", QStringLiteral("Cerca il cap"));
  auto* provincia = town.edit(QStringLiteral("DBEdit6"), QStringLiteral("Provincia"), s, QStringLiteral("Provincia"));
  auto phones = page.row();
  auto* telefono = phones.edit(QStringLiteral("DBEdit7"), QStringLiteral("Telefono"), s, QStringLiteral("Telefono"));
  auto* telefono2 = phones.edit(QStringLiteral("DBEdit15"), QStringLiteral("Telefono 2"), s, QStringLiteral("Telefono2"));
  auto* cellulare = phones.edit(QStringLiteral("DBEdit4"), QStringLiteral("Cellulare"), s, QStringLiteral("Cellulare"));
  auto* fax = phones.edit(QStringLiteral("DBEdit8"), QStringLiteral("Fax"), s, QStringLiteral("Fax"));
  auto mail = page.row();
  auto* email = mail.edit(QStringLiteral("DBEdit9"), QStringLiteral("Email"), s, QStringLiteral("Email"));
  auto* pec = mail.edit(QStringLiteral("DBEdit23"), QStringLiteral("Pec"), s, QStringLiteral("Pec"));
  auto web = page.row();
  auto* skype = web.edit(QStringLiteral("DBEdit19"), QStringLiteral("Skype"), s, QStringLiteral("Skype"));
  auto* internet = web.edit(QStringLiteral("DBEdit16"), QStringLiteral("Internet"), s, QStringLiteral("Internet"));
  auto* goods =
      page.memo(QStringLiteral("DBMemo2"), QStringLiteral("Destinazione Merce"), s, QStringLiteral("DestinazioneMerce"));
  goods->setMaximumHeight(70);
  auto* note = page.edit(QStringLiteral("DBEdit12"), QStringLiteral("Note"), s, QStringLiteral("Note"));
  page.stretch();

  // The lookups are left out here because wireHandlers passes them to watchLookup. A new edit box
  // on this page has to be added to this list, or be connected by hand like the EORI box, for its
  // changes to count.
  watch({DBCheckBox1, privacy, imported, codice, DBEdit1, cognome, nome, titolo, DBEdit10, DBEdit11, via, numero, cap,
         provincia, telefono, telefono2, cellulare, fax, email, pec, skype, internet, goods, note});
  // A key typed in "Cod. Eori" is a change; its right button is not.
  connect(eori, &forms::DbEdit::userChanged, this, [this] { modified = true; });
}

// Declares the second page on the same Source9 row, so one save covers both pages. The payment
// lookup stores the Id of the chosen terms in Pagamento_ID, which SpeedButton2Click reads back.
void TfrmFornitDett::declareDatiEconomici(forms::Builder page) {
  forms::DataSource* s = form_DB->Source9;
  auto terms = page.row();
  DBLookupComboBox2 = terms.lookup(QStringLiteral("DBLookupComboBox2"), QStringLiteral("Modalità di pagamento"), s,
                                   QStringLiteral("Pagamento_ID"), form_DB->SourceModPaga, QStringLiteral("Id"),
                                   QStringLiteral("Descrizione"));
  SpeedButton5 = terms.sideButton(QStringLiteral("SpeedButton5"), u"…", QStringLiteral("Nuova modalità di pagamento"));
  SpeedButton2 = terms.sideButton(QStringLiteral("SpeedButton2"), u"…", QStringLiteral("Apre la modalità di pagamento"));
  auto* iban = page.edit(QStringLiteral("DBEdit14"), QStringLiteral("Iban"), s, QStringLiteral("Iban"));
  auto* bank = page.edit(QStringLiteral("DBEdit17"), QStringLiteral("Banca"), s, QStringLiteral("DescBanca"));
  btnAssegnoFornitori = page.button(QStringLiteral("btnAssegnoFornitori"), QStringLiteral("Paga fatture"));
  auto* balance =
      page.edit(QStringLiteral("DBEdit28"), QStringLiteral("Saldo inizio anno"), s, QStringLiteral("SaldoInizioAnno"));
  page.stretch();
  watch({iban, bank, balance});
}

// Connects the controls once, at construction. The change flags are fed from here too: the lookups
// through watchLookup, the name through nameEdited, and the three boxes with an event filter
// through eventFilter.
void TfrmFornitDett::wireHandlers() {
  // Takes a member function pointer, so a tool button needs one line; the call goes through this,
  // so the handler runs on this form.
  const auto button = [this](QToolButton* b, void (TfrmFornitDett::*handler)()) {
    forms::on(b, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
  };
  button(spdAnnulla, &TfrmFornitDett::spdAnnullaClick);
  button(spdSalva, &TfrmFornitDett::spdSalvaClick);
  button(spdHelp, &TfrmFornitDett::spdHelpClick);
  button(spdStampa, &TfrmFornitDett::spdStampaClick);
  button(spdIndietro, &TfrmFornitDett::spdIndietroClick);
  button(SpeedButton3, &TfrmFornitDett::SpeedButton3Click);
  button(SpeedButton4, &TfrmFornitDett::SpeedButton4Click);
  button(SpeedButton5, &TfrmFornitDett::SpeedButton5Click);
  button(SpeedButton2, &TfrmFornitDett::SpeedButton2Click);
  button(SpeedButton9, &TfrmFornitDett::SpeedButton9Click);
  button(SpeedButton8, &TfrmFornitDett::SpeedButton8Click);
  button(SpeedButton23, &TfrmFornitDett::SpeedButton23Click);
  forms::on(btnAssegnoFornitori, &QPushButton::clicked, this, [this] { btnAssegnoFornitoriClick(); });
  // The town lookup is watched with three more fields, since choosing a town concerns the
  // postcode, the province and the town's Id besides the name it is bound to.
  watchLookup(DBLookupComboBox1, {QStringLiteral("Cap"), QStringLiteral("Provincia"), QStringLiteral("Comune_id")});
  for (forms::DbLookupComboBox* box : {DBLookupComboBox2, DBLookupComboBox4, DBLookupComboBox6}) watchLookup(box);
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  // Kept apart from modified: any edit asks for a save, but an edit of the name also asks for the
  // supplier's documents to be updated.
  connect(DBEdit1, &forms::DbEdit::userChanged, this, [this] { nameEdited = true; });
  for (QWidget* box : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBEdit10), static_cast<QWidget*>(DBEdit11)})
    box->installEventFilter(this);
}

// Watches the name, VAT and tax code boxes. It consumes nothing itself: each event goes on to the
// base class, so the boxes keep their normal behaviour.
bool TfrmFornitDett::eventFilter(QObject* watched, QEvent* event) {
  // A right press in the name box already counts as a name edit, before any text changes. If the
  // name then stays as it was, the next successful save still writes it to the documents.
  if (watched == DBEdit1 && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    nameEdited = true;
  // The two checks run when the focus leaves the box, not at each key, so a half-typed number is
  // not checked. They are called from event delivery and not through forms::on, hence the guarded
  // call.
  if ((watched == DBEdit10 || watched == DBEdit11) && contacts::IsLeavingBox(event))
    forms::guarded([this, watched] { watched == DBEdit10 ? DBEdit10Exit() : DBEdit11Exit(); });
  return MasterRecordForm::eventFilter(watched, event);
}

int TfrmFornitDett::supplierId() const { return suppliers().fieldByName(QStringLiteral("Id")).asInteger(); }

void TfrmFornitDett::FormShow() { DBEdit1->setFocus(); }

// An unchanged record closes without a post. With changes, spdSalvaClick reports through
// saveFailed, and the form stays open with the user's input when the save did not go through.
void TfrmFornitDett::spdIndietroClick() {
  saveFailed = false;
  if (modified) {
    spdSalvaClick();
    if (saveFailed) return;
  }
  close();
}

// Works from the pessimistic side: saveFailed is true from the first line and becomes false on the
// last one, so an early return or an exception in between leaves it true and spdIndietroClick does
// not close.
void TfrmFornitDett::spdSalvaClick() {
  saveFailed = true;
  archive::Query& q = suppliers();
  const core::HoldIfRefused hold(q, saveFailed);
  // The row goes into edit state before the first field is written. Annullato is taken from the
  // check box itself, so the posted value is what the user sees.
  q.edit();
  q.fieldByName(QStringLiteral("Annullato")).setAsBoolean(DBCheckBox1->isChecked());
  if (DBEdit1->text().isEmpty()) {
    failCheck(DBEdit1, QStringLiteral("Attenzione manca la denominazione del fornitore"));
    return;
  }
  // Copied before the post and captured by value, so the statements depend on the flag as it was
  // when the save began.
  const bool copyName = nameEdited;
  // The callback receives the supplier's Id and returns the statements to run along with the post.
  // An empty list means the row alone is saved, as when just a telephone number changed.
  const bool saved = contacts::PostRowAndPropagate(q, QStringLiteral("Id"), [copyName](archive::Connection&, int id) {
    if (!copyName) return QStringList();
    return contacts::SupplierDocumentNameStatements(id);
  });
  // Leaves modified and nameEdited as they are, so a later attempt saves again and still copies
  // the name.
  if (!saved) return;
  if (copyName) {
    nameEdited = false;
    // The documents' stored names were changed by statements, behind the back of these two
    // queries; if open, they are refreshed to show the new name.
    contacts::RefreshIfOpen(form_DB->TableMovimentiCaricoTestata);
    contacts::RefreshIfOpen(form_DB->TableNotaCreditoFornitore);
  }
  modified = false;
  saveFailed = false;
}

// Without a supplier row there is nothing to print, so an empty query ends here.
void TfrmFornitDett::spdStampaClick() {
  if (suppliers().recordCount() < 1) return;
  PrintRecord(*this, 59, [] { form_DB->Button2Click(); });
}

// The row's own Id goes along with the text, which tells the check which supplier is being edited.
// Nothing is taken back from it, so a warning sets no flag here and does not hold up a save.
// DBEdit11Exit works the same way for the tax code.
void TfrmFornitDett::DBEdit10Exit() {
  contacts::WarnVatNumber(DBEdit10->text(), QStringLiteral("Fornitor"), supplierId(), kAlreadyThere);
}

void TfrmFornitDett::DBEdit11Exit() {
  contacts::WarnTaxCode(DBEdit11->text(), QStringLiteral("Fornitor"), supplierId(), kAlreadyThere);
}

// Choosing a town writes further fields of the row from code, not by typing in their boxes, so
// modified is set here by hand.
void TfrmFornitDett::DBLookupComboBox1Click() {
  contacts::CopyChosenTown(suppliers());
  modified = true;
}

// Counts as a change just when TakePostcode reports true; a search that yields nothing leaves the
// record unmodified.
void TfrmFornitDett::SpeedButton23Click() {
  if (contacts::TakePostcode(suppliers(), *DBLookupComboBox1, PostcodeRows::Indirizzi)) modified = true;
}

void TfrmFornitDett::SpeedButton3Click() { frmCategorieFornitori_Griglia->spdInserisciClick(); }

// An Id below 1 means the row has no category, and nothing opens. Otherwise the shared category
// query is moved to that Id before the form is shown, and requeried after the call returns.
void TfrmFornitDett::SpeedButton4Click() {
  const int category = suppliers().fieldByName(QStringLiteral("Categoria_ID")).asInteger();
  if (category < 1) return;
  archive::Query& categories = *form_DB->TableCategorieFornitori;
  categories.locate(QStringLiteral("Id"), category);
  frmCategorieFornitori->showForEdit();
  categories.requery();
}

void TfrmFornitDett::SpeedButton5Click() {
  shell::AddThroughWindow(DBLookupComboBox2, shell::window::TfrmModPagam_spdInserisciClick);
}

// Follows the same rule as the category button: no window for an Id below 1. The query, key field
// and Id are passed on, so positioning is left to OpenRecordWindow.
void TfrmFornitDett::SpeedButton2Click() {
  const int terms = suppliers().fieldByName(QStringLiteral("Pagamento_ID")).asInteger();
  if (terms < 1) return;
  shell::OpenRecordWindow(*form_DB->TableModPaga, QStringLiteral("Id"), terms, shell::window::frmModPagamDett);
}

void TfrmFornitDett::SpeedButton9Click() { frmGrigliaComuni->spdInserisciClick(); }

// Goes by Comune_id and not by the town's name, because several towns can share a name. A row
// without a town Id does nothing.
void TfrmFornitDett::SpeedButton8Click() {
  const int town = suppliers().fieldByName(QStringLiteral("Comune_id")).asInteger();
  if (town >= 1) ShowTownRecord(town);
}

void TfrmFornitDett::btnAssegnoFornitoriClick() { shell::OpenWindow(shell::window::frmPagaFatture_Fornitore, shell::ShowMode::Modal); }

// Moves the shared Table9, so the supplier list over the same query moves with it. The first
// search keeps the current filter; it is emptied just when the supplier is not found under it, and
// stays empty afterwards, even when the second search fails too.
bool ShowSupplierRecord(int supplierId) {
  archive::Query& q = suppliers();
  if (!q.locate(QStringLiteral("Id"), supplierId)) {
    q.setFilter(QString());
    if (!q.locate(QStringLiteral("Id"), supplierId)) return false;
  }
  // The first page is chosen before the form is shown and again after the call, so a page picked
  // earlier or during the showing does not remain.
  frmFornitDett->PageControl1->setCurrentIndex(0);
  frmFornitDett->showForEdit();
  frmFornitDett->PageControl1->setCurrentIndex(0);
  return true;
}
