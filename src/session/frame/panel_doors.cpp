#include "session/frame/panel_doors.h"

namespace game {

PanelDoors::PanelDoors() {
  static CodexDoor noCodex;
  codex = &noCodex;
}

PanelRect CodexListArea(const PanelRect& c) { return {c.x + 236.0f, c.y + 52.0f, c.w - 254.0f, c.h - 70.0f}; }

}  // namespace game
