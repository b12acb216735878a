#include "fleet/StaffRules.h"

#include <QRegularExpression>

#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/forms/Prompts.h"

namespace fleet {

namespace {

double valueOf(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

QString joinedName(const core::Vcard4& card) {
  return card.givenName.isEmpty() ? card.familyName : card.familyName + u' ' + card.givenName;
}

void setWhenGiven(archive::Query& q, const char* field, const QString& value) {
  if (!value.isEmpty()) q.fieldByName(QString::fromLatin1(field)).setAsString(value);
}

void deleteRowsOf(archive::Connection& connection, const QString& table, int staffId) {
  archive::Command drop(connection);
  drop.setCommandText(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Personale_ID = ?"));
  drop.addParameter(staffId);
  drop.execute();
}

}  // namespace

double DailyRate(double monthlyPay) { return core::RoundTo2Decimals(monthlyPay * (1.0 / 21.0)); }

double SalaryTotal(const QVariant& base, const QVariant& travel, const QVariant& charges, const QVariant& credits) {
  return valueOf(base) + valueOf(travel) + valueOf(charges) - valueOf(credits);
}

core::Vcard4 StaffVcard(archive::Connection& connection, int staffId) {
  core::Vcard4 card;
  archive::Query q(&connection);
  q.setSql(
      QStringLiteral("SELECT Personale.Personale, Personale.Tel, Personale.Cell, Personale.Email, "
                     "Personale.Indirizzo, Personale.Numero, Personale.Fax, Personale.Note, Personale.Id AS Ide, "
                     "Comuni.Comune, Comuni.CAP FROM Personale LEFT JOIN Comuni ON Personale.Comune_Id = Comuni.ID "
                     "where Personale.Id = ") +
      QString::number(staffId));
  q.open();
  if (q.isEmpty()) return card;
  const auto text = [&q](const char* field) { return q.fieldByName(QString::fromLatin1(field)).asString(); };
  card.homeEmail[0] = text("Email");
  card.familyName = text("Personale");
  card.homeTelephone[0] = text("Tel");
  card.homeMobile[0] = text("Cell");
  card.home.town = text("Comune");
  card.home.street = text("Indirizzo");
  card.home.houseNumber = text("Numero");
  card.home.postcode = text("CAP");
  card.homeFax = text("Fax");
  card.note = text("Note");
  const int id = q.fieldByName(QStringLiteral("Ide")).asInteger();
  if (id > 0) card.identifier = QString::fromLatin1(core::kVcardStaffMarker) + QString::number(id);
  return card;
}

QString StaffMatchFilter(const core::Vcard4& card) {
  static const QRegularExpression ownKey(QStringLiteral("^%1(\\d{1,9})$").arg(QLatin1String(core::kVcardStaffMarker)),
                                         QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = ownKey.match(card.identifier.trimmed());
  if (match.hasMatch()) return QStringLiteral("Id = ") + QString::number(match.captured(1).toLongLong());
  return QStringLiteral("Personale = '") + core::QuoteSql(joinedName(card)) + u'\'';
}

ExistingCard ExistingCardAction(int option) {
  if (option == 0) return ExistingCard::Ask;
  if (option == 1) return ExistingCard::Skip;
  return ExistingCard::Update;
}

int ImportStaffCards(archive::Query& staff, archive::Query& towns, const QList<core::Vcard4>& cards,
                     ExistingCard existing) {
  int written = 0;
  staff.setFiltered(true);
  try {
    archive::TransactionGuard work(*staff.connection());
    for (const core::Vcard4& card : cards) {
      if (card.familyName.isEmpty()) continue;
      if (staff.state() != archive::DataSetState::Browse) staff.post();
      staff.setFilter(StaffMatchFilter(card));
      if (staff.isEmpty()) {
        staff.append();
      } else {
        if (existing == ExistingCard::Skip) continue;
        if (existing == ExistingCard::Ask &&
            forms::askYesNo(QStringLiteral("Il Personale :") + card.familyName + u' ' + card.givenName +
                                QStringLiteral(" e' già presente in archivio: Come si vuole procedere ? Salto il "
                                               "Personale ?"),
                            QStringLiteral("Messaggio di avviso")))
          continue;
        staff.first();
        staff.edit();
      }
      staff.fieldByName(QStringLiteral("Personale")).setAsString(joinedName(card));
      setWhenGiven(staff, "Tel", card.homeTelephone[0]);
      setWhenGiven(staff, "Cell", card.homeMobile[0]);
      setWhenGiven(staff, "Email", card.homeEmail[0]);
      setWhenGiven(staff, "Indirizzo", card.home.street);
      setWhenGiven(staff, "Numero", card.home.houseNumber);
      if (!card.home.town.isEmpty()) {
        towns.setFilter(QStringLiteral("Comune ='") + core::QuoteSql(card.home.town) + u'\'');
        if (!towns.isEmpty())
          staff.fieldByName(QStringLiteral("Comune_Id")).setValue(towns.fieldByName(QStringLiteral("Id")).value());
        towns.setFilter(QString());
      }
      setWhenGiven(staff, "Fax", card.homeFax);
      setWhenGiven(staff, "Note", card.note);
      staff.post();
      ++written;
    }
    work.commit();
  } catch (...) {
    if (staff.state() != archive::DataSetState::Browse) staff.cancel();
    towns.setFilter(QString());
    staff.setFilter(QString());
    staff.requery();
    throw;
  }
  staff.setFilter(QString());
  staff.requery();
  return written;
}

void DeleteStaffWithRows(archive::Query& staff) {
  if (staff.recordCount() < 1) return;
  const int staffId = staff.fieldByName(QStringLiteral("Id")).asInteger();
  core::RunAtomically(staff, QStringLiteral("Id"), [&] {
    for (const char* table : {"PersonaleScadenze", "PersonaleCosti", "PersonaleStipendi"})
      deleteRowsOf(*staff.connection(), QString::fromLatin1(table), staffId);
    core::DeleteRecord(staff, QStringLiteral("ID"));
  });
}

QString AppointmentRenameSql(int staffId) {
  return QStringLiteral(
             "UPDATE Calendario INNER JOIN Personale ON calendario.Personale_Id = Personale.Id SET "
             "calendario.Personale "
             "= [Personale].[Personale] where Personale.Id=") +
         QString::number(staffId);
}

}  // namespace fleet
