#pragma once
// The date range of the main window's historic tab as a WHERE clause.

#include <QString>
#include <optional>

namespace shell {

struct HistoricRange {
  QString where;  // "WHERE Data >= #2/1/2020# AND Data <= #12/31/2020 23.59.59#"
  bool yearsDiffer = false;
};

// The range typed as day/month/year in the two boxes, on the date field;
// none when either text is no date.
std::optional<HistoricRange> BuildHistoricWhere(const QString& fromText, const QString& toText,
                                                const QString& field = QStringLiteral("Data"));

// Why the two boxes give no range: the box whose text is no complete date,
// named with its text ("Attenzione la data di fine non è valida: '31/02/2024'
// non è una data valida"); empty when both hold dates.
QString HistoricRangeProblem(const QString& fromText, const QString& toText);

// The cash book's rows of the range, the whole end day included.
// Throws ConversionError when either text is no date.
QString HistoricCashBookSql(const QString& fromText, const QString& toText);

}  // namespace shell
