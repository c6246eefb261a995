#pragma once

// The passes of the frame whose drawing belongs to later systems, called
// at their places by RenderWorld and empty until those systems fill them:
//   DrawShadowCasters   rigs, creatures, vehicles and traps in the shadow map
//   DrawSceneObjects    block models, fishing line, placement preview,
//                       clouds, ambient life, characters, effects, the
//                       first-person model and the glow sprites

namespace game {

struct SessionState;

void DrawShadowCasters(SessionState& state);
void DrawSceneObjects(SessionState& state);

}  // namespace game
