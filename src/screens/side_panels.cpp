/*
 * Computes where panels go next to an anchor panel or the inventory. One shared routine places
 * side panels, and container panels choose their own spot from the room left.
 */
#include "screens/side_panels.h"

#include <algorithm>

namespace game {

// On false, out is untouched. Untabbed, an anchor 640 wide on a 1280 screen leaves 604, capped at
// 560; one 840 wide leaves 404, under the minimum of 420, so there is no panel.
bool PlaceSidePanel(const SidePanelAnchor& anchor, float height, Rect& out) {
  Rect r;
  if (anchor.tabbed) {
    if (anchor.page != 1) return false;
    r.x = anchor.x;
    r.w = anchor.width;
  } else {
    r.w = std::min(anchor.screenWidth - anchor.width - 12.0f - 24.0f, 560.0f);
    if (r.w < 420.0f) return false;
    r.x = anchor.x + anchor.width + 12.0f;
  }
  r.y = std::max(12.0f, anchor.y + (anchor.height - height) / 2.0f);
  r.h = height;
  out = r;
  return true;
}

bool PlaceCraftingPanel(const SidePanelAnchor& anchor, CraftingPanel& panel, const RecipeBook& book) {
  Rect r;
  if (!PlaceSidePanel(anchor, kCraftPanelHeight, r)) return false;
  panel.x = r.x;
  panel.y = r.y;
  panel.width = r.w;
  panel.height = r.h;
  CraftingPanel::Refresh(panel, book);
  return true;
}

bool PlaceWidePanel(const SidePanelAnchor& anchor, Rect& out) { return PlaceSidePanel(anchor, kWidePanelHeight, out); }
bool PlaceWidePanel2(const SidePanelAnchor& anchor, Rect& out) { return PlaceSidePanel(anchor, kWidePanelHeight, out); }

ContainerPanelLayout LayoutContainerPanel(uint32_t slotCount, float screenWidth, bool compact, float gridWidth,
                                          const Rect& inv) {
  ContainerPanelLayout c;
  // Rounds up to rows of nine: 27 slots take 3 rows and a height of 206, 28 take 4 and 254.
  const uint32_t rows = (slotCount + 8) / 9;
  c.w = gridWidth + 36.0f;
  c.h = static_cast<float>(rows) * 48.0f + 62.0f;
  auto atLeast = [](float v, float min) { return v > min ? v : min; };
  if (compact) {
    c.x = inv.x + (inv.w - c.w) / 2.0f;
    c.y = atLeast(inv.y + (inv.h - c.h) / 2.0f, 12.0f);
  } else if (inv.x + inv.w + 12.0f + c.w <= screenWidth - 12.0f) {
    c.x = inv.x + inv.w + 12.0f;
    c.y = atLeast(inv.y + (inv.h - c.h) / 2.0f, 12.0f);
  } else {
    c.x = inv.x + (inv.w - c.w) / 2.0f;
    c.y = atLeast(inv.y - c.h - 12.0f, 8.0f);
  }
  c.gridX = c.x + 18.0f;
  c.gridY = c.y + 48.0f;
  return c;
}

}  // namespace game
