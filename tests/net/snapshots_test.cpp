// The creature and horde snapshots a host sends each guest: which records,
// in which order, packed how.

#include "net/snapshots.h"

#include <gtest/gtest.h>

#include <cmath>

#include "creatures/creature_system.h"
#include "creatures/horde_system.h"
#include "lan_fixture.h"
#include "raw_udp.h"

namespace game {
namespace {

// An awake creature at full health, 12 of 12, always at height 64; the tests vary only id, x and z
// and then change what they need.
Creature At(int32_t id, float x, float z) {
  Creature c;
  c.id = id;
  c.active = 1;
  c.body.position = Vector3{x, 64.0f, z};
  c.stats.maxHealth = 12.0f;
  c.stats.health = 12.0f;
  return c;
}

TEST(Snapshots, TheFortyNearestCreaturesWithin120BlocksNearestFirst) {
  CreatureSystem cs;
  for (int i = 0; i < 50; ++i) cs.creatures.push_back(At(i, 100.0f - 2.0f * i, 0.0f));  // 100 down to 2
  cs.creatures.push_back(At(900, 0.0f, 120.0f));                                        // exactly 120: in
  cs.creatures.push_back(At(901, 0.0f, 120.01f));                                       // just past: out
  Creature asleep = At(902, 1.0f, 0.0f);
  asleep.active = 0;
  cs.creatures.push_back(asleep);
  Creature dying = At(903, 0.5f, 0.0f);
  // Both removed creatures stand at 0.5 blocks, nearer than the rest. At 1.0 the dying one is
  // still sent, at 1.6 its copy is not: were 904 in the list, it would hold one of the first two
  // places.
  dying.removed = 1;
  dying.killed = 1;
  dying.removedTime = 1.0f;
  cs.creatures.push_back(dying);
  Creature gone = dying;
  gone.id = 904;
  gone.removedTime = 1.6f;
  cs.creatures.push_back(gone);
  std::vector<lan::CreatureSnapshotRecord> out;
  // The viewer stands 436 blocks above the creatures, so only the distance along x and z can be
  // what counts.
  lan::SnapshotCreatures(cs, Vector3{0.0f, 500.0f, 0.0f}, out);
  ASSERT_EQ(out.size(), 40u);
  const uint32_t first = out[0].id, second = out[1].id, last = out[39].id;
  EXPECT_EQ(first, 903u);  // the dying one is still shown, nearest
  EXPECT_EQ(second, 49u);  // 2 blocks
  EXPECT_EQ(last, 11u);    // the 39th creature by distance: 78 blocks
  const uint8_t flags = out[0].flags;
  EXPECT_EQ(flags & lan::kCreatureDead, lan::kCreatureDead);

  cs.creatures.clear();
  cs.creatures.push_back(At(900, 0.0f, 120.0f));
  cs.creatures.push_back(At(901, 0.0f, 120.01f));
  // The vector still holds the 40 records of the first call; a size of 1 shows that the call
  // replaces its contents.
  lan::SnapshotCreatures(cs, Vector3{}, out);
  ASSERT_EQ(out.size(), 1u);
  const uint32_t only = out[0].id;
  EXPECT_EQ(only, 900u);
}

TEST(Snapshots, CreatureRecordsQuantiseHealthAnglesAndLevel) {
  Creature c = At(7, 1.5f, -2.5f);
  c.stats.health = 3.0f;
  c.typeIndex = 12;
  c.variant = 3;
  c.camera.yaw = 7.0f;
  c.camera.pitch = -0.5f;
  c.stats.level = 800;
  c.stats.rank = 2;
  c.attackTimer = 0.3f;
  c.wantsToMove = 1;
  const lan::CreatureSnapshotRecord r = lan::PackCreature(c);
  // 3 of 12 is a quarter, and a quarter of 255 is 63.75; the fraction is dropped. The unary plus
  // makes a plain int, so a failure prints a number and no reference is bound to the record's
  // member.
  EXPECT_EQ(+r.health, 63);
  // The pitch below shows 5000 steps a radian. At that scale 7.0 would be 35000, past what an
  // int16 holds, so it stops at 32767 instead of wrapping to a negative angle.
  EXPECT_EQ(+r.yaw, 32767);
  EXPECT_EQ(+r.pitch, -2500);
  EXPECT_EQ(+r.level, 500);
  EXPECT_EQ(+r.rank, 2);
  EXPECT_EQ(+r.variant, 3);
  EXPECT_EQ(+r.typeIndex, 12);
  EXPECT_EQ(+r.flags, lan::kCreatureWalking | lan::kCreatureActing);
  EXPECT_EQ(+r.animationRate, 50);
  c.stats.level = 0;
  // With a maximum of zero there is no ratio to take; the record must say 0 rather than the result
  // of a division by zero.
  c.stats.maxHealth = 0.0f;
  const lan::CreatureSnapshotRecord zero = lan::PackCreature(c);
  EXPECT_EQ(+zero.level, 1);
  EXPECT_EQ(+zero.health, 0);
}

TEST(Snapshots, HordeUnitsWithin96BlocksPackedAsTheGuestReadsThem) {
  HordeUnit u;
  u.id = -5;
  u.removed = 0;
  u.typeIndex = 4;
  u.yaw = -3.14159265f / 2.0f;
  u.scale = 1.2f;
  u.variant = 300;
  u.stats.level = 800;
  u.stats.rank = 3;
  u.stats.maxHealth = 10.0f;
  u.stats.health = 0.0f;
  u.velocity = Vector3{0.3f, 0.0f, 0.0f};
  u.position = Vector3{96.0f, 64.0f, 0.0f};
  const lan::HordeSnapshotEntry e = lan::PackHordeUnit(u);
  // A full turn is 256 steps: minus a quarter turn is the same as three quarters, 192.
  EXPECT_EQ(+e.yaw, 192);
  EXPECT_EQ(+e.level, 500);
  // Health 0 of 10 is still sent as 1, the lowest value a unit gets here.
  EXPECT_EQ(+e.health, 1);
  // Scale travels in fiftieths: 1.2 times 50 is 60.
  EXPECT_EQ(+e.scale, 60);
  EXPECT_EQ(+e.rank, 3);
  // Only the low byte fits, so 300 is sent as 44.
  EXPECT_EQ(+e.variantSeed, 300 & 255);
  EXPECT_EQ(+e.flags, 1);
  u.stats.level = 0;
  EXPECT_EQ(+lan::PackHordeUnit(u).level, 1);

  HordeSystem hordes;
  // The first copy stays at x 96 and height 64 while the viewer is at the origin. It is kept, so
  // the limit includes 96 and ignores height.
  hordes.units = {u, u, u};
  hordes.units[1].position.x = 96.5f;  // out
  hordes.units[2].removed = 1;
  hordes.units[2].position.x = 1.0f;
  hordes.liveUnits = 2;
  std::vector<lan::HordeSnapshotEntry> out;
  lan::SnapshotHordeUnits(hordes, Vector3{}, out);
  EXPECT_EQ(out.size(), 1u);
  // The units are still in the list, but a live count of 0 is enough to send none, and the old
  // output is cleared.
  hordes.liveUnits = 0;
  lan::SnapshotHordeUnits(hordes, Vector3{}, out);
  EXPECT_TRUE(out.empty());
}

TEST(Snapshots, TheHostSendsCreaturesTwentyAndHordesTenTimesASecondInMessagesOf45) {
  LanSession host;
  test::Host(host);
  test::RawUdp guest;
  test::SeatRawGuest(host, 1, guest);
  CreatureSystem cs;
  cs.creatures.push_back(At(1, 3.0f, 0.0f));
  HordeUnit u;
  u.removed = 0;
  u.id = -1;
  for (int i = 0; i < 100; ++i) cs.hordes.units.push_back(u);
  cs.hordes.liveUnits = 100;
  lan::SnapshotSender sender;
  int creatures = 0, hordes = 0;
  size_t hordeRecords = 0;
  // Sixty steps of a sixtieth make one second, so the message counts below are rates per second.
  // The tolerance of 1 leaves room for rounding in the summed steps.
  for (int frame = 0; frame < 60; ++frame) {
    lan::SendSnapshots(host, sender, cs, 1.0f / 60.0f);
    for (const auto& d : guest.Drain()) {
      if (test::IsType(d, lan::kCreatureSnapshot)) {
        ++creatures;
        EXPECT_EQ(d.size(), 10u + 29);
      }
      if (test::IsType(d, lan::kHordeSnapshot)) {
        ++hordes;
        // Byte 5 is the record count: it follows the four magic bytes and the type.
        EXPECT_LE(d[5], 45);
        hordeRecords += d[5];
      }
    }
  }
  EXPECT_NEAR(creatures, 20, 1);
  EXPECT_NEAR(hordes / 3, 10, 1);  // 100 units: 45 + 45 + 10 each time
  EXPECT_EQ(hordeRecords % 100, 0u);
}

}  // namespace
}  // namespace game
