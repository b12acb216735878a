#include "accounting/CumulativePayment.h"

#include "accounting/DueDates.h"
#include "core/Commercial.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

QString computerLiteral(const QString& computerName) { return u"'"_s + core::QuoteSql(computerName) + u"'"_s; }

double sumToCents(const std::vector<double>& amounts) {
  core::DecimalSum sum;
  for (double amount : amounts) sum.add(amount);
  return core::RoundTo2Decimals(sum.value());
}

struct ChosenRow {
  int rowId = 0;
  int instalmentId = 0;
};

std::vector<ChosenRow> chosenRows(archive::Connection& connection, const QString& computerName) {
  archive::Query q(&connection);
  q.setSql(u"select id, Scadenza_Id from TempFatturaScadenzeCumulativo where NomeComputer = "_s +
           computerLiteral(computerName) + u" order by id"_s);
  q.open();
  std::vector<ChosenRow> rows;
  for (q.first(); !q.eof(); q.next()) rows.push_back({q.field(0).asInteger(), q.field(1).asInteger()});
  return rows;
}

// Each instalment chosen here as it was when it was chosen, by its Id:
// what the payment may pay.
std::map<int, InstalmentState>& chosenFigures() {
  static std::map<int, InstalmentState> figures;
  return figures;
}

// What the payment `choice` depends on of an instalment: all of it but its
// payment, which is looked at apart, and its own payment mode and bank
// where the choice names them.
InstalmentDepends dependsOf(const CumulativePaymentChoice& choice) {
  return {.payment = false,
          .cashBook = false,
          .paymentMode = choice.paymentModeId.isNull(),
          .bank = choice.bankId.isNull()};
}

}  // namespace

QString OfferedInstalmentsSql(Counterpart counterpart, int id) {
  const bool customer = counterpart == Counterpart::Customer;
  return u"SELECT FatturaScadenze.*, fattura.Data as DataFattura, fattura.Num as NumeroFattura, "
         u"fattura.DataRegistrazione as FatturaDataRegistrazione, fattura.ProgressivoCarico as "
         u"FatturaProgressivoCarico FROM FatturaScadenze INNER JOIN fattura ON FatturaScadenze.Fattura_ID = fattura.ID"_s +
         (customer ? u" Where Fattura.Cliente_id = "_s : u" Where Fattura.Fornitore_id = "_s) + QString::number(id) +
         u" AND FatturaScadenze.Pagato=False AND FatturaScadenze.Importo <> 0 AND fattura.FattNota=False AND "
         u"fattura.Carico="_s +
         (customer ? u"False"_s : u"True"_s) + u" ORDER BY FatturaScadenze.DataScadenza"_s;
}

void StartCumulativePayment(archive::Connection& connection, const QString& computerName, Counterpart counterpart,
                            int id) {
  TotaleFatture = 0;
  TotaleInPagamento = 0;
  TotaleDaPagare = 0;
  chosenFigures().clear();
  archive::TransactionGuard guard(connection);
  connection.execute(u"delete * FROM TempFatturaScadenzeCumulativo where NomeComputer ="_s +
                     computerLiteral(computerName));
  connection.execute((counterpart == Counterpart::Customer
                          ? u"update FatturaScadenze set TemporaneaSelezionata=false where Cliente_id="_s
                          : u"update FatturaScadenze set TemporaneaSelezionata=false where Fornitore_id="_s) +
                     QString::number(id));
  guard.commit();
}

void SetCumulativeTotals(const std::vector<double>& chosenAmounts, const std::vector<double>& offeredAmounts) {
  TotaleInPagamento = sumToCents(chosenAmounts);
  TotaleDaPagare = sumToCents(offeredAmounts);
  TotaleFatture = core::RoundTo2Decimals(TotaleInPagamento + TotaleDaPagare);
}

void ChooseInstalment(archive::Connection& connection, const QString& computerName, int instalmentId) {
  archive::TransactionGuard guard(connection);
  // The instalment as it is now: one deleted or paid elsewhere since the
  // list was read, or already in this workstation's list, is not chosen.
  archive::Query still(&connection);
  still.setSql(u"select * from FatturaScadenze where Id = %1 and Pagato = false and Importo <> 0 and Id not in "
               u"(select Scadenza_Id from TempFatturaScadenzeCumulativo where NomeComputer = %2)"_s.arg(instalmentId)
                   .arg(computerLiteral(computerName)));
  still.open();
  if (still.isEmpty()) return;
  archive::Command insert(connection);
  insert.setCommandText(u"INSERT INTO TempFatturaScadenzeCumulativo (NomeComputer, Scadenza_Id) VALUES (?, ?)"_s);
  insert.addParameter(computerName);
  insert.addParameter(instalmentId);
  insert.execute();
  connection.execute(u"update FatturaScadenze set TemporaneaSelezionata=true where Id =%1"_s.arg(instalmentId));
  const InstalmentState chosen = InstalmentStateOfRow(still);
  guard.commit();
  chosenFigures()[instalmentId] = chosen;
}

void UnchooseInstalment(archive::Connection& connection, int chosenRowId, int instalmentId) {
  archive::TransactionGuard guard(connection);
  connection.execute(u"update FatturaScadenze set TemporaneaSelezionata=false where Id = %1"_s.arg(instalmentId));
  connection.execute(u"delete * FROM TempFatturaScadenzeCumulativo where id = %1"_s.arg(chosenRowId));
  guard.commit();
  chosenFigures().erase(instalmentId);
}

void UnchooseAll(archive::Connection& connection, const QString& computerName) {
  archive::TransactionGuard guard(connection);
  for (const ChosenRow& row : chosenRows(connection, computerName))
    connection.execute(u"update FatturaScadenze set TemporaneaSelezionata=false where Id = %1"_s.arg(row.instalmentId));
  connection.execute(u"delete * FROM TempFatturaScadenzeCumulativo where NomeComputer ="_s +
                     computerLiteral(computerName));
  guard.commit();
  chosenFigures().clear();
}

CumulativePaymentOutcome PayChosenInstalments(archive::Connection& connection, const QString& computerName,
                                              const CumulativePaymentChoice& choice, bool mirror) {
  CumulativePaymentOutcome outcome;
  archive::TransactionGuard guard(connection);
  archive::Query instalment(&connection);
  const auto read = [&](int id) {
    instalment.close();
    instalment.setSql(u"select * from FatturaScadenze where Id = %1"_s.arg(id));
    instalment.open();
  };
  const std::vector<ChosenRow> rows = chosenRows(connection, computerName);
  // Each instalment as it is now, inside the payment's transaction, against
  // what was chosen: another workstation may have changed it since (its
  // document edited, its instalments spread anew) or deleted it. One
  // changed pays nothing: those go back among the offered instalments,
  // to be chosen again as they are now.
  std::vector<ChosenRow> changed;
  std::vector<std::pair<ChosenRow, QString>> paidElsewhere;
  for (const ChosenRow& row : rows) {
    read(row.instalmentId);
    const auto it = chosenFigures().find(row.instalmentId);
    if (instalment.isEmpty()) {
      outcome.changed << (it == chosenFigures().end() ? u"Scadenza n. %1"_s.arg(row.instalmentId)
                                                      : it->second.operation) +
                             u": è stata eliminata"_s;
      changed.push_back(row);
      continue;
    }
    const InstalmentState now = InstalmentStateOfRow(instalment);
    const QString operation = it == chosenFigures().end() ? now.operation : it->second.operation;
    // Paid on another workstation: left as it is, the others paid; when
    // the payment is refused, taken back with the changed ones and named.
    if (now.paid) {
      // Chosen unpaid; one whose choice this program does not hold is
      // taken as it is now, but unpaid.
      InstalmentState chosen = it == chosenFigures().end() ? now : it->second;
      chosen.paid = false;
      chosen.paidOn = {};
      InstalmentDepends depends = dependsOf(choice);
      depends.payment = true;
      paidElsewhere.push_back({row, operation + u": "_s + InstalmentChanges(chosen, now, depends).join(u", "_s)});
      continue;
    }
    const QString change = it == chosenFigures().end() ? u"non è più come quando è stata scelta"_s
                                                       : InstalmentChanges(it->second, now, dependsOf(choice)).join(u", "_s);
    if (change.isEmpty()) continue;
    outcome.changed << operation + u": "_s + change;
    changed.push_back(row);
  }
  if (!changed.empty()) {
    for (const auto& [row, told] : paidElsewhere) {
      outcome.changed << told;
      changed.push_back(row);
    }
    for (const ChosenRow& row : changed) {
      connection.execute(u"update FatturaScadenze set TemporaneaSelezionata=false where Id = %1"_s.arg(row.instalmentId));
      connection.execute(u"delete * FROM TempFatturaScadenzeCumulativo where id = %1"_s.arg(row.rowId));
    }
    guard.commit();
    for (const ChosenRow& row : changed) chosenFigures().erase(row.instalmentId);
    return outcome;
  }
  for (const ChosenRow& row : rows) {
    read(row.instalmentId);
    if (instalment.isEmpty()) continue;
    // Read again inside the transaction: another workstation may have paid
    // it since it was chosen here.
    if (InstalmentStateOfRow(instalment).paid) {
      outcome.alreadyPaid << instalment.fieldByName(u"Operazione"_s).asString();
      continue;
    }
    archive::Command pay(connection);
    pay.setCommandText(u"UPDATE FatturaScadenze SET DataPagamento = ?, Pagato = true, Dettagli = ?, "
                       u"ModPagamento_Id = ?, Banca_ID = ?, TemporaneaSelezionata = false WHERE Id = ?"_s);
    pay.addParameter(choice.paidOn);
    pay.addParameter(choice.details);
    pay.addParameter(choice.paymentModeId.isNull() ? instalment.fieldByName(u"ModPagamento_Id"_s).value()
                                                   : choice.paymentModeId);
    pay.addParameter(choice.bankId.isNull() ? instalment.fieldByName(u"Banca_ID"_s).value() : choice.bankId);
    pay.addParameter(row.instalmentId);
    pay.execute();
    if (mirror) {
      instalment.requery();
      WriteInstalmentMirror(connection, PaymentOfRow(instalment));
    }
    ++outcome.paid;
  }
  connection.execute(u"delete * from TempFatturaScadenzeCumulativo where NomeComputer ="_s +
                     computerLiteral(computerName));
  guard.commit();
  chosenFigures().clear();
  return outcome;
}

}  // namespace accounting
