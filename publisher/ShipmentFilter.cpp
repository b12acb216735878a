#include "publisher/ShipmentFilter.h"

#include "core/SqlText.h"

using namespace Qt::StringLiterals;

namespace publisher {

namespace {

// The box's date text when complete: blanks and the mask's "_" trimmed.
std::optional<QString> completeDate(const QString& boxText) {
  QString text = boxText;
  text.replace(u'_', u' ');
  text = text.trimmed();
  if (text.size() != 10) return std::nullopt;
  return text;
}

}  // namespace

QString ShipmentFilterStatement(const ShipmentFilterInput& input) {
  QString sql = u"Select * from Spedizioni "_s;
  bool first = true;
  const auto connector = [&first] {
    const QString c = first ? u"Where "_s : u" and "_s;
    first = false;
    return c;
  };
  if (input.stateId) {
    sql += u"where StatoConsegna_id = "_s + QString::number(*input.stateId);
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

}  // namespace publisher
