/*
 * Builds fragments of Access SQL from text and dates, and reads dates typed by the user. The LIKE
 * pattern is made from text already quoted, so its result needs no second quoting. The functions
 * that take a date as text go through the regional parser and throw ConversionError when it gives
 * no value.
 */
#include "core/SqlText.h"

#include "core/Errors.h"
#include "core/TextUtils.h"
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
  // Quoted before the wildcards are translated: the doubled apostrophes pass the switch unchanged.
  // "*l'a_b*" becomes "*l''a_b*" here and "%l''a[_]b%" after the loop.
  const QString quoted = QuoteSql(text);
  QString pattern;
  // Each bracketed wildcard is two characters longer than typed, so this leaves room for four;
  // with more, the string simply grows.
  pattern.reserve(quoted.size() + 8);
  for (const QChar c : quoted) {
    switch (c.unicode()) {
      case u'*': pattern += u'%'; break;
      // The archive's own wildcards, typed, stand for themselves.
      case u'%': pattern += QStringLiteral("[%]"); break;
      case u'_': pattern += QStringLiteral("[_]"); break;
      case u'[': pattern += QStringLiteral("[[]"); break;
      default: pattern += c;
    }
  }
  return pattern;
}

QString DateToSqlText(const QString& dateText) {
  const auto value = regional::parseDateTime(dateText, regional::SkippedHour::Keep);
  if (!value) throw ConversionError(QStringLiteral("'%1' non è una data valida").arg(dateText));
  const QDate date = value->date();
  return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year());
}

QDateTime TypedDateTime(const QString& typed) {
  const std::optional<QDateTime> value = regional::parseDateTime(typed.trimmed());
  if (value) return *value;
  // An empty value does not say why the text was refused; a non-empty message here marks the
  // skipped hour.
  const QString skipped = regional::skippedHourMessage(typed.trimmed());
  throw ConversionError(skipped.isEmpty() ? QuotedValue(typed) + QStringLiteral(" non è una data valida") : skipped);
}

QString UpToDayCondition(const QString& field, const QDate& to, DateLiteral literal) {
  // The archive stores times to the second: its last second closes the day.
  const QString day = literal == DateLiteral::Sql
                          ? QStringLiteral("%1/%2/%3").arg(to.month()).arg(to.day()).arg(to.year())
                          : regional::formatDate(to);
  return field + QStringLiteral(" <= #") + day + QStringLiteral(" 23.59.59#");
}

QString UpToDayCondition(const QString& field, const QString& dateText) {
  const auto value = regional::parseDateTime(dateText, regional::SkippedHour::Keep);
  if (!value) throw ConversionError(QStringLiteral("'%1' non è una data valida").arg(dateText));
  // Only the day goes on, so "31/12/2024 08:00" still ends at 23.59.59 of that day.
  return UpToDayCondition(field, value->date(), DateLiteral::Sql);
}

}  // namespace core
