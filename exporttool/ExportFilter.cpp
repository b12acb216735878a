/*
 * Turns the from and to values typed for a field into the conditions of a Where clause. add hands
 * each non-empty value to addTerm, which writes the term twice, once with a number in place for
 * the user and once with a question mark for the statement, and appends both behind the same
 * connector. A value that cannot be converted throws before any member has changed for that term.
 */
#include "exporttool/ExportFilter.h"

#include "core/Errors.h"
#include "core/SqlText.h"
#include "core/TextUtils.h"
#include "platform/regional/Regional.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace exporttool {

FieldClass FieldClassOf(archive::FieldKind kind) {
  using K = archive::FieldKind;
  switch (kind) {
    case K::String:
    case K::Memo:
      return FieldClass::Text;
    case K::DateTime:
      return FieldClass::Date;
    case K::Boolean:
      return FieldClass::Boolean;
    case K::Byte:
    case K::SmallInt:
    case K::Integer:
    case K::Single:
    case K::Float:
    case K::Currency:
      return FieldClass::Number;
    // A kind not listed above is classed Other, and addTerm then demands a number for it, just as
    // for Number.
    default:
      return FieldClass::Other;
  }
}

bool IsListedColumn(const QString& name) {
  const QString upper = name.toUpper();
  // The test looks at letters alone: "Valid_From" becomes "VALID_FROM", holds "ID_" and is left
  // out, while "Identita" stays.
  return upper != u"ID"_s && upper != u"ANNULLATO"_s && upper != u"HYPER_ID"_s && !upper.contains(u"_ID"_s) &&
         !upper.contains(u"ID_"_s);
}

std::optional<double> TypedNumber(const QString& typed) {
  static const QRegularExpression number(uR"(^\s*([+-]?)(\d*)(?:[.,](\d*))?\s*$)"_s);
  const QRegularExpressionMatch m = number.match(typed);
  // The pattern also matches a bare sign, a bare comma and blanks, so one of the two digit groups
  // must be filled.
  if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return std::nullopt;
  bool ok = false;
  const double value = (m.captured(1) + (m.captured(2).isEmpty() ? u"0"_s : m.captured(2)) + u"."_s +
                        (m.captured(3).isEmpty() ? u"0"_s : m.captured(3)))
                           .toDouble(&ok);
  if (!ok) return std::nullopt;
  return value;
}

namespace {

// month/day/year, and for an upper bound the hour, the minute and 59
// seconds: the whole day when the value has no time of day.
QString dateLiteral(const QDateTime& value, bool upper) {
  const QDate d = value.date();
  QString text = u"#%1/%2/%3"_s.arg(d.month()).arg(d.day()).arg(d.year());
  if (upper) {
    const QTime t = value.time();
    // 1 March 2020 at midnight gives #3/1/2020 23.59.59#; at 14:30:10 it gives #3/1/2020
    // 14.30.59#.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0)
      text += u" 23.59.59"_s;
    else
      text += u" %1.%2.59"_s.arg(t.hour()).arg(t.minute());
  }
  return text + u"#"_s;
}

// The number as the statement writes it: "." as decimal separator, no
// exponent, no needless zeros.
QString numberLiteral(double value) {
  // 12.5 starts as "12.500000000000000" and 100 as "100.000000000000000"; the trimming stops at
  // the point, so the zeros of 100 itself stay.
  QString text = QString::number(value, 'f', 15);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text == u"-0"_s ? u"0"_s : text;
}

}  // namespace

void RangeFilter::addTerm(const QString& field, FieldClass fieldClass, const QString& value, bool upper,
                          bool andTicked) {
  const QString column = u"["_s + field + u"] "_s;
  QString shown;       // the term as the user reads it
  QString statement;   // the term that runs
  QVariant bound;      // its bound value, when it has one
  switch (fieldClass) {
    case FieldClass::Text:
      shown = column + (upper ? u"<='"_s : u">='"_s) + core::QuoteSql(value) + u"'"_s;
      statement = shown;
      break;
    case FieldClass::Date:
      shown = column + (upper ? u"<="_s : u">="_s) + dateLiteral(core::TypedDateTime(value), upper);
      statement = shown;
      break;
    case FieldClass::Boolean:
      // A yes/no term tests equality for either bound, and a value other than "Si" counts as
      // False.
      shown = column + u"="_s + (value == u"Si"_s ? u"True"_s : u"False"_s);
      statement = shown;
      break;
    case FieldClass::Number:
    case FieldClass::Other: {
      const std::optional<double> number = TypedNumber(value);
      if (!number) throw core::ConversionError(core::QuotedValue(value) + u" non è un numero valido"_s);
      const bool spaced = upper || fieldClass == FieldClass::Other;
      const QString op = column + (upper ? u"<="_s : u">="_s) + (spaced ? u" "_s : QString());
      shown = op + numberLiteral(*number);
      statement = op + u"?"_s;
      bound = *number;
      break;
    }
  }
  const QString connector = text_.isEmpty() ? u" Where "_s : andTicked ? u" AND "_s : u" OR "_s;
  text_ += connector + shown;
  statementPart_ += connector + statement;
  // Appended in the order of the question marks, which is how the values are matched to them.
  if (bound.isValid()) parameters_.push_back(bound);
}

void RangeFilter::add(const QString& field, FieldClass fieldClass, const QString& from, const QString& to,
                      bool andTicked) {
  if (!from.isEmpty()) addTerm(field, fieldClass, from, false, andTicked);
  if (!to.isEmpty()) addTerm(field, fieldClass, to, true, andTicked);
}

void RangeFilter::clear() {
  // All three are emptied together: a value left behind would outnumber the question marks of the
  // next statement.
  text_.clear();
  statementPart_.clear();
  parameters_.clear();
}

QString ReadableLine(const QString& from, const QString& to, bool andTicked, bool listHasText) {
  QString line = listHasText ? (andTicked ? u" e "_s : u" o "_s) : QString();
  if (!from.isEmpty()) line += u" Da "_s + core::QuoteSql(from);
  if (!to.isEmpty()) line += u" fino a "_s + core::QuoteSql(to);
  return line;
}

}  // namespace exporttool
