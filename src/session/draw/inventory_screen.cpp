/*
 * Paints the open inventory from a layout the frame brings along: the main panel, at most one side
 * panel, then equipment, trash slot and totals, later parts over earlier ones. Items are only read
 * here; what is written back is the lower edge of the side panel and the place of the crafting
 * panel. Rectangles that depend on the layout come from small functions open to other code, so
 * that whoever needs them can get the same numbers. The stack on the pointer has its own function,
 * which has to be called last to lie over everything.
 */
#include "session/draw/inventory_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr uint32_t kPanelFill = 0xCD1C1612u;
constexpr uint32_t kTitle = 0xFF00FF7Cu;

void DrawPanel(UiBatch& b, float x, float y, float w, float h) {
  b.FillRect(kPanelFill, x, y, w, h);
  b.DrawFrameChecked(palette::kBorder, x, y, w, h, 1.0f);
}

void DrawButton(const HudFrame& f, const char* label, float x, float y, float w, float h, bool unchecked) {
  UiBatch& b = *f.batch;
  // The left and top edges count as inside, the right and bottom ones do not, so two buttons that
  // touch are never lit together.
  const bool over = x <= f.mouseX && f.mouseX < x + w && y <= f.mouseY && f.mouseY < y + h;
  const uint32_t fill = over ? 0xE6785A46u : 0xDC423228u;
  if (unchecked) {
    b.FillRectUnchecked(fill, x, y, w, h);
  } else {
    b.FillRect(fill, x, y, w, h);
  }
  b.DrawFrameChecked(palette::kBorder, x, y, w, h, 1.0f);
  b.DrawTextShadowed(label, 0xFFF5EBE6u, x + (w - b.MeasureText(label, 0.85f)) / 2.0f, y + 3.0f, 0.85f);
}

void DrawPlainSlot(const HudFrame& f, const ItemStack& s, float x, float y) {
  UiBatch& b = *f.batch;
  b.FillRectUnchecked(kSlotFill, x, y, 44.0f, 44.0f);
  b.DrawFrame(palette::kBorder, x, y, 44.0f, 44.0f, 1.0f);
  if (!s.IsEmpty()) DrawItemSlot(f.slots, s, x, y);
}

// The scale is worked out first because both centring sums need the size the text will really
// have.
void DrawFittedLabel(UiBatch& b, const char* label, uint32_t colour, float x, float y, float lineHeight) {
  const float s = FittedLabelScale(b, label);
  b.DrawTextShadowed(label, colour, x + (44.0f - b.MeasureText(label, s)) / 2.0f, y + (44.0f - s * lineHeight) / 2.0f,
                     s);
}

void DrawMainPanel(const HudFrame& f, const InventoryScreenView& v) {
  UiBatch& b = *f.batch;
  const InventoryPanelLayout& L = f.layout;
  const Inventory& inv = *v.inventory;
  DrawPanel(b, L.panelX, L.panelY, L.panelWidth, L.panelHeight);
  b.DrawTextShadowed("Equipo", kTitle, L.equipX, L.panelY + 18.0f, 1.0f);
  b.DrawTextShadowed("Inventario", kTitle, L.gridX, L.panelY + 18.0f, 1.0f);
  DrawButton(f, "Ordenar", L.sortButtonX, L.sortButtonY, L.sortButtonWidth, 22.0f, false);
  if (L.bagRows > 0) {
    // With two bags there are two tabs and showsPouch picks the lit one; a single bag gets a plain
    // title bar at the same height instead.
    if (L.hasBothBags) {
      const float tab = kHudRowWidth / 2.0f - 2.0f;
      DrawBagTab(b, L.bagTabsY, TrFormat("Mochila ({0})", {std::to_string(inv.backpackSlots)}), !L.showsPouch, L.gridX,
                 tab);
      DrawBagTab(b, L.bagTabsY, TrFormat("Bolsa de minerales ({0})", {std::to_string(inv.pouchSlots)}), L.showsPouch,
                 L.gridX + 216.0f, tab);
    } else {
      b.FillRect(0xEB684E3Cu, L.gridX, L.bagTabsY, kHudRowWidth, 20.0f);
      const std::string title =
          L.showsPouch ? TrFormat("Bolsa de minerales ({0}): lo que picas entra solo", {std::to_string(inv.pouchSlots)})
                       : TrFormat("Mochila ({0})", {std::to_string(inv.backpackSlots)});
      b.DrawTextShadowed(title.c_str(), kTitle, L.gridX + 8.0f, L.bagTabsY + 3.0f, 0.85f);
    }
  }
  // Nine to a row: i = 11 lands in column 2 of row 1. The layout's first slot and count choose
  // which bag's part of the slots array is shown.
  for (uint32_t i = 0; i < L.bagSlotCount; ++i)
    DrawPlainSlot(f, inv.slots[L.bagFirstSlot + i], L.gridX + kHudPitch * static_cast<float>(i % 9),
                  L.bagGridY + kHudPitch * static_cast<float>(i / 9));
  // The grid starts at slot 9 because the first nine are the hotbar: row 1, column 2 is slot 9 + 9
  // + 2 = 20.
  for (uint32_t r = 0; r < 3; ++r)
    for (uint32_t c = 0; c < 9; ++c)
      DrawPlainSlot(f, inv.slots[9 + 9 * r + c], L.gridX + kHudPitch * static_cast<float>(c),
                    L.gridY + kHudPitch * static_cast<float>(r));
  for (uint32_t k = 0; k < kHotbarSlots; ++k)
    DrawHudItemSlot(f.slots, inv.slots[k], k == inv.selectedSlot, L.gridX + kHudPitch * static_cast<float>(k),
                    L.hotbarRowY);
}

void DrawContainerPanel(const HudFrame& f, const InventoryScreenView& v) {
  UiBatch& b = *f.batch;
  const OpenContainerState& c = v.state->container;
  const ContainerPanelLayout C = ContainerPanelFor(f, c.slotCount);
  DrawPanel(b, C.x, C.y, C.w, C.h);
  b.DrawTextShadowed(c.title.c_str(), kTitle, C.gridX, C.y + 18.0f, 1.0f);
  // The button keeps the panel's margin of 18 at the right.
  const float bx = C.x + C.w - 18.0f - 104.0f;
  DrawButton(f, "Guardar todo", bx, C.y + 15.0f, 104.0f, 22.0f, true);
  const char* hint = "Mayús+clic: pasar la pila";
  const float hx = bx - 10.0f - b.MeasureText(hint, 0.8f);
  // The hint gives way to a long title: it shows only with more than 12 units free between them.
  if (hx > C.gridX + b.MeasureText(c.title.c_str(), 1.0f) + 12.0f)
    b.DrawTextShadowed(hint, 0x78FFFFFFu, hx, C.y + 20.0f, 0.8f);
  static const ItemStack kEmpty;
  for (uint32_t i = 0; i < c.slotCount; ++i) {
    // The container's contents may be absent or shorter than slotCount; the remaining places are
    // drawn empty rather than read past the end.
    const bool has = v.containerSlots != nullptr && i < v.containerSlots->size();
    DrawPlainSlot(f, has ? (*v.containerSlots)[i] : kEmpty, C.gridX + kHudPitch * static_cast<float>(i % 9),
                  C.gridY + kHudPitch * static_cast<float>(i / 9));
  }
}

// The messages of the moment stand below the panels; the side panel may
// reach lower than the inventory panel (the trade panel and the board are
// taller), so its lower edge is kept for them.
void DrawSidePanel(const HudFrame& f, InventoryScreenView& v) {
  // Set to 0 first, so the ways out that draw no side panel leave no edge from an earlier frame.
  v.state->sidePanelBottom = 0.0f;
  // An open container goes before trade and board, and those before crafting; each return keeps a
  // second panel from being drawn in the same place.
  if (v.state->container.open) {
    DrawContainerPanel(f, v);
    const ContainerPanelLayout C = ContainerPanelFor(f, v.state->container.slotCount);
    v.state->sidePanelBottom = C.y + C.h;
    return;
  }
  const SidePanelAnchor anchor = InventoryAnchor(f);
  // The callback tells whether it drew anything. If it did not, crafting gets the place after all.
  if ((v.tradeMode != 0 || v.bountyBoardOpen) && v.drawTradeOrBoard && v.drawTradeOrBoard(f, anchor)) {
    Rect wide;
    // Placed again only to learn the lower edge, so this has to match the place the callback draws
    // in.
    if (PlaceWidePanel(anchor, wide)) v.state->sidePanelBottom = wide.y + wide.h;
    return;
  }
  if (v.crafting == nullptr || v.recipes == nullptr) return;
  // Must come before y and height are read, since it settles where the panel stands. When it
  // refuses, nothing is drawn and the lower edge stays 0.
  if (!PlaceCraftingPanel(anchor, *v.crafting, *v.recipes)) return;
  v.state->sidePanelBottom = v.crafting->y + v.crafting->height;
  DrawCraftingScreen(*v.crafting, *f.batch, *v.recipes, *v.inventory, *f.slots.items, v.state->stationMask, f.mouseX,
                     f.mouseY);
}

void DrawEquipment(const HudFrame& f, const InventoryScreenView& v) {
  const InventoryPanelLayout& L = f.layout;
  const ItemStack& held = v.state->heldStack;
  const ItemDef* heldDef = held.IsEmpty() || f.slots.items == nullptr ? nullptr : f.slots.items->Get(held.id);
  for (uint32_t e = 0; e < kEquipPositions; ++e) {
    uint32_t column = 0, row = 0;
    EquipmentSlotCell(e, column, row);
    const float x = L.equipX + kHudPitch * static_cast<float>(column);
    const float y = L.gridY + kHudPitch * static_cast<float>(row);
    const ItemStack& worn = v.inventory->equipment[e];
    // The held item lights each position of its kind, so if several share that kind they all light
    // up. Without a held stack or a definition nothing lights.
    const bool fits = heldDef != nullptr && heldDef->equipSlot == kEquipSlotKinds[e];
    DrawHudItemSlot(f.slots, worn, fits, x, y);
    if (worn.IsEmpty()) DrawFittedLabel(*f.batch, kEquipSlotLabels[e], 0x5AFFFFFFu, x, y, f.lineHeight);
  }
}

void DrawTrash(const HudFrame& f, const InventoryScreenView& v) {
  UiBatch& b = *f.batch;
  const InventoryScreenState& s = *v.state;
  const Rect t = TrashSlotRect(f.layout);
  // Lit while a stack is held, to show that it can be dropped here.
  DrawHudItemSlot(f.slots, s.trashStack, !s.heldStack.IsEmpty(), t.x, t.y);
  if (!s.trashStack.IsEmpty()) {
    // Tints the discarded stack, one unit in from each side so that the slot's border stays clear.
    b.FillRectUnchecked(0x780A0A28u, t.x + 1.0f, t.y + 1.0f, 42.0f, 42.0f);
  } else {
    DrawFittedLabel(b, "Papelera", 0x8C788CFFu, t.x, t.y, f.lineHeight);
  }
  if (!t.Contains(f.mouseX, f.mouseY)) return;
  // Holding a stack decides first, because a click then drops it whatever the slot contains.
  const char* hint = !s.heldStack.IsEmpty()   ? "Papelera: suelta aquí para tirarlo para siempre"
                     : s.trashStack.IsEmpty() ? "Papelera: suelta aquí lo que quieras tirar"
                                              : "Papelera: clic para recuperar lo último que tiraste";
  const float w = b.MeasureText(hint, 0.85f);
  // The right edge wins: on a screen 1280 wide, a hint of 200 with the mouse at 1270 moves from
  // 1284 back to 1072.
  const float x = std::min(f.uiWidth - w - 8.0f, std::max(4.0f, f.mouseX + 14.0f));
  b.FillRect(0xE6100C0Au, x - 4.0f, f.mouseY - 22.0f, w + 8.0f, 0.85f * f.lineHeight + 6.0f);
  b.DrawTextShadowed(hint, 0xFFEBEBEBu, x, f.mouseY - 19.0f, 0.85f);
}

void DrawTotals(const HudFrame& f, const InventoryScreenView& v) {
  if (v.hero == nullptr) return;
  UiBatch& b = *f.batch;
  const InventoryPanelLayout& L = f.layout;
  const float right = L.panelX + L.panelWidth - 18.0f;
  const CombatStats& c = v.hero->combat;
  // Stands in when no rules are given, so the caps further down have values.
  static const CombatRules kDefaults{};
  const CombatRules& rules = v.combatRules != nullptr ? *v.combatRules : kDefaults;
  char text[256];
  // Health is rounded as in HealthText, so the two screens agree on the maximum. Damage is a
  // share: 0.15 prints as +15 %.
  std::snprintf(text, sizeof(text), "Armadura %.0f   Vida %.0f   Daño %+.0f %%", c.armor,
                std::max(0.0f, std::ceil(c.maxHealth - 0.01f)), 100.0f * v.hero->equipment.stats.damage);
  // Both lines stay right of the sort button, smaller when they must.
  const float room = right - (L.sortButtonX + L.sortButtonWidth + 10.0f);
  const auto fit = [&](const char* line, float scale) {
    const float w = b.MeasureText(line, scale);
    return w > room && w > 0.0f ? scale * room / w : scale;
  };
  float scale = fit(text, 1.0f);
  b.DrawTextShadowed(text, 0xFFE1D2C8u, right - b.MeasureText(text, scale), L.panelY + 18.0f, scale);
  // Critical and dodge are capped as the rules cap them: a chance of 0.9 under a limit of 0.75
  // reads 75 %.
  std::snprintf(text, sizeof(text), "Maná %.0f   Estamina %.0f   Crítico %.0f %%   Esquiva %.0f %%",
                v.hero->vitals.maxMana, v.hero->vitals.maxStamina, 100.0f * std::min(rules.critChanceMax, c.critChance),
                100.0f * std::min(rules.dodgeMax, c.dodge));
  scale = fit(text, 0.85f);
  b.DrawTextShadowed(text, 0xFFD2B9AAu, right - b.MeasureText(text, scale), L.panelY + 18.0f + 0.95f * f.lineHeight,
                     scale);
}

}  // namespace

// Leaves 3 units at each side of a slot 44 wide: a label of 60 gets 38 / 60 = 0.63, while one of
// 40 would get 0.95 and is held at 0.85. A label without measurable width takes the cap instead of
// dividing by zero.
float FittedLabelScale(const UiBatch& batch, const char* label) {
  const float t = batch.MeasureText(label, 1.0f);
  return t > 1.0f ? std::min(0.85f, 38.0f / t) : 0.85f;
}

SidePanelAnchor InventoryAnchor(const HudFrame& f) {
  SidePanelAnchor a;
  a.x = f.layout.panelX;
  a.y = f.layout.panelY;
  a.width = f.layout.panelWidth;
  a.height = f.layout.panelHeight;
  a.screenWidth = f.uiWidth;
  return a;
}

// Depends only on the slot count, the screen's width and the layout, so DrawSidePanel can ask
// again for the lower edge and get the panel that was just drawn.
ContainerPanelLayout ContainerPanelFor(const HudFrame& f, uint32_t slotCount) {
  const InventoryPanelLayout& L = f.layout;
  return LayoutContainerPanel(slotCount, f.uiWidth, false, kHudRowWidth,
                              Rect{L.panelX, L.panelY, L.panelWidth, L.panelHeight});
}

// Tied to the equipment column and the grid's top, so it moves with the panel; drawing and the
// mouse test in DrawTrash share it.
Rect TrashSlotRect(const InventoryPanelLayout& L) {
  return {L.equipX + kHudPitch, L.gridY + 240.0f, kHudSlot, kHudSlot};
}

void DrawInventoryScreen(const HudFrame& frame, InventoryScreenView& view) {
  DrawMainPanel(frame, view);
  DrawSidePanel(frame, view);
  DrawEquipment(frame, view);
  DrawTrash(frame, view);
  DrawTotals(frame, view);
}

void DrawHeldStack(const HudFrame& frame, const InventoryScreenState& state) {
  if (state.heldStack.IsEmpty()) return;
  // Half of 44 off both ways centres the stack on the pointer.
  DrawHudItemSlot(frame.slots, state.heldStack, true, frame.mouseX - 22.0f, frame.mouseY - 22.0f);
}

}  // namespace game
