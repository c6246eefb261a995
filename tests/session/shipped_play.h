#pragma once

// A session on the test world with the shipped items, rules and creature
// types (without models), run until the hero stands on the ground: the
// start of the play tests that drive whole frames against real content.

#include <cmath>
#include <string>

#include "shipped_creatures.h"
#include "session/frame/frame_loop.h"
#include "session/start/session_start.h"
#include "session_rig.h"

namespace game::test {

struct ShippedPlay {
  ItemContent items;
  CreatureDefs defs;
  SessionRig rig;

  // False when the session could not be set up or the hero never landed.
  bool Start() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    LoadItemContent(mods, items, problems);
    LoadShippedCreatures(items.items, defs, problems);
    rig.app.itemContent = &items;
    rig.app.creatureDefs = &defs;
    SessionState& s = *rig.state;
    SetUpSession(s);
    if (s.flags.loadCancelled) return false;
    PrepareFrameLoop(s);
    for (int i = 0; i < 30; ++i)
      if (!rig.Frame()) return false;
    return rig.Body().onGround;
  }
};

// The distance between two points seen from above.
inline float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace game::test
