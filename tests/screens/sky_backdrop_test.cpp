#include "screens/sky_backdrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/shell.h"
#include "app/ui/batch.h"
#include "screens/batch_quads.h"

namespace game {
namespace {

using test::Quad;
using test::QuadsOf;

constexpr float kW = 800.0f, kH = 600.0f;

// A camera that maps a point at sky distance straight onto the screen: the
// direction's x and y become the normalised device coordinates, w stays 1.
Matrix4 FlatSky() { return Matrix4::Scale(1.0f / kSkyBodyDistance); }

// The direction whose point lands at screen pixel (sx, sy) under FlatSky.
MenuStar StarAt(float sx, float sy, float size = 2.0f, float brightness = 1.0f) {
  MenuStar s;
  s.x = (sx / kW - 0.5f) * 2.0f;
  s.y = (0.5f - sy / kH) * 2.0f;
  s.z = 0.0f;
  s.size = size;
  s.brightness = brightness;
  return s;
}

SkyColours NightSky() {
  SkyColours sky;
  sky.zenith[0] = 0.01f, sky.zenith[1] = 0.02f, sky.zenith[2] = 0.1f;
  sky.horizon[0] = 0.05f, sky.horizon[1] = 0.06f, sky.horizon[2] = 0.2f;
  sky.sunDirection = Vector3{0, 0, -1};  // the moon faces the camera
  sky.starVisibility = 1.0f;
  sky.moonVisibility = 1.0f;
  sky.sunVisibility = 0.0f;
  return sky;
}

TEST(DrawSkyBackdrop, GradientFillsTheScreenFromZenithToHorizon) {
  SkyColours sky = NightSky();
  sky.zenith[0] = 1.0f, sky.zenith[1] = 0.5f, sky.zenith[2] = -0.2f;  // out-of-range channels clamp
  sky.horizon[0] = 0.0f, sky.horizon[1] = 1.2f, sky.horizon[2] = 0.999f;
  UiBatch batch;
  DrawSkyBackdrop(batch, sky, FlatSky(), Vector3{}, {}, kW, kH);
  const std::vector<Quad> quads = QuadsOf(batch);
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].x, 0.0f);
  EXPECT_EQ(quads[0].y, 0.0f);
  EXPECT_EQ(quads[0].w, kW);
  EXPECT_EQ(quads[0].h, kH);
  EXPECT_EQ(quads[0].colour, Rgba(255, 127, 0, 255));
  EXPECT_EQ(quads[0].bottomColour, Rgba(0, 255, 254, 255));
}

// A star 7 px off the left edge still shows a corner; at 9 px it is gone.
// The same on the other sides.
TEST(DrawSkyBackdrop, StarsJustOutsideTheScreenAreKeptUpToEightPixels) {
  struct Case {
    float sx, sy;
    bool drawn;
  };
  const Case cases[] = {
      {-7, 300, true},  {-9, 300, false},    {kW + 7, 300, true},  {kW + 9, 300, false}, {400, -7, true},
      {400, -9, false}, {400, kH + 7, true}, {400, kH + 9, false}, {400, 300, true},     {0, 0, true},
  };
  for (const Case& c : cases) {
    UiBatch batch;
    std::vector<MenuStar> stars = {StarAt(c.sx, c.sy, 3.0f, 0.5f)};
    SkyColours sky = NightSky();
    sky.moonVisibility = 0.0f;  // nothing but the gradient and the star
    DrawSkyBackdrop(batch, sky, FlatSky(), Vector3{}, stars, kW, kH);
    const std::vector<Quad> quads = QuadsOf(batch);
    ASSERT_EQ(quads.size(), c.drawn ? 2u : 1u) << c.sx << "," << c.sy;
    if (!c.drawn) continue;
    EXPECT_NEAR(quads[1].x, c.sx, 1e-2f);
    EXPECT_NEAR(quads[1].y, c.sy, 1e-2f);
    EXPECT_EQ(quads[1].w, 3.0f);
    EXPECT_EQ(quads[1].colour, Rgba(255, 255, 255, 127));  // floor(255 x 1 x 0.5)
  }
}

TEST(DrawSkyBackdrop, StarsFadeWithTheSkyAndVanishAtNoon) {
  std::vector<MenuStar> stars = {StarAt(100, 100), StarAt(200, 150, 2.0f, 0.8f)};
  struct Case {
    float visibility;
    size_t stars;
    uint32_t firstAlpha;
  };
  for (const Case& c :
       {Case{1.0f, 2, 255}, Case{0.5f, 2, 127}, Case{0.011f, 2, 2}, Case{0.01f, 0, 0}, Case{0.0f, 0, 0}}) {
    SkyColours sky = NightSky();
    sky.moonVisibility = 0.0f;
    sky.starVisibility = c.visibility;
    UiBatch batch;
    DrawSkyBackdrop(batch, sky, FlatSky(), Vector3{}, stars, kW, kH);
    const std::vector<Quad> quads = QuadsOf(batch);
    ASSERT_EQ(quads.size(), 1 + c.stars) << c.visibility;
    if (c.stars > 0) {
      EXPECT_EQ(quads[1].colour >> 24, c.firstAlpha) << c.visibility;
    }
  }
}

// A star behind the eye does not project and is skipped.
TEST(DrawSkyBackdrop, StarsBehindTheCameraAreSkipped) {
  Matrix4 perspective;  // w = z: only points in front (z > 0) project
  perspective.m[11] = 1.0f;
  perspective.m[15] = 0.0f;
  MenuStar front;
  front.z = 1.0f;
  front.size = 2;
  front.brightness = 1;
  MenuStar back = front;
  back.z = -1.0f;
  SkyColours sky = NightSky();
  sky.moonVisibility = 0.0f;
  UiBatch batch;
  DrawSkyBackdrop(batch, sky, perspective, Vector3{}, {front, back}, kW, kH);
  EXPECT_EQ(QuadsOf(batch).size(), 2u);
}

// The Crimson Moon at full strength is 49.3 px wide in (255, 56, 45) and
// glows more than the plain moon, which is 34 px in (224, 234, 255).
TEST(DrawSkyBackdrop, TheMoonAndTheCrimsonMoon) {
  struct Case {
    float blood;
    float disc;
    uint32_t r, g, b;
    float glow;
  };
  for (const Case& c : {Case{0.0f, 34.0f, 224, 234, 255, 0.09f}, Case{1.0f, 49.3f, 255, 56, 45, 0.16f}}) {
    SkyColours sky = NightSky();
    sky.starVisibility = 0.0f;
    sky.bloodMoon = c.blood;
    sky.moonVisibility = 0.8f;
    sky.sunVisibility = 0.1f;
    sky.sunDirection = Vector3{-0.25f, 0, 0};  // the moon at ndc x = 0.25
    UiBatch batch;
    DrawSkyBackdrop(batch, sky, FlatSky(), Vector3{}, {}, kW, kH);
    const std::vector<Quad> quads = QuadsOf(batch);
    ASSERT_EQ(quads.size(), 5u) << c.blood;  // gradient, three glow squares, the disc
    const float cx = (0.25f / 2 + 0.5f) * kW, cy = 0.5f * kH;
    const Quad& disc = quads[4];
    EXPECT_NEAR(disc.w, c.disc, 1e-3f) << c.blood;
    EXPECT_NEAR(disc.x + disc.w / 2, cx, 1e-2f);
    EXPECT_NEAR(disc.y + disc.h / 2, cy, 1e-2f);
    EXPECT_EQ(disc.colour, Rgba(c.r, c.g, c.b, 204)) << c.blood;  // floor(255 x 0.8)
    for (int k = 3; k >= 1; --k) {
      const Quad& glow = quads[static_cast<size_t>(4 - k)];
      EXPECT_NEAR(glow.w, (1 + 0.85f * k) * c.disc, 1e-2f) << k;
      const auto alpha = static_cast<uint32_t>(std::floor(255.0f * c.glow * 0.8f / static_cast<float>(k)));
      EXPECT_EQ(glow.colour, Rgba(c.r, c.g, c.b, alpha)) << c.blood << " k " << k;
    }
  }
}

TEST(DrawSkyBackdrop, TheSunWhenItOutshinesTheMoon) {
  SkyColours sky = NightSky();
  sky.starVisibility = 0.0f;
  sky.sunVisibility = 1.0f;
  sky.moonVisibility = 0.0f;
  sky.sunDirection = Vector3{0, 0, 0};  // at the centre
  UiBatch batch;
  DrawSkyBackdrop(batch, sky, FlatSky(), Vector3{}, {}, kW, kH);
  const std::vector<Quad> quads = QuadsOf(batch);
  ASSERT_EQ(quads.size(), 5u);
  EXPECT_EQ(quads[4].w, 46.0f);
  EXPECT_EQ(quads[4].colour, Rgba(255, 242, 191, 255));
  EXPECT_EQ(quads[1].colour, Rgba(255, 242, 191, static_cast<uint32_t>(std::floor(255 * 0.09f / 3))));
}

// Equal sun and moon: the moon. A weak body, or one behind the camera,
// leaves only the gradient and the stars.
TEST(DrawSkyBackdrop, WeakOrHiddenBodiesAreNotDrawn) {
  SkyColours equal = NightSky();
  equal.starVisibility = 0.0f;
  equal.sunVisibility = equal.moonVisibility = 0.5f;
  UiBatch batch;
  DrawSkyBackdrop(batch, equal, FlatSky(), Vector3{}, {}, kW, kH);
  ASSERT_EQ(QuadsOf(batch).size(), 5u);
  EXPECT_EQ(QuadsOf(batch)[4].w, 34.0f);

  SkyColours weak = equal;
  weak.moonVisibility = 0.02f;
  weak.sunVisibility = 0.0f;
  UiBatch weakBatch;
  DrawSkyBackdrop(weakBatch, weak, FlatSky(), Vector3{}, {}, kW, kH);
  EXPECT_EQ(QuadsOf(weakBatch).size(), 1u);

  Matrix4 perspective;
  perspective.m[11] = 1.0f;
  perspective.m[15] = 0.0f;
  SkyColours behind = NightSky();
  behind.sunDirection = Vector3{0, 0, 1};  // the moon at -z: behind
  UiBatch behindBatch;
  DrawSkyBackdrop(behindBatch, behind, perspective, Vector3{}, {StarAt(10, 10)}, kW, kH);
  EXPECT_EQ(QuadsOf(behindBatch).size(), 1u);  // the star sits at z = 0 and does not project either
}

}  // namespace
}  // namespace game
