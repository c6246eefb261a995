/*
 * Binds the window and rich presence callbacks of the services record to the platform window,
 * which is owned here, and to the presence functions.
 */
#include "app/shell_services.h"

#include <memory>

#include "app/presence.h"
#include "app/window.h"
#include "core/translation.h"

namespace game {

namespace {

// The game's one window lives from its creation at start-up to its
// destruction at shutdown.
std::unique_ptr<PlatformWindow>& TheWindow() {
  static std::unique_ptr<PlatformWindow> window;
  return window;
}

}  // namespace

void FillShellServices(GameServices& services) {
  services.createWindow = [](const std::wstring& title) -> PlatformWindow* {
    auto window = std::make_unique<PlatformWindow>();
    // A window that fails to create never reaches the shared owner: the local pointer frees it on
    // return and the caller gets null.
    if (!window->Create(title)) return nullptr;
    TheWindow() = std::move(window);
    return TheWindow().get();
  };
  services.hideWindow = [](PlatformWindow& window) { window.Hide(); };
  services.setResizeCallback = [](PlatformWindow& window, std::function<void(uint32_t, uint32_t)> onResize) {
    window.onResize = std::move(onResize);
  };
  services.setGuiScale = [](PlatformWindow& window, float guiScale) { window.guiScale = guiScale; };
  services.destroyWindow = [](PlatformWindow& window) {
    window.Destroy();
    // The object is freed only if it is the owned one, and after Destroy has run on it. The
    // caller's reference is dangling from then on.
    if (TheWindow().get() == &window) TheWindow().reset();
  };

  services.startPresence = [](bool enabled) { StartRichPresence(enabled); };
  services.showMenuPresence = [](const char* details) {
    PresenceInfo info;
    info.details = Tr(details);
    UpdateRichPresence(info);
  };
  services.stopPresence = [] { StopRichPresence(); };
}

}  // namespace game
