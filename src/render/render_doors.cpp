#include "render/render_doors.h"

#include <algorithm>
#include <memory>

#include "app/settings.h"
#include "app/ui/font.h"
#include "app/window.h"
#include "app/window_native.h"
#include "core/log.h"
#include "render/device.h"
#include "render/first_run_preset.h"
#include "render/graphics_settings.h"

namespace game {

namespace {

// The one device of the run, from start-up to shutdown.
std::unique_ptr<IRenderDevice>& TheDevice() {
  static std::unique_ptr<IRenderDevice> device;
  return device;
}

constexpr int kOpenGL = 1;

// The player's graphics options; without a settings file the defaults.
// The render scale waits for the play (the session sets it): the menus
// are interface only and draw at full resolution.
void ApplyGraphicsSettings(IRenderDevice& device, const SettingsFile* file) {
  UserSettings defaults;
  const UserSettings& s = file ? file->settings : defaults;
  device.SetQuality(GraphicsQualityFromSettings(s));
  device.SetMinimalShading(s.minimalShading);
  device.SetWaterProbe(static_cast<uint32_t>(std::max(s.waterDebug, 0)));
}

IRenderDevice* CreateDevice(PlatformWindow& window, const SettingsFile* settings) {
  if (!window.native) return nullptr;
  void* binding = &window.native->handoff;
  std::unique_ptr<IRenderDevice> device = CreateRenderDevice(kOpenGL);
  if (!device || !device->Initialize(binding, window.width, window.height, true)) {
    if (device) device->Shutdown();
    // The other kind is DirectX 11, which this build does not have.
    device = CreateRenderDevice(0);
    if (!device) return nullptr;
    if (!device->Initialize(binding, window.width, window.height, true)) return nullptr;
    Log("Gráficos: OpenGL 3.3 no arrancó; se usa DirectX 11");
  }
  ApplyGraphicsSettings(*device, settings);
  TheDevice() = std::move(device);
  return TheDevice().get();
}

}  // namespace

void FillRenderDoors(RenderDoors& doors) {
  doors.createDevice = &CreateDevice;
  doors.deviceName = []() -> const char* {
    return TheDevice() && TheDevice()->IsOpenGL() ? "OpenGL 3.3" : "DirectX 11";
  };
  doors.resizeDevice = [](uint32_t width, uint32_t height) {
    if (TheDevice()) TheDevice()->Resize(width, height);
  };
  doors.uploadFont = [](const GlyphFont& font) -> bool {
    return TheDevice() && TheDevice()->UploadFontTexture(font.pixels.data(), 256, 256);
  };
  doors.fitFirstRunToTheCard = [](SettingsFile& settings) -> std::string {
    return TheDevice() ? LowerFirstRunPresetForSoftware(settings, *TheDevice()) : std::string();
  };
  doors.shutdownDevice = [] {
    if (!TheDevice()) return;
    TheDevice()->Shutdown();
    TheDevice().reset();
  };
}

}  // namespace game
