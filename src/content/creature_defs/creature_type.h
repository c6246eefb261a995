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
#include "core/types.h"

namespace game {

struct ItemRegistry;

enum class CreatureStyle : u8 { Biped = 0, Quadruped = 1, Hopper = 2, Flyer = 3, Insect = 4, Swim = 5 };
enum class MovementType : u8 { Ground = 0, Air = 1, Water = 2 };
enum class CreatureBehavior : u8 { Wander = 0, Flowers = 1, Trail = 2, Hover = 3 };
enum class CreatureTemper : u8 { Passive = 0, Defensive = 1, Hostile = 2 };
enum class FactionRole : u8 { None = 0, Warrior = 1, Shieldbearer = 2, Shooter = 3, Caster = 4, Leader = 5, Villager = 6 };
// 2 is a pose the rig knows but no file asks for.
enum class FactionPose : u8 { None = 0, Gun = 1, Block = 3, Staff = 4, Slash = 5, Heavy = 6, Thrust = 7, Bow = 8 };
enum class RangedKind : u8 {
  None = 0, Arrow = 1, Dart = 2, Boulder = 3, Nature = 4, Shadow = 5, Lightning = 6, Fire = 7, Ice = 8
};
enum class UniqueWeather : u8 { Any = 0, Wet = 1, Dry = 2 };
enum class UniqueTriggerKind : u8 { None = 0, Break = 1, Throw = 2, Explode = 3, Altar = 4 };

inline constexpr u16 kNoModel = 65535;
inline constexpr u16 kNoItemId = 65535;
inline constexpr u32 kRigSlotCount = 14;
inline constexpr u8 kRigSlotExtra = 13;
inline constexpr u32 kMaxRigParts = 32;
inline constexpr u32 kMaxCreatureVariants = 15;
inline constexpr u32 kMaxBossPhases = 4;
inline constexpr u32 kMaxBossMinions = 4;

// Rig slots by bone name; a slot other than extra holds one part at most.
inline constexpr std::array<std::string_view, kRigSlotCount> kBoneTable = {
    "body",        "head", "hand_r", "hand_l", "foot_r", "foot_l",     "foot_back_r",
    "foot_back_l", "tail", "wing_r", "wing_l", "foot_mid_r", "foot_mid_l", "extra"};

// Cave strata as the terrain generator numbers them: bit s of the cave mask.
struct RangedKindRow {
  std::string_view name;
  u8 kind;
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
  u8 bone = kRigSlotExtra;  // saddles always sit on extra
  i32 parent = -1;          // index in `parts`, always a smaller one
  u16 model = kNoModel;
  u8 mirror = 0;
  u8 saddle = 0;
  f32 pivot[3] = {0, 0, 0};   // model voxels
  f32 at[3] = {0, 0, 0};      // as the file wrote it
  f32 offset[3] = {0, 0, 0};  // at minus the parent's at
  f32 rot[3] = {0, 0, 0};     // radians
};

struct CreatureLootEntry {
  u16 item = kNoItemId;
  u16 minCount = 1;
  u16 maxCount = 1;
  f32 chance = 1.0f;
};

struct BossPhase {
  f32 below = 0;  // share of health under which the phase holds
  f32 damage = 1.0f;
  f32 armor = 1.0f;
  f32 speed = 1.0f;
  std::string say;
  std::vector<HitEffect> effects;
};

// A colour choice offered when a hero of this race is made.
struct AppearanceOption {
  std::string id;
  std::string name;
  std::vector<u8> indices;  // palette indices 1..255
  std::vector<std::string> choiceNames;
  std::vector<u32> choiceColors;  // bytes in memory: red, green, blue, 255
};

struct CreatureType {
  // identity
  std::string id;
  std::string name;
  std::string description;
  // body
  u8 style = 0;  // CreatureStyle
  f32 voxelSize = 0.1f;
  std::vector<RigPart> parts;
  std::array<i32, kRigSlotCount> partOfBone = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  // movement
  f32 speed = 3.0f;
  f32 width = 0.8f;
  f32 height = 0.9f;
  u8 movementType = 0;  // MovementType
  u8 behavior = 0;      // CreatureBehavior
  u8 temper = 0;        // CreatureTemper
  u8 swimmer = 0;
  f32 floatDepth = 0.7f;
  f32 depthMin = 1.0f;
  f32 depthMax = 8.0f;
  f32 flyHeightMin = 0.8f;
  f32 flyHeightMax = 2.5f;
  // spawn
  i32 spawnCount = 2;
  i32 spawnGroup = 1;
  f32 spawnHourFrom = 0.0f;
  f32 spawnHourTo = 24.0f;
  u64 spawnBiomes = ~u64{0};
  u8 spawnCaves = 0;
  f32 temperatureMin = -1.0f;
  f32 temperatureMax = 1.0f;
  f32 humidityMin = -1.0f;
  f32 humidityMax = 1.0f;
  // look
  f32 drawDistance = 64.0f;
  f32 flapRate = 8.0f;
  f32 flapAngle = 1.0f;
  u32 haloColor = 0;  // 0xRRGGBB
  f32 haloSize = 0.0f;
  f32 haloPulse = 0.5f;
  // boss abilities
  u8 bossLeap = 1;
  u8 bossDemolish = 1;
  std::vector<std::string> bossMinions;
  // faction
  std::string factionId;
  u8 factionRole = 0;  // FactionRole
  u8 factionPose = 0;  // FactionPose
  u16 rightHandModel = kNoModel;
  f32 rightGrip[3] = {0, 0, 0};
  u16 leftHandModel = kNoModel;
  f32 leftGrip[3] = {0, 0, 0};
  u8 rangedKind = 0;  // RangedKind
  f32 rangedRange = 0.0f;
  u16 projectileModel = kNoModel;
  // combat
  BaseStats stats;  // health 30, armor 0, damage 5, regen 0, level 1
  std::vector<CreatureLootEntry> loot;
  std::vector<std::string> tags;
  std::vector<HitEffect> effects;
  // boss
  u8 isBoss = 0;
  std::string bossTitle;
  f32 bossScale = 1.5f;
  f32 bossRadius = 48.0f;
  std::vector<BossPhase> bossPhases;
  // tame
  u8 tameable = 0;
  u16 tameFoodItem = kNoItemId;
  std::string tameFood;
  u8 tameBites = 1;
  u8 mountable = 0;
  f32 mountSpeed = 1.8f;
  f32 mountJump = 1.0f;
  f32 mountSeat = 1.0f;
  // unique
  u8 isUnique = 0;
  std::vector<std::string> uniqueBiomes;
  f32 uniqueHourFrom = -1.0f;
  f32 uniqueHourTo = -1.0f;
  u8 uniqueWeather = 0;  // UniqueWeather
  f32 uniqueYMin = -1000000000.0f;
  f32 uniqueYMax = 1000000000.0f;
  f32 uniqueChance = 0.15f;
  u8 uniqueTrigger = 0;  // UniqueTriggerKind
  std::vector<std::string> uniqueTriggerWhat;
  i32 uniqueTriggerCount = 1;
  f32 uniqueTriggerMinutes = 5.0f;
  u8 uniqueTriggerOnly = 1;
  u8 uniqueCosmic = 0;
  // appearance
  std::vector<AppearanceOption> appearance;
  // rig: entry 0 the model of every part in part order, entry k colour variant k
  std::vector<std::vector<u16>> variantModels;
};

// What the creature files need of the voxel-model registry: models by name
// and recoloured copies. The model subsystem fills these in; until then the
// start-up hands over a registry that knows no model at all.
struct ModelRegistryAccess {
  // The model id of a name (the mirror flag added), loading it when needed.
  // A name that exists nowhere costs the registry's own message on the list
  // and gives an id not below modelCount().
  std::function<u16(std::string_view name, u8 mirror, data::ProblemList& problems)> loadModel;
  // A new entry copying a model with palette entries replaced in order; an
  // id outside the registry comes back unchanged.
  std::function<u16(u16 model, u8 mirror, const std::vector<MaterialColor>& colors)> addVariant;
  std::function<u32()> modelCount;
  // Voxels along x, y (up) and z.
  std::function<std::array<i32, 3>(u16 model)> modelSize;
};

// Index of the first type with exactly this id, -1 when none.
i32 FindCreatureTypeIndex(const std::vector<CreatureType>& list, std::string_view id);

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
bool ReadUnitRange(const data::JsonValue& object, std::string_view key, f32& min, f32& max);
bool ParseHexColour(std::string_view text, u8 rgba[4]);
bool RigSlotIndex(std::string_view name, u8& slot);
bool ReadOffset3(const data::JsonValue& object, std::string_view key, f32 xyz[3], bool required);
bool CheckBossNumber(const data::JsonValue& object, std::string_view key, f32& value, std::string& error, f64 min,
                     f64 max);
bool ReadTameNumber(const data::JsonValue& object, std::string_view key, f32& value, std::string& error, f64 min,
                    f64 max);
bool ReadUniqueRange(const data::JsonValue& object, std::string_view key, f32& from, f32& to, std::string& error,
                     f64 min, f64 max);

}  // namespace game
