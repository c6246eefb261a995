// Ambient fauna and fish: targets, spawn rings, pruning, the night fauna
// after dusk, the motion models' limits, and the fish schools over water.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "effects/fauna.h"
#include "effects/fish.h"
#include "render/recording_render_device.h"
#include "world/world_fixture.h"

namespace game {
namespace {

const Vector3 kPlayer{16.5f, 66.0f, 16.5f};

float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The hour stays fixed through the n updates, so a test changes the time of day between calls and
// not within one.
void Steps(AmbientLife& life, World& world, int n, float hour, const Vector3& player = kPlayer) {
  for (int i = 0; i < n; ++i) UpdateAmbientFauna(life, world, player, false, false, hour);
}

// Checks that the groups cut the member list into slices that follow each other without gap or
// overlap, none of them empty. Groups of 2 and 3 members must start at 0 and 2 with 5 members in
// all. Code that drops a group has to shift the firstMember of those behind it.
void ExpectContiguous(const AmbientLife& life) {
  uint32_t next = 0;
  for (const FaunaGroup& g : life.groups) {
    EXPECT_EQ(g.firstMember, next);
    EXPECT_GE(g.memberCount, 1u);
    next += g.memberCount;
  }
  EXPECT_EQ(next, life.members.size());
}

TEST(Fauna, TargetsFollowTheCrittersSetting) {
  struct Case {
    int32_t critters;
    bool farLife;
    uint32_t target;
  };
  // The full target is 48 groups, or 96 with far life, times the density and rounded to the
  // nearest. The middle setting fits a density of 0.3: 14.4 becomes 14 and 28.8 becomes 29. With
  // critters at 0 the target is still 1, not 0.
  const Case cases[] = {{2, false, 48}, {1, false, 14}, {2, true, 96}, {1, true, 29}, {0, false, 1}};
  for (const Case& c : cases) {
    AmbientLife life;
    life.density = CrittersDensity(c.critters);
    life.farLife = c.farLife ? 1 : 0;
    EXPECT_EQ(FaunaGroupTarget(life), c.target) << c.critters;
  }
}

TEST(Fauna, GroupsSpawnInTheRingBetweenTwelveAndFiftyEightBlocks) {
  auto world = test::MakeFlatWorld(4);
  AmbientLife life;
  Steps(life, *world, 121, 12.0f);
  ASSERT_FALSE(life.groups.empty());
  for (const FaunaGroup& g : life.groups) {
    const float d = Horizontal(g.centre, kPlayer);
    EXPECT_GE(d, 12.0f - 1.0f);
    EXPECT_LE(d, 58.0f + 1.0f);
    EXPECT_EQ(g.activeByDay, 1);
    EXPECT_EQ(g.groundY, 65.0f);
  }
  // Each pair is compared once; centres must lie more than 14 blocks apart.
  for (size_t a = 0; a < life.groups.size(); ++a)
    for (size_t b = a + 1; b < life.groups.size(); ++b)
      EXPECT_GT(Horizontal(life.groups[a].centre, life.groups[b].centre), 14.0f);
  ExpectContiguous(life);
}

TEST(Fauna, NightFaunaComesAfterDuskToAPlayerStandingStill) {
  auto world = test::MakeFlatWorld(4);
  AmbientLife life;
  life.density = 0.3f;  // 14 groups: the flat world fills the cap by day
  Steps(life, *world, 60 * 20, 12.0f);
  // The list must be full before dusk. As the player doesn't move, no group is left behind by
  // distance, so night groups can come only if the fading day groups give up their places.
  EXPECT_EQ(life.groups.size(), FaunaGroupTarget(life));
  // Dusk: the day groups fade, are dropped, and night groups take the room.
  Steps(life, *world, 60 * 30, 21.0f);
  ASSERT_FALSE(life.groups.empty());
  uint32_t night = 0;
  for (const FaunaGroup& g : life.groups) night += g.activeAtNight;
  EXPECT_GT(night, 0u);
  ExpectContiguous(life);
  // Every member still shown belongs to a night group.
  for (const FaunaGroup& g : life.groups) {
    // A day group may still be on the list after dusk, but then its members must have shrunk to
    // almost nothing.
    if (!g.activeByDay) continue;
    for (uint32_t i = g.firstMember; i < g.firstMember + g.memberCount; ++i) EXPECT_LE(life.members[i].scale, 0.005f);
  }
}

TEST(Fauna, PruningKeepsTheSpawnReachWithFarLife) {
  AmbientLife life;
  life.farLife = 1;
  auto group = [&life](float x, uint32_t members) {
    FaunaGroup g;
    g.centre = Vector3{x, 65, 0};
    g.firstMember = static_cast<uint32_t>(life.members.size());
    g.memberCount = members;
    for (uint32_t i = 0; i < members; ++i) {
      FaunaMember m;
      m.scale = 0.03f;
      life.members.push_back(m);
    }
    life.groups.push_back(g);
  };
  group(100, 2);  // within the far spawn reach
  group(50, 3);
  group(140, 1);  // beyond 128: triggers the pass
  // The groups hold 2, 3 and 1 members and start at 0, 2 and 5. Only the one at 140 goes; the one
  // at 100 stays because far life widens the reach, and the others keep their order and slices.
  PruneFarEntries(life, Vector3{0, 65, 0});
  ASSERT_EQ(life.groups.size(), 2u);
  EXPECT_EQ(life.groups[0].centre.x, 100.0f);
  EXPECT_EQ(life.groups[1].firstMember, 2u);
  ExpectContiguous(life);
}

TEST(Fauna, RotateTowardDirection) {
  const Vector3 x{1, 0, 0}, z{0, 0, 1};
  // The first argument is the target and the second the direction to turn: x turned 0.1 radians
  // toward z gives (cos 0.1, 0, sin 0.1).
  const Vector3 r = RotateTowardDirection(z, x, 0.1f);
  EXPECT_NEAR(r.x, std::cos(0.1f), 1e-5f);
  EXPECT_NEAR(r.z, std::sin(0.1f), 1e-5f);
  // Already at the target there is no plane to turn in, and the target comes back exactly.
  const Vector3 near = RotateTowardDirection(z, z, 0.1f);
  EXPECT_EQ(near.z, 1.0f);
  // Opposite directions turn about the vertical axis.
  const Vector3 back = RotateTowardDirection(Vector3{-1, 0, 0}, x, 0.2f);
  EXPECT_NEAR(back.y, 0.0f, 1e-6f);
  // Either way round is as short, so only the size of the turn is checked, not its side.
  EXPECT_NEAR(std::fabs(back.z), std::sin(0.2f), 1e-5f);
  // Two vertical opposites give the target.
  const Vector3 down = RotateTowardDirection(Vector3{0, -1, 0}, Vector3{0, 1, 0}, 0.2f);
  EXPECT_EQ(down.y, -1.0f);
}

TEST(Fauna, WalkersNeverClimbMoreThanABlock) {
  auto world = test::MakeFlatWorld(2);
  test::RecordingDevice device;
  // A wall two blocks high across x = 20.
  for (int32_t z = 0; z < 32; ++z)
    for (int32_t y = 65; y <= 66; ++y) world->EditBlock(20, y, z, block::kStone, device);
  AmbientLife life;
  FaunaGroup g;
  g.motion = FaunaMotion::Creep;
  g.centre = Vector3{16.5f, 65, 16.5f};
  g.radius = 30;
  FaunaMember m;
  m.position = Vector3{19.5f, 65.05f, 16.5f};
  m.yaw = 1.5707963f;  // toward +x
  m.speed = 2.0f;
  m.scale = 0.02f;
  m.timer = 100;
  for (int i = 0; i < 600; ++i) {
    MoveFaunaMember(life, *world, g, m);
    // The member starts half a block from the wall at y 65.05. Climbing even the lower block of
    // the wall would lift it to 66, so the limit shows that a wall of two blocks stops it
    // altogether.
    ASSERT_LT(m.position.y, 66.0f) << i;
  }
}

TEST(Fish, SchoolsSpawnInDeepWaterAndKeepTogether) {
  auto world = test::MakeSeaWorld(3);
  // A fixed seed makes the draws from std::rand the same on each run.
  std::srand(1234);
  AmbientFish fish;
  test::RecordingRenderDevice device;
  BuildFishMeshes(fish, &device);
  EXPECT_EQ(device.live.size(), 4u);
  BuildFishMeshes(fish, &device);  // again: no leak
  EXPECT_EQ(device.live.size(), 4u);
  const Vector3 player{0.5f, 70.0f, 0.5f};
  for (int i = 0; i < 100; ++i) UpdateAmbientFish(fish, *world, player, false);
  ASSERT_FALSE(fish.schools.empty());
  EXPECT_LE(fish.schools.size(), FishSchoolTarget(fish));
  uint32_t next = 0;
  for (const FishSchool& s : fish.schools) {
    // The same rule as for the fauna groups: schools own slices of the fish list that follow each
    // other, here with at least three fish each.
    EXPECT_EQ(s.firstFish, next);
    EXPECT_GE(s.fishCount, 3u);
    next += s.fishCount;
    const float d = Horizontal(s.anchor, player);
    EXPECT_GE(d, 16.0f - 1.0f);
    EXPECT_LE(d, 68.0f + 1.0f);
    // The anchor lies halfway between 39 and 63, at 51.
    EXPECT_FLOAT_EQ(s.anchor.y, (39.0f + 63.0f) * 0.5f);
  }
  EXPECT_EQ(next, fish.fish.size());
  for (int i = 0; i < 600; ++i) UpdateAmbientFish(fish, *world, player, false);
  for (const AmbientFishRecord& f : fish.fish) {
    // Ten seconds of swimming must leave each fish between the bed and the surface.
    EXPECT_LT(f.position.y, 64.5f);
    EXPECT_GT(f.position.y, 39.0f);
  }
  // The instance lists are filled by this call, so it has to come before they are counted.
  CollectFishInstances(fish, player);
  size_t shown = 0;
  for (const auto& list : fish.instances) shown += list.size();
  EXPECT_GT(shown, 0u);
  ReleaseFishMeshes(fish, &device);
  EXPECT_TRUE(device.live.empty());
}

}  // namespace
}  // namespace game
