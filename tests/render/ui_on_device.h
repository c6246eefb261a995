#pragma once

// The real GL device on a test window with the shipped glyph atlas on it,
// for pictures of the interface read back from the screen.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/paths.h"
#include "gl_window.h"
#include "render/gl/device.h"
#include "render/ui_flush.h"

namespace game::test {

struct UiOnDevice {
  TestGlWindow window;
  OpenGLRenderDevice device;
  GlyphFont font;

  // False when the device or the atlas's texture could not be made; true
  // with `skip` set when the test cannot run here (no display, no atlas).
  bool Open(uint32_t width, uint32_t height, std::string& skip) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!window.Open(width, height)) {
      skip = "no X display with a GLX configuration (run under Xvfb)";
      return true;
    }
    if (!device.Initialize(&window.binding, width, height, false)) return false;
    LoadGlyphFontFromMods(font, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
    if (!font.loaded) {
      skip = "the glyph atlas is not in mods";
      return true;
    }
    return device.UploadFontTexture(font.pixels.data(), 256, 256);
  }

  // One frame: the clear, the batch, the picture read back.
  bool Frame(UiBatch& batch, float r, float g, float b, std::vector<uint8_t>& pixels, uint32_t& width,
             uint32_t& height) {
    device.BeginFrame(r, g, b);
    FlushUiBatch(batch, &device);
    const bool read = device.ReadPixels(pixels, width, height);
    device.EndFrame();
    return read;
  }
};

}  // namespace game::test
