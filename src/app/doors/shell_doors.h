#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace game {

class PlatformWindow;
struct SettingsFile;

// What start-up reads of the player's settings.
struct StartupSettings {
  uint32_t maxFps = 0;
  bool discordPresence = true;
  float volumes[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // master, music, effects, creatures, environment
  std::string language = "auto";
  float guiScale = 1.0f;
};

// The shell's own doors: the settings file, rich presence and the window.
struct ShellDoors {
  // Reads settings.json (an empty path with --no-save: defaults, nothing
  // read or written); on a first run applies and saves the "Media" preset.
  // The settings record itself goes to the AppContext.
  std::function<StartupSettings(const std::wstring& path, bool firstRun, std::vector<std::string>& problems)>
      loadSettings;
  std::function<SettingsFile*()> settingsFile;

  std::function<void(bool enabled)> startPresence;
  std::function<void(const char* details)> showMenuPresence;
  std::function<void()> stopPresence;

  // createWindow gives null when it could not be made.
  std::function<PlatformWindow*(const std::wstring& title)> createWindow;
  std::function<void(PlatformWindow&)> hideWindow;
  std::function<void(PlatformWindow&, std::function<void(uint32_t, uint32_t)>)> setResizeCallback;
  std::function<void(PlatformWindow&, float guiScale)> setGuiScale;
  std::function<void(PlatformWindow&)> destroyWindow;
};

// The window (its creation, hiding for the server, resize callback,
// interface scale and destruction), rich presence (start, the menu's
// activity, stop) and the settings file, which must outlive the run.
void FillShellDoors(ShellDoors& doors, SettingsFile& settings);

}  // namespace game
