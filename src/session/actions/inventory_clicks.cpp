/*
 * Routes one click on the inventory screen through a fixed chain of handlers; the first that
 * claims it ends the chain, and a click nobody claims may drop the held stack. The handlers share
 * the stack on the pointer, the bags and the worn equipment, and any change of equipment is
 * followed by an update of the carrying capacity and the derived values. A worn bag decides which
 * slots exist, so bags are checked before they are swapped or taken off. A separate scan around
 * the eye gives the crafting stations in reach as a bit mask.
 */
#include "session/actions/inventory_clicks.h"

#include <array>
#include <cmath>

#include "content/items/item_stacks.h"
#include "player/containers.h"
#include "player/inventory.h"
#include "world/world.h"

namespace game {

namespace {

// Inverts the station table at compile time, from block to station code. The loop starts at 1, so
// a 0 in the result means the block is no station.
constexpr std::array<uint8_t, 256> MakeStationCodes() {
  std::array<uint8_t, 256> codes{};
  for (uint32_t code = 1; code < kStationCount; ++code) codes[kStationTable[code].block] = static_cast<uint8_t>(code);
  return codes;
}
constexpr std::array<uint8_t, 256> kStationCodes = MakeStationCodes();

// Lives for a single click and only borrows what it refers to. A handler returns true when the
// point was in its area, even if nothing moved, so that no later handler acts on the same click.
struct Clicker {
  InventoryClickContext& c;
  const HudFrame& f;
  Inventory& inv;
  const ItemRegistry& items;
  InventoryScreenState& s;
  float mx, my;

  void Sound(float volume) const {
    if (c.playSound) c.playSound(kSoundUiClick, volume);
  }
  void Message(const char* text) const {
    if (c.messages != nullptr) PushHudMessage(*c.messages, text);
  }
  ContainerItems& ContainerSlots() const {
    const OpenContainerState& o = s.container;
    return ContainerWithSlotsAt(*c.objects, o.cell.x, o.cell.y, o.cell.z, o.slotCount);
  }
  void AfterEquipmentChange() const {
    // The capacity comes first: the worn bags set how many slots are usable.
    UpdateCarryCapacity(inv, items);
    if (c.refreshDerived) c.refreshDerived();
    Sound(0.7f);
  }

  bool BagRangeHoldsItems(uint32_t from, uint32_t to) const {
    for (uint32_t i = from; i < to; ++i)
      if (!inv.slots[i].IsEmpty()) return true;
    return false;
  }
  // Whether a bag of `size` slots worn in equipment slot e keeps every item.
  bool BagFits(uint32_t e, uint32_t size) const {
    // Slots past the new size must be empty, or their items would be left where the hero cannot
    // reach them. For size 8 that is from kBackpackFirst + 8 up to, but not including,
    // kPouchFirst; size 0 asks for the whole range to be empty.
    if (e == static_cast<uint32_t>(EquipPosition::Back)) return !BagRangeHoldsItems(kBackpackFirst + size, kPouchFirst);
    if (e == static_cast<uint32_t>(EquipPosition::Belt))
      return !BagRangeHoldsItems(kPouchFirst + size, kInventorySlots);
    return true;
  }
  static uint32_t BagSizeOf(uint32_t e, const ItemDef* def) {
    if (def == nullptr) return 0;
    if (e == static_cast<uint32_t>(EquipPosition::Back)) return def->backpackSlots;
    if (e == static_cast<uint32_t>(EquipPosition::Belt)) return def->pouchSlots;
    return 0;
  }
  static bool IsBagSlot(uint32_t e) {
    return e == static_cast<uint32_t>(EquipPosition::Back) || e == static_cast<uint32_t>(EquipPosition::Belt);
  }
  void BagMessage(uint32_t e) const {
    Message(e == static_cast<uint32_t>(EquipPosition::Back) ? kBackpackNotEmpty : kPouchNotEmpty);
  }
  // Only a single piece can be worn: a stack of two is refused even in the right slot.
  bool Wearable(const ItemStack& stack, uint32_t e) const {
    const ItemDef* def = items.Get(stack.id);
    return def != nullptr && stack.count == 1 && EquipSlotAccepts(e, def->equipSlot);
  }

  bool StoreAll() {
    const ContainerPanelLayout C = ContainerPanelFor(f, s.container.slotCount);
    // Measured from the panel's right edge: with x 100 and width 400 the button spans 378 to 482.
    const Rect button{C.x + C.w - 18.0f - 104.0f, C.y + 15.0f, 104.0f, 22.0f};
    if (!button.Contains(mx, my)) return false;
    ContainerItems& slots = ContainerSlots();
    bool left = false;
    // Starts after the hotbar, so its stacks stay with the hero. A stack that does not fit does
    // not stop the loop, since a later one still may, and the message comes once at the end.
    for (uint32_t i = kHotbarSlots; i < kInventorySlots; ++i) {
      if (!InventorySlotUsable(inv, i) || inv.slots[i].IsEmpty()) continue;
      MoveStackIntoContainer(inv.slots[i], slots, items);
      left = left || !inv.slots[i].IsEmpty();
    }
    if (left) Message(kChestFullMessage);
    Sound(0.8f);
    return true;
  }

  bool BagTabs() {
    const InventoryPanelLayout& L = f.layout;
    // Tabs exist only with both bags worn; the left half shows page 0 and the right half page 1.
    if (!L.hasBothBags || !Rect{L.gridX, L.bagTabsY, kHudRowWidth, 24.0f}.Contains(mx, my)) return false;
    s.bagPage = mx < L.gridX + kHudRowWidth / 2.0f ? 0 : 1;
    Sound(0.6f);
    return true;
  }

  bool Sort() {
    const InventoryPanelLayout& L = f.layout;
    if (!Rect{L.sortButtonX, L.sortButtonY, L.sortButtonWidth, 22.0f}.Contains(mx, my)) return false;
    SortCarriedItems(inv, items);
    Sound(0.7f);
    return true;
  }

  bool Trash() {
    if (!TrashSlotRect(f.layout).Contains(mx, my)) return false;
    // The trash remembers one stack. Dropping another in replaces it for good, while a click with
    // an empty hand takes the last one back.
    if (!s.heldStack.IsEmpty()) {
      s.trashStack = s.heldStack;
      s.heldStack.Clear();
      if (c.playSound) c.playSound(kSoundBlockBreak, 0.5f);
    } else if (!s.trashStack.IsEmpty()) {
      s.heldStack = s.trashStack;
      s.trashStack.Clear();
    }
    return true;
  }

  bool Equipment() {
    const int32_t slot = EquipmentSlotAt(f.layout.gridY, f.layout.equipX, mx, my);
    if (slot < 0) return false;
    const auto e = static_cast<uint32_t>(slot);
    ItemStack& worn = inv.equipment[e];
    if (!s.heldStack.IsEmpty()) {
      if (!Wearable(s.heldStack, e)) {
        // A refused stack stays in the hand. The message appears only over a worn bag whose
        // contents would not fit the size of the held item.
        if (IsBagSlot(e) && !worn.IsEmpty() && !BagFits(e, BagSizeOf(e, items.Get(s.heldStack.id)))) BagMessage(e);
        return true;
      }
      // Tested before the swap, while the old bag still holds its slots. After the swap the old
      // piece, if there was one, is on the pointer.
      if (IsBagSlot(e) && !BagFits(e, BagSizeOf(e, items.Get(s.heldStack.id)))) {
        BagMessage(e);
        return true;
      }
      std::swap(worn, s.heldStack);
      AfterEquipmentChange();
      return true;
    }
    if (worn.IsEmpty()) return true;
    // Taking a bag off counts as changing to size 0.
    if (IsBagSlot(e) && !BagFits(e, 0)) {
      BagMessage(e);
      return true;
    }
    if (c.shift) {
      ItemStack* target = nullptr;
      // Searches the main slots after the hotbar first, then the hotbar, and never the bag slots,
      // so a bag cannot land in the space it provides itself. With no free slot the piece stays
      // worn.
      for (uint32_t i = kHotbarSlots; i < kMainSlots && target == nullptr; ++i)
        if (inv.slots[i].IsEmpty()) target = &inv.slots[i];
      for (uint32_t i = 0; i < kHotbarSlots && target == nullptr; ++i)
        if (inv.slots[i].IsEmpty()) target = &inv.slots[i];
      if (target == nullptr) return true;
      *target = worn;
    } else {
      s.heldStack = worn;
    }
    worn.Clear();
    AfterEquipmentChange();
    return true;
  }

  bool ContainerSlot() {
    const ContainerPanelLayout C = ContainerPanelFor(f, s.container.slotCount);
    const int32_t i = SlotGridAt(s.container.slotCount, C.gridX, C.gridY, mx, my);
    if (i < 0) return false;
    ContainerItems& slots = ContainerSlots();
    ItemStack& slot = slots[static_cast<size_t>(i)];
    if (c.shift && s.heldStack.IsEmpty() && !slot.IsEmpty()) {
      // AddItem takes only an id and a count, which is enough for a plain stack; what does not fit
      // stays in the container, so 64 with 10 left over leaves 10. Any other stack is moved whole
      // into the first free usable slot, to keep the rest of its data, or stays where it is.
      if (slot.IsPlain()) {
        const uint32_t left = AddItem(inv, slot.id, slot.count, items);
        if (left == 0) {
          slot.Clear();
        } else {
          slot.count = static_cast<uint16_t>(left);
        }
      } else {
        for (uint32_t k = 0; k < kInventorySlots; ++k) {
          if (!InventorySlotUsable(inv, k) || !inv.slots[k].IsEmpty()) continue;
          inv.slots[k] = slot;
          slot.Clear();
          break;
        }
      }
    } else {
      PutItemInSlot(slot, s.heldStack, items);
    }
    Sound(0.7f);
    return true;
  }

  bool Crafting(InventoryClickResult& result) {
    // The crafting panel shares the side with containers, the board and trading, so it takes
    // clicks only when none of them is open.
    if (s.container.open || c.bountyBoardOpen || c.tradeMode != 0 || c.crafting == nullptr || c.recipes == nullptr)
      return false;
    if (!PlaceCraftingPanel(InventoryAnchor(f), *c.crafting, *c.recipes)) return false;
    CraftingPanel& panel = *c.crafting;
    if (!Rect{panel.x, panel.y, panel.width, panel.height}.Contains(mx, my)) return false;
    const bool wasFocused = panel.searchFocused;
    const CraftResult made = CraftingPanel::HitTest(panel, c.shift, *c.recipes, inv, items, s.stationMask, mx, my);
    // True only for the click that gives the search box its focus; another click in a focused box
    // leaves the typed text alone.
    result.clearTypedText = panel.searchFocused && !wasFocused;
    // Items and crafts are counted apart: three crafts of a recipe that yields 4 add 12 to the
    // statistics and the pick-up note, but earn experience for 3. A creative panel earns none.
    if (made.total > 0) {
      if (const ItemDef* def = items.Get(made.item); def != nullptr && c.counters != nullptr) {
        AddStatistic(*c.counters, "craft", def->id, made.total);
        AddStatistic(*c.counters, "obtain", def->id, made.total);
      }
      if (c.pickupNotes != nullptr) c.pickupNotes->push_back({made.item, made.total, kPickupNoteSeconds, 0});
      if (c.playSound) c.playSound(kSoundCraftSuccess, 0.9f);
    }
    if (made.crafts > 0 && !panel.creative && c.experience != nullptr && c.craftXp > 0)
      GainExperience(*c.experience, static_cast<uint64_t>(made.crafts) * c.craftXp);
    return true;
  }

  // Shift-click on a wearable stack: into the first free accepting slot,
  // else the first accepting one. False when it cannot be worn.
  bool WearFromSlot(uint32_t slot) {
    ItemStack& stack = inv.slots[slot];
    int32_t target = -1;
    for (uint32_t e = 0; e < kEquipPositions; ++e) {
      if (!Wearable(stack, e)) continue;
      // A free slot wins over an occupied one: if two slots accept the piece and only the second
      // is empty, the second is taken.
      if (inv.equipment[e].IsEmpty()) {
        target = static_cast<int32_t>(e);
        break;
      }
      if (target < 0) target = static_cast<int32_t>(e);
    }
    if (target < 0) return false;
    const auto e = static_cast<uint32_t>(target);
    if (IsBagSlot(e)) {
      const uint32_t size = BagSizeOf(e, items.Get(stack.id));
      if (!BagFits(e, size)) return false;
      const bool back = e == static_cast<uint32_t>(EquipPosition::Back);
      const uint32_t first = back ? kBackpackFirst : kPouchFirst;
      const uint32_t current = back ? inv.backpackSlots : inv.pouchSlots;
      // Refuses a bag lying in the space it would provide or replace, since the swap would put the
      // old bag there. A bag of 16 at kBackpackFirst + 3, with one of 8 worn, passes the fit test
      // above but stops here.
      if (slot >= first && slot < first + std::max(size, current)) return false;
    }
    // No sound is played here, because InventorySlot plays one for the whole click.
    std::swap(inv.equipment[e], stack);
    UpdateCarryCapacity(inv, items);
    if (c.refreshDerived) c.refreshDerived();
    return true;
  }

  bool InventorySlot() {
    const int32_t hit = HudPanelHitTest(f.layout, mx, my);
    if (hit < 0) return false;
    const auto slot = static_cast<uint32_t>(hit);
    bool done = false;
    // With a container open, shift sends the stack there and never tries to wear it. Otherwise a
    // stack that cannot be worn falls through to the ordinary click below.
    if (c.shift && s.heldStack.IsEmpty()) {
      if (s.container.open) {
        MoveStackIntoContainer(inv.slots[slot], ContainerSlots(), items);
        done = true;
      } else {
        done = WearFromSlot(slot);
      }
    }
    if (!done) PutItemInSlot(inv.slots[slot], s.heldStack, items);
    Sound(0.7f);
    return true;
  }

  void Outside() {
    const InventoryPanelLayout& L = f.layout;
    // Gaps between slots belong to the panels: a click there keeps the held stack in hand.
    if (Rect{L.panelX, L.panelY, L.panelWidth, L.panelHeight}.Contains(mx, my)) return;
    if (s.container.open) {
      const ContainerPanelLayout C = ContainerPanelFor(f, s.container.slotCount);
      if (Rect{C.x, C.y, C.w, C.h}.Contains(mx, my)) return;
    }
    if (s.heldStack.IsEmpty()) return;
    if (c.dropAheadOfEye) c.dropAheadOfEye(s.heldStack);
    s.heldStack.Clear();
  }
};

}  // namespace

// Main slots are always usable. Bag slots depend on the size of the worn bag, capped at the
// maximum: with 12 backpack slots the last usable one is kBackpackFirst + 11.
bool InventorySlotUsable(const Inventory& inventory, uint32_t slot) {
  if (slot < kMainSlots) return true;
  if (slot >= kBackpackFirst && slot < kBackpackFirst + std::min(inventory.backpackSlots, kBackpackMax)) return true;
  return slot >= kPouchFirst && slot < kPouchFirst + std::min(inventory.pouchSlots, kPouchMax);
}

InventoryClickResult HandleInventoryClick(InventoryClickContext& context) {
  const HudFrame& f = *context.frame;
  Clicker k{context, f, *context.inventory, *context.items, *context.state, f.mouseX, f.mouseY};
  InventoryClickResult result;
  // Handled before the chain, because another handler may take the click and the search box must
  // lose its focus all the same.
  if (context.crafting != nullptr && context.crafting->searchFocused) {
    const CraftPanelLayout l = LayoutCraftingPanel(context.crafting->x, context.crafting->y, context.crafting->width,
                                                   context.crafting->height);
    const bool placed = context.recipes != nullptr && !k.s.container.open &&
                        PlaceCraftingPanel(InventoryAnchor(f), *context.crafting, *context.recipes);
    if (!placed || !l.search.Contains(k.mx, k.my)) context.crafting->searchFocused = false;
  }
  const bool container = k.s.container.open && context.objects != nullptr;
  // The order matters where areas could overlap: the store button is tried before the slots, and
  // the inventory grid comes last. Evaluation stops at the first true, so at most one handler
  // claims the click.
  result.handled = (container && k.StoreAll()) || k.BagTabs() || k.Sort() || k.Trash() || k.Equipment() ||
                   (container && k.ContainerSlot()) ||
                   ((context.tradeMode != 0 || context.bountyBoardOpen) && context.clickTradeOrBoard &&
                    context.clickTradeOrBoard(k.mx, k.my)) ||
                   k.Crafting(result) || k.InventorySlot();
  if (!result.handled) k.Outside();
  // Set even when no handler claimed the click, so the caller sees each click passed here as used.
  result.handled = true;
  return result;
}

uint32_t StationMaskAround(const World& world, float eyeX, float eyeY, float eyeZ) {
  // Bit 0 is set from the start and stands for no station, since station codes begin at 1.
  uint32_t mask = 1;
  const auto ex = static_cast<int32_t>(std::floor(eyeX));
  const auto ey = static_cast<int32_t>(std::floor(eyeY));
  const auto ez = static_cast<int32_t>(std::floor(eyeZ));
  for (int32_t dy = -4; dy <= 4; ++dy)
    for (int32_t dz = -4; dz <= 4; ++dz)
      for (int32_t dx = -4; dx <= 4; ++dx) {
        const float cx = static_cast<float>(ex + dx) + 0.5f - eyeX;
        const float cy = static_cast<float>(ey + dy) + 0.5f - eyeY;
        const float cz = static_cast<float>(ez + dz) + 0.5f - eyeZ;
        // Measures from the eye to the block's centre and keeps 3.5 blocks, as 3.5 squared is
        // 12.25. With the eye at x 10.2, block 13 is 3.3 away along that axis and may count, while
        // block 14 at 4.3 is out. The loops' reach of 4 covers this radius for any position within
        // the eye's cell.
        if (cx * cx + cy * cy + cz * cz > 12.25f) continue;
        const uint8_t code = kStationCodes[world.GetBlock(ex + dx, ey + dy, ez + dz)];
        // Code 3 sets the bit with value 8. Codes must stay below 32 to fit the mask.
        if (code != 0) mask |= 1u << code;
      }
  return mask;
}

}  // namespace game
