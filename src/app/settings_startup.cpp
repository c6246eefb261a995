/*
 * Connects the start-up callbacks for loading settings, handing out their record and storing the
 * view distance to one shared SettingsFile, so a change made through one is seen by the others.
 */
#include "app/settings_startup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/services.h"
#include "app/settings.h"
#include "core/log.h"

namespace game {

void UseSettingsFile(GameServices& services, SettingsFile& file) {
  services.loadSettings = [&file](const std::wstring& path, bool firstRun, std::vector<std::string>& problems) {
    OpenSettingsFile(file, path, problems);
    // The preset goes on after the file is opened, so it overrides what was read. A failed save is
    // only logged: the values returned below still carry the preset.
    if (firstRun) {
      ApplyMediumQuality(file.settings);
      std::string error;
      if (!SaveUserSettings(file, error)) {
        Log("No se pudieron guardar las opciones: %s", error.c_str());
      }
      Log("Primer arranque: %s -> preset %s", "tarjeta desconocida", "Media");
    }
    const UserSettings& s = file.settings;
    StartupSettings out;
    // Clamped before the cast, since -1 would wrap to a huge unsigned value; it becomes 0.
    out.maxFps = static_cast<uint32_t>(std::max(0, s.maxFps));
    out.discordPresence = s.discordPresence;
    std::copy(s.volumes.begin(), s.volumes.end(), out.volumes);
    out.language = s.language;
    out.guiScale = s.guiScale;
    return out;
  };
  services.settingsFile = [&file] { return &file; };
  services.setViewDistance = [&file](int distance) { file.settings.viewDistance = distance; };
}

}  // namespace game
