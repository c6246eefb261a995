#pragma once

// The passes of the frame whose drawing belongs to later systems, called
// at their places by RenderWorld and empty until those systems fill them:
//   DrawShadowCasters   rigs, creatures, vehicles and traps in the shadow map
//   DrawSceneObjects    block models, fishing line, placement preview,
//                       ambient life, characters, vehicles, effects and the
//                       glow sprites
//   DrawFirstPersonHands the hands in first person, over everything else

namespace game {

struct SessionState;

void DrawShadowCasters(SessionState& state);
void DrawSceneObjects(SessionState& state);
void DrawFirstPersonHands(SessionState& state);

}  // namespace game
