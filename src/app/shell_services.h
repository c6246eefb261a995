#pragma once

#include "app/services.h"

namespace game {

// Fills the start-up doors that the shell itself answers: the window (its
// creation, hiding for the server, resize callback, interface scale and
// destruction) and rich presence (start, the menu's activity, stop). The
// executable calls it before GlimmerholtMain.
void FillShellServices(GameServices& services);

}  // namespace game
