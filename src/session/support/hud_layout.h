#pragma once

// The HUD's scale and the inventory screen's layout: the panel with the
// equipment column, the main grid, the worn bag and the copy of the hotbar,
// and the hit tests that find the slot under the pointer.

#include <cstdint>
#include <string>
#include <vector>

#include "content/items/item_stack.h"

namespace game {

class PlatformWindow;

inline constexpr float kHudSlot = 44.0f;
inline constexpr float kHudPitch = 48.0f;
inline constexpr float kHudRowWidth = 428.0f;  // nine slots

// The HUD's height in HUD units (the scale factor is UiScaleForWindow's);
// the cap (0 for none) limits the height the HUD is laid out for.
float HudHeight(uint32_t width, uint32_t height, float userScale, float uiMultiplier, uint32_t heightCap);
float HudHeight(const PlatformWindow& window);
// The HUD's width in HUD units, and a window position in HUD units.
float HudWidth(const PlatformWindow& window);
float HudUnitsPerPixel(const PlatformWindow& window);

struct InventoryPanelLayout {
  float rowWidth = kHudRowWidth;
  float hotbarX = 0, hotbarY = 0;  // the HUD hotbar while the screen is closed
  float panelX = 0, panelY = 0;
  float panelWidth = 578.0f;
  float panelHeight = 350.0f;
  float gridX = 0, gridY = 0;  // the three main rows (slots 9..35)
  float hotbarRowY = 0;        // slots 0..8 inside the panel
  float equipX = 0;
  float bagGridY = 0;
  float bagTabsY = 0;
  uint32_t bagRows = 0;
  uint32_t bagFirstSlot = 36;
  uint32_t bagSlotCount = 0;
  bool hasBothBags = false;
  bool showsPouch = false;
  float sortButtonX = 0, sortButtonY = 0;
  float sortButtonWidth = 78.0f;
};

void HudPanelLayout(InventoryPanelLayout& out, const Inventory& inventory, bool preferPouch, float hudWidth,
                    float hudHeight);

// Inventory slot 0..116 under the point, or -1 (also over a bag cell that
// holds no slot).
int32_t HudPanelHitTest(const InventoryPanelLayout& layout, float x, float y);
// Equipment slot 0..10 under the point, or -1.
int32_t EquipmentSlotAt(float top, float left, float x, float y);
// Column and row of an equipment slot in the equipment column.
void EquipmentSlotCell(uint32_t slot, uint32_t& column, uint32_t& row);
// Cell of a grid of `count` cells in rows of nine, or -1.
int32_t SlotGridAt(uint32_t count, float left, float top, float x, float y);
// Whether an equipment slot takes an item of that equip kind.
bool EquipSlotAccepts(uint32_t slot, uint8_t equipKind);
inline constexpr uint8_t kEquipSlotKinds[11] = {1, 2, 3, 4, 8, 5, 5, 6, 7, 9, 10};

// Which trade panel stands beside the inventory: 1 a merchant counter,
// 3 another player's stall, 2 the own stall, 0 none.
int32_t HudPanelMode(bool merchantOpen, int32_t tradePartner, bool stallOpen, bool inventoryOpen, bool containerOpen,
                     bool bountyBoardOpen);

struct HudMessage {
  std::string text;
  float secondsLeft = 3.5f;
};
// Shows a message for 3.5 s; the oldest of four goes. A message already
// showing is not stacked again: it goes last with its 3.5 s anew.
void PushHudMessage(std::vector<HudMessage>& list, std::string&& text);

}  // namespace game
