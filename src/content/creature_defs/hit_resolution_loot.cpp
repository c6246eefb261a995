/*
 * Decides what a killed creature leaves behind. RollCreatureLoot scales the chances, rolls each
 * entry for drop and count into a kept list, and then hands that list to one callback. The loot
 * callback wins over the plain one and also gets the origin of the kill.
 */
#include <algorithm>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"

namespace game {

namespace {

struct KeptDrop {
  uint16_t item;
  uint16_t count;
};

// Spreads a unit draw evenly over min to max: for 2 to 5 and r 0.6, span is 4, extra is 2 and the
// count 4. The final min keeps the result within max.
uint16_t RollCount(uint16_t min, uint16_t max, float r) {
  const int32_t span = static_cast<int32_t>(max) - static_cast<int32_t>(min) + 1;
  const int32_t extra = static_cast<int32_t>(static_cast<float>(span) * r);
  return static_cast<uint16_t>(std::min<int32_t>(static_cast<int32_t>(min) + extra, max));
}

LootOrigin OriginOf(HitContext& context, uint32_t target, const CreatureType& type) {
  LootOrigin origin;
  origin.boss = type.isBoss ? 1 : 0;
  if (context.creatures == nullptr) return origin;
  const int32_t id = static_cast<int32_t>(target);
  if (const CombatStats* stats = context.creatures->CombatStatsOf(id)) {
    origin.level = stats->level;
    origin.rank = stats->rank;
  }
  HitBody body;
  // Ids below 0 are horde units, so their groupSpawned keeps its default.
  if (id >= 0 && context.creatures->FindBody(id, body) && !body.hordeUnit)
    origin.groupSpawned = body.groupSpawned ? 1 : 0;
  return origin;
}

}  // namespace

void RollCreatureLoot(HitContext& context, uint32_t target, const CreatureType& type, Vector3 centre) {
  // Works on a copy, because the chance factor is written into the entries and the type is shared
  // by its creatures.
  std::vector<CreatureLootEntry> entries = type.loot;
  if (context.lootChanceFactor) {
    // A NaN product stays NaN and so never drops.
    for (CreatureLootEntry& e : entries) e.chance = std::min(context.lootChanceFactor(e.item) * e.chance, 1.0f);
  }
  std::vector<KeptDrop> kept;
  kept.reserve(entries.size());
  for (const CreatureLootEntry& e : entries) {
    uint16_t count = e.minCount;
    // A failed entry uses one draw, a passed one two. Without a random state, entries with a
    // chance above 0 drop their minimum count.
    if (context.random != nullptr) {
      if (!(RandomUnitFloat(*context.random) < e.chance)) continue;
      count = RollCount(e.minCount, e.maxCount, RandomUnitFloat(*context.random));
    } else if (!(e.chance > 0.0f)) {
      continue;
    }
    if (count == 0) continue;
    kept.push_back({e.item, count});
  }
  if (kept.empty()) return;
  // The loot callback may roll rarities on the same state: every loot draw
  // is made before the first drop is handed on.
  if (context.loot) {
    const LootOrigin origin = OriginOf(context, target, type);
    for (const KeptDrop& d : kept) context.loot(centre, d.item, d.count, origin);
  } else if (context.drop) {
    for (const KeptDrop& d : kept) context.drop(centre, d.item, d.count);
  }
}

}  // namespace game
