#pragma once

// BMP pictures the tools write, read back by the letter of the format rather
// than through the game's own writer: 32 bits a pixel, top-down or bottom-up.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace game::testing {

struct Image {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> bgra;  // rows from the top
  const uint8_t* At(int32_t x, int32_t y) const { return bgra.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

inline uint32_t BmpU32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

inline bool ReadBmp(const std::string& path, Image& img) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  const uint32_t offset = BmpU32(b, 10);
  img.width = static_cast<int32_t>(BmpU32(b, 18));
  const int32_t h = static_cast<int32_t>(BmpU32(b, 22));
  const uint32_t bits = b[28] | (b[29] << 8);
  if (bits != 32 || img.width <= 0 || h == 0) return false;
  img.height = h < 0 ? -h : h;
  const size_t row = static_cast<size_t>(img.width) * 4;
  if (b.size() < offset + row * img.height) return false;
  img.bgra.resize(row * img.height);
  for (int32_t y = 0; y < img.height; ++y) {
    const int32_t src = h < 0 ? y : img.height - 1 - y;
    std::copy_n(b.begin() + static_cast<std::ptrdiff_t>(offset + src * row), row,
                img.bgra.begin() + static_cast<std::ptrdiff_t>(y * row));
  }
  return true;
}

}  // namespace game::testing
