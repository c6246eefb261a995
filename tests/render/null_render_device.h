#pragma once

// A render device without a GPU that does nothing: the recording devices of
// the tests and the counting devices of the benchmarks override only the
// calls they watch. Unlike the dedicated server's device it takes the font
// and says it is OpenGL, as the code under test expects of a real window.

#include <cstdint>

#include "render/drawless_device.h"

namespace game {

class NullRenderDevice : public DrawlessDevice {
 public:
  bool UploadFontTexture(const uint8_t*, uint32_t, uint32_t) override { return true; }
  bool IsOpenGL() const override { return true; }
};

}  // namespace game
