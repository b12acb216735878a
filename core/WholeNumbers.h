#pragma once
// The whole part of a number put into an integer type only when it fits: a
// number read from outside (a partner's file, a typed figure, a value of the
// archive) is checked against the type's range before the conversion,
// never converted first.
//
//   const std::optional<int> band = core::WholePartIn<int>(weight);  // none for 1e308

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

namespace core {

// The whole part of x, toward zero, as an Int; none when x is not a number,
// is infinite or its whole part is past Int's range.
template <typename Int>
std::optional<Int> WholePartIn(double x) {
  static_assert(std::is_integral_v<Int> && std::is_signed_v<Int>);
  // Both bounds are powers of two, exact as doubles: min and max + 1.
  constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::min());
  if (!std::isfinite(x)) return std::nullopt;
  const double whole = std::trunc(x);
  if (whole < lowest || whole >= -lowest) return std::nullopt;
  return static_cast<Int>(whole);
}

}  // namespace core
