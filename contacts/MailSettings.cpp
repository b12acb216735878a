/*
 * Turns the first row of the options query into plain values, and those into the SMTP connection
 * for a sending. ReadMailOptions only copies, so the password stays encrypted in MailOptions until
 * SmtpSettingsOf decrypts it for a login.
 */
#include "contacts/MailSettings.h"

#include "core/Secrets.h"
#include "platform/archive/Archive.h"

namespace contacts {

MailOptions ReadMailOptions(archive::Query& opzioni) {
  MailOptions o;
  if (!opzioni.active()) opzioni.open();
  if (opzioni.isEmpty()) return o;
  opzioni.first();
  auto text = [&](const char* field) { return opzioni.fieldByName(QString::fromLatin1(field)).asString(); };
  o.host = text("SmtpHost").trimmed();
  o.port = opzioni.fieldByName(QStringLiteral("SmtpPorta")).asInteger();
  o.sender = text("SmtpMittenteEmail").trimmed();
  o.encrypted = opzioni.fieldByName(QStringLiteral("SmtpCriptato")).asBoolean();
  o.authenticate = opzioni.fieldByName(QStringLiteral("SmtpAutenticazioneServer")).asBoolean();
  o.userName = text("SmtpUserName");
  o.storedPassword = text("SmtpPassword");
  o.defaultText = text("EmailTestoDefault");
  return o;
}

mail::SmtpSettings SmtpSettingsOf(const MailOptions& options, bool* passwordOk) {
  mail::SmtpSettings s;
  s.host = options.host;
  // A port of zero or less gives 25 whatever the security chosen below, so implicit TLS on another
  // port needs that port in the options.
  s.port = options.port > 0 ? options.port : 25;
  s.authenticate = options.authenticate;
  if (options.encrypted)
    s.security = mail::Security::ImplicitTls;
  else if (options.authenticate)
    s.security = mail::Security::StartTls;
  else
    s.security = mail::Security::Plain;
  // Stays true without authentication: the stored password is then neither read nor reported as
  // bad.
  bool ok = true;
  if (options.authenticate) {
    s.userName = options.userName;
    s.password = core::DecryptSecret(options.storedPassword, &ok);
  }
  if (passwordOk) *passwordOk = ok;
  return s;
}

}  // namespace contacts
