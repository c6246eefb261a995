#pragma once

// The session's companion: woken with F6 in developer mode, it runs in the
// fixed step, is drawn with the looks of the creature type "human" and
// shows its name and its speech above it.

#include "creatures/companion.h"
#include "models/rig_pose.h"

namespace game {

struct SessionState;
struct HudFrame;

struct SessionCompanion {
  AgentNpc agent;
  RigAnimState anim;  // the figure's walk and swing between frames
  RigPose pose;
};

// The companion sleeps until woken.
void StartCompanion(SessionState& state);
// Wakes the companion afresh in front of the hero (the developer's F6).
void WakeCompanion(SessionState& state);
// The fixed step's share: a woken companion looks around and acts.
void StepCompanion(SessionState& state);
// Its figure, the looks of the creature type "human", with what it holds.
void DrawCompanion(SessionState& state);
// Its name tag and speech bubble within 35 blocks of the view.
void DrawCompanionLabels(SessionState& state, const HudFrame& frame);

}  // namespace game
