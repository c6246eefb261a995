// How horde units move: the floor grid and the flow field against an
// independent search, the separation, the unit's strikes, shots, steps and
// falls, the far units' slower thinking, and a crowd of 2,000.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "creatures/creature_system.h"
#include "test_world.h"
#include "core/sim_step.h"

namespace {

using namespace game;

std::vector<CreatureType> UnitTypes() {
  std::vector<CreatureType> types(2);
  types[0].id = "zombie";
  types[0].width = 0.7f;
  types[0].height = 1.75f;
  types[0].speed = 3.4f;
  types[1] = types[0];
  types[1].id = "skeleton_archer";
  types[1].rangedKind = 1;
  types[1].rangedRange = 16.0f;
  return types;
}

// A unit placed by hand in slot `index`.
HordeUnit& Place(HordeSystem& hs, uint32_t index, Vector3 at, int32_t type = 0) {
  if (hs.units.size() <= index) hs.units.resize(index + 1);
  HordeUnit& u = hs.units[index];
  u = HordeUnit{};
  u.position = at;
  u.typeIndex = type;
  u.removed = 0;
  u.id = static_cast<int32_t>(0x80000000u | index);
  u.stats.slowFactor = 1.0f;
  if (type == 1) u.range = 16.0f;
  hs.liveUnits += 1;
  return u;
}

// --- Floor grid and flow field.

// Terraced ground: the height of each column is drawn from a hash, with
// cliffs of up to 9 blocks, so climbs of 2 and drops of 7 both occur.
int32_t Height(int32_t x, int32_t z) {
  uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(z) * 19349663u);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  const int32_t terrace = ((x >> 2) + (z >> 2)) % 4;
  return 60 + terrace * 2 + static_cast<int32_t>(h % 3) + ((h & 0x700) == 0x700 ? 7 : 0);
}

std::unique_ptr<World> TerracedWorld() {
  return creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t { return y <= Height(x, z) ? block::kGrass : block::kAir; }, 2);
}

// Steps from every column to the nearest source by repeated relaxation
// over the floors, a different road to the same numbers as a queue.
std::vector<uint32_t> RelaxedSteps(const HordeSystem& hs, const std::vector<std::pair<int32_t, int32_t>>& sources) {
  const int32_t n = hs.gridSide;
  std::vector<uint32_t> steps(static_cast<size_t>(n * n), 0xFFFFFFFFu);
  for (auto [x, z] : sources) steps[static_cast<size_t>(z * n + x)] = 0;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int32_t z = 0; z < n; ++z)
      for (int32_t x = 0; x < n; ++x) {
        const size_t k = static_cast<size_t>(z * n + x);
        if (hs.floorGrid[k] == kNoFloor) continue;
        const int32_t dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
          const int32_t nx = x + dx[d], nz = z + dz[d];
          if (nx < 0 || nz < 0 || nx >= n || nz >= n) continue;
          const size_t c = static_cast<size_t>(nz * n + nx);
          if (steps[c] == 0xFFFFFFFFu) continue;
          // From k to c: climb at most 1, drop at most 6.
          const int32_t rise = static_cast<int32_t>(hs.floorGrid[c]) - static_cast<int32_t>(hs.floorGrid[k]);
          if (rise > 1 || rise < -6) continue;
          if (steps[c] + 1 < steps[k]) {
            steps[k] = steps[c] + 1;
            changed = true;
          }
        }
      }
  }
  return steps;
}

TEST(HordeFlowField, EqualsAnIndependentSearchWithTwoPlayers) {
  const auto world = TerracedWorld();
  HordeSystem hs;
  const Vector3 local{0.5f, static_cast<float>(Height(0, 0) + 1), 0.5f};
  const Vector3 remote{20.5f, static_cast<float>(Height(20, -30) + 1), -29.5f};
  hs.players = {remote};
  hs.BuildFloorGrid(*world, local);
  ASSERT_EQ(hs.gridSide, 97);
  // The floors where the scan must find them: from 12 below to 1 above the
  // player's feet block, and ledges 3 to 8 above it.
  int32_t checked = 0;
  for (int32_t z = 0; z < hs.gridSide; ++z)
    for (int32_t x = 0; x < hs.gridSide; ++x) {
      const int32_t h = Height(hs.gridX0 + x, hs.gridZ0 + z);
      const int32_t rel = h - hs.gridY0;
      const uint16_t f = hs.floorGrid[static_cast<size_t>(z * hs.gridSide + x)];
      if ((rel >= -12 && rel <= 1) || (rel >= 3 && rel <= 8)) {
        EXPECT_EQ(f, h + 1) << x << "," << z;
        ++checked;
      }
    }
  EXPECT_GT(checked, 8000);
  const int32_t n = hs.gridSide;
  const auto expected =
      RelaxedSteps(hs, {{48, 48}, {static_cast<int32_t>(20 - hs.gridX0), static_cast<int32_t>(-30 - hs.gridZ0)}});
  int32_t reached = 0, cut = 0;
  for (size_t k = 0; k < static_cast<size_t>(n * n); ++k) {
    const uint32_t want = expected[k] == 0xFFFFFFFFu ? kUnreached : expected[k];
    ASSERT_EQ(hs.flowField[k], want) << "cell " << k % n << "," << k / n;
    if (want == kUnreached && hs.floorGrid[k] != kNoFloor)
      ++cut;
    else if (want != kUnreached)
      ++reached;
  }
  // The terrain really tests the limits: most columns are reached, and
  // some are cut off by cliffs.
  EXPECT_GT(reached, 3000);
  EXPECT_GT(cut, 0);
  EXPECT_EQ(hs.flowTimer, hs.fieldRefresh);
}

TEST(HordeFlowField, UnitsClimbOneAndDropSix) {
  // The ground beyond x = 1 lies `rise` blocks above the player's ground: a
  // unit there must drop that much (or climb its opposite) to come over.
  struct Case {
    int32_t rise;
    bool reached;
  };
  const Case cases[] = {{-1, true}, {-2, false}, {6, true}, {7, false}};
  for (const Case& c : cases) {
    const auto world = creature_test::MakeWorld([c](int32_t x, int32_t y, int32_t) -> uint8_t {
      const int32_t top = x >= 1 ? 64 + c.rise : 64;
      return y <= top ? block::kGrass : block::kAir;
    });
    HordeSystem hs;
    hs.fieldRadius = 8;
    hs.BuildFloorGrid(*world, Vector3{0.5f, 65.0f, 0.5f});
    const size_t next = static_cast<size_t>(8 * hs.gridSide + 8 + 1);
    EXPECT_EQ(hs.floorGrid[next], 65 + c.rise) << c.rise;
    EXPECT_EQ(hs.flowField[next] != kUnreached, c.reached) << c.rise;
  }
}

TEST(HordeFlowField, TheGridFollowsThePlayerPastEightBlocks) {
  const auto world = creature_test::MakeWorld();
  CreatureSystem cs;
  CombatRules combat;
  cs.rules = &combat;
  auto types = UnitTypes();
  Place(cs.hordes, 0, Vector3{10.5f, 65.0f, 10.5f});
  cs.hordes.gridValid = 0;
  cs.UpdateHordes(*world, types, Vector3{0.5f, 65.0f, 0.5f});
  EXPECT_EQ(cs.hordes.gridX0, -48);
  cs.UpdateHordes(*world, types, Vector3{8.5f, 65.0f, 0.5f});
  EXPECT_EQ(cs.hordes.gridX0, -48);
  cs.UpdateHordes(*world, types, Vector3{9.5f, 65.0f, 0.5f});
  EXPECT_EQ(cs.hordes.gridX0, -39);
}

TEST(HordeFlowField, FloorsTooDeepAreNoneAndLedgesAboveAreFound) {
  // Column x = 1 has its only floor 13 below the player's feet, column
  // x = 2 a ledge whose top block lies 3 above the block of the feet.
  const auto world = creature_test::MakeWorld([](int32_t x, int32_t y, int32_t) -> uint8_t {
    if (x == 1) return y <= 64 - 13 ? block::kStone : block::kAir;
    if (x == 2) return y <= 65 + 3 ? block::kStone : block::kAir;
    return 255;
  });
  HordeSystem hs;
  hs.BuildFloorGrid(*world, Vector3{0.5f, 65.0f, 0.5f});
  const size_t row = static_cast<size_t>(48 * hs.gridSide);
  EXPECT_EQ(hs.floorGrid[row + 48], 65);
  EXPECT_EQ(hs.floorGrid[row + 49], kNoFloor);
  EXPECT_EQ(hs.floorGrid[row + 50], 69);
}

// --- Separation and crowding.

TEST(HordeSeparation, TwoUnitsOnOneSpotPartAlongX) {
  const auto world = creature_test::MakeWorld();
  HordeSystem hs;
  Place(hs, 0, Vector3{5.5f, 65.0f, 5.5f});
  Place(hs, 1, Vector3{5.5f, 65.0f, 5.5f});
  hs.BuildUnitGrid();
  hs.SeparateUnits(*world, Vector3{-20.0f, 65.0f, -20.0f});
  // Unit 0 (even) moves by -0.2 along x, unit 1 by +0.2.
  EXPECT_FLOAT_EQ(hs.units[0].position.x, 5.3f);
  EXPECT_FLOAT_EQ(hs.units[1].position.x, 5.7f);
  EXPECT_FLOAT_EQ(hs.units[0].position.z, 5.5f);
}

TEST(HordeSeparation, AUnitInsideThePlayerIsMovedOutUnlessAWallIsThere) {
  for (const bool wall : {false, true}) {
    const auto world = creature_test::MakeWorld([wall](int32_t x, int32_t y, int32_t) -> uint8_t {
      return wall && x == 6 && y >= 65 && y <= 67 ? block::kStone : 255;
    });
    HordeSystem hs;
    Place(hs, 0, Vector3{5.6f, 65.0f, 5.5f});
    hs.BuildUnitGrid();
    hs.SeparateUnits(*world, Vector3{5.5f, 65.0f, 5.5f});
    const float want = wall ? 5.6f : 5.5f + 0.5f * 0.7f + 0.55f;
    EXPECT_NEAR(hs.units[0].position.x, want, 1e-5f) << wall;
  }
}

TEST(HordeSeparation, UnitAheadIgnoresUnitsAboveOrBeside) {
  HordeSystem hs;
  Place(hs, 0, Vector3{5.5f, 65.0f, 5.5f});
  HordeUnit& other = Place(hs, 1, Vector3{6.2f, 65.0f, 5.5f});
  hs.BuildUnitGrid();
  EXPECT_TRUE(hs.IsUnitAhead(0, 1.0f, 0.0f));
  EXPECT_FALSE(hs.IsUnitAhead(0, -1.0f, 0.0f));
  EXPECT_FALSE(hs.IsUnitAhead(0, 0.0f, 1.0f));  // 90 degrees off
  other.position.y = 66.3f;
  EXPECT_FALSE(hs.IsUnitAhead(0, 1.0f, 0.0f));
}

// --- One unit's step.

struct StepFixture {
  // Units are placed by reference: no list growth may move them.
  StepFixture(const StepFixture&) = delete;
  std::unique_ptr<World> world;
  std::vector<CreatureType> types = UnitTypes();
  CombatRules combat;
  HordeSystem hs;
  std::vector<PlayerHitRequest> hits;
  explicit StepFixture(creature_test::BlockAt extra = {}) : world(creature_test::MakeWorld(std::move(extra))) {
    hs.rules = &combat;
    hs.types = &types;
    hs.units.reserve(8);
  }
  void Step(uint32_t index, const Vector3& player, float dt = kSimStep) {
    hs.BuildUnitGrid();
    hs.UpdateUnit(index, *world, player, hits, hs.shotRequests, dt);
  }
};

TEST(HordeUnitStep, AMeleeUnitStrikesAfterItsWindUpUnlessThePlayerStepsBack) {
  for (const bool stepBack : {false, true}) {
    StepFixture f;
    HordeUnit& u = Place(f.hs, 0, Vector3{5.5f, 65.0f, 5.5f});
    u.stats.damage = 9.0f;
    Vector3 player{6.9f, 65.0f, 5.5f};
    f.Step(0, player);
    EXPECT_TRUE(f.hs.units[0].attackStarted);
    EXPECT_FLOAT_EQ(f.hs.units[0].windUp, 0.35f);
    if (stepBack) player.x = 5.5f + 0.8f + 0.35f + 0.55f + 0.45f;
    int steps = 1;
    while (f.hs.units[0].windUp > 0.0f && steps < 60) {
      f.Step(0, player);
      ++steps;
    }
    EXPECT_NEAR(steps, 22, 1);  // 0.35 s of wind-up, counted in whole steps
    if (stepBack) {
      EXPECT_TRUE(f.hits.empty());
    } else {
      ASSERT_EQ(f.hits.size(), 1u);
      EXPECT_EQ(f.hits[0].attackerId, u.id);
      EXPECT_EQ(f.hits[0].damage, 9.0f);
    }
    EXPECT_GE(f.hs.units[0].attackCooldown, 0.85f * 1.3f - 1e-4f);
  }
}

TEST(HordeUnitStep, ARangedUnitNeedsASightLine) {
  for (const bool wall : {false, true}) {
    StepFixture f([wall](int32_t x, int32_t y, int32_t) -> uint8_t {
      return wall && x == 8 && y >= 65 && y <= 70 ? block::kStone : 255;
    });
    Place(f.hs, 0, Vector3{0.5f, 65.0f, 0.5f}, 1);
    const Vector3 player{12.5f, 65.0f, 0.5f};  // 12 < 0.85 x 16
    for (int i = 0; i < 90; ++i) f.Step(0, player);
    EXPECT_EQ(f.hs.shotRequests.empty(), wall);
    EXPECT_EQ(f.hs.units[0].inSight, wall ? 0 : 1);
  }
}

TEST(HordeUnitStep, FrozenUnitsStandStillAndChilledOnesWalkSlower) {
  StepFixture f;
  HordeUnit& frozen = Place(f.hs, 0, Vector3{0.5f, 65.0f, 0.5f});
  frozen.stats.frozenSeconds = 5.0f;
  frozen.yaw = 1.0f;
  HordeUnit& chilled = Place(f.hs, 1, Vector3{0.5f, 65.0f, 10.5f});
  chilled.stats.slowFactor = 0.5f;
  chilled.stats.slowSeconds = 5.0f;
  HordeUnit& free = Place(f.hs, 2, Vector3{0.5f, 65.0f, -10.5f});
  const float speed = free.speed;
  const Vector3 player{30.5f, 65.0f, 0.5f};
  for (int i = 0; i < 60; ++i)
    for (uint32_t k = 0; k < 3; ++k) f.Step(k, player);
  EXPECT_EQ(f.hs.units[0].position.x, 0.5f);
  EXPECT_EQ(f.hs.units[0].yaw, 1.0f);
  const float chilledRun = f.hs.units[1].position.x - 0.5f;
  const float freeRun = f.hs.units[2].position.x - 0.5f;
  EXPECT_GT(freeRun, 0.8f * speed);
  EXPECT_NEAR(chilledRun / freeRun, 0.5f, 0.1f);
}

TEST(HordeUnitStep, StepsUpALedgeAndFallsUnderGravity) {
  StepFixture f([](int32_t x, int32_t y, int32_t) -> uint8_t {
    if (x >= 3 && y == 65) return block::kStone;                // a one-block ledge
    if (x <= -3) return y <= 50 ? block::kStone : block::kAir;  // a pit
    return 255;
  });
  Place(f.hs, 0, Vector3{2.2f, 65.0f, 0.5f});
  Vector3 player{10.5f, 66.0f, 0.5f};
  f.hs.seekDistance = 100;  // straight at the player
  float lastY = 65.0f;
  for (int i = 0; i < 60 && f.hs.units[0].position.y < 66.0f; ++i) {
    f.Step(0, player);
    EXPECT_LE(f.hs.units[0].position.y - lastY, 7.0f * kSimStep + 1e-5f);
    lastY = f.hs.units[0].position.y;
  }
  EXPECT_EQ(f.hs.units[0].position.y, 66.0f);
  // Off the edge of the pit: 22 blocks per second squared.
  Place(f.hs, 1, Vector3{-3.5f, 65.0f, 0.5f});
  player = Vector3{-30.0f, 65.0f, 0.5f};
  f.Step(1, player);
  EXPECT_NEAR(f.hs.units[1].verticalSpeed, -22.0f * kSimStep, 1e-5f);
  for (int i = 0; i < 120; ++i) f.Step(1, player);
  EXPECT_EQ(f.hs.units[1].position.y, 51.0f);
  EXPECT_EQ(f.hs.units[1].verticalSpeed, 0.0f);
}

TEST(HordeUnitStep, AUnitFallingOutOfTheWorldIsRemoved) {
  StepFixture f([](int32_t, int32_t, int32_t) -> uint8_t { return block::kAir; });
  Place(f.hs, 0, Vector3{0.5f, -15.0f, 0.5f});
  for (int i = 0; i < 60 && !f.hs.units[0].removed; ++i) f.Step(0, Vector3{0.5f, 65.0f, 10.5f});
  EXPECT_TRUE(f.hs.units[0].removed);
  EXPECT_EQ(f.hs.liveUnits, 0u);
}

TEST(HordePass, FarUnitsThinkEverySixthStepWithTheGatheredTime) {
  const auto world = creature_test::MakeWorld([](int32_t, int32_t, int32_t) -> uint8_t { return 255; }, 4);
  CreatureSystem cs;
  CombatRules combat;
  cs.rules = &combat;
  auto types = UnitTypes();
  Place(cs.hordes, 0, Vector3{100.5f, 65.0f, 0.5f});
  int moves = 0;
  float last = cs.hordes.units[0].position.x;
  for (int i = 0; i < 36; ++i) {
    cs.UpdateHordes(*world, types, Vector3{0.5f, 65.0f, 0.5f});
    if (cs.hordes.units[0].position.x != last) {
      ++moves;
      last = cs.hordes.units[0].position.x;
    }
  }
  EXPECT_EQ(moves, 6);
}

// A crowd of 2,000 around two players for six seconds: nothing breaks,
// nobody ends inside a wall, the books of live units add up.
TEST(HordePass, TwoThousandUnitsRunSixSeconds) {
  const auto world = creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t {
        if ((x * 7 + z * 13) % 23 == 0 && y == 65) return block::kStone;    // scattered stones
        if (x == 20 && z > -10 && z < 10 && y <= 67) return block::kStone;  // a wall
        return 255;
      },
      3);
  auto types = UnitTypes();
  CombatRules combat;
  CreatureSystem cs;
  cs.rules = &combat;
  cs.types = &types;
  Horde h;
  h.id = "undead";
  h.units = {{"zombie", 0, 4.0f, 1}, {"skeleton_archer", 1, 1.0f, 1}};
  cs.hordes.hordes.push_back(h);
  const Vector3 player{2.5f, 65.0f, 2.5f};  // beside the stones, not on one
  cs.remotePlayers = {Vector3{-30.5f, 65.0f, 10.5f}};
  uint32_t spawned = 0;
  for (int k = 0; k < 10; ++k)
    spawned += cs.hordes.SpawnHorde(*world, types, &combat, Vector3{40.0f - 8.0f * k, 65.0f, 45.0f}, player, 0, 20, 200,
                                    0, 20.0f);
  ASSERT_EQ(spawned, 2000u);
  uint32_t hitsSeen = 0;
  for (int step = 0; step < 360; ++step) {
    cs.UpdateAI(*world, types, player, 12.0f);
    hitsSeen += static_cast<uint32_t>(cs.hitRequests.size());
    cs.hitRequests.clear();
    cs.projectiles.clear();
  }
  uint32_t live = 0;
  float nearest = 1e9f;
  for (const HordeUnit& u : cs.hordes.units) {
    if (u.removed) continue;
    ++live;
    ASSERT_TRUE(std::isfinite(u.position.x) && std::isfinite(u.position.y) && std::isfinite(u.position.z));
    // The feet may be on their way up a step; the body is never in a wall.
    const uint8_t body = world->GetBlock(static_cast<int32_t>(std::floor(u.position.x)),
                                         static_cast<int32_t>(std::floor(u.position.y + 0.05f)) + 1,
                                         static_cast<int32_t>(std::floor(u.position.z)));
    EXPECT_TRUE(IsOpenForUnits(body)) << u.position.x << "," << u.position.y << "," << u.position.z;
    nearest = std::min(nearest, std::hypot(u.position.x - player.x, u.position.z - player.z));
  }
  EXPECT_EQ(live, cs.hordes.liveUnits);
  EXPECT_GT(hitsSeen, 0u);
  EXPECT_LT(nearest, 3.0f);
  EXPECT_GT(nearest, 0.5f * 0.7f + 0.5f);
}

}  // namespace
