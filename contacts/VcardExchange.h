#pragma once
// The exchange of customers and suppliers with address books as vCard
// files: the cards of chosen records, the matching of an imported card with
// an existing record, the copy of a card's fields into a record, and the
// import of a whole file's cards. Plain functions on the archive connection;
// the lists' buttons call ExportVcards() and ImportVcards() (VcardButtons.h).

#include "core/Vcard.h"

#include <QList>
#include <QString>
#include <functional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace contacts {

enum class VcardParty { Customer, Supplier };

// The marker before the record's Id in a card's UID: "VelmoraC", "VelmoraF".
QString VcardMarker(VcardParty party);

// The record's Id in a UID made by this suite: the marker (in any case)
// followed by a whole number greater than 0; 0 for any other UID.
int IdFromVcardUid(const QString& uid, VcardParty party);

// The town of a card's address: the one row of Comuni of that name, narrowed
// by the province, then by the card's postcode, as far as they still leave
// a row. Where two towns remain, the record's own town when it is one of
// them, else none (0): the stored town is kept.
int TownOfCard(archive::Connection& connection, const QString& name, const QString& province, const QString& postcode,
               int storedTown);

// The cards of the records with these Ids, in the order given; an Id no
// longer in the archive gives no card.
QList<core::Vcard4> VcardsOfRecords(archive::Connection& connection, VcardParty party, const QList<int>& ids);

// How an imported card meets the archive.
struct VcardMatch {
  bool skip = false;  // the card names nobody: not imported
  // The condition on the table that finds the card's record; "" when the
  // card gives none, and then it becomes a new record.
  QString condition;
};
// Customers: skipped without family name and organisation; by Id when the
// UID is one of this suite's; else by organisation, else by family and
// given name. Suppliers: skipped without family name; by Id, else by the
// name "family given".
VcardMatch MatchVcard(const core::Vcard4& card, VcardParty party);

// The name a supplier card gives: family name, a blank and the given name
// when there is one.
QString SupplierNameOfCard(const core::Vcard4& card);

// What the import does with a card that matches an existing record
// (opzioni.AzioneImportazioneVCard): 0 asks, 1 skips, anything else updates.
enum class DuplicateAction { Ask = 0, Skip = 1, Update = 2 };
DuplicateAction DuplicateActionOf(int stored);

// The question asked for a duplicate: "Il Cliente :" ... "Salto il Cliente ?"
// or "Il Fornitore :" ... "Salto il Fornitore ?".
QString DuplicateQuestion(const core::Vcard4& card, VcardParty party);

// Copies the card's non-empty fields into the current row of a query on the
// party's table (in edit or insert state): names, phones, address, the town
// through Comuni (an unknown locality leaves the town as it is), notes, and
// the category through ClientiCategoria / FornitorCategoria, created when
// missing.
void CopyVcardToRecord(const core::Vcard4& card, VcardParty party, archive::Query& record,
                       archive::Connection& connection);

struct VcardImportResult {
  int created = 0;
  int updated = 0;
  int skipped = 0;
};

// Imports the cards in order, each with the category it creates in one
// transaction: an error of the archive stops the import with that error
// (ArchiveError), the cards before it staying stored. skipDuplicate answers
// the duplicate question (true: skip the card) when the action is Ask;
// progress hears of every card before it is imported (its index from 0 and
// the count).
VcardImportResult ImportVcardList(archive::Connection& connection, VcardParty party, const QList<core::Vcard4>& cards,
                                  DuplicateAction action,
                                  const std::function<bool(const QString& question)>& skipDuplicate,
                                  const std::function<void(int card, int count)>& progress = {});

}  // namespace contacts
