#pragma once
// The firm's commission on a cash-on-delivery or carriage-forward
// collection, from the customer's commission settings.

#include <optional>

namespace shipments {

struct CommissionTerms {
  double percentage = 0;  // Provvigioni_Contanti_assegni: a percentage, or the amount when fixed
  bool fixed = false;     // ContantiAssegniValoreFisso
  double minimum = 0;     // MinimoProvvigione
  double maximum = 0;     // MassimoProvvigione; 0: no upper bound
};

// The amount the commission is taken on: the cash-on-delivery amount, or
// the carriage-forward one when that is 0; none when both are 0.
std::optional<double> CommissionBase(double cashOnDelivery, double carriageForward);

// The fixed amount or base x 0.01 x percentage, raised to the minimum,
// then lowered to the maximum (which wins); to cents.
double Commission(double base, const CommissionTerms& terms);

}  // namespace shipments
