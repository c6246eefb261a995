// The session's loading screen over the terrain, as a teleport and an
// arrival run it: the columns around the point load and the view distance
// comes back; Esc held (no screen to draw on) or a loading already stopped
// leaves it at once, the view distance restored all the same.
#include <gtest/gtest.h>

#include <chrono>

#include "hand_fixture.h"
#include "session/start/terrain_loading.h"
#include "world/world.h"

namespace terrain_loading_play_test {

using namespace game;

TEST(SessionTerrainLoading, TheColumnsLoadOrEscLeavesAndTheViewDistanceComesBack) {
  struct Case {
    const char* what;
    bool escHeld;
    bool stopped;
    bool loads;
  };
  const Case cases[] = {
      {"nothing pressed: the columns around load", false, false, true},
      {"Esc held leaves the loading", true, false, false},
      {"a loading the player stopped stays stopped", false, true, false},
  };
  for (const Case& c : cases) {
    test::HandRig rig;
    SessionState& s = rig.S();
    s.platform.nowNs = [] {
      return static_cast<int64_t>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count());
    };
    rig.W().store.viewDistance = 9;
    rig.window.keyDown[27] = c.escHeld ? 1 : 0;
    s.loadingScreen.stopped = c.stopped;
    EXPECT_EQ(ShowTerrainLoading(s, Vector3{80.5f, 70.0f, 80.5f}, "Llegando", 0.0f, 1.0f), c.loads) << c.what;
    EXPECT_EQ(rig.W().store.viewDistance, 9) << c.what;
    EXPECT_EQ(rig.W().ColumnAt(5, 5) != nullptr, c.loads) << c.what;
  }
}

}  // namespace terrain_loading_play_test
