#pragma once

// The inventory and equipment screen while the inventory is open: the
// panel with the equipment column, the bag, the main grid and a copy of the
// hotbar, the sort button, the trash slot and the hero's totals; beside it
// the open container or the crafting panel; and the stack on the pointer.

#include <cstdint>
#include <functional>
#include <string>

#include "app/ui/icons.h"
#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/combat_stats.h"
#include "content/items/recipes.h"
#include "player/containers.h"
#include "player/hero_stats.h"
#include "screens/crafting_panel.h"
#include "screens/side_panels.h"
#include "session/draw/hud_frame.h"

namespace game {

// What the inventory screen keeps between frames.
struct InventoryScreenState {
  bool open = false;
  ItemStack heldStack;   // the stack on the pointer
  ItemStack trashStack;  // the last stack thrown away
  uint32_t bagPage = 0;  // with two bags: 0 the backpack, 1 the pouch
  OpenContainerState container;
  uint32_t stationMask = 1;   // stations within reach, bit per station code
  float sidePanelBottom = 0;  // the lower edge of the side panel drawn this frame, 0 for none
};

// Equipment slot labels while empty, in slot order.
inline constexpr const char* kEquipSlotLabels[11] = {"Casco",  "Pechera", "Piernas", "Botas",   "Amuleto", "Anillo",
                                                     "Anillo", "Alas",    "Escudo",  "Mochila", "Bolsa"};

struct InventoryScreenView {
  const Inventory* inventory = nullptr;
  InventoryScreenState* state = nullptr;
  const ContainerItems* containerSlots = nullptr;  // read without creating the list
  // A trade panel or a bounty board takes the side first; economy draws them.
  int32_t tradeMode = 0;
  bool bountyBoardOpen = false;
  std::function<bool(const HudFrame&, const SidePanelAnchor&)> drawTradeOrBoard;
  CraftingPanel* crafting = nullptr;
  const RecipeBook* recipes = nullptr;
  const HeroStats* hero = nullptr;
  const CombatRules* combatRules = nullptr;
};

SidePanelAnchor InventoryAnchor(const HudFrame& frame);
ContainerPanelLayout ContainerPanelFor(const HudFrame& frame, uint32_t slotCount);
// The trash slot's square.
Rect TrashSlotRect(const InventoryPanelLayout& layout);

// Steps 1 to 5: the panel, the side panel, the equipment column, the trash
// slot and the totals. The held stack comes later, over the tooltip.
void DrawInventoryScreen(const HudFrame& frame, InventoryScreenView& view);
void DrawHeldStack(const HudFrame& frame, const InventoryScreenState& state);

// A slot label fitted into the 44 x 44 square: scale 0.85, smaller for
// long labels.
float FittedLabelScale(const UiBatch& batch, const char* label);

}  // namespace game
