/*
 * Composes e-mails and sends them, one message to each recipient, keeping track of what became of
 * each. spdEmailClick gathers the boxes, consults outcomes_ for recipients already served and
 * calls sendOne, which reads the mail options and lets sendOffThread do the work on a second
 * thread. Meanwhile an event loop keeps the window alive, so sending_ marks the run in progress:
 * it bars closing the form and gives btnAnnulla something to stop. InviaMail sends through the
 * same path without touching outcomes_ or the controls.
 */
#include "contacts/EmailForm.h"

#include "contacts/MailSettings.h"
#include "core/DataModule.h"
#include "core/Secrets.h"
#include "masterdata/Launcher.h"
#include "platform/forms/Application.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <thread>

namespace contacts {

namespace {

const QString kAvviso = QStringLiteral("Messaggio di Avviso");
const QString kNoSelection = QStringLiteral("Attenzione devi selezionare i contatti da copiare le email");

QStringList lines(const QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Entries come back trimmed as well as filtered, so later comparisons and the sending use the same
// spelling.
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

// Runs the sending on a thread of its own while the window's thread goes on
// serving the window.
mail::SendResult sendOffThread(const mail::SmtpSettings& settings, const mail::Message& message,
                               mail::Sending* sending) {
  mail::SendResult result;
  QEventLoop waiting;
  std::thread worker([&] {
    result = mail::Send(settings, message, sending);
    // quit is queued rather than called directly: if the sending ends before exec has started, the
    // event waits and ends the loop as soon as it runs. A direct call made that early would be
    // lost and exec would never return.
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  // join makes the worker's write to result visible here and keeps the captured locals alive until
  // the worker is done. A std::thread destroyed while still joinable would end the program.
  worker.join();
  return result;
}

QString joined(const QStringList& list) { return list.join(QStringLiteral(", ")); }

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

// The apostrophe key types an acute accent (U+00B4) instead. Returning true reports the key as
// handled, so the apostrophe is not entered too; every other key is left to the box.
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
  auto progress = ui.row();
  lblInvio = progress.label(QStringLiteral("lblInvio"), QString());
  pbInvio = progress.progressBar(QStringLiteral("pbInvio"));
  btnAnnulla = progress.button(QStringLiteral("btnAnnulla"), QStringLiteral("Annulla"));
  btnAnnulla->setIcon(forms::themeIcon(QStringLiteral("process-stop")));
  for (QWidget* w : std::initializer_list<QWidget*>{lblInvio, pbInvio, btnAnnulla}) w->hide();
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
  // The click arrives through the event loop in sendOffThread while spdEmailClick is still
  // running. Between runs sending_ is null and there is nothing to stop.
  forms::on(btnAnnulla, &QPushButton::clicked, this, [this] {
    if (sending_) sending_->stop();
  });
}

// Refused while a run is on, since spdEmailClick is then still at work on this form's controls
// further down the stack.
bool TfrmEmail::FormCloseQuery() { return sending_ == nullptr; }

// Events are served during a run, so the controls are disabled to keep a second click from
// starting another run inside the first, or from changing the lists. btnAnnulla is shown at the
// same time and stays usable.
void TfrmEmail::setSending(bool sending) {
  for (QWidget* w : std::initializer_list<QWidget*>{spdEmail, spdIndietro, BitBtn1, spdInserisciPiccolo,
                                                     spdEliminaPiccolo, SpeedButton6, SpeedButton5, SpeedButton4,
                                                     SpeedButton3, SpeedButton1, txtDestinatario, txtAllegati,
                                                     txtOggetto, txtTesto})
    w->setEnabled(!sending);
  for (QWidget* w : std::initializer_list<QWidget*>{lblInvio, pbInvio, btnAnnulla}) w->setVisible(sending);
}

QStringList TfrmEmail::recipients() const { return lines(txtDestinatario); }
QStringList TfrmEmail::attachments() const { return lines(txtAllegati); }

// Whatever can refuse the whole message comes first, then the question about repeats, and only
// then the loop. Each address gets a message of its own, so one failure does not hold up the
// others.
void TfrmEmail::spdEmailClick() {
  const QStringList to = nonEmpty(recipients());
  if (to.isEmpty()) {
    forms::showMessage(QStringLiteral("Manca il destinatario"), kAvviso);
    return;
  }
  const QStringList files = attachments();
  // An attachment that cannot be read is told once, before anything is sent.
  for (const QString& path : files) {
    if (path.trimmed().isEmpty()) continue;
    if (const QString problem = mail::AttachmentProblem(path); !problem.isEmpty()) {
      forms::showMessage(problem, kAvviso);
      return;
    }
  }
  const QString subject = txtOggetto->text();
  const QString text = txtTesto->toPlainText();
  // Subject, text and attachment paths identify a message. The null characters keep the parts
  // apart: subject "ab" with text "c" differs from "a" with "bc". Recipients are not part of it,
  // so adding one keeps the outcomes of the rest.
  const QString key = subject + QChar(0) + text + QChar(0) + files.join(QChar(0));
  if (key != sentKey_) {
    sentKey_ = key;
    outcomes_.clear();
  }
  // Who has this message already, or may have it.
  QStringList had, maybe;
  // Outcomes are kept under the lower-case address, so a change of capitals does not make a
  // recipient new. An address never tried reads as NotSent.
  for (const QString& address : to) {
    const mail::Outcome o = outcomes_.value(address.toLower(), mail::Outcome::NotSent);
    if (o == mail::Outcome::Sent && !had.contains(address)) had << address;
    if (o == mail::Outcome::Unknown && !maybe.contains(address)) maybe << address;
  }
  // Stays true when nobody had the message; answering No skips only those listed and still sends
  // to the others.
  bool again = true;
  if (!had.isEmpty() || !maybe.isEmpty()) {
    QString question;
    if (!had.isEmpty()) question += QStringLiteral("Questo messaggio è già stato inviato a : ") + joined(had) + u'\n';
    if (!maybe.isEmpty())
      question += QStringLiteral("Dell'invio precedente a : ") + joined(maybe) + QStringLiteral(" l'esito non è noto.\n");
    again = forms::askYesNo(question + QStringLiteral("Inviarlo di nuovo anche a questi destinatari?"), kAvviso);
  }

  QStringList sent, notSent, unknown, skipped;
  // This object lives in this call only. sending_ lends it to btnAnnulla and sendOne and must be
  // null again before the function returns.
  mail::Sending sending;
  sending_ = &sending;
  setSending(true);
  pbInvio->setRange(0, int(to.size()));
  for (int i = 0; i < to.size(); ++i) {
    const QString& address = to[i];
    pbInvio->setValue(i);
    // Tested before the stop request, so someone skipped for an earlier sending is reported as
    // such and not as missed.
    if (!again && (had.contains(address) || maybe.contains(address))) {
      skipped << address;
      continue;
    }
    // After a stop the loop goes on without sending, so that each remaining address still reaches
    // the summary.
    if (sending.stopRequested()) {
      notSent << address;
      continue;
    }
    lblInvio->setText(QStringLiteral("Invio a %1 (%2 di %3)...").arg(address).arg(i + 1).arg(to.size()));
    const mail::Outcome o = sendOne({address}, {}, subject, text, files);
    // What is known only grows: who had the message before still has it.
    const mail::Outcome known = outcomes_.value(address.toLower(), mail::Outcome::NotSent);
    // Sent is final. Unknown followed by NotSent stays Unknown, because the earlier try may have
    // arrived; Unknown followed by Sent becomes Sent; NotSent takes whatever comes.
    if (known != mail::Outcome::Sent && (o != mail::Outcome::NotSent || known == mail::Outcome::NotSent))
      outcomes_.insert(address.toLower(), o);
    if (o == mail::Outcome::Sent) {
      sent << address;
    } else if (o == mail::Outcome::Unknown) {
      unknown << address;
      if (!sending.stopRequested())
        forms::showMessage(QStringLiteral("Esito non noto dell'invio a : ") + address, QCoreApplication::applicationName());
    } else {
      notSent << address;
      if (!sending.stopRequested())
        forms::showMessage(QStringLiteral("Messaggio Non inviato a : ") + address, QCoreApplication::applicationName());
    }
  }
  // The form is released before the summary is shown; the local object still answers stopRequested
  // below.
  setSending(false);
  sending_ = nullptr;

  QString summary = QStringLiteral("Termine Invio Messaggi !");
  if (sending.stopRequested()) summary += QStringLiteral("\nInvio interrotto dall'utente.");
  if (!sent.isEmpty()) summary += QStringLiteral("\nInviato a : ") + joined(sent);
  if (!notSent.isEmpty()) summary += QStringLiteral("\nNon inviato a : ") + joined(notSent);
  if (!unknown.isEmpty())
    summary += QStringLiteral("\nEsito non noto (il server può averlo ricevuto) per : ") + joined(unknown);
  if (!skipped.isEmpty()) summary += QStringLiteral("\nGià inviato in precedenza a : ") + joined(skipped);
  forms::showMessage(summary, QCoreApplication::applicationName());
}

// True only for Sent. False also covers Unknown, so a caller cannot take it as proof that nothing
// arrived.
bool TfrmEmail::InviaMail(const QStringList& recipients, const QStringList& copies, const QString& subject,
                          const QString& text, const QStringList& attachments) {
  return sendOne(recipients, copies, subject, text, attachments) == mail::Outcome::Sent;
}

// Each obstacle found before the sending returns NotSent, so Unknown can come only from
// mail::Send.
mail::Outcome TfrmEmail::sendOne(const QStringList& recipients, const QStringList& copies, const QString& subject,
                                 const QString& text, const QStringList& attachments) {
  const mail::Outcome notSent = mail::Outcome::NotSent;
  const QStringList to = nonEmpty(recipients);
  if (to.isEmpty()) return notSent;
  const MailOptions options = ReadMailOptions(*form_DB->TableOpzioni);
  if (options.host.isEmpty()) {
    forms::showMessage(
        QStringLiteral("Per inviare email è necessario impostare l' Host SMTP tra le opzioni del programma !"), kAvviso);
    return notSent;
  }
  if (options.sender.isEmpty()) {
    forms::showMessage(QStringLiteral("Per inviare email è necessario impostare il mittente delle email tra le "
                                      "opzioni del programma !"),
                       kAvviso);
    return notSent;
  }
  bool passwordOk = true;
  mail::SmtpSettings settings = SmtpSettingsOf(options, &passwordOk);
  if (!passwordOk) {
    forms::showMessage(QString::fromUtf16(core::kSecretUnreadableMessage), kAvviso);
    return notSent;
  }
  settings.caFile = TrustedCaFile;
  mail::Sending own;
  // Recipients of one run share the form's object, so a single stop reaches them all. A call from
  // InviaMail outside a run gets an object of its own.
  mail::Sending* sending = sending_ ? sending_ : &own;
  const mail::SendResult result = sendOffThread(
      settings, mail::Message{options.sender, to, nonEmpty(copies), subject, text, attachments}, sending);
  // A stop asked for by the user shows no error; the outcome is returned in every case.
  if (!result.ok && !result.stopped) forms::showFrameworkError(result.error);
  return result.outcome;
}

// With outcomes_ empty everyone counts as NotSent, so the same message written again goes out
// without the question about repeats.
void TfrmEmail::BitBtn1Click() {
  outcomes_.clear();
  txtDestinatario->clear();
  txtAllegati->clear();
  txtOggetto->clear();
  txtTesto->clear();
}

// The prompt is shared and keeps its last text, so it is cleared first. Whatever the box holds
// when the prompt closes is added, and leaving it empty adds nothing.
void TfrmEmail::spdInserisciPiccoloClick() {
  frmInsEmail->txtEmail->clear();
  frmInsEmail->showModal();
  const QString address = frmInsEmail->txtEmail->text();
  if (!address.isEmpty()) txtDestinatario->addItem(address);
}

void TfrmEmail::spdEliminaPiccoloClick() {
  // A list can have a current row that is not selected; both are asked for so that nothing
  // unmarked is removed. takeItem hands the item over to the caller, hence the delete.
  if (txtDestinatario->currentRow() >= 0 && txtDestinatario->currentItem()->isSelected())
    delete txtDestinatario->takeItem(txtDestinatario->currentRow());
}

void TfrmEmail::SpeedButton6Click() { txtDestinatario->clear(); }

void TfrmEmail::SpeedButton5Click() {
  const QString path = forms::openFileDialog(QString(), QString(), QStringLiteral("Allega File"));
  // An empty path adds nothing. Whether the file can be read is only tested at sending.
  if (!path.isEmpty()) txtAllegati->addItem(path);
}

void TfrmEmail::SpeedButton4Click() {
  if (txtAllegati->currentRow() >= 0 && txtAllegati->currentItem()->isSelected())
    delete txtAllegati->takeItem(txtAllegati->currentRow());
}

void TfrmEmail::SpeedButton3Click() { txtAllegati->clear(); }

void TfrmEmail::SpeedButton1Click() {
  // The default text is joined on without a separator, and each click adds it once more.
  txtTesto->setPlainText(txtTesto->toPlainText() + ReadMailOptions(*form_DB->TableOpzioni).defaultText);
}

void OpenEmailForm(const QStringList& recipients, const QString& subject, const QString& text,
                   const QStringList& attachments) {
  // The form is one global object, so what its last use left, outcomes included, goes before the
  // new content is set.
  frmEmail->BitBtn1Click();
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
  // The selected rows may all lack an address; the form then opens with no recipients, and
  // spdEmailClick refuses to send until one is added.
  OpenEmailForm(nonEmpty(addressesOfSelectedRows));
}

}  // namespace contacts
