/*
 * Turns the list's filter boxes into a condition text on the invoice rows, and deletes an invoice
 * or parts of it table by table. An order-number search runs first as a query of its own, and the
 * ids it finds are then passed into the filter text. The deletions go from dependent rows to the
 * invoice row, and the two that open a transaction commit as their last step.
 */
#include "sales/InvoiceRecords.h"

#include "core/SqlText.h"
#include "sales/Billing.h"
#include "core/FilterConditions.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QStringList>

namespace sales {

namespace {

// Stands for an empty result, on the assumption that no invoice has Id 0.
const QString kNothing = QStringLiteral("Id = 0");

bool isSearch(const QString& text) { return !text.isEmpty() && text != QStringLiteral("*"); }

// Binds the same id to every "?" of the statement, so the text must not hold a "?" meant for
// another value or inside a literal.
void run(archive::Connection& connection, const QString& sql, int id) {
  archive::Command command(connection);
  command.setCommandText(sql);
  for (qsizetype i = sql.count(u'?'); i > 0; --i) command.addParameter(id);
  command.execute();
}

}  // namespace

bool HasOrderSearch(const InvoiceFilterBoxes& boxes) { return isSearch(boxes.orderNumber); }

std::vector<int> InvoicesWithOrderNumber(archive::Connection& connection, const QString& text) {
  archive::Query q(&connection);
  q.setSql(QStringLiteral("select distinct Fattura_ID from OrdiniClienti where InStr(1, Numero, ?, 1) > 0"));
  q.addParameter(text);
  q.open();
  std::vector<int> ids;
  for (q.first(); !q.eof(); q.next()) ids.push_back(q.field(0).asInteger());
  return ids;
}

// From number "5" and series "A" give "Num >= 5 and SerieFatturazione = 'A'".
QString InvoiceFilterText(const InvoiceFilterBoxes& boxes, const std::vector<int>& orderInvoices) {
  QStringList conditions;
  for (const QString& date : {core::DateCondition(QStringLiteral("Data"), QStringLiteral(">="), boxes.fromDate),
                              core::DateCondition(QStringLiteral("Data"), QStringLiteral("<="), boxes.toDate)})
    if (!date.isEmpty()) conditions << date;
  for (const auto& [text, op] : {std::pair{boxes.fromNumber, QStringLiteral(" >= ")},
                                 std::pair{boxes.toNumber, QStringLiteral(" <= ")}}) {
    if (!isSearch(text)) continue;
    bool whole = false;
    const int number = text.trimmed().toInt(&whole);
    // A blank typed into the box is a search too, and ends here.
    if (!whole) return kNothing;
    conditions << QStringLiteral("Num") + op + QString::number(number);
  }
  if (!boxes.customer.isNull()) conditions << QStringLiteral("Cliente_ID = %1").arg(boxes.customer.toLongLong());
  if (isSearch(boxes.series))
    conditions << QStringLiteral("SerieFatturazione = '") + core::QuoteSql(boxes.series) + u'\'';
  if (!boxes.bank.isNull()) conditions << QStringLiteral("Banca_ID = %1").arg(boxes.bank.toLongLong());
  if (!boxes.paymentMode.isNull())
    conditions << QStringLiteral("ModPagamento_Id = %1").arg(boxes.paymentMode.toLongLong());
  if (HasOrderSearch(boxes)) {
    // Leaving the condition out would show all invoices instead of none.
    if (orderInvoices.empty()) return kNothing;
    QStringList any;
    for (int id : orderInvoices) any << QStringLiteral("Id = %1").arg(id);
    // The brackets keep the "or" list together, since "and" binds tighter in SQL.
    conditions << u'(' + any.join(QStringLiteral(" or ")) + u')';
  }
  return conditions.join(QStringLiteral(" and "));
}

void DeleteInvoice(archive::Connection& connection, int invoiceId) {
  archive::TransactionGuard guard(connection);
  // Runs inside this transaction, so a later delete that throws leaves the billing as it was.
  FreeInvoiceBilling(connection, invoiceId);
  DeleteDocumentDependants(connection, invoiceId);
  for (const char* sql : {"delete from fattdett where NumFatt = ?", "delete from OrdiniClienti where Fattura_ID = ?",
                          "delete from fattura where Id = ?"})
    run(connection, QString::fromLatin1(sql), invoiceId);
  guard.commit();
}

void DeleteDocumentDependants(archive::Connection& connection, int documentId) {
  // Cash-book rows must go before the instalments: the subselect finds them through
  // FatturaScadenze, and would find none once those rows were deleted.
  run(connection,
      QStringLiteral("delete from finanzia where Fattura_ID = ? or FatturaScadenze_Id in "
                     "(select Id from FatturaScadenze where Fattura_ID = ?)"),
      documentId);
  for (const char* sql : {"delete from FatturaScadenze where Fattura_ID = ?",
                          "delete from Fattura_Allegati where Fattura_Id = ?"})
    run(connection, QString::fromLatin1(sql), documentId);
}

// Cash-book rows tied to the invoice by Fattura_ID alone stay, unlike in DeleteDocumentDependants.
void DeleteInvoiceInstalments(archive::Connection& connection, int invoiceId) {
  archive::TransactionGuard guard(connection);
  run(connection,
      QStringLiteral("delete from finanzia where FatturaScadenze_Id in "
                     "(select Id from FatturaScadenze where Fattura_ID = ?)"),
      invoiceId);
  run(connection, QStringLiteral("delete from FatturaScadenze where Fattura_ID = ?"), invoiceId);
  guard.commit();
}

QString InvoiceExportFileName(int number, const QDate& date, const QString& extension) {
  // The options store the extension without its dot; one stored with it is
  // not doubled.
  const QString bare = extension.startsWith(u'.') ? extension.mid(1) : extension;
  // The extension is filled in last, so a "%" sign in it is not taken for a placeholder.
  return QStringLiteral("Fattura_%1_%2.%3").arg(number).arg(date.year(), 4, 10, QLatin1Char('0')).arg(bare);
}

QString InvoiceMailSubject(int number, const QDate& date) {
  return QStringLiteral("Fattura numero") + QString::number(number) + QStringLiteral(" del : ") +
         date.toString(regional::kShortDateFormat);
}

}  // namespace sales
