/*
 * Runs two carts with riders beside the player's cart while it travels along a rail run. With no
 * entries, UpdateMinecartRaid retries TryStart on a timer; TryStart picks a run through
 * RaidStartDirection, copies it into the raid, spawns the carts and seats the riders. With
 * entries, each frame checks that the player's cart is still near the copied run and then moves
 * the riders to their seats. Carts and riders are held by id and looked up again each frame, and a
 * raid ends through DespawnMinecartRaid.
 */
#include "vehicles/minecart_raids.h"

#include <algorithm>
#include <cmath>

#include "content/creature_defs/combat_stats.h"
#include "creatures/creature_system.h"
#include "vehicles/crew_types.h"
#include "vehicles/vehicle_system.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

constexpr float kStartTries = 0.5f;  // seconds between start tries
constexpr int32_t kRunSearchRadius = 96;
constexpr const char* kRiderTypes[2] = {"kobolds_shooter", "kobolds_caster"};
constexpr float kFollowGaps[2] = {0.6f, -3.0f};

struct RunOffset {
  float lateral = 0, along = 0, speed = 0;
};

// Splits the cart's place into distance to the side and distance along the run, from the centre of
// the origin cell. With origin (10, 20), direction (1, 0) and a cart at (14.5, 21.5), px is 4 and
// pz is 1, so lateral is 1 and along is 4. A negative speed means travel towards the origin.
RunOffset OffsetFromRun(const RailRun& run, const Vector3& position, const Vector3& velocity) {
  const float px = position.x - (static_cast<float>(run.originX) + 0.5f);
  const float pz = position.z - (static_cast<float>(run.originZ) + 0.5f);
  const float dx = static_cast<float>(run.dirX), dz = static_cast<float>(run.dirZ);
  return RunOffset{std::fabs(px * dz - pz * dx), px * dx + pz * dz, velocity.x * dx + velocity.z * dz};
}

// A temporary creature held on a cart's seat: it does not wander off or
// despawn with distance; it turns to the player and fights from there.
uint32_t SeatRider(CreatureSystem& creatures, const std::vector<CreatureType>& types, const World& world,
                   uint32_t typeIndex, const Vector3& seat, float yaw, int32_t level) {
  creatures.types = &types;
  const CreatureType& type = types[typeIndex];
  std::size_t index = creatures.creatures.size();
  for (std::size_t i = 0; i < creatures.creatures.size(); ++i) {
    if (creatures.creatures[i].special && creatures.creatures[i].removed) {
      index = i;
      break;
    }
  }
  if (index == creatures.creatures.size()) {
    creatures.AppendCreature();
  } else {
    creatures.creatures[index] = Creature{};
    creatures.creatures[index].serial = creatures.nextSerial++;
  }
  Creature& c = creatures.creatures[index];
  c.special = 1;
  // DespawnRider finds a rider by its id and this flag together, so clearing it would leave the
  // rider behind.
  c.stationary = 1;
  c.typeIndex = typeIndex;
  c.groupId = creatures.nextGroupId++;
  c.leader = 1;
  creatures.AssignIdAndStats(c, type);
  c.stats = ScaleCreatureStats(std::clamp(level, 1, 500), 0, creatures.Rules(), type.stats.health, type.stats.armor,
                               type.stats.damage, type.stats.regen);
  SetBodyFromType(c, type);
  c.scale = 1.0f;
  c.body.width = type.width;
  c.body.height = type.height;
  creatures.InitFromType(c, type, world, seat);
  c.body.position = c.previousPosition = c.anchor = c.wanderTarget = seat;
  c.camera.yaw = c.heading = yaw;
  c.active = 1;
  return static_cast<uint32_t>(c.id);
}

void DespawnRider(CreatureSystem& creatures, uint32_t riderId) {
  if (riderId == 0) return;
  for (Creature& c : creatures.creatures) {
    if (c.id != static_cast<int32_t>(riderId) || !c.stationary) continue;
    c.active = 0;
    c.removed = 1;
    c.removedTime = 1e6f;
    return;
  }
}

bool TryStart(MinecartRaid& raid, TrafficMap& map, const World& world, VehicleSystem& vehicles,
              CreatureSystem& creatures, const std::vector<CreatureType>& types, const Vehicle& cart) {
  std::vector<RailRun> runs;
  map.RailRuns(static_cast<int32_t>(std::floor(cart.position.x)), static_cast<int32_t>(std::floor(cart.position.z)),
               kRunSearchRadius, runs);
  int direction = 0;
  const RailRun* start = nullptr;
  for (const RailRun& run : runs) {
    direction = RaidStartDirection(run, cart.position, cart.velocity);
    if (direction != 0) {
      start = &run;
      break;
    }
  }
  if (start == nullptr) return false;
  const int32_t def = vehicles.FindDef("minecart");
  if (def < 0) return false;
  // Copied, because start points into the local list while the raid needs the run on later frames.
  raid.run = *start;
  const RailRun& run = raid.run;
  const uint32_t leader = cart.id;
  const bool forward = direction > 0;
  for (int i = 0; i < 2; ++i) {
    // Places the carts inwards from the end being entered: for a length of 20, at 2 and 4 from the
    // origin end, at 17 and 15 from the far end. sideOffset then shifts them across the run:
    // direction (1, 0) and an offset of 2 give originZ - 2.
    const int32_t d = forward ? 2 + 2 * i : run.length - 3 - 2 * i;
    const Vector3 at{static_cast<float>(run.originX + d * run.dirX + run.sideOffset * run.dirZ) + 0.5f,
                     static_cast<float>(run.originY) + 0.2f,
                     static_cast<float>(run.originZ + d * run.dirZ - run.sideOffset * run.dirX) + 0.5f};
    const float yaw = forward ? std::atan2(static_cast<float>(run.dirX), static_cast<float>(run.dirZ))
                              : std::atan2(static_cast<float>(-run.dirX), static_cast<float>(-run.dirZ));
    const uint32_t id = vehicles.Spawn(static_cast<uint32_t>(def), at, &world, yaw);
    // A cart that fails to spawn is left out; if both fail, the entries stay empty and the next
    // try comes after kStartTries.
    if (id == 0) continue;
    Vehicle& v = *vehicles.Find(id);
    v.npcDriven = 1;
    v.leaderId = leader;
    v.followGap = kFollowGaps[i];
    MinecartRaidEntry entry{id, 0};
    const int32_t type = FindCrewTypeIndex(types, kRiderTypes[i]);
    Vector3 seat;
    float seatYaw = 0.0f;
    if (type >= 0 && !creatures.guestMode && vehicles.SeatPosition(id, 0, seat, seatYaw))
      entry.riderId = SeatRider(creatures, types, world, static_cast<uint32_t>(type), seat, seatYaw, run.level);
    raid.entries.push_back(entry);
  }
  return true;
}

}  // namespace

int RaidStartDirection(const RailRun& run, const Vector3& position, const Vector3& velocity) {
  const RunOffset o = OffsetFromRun(run, position, velocity);
  if (o.lateral > 2.0f || std::fabs(position.y - static_cast<float>(run.originY)) > 1.5f) return 0;
  const float length = static_cast<float>(run.length);
  // For a length of 20 the far window is 16 to 21 and the origin window -2 to 3. The speed must
  // point into the run, so a cart that stands still or leaves through an end gives 0.
  if (o.along > length - 4.0f && o.along < length + 1.0f && o.speed < -1.0f) return -1;
  if (o.along > -2.0f && o.along < 3.0f && o.speed > 1.0f) return 1;
  return 0;
}

void UpdateMinecartRaid(MinecartRaid& raid, TrafficMap& map, const World& world, VehicleSystem& vehicles,
                        CreatureSystem& creatures, const std::vector<CreatureType>& creatureTypes,
                        uint32_t ridingCartId, float dt) {
  const Vehicle* cart = vehicles.Find(ridingCartId);
  if (cart == nullptr || !cart->onRail) {
    DespawnMinecartRaid(raid, vehicles, creatures);
    return;
  }
  if (raid.entries.empty()) {
    // Counts only while no raid runs and the cart is on a rail. A start leaves it at kStartTries,
    // so a raid that ends is not followed by another at once.
    raid.startTimer -= dt;
    if (raid.startTimer > 0.0f) return;
    raid.startTimer = kStartTries;
    if (!TryStart(raid, map, world, vehicles, creatures, creatureTypes, *vehicles.Find(ridingCartId))) return;
    // Looked up again because the spawns may have moved the vehicles.
    cart = vehicles.Find(ridingCartId);
  }
  const RunOffset o = OffsetFromRun(raid.run, cart->position, cart->velocity);
  // Wider than the limits for a start (6 against 2 before the origin, 3 against 2 to the side), so
  // a raid that has just begun does not end on a small shift.
  if (o.along < -6.0f || o.along > static_cast<float>(raid.run.length) + 6.0f || o.lateral > 3.0f ||
      std::fabs(cart->position.y - static_cast<float>(raid.run.originY)) > 3.0f) {
    DespawnMinecartRaid(raid, vehicles, creatures);
    return;
  }
  for (MinecartRaidEntry& e : raid.entries) {
    Vector3 seat;
    float yaw = 0.0f;
    if (!vehicles.SeatPosition(e.cartId, 0, seat, yaw)) {
      if (vehicles.Find(e.cartId) == nullptr) {
        // The entry itself stays, so the raid counts as running and no new one starts; riderId 0
        // keeps the rider from being despawned twice.
        DespawnRider(creatures, e.riderId);
        e.riderId = 0;
      }
      continue;
    }
    if (e.riderId == 0) continue;
    Creature* rider = creatures.FindCreature(static_cast<int32_t>(e.riderId));
    if (rider == nullptr) continue;
    rider->body.position = rider->previousPosition = rider->anchor = seat;
    rider->camera.yaw = rider->heading = yaw;
  }
}

void UpdateMinecartRaid(MinecartRaid& raid, World& world, VehicleSystem& vehicles, CreatureSystem& creatures,
                        const std::vector<CreatureType>& creatureTypes, uint32_t ridingCartId, float dt) {
  TerrainGenerator* gen = WorldTerrainGenerator(world);
  if (gen == nullptr) {
    DespawnMinecartRaid(raid, vehicles, creatures);
    return;
  }
  GeneratedTrafficMap map(*gen);
  UpdateMinecartRaid(raid, map, world, vehicles, creatures, creatureTypes, ridingCartId, dt);
}

void DespawnMinecartRaid(MinecartRaid& raid, VehicleSystem& vehicles, CreatureSystem& creatures) {
  for (const MinecartRaidEntry& e : raid.entries) {
    vehicles.Remove(e.cartId);
    DespawnRider(creatures, e.riderId);
  }
  // Clearing makes a second call do nothing and lets UpdateMinecartRaid try for a new start.
  raid.entries.clear();
}

}  // namespace game
