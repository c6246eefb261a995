#include "core/deadline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace game::test {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Values worked by hand: 8 / own cores (at least 1), times load / online
// cores when that share of the load is more than the own cores, held to 8,
// then times the extra.
TEST(DeadlineScale, StretchesByTheLoadOnTheTestsOwnCores) {
  struct Case {
    const char* what;
    int ownCores, onlineCores;
    double load, extra, scale;
  };
  const Case kCases[] = {
      {"idle eight cores", 8, 8, 0.0, 1.0, 1.0},
      {"more cores than the deadlines were written for", 16, 16, 0.0, 1.0, 1.0},
      {"eight cores exactly as busy as they are many", 8, 8, 8.0, 1.0, 1.0},
      {"eight cores with half as much again waiting", 8, 8, 12.0, 1.0, 1.5},
      {"two pinned of eight, idle", 2, 8, 0.0, 1.0, 4.0},
      {"two pinned of eight, load 7: a quarter of it falls on them", 2, 8, 7.0, 1.0, 4.0},
      {"two pinned of eight, load 12: 3 on two cores", 2, 8, 12.0, 1.0, 6.0},
      {"four of four, load 8", 4, 4, 8.0, 1.0, 4.0},
      {"one core, idle: exactly the cap", 1, 1, 0.0, 1.0, 8.0},
      {"two of two, load 6: 12 held to the cap", 2, 2, 6.0, 1.0, 8.0},
      {"one core, load 40: 320 held to the cap", 1, 1, 40.0, 1.0, 8.0},
      {"extra scale on an idle machine", 8, 8, 0.0, 2.0, 2.0},
      {"extra scale on two pinned cores", 2, 8, 7.0, 1.5, 6.0},
      {"extra scale past the cap", 2, 2, 6.0, 2.0, 16.0},
      {"an unreadable extra scale is left out", 8, 8, 0.0, 0.0, 1.0},
      {"no cores reported counts as one", 0, 8, 0.0, 1.0, 8.0},
  };
  for (const Case& c : kCases)
    EXPECT_DOUBLE_EQ(DeadlineScaleFor(c.ownCores, c.onlineCores, c.load, c.extra), c.scale) << c.what;
}

// A wait asked for at `now` ends at most at the budget's end less the margin
// (a tenth of the limit, at least 30 s); earlier deadlines are left alone.
TEST(DeadlineScale, DeadlinesEndInsideTheSuitesLimit) {
  const Clock::time_point start = Clock::time_point{} + seconds(1000);
  struct Case {
    const char* what;
    seconds limit, now, wait, deadline;  // now and deadline counted from the start
  };
  const Case kCases[] = {
      {"no limit: no clamp", seconds(0), seconds(100), seconds(10000), seconds(10100)},
      {"well before the end", seconds(600), seconds(0), seconds(120), seconds(120)},
      {"ending exactly at the end less a tenth", seconds(600), seconds(420), seconds(120), seconds(540)},
      {"ending past it", seconds(600), seconds(500), seconds(120), seconds(540)},
      {"asked for after the budget ran out: already past", seconds(600), seconds(600), seconds(10), seconds(540)},
      {"a tenth is less than 30 s", seconds(200), seconds(100), seconds(120), seconds(170)},
      {"a tenth is 30 s", seconds(300), seconds(100), seconds(500), seconds(270)},
      {"the longest budget", seconds(3600), seconds(3000), seconds(960), seconds(3240)},
  };
  for (const Case& c : kCases) {
    const TestBudget budget{start, c.limit};
    EXPECT_EQ(DeadlineWithin(start + c.now, c.wait, budget), start + c.deadline) << c.what;
  }
}

// Under ctest the program is told its limit (tests/suites.cmake) and every
// deadline keeps inside it; run by hand, a deadline is the stretched wait.
TEST(DeadlineScale, DeadlineInKeepsToTheLimitThisProgramWasGiven) {
  const double scale = DeadlineScale();
  EXPECT_GE(scale, 1.0);
  const TestBudget& budget = ProcessBudget();
  EXPECT_LE(budget.start, Clock::now());
  const char* limit = std::getenv("GH_TEST_LIMIT_SECONDS");
  if (limit == nullptr) {
    EXPECT_EQ(budget.limit, Clock::duration::zero());
    const auto before = Clock::now();
    EXPECT_GE(DeadlineIn(std::chrono::hours(1000)), before + std::chrono::hours(1000));
    return;
  }
  ASSERT_EQ(budget.limit, seconds(std::atoi(limit)));
  const auto margin = std::max<Clock::duration>(budget.limit / 10, seconds(30));
  EXPECT_EQ(DeadlineIn(std::chrono::hours(1000)), budget.start + budget.limit - margin);
}

}  // namespace
}  // namespace game::test
