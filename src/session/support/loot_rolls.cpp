/*
 * Puts a creature's drop on the ground and rolls rarity for items the hero obtains. Both paths
 * share one gate; loot takes luck and a floor from its origin, obtained items take luck from the
 * hero's level.
 */
#include "session/support/loot_rolls.h"

#include "session/support/world_tuning.h"

#include <algorithm>

namespace game {

namespace {

// The null test must come first, since the last test dereferences `def`. A table with a single
// rarity leaves nothing to roll.
bool RollsRarity(const ItemDef* def, const RarityRules& rarity, uint16_t count) {
  return def != nullptr && rarity.rarities.size() > 1 && count == 1 && CanHaveRarity(*def);
}

}  // namespace

void DropCreatureLoot(GroundItemList& ground, const ItemRegistry& items, const RarityRules& rarity,
                      const RandomSource& random, const Vector3& centre, uint16_t item, uint16_t count,
                      const LootOrigin& origin) {
  const ItemDef* def = items.Get(item);
  if (def == nullptr) return;
  ItemStack stack;
  stack.id = item;
  stack.count = count;
  if (RollsRarity(def, rarity, count)) {
    const uint8_t floor = DropRarityFloor(rarity, origin);
    const float luck = RarityLuck(rarity, {origin.level, origin.rank});
    RollRarityAndAffixes(rarity, *def, stack, origin.level, floor, random, luck);
  }
  // Reached with or without a roll, so a drop of 5 lands as a plain stack.
  DropItemStack(ground, centre, stack);
}

void RollObtainedItem(ItemStack& stack, const ItemRegistry& items, const RarityRules& rarity,
                      const RandomSource& random, int32_t heroLevel) {
  const ItemDef* def = items.Get(stack.id);
  if (!RollsRarity(def, rarity, stack.count)) return;
  // Level 10 with 0.5 luck per level and 2 craft luck gives 7.
  const float luck = static_cast<float>(heroLevel) * rarity.luckPerLevel + rarity.craftLuck;
  RollRarityAndAffixes(rarity, *def, stack, heroLevel, 0, random, luck);
}

uint32_t SculptMaterialItemName(const ItemRegistry& items, uint8_t material) {
  return items.FindById(material < kSculptMaterialItems.size() ? kSculptMaterialItems[material] : "");
}

}  // namespace game
