#pragma once

// The creatures of one play session: every record, whether dormant, awake,
// dead or free, lives in one growing vector owned by the CreatureSystem,
// together with the shots, the flying body parts of the dead and the hit
// requests that the session applies to the players after each step.
//
// Everything here runs on the main thread, inside the fixed step of 1/60 s
// or the frame's drawing. One xorshift32 state feeds every random choice,
// in a fixed order, so the same seed and the same inputs give the same
// creatures on every machine.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "audio/sound_ids.h"
#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"
#include "core/camera.h"
#include "core/vector.h"
#include "creatures/creature_terrain.h"
#include "creatures/horde_system.h"
#include "creatures/motion_body.h"
#include "creatures/sites.h"
#include "creatures/snapshot_records.h"
#include "models/rig_pose.h"
#include "render/sprite_meshes.h"

namespace game {

struct World;

inline constexpr uint32_t kCreatureRandomSeed = 0x2545f491u;
inline constexpr size_t kMaxCreatureProjectiles = 128;
inline constexpr size_t kMaxBodyFragments = 600;

// Block ids the creature rules name.
inline constexpr uint8_t kBlockWater = 8;
inline constexpr uint8_t kBlockKelp = 60;
inline constexpr uint8_t kBlockSeaGrass = 61;
inline bool IsWaterCell(uint8_t id) { return id == kBlockWater || id == kBlockKelp || id == kBlockSeaGrass; }

struct Creature {
  uint8_t ownerKey = 0;  // spawn area's player; 0 the local (host) player
  uint8_t juvenile = 0;
  uint32_t typeIndex = 0;
  float blockLight = 0.0f;
  float skyLight = 1.0f;
  float lightTimer = 0.0f;
  uint32_t variant = 0;
  uint32_t groupId = 0;
  // Trail followers: vector index of the member followed, -1 for none.
  // Kept right when records are erased from the middle (followId below).
  int32_t followIndex = -1;
  uint8_t active = 0;
  uint8_t leader = 0;
  uint8_t airOrWater = 0;
  uint8_t inWater = 0;
  int32_t id = 0;
  CombatStats stats;
  uint8_t removed = 0;
  float removedTime = 0.0f;
  float fleeTimer = 0.0f;
  float aggroTimer = 0.0f;
  float leashTimer = 0.0f;
  float attackCooldown = 0.0f;
  float windUp = 0.0f;
  float sidestepTimer = 0.0f;
  Vector3 fleeFrom;
  MotionBody body;  // its one position: walkers move it by physics, flyers and swimmers by steering
  Camera camera;    // yaw: the facing (0 faces +z); pitch: the look pitch
  Vector3 velocity;
  float heading = 0.0f;
  float wanderTimer = 0.0f;
  float stuckTime = 0.0f;
  Vector3 knockback;
  float swimTimer = 0.0f;
  float drownTimer = 0.0f;
  float shoreSearchTimer = 0.0f;
  uint8_t wantsToMove = 0;
  Vector3 wanderTarget;
  uint8_t targetIsFlower = 0;
  uint8_t perched = 0;
  Vector3 anchor;
  Vector3 previousPosition;
  RigAnimState anim;
  uint8_t siteBound = 0;
  float scale = 1.0f;
  float alarmTimer = 0.0f;
  uint8_t villagerState = 0;
  uint8_t summonArrived = 0;
  float villagerTimer = 0.0f;
  Vector3 summonPoint;
  Vector3 dayPoint;
  Vector3 innerDoorPoint;
  Vector3 outerDoorPoint;
  uint64_t siteKey = 0;
  uint8_t attackStarted = 0;  // one-shot: the main drawing pass clears it
  float attackTimer = 0.0f;
  float idleSoundTimer = 0.0f;
  float stepSoundTimer = 0.0f;
  float moveToTimer = 0.0f;
  Vector3 moveToPoint;
  uint8_t special = 0;
  uint8_t inCave = 0;
  float waterTop = 65.0f;
  uint8_t inPocket = 0;
  uint8_t stationary = 0;
  uint8_t onPet = 0;  // this step it goes for the hero's pet, nearer than any player
  uint8_t shatterPending = 0;
  uint8_t killed = 0;
  uint8_t leapState = 0;
  float leapTimer = 0.0f;
  Vector3 leapStart;
  Vector3 leapTarget;
  float leapCooldown = 6.0f;
  float minionTimer = 0.0f;
  uint32_t bossStage = 0;
  Vector3 lastHitFrom;
  // A number no other record of the session has, and the one of the member
  // a trail follower follows: followIndex is found again from it after
  // records move.
  uint32_t serial = 0;
  uint32_t followSerial = 0;
  // A LAN guest's mirror: seconds of snapshots that no longer named it.
  float sinceReported = 0.0f;

  Creature() { camera = MakeCreatureCamera(); }
  static Camera MakeCreatureCamera() {
    Camera c;
    c.x = 16.0f;
    c.y = 25.0f;
    c.z = -25.0f;
    return c;
  }
};

// One point of the climate ring around a player.
struct SpawnPoint {
  float x = 0.0f, z = 0.0f;
  uint32_t baseBiome = 0;
  uint32_t biome = 0;
  float temperature = 0.0f;
  float humidity = 0.0f;
};

inline constexpr int kSpawnPointCount = 37;
struct SpawnAreaSample {
  SpawnPoint points[kSpawnPointCount];
};

struct PlayerSpawnArea {
  uint8_t playerKey = 0;
  Vector3 position;
  uint8_t present = 0;
  uint8_t populated = 0;
  uint8_t sampled = 0;
  float resampleTimer = 3.0f;
  SpawnAreaSample sample;
};

// Another player of a LAN game, as the host sees it: the slot (1..7) and
// where the player stands. The session refills the list every frame.
struct RemoteSpawnPlayer {
  uint8_t slot = 0;
  Vector3 position;
};

struct TakenCreature {
  uint32_t typeIndex = 0;
  uint32_t variant = 0;
  uint32_t level = 1;
  CombatStats stats;
  Vector3 position;
  float yaw = 0.0f;
  float scale = 1.0f;
};

struct CreatureProjectile {
  Vector3 position;
  Vector3 velocity;
  float gravity = 0.0f;
  float radius = 0.4f;
  float damage = 0.0f;
  int32_t level = 1;
  float lifetime = 5.0f;
  float spin = 0.0f;
  int32_t shooterId = 0;
  uint16_t model = kNoModel;
  uint8_t kind = 0;
};

// A blow on a player, for the session to resolve against the player's
// defences after the creature step.
struct PlayerHitRequest {
  int32_t attackerId = 0;
  float damage = 0.0f;
  int32_t level = 1;
  Vector3 point;
  uint8_t element = 0;
  uint8_t ranged = 0;
  uint8_t onPet = 0;  // the blow falls on the hero's pet, not on a player
};

// A blast a creature asks for (a bomber, a boss's slam); the session
// carves, sounds and shares it in its step.
struct CreatureBlast {
  Vector3 position;
  float power = 0.0f;
};

struct DemolitionRequest {
  float x = 0, y = 0, z = 0;
  float radius = 0;
  uint32_t id = 0;
};

// One flying part of a dead creature's body.
struct BodyFragment {
  uint16_t model = kNoModel;
  uint8_t mirrored = 0;
  float matrix[16] = {};
  float centre[3] = {};
  float offset[3] = {};
  float velocity[3] = {};
  float angles[3] = {};
  float spin[3] = {};
  float age = 0.0f;
  float lifetime = 2.5f;
  float blockLight = 0.0f;
  float skyLight = 1.0f;
};

// A part of a posed body, as the shatter sees it.
struct ShatterPart {
  uint16_t model = kNoModel;
  uint8_t mirrored = 0;
  float matrix[16] = {};
  float centre[3] = {};
};

// Sounds and particles reach the creatures through these doors, which the
// session connects to the sound system and the effects; either may be empty.
struct CreatureOutlets {
  std::function<void(audio::SoundId id, const Vector3& position, float volume, float pitch, float referenceDistance,
                     float maxDistance)>
      sound;
  // Sparks of a shot's impact: a palette colour, a count and a lifetime scale.
  std::function<void(const Vector3& point, uint8_t colour, int32_t count, float lifetimeScale)> impact;
  // Debris of a dying body in a block's colour; size 1 is a block particle's.
  std::function<void(const Vector3& point, uint8_t colourBlock, int32_t count, float sizeFactor)> debris;
};

// The internal glowing block of the leap ring.
inline constexpr uint8_t kLeapRingBlock = 243;

struct CreatureSystem final : CreatureHitTargets {
  std::vector<BodyFragment> fragments;
  std::vector<DemolitionRequest> demolitions;
  std::vector<ShatterPart> partScratch;
  SpawnAreaSample spawnArea;
  float resampleTimer = 0.0f;
  std::vector<Creature> creatures;
  std::vector<CreatureProjectile> projectiles;
  float lairTimer = 0.0f;
  CreatureSites sites;  // buildings populated near the players (sites.cpp)
  uint32_t nextGroupId = 0;
  float hourOfDay = 12.0f;
  float simulationDistance = 0.0f;
  const CombatRules* rules = nullptr;  // null: the built-in defaults
  CreatureOutlets outlets;
  CreatureTerrain terrain;
  const std::vector<CreatureType>* types = nullptr;
  std::vector<uint8_t> typeColour;  // per type: the block whose colour stands for its body; 0 means block 2
  // Glowing blocks around where a leaping boss will land; the mesh is built
  // the first time a ring shows.
  SpriteMesh leapRing{kLeapRingBlock, {}, {}};
  bool leapRingBuilt = false;
  std::vector<PlayerHitRequest> hitRequests;
  std::vector<CreatureBlast> blastRequests;  // emptied by the session's step
  Vector3 targetPosition;
  uint32_t nextId = 1;
  Vector3 playerPosition;
  uint32_t random = kCreatureRandomSeed;
  uint8_t guestMode = 0;
  std::vector<Vector3> remotePlayers;
  // The hero's pet while it can be fought (on its feet, not ridden): a
  // creature already roused goes for it when it stands nearer than the player.
  uint8_t petPresent = 0;
  Vector3 petPosition;
  std::vector<PlayerSpawnArea> playerAreas;
  std::vector<RemoteSpawnPlayer> remoteSpawnPlayers;
  float juvenileChance = 0.0f;
  float detectionMultiplier = 1.0f;
  // Live ids to their vector index, rebuilt when it no longer answers.
  std::unordered_map<int32_t, uint32_t> idIndex;
  uint32_t nextSerial = 1;
  HordeSystem hordes;                // the horde units; their ids are negative
  std::vector<uint32_t> mirrorSeen;  // a guest: the ids of the snapshot being applied

  // --- Random numbers: one xorshift32 draw, as a fraction in [0, 1].
  float Random();
  const CombatRules& Rules() const;

  // --- Records (creature_system.cpp).
  void InitFromType(Creature& c, const CreatureType& type, const World& world, const Vector3& position);
  void AssignIdAndStats(Creature& c, const CreatureType& type);
  void ApplyDangerLevelAndRank(Creature& c, const CreatureType& type, const World& world);
  // The first record that is not removed with this positive id; null for
  // ids that are not found (negative ids are horde units).
  Creature* FindCreature(int32_t id);
  int32_t IndexOfId(int32_t id);
  uint8_t IsSpecial(int32_t id);
  bool TakeCreature(int32_t id, TakenCreature& out);
  // Erases records from the vector keeping the others' order and the trail
  // links between them.
  void EraseCreatures(const std::function<bool(const Creature&)>& erase);
  void RelinkFollowers();
  // Appends a record with the defaults and a fresh serial; its index.
  size_t AppendCreature();

  // --- What a hit asks of its targets.
  CombatStats* CombatStatsOf(int32_t id) override;
  uint32_t TypeIndexOf(int32_t id) override;
  bool CenterOf(int32_t id, Vector3& centre) override;
  bool FindBody(int32_t id, HitBody& body) override;
  void ReactToCreatureHit(int32_t id, Vector3 point, bool killed, bool push) override;
  void ReactToHit(int32_t id, const Vector3& point, bool killed, bool direct);
  void ReactToHordeHit(int32_t id, const Vector3& point, bool killed, bool direct);

  // --- Population and placement (creature_population.cpp).
  void SampleSpawnArea(const World& world, const Vector3& centre);
  void SamplePlayerSpawnArea(PlayerSpawnArea& area, const World& world);
  void CreatePopulation(const std::vector<CreatureType>& list, const World& world, const Vector3& anchor,
                        uint8_t ownerKey);
  uint8_t PlaceGroup(uint32_t groupId, const std::vector<CreatureType>& list, const World& world,
                     const Vector3& anchor);
  uint8_t PlaceGroupInCave(uint32_t groupId, const std::vector<CreatureType>& list, const CreatureType& type,
                           const World& world, const Vector3& anchor);
  uint8_t PlaceGroupForPlayer(uint32_t groupId, uint8_t ownerKey, const std::vector<CreatureType>& list,
                              const World& world);
  uint8_t PlaceGroupForOwner(uint32_t groupId, uint8_t ownerKey, const std::vector<CreatureType>& list,
                             const World& world, const Vector3& anchor);
  void ActivateGroup(uint32_t groupId);
  void SleepGroup(uint32_t groupId);

  // --- The spawn areas of the other players of a LAN game, once a frame on
  // the host (remote_spawns.cpp).
  void UpdateSpawning(const std::vector<CreatureType>& list, const World& world, const Vector3& heroPosition, float dt);

  // --- Single spawns (creature_spawns.cpp).
  int32_t SpawnOne(const std::vector<CreatureType>& list, const World& world, uint32_t typeIndex,
                   const Vector3& position, int32_t level, float yaw, float scale);

  // --- Buildings and their creatures (sites.cpp).
  void UpdateLairs(const World& world, const std::vector<CreatureType>& list, const Vector3& playerPos);
  void PopulateSite(const SettlementPlacement& placement, const std::vector<CreatureType>& list, const World& world);
  // A debugging aid: one group of every kind in rows in front of a point.
  void LineUpTypes(const std::vector<CreatureType>& list, const World& world, const Vector3& position, float yaw);

  // --- A LAN guest's mirror of the host's creatures and horde units
  // (creature_mirror.cpp, horde_mirror.cpp); nothing on a host.
  void ApplyCreatureSnapshot(const CreatureSnapshotRecord* records, uint32_t count, float dt,
                             const std::vector<CreatureType>& list);
  void ApplyHordeSnapshot(const HordeSnapshotEntry* entries, uint32_t count, const std::vector<CreatureType>& list);

  // --- Queries, pushes, shots and death bursts (creature_queries.cpp).
  bool Raycast(const Vector3& origin, const Vector3& direction, int32_t& outId, float& outDistance, float maxDistance);
  void CollectInRadius(const Vector3& centre, std::vector<int32_t>& ids, float radius);
  void PushAway(const Vector3& centre, float radius, float push, float swirl, float lift);
  void ShootProjectile(Creature& shooter, const CreatureType& type);
  void EmitDeathBurst(Creature& c);

  // --- The fixed step (creature_update.cpp and the movers).
  void UpdateAI(const World& world, const std::vector<CreatureType>& list, const Vector3& playerPos, float hour);
  void UpdateWalker(Creature& c, const CreatureType& type, const World& world);
  void UpdateFlyer(Creature& c, const CreatureType& type, const World& world);
  void UpdateSwimmer(Creature& c, const CreatureType& type, const World& world);
  void PickFlightTarget(Creature& c, const CreatureType& type, const World& world);
  void PickSwimTarget(Creature& c, const CreatureType& type, const World& world);
  void MoveFragments(const World& world);
  void MoveProjectiles(const World& world);
  // The horde units' step on the host and in solo play (horde_pass.cpp), and
  // a LAN guest's, which only glides them toward the host's reports.
  void UpdateHordes(const World& world, const std::vector<CreatureType>& list, const Vector3& playerPos);
  void UpdateGuestHordes(const World& world);
  // A ground boss chasing `target`: minions and leaps (bosses.cpp); true
  // when a leap moved it this step. Calls at most kBossMinionCalls
  // creatures into the vector per step.
  bool UpdateBossAbilities(Creature& boss, const CreatureType& type, const World& world,
                           const std::vector<CreatureType>& list, const Vector3& target);

  // Plays a sound through the outlet when it is connected.
  void PlaySound(audio::SoundId id, const Vector3& at, float volume, float pitch, float ref, float max) const;
};

// --- Shared tests of the world (creature_utilities.cpp).

// True when the point lies more than 6 blocks below the generated surface of
// its column (edits do not count).
bool SurfaceHeightTest(const CreatureTerrain& terrain, const World& world, float x, float y, float z);
// The run of water, kelp and sea grass through (x, y, z): lowest is its
// lowest height (down to 1), above the first height over it that is not
// water (at most 192). False when the block itself is not water.
bool CountWaterAbove(const World& world, int32_t x, int32_t y, int32_t z, int32_t& lowest, int32_t& above);
// A creature's shot at the system's target, raised by 1.1; false when the
// list is full or the target is closer than 0.5 to the muzzle.
bool SpawnCreatureProjectile(CreatureSystem& system, uint8_t kind, uint16_t model, int32_t shooterId, int32_t level,
                             float width, float height, float damage, float x, float y, float z, float yaw);

// Hits every creature inside a horizontal cone; the count that took damage.
int32_t HitCreaturesInCone(HitContext& hit, const Vector3& origin, const Vector3& direction, int32_t hitArgument,
                           const std::function<bool(const Vector3&, const Vector3&)>& skip, float radius,
                           float coneDegrees, float damage);

// One fixed step of 1/60 s of a combat-stats block: the timers run down
// (a chill that ends gives the full speed back) and, once the regeneration
// wait is over, a living holder heals at its rate. Far horde units think
// less often and tick the time they gathered in one go.
void TickCombatStats(CombatStats& stats, float regenDelay, float dt = 1.0f / 60.0f);

// Size, speeds and float depth of a creature's body from its type.
void SetBodyFromType(Creature& c, const CreatureType& type);

// Whether the clock lies within [from, to), across midnight when to < from.
bool InSpawnHours(float hour, float from, float to);

// Sound ids by their bank name, found at compile time.
constexpr audio::SoundId SoundNamed(std::string_view name) {
  for (size_t i = 0; i < audio::kSoundNames.size(); ++i)
    if (audio::kSoundNames[i] == name) return static_cast<audio::SoundId>(i);
  return 0xFFFF;
}

}  // namespace game
