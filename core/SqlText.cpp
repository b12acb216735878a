#include "core/SqlText.h"

#include "core/Errors.h"
#include "platform/regional/Regional.h"

namespace core {

QString QuoteSql(const QString& text) {
  // A NUL would end the statement in the middle of the literal.
  if (text.contains(QChar(u'\0')))
    throw ConversionError(QStringLiteral("Il testo contiene un carattere nullo e non può essere salvato: "
                                         "eliminare il carattere e riprovare."));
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
