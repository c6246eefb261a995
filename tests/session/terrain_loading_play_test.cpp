// The session's loading screen over the terrain, as a teleport and an
// arrival run it: the columns around the point load and the view distance
// comes back; Esc held (no screen to draw on) or a loading already stopped
// leaves it at once, the view distance restored all the same.
#include <gtest/gtest.h>

#include <chrono>

#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"
#include "session/events/chat_input.h"
#include "session/start/terrain_loading.h"
#include "session/support/chat_commands.h"
#include "world/keys.h"
#include "world/world.h"

namespace terrain_loading_play_test {

using namespace game;

// The machine's steady clock, as the game reads it.
int64_t SteadyNowNs() {
  return static_cast<int64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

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
    s.platform.nowNs = SteadyNowNs;
    rig.W().store.viewDistance = 9;
    rig.window.keyDown[27] = c.escHeld ? 1 : 0;
    s.loadingScreen.stopped = c.stopped;
    EXPECT_EQ(ShowTerrainLoading(s, Vector3{80.5f, 70.0f, 80.5f}, "Llegando", 0.0f, 1.0f), c.loads) << c.what;
    EXPECT_EQ(rig.W().store.viewDistance, 9) << c.what;
    EXPECT_EQ(rig.W().ColumnAt(5, 5) != nullptr, c.loads) << c.what;
  }
}

// A LAN guest's loading screen keeps talking to its host: twelve seconds
// on the screen (land that never comes, then Esc) are past the eight after
// which a host lets a silent guest go, yet the host still holds the guest
// and sees it where a loading guest waits, high above the spawn.
TEST(SessionTerrainLoading, AGuestLoadingTheLandStaysWithItsHost) {
  test::HandRig rig;
  SessionState& s = rig.S();
  LanSession host;
  test::Host(host);
  MakeLanGame(s);
  LanSession& guest = s.lanGame->net;
  test::Join(guest, test::HostAddress(host), "Ana");
  ASSERT_TRUE(test::TickUntil(host, {&guest}, [&] { return test::Connected(guest); }));
  const uint8_t slot = guest.mySlot;
  ASSERT_TRUE(test::TickUntil(host, {&guest}, [&] { return host.slots[slot].hasPose != 0; }));
  rig.W().meshing.worker.Stop();
  // Ten milliseconds pass at every look at the clock, and the host plays them.
  int64_t clockNs = 0;
  s.platform.nowNs = [&] {
    clockNs += 10'000'000;
    test::TickHost(host, 0.01f);
    if (clockNs > 12'000'000'000) rig.window.keyDown[27] = 1;
    return clockNs;
  };
  EXPECT_FALSE(ShowTerrainLoading(s, Vector3{80.5f, 70.0f, 80.5f}, "Llegando", 0.0f, 1.0f));
  EXPECT_GT(clockNs, 12'000'000'000);
  EXPECT_EQ(guest.guestState, GuestState::Connected);
  const LanPeerSlot& seen = host.slots[slot];
  EXPECT_TRUE(seen.inUse) << "the host still holds the guest";
  EXPECT_LT(seen.silence, 1.0f);
  EXPECT_FLOAT_EQ(seen.position.y, 192.0f) << "where a loading guest waits";
}

// A teleport typed in the chat waits on the loading screen for the land
// where it lands: the hero stands on loaded ground there, not in a void
// that fills in around him.
TEST(SessionTerrainLoading, ATeleportFromTheChatLoadsTheLandItLandsOn) {
  test::HandRig rig;
  SessionState& s = rig.S();
  s.platform.nowNs = SteadyNowNs;
  s.world.info.cheats = true;
  ASSERT_EQ(rig.W().ColumnAt(ColumnOf(300), ColumnOf(300)), nullptr) << "far from where the hero stands";
  ChatCommandContext c = ChatCommandContextFor(s);
  HandleChatCommand(c, "/tp 300 ~ 300");
  EXPECT_FLOAT_EQ(s.hero.body.position.x, 300.0f);
  EXPECT_FLOAT_EQ(s.hero.body.position.z, 300.0f);
  ASSERT_NE(rig.W().ColumnAt(ColumnOf(300), ColumnOf(300)), nullptr) << "the land under him is loaded";
  EXPECT_NE(rig.W().GetBlock(300, 64, 300), block::kAir);
  EXPECT_FLOAT_EQ(s.hero.body.position.y, 65.0f) << "on the grass";
}

}  // namespace terrain_loading_play_test
