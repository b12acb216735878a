#pragma once
// What the export tool knows of a saved query's columns, and the range
// conditions of its filter window.
//
// The filter keeps two forms of the same conditions: the text the user reads
// (" Where [Data] >=#3/1/2020# AND [Importo] >=12.5") and the statement part
// that runs, in which every number typed by the user is a bound value
// (" Where [Data] >=#3/1/2020# AND [Importo] >=?"), so no typed text can
// change what the statement does. Texts go between apostrophes with their
// apostrophes doubled; dates are read and written again.

#include "platform/archive/Archive.h"

#include <QString>
#include <QVariantList>
#include <optional>

namespace exporttool {

// How the filter and the file class a column.
enum class FieldClass { Text, Date, Boolean, Number, Other };

FieldClass FieldClassOf(archive::FieldKind kind);

// Whether the field list offers a column: not one whose name in capitals is
// "ID", "ANNULLATO" or "HYPER_ID", or holds "_ID" or "ID_".
bool IsListedColumn(const QString& name);

// The number a typed value of the number or other class stands for: an
// optional sign, digits and at most one decimal comma or point ("12,5",
// "-3", ".5"); nullopt for anything else ("12,5,1", "1e3", "3 or 1=1").
std::optional<double> TypedNumber(const QString& typed);

class RangeFilter {
 public:
  // Adds the lower (from) and upper (to) terms of one field; an empty value
  // adds no term. Each term is joined by " AND " when andTicked, " OR "
  // otherwise, the first one of the filter by " Where ". A date-class upper
  // value without a time of day covers its whole day (23.59.59); one with a
  // time covers that minute. Throws core::ConversionError for a date value
  // that is no date and for a number or other value that is no number, its
  // message quoting the value's first characters; a lower term already
  // added then stays (the filter window checks both values first).
  void add(const QString& field, FieldClass fieldClass, const QString& from, const QString& to, bool andTicked);
  void clear();
  bool empty() const { return text_.isEmpty(); }

  // The conditions as the user reads them, with the numbers in place.
  QString text() const { return text_; }
  // The conditions to put behind the statement, and their bound values in
  // order.
  QString statementPart() const { return statementPart_; }
  QVariantList parameters() const { return parameters_; }

 private:
  void addTerm(const QString& field, FieldClass fieldClass, const QString& value, bool upper, bool andTicked);

  QString text_;
  QString statementPart_;
  QVariantList parameters_;
};

// The readable line of one "Aggiungi": " e " or " o " first when the list
// already holds text, then " Da " and the from-value and " fino a " and the
// to-value that were given (apostrophes doubled).
QString ReadableLine(const QString& from, const QString& to, bool andTicked, bool listHasText);

}  // namespace exporttool
