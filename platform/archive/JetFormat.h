#pragma once
// Jet's Format(value, format) on an Italian workstation. Internal to
// platform/archive (the jet_format SQL function).

#include <QDateTime>
#include <QString>
#include <optional>

namespace archive::sql {

struct JetValue {
  std::optional<double> number;   // numbers, and dates as day serials
  std::optional<QDateTime> date;  // dates
  QString text;                   // the value as text when it is text
};

// Named formats ("Short Date", "Standard", "Percent", ...) and user formats:
// dates with d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss q w y AM/PM,
// numbers with 0 # . , % and up to four ";" sections, "literal" and \x text,
// and the text formats > and <. An empty format gives the value's text.
// Throws ArchiveError for a format it does not know.
QString jetFormat(const JetValue& value, const QString& format);

}  // namespace archive::sql
