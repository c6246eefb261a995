/*
 * Owns the render device for the whole run and fills the service table with functions that reach
 * it. createDevice builds, initialises and configures a device before storing it, so the other
 * functions never see one half set up. Resizing, the font upload and the shutdown check for a
 * device first, and so can be called before creation or after shutdown.
 */
#include "render/render_services.h"

#include <algorithm>
#include <memory>

#include "app/loading_screen.h"
#include "app/settings.h"
#include "app/startup_progress.h"
#include "app/ui/font.h"
#include "app/window.h"
#include "app/window_native.h"
#include "core/log.h"
#include "render/device.h"
#include "render/loading_frame.h"

namespace game {

namespace {

// The one device of the run, from start-up to shutdown.
std::unique_ptr<IRenderDevice>& TheDevice() {
  // The static owner keeps one address, so the pointer given to services.device stays valid while
  // the device in it comes and goes.
  static std::unique_ptr<IRenderDevice> device;
  return device;
}

constexpr int kOpenGL = 1;

}  // namespace

void FillRenderServices(GameServices& services) {
  services.device = &TheDevice();
  // The lambda keeps a pointer, not a copy: settingsFile is read when the device is created, and
  // the table must still exist then.
  GameServices* doors = &services;
  services.createDevice = [doors](PlatformWindow& window) -> bool {
    if (!window.native) return false;
    void* binding = &window.native->handoff;
    std::unique_ptr<IRenderDevice> device = CreateRenderDevice(kOpenGL);
    if (!device || !device->Initialize(binding, window.width, window.height, true)) {
      // The failed device lets go before another is tried on the same window.
      if (device) device->Shutdown();
      // The other kind is DirectX 11, which this build does not have.
      device = CreateRenderDevice(0);
      if (!device) return false;
      if (!device->Initialize(binding, window.width, window.height, true)) return false;
      Log("Gráficos: OpenGL 3.3 no arrancó; se usa DirectX 11");
    }
    // The player's graphics options; without a settings file the defaults.
    UserSettings defaults;
    const SettingsFile* file = doors->settingsFile ? doors->settingsFile() : nullptr;
    const UserSettings& s = file ? file->settings : defaults;
    GraphicsQuality q;
    // Writes the effects through the struct's bytes, so its first kGraphicsEffectCount bytes must
    // be the effect switches in the settings' order.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&q);
    for (int i = 0; i < kGraphicsEffectCount; ++i) bytes[i] = s.graphicsEffects[i] ? 1 : 0;
    q.msaa = s.msaa;
    q.horizonKm = s.horizonKm;
    device->SetQuality(q);
    device->SetRenderScale(s.renderScale);
    device->SetMinimalShading(s.minimalShading);
    // Without the floor at 0, -1 would become 4294967295.
    device->SetWaterProbe(static_cast<uint32_t>(std::max(s.waterDebug, 0)));
    TheDevice() = std::move(device);
    return true;
  };
  services.deviceName = []() -> const char* {
    return TheDevice() && TheDevice()->IsOpenGL() ? "OpenGL 3.3" : "DirectX 11";
  };
  services.resizeDevice = [](uint32_t width, uint32_t height) {
    if (TheDevice()) TheDevice()->Resize(width, height);
  };
  services.uploadFont = [](const GlyphFont& font) -> bool {
    return TheDevice() && TheDevice()->UploadFontTexture(font.pixels.data(), 256, 256);
  };
  // The loading screen of start-up: the step label and the bar through the
  // interface batch, redrawn from inside the file reads.
  services.showLoadingScreen = [](ScreenContext& screen, const std::wstring&, bool firstRun,
                                  std::vector<std::string>&) -> LoadingScreen* {
    // One static screen, begun anew on each call, so the returned pointer stays valid.
    static LoadingScreen loading;
    BeginLoadingScreen(loading, screen, firstRun, MonotonicNanoseconds());
    return &loading;
  };
  services.drawLoadingScreen = [](LoadingScreen& loading, const char* label, float bar) {
    DrawLoadingFrame(loading, label, "", bar);
  };
  services.loadingScreenClosed = [](LoadingScreen& loading) { return loading.closed; };
  services.shutdownDevice = [] {
    if (!TheDevice()) return;
    TheDevice()->Shutdown();
    TheDevice().reset();
  };
}

}  // namespace game
