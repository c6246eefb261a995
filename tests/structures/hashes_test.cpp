// The structure hashes against vectors from an independent Python model
// (tools/structure_hash_vectors.py).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "structures/road_stamp.h"
#include "structures/structure_hash.h"

namespace game {
namespace {

TEST(StructureHashes, MatchThePythonModel) {
  std::ifstream in(std::string(GH_SOURCE_DIR) + "/tests/data/structures/hash_vectors.txt");
  ASSERT_TRUE(in) << "tests/data/structures/hash_vectors.txt";
  std::string line;
  int counts[3] = {0, 0, 0};
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    // Wide signed integers hold both negative coordinates and the full unsigned 32-bit range of
    // salts and hashes; the casts below narrow them to the types the hashes take.
    long long x = 0, y = 0, z = 0, salt = 0, expected = 0;
    fields >> kind >> x >> y >> z >> salt >> expected;
    ASSERT_TRUE(fields) << line;
    const auto X = static_cast<int32_t>(x), Y = static_cast<int32_t>(y), Z = static_cast<int32_t>(z);
    const auto S = static_cast<uint32_t>(salt);
    const auto want = static_cast<uint32_t>(expected);
    if (kind == "cell") {
      EXPECT_EQ(CellHash(X, Z, S), want) << line;
      ++counts[0];
    } else if (kind == "block") {
      EXPECT_EQ(BlockHash(X, Y, Z, S), want) << line;
      ++counts[1];
    } else {
      // A row of an unknown kind ends the test here instead of being skipped. Road rows carry the
      // same five numbers, but their salt goes unused.
      ASSERT_EQ(kind, "road");
      EXPECT_EQ(RoadStoneHash(X, Y, Z), want) << line;
      ++counts[2];
    }
  }
  // Exact totals, because a truncated or empty vector file would otherwise pass without comparing
  // anything.
  EXPECT_EQ(counts[0], 56);
  EXPECT_EQ(counts[1], 20);
  EXPECT_EQ(counts[2], 5);
}

TEST(StructureHashes, PlanRandomIsXorshiftWithItsFraction) {
  PlanRandom r{1};
  EXPECT_EQ(r.Step(), 270369u);  // 1 ^ 1 << 13 = 8193; ^ >> 17 = 8193; ^ << 5 = 270369
  PlanRandom again{1};
  EXPECT_EQ(again.Unit(), 270369.0f / 16777215.0f);
  // Both generators have advanced one step from 1, so r.s is the state from which again takes its
  // second step.
  EXPECT_EQ(again.Mod(7), XorShift32(r.s) % 7u);
}

}  // namespace
}  // namespace game
