#pragma once
// Sending one e-mail message over SMTP: the message (sender, recipients,
// subject, UTF-8 text, file attachments), its MIME text, and the client that
// hands it to a server over one connection of its own.
//
//   mail::SmtpSettings server{"smtp.example.it", 587, mail::Security::StartTls, true, "user", password};
//   mail::Message m{"ufficio@example.it", {"cliente@example.it"}, {}, "Oggetto", "Testo", {"/x/fattura 12.pdf"}};
//   mail::SendResult r = mail::Send(server, m);
//   if (!r.ok) show(r.error);
//
// Send() blocks its thread: a window runs it on a thread of its own and
// stops it from its own thread through a mail::Sending.
//
// QtCore only; libcurl stays behind this header.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

namespace mail {

// How the connection is protected. Every TLS connection verifies the
// server's certificate and host name and takes TLS 1.2 at least.
enum class Security {
  Plain,        // no TLS
  StartTls,     // plain connection upgraded with STARTTLS before anything
                // else is sent; a server that offers no STARTTLS is refused
  ImplicitTls,  // TLS from the first byte (as on port 465)
};

struct SmtpSettings {
  QString host;
  int port = 25;
  Security security = Security::Plain;
  // AUTH LOGIN with the user name and password (never sent outside TLS:
  // Send() refuses Plain with authentication).
  bool authenticate = false;
  QString userName;
  QString password;
  // A file of trusted CA certificates used in place of the system's ("" the
  // system's own).
  QString caFile;
  int connectTimeoutSeconds = 20;
  // How long the exchange may stay silent (no byte moving either way)
  // before it is given up; a slow but steady one runs as long as it takes.
  int timeoutSeconds = 120;
};

struct Message {
  QString from;
  QStringList to;
  QStringList cc;
  QString subject;
  QString text;
  // Full paths of the files to attach; each is named by its file name
  // without folders and declared by its type.
  QStringList attachments;
};

// What became of a message for one recipient: the server accepted it, it
// surely does not have it, or the whole message went out but the server's
// answer to its end never came (it may hold it).
enum class Outcome { Sent, NotSent, Unknown };

struct RecipientResult {
  QString address;
  Outcome outcome = Outcome::NotSent;
  // The server's whole reply when it refused this recipient alone.
  QString refusal;
};

struct SendResult {
  bool ok = false;  // every recipient has the message
  // Why the message was not sent (or may not have been), in Italian: what
  // failed (the server not reached, no answer in time, the sender,
  // recipient, message or credentials refused) with the server's whole
  // reply when it refused something, then the library's text in
  // parentheses.
  QString error;
  // Of the message as a whole: Sent when the server accepted it (for the
  // recipients it did not refuse).
  Outcome outcome = Outcome::NotSent;
  // One entry per envelope recipient (To, then Cc), in order.
  QList<RecipientResult> recipients;
  bool stopped = false;  // ended by Sending::stop()
};

// Lets another thread stop a Send() in progress: stop() ends its connection
// at once, between or inside exchanges.
class Sending {
 public:
  void stop();
  bool stopRequested() const { return stop_; }

 private:
  friend struct SendingAccess;
  std::atomic<bool> stop_ = false;
  std::mutex mutex_;
  int socket_ = -1;  // the connection's, while one is open
};

// "smtp://host:port" for Plain and StartTls, "smtps://host:port" for
// ImplicitTls.
QString SmtpUrl(const SmtpSettings& settings);

// The content type an attachment is declared with, by the file name's
// extension: "application/pdf" for a PDF, "application/octet-stream" for a
// type not known.
QString AttachmentContentType(const QString& fileName);

// Why the file cannot be attached, in Italian, naming it and its folder (it
// is missing, a folder, over 50 MB or not readable); empty when it can.
QString AttachmentProblem(const QString& path);

// Why an address cannot go into a message, in Italian; empty when it is one
// plain address (a local part, "@" and a domain) with no control character,
// blank, quote, angle bracket or list separator, and a domain that has an
// ASCII form, so that it can stand in a header and an SMTP command.
QString AddressProblem(const QString& address);

// The address as it goes into the SMTP commands and the headers: trimmed,
// its domain in ASCII (punycode, "caffè.it" as "xn--caff-8oa.it"); the
// local part as it is.
QString WireAddress(const QString& address);

// Whether the part before "@" holds a character outside ASCII: such an
// address goes only to a server that offers SMTPUTF8.
bool NeedsSmtpUtf8(const QString& address);

// A header value as RFC 2047 and 5322 ask: printable ASCII as it is, folded
// at its blanks into lines of at most 78 characters where it has blanks
// (nameLength: the characters of "Name: " before it on the first line);
// other text, or a run without blanks too long for one line, as UTF-8 in
// base64 encoded words ("=?UTF-8?B?...?="), one a line.
QByteArray EncodeHeaderText(const QString& text, int nameLength = 9);

// The whole message as sent: headers, then the UTF-8 text (base64), and the
// attachments as parts of a multipart/mixed body when there are any; CR LF
// line ends; every header line folded within 78 characters where it has
// blanks, and within 998 always. Throws std::runtime_error with an Italian
// text naming the file when an attachment cannot be read, or the address
// when one is not a plain address (AddressProblem).
QByteArray MimeText(const Message& message, const QDateTime& date = QDateTime::currentDateTime());

// Connects, authenticates when asked, sends the message and quits, over one
// connection that is closed on every way out; a sender or recipient that is
// not a plain address is refused before connecting, one whose local part
// is not ASCII when the server offers no SMTPUTF8 (before the sender is
// given). A recipient the server refuses does not stop the others. The
// connection ends when it stays silent for timeoutSeconds, when the message
// is accepted and QUIT's answer is slow, and at once on control->stop();
// after the whole message went out, silence, a broken link or a stop leave
// the outcome Unknown. Never throws; the password appears in no error text.
SendResult Send(const SmtpSettings& settings, const Message& message, Sending* control = nullptr);

}  // namespace mail
