#include "shell/Options.h"

#include "core/AtomicPost.h"
#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/RefusedPost.h"
#include "core/Secrets.h"
#include "platform/archive/Archive.h"
#include "sales/SeriesEditor.h"
#include "masterdata/AccountsPick.h"
#include "shell/MainWindow.h"
#include "masterdata/PartnerButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

// A secret typed that the archive holds already (another workstation
// stored the same meanwhile) is taken as it is stored: the same value is no
// change made elsewhere. Run inside the save's transaction.
void takeSecretStoredAlike(archive::Query& row, const QString& table, const QString& keyField, const QString& field,
                           const QString& typed, bool (*same)(const QString& typed, const QString& stored)) {
  if (typed.isEmpty() || row.isEmpty()) return;
  const QVariant key = row.fieldByName(keyField).value();
  if (key.isNull()) return;
  const QString stored = archive::FirstValue(*row.connection(),
                                             u"select %1 from %2 where %3 = ?"_s.arg(field, table, keyField), {key})
                             .toString();
  archive::Field f = row.fieldByName(field);
  if (!stored.isEmpty() && stored != f.asString() && same(typed, stored)) f.setAsString(stored);
}

bool sameSecret(const QString& typed, const QString& stored) {
  bool ok = false;
  return core::DecryptSecret(stored, &ok) == typed && ok;
}

bool sameAdminPassword(const QString& typed, const QString& stored) { return core::CheckAdminPassword(typed, stored); }

constexpr int kHelpContext = 6400;
const QString kErrorCaption = u"Messaggio di errore"_s;

// The integer of a stored choice; a null field reads as 0.
int storedIndex(archive::Query& options, const QString& field) {
  return options.isEmpty() ? 0 : options.fieldByName(field).asInteger();
}

// An index the list has, or -1 (no selection).
int withinList(const QComboBox* box, int index) { return index >= 0 && index < box->count() ? index : -1; }

QStringList mainWindowPageCaptions() {
  QStringList captions;
  if (!Form1.created()) return captions;
  for (int i = 0; i < Form1->pgcBarra->count(); ++i) captions << Form1->pgcBarra->tabText(i);
  return captions;
}

// A password box shown empty, saying whether a password is stored.
void showSecretBox(QLineEdit* box, archive::Query& row, const QString& field) {
  box->clear();
  const bool stored = !row.isEmpty() && !row.fieldByName(field).asString().isEmpty();
  box->setPlaceholderText(stored ? u"(memorizzata)"_s : QString());
}

}  // namespace

int SmtpSecurityItem(const QVariant& stored) {
  const int value = stored.isNull() ? 0 : stored.toInt();
  return value >= 0 && value <= kSmtpTlsValue ? 0 : -1;
}

int SmtpSecurityValue(int item) { return item == 0 ? kSmtpTlsValue : -1; }

bool SmtpSecurityIsTls(const QVariant& stored) { return SmtpSecurityItem(stored) == 0; }

TfrmOpzioni::TfrmOpzioni() : StartTabCaptions(mainWindowPageCaptions) {
  setObjectName("frmOpzioni");
  setCaption("Opzioni");
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  setHelpContext(kHelpContext);
  resize(900, 640);

  forms::Builder ui(this, form_DB->SourceOpzioni);
  auto bar = ui.toolBar();
  spdHelp = bar.button("spdHelp", "Aiuto");
  spdIndietro = bar.button("spdIndietro", "Indietro");
  auto pages = ui.pages("PageControl1");
  PageControl1 = pages.widget();
  declareGenerale(pages.page("TabSheet1", "   Generale   "));
  declareLogo(pages.page("TabSheet2", "    Logo    "));
  declareContabilita(pages.page("TabSheet3", "   Contabilità   "));
  declareStampa(pages.page("TabSheet4", " Stampa "));
  declareEmail(pages.page("TabSheet5", "  Email  "));
  declareFatturaElettronica(pages.page("TabSheet6", "Fattura elettronica"));
  declareImportazioni(pages.page("TabSheet7", "   Importazioni   "));
  declareDatiWeb(pages.page("TabSheet8", "Dati web"));
  declareAltro(pages.page("TabSheet9", "   Altro    "));
  declareKeys();
  connectHandlers();
}

void TfrmOpzioni::declareKeys() {
  // Enter and the arrows move on only from these check boxes and the VAT
  // and bank boxes; elsewhere Enter does nothing special.
  const QList<QWidget*> navigating = {DBCheckBox2, DBCheckBox12, DBCheckBox11, DBCheckBox7, DBCheckBox4,
                                      DBCheckBox5, DBCheckBox1, DBLookupComboBox8, DBLookupComboBox35};
  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
      forms::setKeyNavigation(w, navigating.contains(w));

  // The boxes that stay white when they have the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{DBLookupComboBox20, DBLookupComboBox33, DBEdit28, DBEdit4, DBEdit17,
                                                    DBEdit18, DBEdit21, DBEdit20, DBEdit19, DBEditCertificatoCA, ComboBox1,
                                                    cmbAzioneImportazioneVCard, cmbSmtpCriptaggioTipo})
    forms::setFocusColouring(w, false);
  for (QCheckBox* c : findChildren<QCheckBox*>()) forms::setFocusColouring(c, false);

  // Only the two charges take "." for the decimal comma.
  DBEdit28->setDecimalKey(false);
}

void TfrmOpzioni::connectHandlers() {
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { spdHelpClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { spdIndietroClick(); });
  forms::on(DBLookupComboBox8, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox8Click(); });
  forms::on(DBLookupComboBox19, &forms::DbLookupComboBox::click, this, [this] { DBLookupComboBox19Click(); });
  forms::on(DBLookupComboBox19, &forms::DbLookupComboBox::cleared, this, [this] { DBLookupComboBox19Cleared(); });
  for (const AccountSetting& a : Accounts) {
    const QString field = a.field;
    forms::on(a.button, &QToolButton::clicked, this, [this, field] { AccountSearchClick(field); });
  }
  forms::on(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });

  forms::on(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  forms::on(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  forms::on(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  forms::on(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  forms::on(Button3, &QPushButton::clicked, this, [this] { btnModificaLogoClick(); });
  const std::pair<QToolButton*, const char16_t*> choose[] = {
      {SpeedButton5, u"CartellaEsportazioneDocumenti"},
      {SpeedButton6, u"CartellaFilesSpedizioni"},
      {SpeedButton9, u"CartellaEsportazioneFattureElettroniche"}};
  for (const auto& [button, field] : choose) {
    const QString name = QString::fromUtf16(field);
    forms::on(button, &QToolButton::clicked, this, [this, name] { ChooseFolderClick(name); });
  }
  const std::pair<QToolButton*, const char16_t*> open[] = {
      {SpeedButton2, u"CartellaEsportazioneDocumenti"},
      {SpeedButton7, u"CartellaFilesSpedizioni"},
      {SpeedButton19, u"CartellaEsportazioneFattureElettroniche"}};
  for (const auto& [button, field] : open) {
    const QString name = QString::fromUtf16(field);
    forms::on(button, &QToolButton::clicked, this, [this, name] { OpenFolderClick(name); });
  }
  forms::on(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
}

const AccountSetting* TfrmOpzioni::account(const QString& field) const {
  for (const AccountSetting& a : Accounts)
    if (a.field == field) return &a;
  return nullptr;
}

void TfrmOpzioni::FormShow() {
  // The start tab list: the launcher's pages, taken once per run.
  if (!tabListFilled_) {
    tabListFilled_ = true;
    ComboBox1->clear();
    if (StartTabCaptions) ComboBox1->addItems(StartTabCaptions());
  }
  // The drop-down boxes follow the stored row each time the window is
  // shown (not when it is activated again after the accounts list or the
  // series editor), so that a choice made before those stays until saved.
  positionDropDowns();
  DBCheckBox7->setText(CalcoloCompetenzeCaption());
  showSecretBox(DBEdit2, *form_DB->TableOpzioni, u"PasswordAmministratore"_s);
  showSecretBox(DBEdit27, *form_DB->TableOpzioni, u"SmtpPassword"_s);
  showSecretBox(DBEdit19, *form_DB->Table12, u"PasswordDbOnline"_s);
}

void TfrmOpzioni::positionDropDowns(bool onlyUntouched) {
  archive::Query& options = *form_DB->TableOpzioni;
  const auto place = [onlyUntouched](QComboBox* box, int& shown, int index) {
    if (onlyUntouched && box->currentIndex() != shown) return;  // the user's choice
    box->setCurrentIndex(index);
    shown = box->currentIndex();
  };
  place(ComboBox1, shownTab_, withinList(ComboBox1, storedIndex(options, u"TabIniziale"_s)));
  const QVariant security =
      options.isEmpty() ? QVariant() : options.fieldByName(u"SmtpCriptaggioTipo"_s).value();
  place(cmbSmtpCriptaggioTipo, shownSecurity_, SmtpSecurityItem(security));
  place(cmbAzioneImportazioneVCard, shownVcard_,
        withinList(cmbAzioneImportazioneVCard, storedIndex(options, u"AzioneImportazioneVCard"_s)));
}

void TfrmOpzioni::spdHelpClick() { forms::pressF1(this); }

void TfrmOpzioni::DBLookupComboBox8Click() {
  archive::Query& options = *form_DB->TableOpzioni;
  archive::Query& rates = *form_DB->TableIva;
  options.edit();
  options.fieldByName(u"AliquotaIva"_s).setValue(rates.fieldByName(u"Iva"_s).value());
  options.fieldByName(u"Iva_id"_s).setValue(rates.fieldByName(u"Id"_s).value());
}

void TfrmOpzioni::DBLookupComboBox19Click() {
  archive::Query& options = *form_DB->TableOpzioni;
  archive::Query& formats = *form_DB->TableTipoEsportazioniCrystalReport;
  if (formats.isEmpty() || formats.fieldByName(u"Numero"_s).isNull()) return;
  options.edit();
  options.fieldByName(u"TipoEsportazione"_s).setValue(formats.fieldByName(u"Numero"_s).value());
  options.fieldByName(u"EstensioneEsportazione"_s)
      .setValue(formats.fieldByName(u"Estensione"_s).value());
}

void TfrmOpzioni::DBLookupComboBox19Cleared() {
  archive::Query& options = *form_DB->TableOpzioni;
  options.edit();
  options.fieldByName(u"TipoEsportazione"_s).clear();
  options.fieldByName(u"EstensioneEsportazione"_s).clear();
}

void TfrmOpzioni::AccountSearchClick(const QString& field) {
  const QVariant account = PickAccount();
  if (account.isNull()) return;
  archive::Query& options = *form_DB->TableOpzioni;
  options.edit();
  options.fieldByName(field).setValue(account);
}

void TfrmOpzioni::Button12Click() { sales::frmSerieFatturazione->showModal(); }

void TfrmOpzioni::storeChoicesAndSecrets() {
  archive::Query& options = *form_DB->TableOpzioni;
  archive::Query& company = *form_DB->Table12;
  // A row read again since the window was shown: the boxes the user left
  // alone follow it, so its choices are not written back as they were read.
  positionDropDowns(true);
  options.edit();
  // Without the launcher's pages (no main window) the start tab stays.
  if (ComboBox1->count() > 0)
    options.fieldByName(u"TabIniziale"_s).setAsInteger(ComboBox1->currentIndex());
  options.fieldByName(u"SmtpCriptaggioTipo"_s)
      .setAsInteger(SmtpSecurityValue(cmbSmtpCriptaggioTipo->currentIndex()));
  options.fieldByName(u"AzioneImportazioneVCard"_s).setAsInteger(cmbAzioneImportazioneVCard->currentIndex());

  // A typed password replaces the stored one; a value an older program
  // stored in the clear is stored in its safe form.
  archive::Field admin = options.fieldByName(u"PasswordAmministratore"_s);
  if (!DBEdit2->text().isEmpty())
    admin.setAsString(core::HashAdminPassword(DBEdit2->text()));
  else if (!admin.asString().isEmpty() && !core::IsAdminPasswordHash(admin.asString()))
    admin.setAsString(core::HashAdminPassword(admin.asString()));

  archive::Field smtp = options.fieldByName(u"SmtpPassword"_s);
  const QString smtpStored = core::SecretToStore(DBEdit27->text(), smtp.asString());
  if (smtpStored != smtp.asString()) smtp.setAsString(smtpStored);

  if (company.isEmpty()) return;
  archive::Field online = company.fieldByName(u"PasswordDbOnline"_s);
  const QString onlineStored = core::SecretToStore(DBEdit19->text(), online.asString());
  if (onlineStored != online.asString()) {
    company.edit();
    online.setAsString(onlineStored);
  }
}

QStringList TfrmOpzioni::otherUnsavedFields() {
  return core::PendingChanges(*form_DB->TableOpzioni) + core::PendingChanges(*form_DB->Table12);
}

void TfrmOpzioni::leaveWithoutSaving() {
  for (archive::Query* row : {form_DB->TableOpzioni, form_DB->Table12})
    if (row->active() && row->state() != archive::DataSetState::Browse) row->cancel();
  DBEdit2->clear();
  DBEdit27->clear();
  DBEdit19->clear();
  close();
}

void TfrmOpzioni::spdIndietroClick() {
  archive::Query& options = *form_DB->TableOpzioni;
  archive::Query& company = *form_DB->Table12;
  if (DBCheckBox18->isChecked()) {
    const auto refuse = [](QWidget* box, const QString& message) {
      forms::showMessage(message, kErrorCaption);
      forms::focusOnItsPage(box);
    };
    if (DBEdit29->text().isEmpty()) {
      refuse(DBEdit29, u"Attenzione inserire l'Username di autenticazione del Server !"_s);
      return;
    }
    // The stored password is never shown: the box may stay empty when one
    // is stored.
    if (DBEdit27->text().isEmpty() && options.fieldByName(u"SmtpPassword"_s).asString().isEmpty()) {
      refuse(DBEdit27, u"Attenzione inserire la password di autenticazione del Server !"_s);
      return;
    }
  }
  storeChoicesAndSecrets();
  // The options' row and the company's are one save: the archive takes
  // both or neither. Refused, the transaction is over before the user is
  // told: both rows are given back with this user's input (the company's
  // by the archive layer at the rollback), so the question names every
  // field given up and leaving gives up both rows.
  options.edit();
  options.updateRecord();
  const core::RowInput optionsInput = core::InputOf(options, u"id"_s);
  try {
    archive::TransactionGuard work(*options.connection());
    takeSecretStoredAlike(options, u"opzioni"_s, u"id"_s, u"SmtpPassword"_s, DBEdit27->text(), &sameSecret);
    takeSecretStoredAlike(options, u"opzioni"_s, u"id"_s, u"PasswordAmministratore"_s, DBEdit2->text(),
                          &sameAdminPassword);
    if (!company.isEmpty()) {
      company.edit();
      takeSecretStoredAlike(company, u"ditta"_s, u"Id"_s, u"PasswordDbOnline"_s, DBEdit19->text(), &sameSecret);
      const core::RowInput companyInput = core::InputOf(company, u"Id"_s);
      try {
        company.post();
      } catch (const archive::RowChangedError&) {
        // Changed elsewhere: read again with this user's input on top, so
        // that the next save goes through.
        core::GiveInputBack(company, u"Id"_s, companyInput);
        throw;
      }
    }
    options.post();
    work.commit();
  } catch (const std::exception&) {
    core::PostRefused(options, u"id"_s, optionsInput, std::current_exception());
    if (isVisible()) positionDropDowns(true);
    return;
  }
  DBEdit2->clear();
  DBEdit27->clear();
  DBEdit19->clear();
  close();
}

}  // namespace shell
