#pragma once

// Unique creatures: named, boss-like creatures of a type with a "unique"
// block. They wake when a player provokes them at a place of their biomes
// (a trigger repeated often enough within its window) or, now and then, on
// their own near a player whose place fits them. A defeated unique keeps
// away from its region cell for some days, or until a Crimson night that
// began after its defeat; under the Crimson Moon it wakes enraged; during a
// Cosmic Storm the titans wake whatever their usual conditions.
//
// The rules come from world/uniques.json. Everything here runs on the main
// thread; the session owns the state and calls these steps.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/creature_defs/unique_defeat.h"
#include "core/vector.h"

namespace game {

struct CreatureType;
struct CreatureSystem;
struct CombatRules;
struct ItemRegistry;
struct World;

// world/uniques.json.
struct UniqueRules {
  float checkSeconds = 20.0f;
  float chanceScale = 1.0f;
  float respawnDays = 7.0f;
  float regionSize = 1024.0f;
  int32_t crimsonEvery = 8;
  float nightFrom = 19.0f;
  float nightTo = 6.0f;
  float crimsonLevelBoost = 0.5f;
  int32_t crimsonBoostMaxLevel = 110;
  std::vector<uint16_t> crimsonDoubleLoot;
  float graceMinutes = 10.0f;
  int32_t cosmicMinDanger = 110;
  float cosmicChance = 0.35f;
  float cosmicHours = 2.0f;
  float triggerRadius = 64.0f;
};

// Resets `rules` and reads the file; a missing file keeps the defaults
// silently, a bad key keeps its default with a message.
void LoadUniqueRules(const std::wstring& file, const ItemRegistry& items, UniqueRules& rules,
                     std::vector<std::string>& problems);

struct RegionCell {
  int32_t x = 0;
  int32_t z = 0;
};
RegionCell GridCellOf(float x, float z, float size);

// The night an hour belongs to (the hours after midnight belong to the
// night that began the day before) and whether it is a Crimson night.
struct CrimsonNight {
  uint32_t night = 0;
  bool inNight = false;
  bool crimson = false;
};
CrimsonNight CrimsonNightOf(uint32_t day, float hour, float nightFrom, float nightTo, int32_t crimsonEvery);

// Whether a unique may appear in a region cell on a day: a defeat there
// keeps it away for respawnDays, except on a Crimson night that began
// after the defeat's day.
bool ScheduleWindowTest(const std::vector<UniqueDefeat>& defeats, std::string_view id, int32_t cellX, int32_t cellZ,
                        uint32_t day, int32_t crimsonEvery, float hour, float respawnDays, float nightTo,
                        float nightFrom);

// The defeat of a unique in a cell: the day of its record, or a new one.
void RecordUniqueDefeat(std::vector<UniqueDefeat>& defeats, const std::string& id, int32_t regionX, int32_t regionZ,
                        uint32_t day);

// What a data file calls a biome id; ids past the table read as plains.
std::string_view UniqueBiomeKey(uint8_t biome);

// --- Triggers.

struct UniqueTrigger {
  uint32_t typeIndex = 0;
  std::string uniqueId;
  std::vector<std::string> biomes;
  uint8_t kind = 0;            // UniqueTriggerKind
  std::vector<uint16_t> what;  // blocks (break) or items; empty: any
  uint32_t required = 1;
  double windowSeconds = 300.0;
  std::vector<double> eventTimes;
};

struct UniqueTriggerSet {
  std::vector<UniqueDefeat> defeats;
  std::vector<UniqueTrigger> triggers;
};

struct TriggerQuery {
  std::string biome;
  std::string baseBiome;
  float hour = 0.0f;
  float y = 0.0f;
  uint32_t day = 0;
  int32_t regionX = 0;
  int32_t regionZ = 0;
};

enum class TriggerStatus : uint8_t { Nothing = 0, Counting = 1, Blocked = 2, Wake = 3 };

struct TriggerResult {
  uint8_t status = 0;  // TriggerStatus
  int32_t typeIndex = -1;
  uint32_t count = 0;
  uint32_t required = 0;
};

// Rebuilds the trigger list from the types. A name of `what` that resolves
// to nothing is left out with a warning; a trigger whose names all fail is
// left out entirely, since its empty list would count any event.
void ResolveUniqueTriggers(UniqueTriggerSet& set, const std::vector<CreatureType>& types, const ItemRegistry& items,
                           std::vector<std::string>& warnings);

// Counts one event of a kind at a place: the first trigger of that kind
// that takes `what` in one of its biomes.
TriggerResult CountUniqueTrigger(UniqueTriggerSet& set, uint8_t kind, uint16_t what, const TriggerQuery& query,
                                 const UniqueRules& rules, double playSeconds);

// --- Waking and spawning.

struct UniqueSpawnContext {
  const std::vector<CreatureType>* types = nullptr;
  CreatureSystem* creatures = nullptr;
  const World* world = nullptr;
  uint32_t firstBossHorde = 0;  // where the "boss:" hordes begin
  float cameraYaw = 0.0f;
  float cameraPitch = 0.0f;
  const CombatRules* combat = nullptr;
  bool crimsonMoon = false;
  const UniqueRules* rules = nullptr;
  std::vector<std::string>* messages = nullptr;  // for the HUD
};

// The site's level (its danger with a small jitter by position, never
// above the type's own level), then the unique as a creature (flyers and
// swimmers) or as the unit of its boss horde ahead of the place; enraged
// under the Crimson Moon.
bool SpawnUniqueAtSite(UniqueSpawnContext& context, uint32_t typeIndex, const Vector3& position);

struct UniqueWakeContext {
  UniqueSpawnContext spawn;
  UniqueTriggerSet* set = nullptr;
  bool lanGuest = false;
  bool paused = false;
  bool playerDead = false;
  double playSeconds = 0.0;
  Vector3 player;
  std::vector<Vector3> remotePlayers;  // the active peers
  bool uniqueFightRunning = false;     // a tracked boss fight against a unique
  float hour = 0.0f;
  uint32_t day = 0;
  bool woke = false;  // set when a unique came out
};

// A provocation of `kind` with `what` (a block or an item) at a place.
TriggerResult WakeUniqueAtSite(UniqueWakeContext& context, uint8_t kind, uint16_t what, const Vector3& position);

// --- The ambient check and the Cosmic Storm.

struct UniqueSiteQuery {
  std::string biome;
  std::string baseBiome;
  float hour = 0.0f;
  bool wet = false;
  float y = 0.0f;
  uint32_t day = 0;
  int32_t regionX = 0;
  int32_t regionZ = 0;
  bool cosmic = false;
};

// The uniques that may come out at a site on their own, in type order.
void CollectAmbientUniques(const std::vector<CreatureType>& types, const UniqueSiteQuery& query,
                           const std::vector<UniqueDefeat>& defeats, const UniqueRules& rules,
                           std::vector<uint32_t>& candidates);

// The one that comes out, or -1: during a storm the first titan without a
// roll, else one drawn at random that must pass its chance. `draw` gives
// numbers in [0, 1).
int32_t PickAmbientUnique(const std::vector<CreatureType>& types, const std::vector<uint32_t>& candidates, bool cosmic,
                          const UniqueRules& rules, const std::function<float()>& draw, bool& byStorm);

// The storm's roll of a time slot of a day: the same all through the slot.
float CosmicSlotRoll(uint32_t day, float hour, float cosmicHours);
bool CosmicStormHolds(const UniqueRules& rules, float wetness, int32_t danger, uint32_t day, float hour);

}  // namespace game
