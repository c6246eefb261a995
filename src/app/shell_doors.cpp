#include "app/doors/shell_doors.h"

#include <algorithm>
#include <memory>

#include "app/presence.h"
#include "app/settings.h"
#include "app/window.h"
#include "core/log.h"
#include "core/translation.h"

namespace game {

namespace {

// The game's one window lives from its creation at start-up to its
// destruction at shutdown.
std::unique_ptr<PlatformWindow>& TheWindow() {
  static std::unique_ptr<PlatformWindow> window;
  return window;
}

void FillWindowDoors(ShellDoors& doors) {
  doors.createWindow = [](const std::wstring& title) -> PlatformWindow* {
    auto window = std::make_unique<PlatformWindow>();
    if (!window->Create(title)) return nullptr;
    TheWindow() = std::move(window);
    return TheWindow().get();
  };
  doors.hideWindow = [](PlatformWindow& window) { window.Hide(); };
  doors.setResizeCallback = [](PlatformWindow& window, std::function<void(uint32_t, uint32_t)> onResize) {
    window.onResize = std::move(onResize);
  };
  doors.setGuiScale = [](PlatformWindow& window, float guiScale) { window.guiScale = guiScale; };
  doors.destroyWindow = [](PlatformWindow& window) {
    window.Destroy();
    if (TheWindow().get() == &window) TheWindow().reset();
  };
}

void FillPresenceDoors(ShellDoors& doors) {
  doors.startPresence = [](bool enabled) { StartRichPresence(enabled); };
  doors.showMenuPresence = [](const char* details) {
    PresenceInfo info;
    info.details = Tr(details);
    UpdateRichPresence(info);
  };
  doors.stopPresence = [] { StopRichPresence(); };
}

// Reading settings.json: a first run gets the "Media" preset, saved at
// once; the start-up fits it to the card later.
void FillSettingsDoors(ShellDoors& doors, SettingsFile& file) {
  doors.loadSettings = [&file](const std::wstring& path, bool firstRun, std::vector<std::string>& problems) {
    OpenSettingsFile(file, path, problems);
    if (firstRun) {
      ApplyMediumQuality(file.settings);
      std::string error;
      if (!SaveUserSettings(file, error)) {
        Log("No se pudieron guardar las opciones: %s", error.c_str());
      }
      // The log says the preset once the card is known (or known not to be).
    }
    const UserSettings& s = file.settings;
    StartupSettings out;
    out.maxFps = static_cast<uint32_t>(std::max(0, s.maxFps));
    out.discordPresence = s.discordPresence;
    std::copy(s.volumes.begin(), s.volumes.end(), out.volumes);
    out.language = s.language;
    out.guiScale = s.guiScale;
    return out;
  };
  doors.settingsFile = [&file] { return &file; };
}

}  // namespace

void FillShellDoors(ShellDoors& doors, SettingsFile& settings) {
  FillSettingsDoors(doors, settings);
  FillPresenceDoors(doors);
  FillWindowDoors(doors);
}

}  // namespace game
