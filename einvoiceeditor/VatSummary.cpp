/*
 * Adds up line totals and pension-fund contributions in shared groups, then turns each group into
 * a summary row. Every amount is checked against the rate table before it is added, and rows are
 * written only after both loops pass, so a failed build returns an error with no rows. Sums stay
 * unrounded until the end.
 */
#include "einvoiceeditor/VatSummary.h"

#include "core/Commercial.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quintelo {

namespace {

// Rates are typed percentages: two equal within a hundredth of a cent.
bool sameRate(double a, double b) { return std::fabs(a - b) < 1e-6; }

// The nature counts only at rate 0, with outer blanks ignored; a line at 22 passes on its rate
// alone, whatever its nature says.
bool known(const std::vector<VatRate>& rates, double rate, const QString& nature) {
  return std::any_of(rates.begin(), rates.end(), [&](const VatRate& r) {
    return sameRate(r.rate, rate) && (!sameRate(rate, 0) || r.nature.trimmed() == nature.trimmed());
  });
}

// Italian decimal comma and no trailing zeros: 5.5 gives "5,5" and 22 gives "22".
QString rateText(double rate) { return QLocale(QLocale::Italian).toString(rate, 'g', 15); }

struct Group {
  double rate;
  QString nature;
  double taxable = 0;
};

void add(std::vector<Group>& groups, double rate, const QString& nature, double amount) {
  // Above rate 0 the key is empty, so differing natures on taxed lines do not split a rate into
  // several rows.
  const QString key = sameRate(rate, 0) ? nature.trimmed() : QString();
  for (Group& g : groups)
    if (sameRate(g.rate, rate) && g.nature == key) {
      g.taxable += amount;
      return;
    }
  groups.push_back({rate, key, amount});
}

}  // namespace

double SummaryTax(double rate, double taxable) { return core::RoundTo2Decimals(taxable * 0.01 * rate); }

SummaryResult BuildVatSummary(const std::vector<VatRate>& rates, const std::vector<SummaryLine>& lines,
                              const std::vector<SummaryFund>& funds) {
  SummaryResult result;
  std::vector<Group> groups;
  for (const SummaryLine& line : lines) {
    if (!known(rates, line.rate, line.nature)) {
      result.error = sameRate(line.rate, 0)
                         ? u"Attenzione la linea %1 ha l'aliquota 0 con la natura \"%2\", che la tabella delle "
                           u"aliquote Iva non prevede: il riepilogo non è stato creato."_s
                               .arg(line.lineNumber)
                               .arg(line.nature)
                         : u"Attenzione la linea %1 ha l'aliquota %2, che la tabella delle aliquote Iva non "
                           u"prevede: il riepilogo non è stato creato."_s.arg(line.lineNumber)
                               .arg(rateText(line.rate));
      return result;
    }
    add(groups, line.rate, line.nature, line.total);
  }
  for (const SummaryFund& fund : funds) {
    if (!known(rates, fund.rate, fund.nature)) {
      result.error = u"Attenzione un contributo della cassa previdenziale ha l'aliquota %1%2, che la tabella delle "
                     u"aliquote Iva non prevede: il riepilogo non è stato creato."_s
                         .arg(rateText(fund.rate),
                              sameRate(fund.rate, 0) ? u" con la natura \"%1\""_s.arg(fund.nature) : QString());
      return result;
    }
    // Funds join the lines' groups: a line of 1000 and a contribution of 40, both at 22, make one
    // row of 1040 with tax 228.80.
    add(groups, fund.rate, fund.nature, fund.contribution);
  }
  // Rate 0 groups are ordered among themselves by nature.
  std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
    if (!sameRate(a.rate, b.rate)) return a.rate < b.rate;
    return a.nature < b.nature;
  });
  for (const Group& g : groups) {
    // Rounded once on the sum: three amounts of 0.333 give 1.00, where rounding each first would
    // give 0.99.
    const double taxable = core::RoundTo2Decimals(g.taxable);
    // Tested after rounding, so a group of 0.004 is dropped, as is one that discounts bring to
    // zero or below.
    if (taxable <= 0) continue;
    result.rows.push_back({g.rate, g.nature, taxable, SummaryTax(g.rate, taxable)});
  }
  return result;
}

}  // namespace quintelo
