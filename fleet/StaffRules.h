#pragma once
// The rules of the staff apart from their windows: the rates, the salary
// total, a person's vCard and the import's match, the import of a card file
// and the delete of a person with its rows.

#include <QList>
#include <QString>
#include <QVariant>

#include "core/Vcard.h"

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace fleet {

// Monthly pay x 1/21 to two decimals (2100 -> 100, 1000 -> 47.62).
double DailyRate(double monthlyPay);

// Base + Trasferta + Addebiti - Accrediti, an empty field counting as 0.
double SalaryTotal(const QVariant& base, const QVariant& travel, const QVariant& charges, const QVariant& credits);

// The card of one person: name, telephones, e-mail, address with house
// number, municipality and postcode (the person's own, else the
// municipality's), note and UID "VelmoraP" + Id.
core::Vcard4 StaffVcard(archive::Connection& connection, int staffId);

// The filter that finds a card's person: the name "Personale = 'family
// given'", and "Id = n" besides when the UID is the staff prefix (any case)
// followed by a whole number: a card whose Id names another person is a new
// person. A UID never goes into the filter as text.
QString StaffMatchFilter(const core::Vcard4& card);

// What the import does with a person already in the archive
// (opzioni.AzioneImportazioneVCard): 0 ask, 1 skip, anything else update.
enum class ExistingCard { Ask, Skip, Update };
ExistingCard ExistingCardAction(int option);

// Imports the cards into `staff` (the shared query on Personale) in one
// transaction: a card without family name is skipped; a matched person is
// skipped, updated, or (ask) updated unless the user answers Yes to skip;
// a new one is added. A card's only telephone, mobile, e-mail and address
// are read whatever their type; the municipality is the one of the card's
// town and postcode (TownOfCard), the postcode is stored. Empty slots never
// empty a field. On an error nothing is stored and the error reaches the
// caller. Returns the cards written.
int ImportStaffCards(archive::Query& staff, const QList<core::Vcard4>& cards, ExistingCard existing);

// The calendar entries of person `staffId`, which go with the person.
int CalendarEntriesOfPerson(archive::Connection& connection, int staffId);

// Deletes the rows that go with person `staffId`: its deadlines, costs,
// salaries and calendar entries (inside the caller's transaction). An open
// appointment still to come is a use of the person (core/References.h):
// the delete is refused before it gets here.
void DeleteRowsOfPerson(archive::Connection& connection, int staffId);

// Deletes the current person of `staff` with the rows of
// DeleteRowsOfPerson, in one transaction, unless something still uses the
// person (core::DeleteObstacle: an ArchiveError with its message). Errors
// reach the caller with nothing changed.
void DeleteStaffWithRows(archive::Query& staff);

// The name of a person renamed in its appointments.
QString AppointmentRenameSql(int staffId);

}  // namespace fleet
