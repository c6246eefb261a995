#pragma once

// What the hero does with the inventory: adding items and stacks (pouch
// first for what it accepts, then the main range and the backpack),
// sorting, taking one from the hand, moving a stack into a chest, and the
// 16-byte stack of LAN messages. Every operation that can fail part-way
// works in place and answers what did not fit; a caller that needs all or
// nothing runs it on a copy and assigns the copy back when it worked.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "content/items/rarity.h"

namespace game {

// Adds `count` plain items of `id`; returns how many did not fit. An id the
// registry does not know adds nothing.
uint32_t AddItem(Inventory& inventory, uint16_t id, uint32_t count, const ItemRegistry& items);

// Adds a copy of `stack` with all its properties; returns how many of its
// items did not fit. Stacks with properties top up every range before they
// take a free slot.
uint32_t AddStack(Inventory& inventory, const ItemStack& stack, const ItemRegistry& items);

// Backpack and pouch sizes from the worn back and belt items. Items already
// in the slots stay where they are.
void UpdateCarryCapacity(Inventory& inventory, const ItemRegistry& items);

// Takes one item from the slot in hand; false when that slot is free.
// The stack in the selected hotbar slot: what the hero holds.
const ItemStack& SelectedStack(const Inventory& inventory);
bool ConsumeSelected(Inventory& inventory);

// The hand moves to hotbar slot `slot` (0..8), or `steps` slots along the
// hotbar, round from its end to its start.
void SelectHotbarSlot(Inventory& inventory, uint32_t slot);
void StepHotbarSlot(Inventory& inventory, int32_t steps);

// Sort order: free slots last, then by category (unknown items after all),
// id, rarer first, higher level first, larger count first.
bool InventoryLess(const ItemStack& a, const ItemStack& b, const ItemRegistry& items);

// Merges and sorts the stacks of the listed slots; the list's order is the
// order they are written back in. Items of each kind are kept, occupied
// slots never grow.
void InventorySort(Inventory& inventory, const ItemRegistry& items, const std::vector<uint32_t>& slots);

// The sort command: slots 9..35 with the active backpack, then the active
// pouch on its own. The hotbar keeps its order.
void SortCarriedItems(Inventory& inventory, const ItemRegistry& items);

// Gives one new stack of count 1 its level, rarity, affixes or sculpt.
using StackInitialiser = std::function<void(ItemStack&)>;

// Adds `count` items, each through `init` when there is one; true when all
// fitted. Items already added stay when one does not fit.
bool AddItemsWithInit(Inventory& inventory, uint16_t id, uint32_t count, const ItemRegistry& items,
                      const StackInitialiser& init);

// Puts one item of that text id at upgrade level 15 into an equipment
// position (the debug set). Does not touch the carry capacity.
void EquipItemInSlot(const ItemRegistry& items, Inventory& inventory, uint32_t equipmentIndex, std::string_view itemId);

// Moves as much of `source` as fits into the container's slots; what is left
// stays in `source`.
void MoveStackIntoContainer(ItemStack& source, std::vector<ItemStack>& slots, const ItemRegistry& items);

// The wire form of a stack in LAN messages: 16 bytes, little-endian, the
// stack without its sculpt text. Senders write id 65535 for an empty stack.
struct CompactItemStack {
  uint16_t id = kNoItem;
  uint16_t count = 0;
  uint8_t level = 0;
  uint8_t rarity = 0;
  uint8_t affix[5] = {};
  uint8_t roll[5] = {};
};
inline constexpr uint32_t kCompactItemStackBytes = 16;

CompactItemStack ToCompactItemStack(const ItemStack& stack);
void PackCompactItemStack(const CompactItemStack& record, uint8_t out[kCompactItemStackBytes]);
CompactItemStack UnpackCompactItemStack(const uint8_t in[kCompactItemStackBytes]);

// A received record as a stack the game can hold: unknown items give the
// empty stack, counts are cut to the stack limit, levels to 20, rarities and
// affixes the rules (which may be absent) do not have are dropped.
ItemStack MakeItemStack(const ItemRegistry& items, const RarityRules* rarity, const CompactItemStack& record);

}  // namespace game
