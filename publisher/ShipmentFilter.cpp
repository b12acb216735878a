/*
 * Turns the first step's input into a filter of the archive's shipments, either as SQL text or,
 * when nothing but dates was given, as a bare date range. Both functions put the date boxes
 * through the same completeness test, so a box judged incomplete is ignored by both. Neither runs
 * a query.
 */
#include "publisher/ShipmentFilter.h"

#include "core/Errors.h"
#include "core/SqlText.h"
#include "platform/regional/Regional.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace publisher {

namespace {

// The box's date text when complete: blanks and the mask's "_" trimmed.
std::optional<QString> completeDate(const QString& boxText) {
  QString text = boxText;
  text.replace(u'_', u' ');
  text = text.trimmed();
  // An empty box, "  /  /    ", trims to "/  /", four characters, and so gives no date.
  if (text.size() != 10) return std::nullopt;
  return text;
}

// The date of a complete box, as the statement reads it.
QDate boxDate(const QString& text) {
  const auto value = regional::parseDateTime(text, regional::SkippedHour::Keep);
  if (!value) throw core::ConversionError(u"'%1' non è una data valida"_s.arg(text));
  return value->date();
}

}  // namespace

QString ShipmentFilterStatement(const ShipmentFilterInput& input) {
  QString sql = u"Select * from Spedizioni "_s;
  bool first = true;
  // Each call uses up `first`, so it must be called once per condition actually written.
  const auto connector = [&first] {
    const QString c = first ? u"Where "_s : u" and "_s;
    first = false;
    return c;
  };
  if (input.stateId) {
    sql += u"where StatoConsegna_id = "_s + QString::number(*input.stateId);
    // This condition brings its own "where"; with the flag left set, the next one would add a
    // second.
    first = false;
  }
  if (!input.code.isEmpty() && input.code != u"*"_s)
    sql += connector() + u"Codice like '"_s + core::SqlLikePattern(input.code) + u"%'"_s;
  if (const auto from = completeDate(input.fromDate))
    sql += connector() + u"Data_Bolla_Fattura >= #"_s + core::DateToSqlText(*from) + u"#"_s;
  if (const auto to = completeDate(input.toDate))
    sql += connector() + core::UpToDayCondition(u"Data_Bolla_Fattura"_s, *to);
  if (input.customerId) sql += connector() + u"Cliente_ID = "_s + QString::number(*input.customerId);
  return sql;
}

std::optional<ShipmentDateRange> ShipmentDatesOnly(const ShipmentFilterInput& input) {
  // The test of the code must match the statement's, or the two would select different rows.
  if (input.stateId || input.customerId || (!input.code.isEmpty() && input.code != u"*"_s)) return std::nullopt;
  const auto from = completeDate(input.fromDate);
  const auto to = completeDate(input.toDate);
  if (!from && !to) return std::nullopt;
  ShipmentDateRange range{u"Spedizioni"_s, u"Data_Bolla_Fattura"_s, {}, {}};
  if (from) range.from = boxDate(*from);
  // With midnight as the bound, rows later on the last day would drop out.
  if (to) range.to = QDateTime(boxDate(*to), QTime(23, 59, 59));
  return range;
}

}  // namespace publisher
