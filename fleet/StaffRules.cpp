/*
 * Holds the rules on staff that need no form: pay sums, exchange of vCards, deletion and the
 * renaming of appointments. A person exported as a card carries its id behind a marker, and the
 * import reads that marker back to find the same person. Import and deletion each do their writes
 * as one unit, so a failure leaves no half-done work.
 */
#include "fleet/StaffRules.h"

#include <QRegularExpression>

#include "contacts/VcardExchange.h"
#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/RecordOperations.h"
#include "core/References.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

namespace fleet {

namespace {

// A missing amount counts as zero, so one empty box does not spoil a sum.
double valueOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// Family name first, with no trailing space when the given name is missing. Import both stores and
// searches this form, so changing it would stop cards from matching the people already stored.
QString joinedName(const core::Vcard4& card) {
  return card.givenName.isEmpty() ? card.familyName : card.familyName + u' ' + card.givenName;
}

// An empty value is passed over: a card without a telephone leaves the stored number alone.
void setWhenGiven(archive::Query& q, const char* field, const QString& value) {
  if (!value.isEmpty()) q.fieldByName(QString::fromLatin1(field)).setAsString(value);
}

// A parameter cannot stand for a table name, so the name is joined into the text and must come
// from fixed names in the code; the id goes in as a parameter.
void deleteRowsOf(archive::Connection& connection, const QString& table, int staffId) {
  archive::Command drop(connection);
  drop.setCommandText(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Personale_ID = ?"));
  drop.addParameter(staffId);
  drop.execute();
}

}  // namespace

// Counts a month as 21 days: 1500 a month gives 71.43 a day.
double DailyRate(double monthlyPay) { return core::RoundTo2Decimals(monthlyPay * (1.0 / 21.0)); }

// Charges are added and credits taken off: 1500 base, 200 travel, no charges and 50 credits give
// 1650. The result is not rounded here.
double SalaryTotal(const QVariant& base, const QVariant& travel, const QVariant& charges, const QVariant& credits) {
  return valueOf(base) + valueOf(travel) + valueOf(charges) - valueOf(credits);
}

// An unknown id gives an empty card. The left join keeps a person who has no town.
core::Vcard4 StaffVcard(archive::Connection& connection, int staffId) {
  core::Vcard4 card;
  archive::Query q(&connection);
  q.setSql(
      QStringLiteral("SELECT Personale.Personale, Personale.Tel, Personale.Cell, Personale.Email, "
                     "Personale.Indirizzo, Personale.Numero, Personale.Fax, Personale.Note, Personale.Id AS Ide, "
                     "Personale.Cap AS CapPersona, Comuni.Comune, Comuni.CAP FROM Personale LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID "
                     "where Personale.Id = ") +
      QString::number(staffId));
  q.open();
  if (q.isEmpty()) return card;
  const auto text = [&q](const char* field) { return q.fieldByName(QString::fromLatin1(field)).asString(); };
  card.homeEmail[0] = text("Email");
  // The full name goes into the family name and the given name stays empty, so joinedName returns
  // it unchanged when the card comes back.
  card.familyName = text("Personale");
  card.homeTelephone[0] = text("Tel");
  card.homeMobile[0] = text("Cell");
  card.home.town = text("Comune");
  card.home.street = text("Indirizzo");
  card.home.houseNumber = text("Numero");
  card.home.postcode = core::HomeElseWork(text("CapPersona"), text("CAP"));
  card.homeFax = text("Fax");
  card.note = text("Note");
  const int id = q.fieldByName(QStringLiteral("Ide")).asInteger();
  if (id > 0) card.identifier = QString::fromLatin1(core::kVcardStaffMarker) + QString::number(id);
  return card;
}

// With a marker, id and name must both match, so a card from another archive does not hit whoever
// has the same id here. Without one, the name decides alone. At most nine digits are accepted; a
// longer number counts as no marker.
QString StaffMatchFilter(const core::Vcard4& card) {
  static const QRegularExpression ownKey(QStringLiteral("^%1(\\d{1,9})$").arg(QLatin1String(core::kVcardStaffMarker)),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = ownKey.match(card.identifier.trimmed());
  // Quoted because an apostrophe in a name would otherwise end the SQL text early.
  const QString byName = QStringLiteral("Personale = '") + core::QuoteSql(joinedName(card)) + u'\'';
  if (match.hasMatch()) return QStringLiteral("Id = ") + QString::number(match.captured(1).toLongLong()) + " and " + byName;
  return byName;
}

// Any value other than 0 and 1, also one out of range, means Update.
ExistingCard ExistingCardAction(int option) {
  if (option == 0) return ExistingCard::Ask;
  if (option == 1) return ExistingCard::Skip;
  return ExistingCard::Update;
}

// Returns how many cards were written; skipped ones are not counted. Every card belongs to one
// transaction, so an error on the last also undoes the first.
int ImportStaffCards(archive::Query& staff, const QList<core::Vcard4>& cards, ExistingCard existing) {
  int written = 0;
  staff.setFiltered(true);
  try {
    archive::TransactionGuard work(*staff.connection());
    for (const core::Vcard4& card : cards) {
      if (card.familyName.isEmpty()) continue;
      // A row the caller left in editing is posted before the filter moves the query away from it.
      if (staff.state() != archive::DataSetState::Browse) staff.post();
      staff.setFilter(StaffMatchFilter(card));
      if (staff.isEmpty()) {
        staff.append();
      } else {
        if (existing == ExistingCard::Skip) continue;
        // Yes means skip this person; No goes on to update.
        if (existing == ExistingCard::Ask &&
            forms::askYesNo(QStringLiteral("Il Personale :") + card.familyName + u' ' + card.givenName +
                                QStringLiteral(" e' già presente in archivio: Come si vuole procedere ? Salto il "
                                               "Personale ?"),
                            QStringLiteral("Messaggio di avviso")))
          continue;
        // When several people match, only the first is updated.
        staff.first();
        staff.edit();
      }
      staff.fieldByName(QStringLiteral("Personale")).setAsString(joinedName(card));
      setWhenGiven(staff, "Tel", core::HomeElseWork(card.homeTelephone[0], card.workTelephone[0]));
      setWhenGiven(staff, "Cell", core::HomeElseWork(card.homeMobile[0], card.workMobile[0]));
      setWhenGiven(staff, "Email", core::HomeElseWork(card.homeEmail[0], card.workEmail[0]));
      // The address is taken whole from one side, never mixed: a home address with just a town
      // still wins over a complete work address.
      const core::VcardAddress& address = card.home == core::VcardAddress() ? card.work : card.home;
      setWhenGiven(staff, "Indirizzo", address.street);
      setWhenGiven(staff, "Numero", address.houseNumber);
      setWhenGiven(staff, "Cap", address.postcode);
      if (!address.town.isEmpty()) {
        archive::Field town = staff.fieldByName(QStringLiteral("Comune_Id"));
        // The present town is passed along, and it stays when no id above 0 comes back.
        if (const int id = contacts::TownOfCard(*staff.connection(), address.town, QString(), address.postcode,
                                                town.asInteger());
            id > 0)
          town.setAsInteger(id);
      }
      setWhenGiven(staff, "Fax", card.homeFax);
      setWhenGiven(staff, "Note", card.note);
      staff.post();
      ++written;
    }
    work.commit();
  } catch (...) {
    // By now the guard has left its scope without a commit. The open row is dropped first, then
    // the filter is lifted and the rows are read again before the error goes on to the caller.
    if (staff.state() != archive::DataSetState::Browse) staff.cancel();
    staff.setFilter(QString());
    staff.requery();
    throw;
  }
  staff.setFilter(QString());
  staff.requery();
  return written;
}

int CalendarEntriesOfPerson(archive::Connection& connection, int staffId) {
  return archive::FirstValue(connection, QStringLiteral("select count(*) from Calendario where Personale_Id = ?"), {staffId})
      .toInt();
}

// Leaves the person's own row in place and opens no transaction, so the caller has to provide one.
void DeleteRowsOfPerson(archive::Connection& connection, int staffId) {
  for (const char* table : {"PersonaleScadenze", "PersonaleCosti", "PersonaleStipendi", "Calendario"})
    deleteRowsOf(connection, QString::fromLatin1(table), staffId);
}

void DeleteStaffWithRows(archive::Query& staff) {
  // Without a row there is no id to read.
  if (staff.recordCount() < 1) return;
  const int staffId = staff.fieldByName(QStringLiteral("Id")).asInteger();
  // The obstacle check comes first, and its text becomes the error that stops the delete.
  // Dependent rows go before the person they refer to.
  core::RunAtomically(staff, QStringLiteral("Id"), [&] {
    // What still uses the person, read in the delete's own transaction.
    if (const QString obstacle = core::DeleteObstacle(*staff.connection(), QStringLiteral("Personale"), staffId);
        !obstacle.isEmpty())
      throw archive::ArchiveError(obstacle);
    DeleteRowsOfPerson(*staff.connection(), staffId);
    core::DeleteRecord(staff, QStringLiteral("ID"));
  });
}

// Only builds the statement. It copies the name as it stands in Personale, so it must run after
// the new name is posted; earlier it would copy the old one.
QString AppointmentRenameSql(int staffId) {
  return QStringLiteral(
             "UPDATE Calendario INNER JOIN Personale ON calendario.Personale_Id = Personale.Id SET "
             "calendario.Personale "
             "= [Personale].[Personale] where Personale.Id=") +
         QString::number(staffId);
}

}  // namespace fleet
