#include "core/WholeNumbers.h"

#include <QtGlobal>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using core::WholePartIn;

// The whole part toward zero, and none past the type's range: the bounds
// are checked on the double, before any conversion.
TEST(WholeNumbers, TheWholePartOnlyWithinTheTypesRange) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(WholePartIn<int>(12.9), 12);
  EXPECT_EQ(WholePartIn<int>(-12.9), -12);
  EXPECT_EQ(WholePartIn<int>(2147483647.99), 2147483647);
  EXPECT_EQ(WholePartIn<int>(2147483648.0), std::nullopt);
  EXPECT_EQ(WholePartIn<int>(-2147483648.99), std::numeric_limits<int>::min());
  EXPECT_EQ(WholePartIn<int>(-2147483649.0), std::nullopt);
  // 2^63 is the first double past a 64-bit integer; the one below it fits.
  EXPECT_EQ(WholePartIn<qint64>(9223372036854775808.0), std::nullopt);
  EXPECT_EQ(WholePartIn<qint64>(std::nextafter(9223372036854775808.0, 0.0)), qint64(9223372036854774784));
  EXPECT_EQ(WholePartIn<qint64>(-9223372036854775808.0), std::numeric_limits<qint64>::min());
  for (const double x : {1e308, -1e308, inf, -inf, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(WholePartIn<int>(x), std::nullopt) << x;
    EXPECT_EQ(WholePartIn<qint64>(x), std::nullopt) << x;
  }
}
