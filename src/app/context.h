#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cstdint>

// The records the entry function hands to play sessions and screens. They
// hold pointers, never copies: everything pointed to lives from the end of
// start-up to shutdown, so a session or a screen may keep a pointer while it
// runs.

namespace game {

class PlatformWindow;
class IRenderDevice;
struct ItemRegistry;
struct Recipe;
struct FurnitureRegistry;
struct FarmingData;
struct FishingData;
struct BaseStats;
struct CombatRules;
struct ProgressionRules;
struct RaceDef;
struct SkillTree;
struct SettingsFile;
struct ModelRegistry;
struct GlyphFont;
struct UiBatch;
struct ModsManifest;

// The values of servidor.json, used only by the dedicated server.
struct ServerConfig {
  std::string world;                  // folder name inside saves
  int maxPlayers = 7;                 // 1..7
  std::string password;               // empty: no password. Never logged, never echoed.
  std::string difficulty = "normal";  // the world's minimum difficulty
  bool pvp = false;
};

// One LAN game found on the network, as the join screen hands it over.
// Plain data, copied whole.
struct LanServerRecord {
  uint32_t address = 0;  // IPv4, host byte order
  uint16_t port = 0;
  uint32_t seed = 0;
  char name[32] = {};
  uint8_t players = 0;
  uint8_t maxPlayers = 0;
  uint8_t hasPassword = 0;
};

// A star of the sky behind the menus.
struct MenuStar {
  float x = 0, y = 0, z = 0;  // unit direction, y up, never below 0.02
  float size = 0;             // 1.5 to 3.5
  float brightness = 0;       // 0.45 to 1.0
};
static_assert(sizeof(MenuStar) == 20);

using ScreenshotFn = std::function<std::string(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height)>;

struct AppContext {
  PlatformWindow* window = nullptr;
  std::unique_ptr<IRenderDevice>* device = nullptr;
  const std::wstring* modsFolder = nullptr;
  const std::wstring* baseFolder = nullptr;
  std::vector<std::string>* problems = nullptr;
  ItemRegistry* items = nullptr;
  std::vector<Recipe>* recipes = nullptr;
  FurnitureRegistry* furniture = nullptr;
  FarmingData* farming = nullptr;
  FishingData* fishing = nullptr;
  CombatRules* combatRules = nullptr;
  BaseStats* playerStats = nullptr;
  ProgressionRules* progression = nullptr;
  std::vector<RaceDef>* races = nullptr;
  std::vector<SkillTree>* skillTrees = nullptr;
  SettingsFile* settings = nullptr;
  ModelRegistry* models = nullptr;
  GlyphFont* font = nullptr;
  UiBatch* ui = nullptr;
  UiBatch* backdropUi = nullptr;
  UiBatch* overlayUi = nullptr;
  std::vector<MenuStar>* stars = nullptr;
  bool noSave = false;
  // The mods manifest, scanned on first use and kept for the run.
  std::function<const ModsManifest&()> modsManifest;
  // A text for the next main menu, shown once: the last run's crash or why
  // the last session ended.
  std::string notice;
  ServerConfig* server = nullptr;
};

struct GameStart {
  uint8_t mode = 0;        // 0 play alone, 1 host a LAN game (the dedicated server too), 2 join
  std::wstring worldPath;  // empty for a test world and when joining
  LanServerRecord joinTarget;
  std::string heroName = "Jugador";
  bool restart = false;  // set when the session asked to run again
  std::string joinPassword;
};

struct ScreenContext {
  PlatformWindow* window = nullptr;
  std::unique_ptr<IRenderDevice>* device = nullptr;
  UiBatch* backdropUi = nullptr;
  UiBatch* ui = nullptr;
  std::vector<MenuStar>* stars = nullptr;
  GlyphFont* font = nullptr;
  // Saves a captured frame beside the mods folder; returns the status text.
  ScreenshotFn screenshot;
};

struct MainMenuState {
  PlatformWindow* window = nullptr;
  std::unique_ptr<IRenderDevice>* device = nullptr;
  UiBatch* backdropUi = nullptr;
  UiBatch* ui = nullptr;
  std::vector<MenuStar>* stars = nullptr;
  GlyphFont* font = nullptr;
  std::string worldsLine;
  std::string heroLine;
  std::size_t problemCount = 0;
  bool noSave = false;
  ScreenshotFn screenshot;
  std::string notice;
  std::string message;
};

// What the player chose on the main menu. At most one flag is set; with
// none, the player chose to play in `mode`.
struct MainMenuChoice {
  bool quit = false;
  bool options = false;
  bool heroes = false;
  uint8_t mode = 0;
};
static_assert(sizeof(MainMenuChoice) == 4);

}  // namespace game
