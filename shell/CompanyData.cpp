#include "shell/CompanyData.h"

#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/Secrets.h"
#include "platform/archive/Archive.h"
#include "shell/TaxBlocks.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString kPasswordField = QStringLiteral("PasswordDbOnline");

// A code list of the form on the data module's connection.
archive::Query* codeList(QObject* owner, const QString& sql, forms::DataSource*& source) {
  auto* q = new archive::Query(form_DB->Connessione, owner);
  q->setSql(sql);
  q->setFiltered(true);
  source = new forms::DataSource(q, owner);
  return q;
}

// A label that opens a block form: looks like a link.
QLabel* linkLabel(forms::Builder& ui, const QString& name, const QString& text) {
  QLabel* label = ui.label(name, text);
  label->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

// Controls of the company row (Source12), declared with their component
// name, label and field.
forms::DbEdit* edit(forms::Builder& b, const char* name, const char* label, const char* field) {
  return b.edit(QLatin1String(name), QString::fromUtf8(label), form_DB->Source12, QLatin1String(field));
}

forms::DbCheckBox* check(forms::Builder& b, const char* name, const char* caption, const char* field) {
  return b.check(QLatin1String(name), QString::fromUtf8(caption), form_DB->Source12, QLatin1String(field));
}

forms::DbLookupComboBox* lookup(forms::Builder& b, const char* name, const char* label, const char* field,
                                forms::DataSource* list, const char* key, const char* shown) {
  return b.lookup(QLatin1String(name), QString::fromUtf8(label), form_DB->Source12, QLatin1String(field), list,
                  QLatin1String(key), QLatin1String(shown));
}

}  // namespace

TfrmDitta::TfrmDitta() {
  setObjectName(QStringLiteral("frmDitta"));
  setCaption(QStringLiteral("Ditta"));
  setPlacement(Placement::Maximised);
  resize(1100, 700);

  TablePA_RegimeFiscale = codeList(this, QStringLiteral("select * from PA_RegimeFiscale"), SourcePA_RegimeFiscale);
  TablePA_IscrizRea_SocioUnico = codeList(
      this, QStringLiteral("select * from PA_IscrizRea_SocioUnico order by Descrizione"), SourcePA_IscrizRea_SocioUnico);
  TablePA_IscrizRea_StatoLiquidazione =
      codeList(this, QStringLiteral("select * from PA_IscrizRea_StatoLiquidazione order by Descrizione"),
               SourcePA_IscrizRea_StatoLiquidazione);

  forms::Builder ui(this);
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
  forms::on(DBEdit15, &QLineEdit::editingFinished, this, [this] { storeTypedPassword(); });
  for (QObject* o : std::initializer_list<QObject*>{DBEdit8, Label33, Label46}) o->installEventFilter(this);
}

void TfrmDitta::declareGeneral(forms::Builder& ui) {
  DBEdit1 = edit(ui, "DBEdit1", "Ragione Sociale", "RagSoc");
  auto person = ui.row();
  DBEdit22 = edit(person, "DBEdit22", "Cognome", "Cognome");
  DBEdit20 = edit(person, "DBEdit20", "Nome", "Nome");
  DBEdit23 = edit(person, "DBEdit23", "Titolo", "Titolo");
  DBEdit24 = edit(person, "DBEdit24", "CodEori", "CodEori");
  auto fiscal = ui.row();
  DBEdit8 = edit(fiscal, "DBEdit8", "P.Iva", "PIva");
  DBEdit10 = edit(fiscal, "DBEdit10", "Cod Fiscale", "CodFisc");
  DBEdit11 = edit(fiscal, "DBEdit11", "Cellulare", "Cell");
  auto web = ui.row();
  DBEdit12 = edit(web, "DBEdit12", "Internet", "Internet");
  DBEdit18 = edit(web, "DBEdit18", "Pec", "Pec");
  DBEdit21 = edit(web, "DBEdit21", "Codice Sdi", "CodiceSdi");
  DBEdit19 = edit(ui, "DBEdit19", "Altri dati", "AltriDati");
  auto invoice = ui.row();
  DBLookupComboBox3 =
      lookup(invoice, "DBLookupComboBox3", "Regime fiscale", "RegimeFiscale", SourcePA_RegimeFiscale, "Codice", "Descrizione");
  DBEdit35 = edit(invoice, "DBEdit35", "Rif. Amministraz.", "RiferimentoAmministrazione");
  auto issuer = ui.row();
  DBEdit9 = edit(issuer, "DBEdit9", "Soggetto emittente: Vuoto normale, CC CessComm, TZ=Terzo", "SoggettoEmittente");
  auto flags = ui.row();
  DBCheckBox1 = check(flags, "DBCheckBox1", "Fattura Anno", "FatturaAnno");
  DBCheckBox4 = check(flags, "DBCheckBox4", "Fatturazione Multipla (più serie di fatturazione)", "FatturazioneMultipla");
  DBCheckBox7 = check(flags, "DBCheckBox7", "Trasmissione con codice fiscale", "Trasmissione_CodFisc");
  auto online = ui.row();
  DBEdit14 = edit(online, "DBEdit14", "NomeDbOnline", "NomeDbOnline");
  DBEdit16 = edit(online, "DBEdit16", "Utente", "UtenteDbOnline");
  DBEdit15 = online.lineEdit(QStringLiteral("DBEdit15"), QStringLiteral("PasswordDbOnline"));
  DBEdit15->setEchoMode(QLineEdit::Password);
  DBEdit15->setToolTip(QStringLiteral("Lasciare vuoto per mantenere la password memorizzata"));
  DBEdit17 = edit(online, "DBEdit17", "NomeHost", "NomeHostOnline");
  auto articles = ui.row();
  DBEdit13 = edit(articles, "DBEdit13", "campo Univoco Articoli", "PrezziarCampoUnico");
  DBCheckBox3 = check(articles, "DBCheckBox3", "Server per Aggiornamenti Articoli", "ServerAggiornamentoArticoliOnline");
  auto actions = ui.row();
  bitSalva = actions.button(QStringLiteral("bitSalva"), QStringLiteral("Salva"));
  bitSalva->setToolTip(QStringLiteral("Salva le modifiche effettuate"));
  Label33 = linkLabel(actions, QStringLiteral("Label33"), QStringLiteral("Rappresentante fiscale"));
  Label46 = linkLabel(actions, QStringLiteral("Label46"), QStringLiteral("Terzo intermediario"));
  actions.stretch();
}

void TfrmDitta::declarePages(forms::Builder& ui) {
  const auto includi = [](forms::Builder& b, const char* name, const char* field) {
    return check(b, name, "Includi", field);
  };
  forms::DataSource* countries = form_DB->SourceNazioni;
  forms::DataSource* towns = form_DB->Source8;
  forms::DataSource* provinces = form_DB->SourceProvince;

  forms::Pages pages = ui.pages(QStringLiteral("PageControl1"));
  PageControl1 = pages.widget();

  forms::Builder seat = pages.page(QStringLiteral("TabSheet1"), QStringLiteral("   Sede   "));
  DBLookupComboBox5 = lookup(seat, "DBLookupComboBox5", "Nazione", "IdPaese", countries, "SIGLA", "DENOMINAZ");
  auto street = seat.row();
  DBEdit2 = edit(street, "DBEdit2", "Indirizzo", "Via");
  DBEdit3 = edit(street, "DBEdit3", "Numero", "Numero");
  auto town = seat.row();
  DBLookupComboBox1 = lookup(town, "DBLookupComboBox1", "Comune", "Comune", towns, "Comune", "Comune");
  Button4 = town.button(QStringLiteral("Button4"), QStringLiteral("Cancella"));
  auto postcode = seat.row();
  DBEdit4 = edit(postcode, "DBEdit4", "Cap", "Cap");
  DBEdit5 = edit(postcode, "DBEdit5", "Provincia", "Provincia");
  seat.stretch();

  forms::Builder contacts = pages.page(QStringLiteral("TabSheet2"), QStringLiteral("   Contatti   "));
  DBCheckBox5 = includi(contacts, "DBCheckBox5", "Contatti");
  DBEdit6 = edit(contacts, "DBEdit6", "Telefono", "Tel");
  DBEdit7 = edit(contacts, "DBEdit7", "Fax", "Fax");
  DBEdit25 = edit(contacts, "DBEdit25", "E-mail", "Email");
  contacts.stretch();

  forms::Builder register_ = pages.page(QStringLiteral("TabSheet3"), QStringLiteral("Albo Professionale"));
  DBEdit26 = edit(register_, "DBEdit26", "Albo Profess.", "AlboProfessionale");
  DBLookupComboBox4 =
      lookup(register_, "DBLookupComboBox4", "Provincia albo", "ProvinciaAlbo", provinces, "PROVINCIA", "CAPOLUOGO");
  DBEdit27 = edit(register_, "DBEdit27", "N° Iscriz. albo", "NumeroIscrizioneAlbo");
  DBEdit28 = edit(register_, "DBEdit28", "Data Iscriz. albo", "DataIscrizioneAlbo");
  register_.stretch();

  forms::Builder establishment = pages.page(QStringLiteral("TabSheet4"), QStringLiteral("Stabile Organizzazione"));
  DBCheckBox2 = includi(establishment, "DBCheckBox2", "StabileOrganizzazione");
  DBLookupComboBox8 = lookup(establishment, "DBLookupComboBox8", "Nazione", "StabileOrganizzazione_Nazione",
                             countries, "SIGLA", "DENOMINAZ");
  auto soStreet = establishment.row();
  DBEdit29 = edit(soStreet, "DBEdit29", "Indirizzo", "StabileOrganizzazione_Indirizzo");
  DBEdit30 = edit(soStreet, "DBEdit30", "N° Civico", "StabileOrganizzazione_NumeroCivico");
  DBLookupComboBox9 =
      lookup(establishment, "DBLookupComboBox9", "Comune", "StabileOrganizzazione_Comune", towns, "Comune", "Comune");
  auto soTown = establishment.row();
  DBEdit31 = edit(soTown, "DBEdit31", "CAP", "StabileOrganizzazione_CAP");
  DBLookupComboBox10 = lookup(soTown, "DBLookupComboBox10", "Provincia", "StabileOrganizzazione_Provincia", provinces,
                              "PROVINCIA", "CAPOLUOGO");
  establishment.stretch();

  forms::Builder rea = pages.page(QStringLiteral("TabSheet5"), QStringLiteral("Iscrizione REA"));
  DBCheckBox6 = includi(rea, "DBCheckBox6", "Iscrizione_REA");
  DBLookupComboBox11 =
      lookup(rea, "DBLookupComboBox11", "Ufficio", "Iscrizione_REA_Ufficio", provinces, "PROVINCIA", "CAPOLUOGO");
  DBEdit32 = edit(rea, "DBEdit32", "Numero REA", "Iscrizione_REA_NumeroREA");
  DBEdit33 = edit(rea, "DBEdit33", "Cap. sociale", "Iscrizione_REA_CapitaleSociale");
  DBEdit33->setMaxLength(15);
  DBLookupComboBox12 = lookup(rea, "DBLookupComboBox12", "Socio unico", "Iscrizione_REA_SocioUnico",
                              SourcePA_IscrizRea_SocioUnico, "Codice", "Descrizione");
  DBLookupComboBox13 = lookup(rea, "DBLookupComboBox13", "Stato Liquidazione", "Iscrizione_REA_StatoLiquidazione",
                              SourcePA_IscrizRea_StatoLiquidazione, "Codice", "Descrizione");
  rea.stretch();
}

void TfrmDitta::openCodeLists() {
  for (archive::Query* q : {TablePA_RegimeFiscale, TablePA_IscrizRea_SocioUnico, TablePA_IscrizRea_StatoLiquidazione})
    if (!q->active()) q->open();
}

void TfrmDitta::FormShow() {
  openCodeLists();
  showPasswordBox();
  DBEdit1->setFocus();
}

void TfrmDitta::FormClose() { storeTypedPassword(); }

void TfrmDitta::showPasswordBox() {
  DBEdit15->clear();
  const archive::Field stored = form_DB->Table12->findField(kPasswordField);
  const bool hasPassword = stored.isValid() && !form_DB->Table12->isEmpty() && !stored.asString().isEmpty();
  DBEdit15->setPlaceholderText(hasPassword ? QStringLiteral("(memorizzata)") : QString());
}

void TfrmDitta::storeTypedPassword() {
  const QString typed = DBEdit15->text();
  if (typed.isEmpty() || form_DB->Table12->isEmpty()) return;
  archive::Field stored = form_DB->Table12->fieldByName(kPasswordField);
  // The same text typed once is stored once: the box keeps it while the
  // window is open, and leaving the box again changes nothing.
  bool readable = false;
  if (core::IsEncryptedSecret(stored.asString()) && core::DecryptSecret(stored.asString(), &readable) == typed &&
      readable)
    return;
  stored.setAsString(core::EncryptSecret(typed));
}

bool TfrmDitta::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBEdit8 && event->type() == QEvent::FocusOut) {
    // Only a move to another control of the window is leaving the box (not
    // a message box or a menu taking the focus for a while).
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      forms::guarded([this] { DBEdit8Exit(); });
  } else if ((watched == Label33 || watched == Label46) && event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    forms::guarded([this, watched] { watched == Label33 ? Label33Click() : Label46Click(); });
    return true;
  }
  return forms::Form::eventFilter(watched, event);
}

void TfrmDitta::bitSalvaClick() {
  archive::Query& company = *form_DB->Table12;
  storeTypedPassword();
  // A password written in the clear by an older program is encrypted by
  // the first save.
  archive::Field stored = company.fieldByName(kPasswordField);
  const QString safe = core::SecretToStore(QString(), stored.asString());
  if (safe != stored.asString()) stored.setAsString(safe);
  company.edit();
  core::PostRecord(company, QStringLiteral("Id"));
}

void TfrmDitta::DBEdit8Exit() {
  if (DBEdit8->text().isEmpty()) return;
  const QString vatNumber = form_DB->Table12->fieldByName(QStringLiteral("PIva")).asString();
  if (!core::IsValidPartitaIva(vatNumber))
    forms::showMessage(QStringLiteral("Attenzione la partita Iva appena inserita non è valida!!!"),
                       QCoreApplication::applicationName());
}

void TfrmDitta::DBLookupComboBox1Click() {
  archive::Query& town = *form_DB->Table8;
  archive::Query& company = *form_DB->Table12;
  company.edit();
  for (const QString& field : {QStringLiteral("Cap"), QStringLiteral("Provincia")})
    if (!town.fieldByName(field).isNull()) company.fieldByName(field).setValue(town.fieldByName(field).value());
}

void TfrmDitta::Button4Click() {
  archive::Query& company = *form_DB->Table12;
  company.edit();
  for (const QString& field : {QStringLiteral("Comune"), QStringLiteral("Cap"), QStringLiteral("Provincia")})
    company.fieldByName(field).setAsString(QString());
}

void TfrmDitta::Label33Click() {
  storeTypedPassword();
  frmModificaRappresentanteFiscale->showModal();
}

void TfrmDitta::Label46Click() {
  storeTypedPassword();
  frmModificaTerzoIntermediario->showModal();
}
