#pragma once

// A small item registry for the crop, fish and forage tests: seeds that name
// their crops, what the crops give, two baits and a few plain things.

#include <string>

#include "content/items/item_registry.h"

namespace creature_test {

inline game::ItemRegistry CropAndFishItems() {
  game::ItemRegistry items;
  auto add = [&](const char* id, const char* crop, float bait) {
    game::ItemDef def;
    def.id = id;
    def.name = id;
    def.crop = crop;
    def.baitBite = bait;
    items.Add(std::move(def));
  };
  add("wheat_seeds", "wheat", -1);    // 0
  add("wheat", "", -1);               // 1
  add("carrot_seeds", "carrot", -1);  // 2
  add("carrot", "", -1);              // 3
  add("pebble", "", -1);              // 4: plants nothing
  add("worm", "", 0.5f);              // 5
  add("glow_bait", "", 0);            // 6: a bait that adds no bite is still bait
  add("trout", "", -1);               // 7
  add("gold_coin", "", -1);           // 8
  add("mushroom_red", "", -1);        // 9
  add("mushroom_brown", "", -1);      // 10
  return items;
}

}  // namespace creature_test
