#pragma once

#include "app/doors/render_doors.h"

namespace game {

// Creating the device on the window (OpenGL 3.3, the only kind there is),
// its name for the log, resizing, the glyph atlas upload and the shutdown.
void FillRenderDoors(RenderDoors& doors);

}  // namespace game
