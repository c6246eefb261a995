#pragma once

// The panel the keys open whose contents belong to another system: the
// skill tree. The keys open and close it here; it is a small interface
// whose default shows nothing, filled by its system when it joins the
// session.

#include <cstdint>
#include <string>

namespace game {

struct SessionState;
struct UiBatch;

// A rectangle in interface units.
struct PanelRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct SkillTreeDoor {
  virtual ~SkillTreeDoor() = default;
  virtual void Draw(SessionState&, UiBatch&) {}
};

struct PanelDoors {
  SkillTreeDoor* skills;
  PanelDoors();
};

}  // namespace game
