#pragma once

// The inventory screen in play: opening and closing it (the stack on the
// pointer goes back into the bag, or ahead of the hero when it has no room),
// its clicks, the recipe list's wheel and search box, and the stations
// within reach that the crafting panel offers.

namespace game {

struct ItemStack;
struct SessionState;

void OpenInventory(SessionState& state);
void CloseInventory(SessionState& state);

// A stack dropped at the hero's eye, moved 1.2 along the level part of
// the look direction.
void DropStackAheadOfEye(SessionState& state, const ItemStack& stack);
// The stack goes into the bags; what finds no room there is dropped ahead.
void StowOrDropAhead(SessionState& state, const ItemStack& stack);

// While the recipe search has the focus it takes the typed text and every
// key of the frame; Esc or Enter drops the focus. True when it took them.
bool TypeIntoInventorySearch(SessionState& state);

// The frame's click on the open inventory screen.
void ClickInventoryPanels(SessionState& state);

// A wheel event over the recipe list scrolls it; true when it was spent.
bool ScrollInventoryPanels(SessionState& state, float wheel);

// The container panel closes when the hero walked away from it or the
// inventory closed.
void CloseOutOfReachPanels(SessionState& state);

// Each frame the inventory is open: the stations in reach.
void KeepInventoryPanels(SessionState& state);

}  // namespace game
