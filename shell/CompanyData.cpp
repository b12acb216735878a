/*
 * Shows and edits the company's own record, the current row of form_DB->Table12, on a general part
 * and five pages. The constructor builds the boxes through declareGeneral and declarePages, then
 * adjusts them and connects the handlers; the code lists are opened only when the window is shown.
 * The online password takes a path of its own: its box starts empty, and storeTypedPassword
 * encrypts what was typed into the record when the box is left, before a save, before a block form
 * opens and at closing. bitSalvaClick posts the record once the share capital reads as an amount.
 */
#include "shell/CompanyData.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/Errors.h"
#include "core/RecordOperations.h"
#include "core/Secrets.h"
#include "core/TextUtils.h"
#include "platform/archive/Archive.h"
#include "shell/TaxBlocks.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

const QString kPasswordField = u"PasswordDbOnline"_s;

// A code list of the form on the data module's connection.
archive::Query* codeList(QObject* owner, const QString& sql, forms::DataSource*& source) {
  // Query and data source both get the form as owner and are freed with it. The query is only
  // prepared here; openCodeLists opens it later.
  auto* q = new archive::Query(form_DB->Connessione, owner);
  q->setSql(sql);
  q->setFiltered(true);
  source = new forms::DataSource(q, owner);
  return q;
}

// A label that opens a block form: looks like a link.
QLabel* linkLabel(forms::Builder& ui, const QString& name, const QString& text) {
  QLabel* label = ui.label(name, text);
  label->setStyleSheet("color: #0000c0; text-decoration: underline;");
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

// The code lists come first, because the lookup boxes declared below are given their data sources.
TfrmDitta::TfrmDitta() {
  setObjectName("frmDitta");
  setCaption("Ditta");
  setPlacement(Placement::Maximised);
  setSystemButtons(true);
  resize(1100, 700);

  TablePA_RegimeFiscale = codeList(this, u"select * from PA_RegimeFiscale"_s, SourcePA_RegimeFiscale);
  TablePA_IscrizRea_SocioUnico = codeList(
      this, u"select * from PA_IscrizRea_SocioUnico order by Descrizione"_s, SourcePA_IscrizRea_SocioUnico);
  TablePA_IscrizRea_StatoLiquidazione =
      codeList(this, u"select * from PA_IscrizRea_StatoLiquidazione order by Descrizione"_s,
               SourcePA_IscrizRea_StatoLiquidazione);

  forms::Builder ui(this, form_DB->Source12);
  declareGeneral(ui);
  declarePages(ui);

  // This window keeps the white of its boxes, and its lookup boxes have no
  // Enter and arrow navigation (Backspace and Delete clear them to null).
  for (QWidget* w : findChildren<QWidget*>()) forms::setFocusColouring(w, false);
  for (auto* box : findChildren<forms::DbLookupComboBox*>()) {
    forms::setKeyNavigation(box, false);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit24, DBEdit23, DBEdit22, DBEdit20, DBEdit9, DBCheckBox5,
                                                    DBCheckBox2, DBCheckBox6})
    forms::setKeyNavigation(w, false);
  // Skipped by Tab (and so by Enter): the button and the fields that come
  // with the town.
  for (QWidget* w : std::initializer_list<QWidget*>{bitSalva, Button4, DBEdit4, DBEdit5}) w->setFocusPolicy(Qt::ClickFocus);

  forms::on(bitSalva, &QPushButton::clicked, this, [this] { bitSalvaClick(); });
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  forms::on(DBLookupComboBox1, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox1Click(); });
  // Fires when the box loses the focus or Enter is pressed, so the typed text reaches the record
  // without waiting for the save.
  forms::on(DBEdit15, &QLineEdit::editingFinished, this, [this] { storeTypedPassword(); });
  // The labels have no click signal and the VAT box needs the reason of its focus change, so all
  // three are watched through eventFilter.
  for (QObject* o : std::initializer_list<QObject*>{DBEdit8, Label33, Label46}) o->installEventFilter(this);
}

void TfrmDitta::declareGeneral(forms::Builder& ui) {
  DBEdit1 = ui.edit("DBEdit1", "Ragione Sociale", "RagSoc");
  auto person = ui.row();
  DBEdit22 = person.edit("DBEdit22", "Cognome", "Cognome");
  DBEdit20 = person.edit("DBEdit20", "Nome", "Nome");
  DBEdit23 = person.edit("DBEdit23", "Titolo", "Titolo");
  DBEdit24 = person.edit("DBEdit24", "CodEori", "CodEori");
  auto fiscal = ui.row();
  DBEdit8 = fiscal.edit("DBEdit8", "P.Iva", "PIva");
  DBEdit10 = fiscal.edit("DBEdit10", "Cod Fiscale", "CodFisc");
  DBEdit11 = fiscal.edit("DBEdit11", "Cellulare", "Cell");
  auto web = ui.row();
  DBEdit12 = web.edit("DBEdit12", "Internet", "Internet");
  DBEdit18 = web.edit("DBEdit18", "Pec", "Pec");
  DBEdit21 = web.edit("DBEdit21", "Codice Sdi", "CodiceSdi");
  DBEdit19 = ui.edit("DBEdit19", "Altri dati", "AltriDati");
  auto invoice = ui.row();
  // The record keeps the code from the list, while the user sees its description; the other code
  // lists of this form work the same way.
  DBLookupComboBox3 =
      invoice.lookup("DBLookupComboBox3", "Regime fiscale", "RegimeFiscale", SourcePA_RegimeFiscale, "Codice", "Descrizione");
  DBEdit35 = invoice.edit("DBEdit35", "Rif. Amministraz.", "RiferimentoAmministrazione");
  auto issuer = ui.row();
  DBEdit9 = issuer.edit("DBEdit9", "Soggetto emittente: Vuoto normale, CC CessComm, TZ=Terzo", "SoggettoEmittente");
  auto flags = ui.row();
  DBCheckBox1 = flags.check("DBCheckBox1", "Fattura Anno", "FatturaAnno");
  DBCheckBox4 = flags.check("DBCheckBox4", "Fatturazione Multipla (più serie di fatturazione)", "FatturazioneMultipla");
  DBCheckBox7 = flags.check("DBCheckBox7", "Trasmissione con codice fiscale", "Trasmissione_CodFisc");
  auto online = ui.row();
  DBEdit14 = online.edit("DBEdit14", "NomeDbOnline", "NomeDbOnline");
  DBEdit16 = online.edit("DBEdit16", "Utente", "UtenteDbOnline");
  // A plain box, unlike its neighbours: showPasswordBox and storeTypedPassword stand between it
  // and the field, so the stored value is never put into it.
  DBEdit15 = online.lineEdit("DBEdit15", "PasswordDbOnline");
  DBEdit15->setEchoMode(QLineEdit::Password);
  DBEdit15->setToolTip("Lasciare vuoto per mantenere la password memorizzata");
  DBEdit17 = online.edit("DBEdit17", "NomeHost", "NomeHostOnline");
  auto articles = ui.row();
  DBEdit13 = articles.edit("DBEdit13", "campo Univoco Articoli", "PrezziarCampoUnico");
  DBCheckBox3 = articles.check("DBCheckBox3", "Server per Aggiornamenti Articoli", "ServerAggiornamentoArticoliOnline");
  auto actions = ui.row();
  bitSalva = actions.button("bitSalva", "Salva");
  bitSalva->setToolTip("Salva le modifiche effettuate");
  Label33 = linkLabel(actions, "Label33", "Rappresentante fiscale");
  Label46 = linkLabel(actions, "Label46", "Terzo intermediario");
  actions.stretch();
}

void TfrmDitta::declarePages(forms::Builder& ui) {
  const auto includi = [](forms::Builder& b, const char* name, const char* field) {
    return b.check(name, "Includi", field);
  };
  forms::DataSource* countries = form_DB->SourceNazioni;
  forms::DataSource* towns = form_DB->Source8;
  forms::DataSource* provinces = form_DB->SourceProvince;

  forms::Pages pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();

  forms::Builder seat = pages.page("TabSheet1", "   Sede   ");
  DBLookupComboBox5 = seat.lookup("DBLookupComboBox5", "Nazione", "IdPaese", countries, "SIGLA", "DENOMINAZ");
  auto street = seat.row();
  DBEdit2 = street.edit("DBEdit2", "Indirizzo", "Via");
  DBEdit3 = street.edit("DBEdit3", "Numero", "Numero");
  auto town = seat.row();
  // The town's name is both the key and the text shown, so the record holds the name itself. A
  // click here also fills postcode and province through DBLookupComboBox1Click.
  DBLookupComboBox1 = town.lookup("DBLookupComboBox1", "Comune", "Comune", towns, "Comune", "Comune");
  Button4 = town.button("Button4", "Cancella");
  auto postcode = seat.row();
  DBEdit4 = postcode.edit("DBEdit4", "Cap", "Cap");
  DBEdit5 = postcode.edit("DBEdit5", "Provincia", "Provincia");
  seat.stretch();

  forms::Builder contacts = pages.page("TabSheet2", "   Contatti   ");
  DBCheckBox5 = includi(contacts, "DBCheckBox5", "Contatti");
  DBEdit6 = contacts.edit("DBEdit6", "Telefono", "Tel");
  DBEdit7 = contacts.edit("DBEdit7", "Fax", "Fax");
  DBEdit25 = contacts.edit("DBEdit25", "E-mail", "Email");
  contacts.stretch();

  forms::Builder register_ = pages.page("TabSheet3", "Albo Professionale");
  DBEdit26 = register_.edit("DBEdit26", "Albo Profess.", "AlboProfessionale");
  DBLookupComboBox4 =
      register_.lookup("DBLookupComboBox4", "Provincia albo", "ProvinciaAlbo", provinces, "PROVINCIA", "CAPOLUOGO");
  DBEdit27 = register_.edit("DBEdit27", "N° Iscriz. albo", "NumeroIscrizioneAlbo");
  DBEdit28 = register_.edit("DBEdit28", "Data Iscriz. albo", "DataIscrizioneAlbo");
  register_.stretch();

  forms::Builder establishment = pages.page("TabSheet4", "Stabile Organizzazione");
  DBCheckBox2 = includi(establishment, "DBCheckBox2", "StabileOrganizzazione");
  DBLookupComboBox8 = establishment.lookup("DBLookupComboBox8", "Nazione", "StabileOrganizzazione_Nazione",
                             countries, "SIGLA", "DENOMINAZ");
  auto soStreet = establishment.row();
  DBEdit29 = soStreet.edit("DBEdit29", "Indirizzo", "StabileOrganizzazione_Indirizzo");
  DBEdit30 = soStreet.edit("DBEdit30", "N° Civico", "StabileOrganizzazione_NumeroCivico");
  // Uses the same list of towns as the seat, but its click is not connected to anything here: CAP
  // and province of the establishment are entered separately.
  DBLookupComboBox9 =
      establishment.lookup("DBLookupComboBox9", "Comune", "StabileOrganizzazione_Comune", towns, "Comune", "Comune");
  auto soTown = establishment.row();
  DBEdit31 = soTown.edit("DBEdit31", "CAP", "StabileOrganizzazione_CAP");
  DBLookupComboBox10 = soTown.lookup("DBLookupComboBox10", "Provincia", "StabileOrganizzazione_Provincia", provinces,
                              "PROVINCIA", "CAPOLUOGO");
  establishment.stretch();

  forms::Builder rea = pages.page("TabSheet5", "Iscrizione REA");
  DBCheckBox6 = includi(rea, "DBCheckBox6", "Iscrizione_REA");
  DBLookupComboBox11 =
      rea.lookup("DBLookupComboBox11", "Ufficio", "Iscrizione_REA_Ufficio", provinces, "PROVINCIA", "CAPOLUOGO");
  DBEdit32 = rea.edit("DBEdit32", "Numero REA", "Iscrizione_REA_NumeroREA");
  DBEdit33 = rea.edit("DBEdit33", "Cap. sociale", "Iscrizione_REA_CapitaleSociale");
  DBEdit33->setMaxLength(15);
  DBLookupComboBox12 = rea.lookup("DBLookupComboBox12", "Socio unico", "Iscrizione_REA_SocioUnico",
                              SourcePA_IscrizRea_SocioUnico, "Codice", "Descrizione");
  DBLookupComboBox13 = rea.lookup("DBLookupComboBox13", "Stato Liquidazione", "Iscrizione_REA_StatoLiquidazione",
                              SourcePA_IscrizRea_StatoLiquidazione, "Codice", "Descrizione");
  rea.stretch();
}

// A list that is already open is left alone, so showing the window again does not run its query a
// second time.
void TfrmDitta::openCodeLists() {
  for (archive::Query* q : {TablePA_RegimeFiscale, TablePA_IscrizRea_SocioUnico, TablePA_IscrizRea_StatoLiquidazione})
    if (!q->active()) q->open();
}

// The lists are opened at each showing if need be, and the password box is reset, so text typed in
// an earlier showing does not remain.
void TfrmDitta::FormShow() {
  openCodeLists();
  showPasswordBox();
  DBEdit1->setFocus();
}

// Closing need not move the focus out of the password box first, so text still standing there is
// taken over here.
void TfrmDitta::FormClose() { storeTypedPassword(); }

// Tells that a password is stored without showing it: the box stays empty and only its placeholder
// changes. An empty box therefore means "unchanged" and not "no password".
void TfrmDitta::showPasswordBox() {
  DBEdit15->clear();
  const archive::Field stored = form_DB->Table12->findField(kPasswordField);
  // The order of the tests matters: a missing column gives an invalid field and an empty table has
  // no row to read, so the value is asked for last.
  const bool hasPassword = stored.isValid() && !form_DB->Table12->isEmpty() && !stored.asString().isEmpty();
  DBEdit15->setPlaceholderText(hasPassword ? u"(memorizzata)"_s : QString());
}

// Does nothing when the box is empty, which keeps the stored password, or when there is no company
// row to write to. It changes the field only; posting the record is left to bitSalvaClick.
void TfrmDitta::storeTypedPassword() {
  const QString typed = DBEdit15->text();
  if (typed.isEmpty() || form_DB->Table12->isEmpty()) return;
  archive::Field stored = form_DB->Table12->fieldByName(kPasswordField);
  // The same text typed once is stored once: the box keeps it while the
  // window is open, and leaving the box again changes nothing.
  bool readable = false;
  // The decrypted text is compared with the typed one, and readable is tested last because
  // DecryptSecret sets it. If the box holds "abc" and the field decrypts to "abc", the method ends
  // here. A value in the clear, one that cannot be decrypted or a different password goes on to be
  // replaced.
  if (core::IsEncryptedSecret(stored.asString()) && core::DecryptSecret(stored.asString(), &readable) == typed &&
      readable)
    return;
  stored.setAsString(core::EncryptSecret(typed));
}

// Serves the three watched widgets. The focus event is only observed and still reaches the box
// through the base class, whereas a left release on a label is used up here.
bool TfrmDitta::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBEdit8 && event->type() == QEvent::FocusOut) {
    // Only a move to another control of the window is leaving the box (not
    // a message box or a menu taking the focus for a while).
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // Tab or a click on another box starts the check. Switching to another program gives
    // ActiveWindowFocusReason and opening a context menu gives PopupFocusReason, and neither does.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      forms::guarded([this] { DBEdit8Exit(); });
  } else if ((watched == Label33 || watched == Label46) && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The label under the mouse decides which block form opens; the outer test has already limited
    // it to these two.
    forms::guarded([this, watched] { watched == Label33 ? Label33Click() : Label46Click(); });
    return true;
  }
  return forms::Form::eventFilter(watched, event);
}

// Returns the message to show, or an empty text when the share capital can be read as an amount.
// The caller decides what to do with it.
QString ShareCapitalRefusal(archive::Query& company) {
  const QString capital = company.fieldByName(u"Iscrizione_REA_CapitaleSociale"_s).asString();
  try {
    // The amount itself is not used; the call matters only for the error it throws. Other kinds of
    // error are not caught and reach the caller.
    core::ParseAmount(capital);
  } catch (const core::ConversionError&) {
    return u"Attenzione il capitale sociale «%1» non è un importo: scriverlo come 10.000,00"_s.arg(capital);
  }
  return {};
}

// The capital is checked before anything else, so a refused save leaves the password field and the
// record as they stand and puts the user in the box to correct.
void TfrmDitta::bitSalvaClick() {
  archive::Query& company = *form_DB->Table12;
  if (const QString refusal = ShareCapitalRefusal(company); !refusal.isEmpty()) {
    forms::showMessage(refusal, u"Messaggio di errore"_s);
    DBEdit33->setFocus();
    return;
  }
  storeTypedPassword();
  // A password written in the clear by an older program is encrypted by
  // the first save.
  archive::Field stored = company.fieldByName(kPasswordField);
  // Works on what the field holds after storeTypedPassword, so a password typed just now is
  // already in it. The field is written only if the text differs, which spares it a needless
  // change.
  const QString safe = core::SecretToStore(QString(), stored.asString());
  if (safe != stored.asString()) stored.setAsString(safe);
  // Puts the record in edit state even if no box was changed, so that the post below has a record
  // to work on.
  company.edit();
  core::PostRecord(company, u"Id"_s);
}

// Only warns: the number stays in the record and the focus moves on. An empty box is accepted
// without a message.
void TfrmDitta::DBEdit8Exit() {
  if (DBEdit8->text().isEmpty()) return;
  // The check reads the record's field and not the box, whose text serves only to skip an empty
  // entry.
  const QString vatNumber = form_DB->Table12->fieldByName(u"PIva"_s).asString();
  if (!core::IsValidPartitaIva(vatNumber))
    forms::showMessage(u"Attenzione la partita Iva appena inserita non è valida!!!"_s,
                       QCoreApplication::applicationName());
}

// Copies postcode and province from the current row of Table8, so it relies on the click having
// left that table on the chosen town. The town's name is not copied here, as the lookup box is
// bound to that field.
void TfrmDitta::DBLookupComboBox1Click() {
  archive::Query& town = *form_DB->Table8;
  archive::Query& company = *form_DB->Table12;
  company.edit();
  // A null in the town's row is passed over and the company keeps the value it had; with a
  // province but no postcode, only the province changes.
  for (const QString& field : {u"Cap"_s, u"Provincia"_s})
    if (!town.fieldByName(field).isNull()) company.fieldByName(field).setValue(town.fieldByName(field).value());
}

// Empties the town together with the two fields that came with it, so no postcode or province is
// left without its town. The change stays in the record being edited until it is saved.
void TfrmDitta::Button4Click() {
  archive::Query& company = *form_DB->Table12;
  company.edit();
  for (const QString& field : {u"Comune"_s, u"Cap"_s, u"Provincia"_s})
    company.fieldByName(field).setAsString(QString());
}

void TfrmDitta::Label33Click() {
  // A click on a label does not take the focus from the password box, so its text is stored before
  // the modal form opens.
  storeTypedPassword();
  frmModificaRappresentanteFiscale->showModal();
}

void TfrmDitta::Label46Click() {
  // Stored first for the same reason as in Label33Click.
  storeTypedPassword();
  frmModificaTerzoIntermediario->showModal();
}
