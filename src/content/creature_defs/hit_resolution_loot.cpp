#include <algorithm>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"

namespace game {

namespace {

struct KeptDrop {
  u16 item;
  u16 count;
};

u16 RollCount(u16 min, u16 max, f32 r) {
  const i32 span = static_cast<i32>(max) - static_cast<i32>(min) + 1;
  const i32 extra = static_cast<i32>(static_cast<f32>(span) * r);
  return static_cast<u16>(std::min<i32>(static_cast<i32>(min) + extra, max));
}

LootOrigin OriginOf(HitContext& context, u32 target, const CreatureType& type) {
  LootOrigin origin;
  origin.boss = type.isBoss ? 1 : 0;
  if (context.creatures == nullptr) return origin;
  const i32 id = static_cast<i32>(target);
  if (const CombatStats* stats = context.creatures->CombatStatsOf(id)) {
    origin.level = stats->level;
    origin.rank = stats->rank;
  }
  HitBody body;
  if (id >= 0 && context.creatures->FindBody(id, body) && !body.hordeUnit) origin.groupSpawned = body.groupSpawned ? 1 : 0;
  return origin;
}

}  // namespace

void RollCreatureLoot(HitContext& context, u32 target, const CreatureType& type, Vector3 centre) {
  std::vector<CreatureLootEntry> entries = type.loot;
  if (context.lootChanceFactor) {
    // A NaN product stays NaN and so never drops.
    for (CreatureLootEntry& e : entries) e.chance = std::min(context.lootChanceFactor(e.item) * e.chance, 1.0f);
  }
  std::vector<KeptDrop> kept;
  kept.reserve(entries.size());
  for (const CreatureLootEntry& e : entries) {
    u16 count = e.minCount;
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
