#pragma once
// The expressions of a template: computed values (<formula expr="...">),
// conditions of visibility (visible="...") and row filters of sub-reports
// (where="..."). FORMAT.md lists the language; in short:
//
//   TotaleIvaDebito - TotaleIvaCredito         columns of the current row
//   {?Data} + sum(Entrata) - sum(Uscita)       a parameter, totals
//   round(sum(ValoreTotale) * AliquotaIva / 100, 2)
//   not NonVisualizzareStampa and Importo <> 0
//   if(Saldo >= 0, 'Dare', 'Avere')
//
// Totals (sum, count, avg, min, max) take an expression evaluated on every
// row of the scope the caller gives (the group's rows, every row, or the
// rows up to the current one).

#include "platform/reports/DataTable.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>

namespace reports {

// The deepest expression a template may hold: brackets, function calls,
// "not" and signs each a level, and a chain of one operator's terms one
// level above its deepest term ("a + b + c", "x or y or z" are one level
// however many their terms), as the archive bounds its statements; a
// deeper one is refused when the template is read.
inline constexpr int kMaxExpressionDepth = 64;

struct ExprScope {
  const DataTable* table = nullptr;
  int row = -1;               // the current row
  int begin = 0, end = 0;     // the rows the totals run over
  const QHash<QString, QString>* parameters = nullptr;  // "{?Data}" -> value
};

class Expression {
 public:
  // Throws ReportError naming what is wrong.
  static std::shared_ptr<const Expression> parse(const QString& text);
  virtual ~Expression() = default;

  // A number (double), a text, a date-time, a yes/no or Null. Throws
  // ReportError for a column the rows lack.
  virtual QVariant evaluate(const ExprScope& scope) const = 0;
  bool isTrue(const ExprScope& scope) const;
};

using ExpressionPtr = std::shared_ptr<const Expression>;

// The order of two values as sorting and comparing take it: Null first,
// numbers by value, dates by time, texts without regard to letter case.
int compareForSort(const QVariant& a, const QVariant& b);

// The truth of a value: yes/no as it is, numbers when not 0, texts when not
// empty, Null false.
bool truthOf(const QVariant& value);

}  // namespace reports
