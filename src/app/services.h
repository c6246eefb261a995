#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"

// The doors through which start-up, the menu loop and shutdown reach the
// parts of the game that live above the application shell (sound, drawing,
// content, models, screens, the play session, the LAN server). The
// executable fills in what this build has; a door left empty makes its step
// say so in the log and go on without it, never skip it in silence.

namespace game {

struct LoadingScreen;

// What start-up reads of the player's settings.
struct StartupSettings {
  uint32_t maxFps = 0;
  bool discordPresence = true;
  float volumes[5] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};  // master, music, effects, creatures, environment
  std::string language = "auto";
  float guiScale = 1.0f;
};

struct HeroSummary {
  bool loaded = false;
  std::string name;
  uint32_t level = 0;
  bool fallenInHardcore = false;
};

struct SavedWorldsSummary {
  std::size_t count = 0;
  std::string firstName;  // world.json's name when it was read, else the folder name
};

struct HeroesScreenResult {
  bool created = false;
  bool chosen = false;
  std::string heroName;  // starts as the current hero
};

struct JoinScreenResult {
  uint8_t code = 0;  // 0 back, 1 join, 2 the window was closed
  LanServerRecord target;
  std::string password;
};

struct WorldsScreenResult {
  uint8_t code = 0;  // 0 back, 1 a world was chosen, 2 the window was closed
  std::wstring worldFolder;
};

struct GameServices {
  // Voxel models: --export-models writes the built-in models into mods and
  // gives the exit status.
  std::function<int()> exportModels;

  // LAN server console: the first-time questions (false when cancelled),
  // the body of the console reader thread and that of the commands-file
  // watcher; both push into ServerCommands().
  std::function<bool(const std::wstring& savesFolder, ServerConfig& config)> serverFirstTimeSetup;
  std::function<void()> serverConsoleReader;
  std::function<void(const std::wstring& commandsFile)> serverCommandsWatcher;

  // Settings: read settings.json (an empty path with --no-save: defaults,
  // nothing read or written); on a first run apply and save the "Media"
  // preset. The settings record itself goes to the AppContext.
  std::function<StartupSettings(const std::wstring& path, bool firstRun, std::vector<std::string>& problems)>
      loadSettings;
  std::function<SettingsFile*()> settingsFile;
  std::function<void(int)> setViewDistance;

  // Rich presence.
  std::function<void(bool enabled)> startPresence;
  std::function<void(const char* details)> showMenuPresence;
  std::function<void()> stopPresence;

  // Sound.
  std::function<void(const std::wstring& modsFolder, const float volumes[5])> startAudio;
  std::function<bool()> audioStarted;
  std::function<void()> stopAudio;

  // The window. createWindow gives null when it could not be made.
  std::function<PlatformWindow*(const std::wstring& title)> createWindow;
  std::function<void(PlatformWindow&)> hideWindow;
  std::function<void(PlatformWindow&, std::function<void(uint32_t, uint32_t)>)> setResizeCallback;
  std::function<void(PlatformWindow&, float guiScale)> setGuiScale;
  std::function<void(PlatformWindow&)> destroyWindow;

  // The render device, kept in `device` (owned by whoever fills these in).
  // createDevice makes the OpenGL 3.3 device, initialises it on the window
  // and hands it the graphics settings; false when that fails.
  std::unique_ptr<IRenderDevice>* device = nullptr;
  std::function<bool(PlatformWindow& window)> createDevice;
  std::function<const char*()> deviceName;
  std::function<void(uint32_t width, uint32_t height)> resizeDevice;
  std::function<bool(const GlyphFont& font)> uploadFont;
  // Frees the model meshes, shuts the device down and destroys it.
  std::function<void()> shutdownDevice;

  // Language: picks the interface language for the code (empty: Spanish
  // unless the settings say otherwise) and loads it. Answers whether the
  // interface is English.
  std::function<bool(const std::string& code, const std::wstring& modsFolder, std::vector<std::string>& problems)>
      loadLanguage;

  // The loading screen.
  std::function<LoadingScreen*(ScreenContext& screen, const std::wstring& modsFolder, bool firstRun,
                               std::vector<std::string>& problems)>
      showLoadingScreen;
  std::function<void(LoadingScreen&, const char* label, float bar)> drawLoadingScreen;
  std::function<bool(LoadingScreen&)> loadingScreenClosed;

  // Content, behind the loading screen, in three steps. The first reads the
  // item, recipe, furniture, farming, fishing, combat, progression, race
  // and skill files and the generation settings' problems, and answers the
  // number of items; the second loads the models and creatures; the third
  // uploads them. Each fills its registries into the AppContext.
  std::function<uint32_t(AppContext& app, std::vector<std::string>& problems)> loadDataFiles;
  std::function<void(AppContext& app, std::vector<std::string>& problems)> loadModels;
  std::function<void(AppContext& app)> prepareModels;

  // The mods manifest, scanned once on first use.
  std::function<const ModsManifest&()> modsManifest;

  // Heroes and saved worlds.
  std::function<std::string(const std::wstring& charactersFolder, AppContext& app)> firstHeroName;
  std::function<HeroSummary(const std::wstring& charactersFolder, const std::string& name, AppContext& app)> loadHero;
  std::function<SavedWorldsSummary(const std::wstring& savesFolder)> listSavedWorlds;

  // The front-end screens.
  std::function<MainMenuChoice(MainMenuState&)> runMainMenu;
  std::function<HeroesScreenResult(ScreenContext&, AppContext&, const std::string& hero, const std::string& message)>
      runHeroesScreen;
  std::function<bool(ScreenContext&, AppContext&)> runOptionsScreen;
  std::function<JoinScreenResult(ScreenContext&, const ModsManifest&)> runJoinScreen;
  std::function<WorldsScreenResult(ScreenContext&, const std::wstring& savesFolder, const std::string& title)>
      runWorldsScreen;

  // Screenshots from the menus: saves the frame beside the mods folder and
  // answers the status text.
  std::function<std::string(const std::wstring& modsFolder, const std::vector<uint8_t>& pixels, uint32_t width,
                            uint32_t height)>
      saveScreenshot;

  // One play session: 0 back to the menus, 1 quit, 2 run it again.
  std::function<uint8_t(AppContext&, const GameStart&)> runGame;
};

}  // namespace game
