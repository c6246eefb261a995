#pragma once

// Step 8 of the frame: the keys and the mouse turned into the session's
// actions. Today: the pause key, saving, the first- or third-person view,
// mouse capture and look, and the movement intent. Panels, the hotbar,
// chat and the developer keys join with play session II.

#include <cstdint>

namespace game {

class PlatformWindow;
struct SessionState;

// Answers and clears the key's pressed-this-frame flag; false while the
// interface holds the input or the keys were taken this frame.
bool ConsumeKeyPress(PlatformWindow& window, uint8_t key);
// Whether a bound key is held (never for key 0 or while the keys are
// taken).
bool KeyHeld(const PlatformWindow& window, uint8_t key);

void RunKeyActions(SessionState& state);

// Indexes of the key bindings the session reads.
namespace keyslot {
inline constexpr int kForward = 0;
inline constexpr int kBack = 1;
inline constexpr int kLeft = 2;
inline constexpr int kRight = 3;
inline constexpr int kJump = 4;
inline constexpr int kSprint = 5;
inline constexpr int kSneak = 6;
inline constexpr int kToggleView = 26;
inline constexpr int kSave = 35;
}  // namespace keyslot

}  // namespace game
