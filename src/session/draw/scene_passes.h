#pragma once

// The world pass's moving and modelled things, called at their places by
// RenderWorld:
//   DrawShadowCasters   creatures, traps and the hero's figure in the
//                       sun's shadow map
//   DrawSceneObjects    ambient life, block models and the hero, the
//                       forge's view, the fishing line, creatures, traps,
//                       effects, rare sparks, debris and the warm-air wisps

namespace game {

struct SessionState;

void DrawShadowCasters(SessionState& state);
void DrawSceneObjects(SessionState& state);

}  // namespace game
