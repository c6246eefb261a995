#pragma once

// An item stack in a save file (the hero's inventory and equipment, chest
// contents, boat cargo): one JSON object with "slot", "item", "count",
// "level" and the extras "sculpt", "rarity" and "affixes". Items are stored
// by their text id, rarities and affixes by the rarity rules' text ids; on
// reading, what no longer exists is dropped and counted, never a reason to
// refuse the file.

#include <cstdint>
#include <vector>

#include "content/items/item_registry.h"
#include "core/item_stack.h"
#include "core/json.h"

namespace game {

// Whether a file may give the item a rarity and affixes: what may roll one
// (CanHaveRarity), and items the registry does not know.
bool MayCarryRarity(const ItemDef* def);

// Writes "sculpt", "rarity" and "affixes" inside the stack's open object, as
// far as they apply. Without rarity rules (items.rarityRules null) only the
// sculpt text.
void WriteItemExtrasJson(data::JsonWriter& writer, const ItemStack& stack, const ItemRegistry& items);

// Reads the extras of one entry into `stack`, whose id is set; answers how
// many rarity and affix entries were dropped because they no longer exist.
uint32_t ReadItemExtrasJson(const data::JsonValue& object, const ItemRegistry& items, ItemStack& stack);

// What a list reader keeps of the entries it could not use, so that a save
// can write them back instead of losing them: the entries whose item the
// mods no longer have (and kept stacks that came back to a container with
// no free slot), as read, and the count of rarities and affixes that
// were dropped (a stack cannot carry those; the file is copied aside before
// a save drops them for good).
struct SlotListKeeps {
  std::vector<data::JsonValue> unknownItems;
  uint32_t droppedExtras = 0;
};

// One slot entry: Bad when malformed (skipped without a word), Unknown when
// its item no longer exists, Read with its slot and a fresh stack (extras
// read, `droppedExtras` counting what no longer exists).
enum class SlotEntryRead : uint8_t { Bad, Unknown, Read };
SlotEntryRead ReadItemSlotEntry(const data::JsonValue& entry, const ItemRegistry& items, uint32_t& slot,
                                ItemStack& stack, uint32_t& droppedExtras);

// A slot entry's "slot" lies in 0..63: no container list read from a file
// holds more slots than this.
inline constexpr uint32_t kSlotEntrySlots = 64;

// Reads an array of slot entries ("slot" 0..63) into a container's list,
// growing it as needed. Adds 1 to `lost` for each entry whose item no longer
// exists. An entry for a slot already read replaces that stack whole.
void ReadItemSlotJson(const data::JsonValue& array, const ItemRegistry& items, std::vector<ItemStack>& slots,
                      uint32_t& lost, SlotListKeeps* keeps = nullptr);

// One slot entry as the container and cargo writers write it, on one line:
// "slot", "item", "count", "level" when not 0, then the extras. Nothing for
// an empty stack or an item the registry does not know.
void WriteItemSlotJson(data::JsonWriter& writer, uint32_t slot, const ItemStack& stack, const ItemRegistry& items);

// Whether a stack would be written at all.
bool IsSavableStack(const ItemStack& stack, const ItemRegistry& items);

}  // namespace game
