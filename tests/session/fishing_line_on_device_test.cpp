// The fishing line seen on the real OpenGL device under Xvfb, in first and
// in third person: the hero stands on open meadow and waits for a bite on a
// pond ahead of him. Each view is drawn four times in one instant (no time
// passes between them): as the player sees it, without the line, without
// the line and the rod, so that the differences give the line's and the
// rod's own pixels. The
// line must leave the rod where the picture shows its tip, hang in its arc
// to the float and stay thin. The frames stay in the build folder
// (fishing_line_*.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ui/draw.h"
#include "core/vector_math.h"
#include "device_session.h"
#include "open_meadow.h"
#include "world/blocks.h"

namespace game {
namespace {

using test::KeepPicture;
using test::Picture;

struct Pixel {
  float x = 0, y = 0;
};

float Distance(const Pixel& a, const Pixel& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The pixels where two pictures of the same instant differ.
std::vector<Pixel> Differences(const Picture& a, const Picture& b) {
  std::vector<Pixel> out;
  for (uint32_t y = 0; y < a.height; ++y)
    for (uint32_t x = 0; x < a.width; ++x) {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(a.pixels[i + c] - b.pixels[i + c]));
      if (most > 12) out.push_back(Pixel{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
    }
  return out;
}

// Where a world point lands in the picture (rows from the top) through the
// frame's view-projection.
bool Project(const float m[16], const Vector3& p, uint32_t width, uint32_t height, Pixel& out) {
  return ProjectToScreen(m, p.x, p.y, p.z, static_cast<float>(width), static_cast<float>(height), out.x, out.y);
}

// The line as the game hangs it: twelve beads a block, sagging by 0.32 of
// its length (at most 6 blocks) times t (1 - t) below the straight chord.
std::vector<Vector3> Beads(const Vector3& tip, const Vector3& end) {
  const Vector3 d = end - tip;
  const float length = Length(d);
  const int n = std::clamp(static_cast<int>(12.0f * length), 4, 400);
  const float sag = 0.08f * length < 1.5f ? 0.32f * length : 6.0f;
  std::vector<Vector3> beads;
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    Vector3 p = tip + d * t;
    p.y -= sag * t * (1.0f - t);
    beads.push_back(p);
  }
  return beads;
}

float Nearest(const std::vector<Pixel>& pixels, const Pixel& p) {
  float best = 1e9f;
  for (const Pixel& q : pixels) best = std::min(best, Distance(p, q));
  return best;
}

// A pond five blocks square and three deep, its middle four blocks ahead of
// the hero along yaw; returns the float's place on its water.
Vector3 PondAhead(SessionState& s, float yaw, IMeshDevice& device) {
  const Vector3 ahead = DirectionFromYawPitch(yaw, 0);
  const Vector3 feet = s.hero.body.position;
  const int32_t fy = static_cast<int32_t>(std::floor(feet.y));
  const int32_t cx = static_cast<int32_t>(std::floor(feet.x + ahead.x * 4.0f));
  const int32_t cz = static_cast<int32_t>(std::floor(feet.z + ahead.z * 4.0f));
  EditBatch batch;
  batch.low = Vector3i{cx - 2, fy - 3, cz - 2};
  batch.high = Vector3i{cx + 2, fy - 1, cz + 2};
  for (int32_t z = cz - 2; z <= cz + 2; ++z)
    for (int32_t x = cx - 2; x <= cx + 2; ++x)
      for (int32_t y = fy - 3; y < fy; ++y) batch.cells.push_back(BlockEdit{x, y, z, block::kWater});
  s.world.world->EditBlocks(batch, device);
  return Vector3{static_cast<float>(cx) + 0.5f, static_cast<float>(fy - 1) + 0.9f, static_cast<float>(cz) + 0.5f};
}

TEST(FishingLineOnDevice, TheLineRunsThinFromTheRodTipToTheFloatInBothViews) {
  constexpr uint32_t kW = 400, kH = 250;
  test::DeviceSession d;
  const bool opened = d.Open(kW, kH, [](test::DeviceSession& ds) {
    ds.creatures.fishing.rules.biteSeconds = 1000.0f;  // no bite while the pictures are taken
    ds.app.creatureDefs = &ds.creatures;
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  s.clock.stopped = true;
  s.clock.hours = 12.0f;
  s.sky.weather.mode = 1;  // clear
  ASSERT_TRUE(d.Frames(2));
  test::LevelMeadowAround(*s.world.world, s.hero.body.position, 12, 14, d.device);
  // Cast across the world's axes, so that a line only thin along one of
  // them would show.
  constexpr float kYaw = 0.9f;
  const Vector3 water = PondAhead(s, kYaw, d.device);

  const uint16_t rod = d.HoldRod();
  ASSERT_NE(rod, kNoItem);
  // The float has come down on the water and waits.
  FishingSession& f = s.pastimes.fishing;
  f.fishingState = FishingState::Waiting;
  f.rodItem = rod;
  f.biteTimer = 1000.0f;
  f.bobberPosition = water;

  struct View {
    const char* name;
    float pitch;
  };
  for (const View& v : {View{"first", 0.35f}, View{"third", 0.8f}}) {
    SCOPED_TRACE(v.name);
    const bool third = std::string(v.name) == "third";
    if (third) {
      d.window.keyPressed[86] = 1;  // V, as the player switches views
      ASSERT_TRUE(d.Frames(1));
      ASSERT_TRUE(s.view.thirdPerson);
    }
    s.view.camera.yaw = kYaw;
    s.view.camera.pitch = v.pitch;
    ASSERT_TRUE(d.Frames(3));
    ASSERT_EQ(f.fishingState, FishingState::Waiting);

    // Three pictures of the same instant: the clock does not move.
    ModelRegistry& models = d.models;
    const uint16_t lineModel = models.fishingLineModel;
    const uint16_t rodModel = models.itemModels[rod].modelId;
    auto take = [&](Picture& p, const char* what) {
      ASSERT_TRUE(RunFrame(s));
      ASSERT_TRUE(d.Read(p));
      EXPECT_TRUE(KeepPicture(p, std::string("fishing_line_") + v.name + what + ".bmp"));
    };
    Picture seen, noLine, noRod;
    take(seen, "");
    // Where the game says the line leaves the rod in this picture.
    ASSERT_TRUE(models.local.tipValid);
    const Vector3 tip = models.local.tip;
    models.fishingLineModel = kNoModelId;
    take(noLine, "_no_line");
    models.itemModels[rod].modelId = kNoModelId;
    take(noRod, "_no_line_no_rod");
    models.itemModels[rod].modelId = rodModel;
    models.fishingLineModel = lineModel;
    EXPECT_EQ(d.device.TakeGlError(), 0u);

    const std::vector<Pixel> line = Differences(seen, noLine);
    const std::vector<Pixel> rodPixels = Differences(noLine, noRod);
    ASSERT_FALSE(rodPixels.empty());
    // The rod's tip as the picture shows it: it is held up, its top end.
    const Pixel rodTop =
        *std::min_element(rodPixels.begin(), rodPixels.end(), [](const Pixel& a, const Pixel& b) { return a.y < b.y; });
    float rodLength = 0;
    for (const Pixel& p : rodPixels) rodLength = std::max(rodLength, Distance(p, rodTop));

    // The arc the line hangs from there.
    Pixel tipSeen;
    ASSERT_TRUE(Project(s.view.viewProjection, tip, kW, kH, tipSeen));
    std::vector<Pixel> arc;
    for (const Vector3& b : Beads(tip, f.bobberPosition)) {
      Pixel p;
      if (Project(s.view.viewProjection, b, kW, kH, p)) arc.push_back(p);
    }

    // The length of the line in the picture, bead to bead.
    float arcLength = 0;
    for (size_t i = 1; i < arc.size(); ++i) arcLength += Distance(arc[i - 1], arc[i]);
    // How many of the beads past the rod show a line pixel beside them.
    int shown = 0, counted = 0;
    for (size_t i = arc.size() / 10; i < arc.size(); ++i, ++counted) shown += Nearest(line, arc[i]) <= 3.0f ? 1 : 0;
    float farthest = 0;
    for (const Pixel& p : line) farthest = std::max(farthest, Nearest(arc, p));
    int crowded = 0;  // the most line pixels in any 5 x 5 square
    for (const Pixel& p : line) {
      int n = 0;
      for (const Pixel& q : line) n += std::fabs(p.x - q.x) <= 2.0f && std::fabs(p.y - q.y) <= 2.0f ? 1 : 0;
      crowded = std::max(crowded, n);
    }
    SCOPED_TRACE(std::string("line ") + std::to_string(line.size()) + " px along " + std::to_string(arcLength) +
                 " px, shown by " + std::to_string(shown) + " of " + std::to_string(counted) + " beads, " +
                 std::to_string(farthest) + " px off the arc at most, " + std::to_string(crowded) +
                 " px in a 5 x 5 square at most");

    // The line leaves the rod where the picture shows the rod's tip: on the
    // rod, near its top end (the tip is a voxel or two short of it)...
    EXPECT_LE(Nearest(rodPixels, tipSeen), 2.0f);
    EXPECT_LE(Distance(tipSeen, rodTop), std::max(6.0f, 0.05f * rodLength));
    // ...shows along its arc down to the float, and nowhere else.
    ASSERT_GT(arcLength, 30.0f);
    EXPECT_GE(shown * 10, counted * 6);
    EXPECT_LE(Nearest(line, arc.back()), 3.0f);
    EXPECT_LE(farthest, 3.0f);
    // It is thin: a few pixels along its length, nowhere a blot.
    EXPECT_LE(static_cast<float>(line.size()), 3.0f * arcLength);
    EXPECT_LE(crowded, 16);
    // Nothing of it in the picture's lower-left corner.
    int lowerLeft = 0;
    for (const Pixel& p : line) lowerLeft += p.x < kW / 3.0f && p.y > kH * 2.0f / 3.0f ? 1 : 0;
    EXPECT_EQ(lowerLeft, 0);
  }
  d.Close();
}

}  // namespace
}  // namespace game
