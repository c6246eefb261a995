// The ground picture the terrain pass hides sections behind: against
// ground planes and walls whose answer is known exactly, and against a
// brute-force oracle over random boxes under and over a wide plane.

#include "render/occlusion.h"

#include <gtest/gtest.h>

#include <random>

#include "render/camera.h"

namespace game {
namespace {

struct Box {
  float low[3], high[3];
};

OcclusionBuffer LookingFrom(const Vector3& eye, const Vector3& forward) {
  float viewProjection[16];
  MakeViewProjection(viewProjection, eye, forward, 70.0f, 16.0f / 9.0f, 0.1f, 400.0f);
  OcclusionBuffer buffer;
  buffer.Begin(viewProjection);
  return buffer;
}

TEST(Occlusion, PlanesAndWallsHideWhatLiesWhollyBehindThem) {
  struct Case {
    const char* what;
    Box box;
    bool hidden;
  };
  // The eye two blocks over ground at 10, looking along +x a little down; a
  // wall from z -20 to 20 at x 60 up to 30.
  OcclusionBuffer buffer = LookingFrom({0.0f, 12.0f, 0.0f}, {1.0f, -0.2f, 0.0f});
  buffer.AddLevelRectangle(-200.0f, -200.0f, 200.0f, 200.0f, 10.0f);
  buffer.AddUprightRectangle(60.0f, -20.0f, 60.0f, 20.0f, 10.0f, 30.0f);
  const Case cases[] = {
      {"under the ground ahead", {{20, 0, -5}, {40, 8, 5}}, true},
      {"under the ground, right in front of the eye", {{1, -20, -10}, {10, 9.5f, 10}}, true},
      {"reaching above the ground", {{20, 0, -5}, {40, 10.5f, 5}}, false},
      {"on the ground", {{20, 10, -5}, {25, 11, 5}}, false},
      {"behind the wall", {{70, 11, -5}, {80, 25, 5}}, true},
      {"behind the wall and taller", {{70, 11, -5}, {80, 40, 5}}, false},
      {"behind the wall and wider", {{70, 11, -5}, {80, 25, 40}}, false},
      {"before the wall", {{40, 11, -5}, {50, 25, 5}}, false},
      {"around the eye", {{-1, 11, -1}, {1, 13, 1}}, false},
      {"behind the eye, under the ground", {{-40, 0, -5}, {-20, 8, 5}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(buffer.BoxHidden(c.box.low, c.box.high), c.hidden) << c.what;
  EXPECT_EQ(buffer.Rectangles(), 2u);
}

// A gap seen across at least a sample's width; a narrower one can be missed
// (each sample stands for the rays of its patch of the screen).
TEST(Occlusion, AGapInTheGroundShowsWhatIsUnderIt) {
  // Two halves of the ground with a two-block slot between them over x 29..31.
  OcclusionBuffer buffer = LookingFrom({0.0f, 30.0f, 0.0f}, {1.0f, -0.8f, 0.0f});
  buffer.AddLevelRectangle(-200.0f, -200.0f, 29.0f, 200.0f, 10.0f);
  buffer.AddLevelRectangle(31.0f, -200.0f, 200.0f, 200.0f, 10.0f);
  const float low[3] = {26.0f, 0.0f, -4.0f}, high[3] = {34.0f, 8.0f, 4.0f};
  EXPECT_FALSE(buffer.BoxHidden(low, high));
  const float aside[3] = {50.0f, 0.0f, -4.0f}, asideHigh[3] = {58.0f, 8.0f, 4.0f};
  EXPECT_TRUE(buffer.BoxHidden(aside, asideHigh));
}

TEST(Occlusion, AnEyeInACaveHasTheCeilingOverIt) {
  OcclusionBuffer buffer = LookingFrom({0.0f, 15.0f, 0.0f}, {1.0f, 0.4f, 0.2f});
  buffer.AddLevelRectangle(-200.0f, -200.0f, 200.0f, 200.0f, 20.0f);
  const float above[3] = {10.0f, 22.0f, -5.0f}, aboveHigh[3] = {30.0f, 40.0f, 5.0f};
  EXPECT_TRUE(buffer.BoxHidden(above, aboveHigh));
  const float inside[3] = {10.0f, 16.0f, -5.0f}, insideHigh[3] = {30.0f, 21.0f, 5.0f};
  EXPECT_FALSE(buffer.BoxHidden(inside, insideHigh));
}

TEST(Occlusion, NothingDrawnHidesNothing) {
  OcclusionBuffer buffer = LookingFrom({0.0f, 12.0f, 0.0f}, {1.0f, -0.2f, 0.0f});
  const float low[3] = {20.0f, 0.0f, -5.0f}, high[3] = {40.0f, 8.0f, 5.0f};
  EXPECT_FALSE(buffer.BoxHidden(low, high));
  EXPECT_EQ(buffer.CoveredSamples(), 0u);
  OcclusionBuffer never;  // no picture begun
  EXPECT_FALSE(never.BoxHidden(low, high));
}

// Under a wide plane every ray to a box wholly below it crosses the plane
// first, and a box reaching above it has points no ray to which crosses it:
// hidden exactly when the box's top is under the plane.
TEST(Occlusion, BoxesUnderAWidePlaneAgreeWithTheirHeight) {
  std::mt19937 random(20261215u);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  int hidden = 0, shown = 0;
  for (int view = 0; view < 8; ++view) {
    const Vector3 eye{unit(random) * 20.0f - 10.0f, 14.0f + unit(random) * 20.0f, unit(random) * 20.0f - 10.0f};
    const float yaw = unit(random) * 6.2831853f;
    const Vector3 forward{std::cos(yaw), -0.1f - unit(random) * 0.6f, std::sin(yaw)};
    OcclusionBuffer buffer = LookingFrom(eye, forward);
    buffer.AddLevelRectangle(-400.0f, -400.0f, 400.0f, 400.0f, 10.0f);
    float viewProjection[16];
    MakeViewProjection(viewProjection, eye, forward, 70.0f, 16.0f / 9.0f, 0.1f, 400.0f);
    for (int k = 0; k < 200; ++k) {
      const float along = 8.0f + unit(random) * 90.0f, side = (unit(random) - 0.5f) * along;
      const float cx = eye.x + std::cos(yaw) * along - std::sin(yaw) * side;
      const float cz = eye.z + std::sin(yaw) * along + std::cos(yaw) * side;
      const float size = 2.0f + unit(random) * 30.0f;
      const float top = unit(random) * 20.0f;
      if (std::fabs(top - 10.0f) < 0.05f) continue;
      const float low[3] = {cx - size / 2, top - size, cz - size / 2};
      const float high[3] = {cx + size / 2, top, cz + size / 2};
      // Only boxes wholly in front of the eye and partly on the screen.
      bool inFront = true, onScreen = false;
      for (int c = 0; c < 8; ++c) {
        const Vector3 p{(c & 1) ? high[0] : low[0], (c & 2) ? high[1] : low[1], (c & 4) ? high[2] : low[2]};
        float x = 0, y = 0, depth = 0;
        if (!ProjectPoint(viewProjection, p, x, y, depth)) inFront = false;
        if (std::fabs(x) < 0.9f && std::fabs(y) < 0.9f) onScreen = true;
      }
      if (!inFront || !onScreen) continue;
      const bool want = top < 10.0f;
      EXPECT_EQ(buffer.BoxHidden(low, high), want)
          << "eye " << eye.x << " " << eye.y << " " << eye.z << " box top " << top << " size " << size;
      (want ? hidden : shown) += 1;
    }
  }
  EXPECT_GT(hidden, 50);
  EXPECT_GT(shown, 50);
}

}  // namespace
}  // namespace game
