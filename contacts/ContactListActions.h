#pragma once
// What the customer and supplier lists hand over to the e-mail form, the
// address list and the vCard exchange: the one place where the lists reach
// those windows.

#include <QList>
#include <QStringList>

namespace contacts {

enum class PartyKind { Customer, Supplier };

// "Invia Email": the e-mail form with one recipient per address, no
// subject, text or attachment.
void SendEmailTo(const QStringList& addresses);
// "Copia Email": the address list of the addresses.
void CopyEmailAddresses(const QStringList& addresses);
// "Importa Vcard" and "Esporta Vcard" (of the rows selected, by Id, in the
// grid's order) of a list.
void ImportPartyVcards(PartyKind kind);
void ExportPartyVcards(PartyKind kind, const QList<int>& selectedIds);

}  // namespace contacts
