#include "session/draw/later_passes.h"

#include "session/draw/render_frame.h"
#include "session/session_state.h"

namespace game {

void DrawSkyBackdrop(SessionState&) {}
void DrawShadowCasters(SessionState&) {}
void DrawSceneObjects(SessionState&) {}

// The HUD's parts (overlay and header, status, key hints and crosshair,
// the inventory screen, tooltips, notes and banners) draw here.
void DrawSessionHud(SessionState&, UiBatch&, float, float) {}

}  // namespace game
