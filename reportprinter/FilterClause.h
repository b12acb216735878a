#pragma once
// The conditions of the filter dialog: one "Aggiungi" turns the chosen field,
// its column type and the typed from- and to-values into conditions appended
// to the filter clause (" Where [Campo] >= ..."), and into the readable
// description the dialog shows.
//
// Typed values never change the statement's shape: texts go between
// apostrophes with their apostrophes doubled, numbers and dates are read and
// written again, yes/no becomes True or False.

#include <QString>

namespace reportprinter {

enum class FilterType { Text, Number, Date, Boolean };

// The type of a column by its ADO type code: 202 and 203 texts, 7 dates,
// 11 yes/no, every other code as numbers.
FilterType FilterTypeOf(int adoTypeCode);

// Whether the field list offers a column: not "ID" or "ANNULLATO", and no
// "ID_" or "_ID" anywhere in the name (any case).
bool FilterFieldOffered(const QString& name);

// The number a typed value begins with, read with the Italian profile
// ("12,50" is twelve and a half, "1.234,5" too with its thousands dot; a
// lone "." is a decimal point), written with "." and no exponent: "12.5".
// A text that does not begin with a number ("abc") and one whose number does
// not fit a number (400 nines) throw core::ConversionError, whose message
// quotes the value's first characters only.
QString FilterNumberText(const QString& typed);

// A typed date (and time) in the regional form, written month/day/year and
// hour.minute.second without leading zeros: "15/03/2024" -> "3/15/2024 0.0.0".
// Throws core::ConversionError when the text is not a date.
QString FilterDateText(const QString& typed);

class FilterBuilder {
 public:
  // Adds the conditions of one "Aggiungi": from-value and to-value (either
  // may be empty) of the field. The two ends of one range are always joined
  // by AND; successive additions by AND when andTicked, OR when not.
  void add(const QString& field, FilterType type, const QString& fromText, const QString& toText, bool andTicked);
  void clear();

  QString FilterClause() const { return clause_; }
  QString description() const { return description_; }

 private:
  QString clause_;
  QString description_;
};

}  // namespace reportprinter
