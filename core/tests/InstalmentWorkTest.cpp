// What a rebuild or a refresh does with a document's instalments, by what
// it has to pay and what it holds: a document with nothing to pay owes
// nothing, unless a refresh keeps a payment of it.
#include "core/InstalmentRows.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using core::InstalmentWork;

TEST(InstalmentWork, NothingToPayOwesNothingAndATotalIsSplitOrFollowed) {
  const core::StoredInstalment unpaid{1, 1, QDate(2026, 2, 1), 0, false, {}};
  const core::StoredInstalment paid{2, 2, QDate(2026, 3, 1), 50, true, QDate(2026, 3, 1)};
  const struct {
    const char* name;
    bool rebuild;
    double base;
    std::vector<core::StoredInstalment> stored;
    InstalmentWork work;
  } cases[] = {
      {"rebuild of nothing to pay", true, 0, {}, InstalmentWork::OwesNothing},
      {"rebuild under a cent", true, 0.004, {unpaid}, InstalmentWork::OwesNothing},
      {"rebuild of nothing to pay over a payment", true, 0, {paid}, InstalmentWork::OwesNothing},
      {"rebuild of a total", true, 100, {unpaid, paid}, InstalmentWork::FromTerms},
      {"refresh of nothing to pay", false, 0, {unpaid}, InstalmentWork::OwesNothing},
      {"refresh of nothing to pay, none held", false, 0, {}, InstalmentWork::OwesNothing},
      {"refresh of nothing to pay keeps a payment", false, 0, {unpaid, paid}, InstalmentWork::FollowTotal},
      {"refresh of a total, none held", false, 100, {}, InstalmentWork::FromTerms},
      {"refresh of a total", false, 100, {unpaid}, InstalmentWork::FollowTotal},
      {"refresh of a negative total", false, -20, {unpaid}, InstalmentWork::FollowTotal},
      {"refresh of a cent", false, 0.01, {unpaid}, InstalmentWork::FollowTotal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::InstalmentWorkFor(c.rebuild, c.base, c.stored), c.work);
  }
}

}  // namespace
