// The world streams around the other players of a LAN game too: their
// columns become the world's stream centres (re-planned only when they
// change), the host keeps spawn areas for them, and a guest never spawns
// creatures itself.
#include "session/world/streaming.h"

#include <gtest/gtest.h>

#include "hand_fixture.h"
#include "session/world/lan_step.h"

namespace {

using namespace game;

struct FakeLan : LanStep {
  bool host = true;
  std::vector<PeerPosition> peers;
  bool IsHost() const override { return host; }
  void PeerPositions(std::vector<PeerPosition>& out) const override { out = peers; }
};

TEST(Streaming, ColumnsOfPositionsUseFloorDivision) {
  struct Case {
    float x, z;
    int32_t cx, cz;
  };
  const Case kCases[] = {{-0.5f, 0.0f, -1, 0},  {-32.0f, 31.9f, -1, 0},  {-32.01f, 32.0f, -2, 1},
                         {0.0f, -0.01f, 0, -1}, {63.99f, -64.0f, 1, -2}, {-65.0f, 100.0f, -3, 3}};
  for (const Case& c : kCases) {
    const ColumnCoord got = ColumnOfPosition(Vector3{c.x, 70.0f, c.z});
    EXPECT_EQ(got.cx, c.cx) << c.x;
    EXPECT_EQ(got.cz, c.cz) << c.z;
  }
}

TEST(Streaming, StreamCentresFollowTheGuestsAndReplanOnlyWhenTheyChange) {
  test::HandRig rig;
  SessionState& s = rig.S();
  FakeLan lan;
  s.lanStep = &lan;
  World& w = rig.W();
  // Without a device the world's own streaming stays out of it and its
  // re-plan flag can be read.
  s.platform.device = nullptr;
  // Two guests in one column keep two equal pairs.
  lan.peers = {PeerPosition{1, Vector3{-0.5f, 65, 3}}, PeerPosition{2, Vector3{-10.0f, 65, 20}}};
  w.store.replanRequested = 0;
  StreamWorld(s);
  ASSERT_EQ(w.store.extraColumns.size(), 2u);
  for (const ColumnCoord& c : w.store.extraColumns) {
    EXPECT_EQ(c.cx, -1);
    EXPECT_EQ(c.cz, 0);
  }
  EXPECT_EQ(w.store.replanRequested, 1);
  // Moving within their columns changes nothing.
  w.store.replanRequested = 0;
  lan.peers[1].position.x = -31.0f;
  StreamWorld(s);
  EXPECT_EQ(w.store.replanRequested, 0);
  // One leaves: the list shrinks and the world plans again.
  lan.peers.pop_back();
  StreamWorld(s);
  EXPECT_EQ(w.store.extraColumns.size(), 1u);
  EXPECT_EQ(w.store.replanRequested, 1);
  // The host keeps a spawn area per guest slot.
  ASSERT_EQ(s.creatures.remoteSpawnPlayers.size(), 1u);
  EXPECT_EQ(s.creatures.remoteSpawnPlayers[0].slot, 1);
  ASSERT_EQ(s.creatures.playerAreas.size(), 2u);
  // Alone again, the centres empty once and stay so.
  lan.host = false;
  w.store.replanRequested = 0;
  StreamWorld(s);
  EXPECT_TRUE(w.store.extraColumns.empty());
  EXPECT_TRUE(s.creatures.remoteSpawnPlayers.empty());
  EXPECT_EQ(w.store.replanRequested, 1);
  w.store.replanRequested = 0;
  StreamWorld(s);
  EXPECT_EQ(w.store.replanRequested, 0);
  s.lanStep = nullptr;
}

TEST(Streaming, AGuestSessionNeverSpawnsCreaturesItself) {
  test::HandRig rig;
  SessionState& s = rig.S();
  FakeLan lan;
  s.lanStep = &lan;
  lan.peers = {PeerPosition{1, Vector3{500, 65, 0}}};
  s.flags.isLanGuest = true;
  StreamWorld(s);
  EXPECT_TRUE(s.creatures.playerAreas.empty());
  s.flags.isLanGuest = false;
  StreamWorld(s);
  EXPECT_EQ(s.creatures.playerAreas.size(), 1u);
  s.lanStep = nullptr;
}

}  // namespace
