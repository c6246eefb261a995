#pragma once

// One kind of body in the world (a wild creature, a monster, a faction
// member, a villager or the body of a playable race), as read from one file
// of the races, mobs, factions or villagers folders, and the loader that
// fills the two lists of them.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/items/effects.h"
#include "content/items/furniture.h"
#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

struct ItemRegistry;

enum class CreatureStyle : uint8_t { Biped = 0, Quadruped = 1, Hopper = 2, Flyer = 3, Insect = 4, Swim = 5 };
enum class MovementType : uint8_t { Ground = 0, Air = 1, Water = 2 };
enum class CreatureBehavior : uint8_t { Wander = 0, Flowers = 1, Trail = 2, Hover = 3 };
enum class CreatureTemper : uint8_t { Passive = 0, Defensive = 1, Hostile = 2 };
enum class FactionRole : uint8_t {
  None = 0,
  Warrior = 1,
  Shieldbearer = 2,
  Shooter = 3,
  Caster = 4,
  Leader = 5,
  Villager = 6
};
// The words of the roles 1..6 in the files' "faction.role".
inline constexpr std::array<std::string_view, 6> kFactionRoleWords = {"warrior", "shieldbearer", "shooter",
                                                                      "caster",  "leader",       "villager"};
// 2 is a pose the rig knows but no file asks for.
enum class FactionPose : uint8_t { None = 0, Gun = 1, Block = 3, Staff = 4, Slash = 5, Heavy = 6, Thrust = 7, Bow = 8 };
enum class RangedKind : uint8_t {
  None = 0,
  Arrow = 1,
  Dart = 2,
  Boulder = 3,
  Nature = 4,
  Shadow = 5,
  Lightning = 6,
  Fire = 7,
  Ice = 8
};
enum class UniqueWeather : uint8_t { Any = 0, Wet = 1, Dry = 2 };
enum class UniqueTriggerKind : uint8_t { None = 0, Break = 1, Throw = 2, Explode = 3, Altar = 4 };

inline constexpr uint16_t kNoModel = 65535;
inline constexpr uint16_t kNoItemId = 65535;
inline constexpr uint32_t kRigSlotCount = 14;
inline constexpr uint8_t kRigSlotExtra = 13;
inline constexpr uint32_t kMaxRigParts = 32;
inline constexpr uint32_t kMaxCreatureVariants = 15;
inline constexpr uint32_t kMaxBossPhases = 4;
inline constexpr uint32_t kMaxBossMinions = 4;

// Rig slots by bone name; a slot other than extra holds one part at most.
inline constexpr std::array<std::string_view, kRigSlotCount> kBoneTable = {
    "body",        "head", "hand_r", "hand_l", "foot_r",     "foot_l",     "foot_back_r",
    "foot_back_l", "tail", "wing_r", "wing_l", "foot_mid_r", "foot_mid_l", "extra"};

// Cave strata as the terrain generator numbers them: bit s of the cave mask.
struct RangedKindRow {
  std::string_view name;
  uint8_t kind;
  std::string_view projectileModel;
};
inline constexpr std::array<RangedKindRow, 8> kRangedKindTable = {{
    {"arrow", 1, "items/arrow"},
    {"dart", 2, "items/dart"},
    {"boulder", 3, "items/boulder"},
    {"nature", 4, "fx/orb_nature"},
    {"shadow", 5, "fx/orb_shadow"},
    {"lightning", 6, "fx/orb_lightning"},
    {"fire", 7, "fx/orb_fire"},
    {"ice", 8, "fx/orb_ice"},
}};

// One voxel model of a rig, copied by value.
struct RigPart {
  uint8_t bone = kRigSlotExtra;  // saddles always sit on extra
  int32_t parent = -1;           // index in `parts`, always a smaller one
  uint16_t model = kNoModel;
  uint8_t mirror = 0;
  uint8_t saddle = 0;
  float pivot[3] = {0, 0, 0};   // model voxels
  float at[3] = {0, 0, 0};      // as the file wrote it
  float offset[3] = {0, 0, 0};  // at minus the parent's at
  float rot[3] = {0, 0, 0};     // radians
};

struct CreatureLootEntry {
  uint16_t item = kNoItemId;
  uint16_t minCount = 1;
  uint16_t maxCount = 1;
  float chance = 1.0f;
};

struct BossPhase {
  float below = 0;  // share of health under which the phase holds
  float damage = 1.0f;
  float armor = 1.0f;
  float speed = 1.0f;
  std::string say;
  std::vector<HitEffect> effects;
};

// A colour choice offered when a hero of this race is made.
struct AppearanceOption {
  std::string id;
  std::string name;
  std::vector<uint8_t> indices;  // palette indices 1..255
  std::vector<std::string> choiceNames;
  std::vector<uint32_t> choiceColors;  // bytes in memory: red, green, blue, 255
};

struct CreatureType {
  // identity
  std::string id;
  std::string name;
  std::string description;
  // body
  uint8_t style = 0;  // CreatureStyle
  float voxelSize = 0.1f;
  std::vector<RigPart> parts;
  std::array<int32_t, kRigSlotCount> partOfBone = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // movement
  float speed = 3.0f;
  float width = 0.8f;
  float height = 0.9f;
  uint8_t movementType = 0;  // MovementType
  uint8_t behavior = 0;      // CreatureBehavior
  uint8_t temper = 0;        // CreatureTemper
  uint8_t swimmer = 0;
  float floatDepth = 0.7f;
  float depthMin = 1.0f;
  float depthMax = 8.0f;
  float flyHeightMin = 0.8f;
  float flyHeightMax = 2.5f;
  // spawn
  int32_t spawnCount = 2;
  int32_t spawnGroup = 1;
  float spawnHourFrom = 0.0f;
  float spawnHourTo = 24.0f;
  uint64_t spawnBiomes = ~uint64_t{0};
  uint8_t spawnCaves = 0;
  float temperatureMin = -1.0f;
  float temperatureMax = 1.0f;
  float humidityMin = -1.0f;
  float humidityMax = 1.0f;
  // look
  float drawDistance = 64.0f;
  float flapRate = 8.0f;
  float flapAngle = 1.0f;
  uint32_t haloColor = 0;  // 0xRRGGBB
  float haloSize = 0.0f;
  float haloPulse = 0.5f;
  // boss abilities
  uint8_t bossLeap = 1;
  uint8_t bossDemolish = 1;
  std::vector<std::string> bossMinions;
  // faction
  std::string factionId;
  uint8_t factionRole = 0;  // FactionRole
  uint8_t factionPose = 0;  // FactionPose
  uint16_t rightHandModel = kNoModel;
  float rightGrip[3] = {0, 0, 0};
  uint16_t leftHandModel = kNoModel;
  float leftGrip[3] = {0, 0, 0};
  uint8_t rangedKind = 0;  // RangedKind
  float rangedRange = 0.0f;
  uint16_t projectileModel = kNoModel;
  // combat
  BaseStats stats;  // health 30, armor 0, damage 5, regen 0, level 1
  std::vector<CreatureLootEntry> loot;
  std::vector<std::string> tags;
  std::vector<HitEffect> effects;
  // boss
  uint8_t isBoss = 0;
  std::string bossTitle;
  float bossScale = 1.5f;
  float bossRadius = 48.0f;
  std::vector<BossPhase> bossPhases;
  // tame
  uint8_t tameable = 0;
  uint16_t tameFoodItem = kNoItemId;
  std::string tameFood;
  uint8_t tameBites = 1;
  uint8_t mountable = 0;
  float mountSpeed = 1.8f;
  float mountJump = 1.0f;
  float mountSeat = 1.0f;
  // unique
  uint8_t isUnique = 0;
  std::vector<std::string> uniqueBiomes;
  float uniqueHourFrom = -1.0f;
  float uniqueHourTo = -1.0f;
  uint8_t uniqueWeather = 0;  // UniqueWeather
  float uniqueYMin = -1000000000.0f;
  float uniqueYMax = 1000000000.0f;
  float uniqueChance = 0.15f;
  uint8_t uniqueTrigger = 0;  // UniqueTriggerKind
  std::vector<std::string> uniqueTriggerWhat;
  int32_t uniqueTriggerCount = 1;
  float uniqueTriggerMinutes = 5.0f;
  uint8_t uniqueTriggerOnly = 1;
  uint8_t uniqueCosmic = 0;
  // appearance
  std::vector<AppearanceOption> appearance;
  // rig: entry 0 the model of every part in part order, entry k colour variant k
  std::vector<std::vector<uint16_t>> variantModels;
};

// What the creature files need of the voxel-model registry: models by name
// and recoloured copies. The model subsystem fills these in; until then the
// start-up hands over a registry that knows no model at all.
struct ModelRegistryAccess {
  // The model id of a name (the mirror flag added), loading it when needed.
  // A name that exists nowhere costs the registry's own message on the list
  // and gives an id not below modelCount().
  std::function<uint16_t(std::string_view name, uint8_t mirror, data::ProblemList& problems)> loadModel;
  // A new entry copying a model with palette entries replaced in order; an
  // id outside the registry comes back unchanged.
  std::function<uint16_t(uint16_t model, uint8_t mirror, const std::vector<MaterialColor>& colors)> addVariant;
  std::function<uint32_t()> modelCount;
  // Voxels along x, y (up) and z.
  std::function<std::array<int32_t, 3>(uint16_t model)> modelSize;
};

// Index of the first type with exactly this id, -1 when none.
int32_t FindCreatureTypeIndex(const std::vector<CreatureType>& list, std::string_view id);

// Every *.json of the folder in name order, one type per file, appended to
// `list`; a file that cannot be read, parsed or accepted costs one message
// and adds nothing. `items` is null for the race bodies: their loot is not
// read and their taming food stays text.
void LoadCreatureTypesFolder(std::vector<CreatureType>& list, const std::wstring& folder,
                             const ModelRegistryAccess& registry, data::ProblemList& problems,
                             const ItemRegistry* items);

// Fills `type` (holding the defaults) from a file's root. False with the one
// fatal message, without the file name, in `error`; warnings go straight
// onto `problems`.
bool ParseCreatureDef(const data::JsonValue& json, const ModelRegistryAccess& registry, CreatureType& type,
                      std::string& error, data::ProblemList& problems, const ItemRegistry* items);

// The `loot` list; bad entries are left out with a warning.
void ParseCreatureLoot(const data::JsonValue& list, const ItemRegistry& items, std::vector<CreatureLootEntry>& loot,
                       const CreatureType& type, data::ProblemList& problems);

// Small readers the creature file shares between its blocks.
bool ReadUnitRange(const data::JsonValue& object, std::string_view key, float& min, float& max);
bool ParseHexColour(std::string_view text, uint8_t rgba[4]);
bool RigSlotIndex(std::string_view name, uint8_t& slot);
bool ReadOffset3(const data::JsonValue& object, std::string_view key, float xyz[3], bool required);
bool CheckBossNumber(const data::JsonValue& object, std::string_view key, float& value, std::string& error, double min,
                     double max);
bool ReadTameNumber(const data::JsonValue& object, std::string_view key, float& value, std::string& error, double min,
                    double max);
bool ReadUniqueRange(const data::JsonValue& object, std::string_view key, float& from, float& to, std::string& error,
                     double min, double max);

}  // namespace game
