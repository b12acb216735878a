#pragma once
// The e-mail form frmEmail, through which every mail of the program leaves:
// a caller fills its recipients, attachments, subject and text (or calls
// OpenEmailForm) and shows it modally; "Invia Email" sends one message to
// each recipient over SMTP with the settings of the options. Beside it the
// address prompt frmInsEmail, through which the form adds a recipient.

#include "platform/forms/Builder.h"
#include "platform/mail/Mail.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace contacts {

class TfrmInsEmail : public forms::Form {
  Q_OBJECT
 public:
  TfrmInsEmail();
  QLineEdit* txtEmail = nullptr;
  QToolButton* spdIndietro = nullptr;
  // An apostrophe typed becomes the acute accent "´".
  bool txtEmailKeyPress(int key);
};

class TfrmEmail : public forms::Form {
  Q_OBJECT
 public:
  TfrmEmail();

  QToolButton* spdEmail = nullptr;
  QToolButton* spdIndietro = nullptr;
  QToolButton* spdHelp = nullptr;
  QListWidget* txtDestinatario = nullptr;
  QToolButton* spdInserisciPiccolo = nullptr;
  QToolButton* spdEliminaPiccolo = nullptr;
  QToolButton* SpeedButton6 = nullptr;
  QListWidget* txtAllegati = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QToolButton* SpeedButton3 = nullptr;
  QLineEdit* txtOggetto = nullptr;
  QPlainTextEdit* txtTesto = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  // Shown while a sending runs: which recipient it is at, and "Annulla",
  // which ends it within a second (the recipients after it are not tried).
  QLabel* lblInvio = nullptr;
  QProgressBar* pbInvio = nullptr;
  QPushButton* btnAnnulla = nullptr;

  // "Invia Email": one message per non-empty recipient line, sent off the
  // window's thread (the window answers meanwhile), then "Termine Invio
  // Messaggi !" with who got it, who did not and for whom the outcome is
  // not known; "Manca il destinatario" when no line holds an address. Of
  // the same message (subject, text, attachments) those who got it, or may
  // have, are sent it again only when the user says so.
  void spdEmailClick();
  // Sends one message; false (after telling the user why) when it was not
  // sent or its outcome is not known.
  bool InviaMail(const QStringList& recipients, const QStringList& copies, const QString& subject,
                 const QString& text, const QStringList& attachments);
  bool FormCloseQuery() override;  // not while a sending runs
  void BitBtn1Click();              // "Azzera"
  void spdInserisciPiccoloClick();  // a recipient through frmInsEmail
  void spdEliminaPiccoloClick();    // the selected recipient removed
  void SpeedButton6Click();         // every recipient removed
  void SpeedButton5Click();         // "Allega File"
  void SpeedButton4Click();         // the selected attachment removed
  void SpeedButton3Click();         // "Elimina tutti gli allegati"
  void SpeedButton1Click();         // the standard text of the options appended

  QStringList recipients() const;
  QStringList attachments() const;

  // A file of trusted certificates in place of the system's (tests).
  QString TrustedCaFile;

 private:
  mail::Outcome sendOne(const QStringList& recipients, const QStringList& copies, const QString& subject,
                        const QString& text, const QStringList& attachments);
  void setSending(bool sending);

  mail::Sending* sending_ = nullptr;  // the sending in progress
  // What became of the message last sent, by recipient (lower case); the
  // key is the message's subject, text and attachments.
  QString sentKey_;
  QHash<QString, mail::Outcome> outcomes_;
};

inline forms::Global<TfrmInsEmail> frmInsEmail;
inline forms::Global<TfrmEmail> frmEmail;

// What callers do: the lists emptied, the form filled and shown modally.
void OpenEmailForm(const QStringList& recipients, const QString& subject = {}, const QString& text = {},
                   const QStringList& attachments = {});

// "Invia Email" of the customer, supplier, staff and owner-driver lists:
// the address of each row selected in the grid, one entry per row (empty
// ones included). No row: "Attenzione devi selezionare i contatti da
// copiare le email"; else the form on the non-empty addresses.
void EmailSelectedContacts(const QStringList& addressesOfSelectedRows);

}  // namespace contacts
