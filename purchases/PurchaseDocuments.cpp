#include "purchases/PurchaseDocuments.h"

#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

namespace purchases {

int NextProgressivoCarico(archive::Connection& connection, PurchaseKind kind, const QDate& registration,
                          bool sharedSequence) {
  const int year = (registration.isValid() ? registration : QDate::currentDate()).year();
  archive::Query q(&connection);
  QString sql = QStringLiteral(
      "SELECT max(ProgressivoCarico) as ProgressivoCarico from fattura where ProgressivoCarico Is Not Null and "
      "Carico = true and DataRegistrazione >= ? and DataRegistrazione < ?");
  if (!sharedSequence)
    sql += kind == PurchaseKind::Invoice ? QStringLiteral(" and FattNota = false") : QStringLiteral(" and FattNota = true");
  q.setSql(sql);
  q.addParameter(QDate(year, 1, 1));
  q.addParameter(QDate(year + 1, 1, 1));
  q.open();
  return q.isEmpty() || q.field(0).isNull() ? 1 : q.field(0).asInteger() + 1;
}

bool PostNewPurchaseDocument(archive::Query& documents, PurchaseKind kind, bool sharedSequence) {
  archive::Connection& connection = *documents.connection();
  archive::TransactionGuard guard(connection);
  const archive::Field& registration = documents.fieldByName(QStringLiteral("DataRegistrazione"));
  documents.fieldByName(QStringLiteral("ProgressivoCarico"))
      .setValue(NextProgressivoCarico(connection, kind,
                                      registration.isNull() ? QDate() : registration.asDateTime().date(),
                                      sharedSequence));
  if (!core::PostNewRecord(documents, QStringLiteral("Id"))) return false;
  guard.commit();
  return true;
}

QString LikeCondition(const QString& field, const QString& text) {
  if (text.isEmpty() || text == u"*") return {};
  return field + QStringLiteral(" like '") + core::QuoteSql(text) + QStringLiteral("*'");
}

QString DateCondition(const QString& field, const QString& op, const QString& text) {
  const QString date = text.trimmed();
  if (date.size() != 10 || !QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid()) return {};
  return field + u' ' + op + QStringLiteral(" #") + date + u'#';
}

QString JoinConditions(const QStringList& conditions) {
  QStringList filled;
  for (const QString& c : conditions)
    if (!c.isEmpty()) filled << c;
  return filled.join(QStringLiteral(" and "));
}

QString PurchaseInvoiceFilter(const QString& number, const QString& fromDate, const QString& toDate,
                              const QString& supplier) {
  return JoinConditions({LikeCondition(QStringLiteral("NumeroCarico"), number),
                         DateCondition(QStringLiteral("Data"), QStringLiteral(">="), fromDate),
                         DateCondition(QStringLiteral("Data"), QStringLiteral("<="), toDate),
                         LikeCondition(QStringLiteral("Fornitore"), supplier)});
}

}  // namespace purchases
