#pragma once

// The shipped items, creature definitions and models loaded onto the real
// GL device of a small test window under Xvfb, for the tests that draw
// creatures and horde units.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"
#include "render/gl/device.h"
#include "render/gl_window.h"

namespace game::test {

struct ShippedOnDevice {
  TestGlWindow window;
  OpenGLRenderDevice device;
  ItemContent items;
  CreatureDefs defs;
  ModelRegistry models;
  bool opened = false;

  // False (the test should skip) without an X display with GLX; otherwise
  // the device is up and the shipped content loaded with no problem.
  bool Open(uint32_t width, uint32_t height) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!window.Open(width, height)) return false;
    EXPECT_TRUE(device.Initialize(&window.binding, width, height, false));
    data::ProblemList problems;
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    LoadItemContent(mods, items, problems);
    LoadCreatureDefs(mods, items.items, defs, problems);
    LoadModelsAndCreatures(models, mods, items.items, defs, problems);
    EXPECT_TRUE(problems.empty());
    models.UploadPending(&device);
    opened = true;
    return true;
  }
  ~ShippedOnDevice() {
    if (!opened) return;
    models.ReleaseMeshes(&device);
    device.Shutdown();
  }
};

}  // namespace game::test
