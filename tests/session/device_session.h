#pragma once

// A play session on the shipped mods drawn by the real OpenGL device into a
// test window under Xvfb: the session's own window is a stand-in for input,
// its clock a counter the test moves, its world the --no-save test world at
// view distance 3. Tests that look at pictures of real frames share it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "core/vector_math.h"
#include "models/model_loading.h"
#include "session/frame/frame_loop.h"
#include "session/session_state.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "shipped_models.h"
#include "world/blocks.h"
// Last: the window's X11 headers define names such as True.
#include "render/gl/device.h"
#include "render/gl_window.h"

namespace game::test {

// One frame read back from the device: rows from the top, blue, green, red,
// 255 per pixel.
struct Picture {
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0;
};

// Writes the picture into the build folder for a person to look at.
inline bool KeepPicture(const Picture& p, const std::string& name) {
  const std::vector<uint8_t> bmp = BuildScreenshotBmp(p.pixels, p.width, p.height);
  return !bmp.empty() && WriteFileBytes(Utf8ToWide(std::string(GH_BINARY_DIR) + "/" + name), bmp.data(), bmp.size(),
                                        false, true, nullptr);
}

class DeviceSession {
 public:
  TestGlWindow glWindow;
  OpenGLRenderDevice device;
  ItemContent items;
  CreatureDefs creatures;
  ModelRegistry models;
  SettingsFile settings;
  AppContext app;
  GameStart start;
  PlatformWindow window;  // input only: the picture goes to the test's window
  int64_t now = 1000000000;
  std::unique_ptr<SessionState> state;
  bool started = false;

  // False (the test should skip) without an X display with GLX; the session
  // is set up and its loop prepared otherwise. `configure` may change the
  // settings and the application context before the set-up.
  template <typename Configure>
  bool Open(uint32_t width, uint32_t height, Configure&& configure) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!glWindow.Open(width, height)) return false;
    EXPECT_TRUE(device.Initialize(&glWindow.binding, width, height, false));
    LoadShippedModels(items, creatures, models, &device);
    settings.settings.viewDistance = 3;
    settings.settings.maxFps = 0;
    settings.settings.graphicsEffects[8] = false;  // the sun's shadows are slow on the software driver
    app.settings = &settings;
    app.noSave = true;
    app.models = &models;
    app.itemContent = &items;
    window.open = true;
    window.width = width;
    window.height = height;
    configure(*this);
    state = std::make_unique<SessionState>(app, start);
    SessionState& s = *state;
    s.platform.window = &window;
    s.platform.device = &device;
    s.platform.nowNs = [this] { return now; };
    s.platform.sleep = [this](double seconds) { now += static_cast<int64_t>(seconds * 1e9); };
    s.platform.wallSeconds = [] { return int64_t{1700000000}; };
    s.platform.pumpEvents = [this] { return window.open; };
    SetUpSession(s);
    EXPECT_FALSE(s.flags.loadCancelled);
    PrepareFrameLoop(s);
    started = true;
    return true;
  }
  bool Open(uint32_t width, uint32_t height) {
    return Open(width, height, [](DeviceSession&) {});
  }

  // Runs n frames of a 60th of a second each; true while the loop goes on.
  bool Frames(int n) {
    for (int i = 0; i < n; ++i) {
      now += 16666667;
      if (!RunFrame(*state)) return false;
    }
    return true;
  }

  // Turns the hero to look level along yaw 0 and digs a pond three blocks
  // deep, five by five, its middle three blocks ahead of him, with air
  // above it up to four blocks over his feet. Returns the block row of his
  // feet: the water's top row is the one under it.
  int32_t DigPondAhead() {
    SessionState& s = *state;
    s.view.camera.yaw = 0;
    s.view.camera.pitch = 0;
    const Vector3 ahead = DirectionFromYawPitch(0, 0);
    const Vector3 feet = s.hero.body.position;
    const int32_t fy = static_cast<int32_t>(std::floor(feet.y));
    const int32_t cx = static_cast<int32_t>(std::floor(feet.x + ahead.x * 3.0f));
    const int32_t cz = static_cast<int32_t>(std::floor(feet.z + ahead.z * 3.0f));
    for (int32_t x = cx - 2; x <= cx + 2; ++x)
      for (int32_t z = cz - 2; z <= cz + 2; ++z)
        for (int32_t y = fy - 3; y <= fy + 4; ++y)
          s.world.world->EditBlock(x, y, z, y < fy ? block::kWater : block::kAir, device);
    return fy;
  }

  // Puts one steel fishing rod, alone, in the hero's hand; its item id.
  uint16_t HoldRod() {
    const uint16_t rod = static_cast<uint16_t>(items.items.FindById("steel_fishing_rod"));
    EXPECT_NE(rod, kNoItem) << "the shipped steel_fishing_rod";
    ItemStack& hand = state->inventory.slots[state->inventory.selectedSlot];
    hand = ItemStack{};
    hand.id = rod;
    hand.count = 1;
    return rod;
  }

  bool Read(Picture& picture) { return device.ReadPixels(picture.pixels, picture.width, picture.height); }

  // Closes the window and ends the session; the device must be left with
  // no GL error and no mesh.
  void Close() {
    if (!started) return;
    started = false;
    window.open = false;
    now += 16666667;
    EXPECT_FALSE(RunFrame(*state));
    ShutDownSession(*state);
    models.ReleaseMeshes(&device);
    EXPECT_EQ(device.TakeGlError(), 0u);
    device.Shutdown();
  }
  ~DeviceSession() { Close(); }
};

}  // namespace game::test
