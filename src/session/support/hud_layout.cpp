/*
 * Converts window pixels to HUD units, lays out the inventory panel and finds the slot under a
 * point. Layout and hit tests share the same slot size and pitch, and the panel's hit test reads
 * the layout computed before, so drawing and picking agree only while both use the same layout.
 * The remaining functions choose the trade panel and keep the short message list.
 */
#include "session/support/hud_layout.h"

#include <algorithm>

#include "app/ui/batch.h"
#include "app/window.h"

namespace game {

namespace {

// The right and bottom edges are outside. Slots are 44 wide at a pitch of 48, so a point in the
// 4-unit gap between two slots hits neither.
bool InSlot(float left, float top, float x, float y) {
  return left <= x && x < left + kHudSlot && top <= y && y < top + kHudSlot;
}

// Equipment column cells, in slot order: {column, row}.
constexpr uint8_t kEquipCells[11][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1},
                                        {1, 2}, {1, 3}, {1, 4}, {0, 4}, {0, 5}};

}  // namespace

float HudHeight(uint32_t width, uint32_t height, float userScale, float uiMultiplier, uint32_t heightCap) {
  // A cap above the window height has no effect. The scale below still comes from the full height;
  // the cap changes just the height being divided.
  const uint32_t h = heightCap != 0 && heightCap <= height ? heightCap : height;
  return static_cast<float>(h) / (UiScaleForWindow(width, height, userScale) * uiMultiplier);
}

float HudHeight(const PlatformWindow& window) {
  return HudHeight(window.width, window.height, window.guiScale, window.uiScaleFactor, 0);
}

float HudUnitsPerPixel(const PlatformWindow& window) {
  return 1.0f / (UiScaleForWindow(window.width, window.height, window.guiScale) * window.uiScaleFactor);
}

float HudWidth(const PlatformWindow& window) { return static_cast<float>(window.width) * HudUnitsPerPixel(window); }

void HudPanelLayout(InventoryPanelLayout& out, const Inventory& inventory, bool preferPouch, float hudWidth,
                    float hudHeight) {
  InventoryPanelLayout l;
  const uint32_t backpack = inventory.backpackSlots;
  const uint32_t pouch = inventory.pouchSlots;
  l.hasBothBags = backpack > 0 && pouch > 0;
  l.showsPouch = pouch > 0 && (backpack == 0 || preferPouch);
  l.bagFirstSlot = l.showsPouch ? kPouchFirst : kBackpackFirst;
  l.bagSlotCount = l.showsPouch ? pouch : backpack;
  // Rows come from the larger bag, so switching tabs doesn't resize the panel. With 27 backpack
  // and 10 pouch slots this gives 3 rows, an inner height of 376 and a panel height of 442.
  l.bagRows = (std::max(backpack, pouch) + 8) / 9;
  const float inner = l.bagRows == 0 ? 284.0f : std::max(284.0f, 48.0f * static_cast<float>(l.bagRows) + 232.0f);
  l.panelHeight = inner + 66.0f;
  // The space left beside the 578-wide panel after a gap of 12 and margins of 12 on both sides. A
  // width of 1280 leaves 666 and puts the panel at 65, centring a 1150-wide pair; 1100 leaves 486
  // and pins it at 12; 1000 leaves 386 and centres the panel alone at 211.
  const float side = hudWidth - 578.0f - 12.0f - 24.0f;
  if (side > 560.0f) {
    l.panelX = (hudWidth - 1150.0f) / 2.0f;
  } else if (side >= 420.0f) {
    l.panelX = 12.0f;
  } else {
    l.panelX = (hudWidth - 578.0f) / 2.0f;
  }
  l.panelY = (hudHeight - l.panelHeight) / 2.0f;
  l.hotbarX = (hudWidth - kHudRowWidth) * 0.5f;
  l.hotbarY = hudHeight - 44.0f - 16.0f;
  l.gridX = l.panelX + 132.0f;
  l.gridY = l.panelY + 48.0f;
  l.hotbarRowY = l.panelY + 4.0f + inner;
  l.equipX = l.panelX + 18.0f;
  l.bagGridY = l.panelY + 226.0f;
  l.bagTabsY = l.panelY + 202.0f;
  l.sortButtonX = l.panelX + 242.0f;
  l.sortButtonY = l.panelY + 15.0f;
  out = l;
}

int32_t HudPanelHitTest(const InventoryPanelLayout& l, float x, float y) {
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 9; ++c)
      if (InSlot(l.gridX + kHudPitch * static_cast<float>(c), l.gridY + kHudPitch * static_cast<float>(r), x, y))
        return static_cast<int32_t>(9 + 9 * r + c);
  for (uint32_t r = 0; r < l.bagRows; ++r)
    for (uint32_t c = 0; c < 9; ++c) {
      if (!InSlot(l.gridX + kHudPitch * static_cast<float>(c), l.bagGridY + kHudPitch * static_cast<float>(r), x, y))
        continue;
      const uint32_t cell = 9 * r + c;
      // The smaller bag can have fewer slots than the rows laid out: with 10 slots in 3 rows, cell
      // 12 gives -1.
      return cell < l.bagSlotCount ? static_cast<int32_t>(l.bagFirstSlot + cell) : -1;
    }
  for (uint32_t c = 0; c < 9; ++c)
    if (InSlot(l.gridX + kHudPitch * static_cast<float>(c), l.hotbarRowY, x, y)) return static_cast<int32_t>(c);
  return -1;
}

void EquipmentSlotCell(uint32_t slot, uint32_t& column, uint32_t& row) {
  // Slot numbers wrap at 11 to stay inside the table, so 12 reads the cell of slot 1.
  column = kEquipCells[slot % 11][0];
  row = kEquipCells[slot % 11][1];
}

// Takes top before left, the reverse of SlotGridAt; both are floats, so swapped arguments still
// compile.
int32_t EquipmentSlotAt(float top, float left, float x, float y) {
  for (uint32_t s = 0; s < 11; ++s) {
    if (InSlot(left + kHudPitch * kEquipCells[s][0], top + kHudPitch * kEquipCells[s][1], x, y))
      return static_cast<int32_t>(s);
  }
  return -1;
}

int32_t SlotGridAt(uint32_t count, float left, float top, float x, float y) {
  for (uint32_t i = 0; i < count; ++i) {
    if (InSlot(left + kHudPitch * static_cast<float>(i % 9), top + kHudPitch * static_cast<float>(i / 9), x, y))
      return static_cast<int32_t>(i);
  }
  return -1;
}

// The range check must come first, as it guards the table read. Slots 5 and 6 both take kind 5.
bool EquipSlotAccepts(uint32_t slot, uint8_t equipKind) { return slot < 11 && kEquipSlotKinds[slot] == equipKind; }

int32_t HudPanelMode(bool merchantOpen, int32_t tradePartner, bool stallOpen, bool inventoryOpen, bool containerOpen,
                     bool bountyBoardOpen) {
  // The order sets the priority: a merchant hides a trade partner, and either hides the own stall.
  // Partner 0 is valid; negative means none.
  if (merchantOpen) return 1;
  if (tradePartner >= 0) return 3;
  if (stallOpen && inventoryOpen && !containerOpen && !bountyBoardOpen) return 2;
  return 0;
}

void PushHudMessage(std::vector<HudMessage>& list, std::string&& text) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    // The search compares the text before it is moved into the list, and stops after erasing
    // because the iterator is no longer valid.
    if (it->text == text) {
      list.erase(it);
      break;
    }
  }
  list.push_back({std::move(text), 3.5f});
  if (list.size() > 3) list.erase(list.begin());
}

}  // namespace game
