#pragma once

// Hordes: crowds of up to thousands of light units that pour toward the
// players (incursions, dungeon defenders, boss escorts). A unit is not a
// Creature record: it lives in the HordeSystem with its own small record,
// its own random state and a shared movement (a floor grid and a flow field
// around the local player instead of a path per unit), so that thousands of
// them cost a few milliseconds a step. Units share the creature types, the
// combat statistics and the id space with the creatures: a unit's id is
// negative (bit 31 set, bits 16..30 the spawn that made it, bits 0..15 its
// index in the unit list), so hits, queries and drawing treat it like a
// creature and a stale id never reaches a reused record.
//
// Which creatures make up a horde is data (one file per horde under
// horde/hordes), and how hordes behave is tuned by horde/rules.json.
// Everything here runs on the main thread inside the fixed step.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/combat_stats.h"
#include "core/json.h"
#include "core/vector.h"
#include "models/rig_pose.h"

namespace game {

struct World;
struct CreatureType;
struct PlayerHitRequest;

inline constexpr uint32_t kHordeRandomSeed = 0x2468ACE1u;
inline constexpr uint16_t kNoFloor = 0x8000;
inline constexpr uint16_t kUnreached = 0xFFFF;
inline constexpr uint32_t kUnitGridSide = 256;  // the unit grid wraps every 256 blocks

// Units of a horde at a level: one pair of the rules' countByLevel list.
struct HordeCountPoint {
  int32_t level = 1;
  float units = 1.0f;
};

// The tuning of horde/rules.json, with the game's defaults.
struct HordeRules {
  std::vector<HordeCountPoint> countByLevel{{1, 20.0f}, {500, 600.0f}};
  uint32_t maxUnits = 4000;
  float spawnDistance = 26.0f, spawnSpread = 10.0f, speedJitter = 0.15f, veteranChance = 0.05f;
  float reach = 1.7f, attackInterval = 1.3f, windup = 0.35f, rangedInterval = 2.4f;
  float rangedWindup = 0.75f, rangeFactor = 0.85f, separation = 0.8f, pushStrength = 5.0f;
  int32_t fieldRadius = 48;
  float fieldRefresh = 0.3f, floorRefresh = 2.0f;
  int32_t seekDistance = 3;
  float farDistance = 48.0f, farStep = 0.1f, drawDistance = 96.0f, animDistance = 40.0f;
  float roomCap = 30.0f, bossEscort = 0.5f;
  float spawnClearance = 5.0f;
};

struct HordeUnitDef {
  std::string mob;
  uint32_t typeIndex = 0;
  float weight = 1.0f;
  int32_t fromLevel = 1;
};

struct Horde {
  std::string id;
  std::string name;
  float countScale = 1.0f;
  std::vector<HordeUnitDef> units;
};

struct HordeUnit {
  Vector3 position;  // feet
  Vector3 velocity;
  Vector3 knockback;
  float verticalSpeed = 0.0f;
  float yaw = 0.0f;
  float speed = 3.4f;
  float scale = 1.0f;
  float width = 0.7f, height = 1.75f;  // the type's, times scale
  float range = 0.0f;                  // 0 for melee units
  float attackCooldown = 0.0f;
  float windUp = 0.0f;
  float attackTimer = 0.0f;
  float farTime = 0.0f;
  float blockLight = 0.0f, skyLight = 1.0f;
  float lightTimer = 0.0f;
  float sightTimer = 0.0f;
  float animTime = 0.0f;
  int32_t id = 0;
  int32_t typeIndex = -1;
  uint32_t variant = 0;
  uint32_t tag = 0;  // the caller's mark of the event that made the unit
  CombatStats stats;
  uint8_t removed = 1;
  uint8_t inSight = 0;
  uint8_t attackStarted = 0;  // one-shot: the main drawing pass clears it
  Vector3 netTarget;
  float netAge = 0.0f;
  RigAnimState anim;
  RigPose pose;

  HordeUnit();
};

// A ranged unit's shot, launched as a creature projectile at the end of the
// horde pass.
struct HordeShotRequest {
  int32_t shooterId = 0;
  uint32_t typeIndex = 0;
  float damage = 0.0f;
  int32_t level = 1;
  float x = 0.0f, y = 0.0f, z = 0.0f;  // the shooter's feet
  float yaw = 0.0f;
  float scale = 1.0f;
};

struct HordeSystem : HordeRules {
  std::vector<Vector3> players;  // the remote players, copied at every horde pass
  std::vector<Horde> hordes;
  const CombatRules* rules = nullptr;
  const std::vector<CreatureType>* types = nullptr;
  std::vector<HordeUnit> units;  // live and removed records; never erased
  uint32_t spawnCounter = 0;
  uint32_t liveUnits = 0;
  uint32_t drawnUnits = 0, drawFrame = 0;
  float passTime = 0.0f;
  float drawTime = 0.0f;
  uint32_t shadowDrawnUnits = 0;
  float shadowDrawTime = 0.0f;
  uint32_t random = kHordeRandomSeed;

  // Movement: the floor grid and flow field around the local player, and
  // the per-block lists of units.
  int32_t gridSide = 0;
  int32_t gridX0 = 0, gridZ0 = 0, gridY0 = 0;
  std::vector<uint16_t> floorGrid;
  std::vector<uint16_t> flowField;
  std::vector<uint32_t> queue;
  float flowTimer = 0.0f;
  float gridTimer = 0.0f;
  uint8_t gridValid = 0;
  std::vector<int32_t> cellHeads;
  std::vector<int32_t> nextUnit;
  std::vector<uint32_t> touchedCells;
  int32_t neighbourRadius = 1;
  std::vector<HordeShotRequest> shotRequests;
  std::vector<uint32_t> strikes;  // units whose blow landed this pass, for their sounds

  // One xorshift32 draw in [0, 1).
  float Random();

  // --- Definitions and spawning (horde_spawn.cpp).
  int32_t FindHorde(std::string_view id) const;
  uint32_t SpawnHorde(const World& world, const std::vector<CreatureType>& types, const CombatRules* rules,
                      const Vector3& centre, const Vector3& player, int32_t hordeIndex, int32_t level, uint32_t count,
                      uint32_t tag, float radius);
  uint32_t SpawnAhead(const World& world, const std::vector<CreatureType>& types, const CombatRules* rules,
                      const Vector3& point, uint32_t hordeIndex, int32_t level, uint32_t count, float dirX, float dirZ);
  // Every unit is removed; the definitions and the movement data stay.
  void DropUnits();

  // --- Queries (horde_spawn.cpp).
  // The unit of a live id; null for positive, out-of-range, removed and
  // stale ids.
  HordeUnit* FindUnit(int32_t id);
  const HordeUnit* FindUnit(int32_t id) const;
  bool CenterOf(int32_t id, Vector3& out) const;
  void CollectInRadius(const Vector3& point, std::vector<int32_t>& out, float radius) const;
  // Removes a unit that died (its record is kept for a later spawn).
  void RemoveUnit(HordeUnit& unit);

  // --- Movement (horde_movement.cpp).
  void BuildFloorGrid(const World& world, const Vector3& player);
  void BuildFlowField(const Vector3& player);
  void BuildUnitGrid();
  void SeparateUnits(const World& world, const Vector3& player);
  bool IsUnitAhead(uint32_t index, float dirX, float dirZ) const;
  static void MoveUnit(const World& world, HordeUnit& unit, float dx, float dz);

  // --- One unit's step (horde_unit.cpp).
  void UpdateUnit(uint32_t index, const World& world, const Vector3& target, std::vector<PlayerHitRequest>& hits,
                  std::vector<HordeShotRequest>& shots, float dt);
};

// The standing height of a unit n cells tall at column (x, z) near block
// height y: a step up onto the block at y, or the first floor below it.
bool FindFreeSpaceAbove(const World& world, int32_t x, int32_t z, int32_t y, int32_t& floorOut, int32_t n);

// The cells a unit of this height needs open above its feet.
int32_t UnitCells(float height);
// Open for units: passable or foliage.
bool IsOpenForUnits(uint8_t block);

// --- Files (horde_files.cpp).

// A number member in [min, max] stored into `out`; an absent member (or no
// object) keeps `out` and is fine. Anything else adds
// "<file>: '<key>' debe ser un número entre <min> y <max>" (bounds as %g
// prints them) and returns false.
bool CheckedNumberMessage(const data::JsonValue& object, const char* key, float& out, const std::string& file,
                          std::vector<std::string>& problems, double min, double max);

// Every *.json of the folder, in name order: one horde each. A bad file is
// rejected whole with one message; the good ones are appended to `hordes`.
void LoadHordes(const std::wstring& folder, const std::vector<CreatureType>& types, std::vector<Horde>& hordes,
                std::vector<std::string>& problems);

// Reads horde/rules.json into `rules` only when the whole file is valid;
// every bad value is reported.
void LoadHordeRules(const std::wstring& file, HordeRules& rules, std::vector<std::string>& problems);
// The same from a text already read, for tests and fuzzing.
void ParseHordeRules(std::string_view text, HordeRules& rules, std::vector<std::string>& problems);
// One horde file's text; true when it was accepted and appended.
bool ParseHordeFile(std::string_view text, const std::string& prefix, const std::vector<CreatureType>& types,
                    std::vector<Horde>& hordes, std::vector<std::string>& problems);

}  // namespace game
