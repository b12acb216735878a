#include "core/SqlText.h"

#include "core/Errors.h"
#include "platform/regional/Regional.h"

namespace core {

QString QuoteSql(const QString& text) {
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return quoted;
}

QString SqlLikePattern(const QString& text) {
  QString pattern = QuoteSql(text);
  pattern.replace(u'*', u'%');
  return pattern;
}

QString DateToSqlText(const QString& dateText) {
  const auto value = regional::parseDateTime(dateText);
  if (!value) throw ConversionError(QStringLiteral("'%1' non è una data valida").arg(dateText));
  const QDate date = value->date();
  return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

}  // namespace core
