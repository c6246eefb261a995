/*
 * Connects the session to the inventory screen's helpers: the functions here gather pointers out
 * of SessionState, pass them to the click, crafting, trade and reach code, and write back what it
 * answers. Clicks and wheel events both start from the HUD layout drawn last, with the pointer
 * brought up to date. The crafting panel is filled again through Crafting before a helper works on
 * it, while its search focus stays in the session between calls. A stack that loses its place on
 * the pointer goes to the bags first and to the ground second.
 */
#include "session/actions/inventory_panel.h"

#include "app/window.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "models/model_registry.h"
#include "player/inventory.h"
#include "screens/side_panels.h"
#include "session/actions/inventory_clicks.h"
#include "session/actions/panel_reach.h"
#include "session/actions/economy_panels.h"
#include "session/actions/stall_panel.h"
#include "session/combat/progress.h"
#include "session/session_state.h"
#include "session/vehicles/boarding.h"
#include "session/world/vitals_hero.h"
#include "world/world.h"
#include "app/keymap.h"

namespace game {

namespace {

// Null while no item content is loaded; typing, scrolling and the refresh all test for that before
// they touch the panel.
const RecipeBook* Recipes(const SessionState& s) { return s.app.itemContent ? &s.app.itemContent->recipes : nullptr; }

// The crafting panel reads the session's registries; they are set before
// each use, so a panel never points at a registry of another run.
CraftingPanel& Crafting(SessionState& s) {
  CraftingPanel& panel = s.panels.crafting;
  panel.items = s.app.itemContent ? &s.app.itemContent->items : nullptr;
  panel.icons = s.app.models ? &s.app.models->icons : nullptr;
  panel.inventory = &s.inventory;
  panel.creative = s.hand.creativeMode;
  return panel;
}

// The last drawn HUD frame with this frame's pointer; null before the
// first HUD was drawn.
const HudFrame* ClickFrame(SessionState& s) {
  // Keeping the drawn layout means a click is tested against the rectangles the player saw. The
  // pointer comes in window pixels and has to be scaled to HUD units to match them.
  HudFrame& f = s.panels.lastHud;
  const PlatformWindow* window = s.platform.window;
  if (f.batch == nullptr || window == nullptr) return nullptr;
  const float perPixel = HudUnitsPerPixel(*window);
  f.mouseX = static_cast<float>(window->mouseX) * perPixel;
  f.mouseY = static_cast<float>(window->mouseY) * perPixel;
  return &f;
}

}  // namespace

void DropStackAheadOfEye(SessionState& s, const ItemStack& stack) {
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  const MotionBody& body = s.hero.body;
  Vector3 at = body.position;
  at.y += body.eyeHeight + (s.hero.seated ? s.hero.seatEyeOffset : 0.0f);
  // Only the level part of the look is used and it is not stretched back to full length, so a
  // steep look shortens the throw: at 60 degrees down that part is 0.5 and the stack starts 0.6
  // away.
  at.x += 1.2f * look.x;
  at.z += 1.2f * look.z;
  DropItemStack(s.groundItems, at, stack);
}

void StowOrDropAhead(SessionState& s, const ItemStack& stack) {
  ItemStack rest = stack;
  // AddStack returns the count that found no room. Without item content nothing is stowed and the
  // whole stack is dropped.
  if (s.app.itemContent != nullptr)
    rest.count = static_cast<uint16_t>(AddStack(s.inventory, stack, s.app.itemContent->items));
  if (!rest.IsEmpty()) DropStackAheadOfEye(s, rest);
}

void OpenInventory(SessionState& s) { s.inventoryScreen.open = true; }

void CloseInventory(SessionState& s) {
  InventoryScreenState& screen = s.inventoryScreen;
  screen.open = false;
  screen.container.open = false;
  s.panels.crafting.searchFocused = false;
  ItemStack& held = screen.heldStack;
  if (held.id != kNoItem && held.count != 0 && s.app.itemContent != nullptr) StowOrDropAhead(s, held);
  // Cleared last, because `held` refers to the session's own stack and must still be full when it
  // is handed on above.
  held.Clear();
}

bool TypeIntoInventorySearch(SessionState& s) {
  PlatformWindow* window = s.platform.window;
  const RecipeBook* recipes = Recipes(s);
  CraftingPanel& panel = s.panels.crafting;
  if (window == nullptr || recipes == nullptr || !panel.searchFocused) return false;
  // Both keys are read before the next line clears them, so the search sees the key but later
  // readers in this frame do not.
  const bool leave = window->keyPressed[kKeyEscape] || window->keyPressed[kKeyEnter];
  window->keyPressed[kKeyEscape] = window->keyPressed[kKeyEnter] = 0;
  UpdateCraftSearch(Crafting(s), *recipes, s.inventoryScreen.open, leave, window->text);
  // The text may be emptied only after UpdateCraftSearch has read it.
  window->text.clear();
  window->keysTaken = true;
  return true;
}

void ClickInventoryPanels(SessionState& s) {
  const HudFrame* frame = ClickFrame(s);
  if (frame == nullptr || s.app.itemContent == nullptr || !s.world.world) return;
  PlatformWindow& window = *s.platform.window;
  InventoryClickContext c;
  c.frame = frame;
  c.inventory = &s.inventory;
  c.items = &s.app.itemContent->items;
  c.state = &s.inventoryScreen;
  c.objects = &s.world.world->placed.objects;
  c.crafting = &Crafting(s);
  c.recipes = Recipes(s);
  c.shift = window.keyDown[kKeyShift] != 0;
  c.messages = &s.hudMessages;
  c.playSound = [](int32_t sound, float volume) {
    audio::SoundSystem::Instance().Play(static_cast<audio::SoundId>(sound), volume);
  };
  c.refreshDerived = [&s] { RefreshHeroStats(s); };
  c.dropAheadOfEye = [&s](const ItemStack& stack) { DropStackAheadOfEye(s, stack); };
  c.tradeMode = SessionTradeMode(s);
  c.bountyBoardOpen = s.use.bountyBoardOpen;
  // The trade panel is asked first, and the board only when that panel did not take the click.
  c.clickTradeOrBoard = [&s, frame, shift = c.shift](float x, float y) {
    return ClickSessionTradePanel(s, *frame, x, y, shift) || ClickSessionBoard(s, *frame, x, y);
  };
  c.counters = &s.counters;
  c.pickupNotes = &s.pickupNotes;
  // Declared at function level because the context keeps a pointer to it, which must hold until
  // HandleInventoryClick returns. Without creature definitions the pointer stays null and the
  // craft experience 0.
  ExperienceContext experience = HeroExperienceContext(s);
  if (s.app.creatureDefs != nullptr) {
    c.experience = &experience;
    c.craftXp = s.app.creatureDefs->progression.craftXp;
  }
  const InventoryClickResult result = HandleInventoryClick(c);
  // Letters typed before the click gave the search its focus must not end up in the field.
  if (result.clearTypedText) window.text.clear();
}

bool ScrollInventoryPanels(SessionState& s, float wheel) {
  const HudFrame* frame = ClickFrame(s);
  const RecipeBook* recipes = Recipes(s);
  if (frame == nullptr || recipes == nullptr || s.inventoryScreen.container.open) return false;
  if (SessionTradeMode(s) != 0) return ScrollSessionTradePanel(s, *frame, wheel);
  if (s.use.bountyBoardOpen) return false;
  CraftingPanel& panel = Crafting(s);
  // Placing comes before the pointer test, which reads the panel's rectangle.
  if (!PlaceCraftingPanel(InventoryAnchor(*frame), panel, *recipes)) return false;
  if (!Rect{panel.x, panel.y, panel.width, panel.height}.Contains(frame->mouseX, frame->mouseY)) return false;
  ScrollCraftingPanel(panel, *recipes, wheel);
  return true;
}

void CloseOutOfReachPanels(SessionState& s) {
  OpenContainerState& container = s.inventoryScreen.container;
  if (!container.open || !s.world.world) return;
  // The reach check knows the block grid only, so the answer for a vehicle's hold is passed in as
  // a function of its net id.
  const auto holdInReach = [&s](uint32_t netId) { return VehicleHoldInReach(s, netId); };
  if (!ContainerStaysOpen(*s.world.world, container, s.view.eyePosition, s.inventoryScreen.open, holdInReach))
    container.open = false;
  CloseOutOfReachBoard(s);
}

void KeepInventoryPanels(SessionState& s) {
  if (!s.world.world) return;
  const Vector3& eye = s.view.eyePosition;
  // The mask is built anew from the current eye, so a station left behind drops out at the next
  // call.
  s.inventoryScreen.stationMask = StationMaskAround(*s.world.world, eye.x, eye.y, eye.z);
  if (const RecipeBook* recipes = Recipes(s)) CraftingPanel::Refresh(Crafting(s), *recipes);
}

}  // namespace game
