#pragma once

// How the HUD draws a slot and the stack in it: rarity tint and frame, the
// glowing frame of upgraded items, the icon, the upgrade level and the
// count; bag tabs and timed status lines.

#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/icons.h"
#include "core/item_stack.h"
#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "core/vector.h"

namespace game {

struct UiBatch;

inline constexpr uint32_t kSlotFill = 0xC8140F0Cu;
inline constexpr uint32_t kSlotFrame = 0xE6988878u;
inline constexpr uint32_t kSlotHighlight = 0xFF00FF7Cu;

struct ItemSlotStyle {
  UiBatch* batch = nullptr;
  const RarityRules* rarity = nullptr;
  double time = 0.0;  // session seconds: the upgrade glow pulses with it
  const ItemRegistry* items = nullptr;
  const std::vector<ItemIcon>* icons = nullptr;
};

uint32_t UpgradeLevelColour(uint8_t level);
// 0x00RRGGBB, a full turn every 2/3 s.
uint32_t RainbowColor(float t);

void DrawItemSlot(const ItemSlotStyle& style, const ItemStack& stack, float x, float y);
void DrawHudItemSlot(const ItemSlotStyle& style, const ItemStack& stack, bool selected, float x, float y);

struct StatusCursor {
  UiBatch* batch = nullptr;
  float x = 0;  // advanced past each line
  float y = 0;
  float height = 0;
};
// "%s %.0f s" with the seconds rounded up.
void DrawStatusLine(StatusCursor& cursor, const char* label, uint32_t colour, float seconds);

void DrawBagTab(UiBatch& batch, float bagTabsY, const std::string& label, bool active, float x, float width);

}  // namespace game
