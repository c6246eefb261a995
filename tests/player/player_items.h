#pragma once

// A small item registry written here, independent of the shipped mods: just
// enough kinds to reach every branch of the inventory and the hero file.

#include <string>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "content/items/rarity.h"

namespace testitems {

enum : uint16_t {
  kStone = 0,     // block, stacks to 99
  kOre = 1,       // material, stacks to 16, the pouch takes it
  kSword = 2,     // weapon, one per stack
  kGem = 3,       // material, stacks to 16
  kBackpack = 4,  // back item, 18 backpack slots
  kBelt = 5,      // belt item, 9 pouch slots
  kRing = 6,      // ring
  kHelmet = 7,    // helmet
  kWings = 8,     // wings
  kShield = 9,    // off-hand, not a block
  kCount = 10,
};

struct Kind {
  const char* id;
  uint8_t category;
  uint16_t maxStack;
  uint8_t weaponType;
  uint8_t equipSlot;
  uint8_t backpack;
  uint8_t pouch;
};

inline constexpr Kind kKinds[kCount] = {
    {"stone", 1, 99, 0, 0, 0, 0}, {"ore", 0, 16, 0, 0, 0, 0},      {"sword", 3, 1, 4, 0, 0, 0},
    {"gem", 0, 16, 0, 0, 0, 0},   {"backpack", 4, 1, 0, 9, 18, 0}, {"belt", 4, 1, 0, 10, 0, 9},
    {"ring", 4, 1, 0, 5, 0, 0},   {"helmet", 4, 1, 0, 1, 0, 0},    {"wings", 4, 1, 0, 6, 0, 0},
    {"shield", 4, 1, 0, 7, 0, 0},
};

inline game::ItemRegistry Registry() {
  game::ItemRegistry reg;
  for (const Kind& k : kKinds) {
    game::ItemDef def;
    def.id = k.id;
    def.name = std::string("N ") + k.id;
    def.category = k.category;
    def.maxStack = k.maxStack;
    def.weaponType = k.weaponType;
    def.equipSlot = k.equipSlot;
    def.backpackSlots = k.backpack;
    def.pouchSlots = k.pouch;
    reg.Add(std::move(def));
  }
  return reg;
}

// Rarities "common", "rare", "epic"; affixes on the stats "damage", "armor",
// "health".
inline game::RarityRules Rarities() {
  game::RarityRules rules;
  for (const char* id : {"common", "rare", "epic"}) {
    game::RarityDef r;
    r.id = id;
    rules.rarities.push_back(r);
  }
  for (const char* id : {"damage", "armor", "health"}) {
    game::AffixDef a;
    a.id = id;
    rules.affixes.push_back(a);
  }
  return rules;
}

inline game::ItemStack Stack(uint16_t id, uint16_t count) {
  game::ItemStack s;
  s.id = id;
  s.count = count;
  return s;
}

}  // namespace testitems
