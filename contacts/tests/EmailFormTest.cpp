/*
 * Drives the e-mail form from its buttons down to what an SMTP server on the same machine
 * receives. A test normally writes the server options, reloads them, fills the form, presses
 * "Invia Email" and compares the prompts shown with the messages and commands the server recorded.
 * The form, the options dataset and the programs folder are shared by the whole program, so
 * options have to be set before the sending and the folder is reset after each test. Tests that
 * need a server skip themselves where it is unavailable. The remaining ones cover missing data,
 * unreadable passwords, the choice of protection and the side buttons.
 */
#include "ContactsFixture.h"

#include "contacts/EmailAddresses.h"
#include "contacts/EmailForm.h"
#include "contacts/MailSettings.h"
#include "core/Deployment.h"
#include "core/Secrets.h"
#include "testsupport/mail/SmtpTestServer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <chrono>

using contactstest::ContactsTest;
using forms::testkit::Driver;
using testsupport::SmtpTestServer;
using contacts::frmEmail;

namespace {

// Points the programs folder at the temporary folder of the test, because encrypting and
// decrypting the SMTP password depends on it. The setting is global: TearDown clears it, or a
// later test would go on using the folder of a finished one.
class EmailFormTest : public ContactsTest {
 protected:
  void SetUp() override {
    ContactsTest::SetUp();
    core::SetProgramsFolder(dir.path());
  }
  void TearDown() override {
    core::SetProgramsFolder({});
    ContactsTest::TearDown();
  }
  // The options of a server: its port, TLS from the start or not, the login.
  void setOptions(const QString& host, int port, bool encrypted, bool authenticate, const QString& password,
                  int tlsChoice = 3) {
    // Writes straight to the options table, with the password encrypted as the program expects to
    // find it; an empty password stays empty. The default text begins with a space, on which the
    // last check of the side buttons relies.
    exec(QStringLiteral("UPDATE opzioni SET SmtpHost = '%1', SmtpPorta = %2, SmtpMittenteEmail = 'ufficio@velmora.it', "
                        "SmtpCriptato = %3, SmtpCriptaggioTipo = %4, SmtpAutenticazioneServer = %5, "
                        "SmtpUserName = 'utente', SmtpPassword = '%6', EmailTestoDefault = ' Cordiali saluti'")
             .arg(host)
             .arg(port)
             .arg(encrypted ? QStringLiteral("true") : QStringLiteral("false"))
             .arg(tlsChoice)
             .arg(authenticate ? QStringLiteral("true") : QStringLiteral("false"))
             .arg(password.isEmpty() ? QString() : core::EncryptSecret(password)));
    // The form takes its options from this dataset, so without the new query it would send with
    // the previous ones.
    form_DB->TableOpzioni->requery();
  }
  // A server of the mode, started; false (the test skips) without aiosmtpd.
  bool startServer(SmtpTestServer::Mode mode) {
    // Returns false only when the server cannot run here. A server that is available but fails to
    // start is a real failure: it is reported with its reason, and the test is not skipped.
    server = std::make_unique<SmtpTestServer>(mode);
    if (!server->available()) return false;
    EXPECT_TRUE(server->start()) << server->failure().toStdString();
    // The form is told to accept the authority behind the test server's certificate; without it
    // the TLS connections of these tests could not be verified.
    frmEmail->TrustedCaFile = server->caFile();
    return true;
  }
  // The file name contains a space, so the name has to be carried correctly in the attachment's
  // header as well. The file is written again at each call and always with the same bytes.
  QString pdf() {
    QDir(dir.path()).mkpath(QStringLiteral("documenti"));
    return dir.write(QStringLiteral("documenti/fattura 12.pdf"), pdfBytes());
  }
  static QByteArray pdfBytes() {
    QByteArray b("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    // Since 31 is odd, the products modulo 256 run through all 256 byte values before repeating:
    // 0, 31, 62 and so on. The 5000 bytes thus contain zeros, line ends and values above 127, and
    // an attachment treated as text anywhere on its way would not come back equal.
    for (int i = 0; i < 5000; ++i) b += static_cast<char>((i * 31) % 256);
    return b;
  }
  // The form filled as the invoice list fills it, the attachment chosen
  // with "Allega File".
  void fill(const QStringList& recipients) {
    contacts::frmEmail->txtDestinatario->clear();
    contacts::frmEmail->txtDestinatario->addItems(recipients);
    // Attachments are cleared first, so a test that fills the form twice still sends one file and
    // not two.
    contacts::frmEmail->txtAllegati->clear();
    // The dash and the euro sign are outside ASCII, as are the accents in the text. They arrive
    // intact only if the header and the body are encoded properly.
    contacts::frmEmail->txtOggetto->setText(QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"));
    contacts::frmEmail->txtTesto->setPlainText(QStringLiteral("Perché così"));
    // The answer to the file dialog must be ready before the click, because the dialog is asked
    // for during it.
    prompts.answerFile(pdf());
    Driver(contacts::frmEmail.get()).click(QStringLiteral("SpeedButton5"));
  }
  // Collects every prompt since the last clear, in order. Comparing the whole list also catches a
  // message too many, which a look at the last text would miss.
  QStringList texts() const {
    QStringList out;
    for (const auto& m : prompts.messages()) out << m.text;
    return out;
  }

  std::unique_ptr<SmtpTestServer> server;
};


// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would leave the helper while the test went on without a server.
#define START_OR_SKIP(mode) \
  if (!startServer(mode)) GTEST_SKIP() << server->unavailableReason().toStdString()

TEST_F(EmailFormTest, ThreeRecipientsGetThreeMessagesEachWithOnlyItsOwnAddress) {
  START_OR_SKIP(SmtpTestServer::Mode::StartTls);
  // Encryption from the start is off but a login is asked for, and this combination makes the form
  // use STARTTLS.
  setOptions(QStringLiteral("127.0.0.1"), server->port(), false, true, server->password());
  // The empty entry in second place stands for a customer without address. It must be passed over
  // in the sending and in the summary, yet it stays in the form: the last check counts four
  // entries for three messages.
  fill({QStringLiteral("rossi@example.it"), QString(), QStringLiteral("bianchi@example.it"),
        QStringLiteral("verdi@example.it")});
  Driver d(frmEmail.get());
  EXPECT_EQ(frmEmail->attachments(), QStringList{dir.file(QStringLiteral("documenti/fattura 12.pdf"))});
  EXPECT_EQ(prompts.fileRequests().back().title, QStringLiteral("Allega File"));
  EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/frmEmail"))));
  ASSERT_TRUE(d.click(QStringLiteral("spdEmail")));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Termine Invio Messaggi !\nInviato a : rossi@example.it, "
                                                "bianchi@example.it, verdi@example.it")});

  const auto got = server->messages();
  ASSERT_EQ(got.size(), 3);
  const QStringList to{QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it"),
                       QStringLiteral("verdi@example.it")};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Both the recipients given to the server and the address in the message are checked, so none
    // of the three can learn of the others from either place.
    EXPECT_EQ(got[i].recipients, QStringList{to[i]});
    EXPECT_EQ(got[i].to, to[i]);
    EXPECT_EQ(got[i].from, QStringLiteral("ufficio@velmora.it"));
    EXPECT_EQ(got[i].subject, QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"));
    // Trimmed because a line end may be added to the body in transport; the text itself must match
    // exactly.
    EXPECT_EQ(got[i].text.trimmed(), QStringLiteral("Perché così"));
    ASSERT_EQ(got[i].attachments.size(), 1);
    EXPECT_EQ(got[i].attachments[0].name, QStringLiteral("fattura 12.pdf"));
    EXPECT_EQ(got[i].attachments[0].type, QStringLiteral("application/pdf"));
    EXPECT_EQ(got[i].attachments[0].data, pdfBytes());
  }
  // Authentication only inside TLS, once per message.
  EXPECT_EQ(server->commands().mid(0, 3), (QStringList{"STARTTLS", "AUTH LOGIN", "MAIL"}));
  // Three STARTTLS for three recipients show that every message opens its own connection and
  // secures it again.
  EXPECT_EQ(server->commands().count(QStringLiteral("STARTTLS")), 3);
  // The form keeps its content.
  EXPECT_EQ(frmEmail->recipients().size(), 4);
}

TEST_F(EmailFormTest, TlsFromTheStartForEveryStoredProtocolChoice) {
  START_OR_SKIP(SmtpTestServer::Mode::ImplicitTls);
  // The stored protocol choice varies while everything else stays the same, and neither value may
  // prevent the connection. The second round also sends a message that its recipient already has,
  // which brings up the question.
  for (int choice : {0, 3}) {
    setOptions(QStringLiteral("127.0.0.1"), server->port(), true, true, server->password(), choice);
    fill({QStringLiteral("rossi@example.it")});
    prompts.answerYes();  // the second time: sent again to who has it
    Driver(frmEmail.get()).click(QStringLiteral("spdEmail"));
  }
  const QString done = QStringLiteral("Termine Invio Messaggi !\nInviato a : rossi@example.it");
  // Three prompts come from two sendings: the first summary, the question, the second summary.
  // Refilling the form with the same content and changing the protocol choice do not make it a new
  // message, so the earlier delivery is still remembered.
  EXPECT_EQ(texts(), (QStringList{done, "Questo messaggio è già stato inviato a : rossi@example.it\nInviarlo di nuovo "
                                        "anche a questi destinatari?", done}));
  const auto got = server->messages();
  ASSERT_EQ(got.size(), 2);
  // value(0) gives an empty attachment when there is none, so a lost attachment fails the
  // comparison instead of reading past the end of the list.
  EXPECT_EQ(got[1].attachments.value(0).data, pdfBytes());
  EXPECT_FALSE(server->commands().contains(QStringLiteral("STARTTLS")));
}

TEST_F(EmailFormTest, PlainServerWithoutAuthentication) {
  START_OR_SKIP(SmtpTestServer::Mode::Plain);
  // With neither encryption nor login the message goes out in the clear, and this is the one
  // combination for which that is accepted.
  setOptions(QStringLiteral("127.0.0.1"), server->port(), false, false, QString());
  fill({QStringLiteral("rossi@example.it")});
  Driver(frmEmail.get()).click(QStringLiteral("spdEmail"));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Termine Invio Messaggi !\nInviato a : rossi@example.it")});
  ASSERT_EQ(server->messages().size(), 1);
  EXPECT_EQ(server->messages()[0].subject, QStringLiteral("Fattura numero 12 del : 15/03/2024 – €"));
}

// The server offers a login but no STARTTLS. The form must give up rather than send the password
// in the clear: the user sees the reason, then the recipient not reached, then the summary.
TEST_F(EmailFormTest, AServerWithoutStartTlsGetsNoCredentialsAndTheUserSeesWhy) {
  START_OR_SKIP(SmtpTestServer::Mode::PlainOffersAuth);
  setOptions(QStringLiteral("127.0.0.1"), server->port(), false, true, server->password());
  fill({QStringLiteral("rossi@example.it")});
  Driver(frmEmail.get()).click(QStringLiteral("spdEmail"));
  ASSERT_EQ(prompts.messages().size(), 3u);
  EXPECT_TRUE(prompts.messages()[0].frameworkError);
  EXPECT_TRUE(prompts.messages()[0].text.contains(QStringLiteral("STARTTLS")));
  EXPECT_EQ(prompts.messages()[1].text, QStringLiteral("Messaggio Non inviato a : rossi@example.it"));
  EXPECT_EQ(prompts.messages()[2].text, QStringLiteral("Termine Invio Messaggi !\nNon inviato a : rossi@example.it"));
  // The commands are joined into one text because the list holds whole commands such as "AUTH
  // LOGIN"; searching the list for "AUTH" would match only an entry of exactly that text and prove
  // nothing.
  EXPECT_FALSE(server->commands().join(u',').contains(QStringLiteral("AUTH")));
  EXPECT_TRUE(server->messages().isEmpty());
}

TEST_F(EmailFormTest, AWrongPasswordShowsTheServersErrorAndTheNextRecipientIsStillTried) {
  START_OR_SKIP(SmtpTestServer::Mode::StartTls);
  setOptions(QStringLiteral("127.0.0.1"), server->port(), false, true, QStringLiteral("sbagliata"));
  fill({QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it")});
  Driver(frmEmail.get()).click(QStringLiteral("spdEmail"));
  const QStringList shown = texts();
  // Five prompts are two for each of the two recipients, the server's error and the "Non inviato"
  // line, plus the summary. The first failure does not end the sending.
  ASSERT_EQ(shown.size(), 5);
  // 535 is the SMTP reply for refused credentials. The server's own answer is shown, but the
  // password tried must not appear in it.
  EXPECT_TRUE(shown[0].contains(QStringLiteral("535"))) << shown[0].toStdString();
  EXPECT_FALSE(shown[0].contains(QStringLiteral("sbagliata")));
  EXPECT_EQ(shown[1], QStringLiteral("Messaggio Non inviato a : rossi@example.it"));
  EXPECT_TRUE(shown[2].contains(QStringLiteral("535")));
  EXPECT_EQ(shown[3], QStringLiteral("Messaggio Non inviato a : bianchi@example.it"));
  EXPECT_EQ(shown[4],
            QStringLiteral("Termine Invio Messaggi !\nNon inviato a : rossi@example.it, bianchi@example.it"));
  EXPECT_EQ(server->commands().count(QStringLiteral("AUTH LOGIN")), 2);
  EXPECT_TRUE(server->messages().isEmpty());
}

// Sending runs off the window's thread: with a silent server the window
// keeps answering, shows whom it is sending to, and "Annulla" ends the
// sending at once; the recipients after it are not tried, and one whose
// whole message the server took unanswered is told as unknown.
TEST_F(EmailFormTest, ASilentServerLeavesTheWindowAnsweringAndAnnullaEndsTheSending) {
  struct Case {
    const char* stall;
    const char* summary;
  };
  // The moment of the silence decides the outcome. Before the greeting nothing has been handed
  // over, so both recipients are not sent. After the end of the message the server may have
  // accepted it without saying so, and the first recipient is told as unknown instead of being put
  // with either group.
  const Case cases[] = {
      {"greeting", "Termine Invio Messaggi !\nInvio interrotto dall'utente.\nNon inviato a : rossi@example.it, "
                   "bianchi@example.it"},
      {"end", "Termine Invio Messaggi !\nInvio interrotto dall'utente.\nNon inviato a : bianchi@example.it\nEsito "
              "non noto (il server può averlo ricevuto) per : rossi@example.it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stall);
    testsupport::ScriptedSmtpServer::Script script;
    script.stall = QString::fromLatin1(c.stall);
    testsupport::ScriptedSmtpServer silent(script);
    if (!silent.available()) GTEST_SKIP() << silent.unavailableReason().toStdString();
    ASSERT_TRUE(silent.start()) << silent.failure().toStdString();
    setOptions(QStringLiteral("127.0.0.1"), silent.port(), false, false, QString());
    fill({QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it")});
    // The prompts of the previous round are dropped here, since the check at the end of the round
    // expects the summary to be the only one.
    prompts.clear();
    Driver d(frmEmail.get());
    QString progress;
    int ticks = 0;
    QTimer watch;
    // The click on "Invia Email" returns only when the sending is over, so the test acts in
    // between through this timer. That it fires at all shows that the window's event loop keeps
    // running.
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // The window's own thread is free: this runs during the sending. The
      // ticks are counted up to "Annulla": those that a busy machine fits in
      // while the sending winds down after it are not the window's answers
      // before it.
      if (ticks == 3 || !frmEmail->btnAnnulla->isVisible() || silent.events().isEmpty()) return;
      progress = frmEmail->lblInvio->text();
      // The third tick presses "Annulla". At 50 milliseconds each the ticks leave the window a
      // little time to prove itself, and the count stays at 3 afterwards because of the guard
      // above.
      if (++ticks == 3) d.click(QStringLiteral("btnAnnulla"));
    });
    watch.start(50);
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(d.click(QStringLiteral("spdEmail")));
    watch.stop();
    // Not the two minutes of silence the bound allows.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 30.0);
    EXPECT_EQ(ticks, 3);
    // The text was read during the sending and still names the first of two recipients: the silent
    // server held the sending there, and the second was not begun.
    EXPECT_EQ(progress, QStringLiteral("Invio a rossi@example.it (1 di 2)..."));
    EXPECT_EQ(texts(), QStringList{QString::fromUtf8(c.summary)});
    // After the interruption the window must be ready for another attempt, with "Annulla" hidden
    // and the send button enabled again.
    EXPECT_FALSE(frmEmail->btnAnnulla->isVisible());
    EXPECT_TRUE(frmEmail->spdEmail->isEnabled());
  }
}

// One recipient of three refused with a reply of several lines: the whole
// reply is shown, the end tells who got it; a second "Invia Email" sends
// only to the refused one unless the user asks for all.
TEST_F(EmailFormTest, ARetryAfterAPartialRefusalSendsToTheRefusedRecipientAlone) {
  testsupport::ScriptedSmtpServer::Script script;
  // In SMTP a hyphen after the code announces a further line and a space marks the last one. These
  // three lines are therefore a single reply, and showing only the first or the last would lose
  // part of the explanation.
  const QStringList reply{QStringLiteral("550-5.1.1 La casella bianchi@example.it non esiste"),
                          QStringLiteral("550-5.1.1 Controllare l'indirizzo"),
                          QStringLiteral("550 5.1.1 Utente sconosciuto")};
  script.refuse[QStringLiteral("bianchi@example.it")] = reply;
  // The refusal happens once, so the second attempt to the same address is accepted and the retry
  // can be seen to succeed.
  script.refuseOnce = true;
  testsupport::ScriptedSmtpServer refusing(script);
  if (!refusing.available()) GTEST_SKIP() << refusing.unavailableReason().toStdString();
  ASSERT_TRUE(refusing.start()) << refusing.failure().toStdString();
  setOptions(QStringLiteral("127.0.0.1"), refusing.port(), false, false, QString());
  fill({QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it"), QStringLiteral("verdi@example.it")});
  prompts.clear();
  Driver d(frmEmail.get());
  ASSERT_TRUE(d.click(QStringLiteral("spdEmail")));
  QStringList shown = texts();
  ASSERT_EQ(shown.size(), 3);
  // The three lines must appear together and in order, joined by line breaks, within one prompt.
  EXPECT_TRUE(shown[0].contains(reply.join(u'\n'))) << shown[0].toStdString();
  EXPECT_EQ(shown[1], QStringLiteral("Messaggio Non inviato a : bianchi@example.it"));
  EXPECT_EQ(shown[2], QStringLiteral("Termine Invio Messaggi !\nInviato a : rossi@example.it, verdi@example.it\nNon "
                                     "inviato a : bianchi@example.it"));

  prompts.clear();
  // The question is whether to send again to those who already have the message as well. No does
  // not cancel the sending: it goes on with the one recipient still missing.
  prompts.answerNo();
  ASSERT_TRUE(d.click(QStringLiteral("spdEmail")));
  shown = texts();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith(
      QStringLiteral("Questo messaggio è già stato inviato a : rossi@example.it, verdi@example.it")));
  EXPECT_EQ(shown[1], QStringLiteral("Termine Invio Messaggi !\nInviato a : bianchi@example.it\nGià inviato in "
                                     "precedenza a : rossi@example.it, verdi@example.it"));
  QStringList got;
  for (const auto& m : refusing.messages()) got += m.recipients;
  // The order of arrival tells the story: two accepted at the first attempt, the refused one at
  // the second, and nobody twice.
  EXPECT_EQ(got, (QStringList{"rossi@example.it", "verdi@example.it", "bianchi@example.it"}));
}

// An attachment gone from its folder is told once, in Italian, by its name,
// and nothing is sent to anyone.
TEST_F(EmailFormTest, AMissingAttachmentIsToldOnceByNameAndNothingIsSent) {
  // No server is started for this test, because the sending has to stop before any connection is
  // tried.
  setOptions(QStringLiteral("127.0.0.1"), 9, false, false, QString());
  fill({QStringLiteral("rossi@example.it"), QStringLiteral("bianchi@example.it")});
  // The file is removed after it was chosen, so the form still lists it and the absence is found
  // only at sending time.
  QFile::remove(dir.file(QStringLiteral("documenti/fattura 12.pdf")));
  prompts.clear();
  Driver(frmEmail.get()).click(QStringLiteral("spdEmail"));
  // There are two recipients but one prompt: the attachment is checked once for the whole sending,
  // not again for each address.
  EXPECT_EQ(texts(), QStringList{QStringLiteral("L'allegato \"fattura 12.pdf\" non si trova nella cartella %1: il "
                                                "messaggio non è stato inviato.")
                                     .arg(QDir::toNativeSeparators(dir.file(QStringLiteral("documenti"))))});
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Avviso"));
}

TEST_F(EmailFormTest, NothingToSendOrNothingToSendWith) {
  setOptions(QStringLiteral("127.0.0.1"), 0, false, false, QString());
  Driver d(frmEmail.get());
  // The form is filled first so that "Azzera" has something to remove from all four parts:
  // recipients, attachments, subject and text.
  fill({QStringLiteral("rossi@example.it")});
  d.click(QStringLiteral("BitBtn1"));  // "Azzera"
  EXPECT_TRUE(frmEmail->recipients().isEmpty() && frmEmail->attachments().isEmpty());
  EXPECT_TRUE(frmEmail->txtOggetto->text().isEmpty() && frmEmail->txtTesto->toPlainText().isEmpty());
  d.click(QStringLiteral("spdEmail"));
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Manca il destinatario"));
  EXPECT_EQ(prompts.lastCaption(), QStringLiteral("Messaggio di Avviso"));
  // The one empty line an invoice of a customer without address gives.
  prompts.clear();
  // A line of blanks counts as no address, just like an empty one, so the list is not empty and
  // yet there is nobody to send to.
  frmEmail->txtDestinatario->addItems({QString(), QStringLiteral("  ")});
  d.click(QStringLiteral("spdEmail"));
  EXPECT_EQ(texts(), QStringList{QStringLiteral("Manca il destinatario")});

  struct Case {
    const char* host;
    const char* sender;
    const char* message;
  };
  const Case cases[] = {
      {"", "ufficio@velmora.it",
       "Per inviare email è necessario impostare l' Host SMTP tra le opzioni del programma !"},
      {"127.0.0.1", "",
       "Per inviare email è necessario impostare il mittente delle email tra le opzioni del programma !"},
  };
  for (const Case& c : cases) {
    // In each case one of the two settings is missing and the other is present, so the message
    // shown can be traced to the missing one.
    exec(QStringLiteral("UPDATE opzioni SET SmtpHost = '%1', SmtpMittenteEmail = '%2'")
             .arg(QString::fromUtf8(c.host), QString::fromUtf8(c.sender)));
    form_DB->TableOpzioni->requery();
    prompts.clear();
    frmEmail->txtDestinatario->clear();
    frmEmail->txtDestinatario->addItems({QStringLiteral("a@x.it"), QStringLiteral("b@x.it")});
    d.click(QStringLiteral("spdEmail"));
    // The missing setting is reported for every recipient, each time followed by the "Non inviato"
    // line: two addresses give four prompts, and the summary makes five.
    EXPECT_EQ(texts(), (QStringList{QString::fromUtf8(c.message), "Messaggio Non inviato a : a@x.it",
                                    QString::fromUtf8(c.message), "Messaggio Non inviato a : b@x.it",
                                    "Termine Invio Messaggi !\nNon inviato a : a@x.it, b@x.it"}));
  }
}

TEST_F(EmailFormTest, APasswordThatDoesNotDecryptSendsNothing) {
  // The password has to be encrypted while the first folder is still in force. The folder is
  // changed afterwards, so the stored text meets a key that did not produce it.
  setOptions(QStringLiteral("127.0.0.1"), 9, false, true, QStringLiteral("segreta"));
  // Another workstation's key.
  core::SetProgramsFolder(QString());
  testsupport::TempDir other;
  core::SetProgramsFolder(other.path());
  frmEmail->txtDestinatario->clear();
  frmEmail->txtDestinatario->addItem(QStringLiteral("a@x.it"));
  Driver(frmEmail.get()).click(QStringLiteral("spdEmail"));
  const QStringList shown = texts();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_EQ(shown[0], QString::fromUtf16(core::kSecretUnreadableMessage));
  // The message is one of the program's own, not an error passed on from the framework. The user
  // then sees the recipient as not reached, as with any other failed sending.
  EXPECT_FALSE(prompts.messages()[0].frameworkError);
  EXPECT_EQ(shown[1], QStringLiteral("Messaggio Non inviato a : a@x.it"));
}

// Checks the translation of the options without form or server. Neither option gives plain SMTP, a
// login alone requires STARTTLS, and encryption means TLS from the first byte, even with the login
// still on.
TEST(SmtpSettingsOf, PortZeroIsTwentyFiveAndTheOptionsChooseTheProtection) {
  contacts::MailOptions o;
  o.host = QStringLiteral("mail.example.it");
  // Starts as false, so the later check proves that the function really reported success.
  bool ok = false;
  EXPECT_EQ(mail::SmtpUrl(contacts::SmtpSettingsOf(o, &ok)), QStringLiteral("smtp://mail.example.it:25"));
  EXPECT_TRUE(ok);
  EXPECT_EQ(contacts::SmtpSettingsOf(o, &ok).security, mail::Security::Plain);
  o.authenticate = true;
  EXPECT_EQ(contacts::SmtpSettingsOf(o, &ok).security, mail::Security::StartTls);
  o.encrypted = true;
  o.port = 465;
  EXPECT_EQ(contacts::SmtpSettingsOf(o, &ok).security, mail::Security::ImplicitTls);
  // The protection also decides the scheme of the address: smtps for TLS from the start, smtp
  // otherwise. A port other than zero is taken as it is.
  EXPECT_EQ(mail::SmtpUrl(contacts::SmtpSettingsOf(o, &ok)), QStringLiteral("smtps://mail.example.it:465"));
}

TEST_F(EmailFormTest, SideButtonsOfTheRecipientsAttachmentsAndText) {
  setOptions(QStringLiteral("127.0.0.1"), 25, false, false, QString());
  Driver d(frmEmail.get());
  frmEmail->txtDestinatario->clear();
  // The prompt: an apostrophe typed becomes "´"; an empty box adds nothing.
  modals.then([](forms::Form& f) {
    // Two prompts are prepared for two clicks. The first adds the address with its apostrophe
    // replaced, the second is left empty and adds no line, so one recipient is expected in the
    // end.
    Driver p(&f);
    p.type(QStringLiteral("txtEmail"), QStringLiteral("d'arco@x.it"));
    p.click(QStringLiteral("spdIndietro"));
  });
  modals.then([](forms::Form& f) { Driver(&f).click(QStringLiteral("spdIndietro")); });
  d.click(QStringLiteral("spdInserisciPiccolo"));
  d.click(QStringLiteral("spdInserisciPiccolo"));
  EXPECT_EQ(modals.shown(), (QStringList{"frmInsEmail", "frmInsEmail"}));
  EXPECT_EQ(frmEmail->recipients(), QStringList{QString::fromUtf8("d´arco@x.it")});
  // Removing with nothing selected does nothing.
  frmEmail->txtDestinatario->clearSelection();
  // Clearing the selection of a list does not remove its current row, so both are reset; otherwise
  // the button could still find a row to delete.
  frmEmail->txtDestinatario->setCurrentRow(-1);
  d.click(QStringLiteral("spdEliminaPiccolo"));
  EXPECT_EQ(frmEmail->recipients().size(), 1);
  frmEmail->txtDestinatario->setCurrentRow(0);
  d.click(QStringLiteral("spdEliminaPiccolo"));
  EXPECT_TRUE(frmEmail->recipients().isEmpty());
  frmEmail->txtAllegati->addItems({QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
  frmEmail->txtAllegati->setCurrentRow(0);
  // This button takes away only the current attachment, which leaves "/b.pdf"; the next one,
  // SpeedButton3, empties the list.
  d.click(QStringLiteral("SpeedButton4"));
  EXPECT_EQ(frmEmail->attachments(), QStringList{QStringLiteral("/b.pdf")});
  d.click(QStringLiteral("SpeedButton3"));
  EXPECT_TRUE(frmEmail->attachments().isEmpty());
  frmEmail->txtTesto->setPlainText(QStringLiteral("Buongiorno."));
  d.click(QStringLiteral("SpeedButton1"));
  // The default text is added behind what is already there. The blank between the two sentences
  // comes from the option itself, which begins with a space.
  EXPECT_EQ(frmEmail->txtTesto->toPlainText(), QStringLiteral("Buongiorno. Cordiali saluti"));
}

TEST_F(EmailFormTest, TheListsFillTheFormAndTheAddressList) {
  contacts::EmailSelectedContacts({});
  EXPECT_EQ(prompts.lastText(), QStringLiteral("Attenzione devi selezionare i contatti da copiare le email"));
  contacts::CopyEmailsOfSelectedContacts({});
  // Each of the two functions warns once about the empty selection and returns before opening its
  // form, which is why no form is in the list.
  EXPECT_EQ(prompts.messages().size(), 2u);
  EXPECT_TRUE(modals.shown().isEmpty());

  QStringList recipients;
  modals.then([&](forms::Form& f) {
    // Recipients are copied while the form is open, inside the handler, because the call below
    // returns only after the form has been closed. The contact without address is left out.
    recipients = frmEmail->recipients();
    Driver(&f).click(QStringLiteral("spdIndietro"));
  });
  contacts::EmailSelectedContacts({QStringLiteral("a@x.it"), QString(), QStringLiteral("b@x.it")});
  EXPECT_EQ(recipients, (QStringList{"a@x.it", "b@x.it"}));

  QString shown;
  modals.then([&](forms::Form& f) {
    Driver d(&f);
    shown = contacts::frmIndirizziEmail->RichEdit1->toPlainText();
    EXPECT_TRUE(d.screenshot(forms::testkit::screenshotPath(QStringLiteral("contacts/frmIndirizziEmail"))));
    d.triggerMenu(QStringLiteral("PopupMenu1"), QStringLiteral("CopiaTutto1"));
    d.click(QStringLiteral("spdIndietro"));
  });
  contacts::CopyEmailsOfSelectedContacts({QStringLiteral("a@x.it"), QString(), QStringLiteral("b@x.it")});
  // Every address is followed by a comma and a space, the last one too, with a line break between
  // them. The empty contact leaves neither a blank line nor a stray comma.
  EXPECT_EQ(shown, QStringLiteral("a@x.it, \nb@x.it, "));
  // "Copia tutto" must put the same text on the clipboard as the window shows, separators
  // included.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a@x.it, \nb@x.it, "));
  EXPECT_EQ(modals.leftOpen(), 0);
}

}  // namespace
