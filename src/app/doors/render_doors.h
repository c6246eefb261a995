#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace game {

class PlatformWindow;
class IRenderDevice;
struct GlyphFont;
struct SettingsFile;

// The render device's doors. The device belongs to whoever fills them in,
// from createDevice to shutdownDevice.
struct RenderDoors {
  // Makes the OpenGL 3.3 device, initialises it on the window and hands it
  // the player's graphics settings (the defaults without a settings file);
  // null when that fails.
  std::function<IRenderDevice*(PlatformWindow& window, const SettingsFile* settings)> createDevice;
  std::function<const char*()> deviceName;
  std::function<void(uint32_t width, uint32_t height)> resizeDevice;
  std::function<bool(const GlyphFont& font)> uploadFont;
  // On a first start, once the device is made: the preset the card calls
  // for (a software renderer lowers it to "Baja", saved at once). Answers
  // what the player is told, empty when nothing changed.
  std::function<std::string(SettingsFile& settings)> fitFirstRunToTheCard;
  // Shuts the device down and destroys it.
  std::function<void()> shutdownDevice;
};

}  // namespace game
