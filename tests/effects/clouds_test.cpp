// The cloud layer's cells: which are built, in what order, and when they go.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/clouds.h"
#include "render/recording_render_device.h"

namespace game {
namespace {

TEST(Clouds, TheTableIsAShuffleRepeatedOnce) {
  NoiseCellCache c;
  c.Init();
  int seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    ++seen[c.perm[i]];
    EXPECT_EQ(c.perm[i], c.perm[i + 256]);
  }
  for (int v : seen) EXPECT_EQ(v, 1);
  EXPECT_NE(c.perm[0] + 256 * c.perm[1], 0 + 256 * 1);
}

TEST(Clouds, TwentyOneCellsAreBuiltSixAtATimeNearestFirst) {
  test::RecordingRenderDevice device;
  NoiseCellCache c;
  c.Init();
  const size_t expected[] = {6, 12, 18, 21, 21};
  for (size_t call = 0; call < 5; ++call) {
    c.Update(&device, 64.0f, 64.0f);
    EXPECT_EQ(c.cells.size(), expected[call]) << call;
    if (call == 0) {
      // The centre and its four neighbours, then of the four diagonals the
      // one with the least key.
      for (auto [cx, cz] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}})
        EXPECT_TRUE(c.cells.count(CloudCellKey(cx, cz))) << cx << "," << cz;
    }
  }
  EXPECT_FALSE(c.cells.count(CloudCellKey(2, 2)));
  // Every built cell with cloud is drawn at its place, scale 4.
  device.ClearDraws();
  c.Update(&device, 64.0f, 64.0f);
  for (const auto& d : device.meshDraws) {
    EXPECT_EQ(d.scale, 4.0f);
    EXPECT_EQ(d.origin.y, 172.0f);
  }
  // Moving away evicts what left the rectangle.
  c.Update(&device, 64.0f + 5000.0f, 64.0f);
  for (auto& [key, cell] : c.cells) EXPECT_GE(static_cast<int32_t>(key >> 32), 38);
  c.Release(&device);
  EXPECT_TRUE(device.live.empty());
}

TEST(Clouds, NoiseBecomesOneToFourLayers) {
  EXPECT_EQ(CloudLayers(0.17f), 0);
  EXPECT_EQ(CloudLayers(0.18f), 1);
  EXPECT_EQ(CloudLayers(0.18f + 3.0f / 9.0f + 1e-4f), 4);
  EXPECT_EQ(CloudLayers(0.9f), 4);
  EXPECT_EQ(CloudLayers(std::nanf("")), 0);
}

TEST(Clouds, NothingWithoutADevice) {
  NoiseCellCache c;
  c.Init();
  c.Update(nullptr, 0.0f, 0.0f);
  EXPECT_TRUE(c.cells.empty());
}

}  // namespace
}  // namespace game
