#pragma once

// The session's companion: woken with F6 in developer mode, it runs in the
// fixed step's companion door and shows its name and its speech above it.

namespace game {

struct SessionState;
struct HudFrame;
struct AgentNpc;

// Fills the step's companion door; the companion sleeps until woken.
void StartCompanion(SessionState& state);
// Wakes the companion afresh in front of the hero (the developer's F6).
void WakeCompanion(SessionState& state);
// The session's companion record.
const AgentNpc& Companion();
// Its figure, the looks of the creature type "human", with what it holds.
void DrawCompanion(SessionState& state);
// Its name tag and speech bubble within 35 blocks of the view.
void DrawCompanionLabels(SessionState& state, const HudFrame& frame);

}  // namespace game
