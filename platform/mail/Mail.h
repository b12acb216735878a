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
// QtCore only; libcurl stays behind this header.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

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
  int timeoutSeconds = 120;  // the whole exchange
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

struct SendResult {
  bool ok = false;
  // Why the message was not sent, in Italian: what failed (the server not
  // reached, no answer in time, the sender, recipient, message or
  // credentials refused) with the server's own reply when it refused
  // something, then the library's text in parentheses.
  QString error;
};

// "smtp://host:port" for Plain and StartTls, "smtps://host:port" for
// ImplicitTls.
QString SmtpUrl(const SmtpSettings& settings);

// The content type an attachment is declared with, by the file name's
// extension: "application/pdf" for a PDF, "application/octet-stream" for a
// type not known.
QString AttachmentContentType(const QString& fileName);

// Why an address cannot go into a message, in Italian; empty when it is one
// plain address (a local part, "@" and a domain) with no control character,
// blank, quote, angle bracket or list separator, so that it can stand in a
// header and an SMTP command as it is.
QString AddressProblem(const QString& address);

// A header value as RFC 2047 asks: the text itself when it is printable
// ASCII, else UTF-8 in base64 encoded words ("=?UTF-8?B?...?=").
QByteArray EncodeHeaderText(const QString& text);

// The whole message as sent: headers, then the UTF-8 text (base64), and the
// attachments as parts of a multipart/mixed body when there are any; CR LF
// line ends. Throws std::runtime_error naming the file when an attachment
// cannot be read, or the address when one is not a plain address
// (AddressProblem).
QByteArray MimeText(const Message& message, const QDateTime& date = QDateTime::currentDateTime());

// Connects, authenticates when asked, sends the message and quits, over one
// connection that is closed on every way out; a sender or recipient that is
// not a plain address is refused before connecting. Never throws; the
// password appears in no error text.
SendResult Send(const SmtpSettings& settings, const Message& message);

}  // namespace mail
