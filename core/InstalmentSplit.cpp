/*
 * Reads a payment mode's row into PaymentTerms, then computes the dated rows from those terms
 * alone, so the split needs no open query.
 */
#include "core/InstalmentSplit.h"

#include "core/Commercial.h"
#include "platform/archive/Archive.h"

namespace core {

PaymentTerms PaymentTermsOf(archive::Query& mode) {
  PaymentTerms terms;
  terms.instalments = mode.fieldByName(QStringLiteral("NumeroScadenze")).asInteger();
  for (int i = 0; i < kMaxInstalments; ++i)
    terms.days[std::size_t(i)] = mode.fieldByName(QStringLiteral("GG%1Scadenza").arg(i + 1)).asInteger();
  terms.endOfMonth = mode.fieldByName(QStringLiteral("FatturaFineMese")).asBoolean();
  terms.commercialMonths = mode.fieldByName(QStringLiteral("AnnoCommerciale")).asBoolean();
  terms.endOfMonthAtStart = mode.fieldByName(QStringLiteral("CalcolaScadenzeFineMeseInizio")).asBoolean();
  return terms;
}

std::optional<std::vector<DatedInstalment>> SplitIntoInstalments(double total, const PaymentTerms& terms,
                                                                 const QDate& reference) {
  const int n = terms.instalments;
  // A negative count gives none as well. Past this test days[i - 1] stays inside the array.
  if (n < 0 || n > kMaxInstalments) return std::nullopt;
  if (n == 0) return std::vector<DatedInstalment>{{1, reference, total, true}};
  std::vector<DatedInstalment> rows;
  // A single instalment keeps the total as given, unrounded.
  const double each = n == 1 ? total : RoundTo2Decimals(total / n);
  for (int i = 1; i <= n; ++i) {
    // Taken by subtraction so that the rows add up to the total: 200 over 3 gives 66.67 twice,
    // then 200 - 133.34 = 66.66.
    const double amount = i < n ? each : RoundTo2Decimals(total - each * (n - 1));
    rows.push_back({i,
                    ComputeDueDate(reference, terms.days[std::size_t(i - 1)], terms.endOfMonth, terms.commercialMonths,
                                   terms.endOfMonthAtStart),
                    n == 1 ? total : amount, false});
  }
  return rows;
}

}  // namespace core
