/*
 * Converts item stacks to and from JSON slot entries. Reading goes from the array to a single
 * entry and on to its extras, with the counts of dropped extras added up on the way back. Writing
 * takes the same steps in the other direction and leaves out values equal to the defaults a fresh
 * stack has. Numeric rarity and affix indexes are translated to text ids and back through the
 * registry's rarity rules, so both directions depend on those being present.
 */
#include "player/item_stack_json.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "content/items/rarity.h"
#include "content/items/rarity_rolls.h"
#include "core/save_json.h"

namespace game {

namespace {

// An empty text passes, so the caller tests for that itself.
bool IsHexText(std::string_view text) {
  for (const char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// `stat` is a view and not a copy, so an entry is only good while the text it was read from
// exists.
struct AffixEntry {
  std::string_view stat;
  double roll = 0;
};

}  // namespace

bool MayCarryRarity(const ItemDef* def) { return def == nullptr || CanHaveRarity(*def); }

void WriteItemExtrasJson(data::JsonWriter& writer, const ItemStack& stack, const ItemRegistry& items) {
  if (!stack.sculpt.empty()) {
    writer.Key("sculpt");
    writer.String(stack.sculpt);
  }
  const RarityRules* rules = items.rarityRules;
  if (rules == nullptr) return;
  if (stack.rarity != 0 && stack.rarity < rules->rarities.size()) {
    writer.Key("rarity");
    writer.String(rules->rarities[stack.rarity].id);
  }
  // The array is opened at the first usable affix, so a stack without one gets no empty "affixes"
  // list.
  bool open = false;
  for (int k = 0; k < 5; ++k) {
    const uint8_t affix = stack.affix[k];
    if (affix < 1 || affix > rules->affixes.size()) continue;
    if (!open) {
      writer.Key("affixes");
      writer.BeginArray(true);
      open = true;
    }
    writer.BeginObject(true);
    writer.Key("stat");
    // Stored affix numbers start at 1, so number 1 names the first entry of the rules.
    writer.String(rules->affixes[affix - 1].id);
    writer.Key("roll");
    // The byte becomes a fraction from 0 to 1, which the reader multiplies by 255 and rounds: 128
    // is written as about 0.502 and read back as 128.
    writer.Float(static_cast<float>(stack.roll[k]) / 255.0f);
    writer.EndObject();
  }
  if (open) writer.EndArray();
}

uint32_t ReadItemExtrasJson(const data::JsonValue& object, const ItemRegistry& items, ItemStack& stack) {
  const std::string_view sculpt = object.GetString("sculpt", "");
  // The text must be hex digits in groups of eight, at most 2048 long. Otherwise the stack's
  // sculpt is left alone, and this does not count as a dropped extra.
  if (!sculpt.empty() && sculpt.size() <= 2048 && sculpt.size() % 8 == 0 && IsHexText(sculpt)) {
    stack.sculpt.assign(sculpt);
  }
  const std::string_view rarity = object.GetString("rarity", "");
  std::vector<AffixEntry> entries;
  if (const data::JsonValue* list = object.Find("affixes"); list != nullptr && list->IsArray()) {
    for (const data::JsonValue& e : list->items) {
      if (!e.IsObject()) continue;
      entries.push_back({e.GetString("stat", ""), std::clamp(e.GetNumber("roll", 0.0), 0.0, 1.0)});
    }
  }
  if (rarity.empty() && entries.empty()) return 0;
  // Extras on an item that may not carry them are passed over without being counted.
  if (!MayCarryRarity(items.Get(stack.id))) return 0;
  const RarityRules* rules = items.rarityRules;
  // Without rules no text id can be resolved, so everything named counts as dropped: a rarity and
  // two affixes give 3.
  if (rules == nullptr) return static_cast<uint32_t>(entries.size()) + (rarity.empty() ? 0u : 1u);

  uint32_t dropped = 0;
  stack.rarity = 0;
  for (int k = 0; k < 5; ++k) {
    stack.affix[k] = 0;
    stack.roll[k] = 0;
  }
  if (!rarity.empty()) {
    const int32_t index = FindRarityIndex(rules->rarities, rarity);
    if (index >= 0 && index < 256) {
      stack.rarity = static_cast<uint8_t>(index);
    } else {
      ++dropped;
    }
  }
  // `k` is the next free affix place and moves only when an entry is accepted, so dropped entries
  // leave no gaps.
  int k = 0;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (rules->affixes.empty()) {
      dropped += static_cast<uint32_t>(entries.size() - e);
      break;
    }
    std::size_t index = 0;
    while (index < rules->affixes.size() && rules->affixes[index].id != entries[e].stat) ++index;
    // Index 254 is the last that can be stored, as 255. One more would wrap to 0 in the byte,
    // which means no affix.
    if (index == rules->affixes.size() || k >= 5 || index >= 255) {
      ++dropped;  // unknown, or a sixth affix
      continue;
    }
    stack.affix[k] = static_cast<uint8_t>(index + 1);
    stack.roll[k] = static_cast<uint8_t>(std::clamp(std::round(255.0 * entries[e].roll), 0.0, 255.0));
    ++k;
  }
  return dropped;
}

// `slot` and `stack` are written only when the answer is Read; `droppedExtras` is added to, not
// set.
SlotEntryRead ReadItemSlotEntry(const data::JsonValue& entry, const ItemRegistry& items, uint32_t& slot,
                                ItemStack& stack, uint32_t& droppedExtras) {
  if (!entry.IsObject()) return SlotEntryRead::Bad;
  double slotNumber = 0, count = 0, level = 0;
  if (!data::GetIntInRange(entry, "slot", slotNumber, 0, kSlotEntrySlots - 1) ||
      !data::GetIntInRange(entry, "count", count, 1, 65535)) {
    return SlotEntryRead::Bad;
  }
  // The result is not tested because the level is optional and does not make an entry Bad.
  data::GetIntInRange(entry, "level", level, 0, 20);
  const uint32_t found = items.FindById(entry.GetString("item", ""));
  const ItemDef* def = (found & 0xFFFFu) == kNoItem ? nullptr : items.Get(found);
  if (def == nullptr) return SlotEntryRead::Unknown;
  slot = static_cast<uint32_t>(slotNumber);
  // Always a fresh stack: a second entry for the same slot inherits nothing
  // (rarity, affixes, sculpt) of the first.
  stack.Clear();
  // The id must be set before the extras are read, since ReadItemExtrasJson looks the item up by
  // it.
  stack.id = static_cast<uint16_t>(found);
  stack.count = static_cast<uint16_t>(std::min<double>(count, def->maxStack));
  stack.level = static_cast<uint8_t>(level);
  droppedExtras += ReadItemExtrasJson(entry, items, stack);
  return SlotEntryRead::Read;
}

void ReadItemSlotJson(const data::JsonValue& array, const ItemRegistry& items, std::vector<ItemStack>& slots,
                      uint32_t& lost, SlotListKeeps* keeps) {
  // Counted locally because the reader needs a counter even when `keeps` is null.
  uint32_t dropped = 0;
  for (const data::JsonValue& e : array.items) {
    uint32_t slot = 0;
    ItemStack stack;
    switch (ReadItemSlotEntry(e, items, slot, stack, dropped)) {
      case SlotEntryRead::Bad:
        break;
      case SlotEntryRead::Unknown:
        ++lost;
        if (keeps != nullptr) keeps->unknownItems.push_back(e);
        break;
      case SlotEntryRead::Read:
        // Grows with default stacks up to the slot. The entry reader limits slots to 0..63, so the
        // list grows to 64 at most.
        if (slots.size() < slot + 1) slots.resize(slot + 1);
        slots[slot] = std::move(stack);
        break;
    }
  }
  if (keeps != nullptr) keeps->droppedExtras += dropped;
}

bool IsSavableStack(const ItemStack& stack, const ItemRegistry& items) {
  return stack.id != kNoItem && stack.count != 0 && items.Get(stack.id) != nullptr;
}

void WriteItemSlotJson(data::JsonWriter& writer, uint32_t slot, const ItemStack& stack, const ItemRegistry& items) {
  // Also makes the lookup below valid: past this test the registry is known to have the item.
  if (!IsSavableStack(stack, items)) return;
  writer.BeginObject(true);
  writer.Key("slot");
  writer.Int(slot);
  writer.Key("item");
  writer.String(items.Get(stack.id)->id);
  writer.Key("count");
  writer.Int(stack.count);
  if (stack.level != 0) {
    writer.Key("level");
    writer.Int(stack.level);
  }
  WriteItemExtrasJson(writer, stack, items);
  writer.EndObject();
}

}  // namespace game
