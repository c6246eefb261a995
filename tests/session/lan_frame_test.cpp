// The LAN exchange of the session's frame: its timers go by the clock on
// the wall, not by the frame's capped time, so a guest that went silent is
// known for what it is also on a machine that draws two frames a second.

#include "session/lan/lan_frame.h"

#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "net/lan_fixture.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_start.h"

namespace game {
namespace {

struct LanRig {
  test::HandRig rig;
  int64_t now = 1'000'000'000;
  LanRig() {
    SessionState& s = rig.S();
    s.platform.nowNs = [this] { return now; };
    MakeLanGame(s);
    test::Host(s.lanGame->net);
    LanPeerSlot& slot = s.lanGame->net.slots[1];
    slot.inUse = 1;
    slot.address = LanAddress{LoopbackIp(), 9};
    CopyNameField(slot.name, "Ana");
  }
  // One frame that took `wallSeconds` but counts the capped quarter second.
  void Frame(double wallSeconds) {
    now += static_cast<int64_t>(wallSeconds * 1e9);
    rig.S().time.frameDt = 0.25;
    ExchangeLanTraffic(rig.S());
  }
  const LanPeerSlot& Slot() { return rig.S().lanGame->net.slots[1]; }
};

TEST(LanFrame, SilenceIsCountedInWallClockSecondsAndAStalledFrameCountsOne) {
  LanRig r;
  r.Frame(0.25);  // the first tick goes by the frame's time
  EXPECT_NEAR(r.Slot().silence, 0.25f, 1e-4f);
  // Two frames a second: the silent guest's three seconds are three seconds.
  for (int i = 0; i < 6; ++i) r.Frame(0.5);
  EXPECT_NEAR(r.Slot().silence, 3.25f, 1e-3f);
  // A frame stalled for a minute counts one second, so the guest's slot
  // lasts until its datagrams can be read.
  r.Frame(60.0);
  EXPECT_NEAR(r.Slot().silence, 4.25f, 1e-3f);
  EXPECT_EQ(r.Slot().inUse, 1);
}

}  // namespace
}  // namespace game
