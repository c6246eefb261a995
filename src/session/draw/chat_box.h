#pragma once

// The chat at the lower left of the HUD: the recent lines stacked upwards,
// fading out after nine seconds, and while the player types, the input box
// with its text, a hint and a blinking caret.

#include <string>
#include <string_view>
#include <vector>

#include "session/events/events_state.h"

namespace game {

struct UiBatch;
struct HudFrame;
struct SessionState;

struct ChatInput {
  // `bottom` is the HUD height - 112, `width` min(0.36 x HUD width, 430),
  // `time` the session's seconds modulo 1000 (the caret's blink).
  static void Draw(const std::vector<ChatLine>& log, UiBatch& ui, bool open, const std::string& input, float bottom,
                   float width, float time);
};

// The session's chat on the frame's HUD.
void DrawSessionChat(const SessionState& state, const HudFrame& frame);

// The chat's place on a HUD of that size.
float ChatBoxBottom(float hudHeight);
float ChatBoxWidth(float hudWidth);

}  // namespace game
