// A big horde near a guest within the guest's budget: how many records, which
// units take turns, the quiet goodbye of a unit that left the view, and the
// bytes a guest gets in a second.

#include "net/horde_throttle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "creatures/creature_system.h"
#include "lan_fixture.h"
#include "net/snapshots.h"
#include "raw_udp.h"

namespace game {
namespace {

// The index fills the low 16 bits and must stay below 0x10000: index 0x10000 would give the same
// id as 0. The ids are negative, yet rise with the index, so sorting by id sorts by index.
int32_t UnitId(uint32_t index) { return static_cast<int32_t>(0x80010000u | index); }

std::vector<HordeSnapshotEntry> NearestFirst(uint32_t count) {
  std::vector<HordeSnapshotEntry> out(count);
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = HordeSnapshotEntry{};
    // Multiplying by 7 visits each index once as long as count is not a multiple of 7. For 10 the
    // order is 0, 7, 4, 1, 8, 5, 2, 9, 6, 3; a multiple of 7 would give duplicate ids.
    out[i].id = UnitId(i * 7 % count);  // indices not in distance order
    out[i].x = static_cast<float>(i);
  }
  return out;
}

TEST(HordeThrottle, TheHordeGetsWhatTheCreaturesAndPosesLeaveOfFortyKilobytes) {
  struct Case {
    size_t creatures;
    uint32_t records;
  };
  // (40000 - 2000 - (10 + 29 n) x 20) / 10 / 27, at least one datagram's 45.
  const Case cases[] = {{0, 140}, {1, 137}, {40, 54}, {55, 45}, {200, 45}};
  // For one creature: 40000 - 2000 - 39 x 20 = 37220, and a tenth of that over 27 is 137. At 200
  // creatures their share alone is 116200 bytes, so the 45 must hold even where the subtraction
  // goes below zero.
  for (const Case& c : cases) EXPECT_EQ(lan::HordeRecordsPerTurn(c.creatures), c.records) << c.creatures;
}

TEST(HordeThrottle, AllWhenTheyFitElseTheNearestHalfEveryTimeAndTheRestInFourTurns) {
  std::vector<int32_t> shown;
  std::vector<HordeSnapshotEntry> out;
  const std::vector<HordeSnapshotEntry> few = NearestFirst(54);
  lan::PickHordeRecords(few, 54, 0, shown, out);
  EXPECT_EQ(out.size(), 54u);
  EXPECT_EQ(shown.size(), 54u);

  const std::vector<HordeSnapshotEntry> many = NearestFirst(2000);
  std::map<int32_t, int> times;
  for (uint32_t turn = 0; turn < lan::kHordeTurns; ++turn) {
    lan::PickHordeRecords(many, 54, turn, shown, out);
    // The chosen set does not depend on the turn: half of 54 is 27 fixed units, and the other 27
    // places rotate over four turns.
    EXPECT_EQ(shown.size(), 27u + 27u * 4u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LE(out.size(), 27u + 27u * 4u);
    for (const HordeSnapshotEntry& e : out) {
      const int32_t id = e.id;  // a copy: the record is packed
      ++times[id];
    }
  }
  // The 27 nearest every time; each of the next 108 exactly once in four.
  EXPECT_EQ(times.size(), 135u);
  for (size_t i = 0; i < 135; ++i) {
    const int32_t id = many[i].id;
    EXPECT_EQ(times[id], i < 27 ? 4 : 1) << i;
  }
}

TEST(HordeThrottle, AUnitThatLeftTheViewAliveSaysGoodbyeOnceAndADeadOneSaysNothing) {
  lan::HordeView view;
  std::vector<HordeSnapshotEntry> out;
  std::vector<HordeSnapshotEntry> near = NearestFirst(10);
  // The record is filled for unit 3 too, so only the returned false keeps it out of the output.
  const auto alive = [](int32_t id, HordeSnapshotEntry& record) {
    record = HordeSnapshotEntry{};
    record.id = id;
    return id != UnitId(3);  // unit 3 died on the host
  };
  lan::ChooseHordeRecords(near, 54, view, alive, out);
  EXPECT_EQ(out.size(), 10u);
  // Units 1 and 3 are no longer near.
  near.erase(std::remove_if(near.begin(), near.end(),
                            [](const HordeSnapshotEntry& e) { return e.id == UnitId(1) || e.id == UnitId(3); }),
             near.end());
  // The view remembers what the previous call showed. Eight units are still near, and unit 1 adds
  // its goodbye as the ninth and last record.
  lan::ChooseHordeRecords(near, 54, view, alive, out);
  ASSERT_EQ(out.size(), 9u);
  const int32_t lastId = out.back().id;
  const uint8_t lastFlags = out.back().flags;
  EXPECT_EQ(lastId, UnitId(1));
  EXPECT_EQ(lastFlags, kUnitLeaving);
  // The goodbye took unit 1 out of the view, so the same input now yields just the eight.
  lan::ChooseHordeRecords(near, 54, view, alive, out);
  EXPECT_EQ(out.size(), 8u);
}

TEST(HordeThrottle, AGuestAmongFortyCreaturesAndTwoThousandUnitsGetsUnderFortyKilobytesASecond) {
  LanSession host;
  test::Host(host);
  test::RawUdp guest;
  test::SeatRawGuest(host, 1, guest);
  CreatureSystem cs;
  for (int i = 0; i < 40; ++i) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = i + 1;
    c.active = 1;
    c.body.position = Vector3{static_cast<float>(i), 64.0f, 3.0f};
  }
  cs.hordes.units.resize(2000);
  for (uint32_t i = 0; i < 2000; ++i) {
    HordeUnit& u = cs.hordes.units[i];
    u.removed = 0;
    u.id = UnitId(i);
    // A spiral round the origin, radius 2 to about 92, so a higher index is always farther out.
    const float a = 0.11f * static_cast<float>(i), r = 2.0f + 0.045f * static_cast<float>(i);
    u.position = Vector3{r * std::sin(a), 64.0f, r * std::cos(a)};
  }
  cs.hordes.liveUnits = 2000;
  lan::SnapshotSender sender;
  size_t bytes = 0;
  std::set<int32_t> seen;
  for (int frame = 0; frame < 120; ++frame) {  // two seconds
    lan::SendSnapshots(host, sender, cs, 1.0f / 60.0f);
    for (const auto& d : guest.Drain()) {
      // Counted before the type filter, so creature datagrams weigh on the budget too.
      bytes += d.size();
      if (!test::IsType(d, lan::kHordeSnapshot)) continue;
      for (size_t k = 0; k < d[5]; ++k) {
        HordeSnapshotEntry e;
        std::memcpy(&e, d.data() + 6 + k * sizeof e, sizeof e);
        const int32_t id = e.id;
        seen.insert(id);
      }
    }
  }
  EXPECT_LT(bytes / 2, 40000u - lan::kOtherBytesPerSecond);
  // Nothing moves, so the chosen set stays the same and two seconds are enough for each of its
  // units to arrive.
  EXPECT_EQ(seen.size(), sender.hordeViews[1].shown.size());
  // Keeps the equality above from passing on two empty sets.
  EXPECT_GT(seen.size(), 100u);
}

}  // namespace
}  // namespace game
