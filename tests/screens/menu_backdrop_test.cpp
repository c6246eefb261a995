/*
 * Checks the moving picture behind the menus: its clock and camera, the blocks that rise at the
 * sides, the darkened bands and the panel frame with cut corners. Drawing is tested by filling a
 * UiBatch and reading the quads back with QuadsOf and HasQuad. The clock and camera tests build a
 * backdrop of their own, while the title test advances the one shared through MenuBackdrop::Get().
 */
#include "screens/menu_backdrop.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/ui/font.h"
#include "screens/batch_quads.h"

namespace game {
namespace {

using test::HasQuad;
using test::Quad;
using test::QuadsOf;

// The hour runs a whole day in two minutes: 17.4 at first, 24 (that is 0)
// after 33 seconds, and never leaves [0, 24).
TEST(MenuBackdrop, HourRunsADayEveryTwoMinutes) {
  MenuBackdrop backdrop;
  EXPECT_FLOAT_EQ(backdrop.hour, 17.4f);
  for (int i = 0; i < 330; ++i) {
    backdrop.Advance(0.1f);
    EXPECT_GE(backdrop.hour, 0.0f);
    EXPECT_LT(backdrop.hour, 24.0f);
  }
  // 24 hours in 120 s is 0.2 hours a second, so 33 s add 6.6 to 17.4. The sum of 330 float steps
  // may stop just short of the wrap or just past it, so both ends of the range pass.
  EXPECT_TRUE(backdrop.hour < 0.01f || backdrop.hour > 23.99f) << backdrop.hour;
  EXPECT_NEAR(backdrop.time, 33.0f, 1e-3f);
  // The yaw grows by 0.02 a second from 1.2, which gives 1.86 here.
  EXPECT_NEAR(backdrop.yaw, 1.2f + 0.02f * 33.0f, 1e-4f);
  backdrop.Advance(60.0f);
  EXPECT_NEAR(backdrop.hour, 12.0f, 0.01f);
}

TEST(MenuBackdrop, TitleBannersBobToTheBackdropsClock) {
  MenuBackdrop& backdrop = MenuBackdrop::Get();
  UiBatch a, b;
  GlyphFont font;
  DrawMenuTitle(a, font, "GLIMMERHOLT", nullptr, 800, 40, 4);
  // DrawMenuTitle is given no backdrop, so moving the shared clock between two otherwise equal
  // calls is what shifts the first quad.
  backdrop.Advance(0.5f);
  DrawMenuTitle(b, font, "GLIMMERHOLT", nullptr, 800, 40, 4);
  EXPECT_NE(QuadsOf(a)[0].y, QuadsOf(b)[0].y);
}

TEST(DirectionFromYawPitch, UnitVectorsLookingAlongYawAndPitch) {
  const Vector3 ahead = DirectionFromYawPitch(0, 0);
  EXPECT_NEAR(ahead.z, 1.0f, 1e-6f);
  // A quarter turn of yaw goes from +z to +x. Positive pitch looks down, hence the minus sign
  // before the sine below.
  const Vector3 right = DirectionFromYawPitch(1.5707964f, 0);
  EXPECT_NEAR(right.x, 1.0f, 1e-6f);
  const Vector3 down = DirectionFromYawPitch(0, 0.5f);
  EXPECT_NEAR(down.y, -std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(down.x * down.x + down.y * down.y + down.z * down.z, 1.0f, 1e-6f);
}

// The backdrop camera sees the sky ahead of it in the middle of the screen.
TEST(MenuBackdrop, CameraLooksAlongItsYaw) {
  MenuBackdrop backdrop;
  const Matrix4 vp = backdrop.ViewProjection(1280, 720);
  const Vector3 d = DirectionFromYawPitch(backdrop.yaw, backdrop.pitch);
  float sx = 0, sy = 0;
  ASSERT_TRUE(ProjectToScreen(vp.m, backdrop.eye.x + 400 * d.x, backdrop.eye.y + 400 * d.y, backdrop.eye.z + 400 * d.z,
                              1280, 720, sx, sy));
  EXPECT_NEAR(sx, 640.0f, 0.5f);
  EXPECT_NEAR(sy, 360.0f, 0.5f);
  // The point mirrored behind the eye lies on the same line through the screen's centre, so the
  // return value has to tell the two apart.
  EXPECT_FALSE(ProjectToScreen(vp.m, backdrop.eye.x - 400 * d.x, backdrop.eye.y - 400 * d.y, backdrop.eye.z - 400 * d.z,
                               1280, 720, sx, sy));
}

TEST(RisingBlocks, SixteenBlocksInTheOuterQuartersFromOneGenerator) {
  const RisingBlock* blocks = RisingBlocks();
  // The expected values come from a xorshift generator run in step with the blocks. Each block
  // takes five draws in the order x, phase, size, speed, kind; one draw more or less would shift
  // what follows.
  uint32_t x = 0x9e3779b9u;
  auto next = [&x]() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<double>(x & 0xFFFFu) / 65535.0;
  };
  for (int i = 0; i < kRisingBlockCount; ++i) {
    const RisingBlock& b = blocks[i];
    const double r = next();
    // A draw of 0.2 gives 0.12 and a draw of 0.9 gives 0.93, so the blocks keep out of the middle
    // between 0.27 and 0.73.
    EXPECT_NEAR(b.xFraction, r < 0.5 ? r * 0.5 + 0.02 : (r - 0.5) * 0.5 + 0.73, 1e-6) << i;
    EXPECT_TRUE(b.xFraction <= 0.27f || b.xFraction >= 0.73f) << i;
    EXPECT_NEAR(b.phase, next(), 1e-6) << i;
    EXPECT_NEAR(b.size, 7 + 15 * next(), 1e-4) << i;
    EXPECT_NEAR(b.speed, 0.01 + 0.016 * next(), 1e-6) << i;
    EXPECT_EQ(b.kind, static_cast<uint32_t>(std::trunc(1000 * next())) % 6) << i;
  }
}

TEST(RisingBlocks, AlphaRampsInAtTheEdgesOfTheScreen) {
  EXPECT_EQ(RisingBlockAlpha(0.0f, 22.0f), 40u);
  EXPECT_EQ(RisingBlockAlpha(1.0f, 22.0f), 40u);
  EXPECT_NEAR(static_cast<int>(RisingBlockAlpha(0.001f, 22.0f)), 40, 1);
  // Between the first and the last sixth of the way the alpha is flat and depends on the size
  // alone: 15 gives 75 + 40 = 115, 22 gives 150.
  for (float p : {1.0f / 6.0f + 1e-4f, 0.3f, 0.5f, 0.8f, 5.0f / 6.0f - 1e-4f}) {
    for (float size : {7.0f, 15.0f, 22.0f}) {
      EXPECT_EQ(RisingBlockAlpha(p, size), static_cast<uint32_t>(std::trunc(110.0f * size / 22.0f + 40.0f))) << p;
    }
  }
}

TEST(DrawMenuDecor, DarkensTopAndBottomThenDrawsTheBlocks) {
  UiBatch batch;
  DrawMenuDecor(batch, 1000, 600);
  const std::vector<Quad> quads = QuadsOf(batch);
  ASSERT_GE(quads.size(), 2u + kRisingBlockCount);
  // Passing one quad by itself also pins the drawing order. At 600 high the top band covers 0 to
  // 252 and the bottom one 372 to 600.
  EXPECT_TRUE(HasQuad({quads[0]}, 0, 0, 1000, 0.42f * 600, Rgba(6, 8, 16, 120)));
  EXPECT_EQ(quads[0].bottomColour, Rgba(6, 8, 16, 0));
  EXPECT_TRUE(HasQuad({quads[1]}, 0, 0.62f * 600, 1000, 0.38f * 600, Rgba(6, 8, 16, 0)));
  EXPECT_EQ(quads[1].bottomColour, Rgba(6, 8, 16, 140));
}

TEST(DrawMenuPanelFrame, CornerCutIsAQuarterOfTheSmallerSideUpToSix) {
  struct Case {
    float w, h, cut;
  };
  // The sizes cover both sides of the limit: 20 / 4 = 5 and 16 / 4 = 4 stay below it, 24 / 4
  // reaches 6 exactly, and 300 / 4 is held to 6.
  for (const Case c : {Case{420, 300, 6}, Case{20, 300, 5}, Case{300, 16, 4}, Case{24, 24, 6}}) {
    UiBatch batch;
    DrawMenuPanelFrame(batch, 10, 20, c.w, c.h);
    const std::vector<Quad> quads = QuadsOf(batch);
    // The top band starts after the cut, the highlight along it.
    EXPECT_TRUE(HasQuad(quads, 10 + c.cut, 20, c.w - 2 * c.cut, c.cut, Rgba(16, 20, 30, 196))) << c.w << "x" << c.h;
    EXPECT_TRUE(HasQuad(quads, 10 + c.cut, 20, c.w - 2 * c.cut, 1, Rgba(255, 196, 92, 150)));
    EXPECT_TRUE(HasQuad(quads, 10, 20 + c.cut, 1, c.h - 2 * c.cut, Rgba(120, 136, 152, 90)));
    EXPECT_TRUE(HasQuad(quads, 10 + c.w - c.cut, 20 + c.h - c.cut, 1, c.cut - 1, Rgba(120, 136, 152, 90)));
  }
}

}  // namespace
}  // namespace game
