#pragma once
// The first step's statement over the archive's shipments: delivery state,
// a code prefix, the document-date range and the customer, each when given.

#include <QString>
#include <QVariant>
#include <optional>

namespace publisher {

struct ShipmentFilterInput {
  std::optional<qint64> stateId;     // StatiConsegna.Id
  QString code;                      // a prefix; "" and "*" give no condition
  QString fromDate;                  // the date boxes' texts as they read
  QString toDate;                    // ("  /  /    " when empty)
  std::optional<qint64> customerId;  // Clienti.Id
};

// "Select * from Spedizioni " and the conditions: "where StatoConsegna_id =
// 3", "Codice like 'A''B%'", "Data_Bolla_Fattura >= #1/1/2024#" and
// "Data_Bolla_Fattura <= #12/31/2024 23.59.59#" (the whole last day), joined
// by " and ". A date box counts only when its text, blanks trimmed, has its
// ten characters. Throws core::ConversionError for a complete box that is no
// date (31/02/2020).
QString ShipmentFilterStatement(const ShipmentFilterInput& input);

// The rows of a filter by the dates alone: those of `table` whose `column`
// lies between `from` (the first day's start) and `to` (the last day's last
// second), a bound null where its box is not complete. None when the filter
// has another condition or no complete date.
struct ShipmentDateRange {
  QString table;
  QString column;
  QVariant from;  // QDate
  QVariant to;    // QDateTime
};
std::optional<ShipmentDateRange> ShipmentDatesOnly(const ShipmentFilterInput& input);

}  // namespace publisher
