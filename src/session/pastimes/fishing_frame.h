#pragma once

// The rod in the frame: the fishing state machine fed with the frame's
// input and the world, its outcome carried out (messages, items,
// experience, sounds, splashes), the HUD's view of it and the line drawn
// from the rod to the bobber.

namespace game {

struct SessionState;
struct FishingHudView;

// Once a frame in the player actions, before the attacks.
void RunFishing(SessionState& state);

// What the HUD shows of the cast and the reel-in game.
void FillFishingHudView(const SessionState& state, FishingHudView& view);

// The world pass's share: the line and the bobber while one is out.
void DrawHeroFishingLine(SessionState& state);

}  // namespace game
