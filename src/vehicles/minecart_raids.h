#pragma once

// Kobold minecart raids: when the player rides a cart into a straight rail
// run of a mine dungeon, two kobold carts appear on the parallel track
// beside it, a shooter and a caster aboard, and keep pace through the train
// following of the cart motion (one 0.6 blocks ahead, one 3 behind) until
// the player's cart leaves the run.

#include <cstdint>
#include <vector>

#include "vehicles/traffic_map.h"

namespace game {

struct World;
struct VehicleSystem;
struct CreatureSystem;
struct CreatureType;

struct MinecartRaidEntry {
  uint32_t cartId = 0;
  uint32_t riderId = 0;  // 0: none
};

struct MinecartRaid {
  std::vector<MinecartRaidEntry> entries;
  RailRun run;  // the run that started the raid
  float startTimer = 0.0f;
};

// Once per frame except on a LAN guest. `ridingCartId` is the vehicle the
// player rides when it is a cart, else 0.
void UpdateMinecartRaid(MinecartRaid& raid, TrafficMap& map, const World& world, VehicleSystem& vehicles,
                        CreatureSystem& creatures, const std::vector<CreatureType>& creatureTypes,
                        uint32_t ridingCartId, float dt);
// The same over the world's own generator.
void UpdateMinecartRaid(MinecartRaid& raid, World& world, VehicleSystem& vehicles, CreatureSystem& creatures,
                        const std::vector<CreatureType>& creatureTypes, uint32_t ridingCartId, float dt);

// Ends the raid: its carts and riders go.
void DespawnMinecartRaid(MinecartRaid& raid, VehicleSystem& vehicles, CreatureSystem& creatures);

// How a cart at this position and velocity meets a run: 1 a start at the
// run's origin end, -1 a start from its far end, 0 none.
int RaidStartDirection(const RailRun& run, const Vector3& position, const Vector3& velocity);

}  // namespace game
