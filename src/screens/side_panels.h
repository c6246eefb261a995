#pragma once

// Where the panels beside the inventory go: the crafting panel (380 high),
// the shop and board panels (460 high) and an open container, placed right
// of the inventory panel when the window is wide enough.

#include <cstdint>

#include "screens/crafting_panel.h"

namespace game {

struct CraftingPanel;
struct RecipeBook;

// The inventory panel as the session lays it out, and the room it has.
struct SidePanelAnchor {
  float x = 0, y = 0, width = 0, height = 0;  // the inventory panel
  float screenWidth = 0;                      // the HUD's width
  bool tabbed = false;                        // the narrow layout with two pages
  int32_t page = 0;                           // 1: the side panel's page
};

inline constexpr float kWidePanelHeight = 460.0f;

// True with the rectangle in `out` when a side panel of that height shows.
bool PlaceSidePanel(const SidePanelAnchor& anchor, float height, Rect& out);
bool PlaceCraftingPanel(const SidePanelAnchor& anchor, CraftingPanel& panel, const RecipeBook& book);
bool PlaceWidePanel(const SidePanelAnchor& anchor, Rect& out);
bool PlaceWidePanel2(const SidePanelAnchor& anchor, Rect& out);

// The container panel: its rectangle and the top-left of its slot grid
// (slot i at gridX + 48 (i mod 9), gridY + 48 (i div 9)).
struct ContainerPanelLayout {
  float x = 0, y = 0, w = 0, h = 0;
  float gridX = 0, gridY = 0;
};
ContainerPanelLayout LayoutContainerPanel(uint32_t slotCount, float screenWidth, bool compact, float gridWidth,
                                          const Rect& inventoryPanel);

}  // namespace game
