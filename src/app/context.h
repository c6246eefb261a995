#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The records the entry function hands to play sessions and screens. They
// hold pointers, never copies: everything pointed to lives from the end of
// start-up to shutdown, so a session or a screen may keep a pointer while it
// runs.

namespace game {

struct Shell;
struct ItemContent;
struct CreatureDefs;
struct ModelRegistry;
struct SettingsFile;
struct ModsManifest;

// The values of servidor.json, used only by the dedicated server.
struct ServerConfig {
  std::string world;                  // folder name inside saves
  int maxPlayers = 7;                 // 1..7
  std::string password;               // empty: no password. Never logged, never echoed.
  std::string difficulty = "normal";  // the world's minimum difficulty
  bool pvp = false;
};

// One LAN game found on the network, as the join screen heard its
// announcement and hands it to the session: plain data, copied whole.
struct ServerModRecord {
  char name[16] = {};  // at most 15 bytes and a zero
  uint32_t hash = 0;
};
struct ServerEntry {
  uint32_t ip = 0;    // IPv4 as received: its bytes in memory order are the dotted numbers
  uint16_t port = 0;  // the game port to join
  uint32_t seed = 0;
  uint8_t players = 0;
  uint8_t maxPlayers = 0;
  char name[32] = {};  // UTF-8, at most 31 bytes and a zero; empty when the host gave none
  float age = 0.0f;    // seconds since its last announcement
  uint64_t modsHash = 0;
  uint64_t modelsHash = 0;
  uint8_t minDifficulty = 0;  // 0 none, 1 to 4
  uint8_t modCount = 0;       // at most 40
  ServerModRecord mods[40];
};

using ScreenshotFn = std::function<std::string(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height)>;

struct AppContext {
  Shell* shell = nullptr;  // window, device, font, UI batches, stars and folders
  std::vector<std::string>* problems = nullptr;
  ItemContent* itemContent = nullptr;    // items, rarities, recipes and furniture
  CreatureDefs* creatureDefs = nullptr;  // farming, fishing, combat, progression, races, skills, creatures
  ModelRegistry* models = nullptr;
  SettingsFile* settings = nullptr;
  bool noSave = false;
  // The mods manifest, scanned on first use and kept for the run.
  std::function<const ModsManifest&()> modsManifest;
  // A text for the next main menu, shown once: the last run's crash or why
  // the last session ended.
  std::string notice;
  ServerConfig* server = nullptr;
};

// Which session to start.
enum class StartMode : uint8_t { Alone = 0, Host = 1, Join = 2 };  // Host: the dedicated server too

struct GameStart {
  StartMode mode = StartMode::Alone;
  std::wstring worldPath;  // empty for a test world and when joining
  ServerEntry joinTarget;
  std::string heroName = "Jugador";
  bool restart = false;  // set when the session asked to run again
  std::string joinPassword;
};

// How a play session ended.
enum class SessionEnd : uint8_t { BackToMenus = 0, Quit = 1, RunAgain = 2 };

// What the loading screen and the front-end screens draw with.
struct ScreenContext {
  Shell* shell = nullptr;
  // Saves a captured frame beside the mods folder; returns the status text.
  ScreenshotFn screenshot;
};

}  // namespace game
