#pragma once

// The skill-tree panel in play: drawn over the world while open, and its
// clicks spend, take back and reset the hero's skill points on the same
// geometry the player sees.

namespace game {

struct SessionState;
struct UiBatch;
class PlatformWindow;

void DrawSessionSkillPanel(SessionState& state, UiBatch& batch);
// `click`: the frame's left click, not yet taken by anything else.
void ClickSkillPanel(SessionState& state, PlatformWindow& window, bool click);

}  // namespace game
