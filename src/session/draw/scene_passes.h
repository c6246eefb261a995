#pragma once

// The world pass's moving and modelled things, called at their places by
// RenderWorld:
//   DrawShadowCasters   creatures, vehicles, traps and the hero's figure
//                       in the sun's shadow map
//   DrawSceneObjects    ambient life, block models and the hero, the
//                       forge's view, the fishing line, the held
//                       furniture where it would go, creatures,
//                       vehicles, traps, effects, rare sparks, debris and
//                       the warm-air wisps
//   DrawFirstPersonHands the hands in first person, over everything else

namespace game {

struct SessionState;

void DrawShadowCasters(SessionState& state);
void DrawSceneObjects(SessionState& state);
void DrawFirstPersonHands(SessionState& state);

}  // namespace game
