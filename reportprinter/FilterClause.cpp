#include "reportprinter/FilterClause.h"

#include "core/Errors.h"
#include "core/SqlText.h"
#include "core/TextUtils.h"
#include "platform/regional/Regional.h"

#include <QRegularExpression>
#include <cmath>

namespace reportprinter {

FilterType FilterTypeOf(int adoTypeCode) {
  switch (adoTypeCode) {
    case 202:
    case 203: return FilterType::Text;
    case 7: return FilterType::Date;
    case 11: return FilterType::Boolean;
    default: return FilterType::Number;
  }
}

bool FilterFieldOffered(const QString& name) {
  const QString upper = name.toUpper();
  return upper != u"ID" && upper != u"ANNULLATO" && !upper.contains(u"ID_") && !upper.contains(u"_ID");
}

QString FilterNumberText(const QString& typed) {
  static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?(?:[0-9][0-9.,]*|[.,][0-9]+))"));
  const QRegularExpressionMatch m = leading.match(typed);
  // A text where a number goes is refused: read as 0 it would filter on a
  // bound the user never typed.
  const QString refused = core::QuotedValue(typed) + QStringLiteral(" non è un numero valido");
  if (!m.hasMatch()) throw core::ConversionError(refused);
  QString digits = m.captured(1);
  // "12," or "12." at the end of what was typed: the separator alone.
  while (digits.endsWith(u',') || digits.endsWith(u'.')) digits.chop(1);
  // A number the profile cannot read ("1,2,3") or too large for one (400
  // nines) is refused, as the exports' filter refuses it: read as 0 it would
  // let every row through.
  const std::optional<double> value = regional::parseNumber(digits);
  if (!value || !std::isfinite(*value)) throw core::ConversionError(refused);
  QString text = QString::number(*value, 'f', 10);
  while (text.contains(u'.') && (text.endsWith(u'0') || text.endsWith(u'.'))) text.chop(1);
  if (text == u"-0") text = QStringLiteral("0");
  return text;
}

QString FilterDateText(const QString& typed) {
  const QDateTime value = core::TypedDateTime(typed);
  const QDate d = value.date();
  const QTime t = value.time();
  return QStringLiteral("%1/%2/%3 %4.%5.%6")
      .arg(d.month())
      .arg(d.day())
      .arg(d.year())
      .arg(t.hour())
      .arg(t.minute())
      .arg(t.second());
}

namespace {

QString condition(const QString& field, FilterType type, const QString& value, bool from) {
  // A "to" date typed without a time takes the whole of its day.
  if (type == FilterType::Date && !from && !value.trimmed().contains(u' '))
    if (const std::optional<QDate> day = regional::parseDate(value.trimmed()))
      return core::UpToDayCondition(u'[' + field + u']', *day, core::DateLiteral::Sql);
  const QString op = u'[' + field + (from ? QStringLiteral("] >= ") : QStringLiteral("] <= "));
  switch (type) {
    case FilterType::Text:
      // The archive reads a statement up to its first NUL: one inside a
      // value would cut the statement there.
      if (value.contains(QChar(0)))
        throw core::ConversionError(QStringLiteral("Il valore %1 non si può usare nel filtro: contiene il carattere "
                                                   "nullo (codice 0), che nessun testo dell'archivio contiene.")
                                        .arg(core::QuotedValue(QString(value).replace(QChar(0), QStringLiteral("\\0")))));
      return op + u'\'' + value + u'\'';
    case FilterType::Number: return op + FilterNumberText(value);
    case FilterType::Date: return op + u'#' + FilterDateText(value) + u'#';
    case FilterType::Boolean:
      return u'[' + field + (value == u"Si" ? QStringLiteral("] = True") : QStringLiteral("] = False"));
  }
  return {};
}

}  // namespace

void FilterBuilder::add(const QString& field, FilterType type, const QString& fromText, const QString& toText,
                        bool andTicked) {
  QString from = fromText;
  QString to = toText;
  from.replace(QStringLiteral("'"), QStringLiteral("''"));
  to.replace(QStringLiteral("'"), QStringLiteral("''"));
  // Both conditions are made before anything changes, so that a value that
  // does not convert leaves the clause as it was.
  const QString fromCondition = from.isEmpty() ? QString() : condition(field, type, from, true);
  const QString toCondition = to.isEmpty() ? QString() : condition(field, type, to, false);
  const QString join = andTicked ? QStringLiteral(" AND ") : QStringLiteral(" OR ");

  if (!description_.isEmpty()) description_ += andTicked ? QStringLiteral(" e ") : QStringLiteral(" o ");
  if (!from.isEmpty()) {
    clause_ += (clause_.isEmpty() ? QStringLiteral(" Where ") : join) + fromCondition;
    description_ += QStringLiteral(" Da ") + from;
  }
  if (!to.isEmpty()) {
    QString word;
    if (!from.isEmpty()) word = QStringLiteral(" AND ");  // the other end of the same range
    else word = clause_.isEmpty() ? QStringLiteral(" Where ") : join;
    clause_ += word + toCondition;
    description_ += QStringLiteral(" fino a ") + to;
  }
}

void FilterBuilder::clear() {
  clause_.clear();
  description_.clear();
}

}  // namespace reportprinter
