// The cloud layer's cells: which are built, in what order, and when they go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "effects/clouds.h"
#include "render/camera.h"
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

// Against a brute-force oracle (all eight corners of a cell's box outside
// one of the side planes or beyond the far plane, in clip space): a cell
// outside the view is not drawn but stays built; looking up, the cells
// over the eye are drawn, looking down at the ground near it none are.
TEST(Clouds, CellsOutsideTheViewAreKeptButNotDrawn) {
  test::RecordingRenderDevice device;
  NoiseCellCache c;
  c.Init();
  for (int call = 0; call < 5; ++call) c.Update(&device, 64.0f, 64.0f);
  const size_t built = c.cells.size();
  const Vector3 eye{64, 70, 64};
  struct Look {
    Vector3 forward;
    float far;
  };
  const Look looks[] = {
      {{0, 1, 0.2f}, 400}, {{1, 0, 0}, 200}, {{1, 0.3f, 0}, 400}, {{0, -1, 0.3f}, 200}, {{-0.3f, 0.1f, 1}, 150}};
  size_t drawnUp = 0, drawnDown = 0;
  for (const Look& look : looks) {
    float vp[16];
    MakeViewProjection(vp, eye, look.forward, 70.0f, 16.0f / 9.0f, 0.1f, look.far);
    device.ClearDraws();
    c.Update(&device, 64.0f, 64.0f, vp);
    EXPECT_EQ(c.cells.size(), built);
    std::set<std::pair<float, float>> drawn;
    for (const auto& d : device.meshDraws) drawn.insert({d.origin.x, d.origin.z});
    for (const auto& [key, cell] : c.cells) {
      if (cell.indexCount == 0) continue;
      const float x = 128.0f * static_cast<float>(static_cast<int32_t>(key >> 32));
      const float z = 128.0f * static_cast<float>(static_cast<int32_t>(key & 0xFFFFFFFFu));
      int out[5] = {};
      for (int corner = 0; corner < 8; ++corner) {
        const double p[4] = {x + ((corner & 1) ? 132.0 : 0.0), 172.0 + ((corner & 2) ? 16.0 : 0.0),
                             z + ((corner & 4) ? 132.0 : 0.0), 1.0};
        double clip[4] = {};
        for (int j = 0; j < 4; ++j)
          for (int k = 0; k < 4; ++k) clip[j] += p[k] * vp[k * 4 + j];
        out[0] += clip[3] + clip[0] < 0;
        out[1] += clip[3] - clip[0] < 0;
        out[2] += clip[3] + clip[1] < 0;
        out[3] += clip[3] - clip[1] < 0;
        out[4] += clip[3] - clip[2] < 0;
      }
      const bool outside = std::find(std::begin(out), std::end(out), 8) != std::end(out);
      EXPECT_EQ(drawn.count({x, z}) == 0, outside) << x << "," << z << " looking " << look.forward.y;
    }
    if (look.forward.y > 0.9f) drawnUp = drawn.size();
    if (look.forward.y < -0.9f) drawnDown = drawn.size();
  }
  EXPECT_GT(drawnUp, 0u);
  EXPECT_EQ(drawnDown, 0u);
  c.Release(&device);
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
