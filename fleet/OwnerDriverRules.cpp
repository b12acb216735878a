/*
 * Holds the money rules for owner-drivers: run costs, VAT, and the instalments whose payment moves
 * the balance in SaldoInizioAnno. A paid instalment lowers that balance, and undoing the payment
 * or deleting the instalment raises it again by the stored amount. Writing, saving and deleting
 * therefore each pair the row change with MoveBalance inside one atomic unit. Balance changes go
 * straight to the Padroncini table, so open queries on it must reread their row afterwards.
 */
#include "fleet/OwnerDriverRules.h"

#include "core/AtomicPost.h"
#include "core/Commercial.h"
#include "core/SqlText.h"
#include "core/RecordOperations.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <cmath>

namespace fleet {

namespace {

// Turns a null key into 0, a value that MoveBalance skips.
int keyOf(archive::Query& query, const QString& field) {
  const archive::Field f = query.fieldByName(field);
  return f.isNull() ? 0 : f.asInteger();
}

// Date literals between # signs are read month first in Access SQL, whatever the regional
// settings. The 5th of March must come out as 3/5 and the year; day first would be taken as the
// 3rd of May.
QString sqlDate(const QDate& date) {
  return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

}  // namespace

// An hour counts as one eighth of a day: a daily tariff of 150 gives 18.75.
double HourlyTariff(double dailyTariff) { return core::RoundTo2Decimals(dailyTariff * 0.125); }

double RunCostsOfPeriod(archive::Connection& connection, int ownerDriverId, const QDate& from, const QDate& to) {
  archive::Query sum(&connection);
  sum.setSql(QStringLiteral("SELECT Sum(DistinteUscita.CostoPadroncino) AS SommaPadroncino FROM DistinteUscita Where "
                            "DistinteUscita.Padroncino_id=") +
             QString::number(ownerDriverId) + QStringLiteral(" and DistinteUscita.Data>=#") + sqlDate(from) +
             QStringLiteral("# and ") +
             core::UpToDayCondition(QStringLiteral("DistinteUscita.Data"), to, core::DateLiteral::Sql));
  sum.open();
  // Sum returns one row even when no run matches, holding null, so that case passes through
  // asFloat and not through the isEmpty branch.
  return sum.isEmpty() ? 0.0 : sum.field(0).asFloat();
}

// Rounds once, after the tax is added: 99.99 at 22 percent is 121.9878 and becomes 121.99.
double TotalWithVat(double taxable, double vatPercent) {
  return core::RoundTo2Decimals(taxable * (1 + vatPercent / 100));
}

// Only amounts that are paid weigh on the balance. With an amount going from 100 to 120: newly
// paid gives -120, paid before and after gives -20, payment withdrawn gives +100, and unpaid
// throughout gives 0.
double BalanceChange(bool wasPaid, double oldAmount, bool isPaid, double newAmount) {
  if (!wasPaid && isPaid) return -newAmount;
  if (wasPaid && isPaid) return oldAmount - newAmount;
  if (wasPaid && !isPaid) return oldAmount;
  return 0;
}

void MoveBalance(archive::Connection& connection, int ownerDriverId, double change) {
  if (ownerDriverId <= 0 || change == 0) return;
  archive::Command move(connection);
  // Adds to the stored balance instead of writing a computed one, so changes made elsewhere in the
  // meantime are kept. Nz makes a null balance count as 0, since null plus a number would stay
  // null. The markers are filled by position: the change first, then the id.
  move.setCommandText(
      QStringLiteral("UPDATE Padroncini SET SaldoInizioAnno = Nz(SaldoInizioAnno, 0) + ? WHERE Id = ?"));
  move.addParameter(change);
  move.addParameter(ownerDriverId);
  move.execute();
}

void WriteInstalments(archive::Query& instalments, int ownerDriverId, int paymentModeId,
                      const std::vector<core::DatedInstalment>& rows, const QDate& reference,
                      const SettledPeriod& period) {
  archive::Connection& connection = *instalments.connection();
  const QDateTime referenceDay(reference, QTime(0, 0));
  core::RunAtomically(instalments, QStringLiteral("Id"), [&] {
    if (period.runCosts) {
      const double now = RunCostsOfPeriod(connection, ownerDriverId, period.from, period.to);
      // Sums the runs again inside the atomic unit. Differences below half a cent are
      // floating-point noise; 100.00 against 100.01 is a real change and throws before the first
      // row is appended.
      if (std::abs(now - *period.runCosts) >= 0.005)
        throw archive::ArchiveError(
            QStringLiteral("Attenzione le distinte del periodo sono cambiate dopo il calcolo: il costo del padroncino "
                           "ora è %1 (non %2). Nessuna scadenza è stata calcolata: premere di nuovo \"Calcola\".")
                .arg(regional::formatAmount(now), regional::formatAmount(*period.runCosts)));
    }
    // Removes the list's filter so that it cannot hide the rows about to be added. Being placed
    // after the cost check, it is not reached when the calculation is refused.
    instalments.setFilter(QString());
    for (const core::DatedInstalment& row : rows) {
      instalments.append();
      instalments.fieldByName(QStringLiteral("DataScadenza")).setAsDateTime(QDateTime(row.due, QTime(0, 0)));
      instalments.fieldByName(QStringLiteral("DataRiferimento")).setAsDateTime(referenceDay);
      instalments.fieldByName(QStringLiteral("Padroncino_ID")).setAsInteger(ownerDriverId);
      instalments.fieldByName(QStringLiteral("ModPagamento_Id")).setAsInteger(paymentModeId);
      instalments.fieldByName(QStringLiteral("Numero")).setAsInteger(row.number);
      instalments.fieldByName(QStringLiteral("Importo")).setAsFloat(row.amount);
      instalments.fieldByName(QStringLiteral("Pagato")).setAsBoolean(row.paid);
      // SaveInstalment derives Pagato from this date. A paid row without it would turn unpaid at
      // its next save and give its amount back to the balance.
      if (row.paid) instalments.fieldByName(QStringLiteral("DataPagamento")).setAsDateTime(referenceDay);
      instalments.fieldByName(QStringLiteral("PeriodoDal")).setAsDateTime(QDateTime(period.from, QTime(0, 0)));
      instalments.fieldByName(QStringLiteral("PeriodoAl")).setAsDateTime(QDateTime(period.to, QTime(0, 0)));
      instalments.post();
      // Three instalments of 100 with the first paid at once lower the balance by 100; the other
      // two count when they are paid.
      if (row.paid) MoveBalance(connection, ownerDriverId, -row.amount);
    }
  });
  instalments.requery();
}

bool SaveInstalment(archive::Query& instalments, archive::Query& ownerDrivers) {
  archive::Connection& connection = *instalments.connection();
  instalments.edit();
  instalments.updateRecord();
  archive::Field paidOn = instalments.fieldByName(QStringLiteral("DataPagamento"));
  // The payment date alone decides whether the instalment is paid, so it is read after
  // updateRecord and overrides whatever Pagato held.
  const bool isPaid = !paidOn.isNull();
  if (!isPaid) paidOn.clear();
  instalments.fieldByName(QStringLiteral("Pagato")).setAsBoolean(isPaid);
  // The balance moves by what the save stores: the archive's row read in
  // the save's transaction before the write and again after it, whatever
  // this window's copy of the row says.
  const int instalmentId = keyOf(instalments, QStringLiteral("Id"));
  // The defaults describe a row not in the archive yet: unpaid and worth nothing. A new instalment
  // saved as paid thus moves the balance by its full amount.
  struct StoredState {
    double amount = 0;
    bool paid = false;
    int ownerDriverId = 0;
  };
  // Uses the same connection as the save, so the second reading sees the row just written within
  // the transaction.
  const auto readStored = [&connection](int id) {
    archive::Query stored(&connection);
    stored.setSql(QStringLiteral("SELECT Importo,Pagato,Padroncino_ID FROM PadronciniScadenze WHERE ID =") +
                  QString::number(id));
    stored.open();
    StoredState state;
    if (stored.isEmpty()) return state;
    state.amount = stored.field(0).asFloat();
    state.paid = stored.field(1).asBoolean();
    state.ownerDriverId = stored.field(2).asInteger();
    return state;
  };
  StoredState before;
  int movedOwnerDriver = 0;
  double change = 0;
  const auto readBefore = [&] { before = readStored(instalmentId); };
  const bool saved = core::PostRecordWith(instalments, QStringLiteral("Id"), readBefore, [&] {
    // The key is taken again from the query because a new row may receive its Id only when it is
    // written.
    const StoredState after = readStored(keyOf(instalments, QStringLiteral("Id")));
    change = BalanceChange(before.paid, before.amount, after.paid, after.amount);
    movedOwnerDriver = after.ownerDriverId;
    MoveBalance(connection, movedOwnerDriver, change);
  });
  // The change may have been computed in a save that then failed, so the outcome is tested as
  // well.
  if (saved && change != 0) core::RereadRow(ownerDrivers, QStringLiteral("Id"), movedOwnerDriver);
  return saved;
}

void DeleteInstalment(archive::Query& instalments, archive::Query& ownerDrivers) {
  if (instalments.recordCount() < 1) return;
  archive::Connection& connection = *instalments.connection();
  // Read before the delete, while the instalment is still the current row; it is needed again for
  // the reread at the end.
  const int ownerDriverId = keyOf(instalments, QStringLiteral("Padroncino_ID"));
  double giveBack = 0;
  core::RunAtomically(instalments, QStringLiteral("Id"), [&] {
    // What the archive holds as the delete runs gives the balance back.
    archive::Query stored(&connection);
    stored.setSql(QStringLiteral("SELECT Importo,Pagato FROM PadronciniScadenze WHERE ID =") +
                  QString::number(keyOf(instalments, QStringLiteral("Id"))));
    stored.open();
    // Deleting a paid instalment of 120 returns 120 to the balance. An unpaid or vanished one
    // yields 0, and MoveBalance then does nothing.
    giveBack = !stored.isEmpty() && stored.field(1).asBoolean() ? stored.field(0).asFloat() : 0.0;
    MoveBalance(connection, ownerDriverId, giveBack);
    core::DeleteRecord(instalments, QStringLiteral("Id"));
  });
  if (giveBack != 0) core::RereadRow(ownerDrivers, QStringLiteral("Id"), ownerDriverId);
}

// A count always yields one row, so no empty check is needed. DeleteOwnerDriver does not consult
// this number; a caller that wants to keep owner-drivers with runs has to ask first.
int RunsOfOwnerDriver(archive::Connection& connection, int ownerDriverId) {
  archive::Query runs(&connection);
  runs.setSql(QStringLiteral("SELECT count(*) FROM DistinteUscita WHERE Padroncino_ID = ") +
              QString::number(ownerDriverId));
  runs.open();
  return runs.field(0).asInteger();
}

// Leaves the balance alone even for paid instalments, which suits the case where the owner-driver
// is deleted too. To remove a single instalment use DeleteInstalment.
void DeleteInstalmentsOfOwnerDriver(archive::Connection& connection, int ownerDriverId) {
  archive::Command drop(connection);
  drop.setCommandText(QStringLiteral("delete * from PadronciniScadenze where Padroncino_ID = ?"));
  drop.addParameter(ownerDriverId);
  drop.execute();
}

void DeleteOwnerDriver(archive::Query& ownerDrivers) {
  if (ownerDrivers.recordCount() < 1) return;
  const int ownerDriverId = keyOf(ownerDrivers, QStringLiteral("Id"));
  // Instalments go first and the owner-driver second, in one unit, so a failure halfway does not
  // leave one deleted without the other.
  core::RunAtomically(ownerDrivers, QStringLiteral("Id"), [&] {
    DeleteInstalmentsOfOwnerDriver(*ownerDrivers.connection(), ownerDriverId);
    core::DeleteRecord(ownerDrivers, QStringLiteral("ID"));
  });
}

}  // namespace fleet
