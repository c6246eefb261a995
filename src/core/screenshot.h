#pragma once

// Screenshots as 32-bit top-down BMP files in a "screenshots" folder, and the
// step that takes a requested one (finishing a pending fault report).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"

namespace game {

// Reads the frame back from the render device: rows from the top, each pixel
// blue, green, red, 255. False when the device cannot (a window of size 0).
using ReadFrameFn = std::function<bool(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)>;

// Held by the game session.
struct ScreenshotRequest {
  bool requested = false;
  ReadFrameFn readFrame;
  std::vector<uint8_t> pixels;  // reused from shot to shot
  std::wstring modsFolder;
  std::string status;          // shown to the player
  std::wstring pendingReport;  // fault report folder waiting for its screenshot
  float statusTime = 0.0f;     // seconds the status stays on screen
};

inline constexpr uint32_t kBmpHeaderSize = 54;

// The whole BMP file: header, then the pixels unchanged. Empty when the
// image is too large for the format's 32-bit sizes or the buffer too small.
std::vector<uint8_t> BuildScreenshotBmp(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height);

// Writes one shot into the screenshots folder beside `beside`. Never
// overwrites: a name already taken gets "_2", "_3", ... before ".bmp". On
// success status is "screenshots\" + the file name.
bool SaveScreenshotBmp(const std::wstring& beside, const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                       std::string& status);

// The same with the moment of the shot given (the name is made from it).
bool SaveScreenshotBmpAt(const std::wstring& beside, const std::vector<uint8_t>& pixels, uint32_t width,
                         uint32_t height, const LocalTime& when, std::string& status);

// Takes the requested shot and completes a pending fault report with it.
void ReportFromPause(ScreenshotRequest& request);

}  // namespace game
