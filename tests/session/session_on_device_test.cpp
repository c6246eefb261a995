// A play session drawn by the real OpenGL device with the shipped models:
// the hero's hands in first person, then his whole figure in third person
// with the sun's shadows on (his figure among their casters), with no GL error and no mesh left behind. The
// two frames stay in the build folder (session_first_person.bmp,
// session_third_person.bmp) for a person to look at.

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
#include "session/frame/frame_loop.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
// Last: the window's X11 headers define names such as True.
#include "render/gl/device.h"
#include "render/gl_window.h"

namespace game {
namespace {

// The last frame's picture: the software driver keeps the back buffer as it
// was drawn when the frame is shown.
struct Picture {
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0;
};

bool Keep(const Picture& device, const char* name) {
  const std::vector<uint8_t> bmp = BuildScreenshotBmp(device.pixels, device.width, device.height);
  return !bmp.empty() && WriteFileBytes(Utf8ToWide(std::string(GH_BINARY_DIR) + "/" + name), bmp.data(), bmp.size(),
                                        false, true, nullptr);
}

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
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow glWindow;
  constexpr uint32_t kW = 640, kH = 360;
  if (!glWindow.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  Picture picture;
  ASSERT_TRUE(device.Initialize(&glWindow.binding, kW, kH, false));
  GraphicsQuality quality;
  quality.sunShadows = 1;
  device.SetQuality(quality);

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
  settings.settings.graphicsEffects[8] = false;  // the sun's shadows in third person only: they are slow here
  AppContext app;
  app.settings = &settings;
  app.noSave = true;
  app.models = &models;
  app.itemContent = &items;
  GameStart start;
  PlatformWindow window;  // input only: the picture goes to the test's window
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
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      now += 16666667;
      ASSERT_TRUE(RunFrame(s));
    }
    ASSERT_TRUE(device.ReadPixels(picture.pixels, picture.width, picture.height));
  };
  s.view.camera.pitch = 0.35f;  // a little down, at the ground ahead
  frames(2);
  EXPECT_EQ(device.TakeGlError(), 0u);
  ASSERT_EQ(picture.width, kW);
  EXPECT_TRUE(Keep(picture, "session_first_person.bmp"));
  // The hands at the bottom right and left of the view.
  EXPECT_GT(NotSky(picture, 0.6, 0.75, 0.95, 1.0), 0.1);

  s.view.thirdPerson = true;
  s.view.camera.pitch = 0.2f;
  settings.settings.graphicsEffects[8] = true;
  frames(2);
  EXPECT_EQ(device.TakeGlError(), 0u);
  EXPECT_TRUE(Keep(picture, "session_third_person.bmp"));
  EXPECT_EQ(models.local.visible, 1);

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
