/*
 * Picks the amount a commission is taken on and works the commission out within its bounds,
 * without touching the archive.
 */
#include "shipments/PaymentCommission.h"

#include "core/Commercial.h"

namespace shipments {

std::optional<double> CommissionBase(double cashOnDelivery, double carriageForward) {
  if (cashOnDelivery != 0) return cashOnDelivery;
  if (carriageForward != 0) return carriageForward;
  return std::nullopt;
}

double Commission(double base, const CommissionTerms& terms) {
  // 2 percent of 250 gives 5; a minimum of 6 raises it to 6.
  double commission = terms.fixed ? terms.percentage : base * 0.01 * terms.percentage;
  if (commission < terms.minimum) commission = terms.minimum;
  if (terms.maximum > 0 && commission > terms.maximum) commission = terms.maximum;
  return core::RoundTo2Decimals(commission);
}

}  // namespace shipments
