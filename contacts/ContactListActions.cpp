/*
 * Passes the requests of the lists on with their arguments unchanged, except that the vCard calls
 * first translate PartyKind into VcardParty.
 */
#include "contacts/ContactListActions.h"

#include "contacts/EmailAddresses.h"
#include "contacts/EmailForm.h"
#include "contacts/VcardButtons.h"

namespace contacts {

namespace {

// Whatever is not Customer becomes Supplier, so a further PartyKind would need its own case here.
VcardParty vcardParty(PartyKind kind) {
  return kind == PartyKind::Customer ? VcardParty::Customer : VcardParty::Supplier;
}

}  // namespace

void SendEmailTo(const QStringList& addresses) { OpenEmailForm(addresses); }

void CopyEmailAddresses(const QStringList& addresses) { CopyEmailsOfSelectedContacts(addresses); }

void ImportPartyVcards(PartyKind kind) { ImportVcards(vcardParty(kind)); }

void ExportPartyVcards(PartyKind kind, const QList<int>& selectedIds) {
  ExportVcards(vcardParty(kind), selectedIds);
}

}  // namespace contacts
