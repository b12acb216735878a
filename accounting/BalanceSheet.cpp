/*
 * Works out what each account earned or cost in a period and stores the result as rows for the
 * reports. Two paths share the same SQL builders, amount rule and sign rule: one sums the rows by
 * account for the balance, the other keeps them as single lines for one account's statement.
 * Reading and writing are separate steps, so a caller computes first and then passes the result to
 * the matching Write function. The reads run under a snapshot and the writes in a transaction that
 * replaces the rows stored under the same computer name.
 */
#include "accounting/BalanceSheet.h"

#include "core/Commercial.h"
#include "platform/archive/Archive.h"
#include "purchases/PurchaseInvoice.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

// The four kinds of document row, in the order the balance reads them.
enum class Rows { PurchaseInvoices, SupplierCreditNotes, SalesInvoices, CustomerCreditNotes };

// Decides three things elsewhere: which date places a row in the period, which columns are
// selected and how the amount is worked out.
bool purchaseSide(Rows rows) { return rows == Rows::PurchaseInvoices || rows == Rows::SupplierCreditNotes; }

// The rows of one kind in the period, of one account or of all; the
// description and document columns only when detailed.
QString documentRowsSql(Rows rows, const DateWindow& period, std::optional<int> account, bool detailed) {
  QString table;
  QString join;
  QString conditions;
  switch (rows) {
    case Rows::PurchaseInvoices:
      table = u"Movimenti"_s;
      join = u"Movimenti.Fattura_ID"_s;
      // Null is tested apart because a comparison with null is not true in SQL, so rows with an
      // unset Scarico would otherwise drop out.
      conditions = u" and fattura.Carico = true and FattNota = false and (Movimenti.Scarico=false or "
                   u"Movimenti.Scarico is null)"_s;
      break;
    case Rows::SupplierCreditNotes:
      table = u"NotaCreditoCaricoRighe"_s;
      join = u"NotaCreditoCaricoRighe.NotaCredito_ID"_s;
      conditions = u" and fattura.Carico = true and FattNota = true"_s;
      break;
    case Rows::SalesInvoices:
      table = u"fattdett"_s;
      join = u"fattdett.NumFatt"_s;
      conditions = u" and fattura.Carico = false and FattNota = false"_s;
      break;
    case Rows::CustomerCreditNotes:
      table = u"NotaCreditoRighe"_s;
      join = u"NotaCreditoRighe.NotaCredito_ID"_s;
      conditions = u" and fattura.Carico = false and FattNota = true"_s;
      break;
  }
  // Purchase rows belong to the period of their registration, sales rows to that of the document
  // date. A purchase invoice dated 30 December 2023 and registered on 5 January 2024 therefore
  // counts in 2024.
  const bool purchaseRows = purchaseSide(rows);
  // The purchase columns come from the same module that later reads them back in
  // RegisteredTaxableAt, so the two calls must stay paired. The alias Conto gives the four tables
  // one name for the account.
  QString columns = table + u".ContabilitaConti_ID AS Conto, "_s +
                    (purchaseRows ? purchases::RegisteredTaxableColumns(table)
                                  : table + u".Um, "_s + table + u".ValoreUnitario, "_s + table + u".Sconto"_s);
  if (detailed)
    columns += u", "_s + table + u".Descrizione, fattura.Data"_s +
               (purchaseRows ? u", fattura.DataRegistrazione, fattura.ProgressivoCarico, fattura.NumeroCarico"_s
                             : u", fattura.Num, fattura.SerieFatturazione"_s);
  // The period condition comes straight after Where; the conditions of the kind begin with "and"
  // and can only follow it.
  QString sql = u"SELECT "_s + columns + u" FROM "_s + table + u" INNER JOIN fattura ON "_s + join +
                u" = fattura.ID Where "_s +
                WindowCondition(purchaseRows ? u"fattura.DataRegistrazione"_s : u"fattura.data"_s, period) + conditions;
  if (account) sql += u" and "_s + table + u".ContabilitaConti_ID = "_s + QString::number(*account);
  return sql;
}

QString cashBookSql(const DateWindow& period, std::optional<int> account) {
  QString sql = u"SELECT ContabilitaConti_ID AS Conto, Entrata, Uscita, AliquotaIva, Corrispettivi, Operazione, Data "
                u"FROM finanzia where "_s +
                WindowCondition(u"Data"_s, period);
  if (account) sql += u" and ContabilitaConti_ID = "_s + QString::number(*account);
  return sql + u" order by Data"_s;
}

// A row's taxable: the one a purchase row is registered at, the quantity
// times the price less the one discount of a sales row.
double rowAmount(Rows rows, archive::Query& q, int row, int quantity, int price, int discount) {
  // Purchase rows leave the three column indexes unused, since their query does not name Um,
  // ValoreUnitario and Sconto itself.
  if (purchaseSide(rows)) return purchases::RegisteredTaxableAt(q, row);
  return core::SalesRowTaxable(q.valueAt(row, quantity).toDouble(), q.valueAt(row, price).toDouble(),
                               q.valueAt(row, discount).toDouble());
}

// Costs are negative and revenue positive, and a credit note takes the opposite sign of its
// invoice. Sales of 100 with a customer credit note of 30 give 100 - 30 = 70.
double signOf(Rows rows) {
  return rows == Rows::PurchaseInvoices || rows == Rows::CustomerCreditNotes ? -1.0 : 1.0;
}

void open(archive::Query& q, const QString& sql) {
  q.setSql(sql);
  q.open();
}

// The work rows of this workstation removed, inside the caller's transaction.
void deleteWorkRows(archive::Connection& connection, const QString& table, const QString& computerName) {
  archive::Command remove(connection);
  remove.setCommandText(u"delete from "_s + table + u" where NomeComputer = ?"_s);
  remove.addParameter(computerName);
  remove.execute();
}

// One source's sums added into the account totals, each total rounded.
void addInto(std::map<int, double>& totals, const std::unordered_map<int, double>& sums) {
  // An account not seen before starts at 0. Rounding happens after each source, not once at the
  // end, so the order and number of calls can change the cents: two sources of 0.004 each leave
  // 0.00, while their plain sum of 0.008 would round to 0.01.
  for (const auto& [account, sum] : sums) totals[account] = core::RoundTo2Decimals(totals[account] + sum);
}

}  // namespace

QString PeriodText(const QString& fromText, const QString& toText) {
  return u"Dal "_s + fromText + u" al "_s + toText;
}

namespace {

// The account totals of the period, of every account or of one alone; the
// takings count only where they land, on the takings account.
std::map<int, double> balance(archive::Connection& connection, const DateWindow& period, int takingsAccount,
                              std::optional<int> only) {
  // The chart, the documents and the cash book of one moment.
  const archive::ReadSnapshot snapshot(connection);
  std::unordered_set<int> chart;
  {
    archive::Query accounts(&connection);
    open(accounts, u"select ID from ContabilitaConti"_s);
    for (int row = 0, n = accounts.recordCount(); row < n; ++row) chart.insert(accounts.valueAt(row, 0).toInt());
  }
  // With one account asked for, the chart shrinks to it, or to nothing if the account is unknown.
  // The same membership test below then serves both the full balance and the single account.
  if (only && !chart.contains(*only)) chart.clear();
  else if (only) chart = {*only};
  std::map<int, double> totals;
  archive::Query q(&connection);
  for (Rows rows : {Rows::PurchaseInvoices, Rows::SupplierCreditNotes, Rows::SalesInvoices, Rows::CustomerCreditNotes}) {
    open(q, documentRowsSql(rows, period, only, false));
    const int account = q.fieldIndex(u"Conto"_s);
    const int quantity = q.fieldIndex(u"Um"_s);
    const int price = q.fieldIndex(u"ValoreUnitario"_s);
    const int discount = q.fieldIndex(u"Sconto"_s);
    const double sign = signOf(rows);
    // Sums stay unrounded within one kind of document; addInto rounds when the whole kind is in.
    std::unordered_map<int, double> sums;
    for (int row = 0, n = q.recordCount(); row < n; ++row) {
      const int id = q.valueAt(row, account).toInt();
      // A row without an account reads as 0 and is dropped here unless the chart holds an account
      // 0.
      if (!chart.contains(id)) continue;
      sums[id] += sign * rowAmount(rows, q, row, quantity, price, discount);
    }
    addInto(totals, sums);
    q.close();
  }
  // The cash book, read once: takings, then income, then outflows. The
  // takings of every account count when the takings account is asked for.
  const bool withTakings = !only || *only == takingsAccount;
  // Takings may be booked to other accounts, so asking for the takings account reads the whole
  // cash book of the period. The extra rows that are not takings fall to the chart test in the
  // loop.
  open(q, cashBookSql(period, withTakings ? std::nullopt : only));
  const int account = q.fieldIndex(u"Conto"_s);
  const int in = q.fieldIndex(u"Entrata"_s);
  const int out = q.fieldIndex(u"Uscita"_s);
  const int rate = q.fieldIndex(u"AliquotaIva"_s);
  const int takings = q.fieldIndex(u"Corrispettivi"_s);
  bool anyTakings = false;
  double takingsSum = 0;
  std::unordered_map<int, double> income;
  std::unordered_map<int, double> outflow;
  for (int row = 0, n = q.recordCount(); row < n; ++row) {
    const double entrata = q.valueAt(row, in).toDouble();
    const double uscita = q.valueAt(row, out).toDouble();
    if (q.valueAt(row, takings).toBool()) {
      // When another account is asked for, its own takings rows still arrive here. They leave the
      // flag false, so their sum is never added, which matches the full balance.
      anyTakings = withTakings;
      // Money paid out on a takings row lowers the gross before VAT is taken off. With 122 in, 0
      // out and a rate of 22, the net is 100.
      takingsSum += core::NetUnitPriceFromGross(1, entrata - uscita, q.valueAt(row, rate).toDouble(), 0, 0, 0, 0);
      // Skipping ahead keeps a takings row from counting a second time as income, and also spares
      // it the chart test, since its own account does not matter.
      continue;
    }
    const int id = q.valueAt(row, account).toInt();
    if (!chart.contains(id)) continue;
    // The two tests are independent, so a row with both amounts feeds both sums. Zero and negative
    // amounts add nothing.
    if (entrata > 0) income[id] += entrata;
    if (uscita > 0) outflow[id] -= uscita;
  }
  // Added into the takings account's row, never a second row for it.
  if (anyTakings)
    totals[takingsAccount] = core::RoundTo2Decimals(totals[takingsAccount] + core::RoundTo2Decimals(takingsSum));
  // Income and outflow go in as two sources, each with its own rounding step.
  addInto(totals, income);
  addInto(totals, outflow);
  return totals;
}

}  // namespace

std::map<int, double> ComputeBalance(archive::Connection& connection, const DateWindow& period, int takingsAccount) {
  return balance(connection, period, takingsAccount, std::nullopt);
}

// Runs the same calculation as the full balance, with the same order of sources and rounding
// steps, so the figure agrees with the balance line for equal data. Keep both on the shared
// function.
double AccountBalance(archive::Connection& connection, const DateWindow& period, int takingsAccount, int account) {
  const std::map<int, double> totals = balance(connection, period, takingsAccount, account);
  const auto found = totals.find(account);
  return found == totals.end() ? 0 : found->second;
}

// The old rows go even when totals is empty, which leaves this workstation with no balance rows.
// The delete and the inserts are committed together at the end.
void WriteBalance(archive::Connection& connection, const QString& computerName, const QString& periodText,
                  const std::map<int, double>& totals) {
  archive::TransactionGuard work(connection);
  deleteWorkRows(connection, u"TempBilancio"_s, computerName);
  archive::Command insert(connection);
  insert.setCommandText(u"insert into TempBilancio (NomeComputer, ContabilitaConti_ID, TotaleImponibile, "
                        u"DescrizioneData) values (?, ?, ?, ?)"_s);
  for (const auto& [account, total] : totals) {
    // The command is reused for each account, so the previous values must be cleared first.
    // Parameters are matched by position: the list below has to keep the order of the columns in
    // the insert.
    insert.clearParameters();
    for (const QVariant& v : {QVariant(computerName), QVariant(account), QVariant(total), QVariant(periodText)})
      insert.addParameter(v);
    insert.execute();
  }
  work.commit();
}

// Unlike the balance, this does not check the account against the chart and does not round.
// Takings stay gross and sit under the account they were booked to, so the lines need not add up
// to AccountBalance.
std::vector<StatementLine> ComputeStatement(archive::Connection& connection, const DateWindow& period, int account) {
  const archive::ReadSnapshot snapshot(connection);
  std::vector<StatementLine> lines;
  archive::Query q(&connection);
  // Pairs each document kind with the number and text stored for it. The order of the list below
  // is the order of the lines in the result.
  struct Kind {
    Rows rows;
    int kind;
    const char16_t* text;
  };
  for (const Kind& k : {Kind{Rows::PurchaseInvoices, 3, u"Fatture di Acquisto"},
                        Kind{Rows::SupplierCreditNotes, 4, u"Note di Credito da Fornitore"},
                        Kind{Rows::SalesInvoices, 1, u"Fatture di Vendita"},
                        Kind{Rows::CustomerCreditNotes, 2, u"Note di credito di Vendita"}}) {
    open(q, documentRowsSql(k.rows, period, account, true));
    const int quantity = q.fieldIndex(u"Um"_s);
    const int price = q.fieldIndex(u"ValoreUnitario"_s);
    const int discount = q.fieldIndex(u"Sconto"_s);
    const int description = q.fieldIndex(u"Descrizione"_s);
    const int date = q.fieldIndex(u"Data"_s);
    const bool purchases = purchaseSide(k.rows);
    // The document number has a different column on each side, and each query selects just its
    // own.
    const int number = q.fieldIndex(purchases ? u"NumeroCarico"_s : u"Num"_s);
    for (int row = 0, n = q.recordCount(); row < n; ++row) {
      StatementLine line;
      line.kind = k.kind;
      line.kindText = QString::fromUtf16(k.text);
      line.amount = rowAmount(k.rows, q, row, quantity, price, discount);
      line.signedAmount = signOf(k.rows) * line.amount;
      line.description = q.valueAt(row, description).toString();
      // A purchase invoice row's description is kept whole; the memo
      // descriptions of the other kinds to their first 250 characters.
      if (k.rows != Rows::PurchaseInvoices) line.description.truncate(250);
      line.documentNumber = q.valueAt(row, number).toString();
      line.documentDate = q.valueAt(row, date);
      if (purchases) {
        // These columns are selected for purchase kinds alone, so the lookup stays inside the
        // branch.
        line.registrationDate = q.valueAt(row, q.fieldIndex(u"DataRegistrazione"_s));
        line.registrationNumber = q.valueAt(row, q.fieldIndex(u"ProgressivoCarico"_s));
      } else {
        line.series = q.valueAt(row, q.fieldIndex(u"SerieFatturazione"_s)).toString();
      }
      lines.push_back(std::move(line));
    }
    q.close();
  }
  // The cash book once: income lines, then outflow lines, takings gross.
  open(q, cashBookSql(period, account));
  // Outflows are held back because one query, sorted by date, returns both directions mixed, while
  // the result lists income first. Each group keeps its date order.
  std::vector<StatementLine> outflows;
  const int in = q.fieldIndex(u"Entrata"_s);
  const int out = q.fieldIndex(u"Uscita"_s);
  const int operation = q.fieldIndex(u"Operazione"_s);
  const int date = q.fieldIndex(u"Data"_s);
  for (int row = 0, n = q.recordCount(); row < n; ++row) {
    const double entrata = q.valueAt(row, in).toDouble();
    const double uscita = q.valueAt(row, out).toDouble();
    StatementLine line;
    line.description = q.valueAt(row, operation).toString();
    line.documentDate = q.valueAt(row, date);
    // A row with both amounts gives two lines. Entrata 100 and Uscita 40 become a kind 5 line of
    // +100 and a kind 6 line with amount 40 and signed amount -40; the second block overwrites all
    // four fields the first one set.
    if (entrata > 0) {
      line.kind = 5;
      line.kindText = u"Prima Nota in Dare"_s;
      line.amount = line.signedAmount = entrata;
      lines.push_back(line);
    }
    if (uscita > 0) {
      line.kind = 6;
      line.kindText = u"Prima Nota in Avere"_s;
      line.amount = uscita;
      line.signedAmount = -uscita;
      outflows.push_back(line);
    }
  }
  lines.insert(lines.end(), outflows.begin(), outflows.end());
  return lines;
}

void WriteStatement(archive::Connection& connection, const QString& computerName, const QString& periodText,
                    int account, const std::vector<StatementLine>& lines, double accountBalance) {
  archive::TransactionGuard work(connection);
  deleteWorkRows(connection, u"TempContabilitaConto"_s, computerName);
  archive::Command insert(connection);
  insert.setCommandText(u"insert into TempContabilitaConto (NomeComputer, ContabilitaConti_ID, Tipologia, "
                        u"DescrizioneTipologia, TotaleImponibile, TotaleSegnato, Descrizione, NumeroDocumento, "
                        u"DataDocumento, DataRegistrazione, ProgressivoCarico, SerieFatturazione, DescrizioneData, "
                        u"SaldoConto) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s);
  // A copy is taken because the caller's lines are const and one may have to be added.
  std::vector<StatementLine> written = lines;
  if (written.empty() && accountBalance != 0) {
    // The takings account with no row of its own: its figure comes from the
    // takings booked to other accounts, and the print still shows it.
    StatementLine takings;
    // Both amounts stay 0, so this line does not change the total of the lines; the figure itself
    // travels in SaldoConto. With no lines and a balance of 0, nothing is added and just the
    // delete takes effect.
    takings.kind = 5;
    takings.kindText = u"Prima Nota in Dare"_s;
    takings.description = u"Nessuna riga propria nel periodo: corrispettivi registrati su altri conti, al netto dell'IVA"_s;
    written.push_back(std::move(takings));
  }
  for (const StatementLine& l : written) {
    insert.clearParameters();
    // Fourteen values in the order of the fourteen columns above. The period text and the
    // account's balance repeat on each row, and the registration values of sales and cash-book
    // lines are empty variants.
    for (const QVariant& v :
         {QVariant(computerName), QVariant(account), QVariant(l.kind), QVariant(l.kindText), QVariant(l.amount),
          QVariant(l.signedAmount), QVariant(l.description), QVariant(l.documentNumber), l.documentDate,
          l.registrationDate, l.registrationNumber, QVariant(l.series), QVariant(periodText),
          QVariant(accountBalance)})
      insert.addParameter(v);
    insert.execute();
  }
  work.commit();
}

}  // namespace accounting
