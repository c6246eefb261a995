/*
 * Works on one slot array cut into three ranges: main, backpack and pouch. The ends of the last
 * two follow sizes that UpdateCarryCapacity derives from the worn items, so it has to run after
 * equipment changes for adding and sorting to see the right slots. Adding counts a remainder down
 * through two kinds of pass, first topping up stacks and then taking free slots, and returns what
 * is left. Sorting copies stacks out, merges and orders them, and writes them back. For messages a
 * stack becomes a compact record and then bytes; on the way back only MakeItemStack checks the
 * values.
 */
#include "player/inventory.h"

#include <algorithm>

namespace game {

namespace {

struct SlotRange {
  uint32_t first = 0;
  uint32_t end = 0;  // one past the last
};

SlotRange MainRange() { return {0, kMainSlots}; }
// The start is fixed and only the end moves with the worn item. The clamp keeps the range inside
// its part of the array, and a size of 0 gives an empty range whose loops do not run.
SlotRange BackpackRange(const Inventory& inv) {
  return {kBackpackFirst, kBackpackFirst + std::min(inv.backpackSlots, kBackpackMax)};
}
SlotRange PouchRange(const Inventory& inv) { return {kPouchFirst, kPouchFirst + std::min(inv.pouchSlots, kPouchMax)}; }

// The accepted list is indexed by item id. An id past its end counts as not accepted, so an empty
// list accepts nothing.
bool PouchTakes(const Inventory& inv, uint16_t id) {
  return inv.pouchSlots > 0 && id < inv.pouchAccepted.size() && inv.pouchAccepted[id];
}

// The callers pass 1 as the fallback. A stack of an unknown item then already counts as full, so
// it is neither topped up nor merged.
uint32_t MaxStackOr(const ItemRegistry& items, uint16_t id, uint32_t fallback) {
  const ItemDef* def = items.Get(id);
  return def != nullptr ? def->maxStack : fallback;
}

// Plain items of `id` into stacks that already hold some.
void TopUpPlain(Inventory& inv, SlotRange range, uint16_t id, uint32_t max, uint32_t& remaining) {
  // `remaining` is shared by reference, so calls over several ranges carry on where the last one
  // stopped.
  for (uint32_t i = range.first; i < range.end && remaining > 0; ++i) {
    ItemStack& s = inv.slots[i];
    // The limit test also protects the subtraction below: with a count above `max`, the unsigned
    // difference would wrap to a huge number.
    if (s.id != id || s.count == 0 || !s.IsPlain() || s.count >= max) continue;
    // With a limit of 99, a slot holding 90 and 20 remaining, 9 move and 11 go on to the next
    // slot.
    const uint32_t moved = std::min(max - s.count, remaining);
    s.count = static_cast<uint16_t>(s.count + moved);
    remaining -= moved;
  }
}

void FillPlain(Inventory& inv, SlotRange range, uint16_t id, uint32_t max, uint32_t& remaining) {
  for (uint32_t i = range.first; i < range.end && remaining > 0; ++i) {
    ItemStack& s = inv.slots[i];
    if (!s.IsEmpty()) continue;
    // Cleared first so that the new plain stack takes over no properties from the slot's earlier
    // content.
    s.Clear();
    s.id = id;
    const uint32_t moved = std::min(max, remaining);
    s.count = static_cast<uint16_t>(moved);
    remaining -= moved;
  }
}

// 255 is the highest value the type holds, which puts unknown items behind lower categories in
// InventoryLess.
uint8_t CategoryOf(const ItemRegistry& items, uint16_t id) {
  const ItemDef* def = items.Get(id);
  return def != nullptr ? def->category : 255;
}

}  // namespace

uint32_t AddItem(Inventory& inventory, uint16_t id, uint32_t count, const ItemRegistry& items) {
  const ItemDef* def = items.Get(id);
  if (def == nullptr) return count;
  if (count == 0) return 0;
  const uint32_t max = def->maxStack;
  uint32_t remaining = count;
  // Accepted items also take free pouch slots before the main range is looked at. An ore with a
  // half-full stack in the main range still starts a new pouch stack while the pouch has room.
  if (PouchTakes(inventory, id)) {
    TopUpPlain(inventory, PouchRange(inventory), id, max, remaining);
    FillPlain(inventory, PouchRange(inventory), id, max, remaining);
    if (remaining == 0) return 0;
  }
  // Both ranges are topped up before either is filled, so a partial stack in the backpack is
  // completed before a free main slot is used.
  TopUpPlain(inventory, MainRange(), id, max, remaining);
  TopUpPlain(inventory, BackpackRange(inventory), id, max, remaining);
  FillPlain(inventory, MainRange(), id, max, remaining);
  FillPlain(inventory, BackpackRange(inventory), id, max, remaining);
  return remaining;
}

uint32_t AddStack(Inventory& inventory, const ItemStack& stack, const ItemRegistry& items) {
  if (stack.IsEmpty()) return 0;
  // Plain stacks follow AddItem's order, which fills the pouch before it tops up the main range.
  // The passes below top up all ranges first.
  if (stack.IsPlain()) return AddItem(inventory, stack.id, stack.count, items);
  const ItemDef* def = items.Get(stack.id);
  if (def == nullptr) return stack.count;
  const uint32_t max = def->maxStack;
  SlotRange ranges[3];
  uint32_t rangeCount = 0;
  // The order of the entries is the order of preference. The pouch is left out when it does not
  // accept the item, so two or three ranges are in use.
  if (PouchTakes(inventory, stack.id)) ranges[rangeCount++] = PouchRange(inventory);
  ranges[rangeCount++] = MainRange();
  ranges[rangeCount++] = BackpackRange(inventory);

  uint32_t remaining = stack.count;
  for (uint32_t r = 0; r < rangeCount; ++r) {
    for (uint32_t i = ranges[r].first; i < ranges[r].end && remaining > 0; ++i) {
      ItemStack& s = inventory.slots[i];
      if (s.IsEmpty() || !ItemStack::SameKind(s, stack) || s.count >= max) continue;
      const uint32_t moved = std::min(max - s.count, remaining);
      s.count = static_cast<uint16_t>(s.count + moved);
      remaining -= moved;
    }
  }
  for (uint32_t r = 0; r < rangeCount; ++r) {
    for (uint32_t i = ranges[r].first; i < ranges[r].end && remaining > 0; ++i) {
      ItemStack& s = inventory.slots[i];
      if (!s.IsEmpty()) continue;
      // The whole stack is copied and only its count replaced, so each part of a split stack keeps
      // the properties. 150 items with a limit of 99 become stacks of 99 and 51.
      s = stack;
      const uint32_t moved = std::min(remaining, max);
      s.count = static_cast<uint16_t>(moved);
      remaining -= moved;
    }
  }
  return remaining;
}

void UpdateCarryCapacity(Inventory& inventory, const ItemRegistry& items) {
  // The size field is passed as a member pointer, so back and belt share the same checks. An empty
  // position, an unknown item or an item made for another slot gives 0. Items beyond a shrunken
  // range stay stored, but adding and sorting no longer visit them.
  auto wornSize = [&](EquipPosition position, EquipSlot slot, uint8_t ItemDef::*size, uint32_t cap) -> uint32_t {
    const ItemStack& worn = inventory.equipment[static_cast<uint32_t>(position)];
    if (worn.IsEmpty()) return 0;
    const ItemDef* def = items.Get(worn.id);
    if (def == nullptr || def->equipSlot != static_cast<uint8_t>(slot)) return 0;
    return std::min<uint32_t>(def->*size, cap);
  };
  inventory.backpackSlots = wornSize(EquipPosition::Back, EquipSlot::Back, &ItemDef::backpackSlots, kBackpackMax);
  inventory.pouchSlots = wornSize(EquipPosition::Belt, EquipSlot::Belt, &ItemDef::pouchSlots, kPouchMax);
}

void SelectHotbarSlot(Inventory& inventory, uint32_t slot) {
  // An index outside the hotbar is ignored and the old selection stays.
  if (slot < kHotbarSlots) inventory.selectedSlot = slot;
}

void StepHotbarSlot(Inventory& inventory, int32_t steps) {
  const auto slot = static_cast<int32_t>(inventory.selectedSlot);
  const auto hotbar = static_cast<int32_t>(kHotbarSlots);
  // The remainder takes the sign of the dividend, so the hotbar size is added before the second
  // one. With 9 slots, one step back from slot 0 gives -1, then 8; one step on from slot 8 gives
  // 0.
  inventory.selectedSlot = static_cast<uint32_t>(((slot + steps) % hotbar + hotbar) % hotbar);
}

const ItemStack& SelectedStack(const Inventory& inventory) {
  // The clamp keeps the returned reference inside the hotbar whatever the field holds.
  return inventory.slots[std::min<uint32_t>(inventory.selectedSlot, kHotbarSlots - 1)];
}

bool ConsumeSelected(Inventory& inventory) {
  if (inventory.selectedSlot >= kInventorySlots) return false;
  ItemStack& s = inventory.slots[inventory.selectedSlot];
  if (s.IsEmpty()) return false;
  --s.count;
  // The last item takes the id and properties with it, so the slot is really free afterwards.
  if (s.count == 0) s.Clear();
  return true;
}

bool InventoryLess(const ItemStack& a, const ItemStack& b, const ItemRegistry& items) {
  // Testing `a` first makes two empty stacks equal. Answering true both ways round would break the
  // strict ordering the sort needs.
  if (a.IsEmpty()) return false;
  if (b.IsEmpty()) return true;
  const uint8_t ca = CategoryOf(items, a.id), cb = CategoryOf(items, b.id);
  if (ca != cb) return ca < cb;
  if (a.id != b.id) return a.id < b.id;
  if (a.rarity != b.rarity) return a.rarity > b.rarity;
  if (a.level != b.level) return a.level > b.level;
  return a.count > b.count;
}

// A slot may be listed only once. Listed twice, its stack would be read twice and the slot written
// twice.
void InventorySort(Inventory& inventory, const ItemRegistry& items, const std::vector<uint32_t>& slots) {
  std::vector<uint32_t> listed;
  listed.reserve(slots.size());
  for (uint32_t i : slots) {
    if (i < kInventorySlots) listed.push_back(i);
  }
  std::vector<ItemStack> merged;
  for (uint32_t i : listed) {
    const ItemStack& stack = inventory.slots[i];
    if (stack.IsEmpty()) continue;
    const uint32_t max = MaxStackOr(items, stack.id, 1);
    uint32_t remaining = stack.count;
    for (ItemStack& entry : merged) {
      if (remaining == 0) break;
      if (!ItemStack::SameKind(entry, stack) || entry.count >= max) continue;
      const uint32_t moved = std::min(max - entry.count, remaining);
      entry.count = static_cast<uint16_t>(entry.count + moved);
      remaining -= moved;
    }
    // What did not merge becomes an entry of its own, even above the stack limit. Each listed slot
    // adds at most one entry, so `merged` always fits back into the listed slots.
    if (remaining > 0) {
      merged.push_back(stack);
      merged.back().count = static_cast<uint16_t>(remaining);
    }
  }
  // Stable, because InventoryLess does not look at affixes or sculpt: stacks that differ only
  // there keep their listed order.
  std::stable_sort(merged.begin(), merged.end(),
                   [&](const ItemStack& a, const ItemStack& b) { return InventoryLess(a, b, items); });
  for (std::size_t k = 0; k < listed.size(); ++k) {
    ItemStack& slot = inventory.slots[listed[k]];
    if (k < merged.size()) {
      slot = std::move(merged[k]);
    } else {
      slot.Clear();
    }
  }
}

void SortCarriedItems(Inventory& inventory, const ItemRegistry& items) {
  std::vector<uint32_t> list;
  for (uint32_t i = kHotbarSlots; i < kMainSlots; ++i) list.push_back(i);
  const SlotRange backpack = BackpackRange(inventory);
  for (uint32_t i = backpack.first; i < backpack.end; ++i) list.push_back(i);
  InventorySort(inventory, items, list);
  list.clear();
  // The pouch needs its own call. In one common list, sorted items of any kind could be written
  // into pouch slots.
  const SlotRange pouch = PouchRange(inventory);
  for (uint32_t i = pouch.first; i < pouch.end; ++i) list.push_back(i);
  InventorySort(inventory, items, list);
}

bool AddItemsWithInit(Inventory& inventory, uint16_t id, uint32_t count, const ItemRegistry& items,
                      const StackInitialiser& init) {
  if (!init) return AddItem(inventory, id, count, items) == 0;
  for (uint32_t n = 0; n < count; ++n) {
    ItemStack one;
    one.id = id;
    one.count = 1;
    // Runs before AddStack, which decides by the finished properties whether the item is plain and
    // which stacks it may join.
    init(one);
    if (AddStack(inventory, one, items) != 0) return false;
  }
  return true;
}

void EquipItemInSlot(const ItemRegistry& items, Inventory& inventory, uint32_t equipmentIndex,
                     std::string_view itemId) {
  const uint32_t found = items.FindById(itemId);
  if ((found & 0xFFFFu) == kNoItem || equipmentIndex >= kEquipPositions) return;
  ItemStack& slot = inventory.equipment[equipmentIndex];
  slot.Clear();
  slot.id = static_cast<uint16_t>(found);
  slot.count = 1;
  slot.level = 15;
}

// Tops up matching stacks first, then puts the rest into the first free slot as one stack. With a
// limit of 99, 50 items meeting a stack of 80 leave 19 there and 31 in the free slot. Without a
// free slot those 31 stay in `source`.
void MoveStackIntoContainer(ItemStack& source, std::vector<ItemStack>& slots, const ItemRegistry& items) {
  if (source.IsEmpty()) return;
  const uint32_t max = MaxStackOr(items, source.id, 1);
  for (ItemStack& slot : slots) {
    if (source.count == 0) break;
    if (slot.IsEmpty() || !ItemStack::SameKind(slot, source) || slot.count >= max) continue;
    const uint32_t moved = std::min<uint32_t>(max - slot.count, source.count);
    slot.count = static_cast<uint16_t>(slot.count + moved);
    source.count = static_cast<uint16_t>(source.count - moved);
  }
  if (source.count == 0) {
    source.Clear();
    return;
  }
  for (ItemStack& slot : slots) {
    if (!slot.IsEmpty()) continue;
    slot = source;
    source.Clear();
    return;
  }
}

CompactItemStack ToCompactItemStack(const ItemStack& stack) {
  CompactItemStack r;
  r.id = stack.count == 0 ? kNoItem : stack.id;
  r.count = stack.count;
  r.level = stack.level;
  r.rarity = stack.rarity;
  for (int i = 0; i < 5; ++i) {
    r.affix[i] = stack.affix[i];
    r.roll[i] = stack.roll[i];
  }
  return r;
}

// Bytes 0-1 hold the id and 2-3 the count, low byte first, then level, rarity, five affixes from 6
// and five rolls from 11. An id of 0x1234 is written as 0x34, 0x12. UnpackCompactItemStack must
// keep the same offsets.
void PackCompactItemStack(const CompactItemStack& record, uint8_t out[kCompactItemStackBytes]) {
  out[0] = static_cast<uint8_t>(record.id);
  out[1] = static_cast<uint8_t>(record.id >> 8);
  out[2] = static_cast<uint8_t>(record.count);
  out[3] = static_cast<uint8_t>(record.count >> 8);
  out[4] = record.level;
  out[5] = record.rarity;
  for (int i = 0; i < 5; ++i) {
    out[6 + i] = record.affix[i];
    out[11 + i] = record.roll[i];
  }
}

// Only reassembles the fields. The values are whatever the bytes held until MakeItemStack has
// checked them.
CompactItemStack UnpackCompactItemStack(const uint8_t in[kCompactItemStackBytes]) {
  CompactItemStack r;
  r.id = static_cast<uint16_t>(in[0] | in[1] << 8);
  r.count = static_cast<uint16_t>(in[2] | in[3] << 8);
  r.level = in[4];
  r.rarity = in[5];
  for (int i = 0; i < 5; ++i) {
    r.affix[i] = in[6 + i];
    r.roll[i] = in[11 + i];
  }
  return r;
}

ItemStack MakeItemStack(const ItemRegistry& items, const RarityRules* rarity, const CompactItemStack& record) {
  ItemStack s;
  const ItemDef* def = items.Get(record.id);
  if (record.id >= items.Count() || def == nullptr || record.count == 0) return s;
  s.id = record.id;
  s.count = static_cast<uint16_t>(std::min<uint32_t>(record.count, def->maxStack));
  s.level = std::min<uint8_t>(record.level, 20);
  // Missing rules count as empty lists, so the tests below then give rarity 0 and no affixes
  // without a separate case.
  const std::size_t rarities = rarity != nullptr ? rarity->rarities.size() : 0;
  const std::size_t affixes = rarity != nullptr ? rarity->affixes.size() : 0;
  s.rarity = record.rarity < rarities ? record.rarity : 0;
  for (int i = 0; i < 5; ++i) {
    // Affix numbers start at 1 and 0 means none: with three affixes in the rules, 1 to 3 pass. A
    // refused affix loses its roll too, and its place stays empty rather than closing up.
    if (record.affix[i] >= 1 && record.affix[i] <= affixes) {
      s.affix[i] = record.affix[i];
      s.roll[i] = record.roll[i];
    }
  }
  return s;
}

}  // namespace game
