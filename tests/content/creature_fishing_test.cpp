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
  EXPECT_EQ(PickWeighted(list, NAN)->item, 1);
  EXPECT_EQ(PickWeighted({}, 0.5f), nullptr);
  EXPECT_EQ(PickWeighted({{1, 0.0f, 1}}, 0.5f), nullptr);
}

}  // namespace
}  // namespace game
