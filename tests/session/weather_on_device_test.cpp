// Rain, snow, a sandstorm and a clear night drawn in a play session by the
// real OpenGL device: no GL error, the weather's own draws stay within ten
// instanced calls plus the bolts, and the pictures differ as the weather
// does. The frames stay in the build folder (weather_*.bmp) for a person to
// look at.

#include <gtest/gtest.h>

#include "device_session.h"
#include "render/recording_render_device.h"

namespace game {
namespace {

using test::KeepPicture;
using test::Picture;

// Mean brightness of the top quarter (the sky).
double SkyBrightness(const Picture& p) {
  double sum = 0;
  uint32_t n = 0;
  for (uint32_t y = 0; y < p.height / 4; ++y)
    for (uint32_t x = 0; x < p.width; ++x, ++n) {
      const uint8_t* c = p.pixels.data() + (static_cast<size_t>(y) * p.width + x) * 4;
      sum += (c[0] + c[1] + c[2]) / 3.0;
    }
  return n ? sum / n : 0;
}

TEST(WeatherOnDevice, RainSnowSandAndANightThroughOpenGL) {
  constexpr uint32_t kW = 480, kH = 270;
  test::DeviceSession d;
  if (!d.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d.state;
  OpenGLRenderDevice& device = d.device;
  s.clock.stopped = true;
  s.view.camera.pitch = -0.1f;  // a little up: sky and ground

  struct Case {
    const char* name;
    uint8_t mode;
    float hours;
    float wetness, cold, sand, storm;
  };
  const Case cases[] = {
      {"clear", 1, 12.0f, 0, 0, 0, 0},     {"rain", 2, 12.0f, 1, 0, 0, 1}, {"snow", 3, 12.0f, 1, 1, 0, 0},
      {"sandstorm", 6, 12.0f, 1, 0, 1, 0}, {"night", 1, 0.5f, 0, 0, 0, 0},
  };
  double clearSky = 0;
  for (const Case& c : cases) {
    WeatherState& w = s.sky.weather;
    w.mode = c.mode;
    w.wetness = c.wetness;
    w.cold = c.cold;
    w.sand = c.sand;
    w.storm = c.storm;
    s.clock.hours = c.hours;
    Picture picture;
    ASSERT_TRUE(d.Frames(4));
    ASSERT_TRUE(d.Read(picture));
    EXPECT_EQ(device.TakeGlError(), 0u) << c.name;
    EXPECT_TRUE(KeepPicture(picture, std::string("weather_") + c.name + ".bmp"));
    // The same weather drawn on a recording device: one call per list.
    test::RecordingRenderDevice recording;
    w.Draw(&recording);
    size_t boltDraws = w.bolts.empty() ? 0 : 2;
    EXPECT_LE(recording.instancedDraws.size(), 10u + boltDraws) << c.name;
    const double sky = SkyBrightness(picture);
    if (std::string(c.name) == "clear") clearSky = sky;
    if (std::string(c.name) == "rain") {
      EXPECT_GT(w.dropCount, 1000u);
      EXPECT_GE(recording.instancedDraws.size(), 1u);
    }
    const std::string name = c.name;
    if (name == "snow") {
      EXPECT_GT(w.flakeCount, 1000u);
    } else if (name == "sandstorm") {
      EXPECT_GT(w.grainCount, 1000u);
    } else if (name == "night") {
      EXPECT_LT(sky, clearSky * 0.5);
    }
  }

  d.Close();
}

}  // namespace
}  // namespace game
