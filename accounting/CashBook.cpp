/*
 * Supplies the cash book's filters, totals, opening balances and record selections, and opens its
 * entry window. Most functions only build SQL text for a caller to run; the balance functions run
 * their own sums through one helper. Opening the entry window goes through the shared Table2
 * query, so whatever that query held before is replaced.
 */
#include "accounting/CashBook.h"

#include "accounting/CashBookEntry.h"
#include "core/Commercial.h"
#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace accounting {

namespace {

// An empty text or a lone star means no condition. Other text matches from the start of the field:
// "ros" becomes like 'ros*'.
void addLike(QStringList& conditions, const QString& field, const QString& text) {
  if (text.isEmpty() || text == u"*") return;
  conditions << field + u" like '"_s + core::QuoteSql(text) + u"*'"_s;
}

double sumOf(archive::Connection& connection, const QString& sql) {
  archive::Query q(&connection);
  q.setSql(sql);
  q.open();
  // SUM over no rows returns one row holding null, so both an empty result and a null count as 0.
  const double value = q.isEmpty() || q.field(0).isNull() ? 0.0 : q.field(0).asFloat();
  q.close();
  return value;
}

}  // namespace

QString CashBookFilterText(const CashBookFilter& f) {
  QStringList conditions;
  // A box that holds no whole date (empty, the mask alone, a half-typed
  // date) adds nothing; both bounds take their whole day.
  if (const std::optional<QDate> from = regional::parseDate(f.fromDate.trimmed()))
    conditions << u"Data >= #"_s + regional::formatDate(*from) + u"#"_s;
  // The end is the day after, excluded. With 31 January 2024 the test is before 1 February, so a
  // movement at 15:00 on the 31st is kept.
  if (const std::optional<QDate> to = regional::parseDate(f.toDate.trimmed()))
    conditions << u"Data < #"_s + regional::formatDate(to->addDays(1)) + u"#"_s;
  // The enum's number goes into the SQL as it is, so its values must match those stored in
  // Tipologia_ID.
  if (f.kind != CashKind::All) conditions << u"Tipologia_ID = %1"_s.arg(static_cast<int>(f.kind));
  addLike(conditions, u"Operazione"_s, f.operation);
  addLike(conditions, u"Note"_s, f.notes);
  addLike(conditions, u"Cliente"_s, f.customer);
  addLike(conditions, u"Fornitore"_s, f.supplier);
  addLike(conditions, u"ModPagamento"_s, f.paymentMode);
  if (f.bankId) conditions << u"IdeBanca = %1"_s.arg(*f.bankId);
  return conditions.join(u" and "_s);
}

CashBookTotals TotalRows(archive::Query& rows) {
  CashBookTotals t;
  if (!rows.active()) return t;
  const int in = rows.fieldIndex(u"Entrata"_s);
  const int out = rows.fieldIndex(u"Uscita"_s);
  double income = 0;
  double outflow = 0;
  for (int row = 0, n = rows.recordCount(); row < n; ++row) {
    const QVariant a = rows.valueAt(row, in);
    const QVariant b = rows.valueAt(row, out);
    if (!a.isNull()) income += a.toDouble();
    if (!b.isNull()) outflow += b.toDouble();
  }
  t.income = core::RoundTo2Decimals(income);
  t.outflow = core::RoundTo2Decimals(outflow);
  // Subtracts the rounded figures, so the total agrees with the two amounts shown beside it.
  t.total = core::RoundTo2Decimals(t.income - t.outflow);
  return t;
}

// Without a bank, movements of all earlier dates count. With one, only those from 1 January of the
// year do: March 2024 sums January and February, and January sums nothing and returns
// startingValue. The month must be 1 to 12 to form a valid date.
double OpeningBalance(archive::Connection& connection, int month, int year, double startingValue,
                      std::optional<int> bankId) {
  const QString firstDay = core::DateToSqlText(QDate(year, month, 1).toString(u"dd/MM/yyyy"_s));
  QString bounds = u"data < #"_s + firstDay + u"#"_s;
  if (bankId) {
    const QString yearStart = core::DateToSqlText(QDate(year, 1, 1).toString(u"dd/MM/yyyy"_s));
    bounds += u" and data >= #"_s + yearStart + u"# and Banca_ID="_s + QString::number(*bankId);
  }
  const double income = sumOf(connection, u"SELECT SUM(Entrata) as Entrate  from finanzia where "_s + bounds);
  const double outflow = sumOf(connection, u"SELECT SUM(Uscita) as Uscite  from finanzia where "_s + bounds);
  return startingValue + income - outflow;
}

double BankOpeningBalance(archive::Connection& connection, int bankId) {
  return sumOf(connection, u"SELECT SaldoInizioAnno from Bank where id = %1"_s.arg(bankId));
}

QString MovementByIdSql(int id) {
  return u"select * from finanzia where ID = %1 order by Data desc, Operazione"_s.arg(id);
}

QString DocumentMirrorSql(const QString& tipo, int documentId) {
  return u"Select * from finanzia where Tipo='%1' and Fattura_Id = %2"_s.arg(core::QuoteSql(tipo)).arg(documentId);
}

QString InstalmentMirrorSql(int instalmentId) {
  return u"Select * from finanzia where FatturaScadenze_Id = %1"_s.arg(instalmentId);
}

void OpenCashBookEntry(const QString& selection, bool mainControlsEnabled) {
  // The record is loaded and the controls are set before the modal window appears.
  core::ReopenQuery(*form_DB->Table2, selection);
  CassaDettaglio->enableMainControls(mainControlsEnabled);
  CassaDettaglio->showModal();
}

}  // namespace accounting
