#pragma once

// Saving a play session: the hero file of the player's hero and the files
// of the world folder, in one synchronous call with a reason. The session
// builds one SaveContext when it starts; every field points at state the
// session owns and keeps alive while it runs, so a save always writes what
// is current. The result shows on the session's notice line: the reason on
// success, "No se pudo guardar: " and why otherwise (and always in the
// log, for the dedicated server has no window).
//
// Order: hero file, a LAN guest's own map, map.bin, region files and
// world.json, furniture.json, agua.bin, crops.json, boats.json,
// players.json. A failing world file stops the save (the files after it
// keep their old contents), except agua.bin when it is only refused because
// a damaged water file could not be moved aside: then the water state alone
// is skipped, with a log line.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/farming.h"
#include "content/creature_defs/skill_tree.h"
#include "content/items/item_registry.h"
#include "economy/errands.h"
#include "persist/boats_file.h"
#include "persist/furniture_file.h"
#include "persist/kept_entries.h"
#include "persist/players_file.h"
#include "persist/world_info.h"
#include "persist/world_map.h"
#include "player/hero.h"
#include "session/support/world_clock.h"
#include "world/edits.h"
#include "world/water.h"

namespace game {

// The reasons a save is made with; on success the reason is the notice.
inline constexpr char kSaveReasonAutosave[] = "Guardado automático";
inline constexpr char kSaveReasonPlayer[] = "Partida guardada";
inline constexpr char kSaveReasonServer[] = "orden save del servidor";
inline constexpr char kSaveReasonFaultReport[] = "Informe de un fallo";
inline constexpr char kSaveReasonHardcoreDeath[] = "Tu personaje ha caído para siempre";
inline constexpr char kSaveReasonBackground[] = "Guardado al pasar a segundo plano";
// Shown instead of saving in a session started with --no-save.
inline constexpr char kNoSaveNotice[] = "Esta sesión no guarda (arrancada con --no-save)";

// What the save reads of one live vehicle. The vehicle system fills these
// when it arrives.
struct LiveVehicleView {
  uint32_t id = 0;
  uint32_t definition = 0;  // index into the vehicle definitions
  float x = 0, y = 0, z = 0;
  float yaw = 0;
  bool aiDriven = false;  // raiders' balloons, raid minecarts, travelling carriages: never saved
};

struct BoatSources {
  // The live vehicles in list order, and the definitions' ids by index.
  std::function<void(std::vector<LiveVehicleView>&)> liveVehicles;
  const std::vector<std::string>* vehicleTypes = nullptr;
  // Vehicle id -> cargo key: the cargo is the container at
  // (key & 0xFFFFFF, 60000, key >> 24) of the object index.
  const std::unordered_map<uint32_t, uint32_t>* cargoByVehicle = nullptr;
  // boats.json entries the session did not place in the world at start.
  const std::vector<BoatRecord>* keptAside = nullptr;
};

struct SaveContext {
  // Who may be written. A file the session could not read at start is never
  // written by its saves.
  bool heroSaveAllowed = true;   // false with --no-save, on the server, or a refused hero file
  bool worldSaveAllowed = true;  // false with --no-save, as a LAN guest, or a refused world.json
  bool furnitureSaveAllowed = true;
  bool cropsSaveAllowed = true;
  bool boatsSaveAllowed = true;
  bool mapSaveAllowed = true;  // false when a damaged map.bin could not be moved aside
  bool lanGuest = false;       // set for good once the session is a LAN guest

  // The hero.
  std::string heroName;
  const std::vector<CreatureType>* creatureTypes = nullptr;
  uint32_t raceTypeIndex = 0;
  // The hero as loaded: its looks, the stacks it carried aside and the
  // entries of unknown items are saved from here.
  Hero* loadedHero = nullptr;
  const Inventory* liveInventory = nullptr;
  const ItemStack* heldStack = nullptr;  // on the pointer in the inventory panel
  const ItemRegistry* itemRegistry = nullptr;
  std::function<void(std::vector<ItemStack>&)> stallStacks;  // what is listed on the stall, in order
  // Work the saved bag must already hold (the open forge's voxels in its
  // weapon), written into the copy that is saved, never into the live bag.
  std::function<void(Inventory&)> unfinishedWork;
  const int32_t* level = nullptr;
  const uint64_t* xp = nullptr;
  const std::map<std::string, std::vector<uint32_t>>* skillRanks = nullptr;  // tree id -> rank per node
  const std::vector<SkillTree>* skillTrees = nullptr;
  const std::vector<HeroSkillTree>* keptSkills = nullptr;  // trees this session does not know
  const uint64_t* biomeMask = nullptr;                     // bit i: biome row i discovered
  const std::vector<std::string>* keptBiomes = nullptr;    // biome ids not in the table
  const std::vector<std::string>* eatenIds = nullptr;
  const std::map<std::string, uint64_t>* journalCounters = nullptr;
  const std::vector<std::string>* guideDone = nullptr;
  const bool* guideHidden = nullptr;
  const std::vector<std::string>* achievementIds = nullptr;
  const std::string* heroTitle = nullptr;
  const std::vector<AcceptedErrand>* liveErrands = nullptr;
  const uint8_t* difficultyIndex = nullptr;  // 0 peaceful .. 4 hardcore
  const bool* heroFallen = nullptr;
  const HeroPet* livePet = nullptr;
  const HeroPet* storedPet = nullptr;  // the hero file's pet until the session takes it
  std::wstring charactersFolder;

  // A LAN guest's own copy of the host's map.
  std::wstring guestMapPath;
  const WorldMap* worldMap = nullptr;

  // The world.
  WorldInfo* worldInfo = nullptr;  // updated in place by each save
  const WorldClock* sessionClock = nullptr;
  const std::vector<UniqueDefeat>* slainUniques = nullptr;
  const std::unordered_map<uint64_t, std::vector<uint16_t>>* clearedDungeons = nullptr;
  const double* secondsPlayed = nullptr;
  const float* playerPosition = nullptr;  // three floats
  const float* playerView = nullptr;      // yaw, pitch
  const std::vector<uint64_t>* discoveredKeys = nullptr;
  const bool* bedSet = nullptr;
  const int32_t* bedBlock = nullptr;  // three
  const std::vector<PlayerBounty>* liveBounties = nullptr;
  std::wstring worldFolder;
  const EditLog* edits = nullptr;
  const ObjectIndex* objects = nullptr;
  const CropMap* crops = nullptr;
  const WaterState* water = nullptr;
  const std::vector<CropDef>* cropDefs = nullptr;
  BoatSources boatSources;
  // What the files held that this game cannot place, written back; and the
  // damaged region files left in place, never written over.
  KeptWorldEntries* kept = nullptr;
  std::vector<std::wstring>* damagedRegions = nullptr;

  // The session's notice line.
  std::string* noticeText = nullptr;
  float* noticeSeconds = nullptr;
};

// The hero record a save writes, built from the live session.
Hero BuildHeroSnapshot(const SaveContext& ctx);

// The vehicles boats.json keeps: live ones not driven by the game, with
// their cargo, then the entries kept aside at start.
void CollectSaveRecords(std::vector<BoatRecord>& boats, const BoatSources& sources, const ObjectIndex* objects);

// Saves everything the context allows; never throws for an ordinary
// failure. True when it succeeded (or had nothing it may write).
bool SaveGame(SaveContext& ctx, const std::string& reason);

// The handler the session puts in the window's background slot.
std::function<void()> MakeSaveOnBackground(const bool& noSave, SaveContext& ctx);

// Empties the slot that holds the background handler when the session ends,
// also when it ends by an exception.
struct BackgroundCallbackGuard {
  std::function<void()>* slot = nullptr;
  explicit BackgroundCallbackGuard(std::function<void()>* s) : slot(s) {}
  BackgroundCallbackGuard(const BackgroundCallbackGuard&) = delete;
  BackgroundCallbackGuard& operator=(const BackgroundCallbackGuard&) = delete;
  ~BackgroundCallbackGuard() {
    if (slot != nullptr) *slot = nullptr;
  }
};

}  // namespace game
