// Rain, snow, a sandstorm and a clear night drawn in a play session by the
// real OpenGL device: no GL error, the weather's own draws stay within ten
// instanced calls plus the bolts, and the pictures differ as the weather
// does. The frames stay in the build folder (weather_*.bmp) for a person to
// look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "models/model_loading.h"
#include "render/recording_render_device.h"
#include "session/frame/frame_loop.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
// Last: the window's X11 headers define names such as True.
#include "render/gl/device.h"
#include "render/gl_window.h"

namespace game {
namespace {

struct Picture {
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0;
};

bool Keep(const Picture& p, const std::string& name) {
  const std::vector<uint8_t> bmp = BuildScreenshotBmp(p.pixels, p.width, p.height);
  return !bmp.empty() && WriteFileBytes(Utf8ToWide(std::string(GH_BINARY_DIR) + "/" + name), bmp.data(), bmp.size(),
                                        false, true, nullptr);
}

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
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow glWindow;
  constexpr uint32_t kW = 480, kH = 270;
  if (!glWindow.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&glWindow.binding, kW, kH, false));
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  data::ProblemList problems;
  ItemContent items;
  CreatureDefs creatures;
  ModelRegistry models;
  LoadItemContent(mods, items, problems);
  LoadCreatureDefs(mods, items.items, creatures, problems);
  LoadModelsAndCreatures(models, mods, items.items, creatures, problems);
  PrepareBuiltinModels(models, creatures.farming.crops, problems);
  models.UploadPending(&device);

  SettingsFile settings;
  settings.settings.viewDistance = 3;
  settings.settings.maxFps = 0;
  settings.settings.graphicsEffects[8] = false;
  AppContext app;
  app.settings = &settings;
  app.noSave = true;
  app.models = &models;
  app.itemContent = &items;
  GameStart start;
  PlatformWindow window;
  window.open = true;
  window.width = kW;
  window.height = kH;
  int64_t now = 1000000000;
  SessionState s(app, start);
  s.platform.window = &window;
  s.platform.device = &device;
  s.platform.nowNs = [&now] { return now; };
  s.platform.sleep = [&now](double seconds) { now += static_cast<int64_t>(seconds * 1e9); };
  s.platform.wallSeconds = [] { return int64_t{1700000000}; };
  s.platform.pumpEvents = [&window] { return window.open; };
  SetUpSession(s);
  ASSERT_FALSE(s.flags.loadCancelled);
  PrepareFrameLoop(s);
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
    for (int i = 0; i < 4; ++i) {
      now += 16666667;
      ASSERT_TRUE(RunFrame(s));
    }
    ASSERT_TRUE(device.ReadPixels(picture.pixels, picture.width, picture.height));
    EXPECT_EQ(device.TakeGlError(), 0u) << c.name;
    EXPECT_TRUE(Keep(picture, std::string("weather_") + c.name + ".bmp"));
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

  window.open = false;
  now += 16666667;
  EXPECT_FALSE(RunFrame(s));
  ShutDownSession(s);
  models.ReleaseMeshes(&device);
  EXPECT_EQ(device.TakeGlError(), 0u);
  device.Shutdown();
}

}  // namespace
}  // namespace game
