/*
 * Runs one table of string pairs through three archive::collation comparisons (QString, UTF-8, and
 * UTF-8 against an already folded key) and expects the same order from each.
 */
#include "platform/archive/Collation.h"

#include <gtest/gtest.h>

namespace {

TEST(CollationTest, ComparesFoldingCaseAndAccents) {
  struct Case {
    const char* a;
    const char* b;
    // Matched exactly, not just by sign: a result of 2 where 1 is expected fails.
    int expected;
  };
  // Digits compare as characters, not numbers: "10" sorts before "9" because '1' precedes '9'.
  const Case cases[] = {
      {"Città", "citta", 0},   {"CITTÀ", "città", 0},   {"perché", "PERCHE", 0}, {"Ànfora", "anfora", 0},
      {"Ñandú", "nandu", 0},   {"façade", "FACADE", 0}, {"abc", "abd", -1},      {"abc", "ab", 1},
      {"", "a", -1},           {"Zeta", "alfa", 1},     {"10", "9", -1},         {"è", "f", -1},
      {"Rossi 2", "rossi 10", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
    EXPECT_EQ(archive::collation::compare(a, b), c.expected);
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    EXPECT_EQ(archive::collation::compareUtf8(ua.constData(), std::size_t(ua.size()), ub.constData(),
                                              std::size_t(ub.size())),
              c.expected);
    // Only the right side is folded beforehand; the left goes in as plain UTF-8.
    EXPECT_EQ(archive::collation::compareUtf8ToFolded(ua.constData(), std::size_t(ua.size()),
                                                      archive::collation::folded(b)),
              c.expected);
  }
}

}  // namespace
