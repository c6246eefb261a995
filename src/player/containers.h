#pragma once

// Containers keep their items in the world, filed under the cell they stand
// in: chests, storage furniture, tombs and holds that are not blocks. Lists
// are made on first access and never shrink here.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/loot.h"
#include "content/items/rarity.h"
#include "world/edits.h"
#include "world/vector.h"

namespace game {

struct World;

inline constexpr uint32_t kChestSlots = 27;
// Holds of things that are not blocks live above the world's height and
// never get loot.
inline constexpr int32_t kNonBlockContainerY = 60000;

// The container list of the cell, grown to at least 27 slots.
ContainerItems& ContainerAt(ObjectIndex& objects, int32_t x, int32_t y, int32_t z);
// The same, grown to at least `slots`.
ContainerItems& ContainerWithSlotsAt(ObjectIndex& objects, int32_t x, int32_t y, int32_t z, uint32_t slots);

// Where a generated chest stands decides its loot.
struct ChestLootSite {
  bool skip = false;         // a chest that never gets loot (a crypt, a placed object)
  std::string table;         // the table's name in the chest loot rules
  std::string exclusiveKey;  // a dungeon's own list; empty for none
  int32_t level = 1;
  uint8_t powerTier = 0;
};

// What the loot of a first opening reads. Structures and dungeons answer
// through `site` once they exist; without it a chest takes the underwater
// table under water and the default table elsewhere.
struct ChestLootContext {
  World* world = nullptr;
  const ChestLootRules* rules = nullptr;
  const ItemRegistry* items = nullptr;
  const RarityRules* rarity = nullptr;
  uint32_t* randomState = nullptr;
  std::function<int32_t(int32_t x, int32_t z)> dangerAt;
  std::function<bool(const Vector3i& cell, ChestLootSite& site)> site;
};

// Fills a generated chest the first time it is opened; returns the number
// of stacks placed. Chests placed or changed by a player, chests found
// holding items and chests already filled are left alone.
uint32_t FillChestLootOnce(ChestLootContext& context, const Vector3i& cell);

// The open container as the panel holds it.
struct OpenContainerState {
  bool open = false;
  Vector3i cell;
  uint32_t slotCount = 0;
  std::string title;
  bool justOpened = false;
};

// Opens a container without a LAN session: loot on the first opening of a
// generated chest, then the panel's state.
void OpenContainer(ChestLootContext& loot, OpenContainerState& state, const Vector3i& cell, uint32_t slots,
                   const std::string& title);

}  // namespace game
