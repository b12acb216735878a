/*
 * Turns the text typed in filter boxes into conditions for a filter string. An empty result means
 * that the box does not restrict the list, and JoinConditions leaves such results out, so a caller
 * can pass it the result of each box unchecked.
 */
#include "core/FilterConditions.h"

#include "core/SqlText.h"
#include "platform/regional/Regional.h"

namespace core {

namespace {

bool noCondition(const QString& typed) { return typed.isEmpty() || typed == u"*"; }

}  // namespace

QString WholeNumberCondition(const QString& field, const QString& typed) {
  const QString text = typed.trimmed();
  if (noCondition(text)) return {};
  bool ok = false;
  const int number = text.toInt(&ok);
  // No value is both below and above 0, so text such as "12a", or a number too large for an int,
  // gives an empty list instead of an unfiltered one.
  if (!ok) return u'(' + field + QStringLiteral(" < 0 and ") + field + QStringLiteral(" > 0)");
  return field + QStringLiteral(" = ") + QString::number(number);
}

QString DateCondition(const QString& field, const QString& op, const QString& typed) {
  const QString text = typed.trimmed();
  // Ten characters are a full dd/mm/yyyy; a date still being typed, such as "31/12/20", adds no
  // condition.
  if (text.size() != 10) return {};
  const std::optional<QDate> date = regional::parseDate(text);
  if (!date || !date->isValid()) return {};
  if (op == u"<=") return UpToDayCondition(field, *date, DateLiteral::Filter);
  return field + u' ' + op + QStringLiteral(" #") + regional::formatDate(*date) + u'#';
}

// The text is not trimmed here, so spaces typed in the box are part of what is matched.
QString PrefixCondition(const QString& field, const QString& typed) {
  if (noCondition(typed)) return {};
  return field + QStringLiteral(" like '") + QuoteSql(typed) + QStringLiteral("*'");
}

QString TextCondition(const QString& field, const QString& typed) {
  if (noCondition(typed)) return {};
  return field + QStringLiteral(" = '") + QuoteSql(typed) + u'\'';
}

QString JoinConditions(const QStringList& conditions) {
  QStringList present;
  for (const QString& c : conditions)
    if (!c.isEmpty()) present << c;
  return present.join(QStringLiteral(" and "));
}

}  // namespace core
