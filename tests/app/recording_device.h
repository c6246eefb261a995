#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "render/device.h"
#include "render/null_render_device.h"

namespace game {

// A render device that draws nothing and keeps every interface call, so the
// batch can be checked without a GPU.
class RecordingDevice : public NullRenderDevice {
 public:
  struct UiCall {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
  };
  std::vector<UiCall> uiCalls;
  struct ImageCall {
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    UiVertex corners[4];
    size_t afterUiCalls = 0;  // how many interface calls came before it
  };
  std::vector<ImageCall> imageCalls;
  std::vector<uint8_t> fontPixels;
  uint32_t fontWidth = 0;
  uint32_t fontHeight = 0;

  bool UploadFontTexture(const uint8_t* pixels, uint32_t width, uint32_t height) override {
    if (pixels == nullptr || width == 0 || height == 0) return false;
    fontPixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    fontWidth = width;
    fontHeight = height;
    return true;
  }
  void DrawUI(const UiVertex* vertices, uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount) override {
    uiCalls.push_back({std::vector<UiVertex>(vertices, vertices + vertexCount),
                       std::vector<uint32_t>(indices, indices + indexCount)});
  }

  void DrawUIImage(const uint32_t* pixels, uint32_t width, uint32_t height, const UiVertex* corners) override {
    ImageCall call;
    call.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
    call.width = width;
    call.height = height;
    for (int k = 0; k < 4; ++k) call.corners[k] = corners[k];
    call.afterUiCalls = uiCalls.size();
    imageCalls.push_back(std::move(call));
  }

  // Coverage the UI shader would multiply into a vertex's alpha: the atlas
  // texel under (u, v), nearest sample.
  uint8_t CoverageAt(float u, float v) const {
    const auto px = static_cast<uint32_t>(u * static_cast<float>(fontWidth));
    const auto py = static_cast<uint32_t>(v * static_cast<float>(fontHeight));
    return fontPixels[py * fontWidth + px];
  }
};

}  // namespace game
