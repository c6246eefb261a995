#include "session/frame/panel_doors.h"

namespace game {

PanelDoors::PanelDoors() {
  static SkillTreeDoor noSkills;
  skills = &noSkills;
}

}  // namespace game
