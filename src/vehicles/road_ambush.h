#pragma once

// Road ambushes: while the player rides a carriage between its posts, every
// 40 seconds one chance in three sets a band of bandits (by night, wolves)
// seven blocks off the road thirty blocks ahead.

#include <cstdint>
#include <vector>

#include "core/vector.h"

namespace game {

struct World;
struct CreatureSystem;
struct CreatureType;
struct CarriageService;

inline constexpr float kAmbushEvery = 40.0f;

// What an ambush set on the road: how many stood up (0: none), whether they
// are the night's wolves, and the middle of the band.
struct RoadAmbush {
  uint32_t count = 0;
  bool night = false;
  Vector3 centre;
};

// One frame of the ambush timer (not on a LAN guest). `hour` is the hour of
// the day, `dangerLevel` the danger where the player is.
RoadAmbush UpdateRoadAmbush(CarriageService& service, const World& world, CreatureSystem& creatures,
                            const std::vector<CreatureType>& types, uint32_t ridingVehicleId, float hour,
                            int32_t dangerLevel, float dt);

}  // namespace game
