#pragma once
// The options window "Opzioni": the single row of opzioni (shared query
// TableOpzioni) and a few fields of the company row (Table12: the logo, the
// multiple invoicing series, the online database), edited in place on nine
// tabs and posted by "Indietro", the only way out.
//
//   frmOpzioni->PageControl1->setCurrentIndex(0);
//   frmOpzioni->showModal();
//
// The secrets never reach the screen nor the archive in the clear: the
// administrator password is stored as its salted hash, the SMTP password
// and the online database's password encrypted (core/Secrets.h). Their
// boxes start empty; what is typed replaces the stored value on
// "Indietro", an empty box keeps it.
//
// The logo tab, the folder buttons and "Trova" are in OptionsLogo.cpp, the
// tabs' controls in OptionsPages.cpp.

#include "platform/forms/Builder.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace shell {

// The pages of PageControl1.
enum OptionsTab {
  tabOpzioniGenerale = 0,
  tabOpzioniLogo = 1,
  tabOpzioniContabilita = 2,
  tabOpzioniStampa = 3,
  tabOpzioniEmail = 4,
  tabOpzioniFatturaElettronica = 5,
  tabOpzioniImportazioni = 6,
  tabOpzioniDatiWeb = 7,
  tabOpzioniAltro = 8,
};

// opzioni.SmtpCriptaggioTipo, the protocol of the encrypted mail
// connection: 0 "SSLv2", 1 "SSLv23", 2 "SSLv3", 3 "TLSv1" as older programs
// stored it. SSL is no longer offered nor used: the box offers "TLS" alone,
// stored as 3, and every one of the four values means a TLS connection
// (version 1.2 or later, the highest both sides speak), so an archive that
// holds 0, 1 or 2 shows "TLS" and connects with TLS. Any other value shows
// no choice and is stored as -1 by the next save, as before.
inline constexpr int kSmtpTlsValue = 3;
// The item of cmbSmtpCriptaggioTipo for a stored value; -1 when none.
int SmtpSecurityItem(const QVariant& stored);
// The value stored for an item (-1 for no choice).
int SmtpSecurityValue(int item);
// Whether a stored value asks for an encrypted connection, which is TLS.
bool SmtpSecurityIsTls(const QVariant& stored);

// One ledger account setting: its lookup box, its search button and field.
struct AccountSetting {
  forms::DbLookupComboBox* box = nullptr;
  QToolButton* button = nullptr;
  QString field;
};

class TfrmOpzioni : public forms::Form {
  Q_OBJECT
 public:
  TfrmOpzioni();
  // Leaving without saving gives up both rows the window edits, the
  // options and the company's, and the question names the fields of both.
  void leaveWithoutSaving() override;
  QStringList otherUnsavedFields() override;

  // The captions of the main window's launcher pages, in page order, for
  // the start tab list; by default read from the main window when it
  // exists (tests put a list in its place).
  std::function<QStringList()> StartTabCaptions;

  QToolButton* spdHelp = nullptr;
  QToolButton* spdIndietro = nullptr;
  QTabWidget* PageControl1 = nullptr;

  // Generale.
  QComboBox* ComboBox1 = nullptr;
  forms::DbCheckBox* DBCheckBox2 = nullptr;
  forms::DbEdit* DBEdit15 = nullptr;
  forms::DbEdit* DBEdit16 = nullptr;
  QLineEdit* DBEdit2 = nullptr;  // a new administrator password
  forms::DbCheckBox* DBCheckBox3 = nullptr;
  forms::DbCheckBox* DBCheckBox16 = nullptr;
  QComboBox* cmbAzioneImportazioneVCard = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox20 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox33 = nullptr;

  // Logo.
  QPushButton* Button3 = nullptr;
  QPushButton* Button9 = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button7 = nullptr;
  QPushButton* Button8 = nullptr;
  QLabel* Label1 = nullptr;
  forms::DbImage* DBImage1 = nullptr;

  // Contabilità: the 13 ledger accounts in the order of the tab.
  std::vector<AccountSetting> Accounts;
  forms::DbEdit* DBEdit28 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox8 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox35 = nullptr;
  forms::DbCheckBox* DBCheckBox12 = nullptr;
  forms::DbCheckBox* DBCheckBox20 = nullptr;
  forms::DbCheckBox* DBCheckBox14 = nullptr;
  forms::DbCheckBox* DBCheckBox6 = nullptr;
  forms::DbCheckBox* DBCheckBox28 = nullptr;
  forms::DbCheckBox* DBCheckBox9 = nullptr;  // ditta.FatturazioneMultipla
  QPushButton* Button12 = nullptr;

  // Stampa.
  forms::DbCheckBox* DBCheckBox4 = nullptr;
  forms::DbCheckBox* DBCheckBox5 = nullptr;
  forms::DbCheckBox* DBCheckBox1 = nullptr;

  // Email.
  forms::DbEdit* DBEdit26 = nullptr;
  forms::DbEdit* DBEdit24 = nullptr;
  forms::DbEdit* DBEdit30 = nullptr;
  forms::DbCheckBox* DBCheckBox18 = nullptr;
  forms::DbEdit* DBEdit29 = nullptr;
  QLineEdit* DBEdit27 = nullptr;  // a new SMTP password
  forms::DbCheckBox* DBCheckBox30 = nullptr;
  QComboBox* cmbSmtpCriptaggioTipo = nullptr;
  forms::DbMemo* DBMemo1 = nullptr;

  // Fattura elettronica.
  forms::DbCheckBox* DBCheckBox21 = nullptr;
  forms::DbEdit* DBEdit12 = nullptr;
  QToolButton* SpeedButton9 = nullptr;
  QToolButton* SpeedButton19 = nullptr;

  // Importazioni.
  forms::DbCheckBox* DBCheckBox7 = nullptr;
  forms::DbCheckBox* DBCheckBox11 = nullptr;
  forms::DbEdit* DBEdit13 = nullptr;
  QPushButton* Button4 = nullptr;

  // Dati web (ditta).
  forms::DbEdit* DBEdit17 = nullptr;
  forms::DbEdit* DBEdit18 = nullptr;
  forms::DbEdit* DBEdit21 = nullptr;
  forms::DbEdit* DBEdit20 = nullptr;
  QLineEdit* DBEdit19 = nullptr;  // a new password of the online database
  forms::DbEdit* DBEditCertificatoCA = nullptr;
  forms::DbCheckBox* DBCheckBoxNonCifrata = nullptr;

  // Altro.
  forms::DbLookupComboBox* DBLookupComboBox19 = nullptr;
  forms::DbEdit* DBEdit3 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  forms::DbEdit* DBEdit1 = nullptr;
  forms::DbEdit* DBEdit4 = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QToolButton* SpeedButton7 = nullptr;
  forms::DbLookupComboBox* DBLookupComboBox39 = nullptr;

  // Handlers.
  void spdHelpClick();
  // Checks the SMTP login, stores the drop-down choices and the typed
  // secrets, posts the options row and the company row and closes; stays
  // open when a check fails or the archive refuses a post.
  void spdIndietroClick();
  void DBLookupComboBox8Click();
  void DBLookupComboBox19Click();
  void DBLookupComboBox19Cleared();
  // The chart-of-accounts pick of one account field.
  void AccountSearchClick(const QString& field);
  void Button12Click();

  // Logo, folders and file (OptionsLogo.cpp).
  void Button6Click();  // "Carica da File"
  void Button7Click();  // "Acquisisci"
  void Button9Click();  // "Cancella"
  void Button8Click();  // "Salva come immagine"
  void btnModificaLogoClick();
  void ChooseFolderClick(const QString& field);
  void OpenFolderClick(const QString& field);
  void Button4Click();  // "Trova"

  // The account setting of a field; nullptr when none.
  const AccountSetting* account(const QString& field) const;

 protected:
  void FormShow() override;

 private:
  void declareGenerale(forms::Builder page);
  void declareLogo(forms::Builder page);
  void declareContabilita(forms::Builder page);
  void declareStampa(forms::Builder page);
  void declareEmail(forms::Builder page);
  void declareFatturaElettronica(forms::Builder page);
  void declareImportazioni(forms::Builder page);
  void declareDatiWeb(forms::Builder page);
  void declareAltro(forms::Builder page);
  void declareKeys();
  void connectHandlers();
  // The three drop-down boxes put on the stored values; with onlyUntouched
  // the boxes the user changed since keep their choice, so a row read again
  // after another workstation's save shows its choices in the others.
  void positionDropDowns(bool onlyUntouched = false);
  // The typed secrets and the drop-down choices written into the rows.
  void storeChoicesAndSecrets();

  bool tabListFilled_ = false;
  // The drop-down boxes' choices as last put on the stored values.
  int shownTab_ = -1;
  int shownSecurity_ = -1;
  int shownVcard_ = -1;
};

inline forms::Global<TfrmOpzioni> frmOpzioni;

}  // namespace shell
