#pragma once

#include "app/services.h"

namespace game {

// Fills the start-up doors of the render device: creating it on the window
// (OpenGL 3.3, the only kind there is), its name for the log, resizing, the
// glyph atlas upload and the shutdown. The executable calls it before
// GlimmerholtMain.
void FillRenderServices(GameServices& services);

}  // namespace game
