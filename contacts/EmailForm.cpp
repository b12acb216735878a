#include "contacts/EmailForm.h"

#include "contacts/MailSettings.h"
#include "core/DataModule.h"
#include "core/Secrets.h"
#include "masterdata/Launcher.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace contacts {

namespace {

const QString kAvviso = QStringLiteral("Messaggio di Avviso");
const QString kNoSelection = QStringLiteral("Attenzione devi selezionare i contatti da copiare le email");

QStringList lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

QStringList nonEmpty(const QStringList& list) {
  QStringList out;
  for (const QString& s : list)
    if (!s.trimmed().isEmpty()) out << s.trimmed();
  return out;
}

QToolButton* smallButton(forms::Builder& b, const char* name, const char* letter, const QString& hint) {
  auto* button = b.add<QToolButton>(QString::fromLatin1(name), QString());
  button->setIcon(shell::LauncherIcon(QString::fromUtf8(letter), QColor(40, 110, 170), 22));
  button->setToolTip(hint);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// ---- address prompt ----

TfrmInsEmail::TfrmInsEmail() {
  setObjectName(QStringLiteral("frmInsEmail"));
  setCaption(QStringLiteral("Inserisci Email"));
  setPlacement(Placement::Centred);
  setSystemButtons(false);
  resize(420, 110);
  forms::Builder ui(this);
  spdIndietro = ui.toolBar().button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  txtEmail = ui.lineEdit(QStringLiteral("txtEmail"), QStringLiteral("email"));
  ui.stretch();
  forms::onKeyDown(txtEmail, [this](int key, Qt::KeyboardModifiers) { return txtEmailKeyPress(key); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
}

bool TfrmInsEmail::txtEmailKeyPress(int key) {
  if (key != Qt::Key_Apostrophe) return false;
  txtEmail->insert(QString(QChar(0x00B4)));
  return true;
}

// ---- e-mail form ----

TfrmEmail::TfrmEmail() {
  setObjectName(QStringLiteral("frmEmail"));
  setCaption(QStringLiteral("Email"));
  setHelpContext(18100);
  setPlacement(Placement::Centred);
  resize(760, 620);

  forms::Builder ui(this);
  auto bar = ui.toolBar();
  spdEmail = bar.button(QStringLiteral("spdEmail"), QStringLiteral("Invia Email"), QStringLiteral("Invia Email"));
  spdIndietro = bar.button(QStringLiteral("spdIndietro"), QStringLiteral("Indietro"));
  spdHelp = bar.button(QStringLiteral("spdHelp"), QStringLiteral("Aiuto"));

  auto to = ui.row();
  txtDestinatario = to.add<QListWidget>(QStringLiteral("txtDestinatario"), QStringLiteral("Destinatari"));
  spdInserisciPiccolo = smallButton(to, "spdInserisciPiccolo", "+", QStringLiteral("Aggiungi un destinatario"));
  spdEliminaPiccolo = smallButton(to, "spdEliminaPiccolo", "-", QStringLiteral("Elimina il destinatario selezionato"));
  SpeedButton6 = smallButton(to, "SpeedButton6", "X", QStringLiteral("Elimina tutti i destinatari"));

  auto files = ui.row();
  txtAllegati = files.add<QListWidget>(QStringLiteral("txtAllegati"), QStringLiteral("Allegati"));
  SpeedButton5 = smallButton(files, "SpeedButton5", "+", QStringLiteral("Allega File"));
  SpeedButton4 = smallButton(files, "SpeedButton4", "-", QStringLiteral("Elimina l'allegato selezionato"));
  SpeedButton3 = smallButton(files, "SpeedButton3", "X", QStringLiteral("Elimina tutti gli allegati"));

  txtOggetto = ui.lineEdit(QStringLiteral("txtOggetto"), QStringLiteral("Oggetto"));
  auto body = ui.row();
  txtTesto = body.add<QPlainTextEdit>(QStringLiteral("txtTesto"), QStringLiteral("Testo"));
  SpeedButton1 = smallButton(body, "SpeedButton1", "T", QStringLiteral("Aggiunge il testo default delle opzioni"));
  BitBtn1 = ui.button(QStringLiteral("BitBtn1"), QStringLiteral("Azzera"));
  txtDestinatario->setMaximumHeight(120);
  txtAllegati->setMaximumHeight(100);

  forms::on(spdEmail, &QToolButton::clicked, this, [this] { spdEmailClick(); });
  forms::on(spdIndietro, &QToolButton::clicked, this, [this] { close(); });
  forms::on(spdHelp, &QToolButton::clicked, this, [this] { forms::pressF1(this); });
  forms::on(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  forms::on(spdInserisciPiccolo, &QToolButton::clicked, this, [this] { spdInserisciPiccoloClick(); });
  forms::on(spdEliminaPiccolo, &QToolButton::clicked, this, [this] { spdEliminaPiccoloClick(); });
  forms::on(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
  forms::on(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
  forms::on(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  forms::on(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  forms::on(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

QStringList TfrmEmail::recipients() const { return lines(txtDestinatario); }
QStringList TfrmEmail::attachments() const { return lines(txtAllegati); }

void TfrmEmail::spdEmailClick() {
  forms::BusyCursor busy;
  const QStringList to = nonEmpty(recipients());
  if (to.isEmpty()) {
    forms::showMessage(QStringLiteral("Manca il destinatario"), kAvviso);
    return;
  }
  const QStringList files = attachments();
  const QString subject = txtOggetto->text();
  const QString text = txtTesto->toPlainText();
  for (const QString& address : to)
    if (!InviaMail({address}, {}, subject, text, files))
      forms::showMessage(QStringLiteral("Messaggio Non inviato a : ") + address, QCoreApplication::applicationName());
  forms::showMessage(QStringLiteral("Termine Invio Messaggi !"), QCoreApplication::applicationName());
}

bool TfrmEmail::InviaMail(const QStringList& recipients, const QStringList& copies, const QString& subject,
                          const QString& text, const QStringList& attachments) {
  const QStringList to = nonEmpty(recipients);
  if (to.isEmpty()) return false;
  const MailOptions options = ReadMailOptions(*form_DB->TableOpzioni);
  if (options.host.isEmpty()) {
    forms::showMessage(
        QStringLiteral("Per inviare email è necessario impostare l' Host SMTP tra le opzioni del programma !"), kAvviso);
    return false;
  }
  if (options.sender.isEmpty()) {
    forms::showMessage(QStringLiteral("Per inviare email è necessario impostare il mittente delle email tra le "
                                      "opzioni del programma !"),
                       kAvviso);
    return false;
  }
  bool passwordOk = true;
  mail::SmtpSettings settings = SmtpSettingsOf(options, &passwordOk);
  if (!passwordOk) {
    forms::showMessage(QString::fromUtf16(core::kSecretUnreadableMessage), kAvviso);
    return false;
  }
  settings.caFile = TrustedCaFile;
  mail::SendResult result;
  {
    forms::BusyCursor busy;
    result = mail::Send(settings, mail::Message{options.sender, to, nonEmpty(copies), subject, text, attachments});
  }
  if (!result.ok) {
    forms::showFrameworkError(result.error);
    return false;
  }
  return true;
}

void TfrmEmail::BitBtn1Click() {
  txtDestinatario->clear();
  txtAllegati->clear();
  txtOggetto->clear();
  txtTesto->clear();
}

void TfrmEmail::spdInserisciPiccoloClick() {
  frmInsEmail->txtEmail->clear();
  frmInsEmail->showModal();
  const QString address = frmInsEmail->txtEmail->text();
  if (!address.isEmpty()) txtDestinatario->addItem(address);
}

void TfrmEmail::spdEliminaPiccoloClick() {
  if (txtDestinatario->currentRow() >= 0 && txtDestinatario->currentItem()->isSelected())
    delete txtDestinatario->takeItem(txtDestinatario->currentRow());
}

void TfrmEmail::SpeedButton6Click() { txtDestinatario->clear(); }

void TfrmEmail::SpeedButton5Click() {
  const QString path = forms::openFileDialog(QString(), QString(), QStringLiteral("Allega File"));
  if (!path.isEmpty()) txtAllegati->addItem(path);
}

void TfrmEmail::SpeedButton4Click() {
  if (txtAllegati->currentRow() >= 0 && txtAllegati->currentItem()->isSelected())
    delete txtAllegati->takeItem(txtAllegati->currentRow());
}

void TfrmEmail::SpeedButton3Click() { txtAllegati->clear(); }

void TfrmEmail::SpeedButton1Click() {
  txtTesto->setPlainText(txtTesto->toPlainText() + ReadMailOptions(*form_DB->TableOpzioni).defaultText);
}

void OpenEmailForm(const QStringList& recipients, const QString& subject, const QString& text,
                   const QStringList& attachments) {
  frmEmail->txtDestinatario->clear();
  frmEmail->txtAllegati->clear();
  frmEmail->txtOggetto->setText(subject);
  frmEmail->txtTesto->setPlainText(text);
  frmEmail->txtDestinatario->addItems(recipients);
  frmEmail->txtAllegati->addItems(attachments);
  frmEmail->showModal();
}

void EmailSelectedContacts(const QStringList& addressesOfSelectedRows) {
  if (addressesOfSelectedRows.isEmpty()) {
    forms::showMessage(kNoSelection, QStringLiteral("Messaggio di errore"));
    return;
  }
  OpenEmailForm(nonEmpty(addressesOfSelectedRows));
}

}  // namespace contacts
