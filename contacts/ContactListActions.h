#pragma once
// What the customer and supplier lists hand over to the e-mail form, the
// address list and the vCard exchange: the one place where the lists reach
// those windows.

#include <QStringList>

namespace contacts {

enum class PartyKind { Customer, Supplier };

// "Invia Email": the e-mail form with one recipient per address, no
// subject, text or attachment.
void SendEmailTo(const QStringList& addresses);
// "Copia Email": the address list with one line per address.
void CopyEmailAddresses(const QStringList& lines);
// "Importa Vcard" and "Esporta Vcard" of a list.
void ImportVcards(PartyKind kind);
void ExportVcards(PartyKind kind);

}  // namespace contacts
