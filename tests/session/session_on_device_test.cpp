// A play session drawn by the real OpenGL device with the shipped models:
// the hero's hands in first person, then his whole figure in third person
// with the sun's shadows on (his figure among their casters), with no GL error and no mesh left behind. The
// two frames stay in the build folder (session_first_person.bmp,
// session_third_person.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <cstdlib>

#include "device_session.h"
#include "session/world/vitals_hero.h"

namespace game {
namespace {

using test::KeepPicture;
using test::Picture;

// Share of the pixels in a rectangle (shares of the picture) that are not
// the sky's blue.
double NotSky(const Picture& d, double x0, double y0, double x1, double y1) {
  int hits = 0, all = 0;
  for (uint32_t y = static_cast<uint32_t>(y0 * d.height); y < static_cast<uint32_t>(y1 * d.height); ++y)
    for (uint32_t x = static_cast<uint32_t>(x0 * d.width); x < static_cast<uint32_t>(x1 * d.width); ++x, ++all) {
      const uint8_t* p = d.pixels.data() + (static_cast<size_t>(y) * d.width + x) * 4;  // blue, green, red
      hits += p[0] > p[2] + 40 ? 0 : 1;
    }
  return all > 0 ? static_cast<double>(hits) / all : 0;
}

TEST(SessionOnDevice, TheHerosHandsAndFigureThroughOpenGL) {
  constexpr uint32_t kW = 640, kH = 360;
  test::DeviceSession d;
  const bool opened = d.Open(kW, kH, [](test::DeviceSession& ds) {
    GraphicsQuality quality;
    quality.sunShadows = 1;
    ds.device.SetQuality(quality);
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  OpenGLRenderDevice& device = d.device;
  Picture picture;
  auto frames = [&](int n) {
    ASSERT_TRUE(d.Frames(n));
    ASSERT_TRUE(d.Read(picture));
  };
  s.view.camera.pitch = 0.35f;  // a little down, at the ground ahead
  frames(2);
  EXPECT_EQ(device.TakeGlError(), 0u);
  ASSERT_EQ(picture.width, kW);
  EXPECT_TRUE(KeepPicture(picture, "session_first_person.bmp"));
  // The hands at the bottom right and left of the view.
  EXPECT_GT(NotSky(picture, 0.6, 0.75, 0.95, 1.0), 0.1);

  s.view.thirdPerson = true;
  s.view.camera.pitch = 0.2f;
  d.settings.settings.graphicsEffects[8] = true;
  frames(2);
  EXPECT_EQ(device.TakeGlError(), 0u);
  EXPECT_TRUE(KeepPicture(picture, "session_third_person.bmp"));
  EXPECT_EQ(d.models.local.visible, 1);

  d.Close();
}

// Pixels of the middle of the view (where the third-person figure stands)
// that grew much brighter or much darker from one picture to the next.
struct LookChange {
  int brighter = 0, darker = 0;
};
LookChange ChangedLook(const Picture& before, const Picture& after) {
  LookChange c;
  for (uint32_t y = after.height * 3 / 10; y < after.height * 9 / 10; ++y)
    for (uint32_t x = after.width * 3 / 10; x < after.width * 7 / 10; ++x) {
      const size_t i = (static_cast<size_t>(y) * after.width + x) * 4;
      const int a = before.pixels[i] + before.pixels[i + 1] + before.pixels[i + 2];
      const int b = after.pixels[i] + after.pixels[i + 1] + after.pixels[i + 2];
      c.brighter += b > a + 120 ? 1 : 0;
      c.darker += b < a - 120 ? 1 : 0;
    }
  return c;
}

// The look chosen on the hero form (darkest skin, grey hair) on the figure
// the session draws in third person, against the race's first look: the
// parts those colours paint turn much darker and much brighter, as on the
// heroes screen's figure.
TEST(SessionOnDevice, TheChosenLookShowsInThirdPerson) {
  constexpr uint32_t kW = 640, kH = 360;
  test::DeviceSession d;
  if (!d.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  s.view.thirdPerson = true;
  s.view.camera.pitch = 0.25f;
  s.clock.stopped = true;
  Picture first, chosen;
  ASSERT_TRUE(d.Frames(2));
  ASSERT_TRUE(d.Read(first));
  s.saving.hero.appearance = {3, 4, 0};  // skin "Oscura", hair "Canoso"
  DressHeroModel(s);
  ASSERT_NE(d.models.local.variant, 0u);
  ASSERT_TRUE(d.Frames(1));
  ASSERT_TRUE(d.Read(chosen));
  EXPECT_TRUE(KeepPicture(chosen, "session_chosen_look.bmp"));
  EXPECT_TRUE(KeepPicture(first, "session_first_look.bmp"));
  const LookChange change = ChangedLook(first, chosen);
  EXPECT_GT(change.brighter, 20) << "nothing took the grey";
  EXPECT_GT(change.darker, 20) << "nothing took the dark skin";
  d.Close();
}

}  // namespace
}  // namespace game
