// A guest plays with its host's difficulty while it is connected, the
// hardest it knows at most; before it is connected, its world's own.

#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "session/lan/lan_frame.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"

namespace game {
namespace {

TEST(LanHostDifficulty, AConnectedGuestFollowsItsHostUpToHardcore) {
  struct Case {
    GuestState state;
    uint8_t host;
    uint8_t played;
  };
  const Case kCases[] = {
      {GuestState::Connected, 6, 4}, {GuestState::Connected, 4, 4}, {GuestState::Connected, 0, 0},
      {GuestState::Connected, 2, 2}, {GuestState::Joining, 3, 1},   {GuestState::Searching, 6, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.host));
    test::HandRig rig;
    SessionState& s = rig.S();
    int64_t now = 1'000'000'000;
    s.platform.nowNs = [&now] { return now += 16'000'000; };
    s.time.frameDt = 1.0 / 60.0;
    s.worldDifficulty = 1;  // the world's own
    MakeLanGame(s);
    LanSession& lan = s.lanGame->net;
    lan.role = LanRole::Guest;  // no socket: nothing leaves
    lan.guestState = c.state;
    lan.hostDifficulty = c.host;
    ExchangeLanTraffic(s);
    EXPECT_EQ(s.worldDifficulty, c.played);
  }
}

}  // namespace
}  // namespace game
