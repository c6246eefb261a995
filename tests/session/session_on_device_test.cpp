// A play session drawn by the real OpenGL device with the shipped models:
// the hero's hands in first person, then his whole figure in third person
// with the sun's shadows on (his figure among their casters), with no GL error and no mesh left behind. The
// two frames stay in the build folder (session_first_person.bmp,
// session_third_person.bmp) for a person to look at.

#include <gtest/gtest.h>

#include "device_session.h"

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

}  // namespace
}  // namespace game
