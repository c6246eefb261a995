// The spawn areas of the other players of a LAN game. The host's creatures
// live around the host's hero; a guest who walks far away would find an
// empty world, so the host keeps one more area for every guest beyond 160
// blocks: populated once with creatures of that guest, woken in their hours
// when the guest comes back out there, and put to sleep when the guest
// returns within 96 blocks or leaves. The gap between the two distances
// keeps an area from flickering on and off at its edge.
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/creature_system.h"
#include "world/world.h"

namespace game {

namespace {

// Squared horizontal distances: an area wakes beyond 160 blocks and sleeps
// within 96.
constexpr float kWakeBeyondSq = 160.0f * 160.0f;
constexpr float kSleepWithinSq = 96.0f * 96.0f;
constexpr float kResampleSeconds = 3.0f;
constexpr size_t kWakeOffersPerResample = 8;
// The area waits until the world has streamed in around its player.
constexpr int32_t kColumnsCheckedAt = 100;

bool AreaColumnsLoaded(const World& world, const Vector3& at) {
  const int32_t x = Floor(at.x), z = Floor(at.z), r = kColumnsCheckedAt;
  return world.FindColumn(x, z) && world.FindColumn(x + r, z) && world.FindColumn(x - r, z) &&
         world.FindColumn(x, z + r) && world.FindColumn(x, z - r);
}

PlayerSpawnArea& AreaOf(std::vector<PlayerSpawnArea>& areas, uint8_t key) {
  for (PlayerSpawnArea& a : areas)
    if (a.playerKey == key) return a;
  areas.push_back(PlayerSpawnArea{});
  areas.back().playerKey = key;
  return areas.back();
}

// A creature of this player's ambient population: not a garrison of a
// site and not called up on its own.
bool AmbientOf(const Creature& c, uint8_t key) { return c.ownerKey == key && !c.siteBound && !c.special; }

bool InHours(const CreatureSystem& cs, const std::vector<CreatureType>& list, const Creature& c) {
  if (c.typeIndex >= list.size()) return false;
  const CreatureType& type = list[c.typeIndex];
  return InSpawnHours(cs.hourOfDay, type.spawnHourFrom, type.spawnHourTo);
}

void SleepArea(CreatureSystem& cs, PlayerSpawnArea& area) {
  area.sampled = 0;
  for (Creature& c : cs.creatures)
    if (AmbientOf(c, area.playerKey)) c.active = 0;
}

// The player came back out: every living member of its population that may
// be about at this hour is offered with its group, awake already or not, so
// a group is placed around the player once per member and wakes. Placing a
// group renews its creatures, so the dead are not offered: they wait for
// their own respawn rather than rise when the player returns.
void WakeArea(CreatureSystem& cs, const std::vector<CreatureType>& list, const World& world, const Vector3& hero,
              uint8_t key) {
  for (size_t i = 0; i < cs.creatures.size(); ++i) {
    const Creature& c = cs.creatures[i];
    if (!AmbientOf(c, key) || c.removed || !InHours(cs, list, c)) continue;
    const uint32_t group = c.groupId;
    if (cs.PlaceGroupForOwner(group, key, list, world, hero)) cs.ActivateGroup(group);
  }
}

// Every few seconds the climate around the player is sampled again and a
// few of its sleeping creatures are offered a place.
void Resample(CreatureSystem& cs, const std::vector<CreatureType>& list, const World& world, const Vector3& hero,
              PlayerSpawnArea& area) {
  area.resampleTimer = kResampleSeconds;
  cs.SamplePlayerSpawnArea(area, world);
  size_t offers = 0;
  for (size_t i = 0; i < cs.creatures.size() && offers < kWakeOffersPerResample; ++i) {
    const Creature& c = cs.creatures[i];
    if (!AmbientOf(c, area.playerKey) || c.active || c.removed || !InHours(cs, list, c)) continue;
    ++offers;
    const uint32_t group = c.groupId;
    if (cs.PlaceGroupForOwner(group, area.playerKey, list, world, hero)) cs.ActivateGroup(group);
  }
}

}  // namespace

void CreatureSystem::UpdateSpawning(const std::vector<CreatureType>& list, const World& world,
                                    const Vector3& heroPosition, float dt) {
  for (PlayerSpawnArea& a : playerAreas) a.present = 0;
  for (const RemoteSpawnPlayer& p : remoteSpawnPlayers) {
    if (p.slot == 0) continue;
    PlayerSpawnArea& a = AreaOf(playerAreas, p.slot);
    a.present = 1;
    a.position = p.position;
  }
  // By index: populating appends creatures, never areas, but stay safe.
  for (size_t i = 0; i < playerAreas.size(); ++i) {
    const float d2 = HorizontalSq(playerAreas[i].position, heroPosition);
    if (playerAreas[i].sampled) {
      if (!playerAreas[i].present || d2 < kSleepWithinSq) {
        SleepArea(*this, playerAreas[i]);
        continue;
      }
    } else {
      if (!playerAreas[i].present || d2 <= kWakeBeyondSq) continue;
      if (!AreaColumnsLoaded(world, playerAreas[i].position)) continue;
      playerAreas[i].sampled = 1;
      playerAreas[i].resampleTimer = kResampleSeconds;
      SamplePlayerSpawnArea(playerAreas[i], world);
      if (!playerAreas[i].populated) {
        playerAreas[i].populated = 1;
        const Vector3 at = playerAreas[i].position;
        CreatePopulation(list, world, at, playerAreas[i].playerKey);
      } else {
        WakeArea(*this, list, world, heroPosition, playerAreas[i].playerKey);
      }
    }
    playerAreas[i].resampleTimer -= dt;
    if (playerAreas[i].resampleTimer > 0.0f) continue;
    Resample(*this, list, world, heroPosition, playerAreas[i]);
  }
}

}  // namespace game
