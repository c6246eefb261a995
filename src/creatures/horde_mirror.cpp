// A LAN guest's horde units are the host's: every snapshot entry creates or
// refreshes the unit at the host's index, so the guest's list keeps the
// host's layout. Between snapshots the guest's horde pass glides each unit
// toward its last reported place (horde_pass.cpp).
#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"

namespace game {

namespace {

constexpr float kYawByteStep = 6.28318530717958647692f / 256.0f;  // a 256th of a turn
constexpr float kSameSnapshotSeconds = 0.02f;                     // two reports closer than this give no speed
constexpr float kShownActionSeconds = 0.15f;
constexpr int32_t kUnitMaxLevel = 500;
constexpr uint8_t kUnitRanks = 5;

bool Accepted(const HordeSnapshotEntry& e, size_t typeCount, uint32_t maxUnits) {
  if (e.id >= 0 || e.typeIndex >= typeCount) return false;
  if ((static_cast<uint32_t>(e.id) & 0xFFFFu) >= maxUnits) return false;
  return std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z);
}

// A record taken over by a unit it did not hold: filled afresh from the entry.
void FillUnit(HordeUnit& u, const HordeSnapshotEntry& e, const CreatureType& type, const CombatRules& rules) {
  u = HordeUnit{};
  u.id = e.id;
  u.typeIndex = e.typeIndex;
  const int32_t level = std::clamp<int32_t>(e.level, 1, kUnitMaxLevel);
  const uint32_t rank = e.rank < kUnitRanks ? e.rank : 0;
  u.stats =
      ScaleCreatureStats(level, rank, rules, type.stats.health, type.stats.armor, type.stats.damage, type.stats.regen);
  u.scale = static_cast<float>(e.scale) / 50.0f;
  u.width = u.scale * type.width;
  u.height = u.scale * type.height;
  u.range = (type.rangedKind != 0 && type.rangedRange > 0.0f) ? type.rangedRange : 0.0f;
  const uint32_t variants = static_cast<uint32_t>(type.variantModels.size());
  u.variant = variants > 0 ? e.variantSeed % variants : 0;
  u.removed = 0;
  u.position = Vector3{e.x, e.y, e.z};
}

}  // namespace

void CreatureSystem::ApplyHordeSnapshot(const HordeSnapshotEntry* entries, uint32_t count,
                                        const std::vector<CreatureType>& list) {
  HordeSystem& hs = hordes;
  hs.types = &list;
  hs.rules = &Rules();
  if (count == 0 || entries == nullptr) return;
  for (uint32_t n = 0; n < count; ++n) {
    const HordeSnapshotEntry& e = entries[n];
    if (!Accepted(e, list.size(), hs.maxUnits)) continue;
    const size_t index = static_cast<uint32_t>(e.id) & 0xFFFFu;
    if (e.flags & kUnitLeaving) {
      HordeUnit* leaving = hs.FindUnit(e.id);
      if (leaving != nullptr) hs.RemoveUnit(*leaving);
      continue;
    }
    if (hs.units.size() < index + 1) hs.units.resize(index + 1);
    HordeUnit& u = hs.units[index];
    const Vector3 at{e.x, e.y, e.z};
    if (u.removed || u.id != e.id) {
      const bool wasRemoved = u.removed != 0;
      FillUnit(u, e, list[e.typeIndex], *hs.rules);
      if (wasRemoved) hs.liveUnits += 1;
    } else if (u.netAge > kSameSnapshotSeconds) {
      u.velocity = Vector3{};
      // Far-flung reports can overflow the speed: such a unit stands.
      const Vector3 speed{(at.x - u.netTarget.x) / u.netAge, 0.0f, (at.z - u.netTarget.z) / u.netAge};
      if ((e.flags & kUnitMoving) && std::isfinite(speed.x) && std::isfinite(speed.z)) u.velocity = speed;
    }
    u.netTarget = at;
    u.netAge = 0.0f;
    u.yaw = static_cast<float>(e.yaw) * kYawByteStep;
    u.stats.health = static_cast<float>(e.health) / 255.0f * u.stats.maxHealth;
    if (e.flags & kUnitWindingUp) u.windUp = std::max(u.windUp, kShownActionSeconds);
    if (e.flags & kUnitAttacking) u.attackTimer = std::max(u.attackTimer, kShownActionSeconds);
  }
}

}  // namespace game
