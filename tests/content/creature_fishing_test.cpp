#include <gtest/gtest.h>

#include <cmath>

#include "content/creature_defs/fishing.h"

namespace game {
namespace {

TEST(FishingPickTest, WeightedChoice) {
  const std::vector<CatchEntry> list = {{1, 1.0f, 1}, {2, 3.0f, 1}};
  EXPECT_EQ(PickWeighted(list, 0.2f)->item, 1);
  EXPECT_EQ(PickWeighted(list, 0.25f)->item, 2);  // t is 1: only a weight above t wins
  EXPECT_EQ(PickWeighted(list, 1.5f)->item, 2);
  EXPECT_EQ(PickWeighted(list, -3.0f)->item, 1);
  EXPECT_EQ(PickWeighted({}, 0.5f), nullptr);
  EXPECT_EQ(PickWeighted({{1, 0.0f, 1}}, 0.5f), nullptr);
  EXPECT_EQ(PickWeighted({{1, 2.0f, 1}, {2, -2.0f, 1}}, 0.5f), nullptr);  // weighs 0 in all
}

// A roll or a weight that is NaN matches no entry on the walk: the pick falls
// through to the last entry, as a rounding miss does, not to the first and
// not to nothing.
TEST(FishingPickTest, NanFallsThroughToTheLastEntry) {
  const std::vector<CatchEntry> three = {{1, 1.0f, 1}, {2, 3.0f, 1}, {3, 2.0f, 1}};
  const CatchEntry* pick = PickWeighted(three, NAN);
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->item, 3);

  const std::vector<CatchEntry> broken = {{1, 1.0f, 1}, {2, NAN, 1}, {3, 1.0f, 1}};
  for (float roll : {0.0f, 0.1f, 0.9f}) {
    pick = PickWeighted(broken, roll);
    ASSERT_NE(pick, nullptr) << roll;
    EXPECT_EQ(pick->item, 3) << roll;
  }
}

}  // namespace
}  // namespace game
