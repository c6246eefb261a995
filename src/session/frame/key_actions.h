#pragma once

// Step 8 of the frame: the keys and the mouse turned into the session's
// actions: Esc, saving, the map and the inventory, mouse capture and look,
// the wheel, the view distance, the hotbar, the movement intent, and the
// inventory screen's clicks; the chat box and the pet-name box, which take
// every key while open; the codex, the skills panel and the guide. The
// developer keys join with their systems.

#include <cstdint>

#include "app/key_bindings.h"
#include "app/settings_keys.h"

namespace game {

class PlatformWindow;
struct SessionState;

// Answers and clears the key's pressed-this-frame flag; false while the
// interface holds the input or the keys were taken this frame.
bool ConsumeKeyPress(PlatformWindow& window, uint8_t key);
// Whether a bound key is held (never for key 0 or while the keys are
// taken).
bool KeyHeld(const PlatformWindow& window, uint8_t key);

// The player's key bindings: the settings file's, else the defaults.
const SettingsKeys& SessionKeys(const SessionState& state);
inline uint8_t BoundKey(const SessionState& state, int slot) { return SessionKeys(state)[static_cast<size_t>(slot)]; }
// Answers and clears a press of the key bound to that action.
bool ConsumeBoundKey(const SessionState& state, PlatformWindow& window, int slot);

void RunKeyActions(SessionState& state);

// Indexes of the key bindings the session reads.
namespace keyslot {
inline constexpr int kForward = KeyActionIndex("move_forward");
inline constexpr int kBack = KeyActionIndex("move_back");
inline constexpr int kLeft = KeyActionIndex("move_left");
inline constexpr int kRight = KeyActionIndex("move_right");
inline constexpr int kJump = KeyActionIndex("jump");
inline constexpr int kSprint = KeyActionIndex("sprint");
inline constexpr int kSneak = KeyActionIndex("sneak");
inline constexpr int kInventory = KeyActionIndex("inventory");
inline constexpr int kPlaceBlock = KeyActionIndex("place_block");
inline constexpr int kDropItem = KeyActionIndex("drop_item");
inline constexpr int kMap = KeyActionIndex("map");
inline constexpr int kMerchant = KeyActionIndex("merchant");
inline constexpr int kHotbar1 = KeyActionIndex("hotbar_1");
inline constexpr int kToggleView = KeyActionIndex("toggle_view");
inline constexpr int kViewFarther = KeyActionIndex("view_farther");
inline constexpr int kViewNearer = KeyActionIndex("view_nearer");
inline constexpr int kSave = KeyActionIndex("save");
inline constexpr int kReloadMods = KeyActionIndex("reload_mods");
inline constexpr int kDisconnect = KeyActionIndex("disconnect");
inline constexpr int kHostLan = KeyActionIndex("host_lan");
inline constexpr int kSkills = KeyActionIndex("skills");
inline constexpr int kGuide = KeyActionIndex("guide");
inline constexpr int kCodex = KeyActionIndex("codex");
static_assert(kSneak == 6 && kToggleView == 26 && kSave == 35 && kHotbar1 + 8 == KeyActionIndex("hotbar_9"));
}  // namespace keyslot

}  // namespace game
