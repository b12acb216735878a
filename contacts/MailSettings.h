#pragma once
// The mail settings of the options row (opzioni) and the SMTP connection
// they give.

#include "platform/mail/Mail.h"

#include <QString>

namespace archive {
class Query;
}

namespace contacts {

struct MailOptions {
  QString host;              // SmtpHost
  int port = 0;              // SmtpPorta (0 or empty: 25)
  QString sender;            // SmtpMittenteEmail
  bool encrypted = false;    // SmtpCriptato
  bool authenticate = false; // SmtpAutenticazioneServer
  QString userName;          // SmtpUserName
  QString storedPassword;    // SmtpPassword as stored (encrypted)
  QString defaultText;       // EmailTestoDefault
};

// The settings of the first row of a query on opzioni; empty ones when it
// holds none.
MailOptions ReadMailOptions(archive::Query& opzioni);

// The connection of the options: SmtpCriptato is TLS from the first byte
// (whatever SmtpCriptaggioTipo holds: every choice means TLS 1.2 or later);
// without it, authentication runs only after STARTTLS, and a server without
// authentication is reached in plain SMTP. The password is decrypted here
// for the login only; *passwordOk is false (and the password empty) when
// the stored one does not decrypt.
mail::SmtpSettings SmtpSettingsOf(const MailOptions& options, bool* passwordOk);

}  // namespace contacts
