/*
 * Adds up what a body's VAT summary asks the buyer to pay and takes off the earlier instalments;
 * the document total stands in, without the stamp, when that sum is not positive.
 */
#include "einvoiceeditor/BodyArithmetic.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quintelo {

double ProposedInstalment(const std::vector<SummaryAmounts>& summary, bool stampDuty, double stampAmount,
                          double documentTotal, double earlierInstalments) {
  double due = 0;
  // A row of 1000 plus 220 adds 1000 when split and 1220 otherwise.
  for (const SummaryAmounts& row : summary) due += row.eligibility == u"S" ? row.taxable : row.taxable + row.tax;
  if (due > 0) {
    if (stampDuty) due += stampAmount;
  } else {
    due = documentTotal;
  }
  return std::max(0.0, due - earlierInstalments);
}

}  // namespace quintelo
