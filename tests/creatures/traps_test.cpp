// The traps around the hero: spikes anywhere, and a dungeon's floors,
// plates with their darts, blades and vents, each in a small hand-built
// corridor; then what the drawing sends to a recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/paths.h"
#include "creatures/traps.h"
#include "models/model_device.h"
#include "models/model_registry.h"
#include "structures/dungeon_plan.h"
#include "test_world.h"

namespace {

using namespace game;
using creature_test::MakeWorld;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTrapsGround = 65.0f;  // the test world's standing height

std::shared_ptr<DungeonPlan> PlanWith(std::vector<DungeonTrap> traps) {
  auto plan = std::make_shared<DungeonPlan>();
  plan->cellKey = 0x1234567890ull;
  plan->traps = std::move(traps);
  return plan;
}

// Runs frames of `dt` from `time` with the hero standing at `p`; the
// events of every frame are gathered and the trap system's list emptied,
// as the session does.
struct Runner {
  TrapSystem ts;
  std::unique_ptr<World> world;
  double time = 0.0;
  std::vector<std::pair<double, TrapEvent>> events;
  explicit Runner(std::unique_ptr<World> w) : world(std::move(w)) {}
  void Frames(const Vector3& p, int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) {
      ts.Update(p, *world, nullptr, dt, time);
      for (const TrapEvent& e : ts.events) events.push_back({time, e});
      ts.events.clear();
      time += dt;
    }
  }
};

TEST(Traps, SpikesHurtOnceASecondBelowTheFeetOrAroundThem) {
  struct Case {
    const char* name;
    int32_t spikeY;
  };
  const Case kCases[] = {{"under the feet", 64}, {"in the feet's block", 65}};
  for (const Case& c : kCases) {
    Runner r(MakeWorld([&](int32_t x, int32_t y, int32_t z) -> uint8_t {
      return x == 3 && z == -2 && y == c.spikeY ? block::kSpikes : 255;
    }));
    // Frames of 1/16 s: the one-second rest ends exactly on frame 16.
    r.Frames(Vector3{3.5f, kTrapsGround, -1.5f}, 33, 1.0f / 16.0f);
    ASSERT_EQ(r.events.size(), 3u) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_DOUBLE_EQ(r.events[i].first, i * 1.0) << c.name;
      const TrapEvent& e = r.events[i].second;
      EXPECT_EQ(e.kind, TrapEventKind::Spikes);
      EXPECT_FLOAT_EQ(e.damage, 60.0f);
      EXPECT_FLOAT_EQ(e.push.y, 4.0f);
      EXPECT_FLOAT_EQ(e.position.x, 3.5f);
      EXPECT_FLOAT_EQ(e.position.z, -1.5f);
    }
  }
}

TEST(Traps, WithoutADungeonOnlySpikesWork) {
  Runner r(MakeWorld([](int32_t, int32_t y, int32_t) -> uint8_t { return y == 64 ? block::kPressurePlate : 255; }));
  r.Frames(Vector3{0.5f, kTrapsGround, 0.5f}, 30);
  EXPECT_TRUE(r.events.empty());
  EXPECT_TRUE(r.ts.timers.empty());
}

TEST(Traps, TwoBladesShareOneRest) {
  const DungeonTrap a{2, 0, 65, 0, 0, 1, 1};
  const DungeonTrap b{2, 0, 65, 4, 0, 1, 1};
  const Vector3 atA{0.5f, kTrapsGround, 0.5f}, atB{0.5f, kTrapsGround, 4.3f};
  // Blade A hangs straight down at tA.
  const double tA = 10.0 + (1.0 - static_cast<double>(TrapPhase(a))) / 0.7;
  ASSERT_NEAR(PendulumAngle(a, tA), 0.0f, 1e-4f);
  auto hitsFromB = [&](bool aStrikesFirst) {
    Runner r(MakeWorld());
    r.ts.currentPlan = PlanWith({a, b});
    r.time = tA;
    if (aStrikesFirst) {
      r.Frames(atA, 1);
      EXPECT_EQ(r.events.size(), 1u);
    } else {
      r.time += kFrame;
    }
    r.events.clear();
    r.Frames(atB, 46);  // to 0.78 s after tA
    return r.events.size();
  };
  EXPECT_GT(hitsFromB(false), 0u);
  EXPECT_EQ(hitsFromB(true), 0u);

  Runner r(MakeWorld());
  r.ts.currentPlan = PlanWith({a, b});
  r.time = tA;
  r.Frames(atA, 1);
  ASSERT_EQ(r.events.size(), 1u);
  const TrapEvent& e = r.events[0].second;
  EXPECT_EQ(e.kind, TrapEventKind::Blade);
  EXPECT_FLOAT_EQ(e.damage, 35.0f);
  EXPECT_FLOAT_EQ(e.push.x, 0.0f);
  EXPECT_FLOAT_EQ(e.push.z, 11.0f);  // along = 0 counts as ahead: shoved along +z
  EXPECT_FLOAT_EQ(e.push.y, 4.0f);
  r.events.clear();
  r.Frames(atB, 48 + 60);
  ASSERT_FALSE(r.events.empty());
  EXPECT_GE(r.events[0].first, tA + 0.8 - 1e-3);
  EXPECT_FLOAT_EQ(r.events[0].second.push.z, -11.0f);  // behind blade B's line: shoved back
}

TEST(Traps, APendulumSwingsAcrossItsCorridorAsTheHitTestExpects) {
  const DungeonTrap t{2, 10, 30, 20, 0, 1, 1};
  for (double time : {0.0, 0.3, 0.9, 1.25, 7.77}) {
    const Matrix4 f = PendulumFrame(t, time);
    EXPECT_FLOAT_EQ(f.m[12], 10.5f);
    EXPECT_FLOAT_EQ(f.m[13], 34.0f);
    EXPECT_FLOAT_EQ(f.m[14], 20.5f);
    // The tip, 3.3 below the pivot in the frame.
    const float tipX = f.m[12] - 3.3f * f.m[4], tipY = f.m[13] - 3.3f * f.m[5], tipZ = f.m[14] - 3.3f * f.m[6];
    const float theta = PendulumAngle(t, time);
    EXPECT_LE(std::fabs(theta), 0.42f + 1e-6f);
    // Across a corridor along +z is (dz, -dx) = (1, 0).
    EXPECT_NEAR(tipX - 10.5f, 3.3f * std::sin(theta), 1e-4f);
    EXPECT_NEAR(tipZ, 20.5f, 1e-4f);
    EXPECT_NEAR(tipY, 34.0f - 3.3f * std::cos(theta), 1e-4f);
  }
  // One full swing every 1 / 0.7 s.
  EXPECT_NEAR(PendulumAngle(t, 2.0), PendulumAngle(t, 2.0 + 1.0 / 0.7), 1e-4f);
}

TEST(Traps, AVentPoisonsEveryHalfSecondWhileItsCloudIsThick) {
  const DungeonTrap vent{3, 2, 65, 2, 1, 0, 1};
  Runner r(MakeWorld());
  r.ts.currentPlan = PlanWith({vent});
  const double cycleStart = 8.001 - 4.0 * static_cast<double>(TrapPhase(vent));
  r.time = cycleStart;
  ASSERT_NEAR(VentCycle(vent, r.time), 0.001f, 1e-4f);
  r.Frames(Vector3{3.0f, kTrapsGround + 0.5f, 2.9f}, 240);  // one whole cycle, inside the cloud
  // The cloud hurts while sin(pi p / 1.6) > 0.15: from p = 0.0767 to 1.5233.
  ASSERT_EQ(r.events.size(), 3u);
  const double first = 1.6 * std::asin(0.15) / std::numbers::pi;
  EXPECT_NEAR(r.events[0].first - cycleStart, first, 1.5 * kFrame);
  EXPECT_NEAR(r.events[1].first - r.events[0].first, 0.5, 1.5 * kFrame);
  EXPECT_NEAR(r.events[2].first - r.events[1].first, 0.5, 1.5 * kFrame);
  for (const auto& [time, e] : r.events) {
    EXPECT_EQ(e.kind, TrapEventKind::Gas);
    EXPECT_EQ(e.poison, 1);
    EXPECT_FLOAT_EQ(e.damage, 4.0f);
    EXPECT_FLOAT_EQ(e.poisonSeconds, 3.0f);
  }
  // Out of the cloud (1.95 blocks away) nothing, the whole cycle.
  Runner away(MakeWorld());
  away.ts.currentPlan = PlanWith({vent});
  away.time = cycleStart;
  away.Frames(Vector3{2.5f + 1.95f, kTrapsGround, 2.5f}, 240);
  EXPECT_TRUE(away.events.empty());
}

// A plate at (0, 64, 0) in a corridor along +x; its launcher two cells to
// the side, one above the hero's head level.
std::unique_ptr<World> PlateCorridor(bool launcher) {
  return MakeWorld([launcher](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (x == 0 && y == 64 && z == 0) return block::kPressurePlate;
    if (launcher && x == 0 && y == 66 && z == -2) return block::kDartLauncher;
    return 255;
  });
}

TEST(Traps, APlateFiresThreeDartsOnTheFirstFrameAndThenRests) {
  const DungeonTrap plate{1, 0, 65, 0, 1, 0, 1};
  Runner r(PlateCorridor(true));
  r.ts.currentPlan = PlanWith({plate});
  const Vector3 onPlate{0.5f, kTrapsGround, 0.5f};
  r.ts.Update(onPlate, *r.world, nullptr, kFrame, 0.0);
  ASSERT_EQ(r.ts.darts.size(), 3u);
  const float xs[3] = {0.2f, 0.5f, 0.8f}, ys[3] = {66.25f, 66.5f, 66.25f};
  for (int j = 0; j < 3; ++j) {
    const TrapDart& d = r.ts.darts[j];
    // Fired from z = -0.9 toward +z and moved one frame.
    EXPECT_FLOAT_EQ(d.position.x, xs[j]);
    EXPECT_FLOAT_EQ(d.position.y, ys[j]);
    EXPECT_NEAR(d.position.z, -0.9f + 20.0f * kFrame, 1e-4f);
    EXPECT_FLOAT_EQ(d.velocity.z, 20.0f);
    EXPECT_FLOAT_EQ(d.velocity.x, 0.0f);
  }
  r.ts.events.clear();
  r.time = kFrame;
  r.Frames(onPlate, 10);
  // All three reach the hero standing on the plate.
  ASSERT_EQ(r.events.size(), 3u);
  for (const auto& [time, e] : r.events) {
    EXPECT_EQ(e.kind, TrapEventKind::Dart);
    EXPECT_FLOAT_EQ(e.damage, 10.0f);
    EXPECT_EQ(e.poison, 0);
    EXPECT_FLOAT_EQ(e.poisonSeconds, 5.0f);
    EXPECT_FLOAT_EQ(e.push.z, 1.6f);
  }
  EXPECT_TRUE(r.ts.darts.empty());
  // Still on the plate, but it rests for 2.5 s.
  r.events.clear();
  r.Frames(onPlate, 130);
  EXPECT_TRUE(r.events.empty());
  EXPECT_TRUE(r.ts.darts.empty());
  r.Frames(onPlate, 20);
  EXPECT_EQ(r.ts.darts.size() + r.events.size(), 3u);
}

TEST(Traps, APlateWithoutItsLauncherRestsAndFiresNothing) {
  const DungeonTrap plate{1, 0, 65, 0, 1, 0, 1};
  Runner r(PlateCorridor(false));
  r.ts.currentPlan = PlanWith({plate});
  r.Frames(Vector3{0.5f, kTrapsGround, 0.5f}, 1);
  EXPECT_TRUE(r.ts.darts.empty());
  ASSERT_EQ(r.ts.timers.size(), 1u);
  EXPECT_FLOAT_EQ(r.ts.timers.begin()->second, 2.5f);
}

TEST(Traps, ADartFliesThroughPlantsAndSpikesSticksInAWallAndFades) {
  Runner r(MakeWorld([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (x == 0 && y == 66 && z == 10) return block::kSpikes;
    if (x == 0 && y == 66 && z == 20) return block::kTallGrass;
    if (x == 0 && y == 66 && z == 30) return block::kStone;
    return 255;
  }));
  r.ts.darts.push_back(TrapDart{Vector3{0.5f, 66.5f, 0.5f}, Vector3{0.0f, 0.0f, 20.0f}, 3.0f, 0});
  const Vector3 far{-20.0f, kTrapsGround, -20.0f};
  int frames = 0;
  while (r.ts.darts.size() == 1 && r.ts.darts[0].stuck == 0 && frames < 200) {
    r.Frames(far, 1);
    ++frames;
  }
  ASSERT_EQ(r.ts.darts.size(), 1u);
  const TrapDart& d = r.ts.darts[0];
  EXPECT_EQ(d.stuck, 1);
  EXPECT_GE(d.position.z, 30.0f);
  EXPECT_LT(d.position.z, 30.0f + 20.0f * kFrame / 4.0f + 1e-4f);
  EXPECT_EQ(frames, 89);  // 29.5 blocks at 20 a second
  const Vector3 stuckAt = d.position;
  r.Frames(far, 239);
  ASSERT_EQ(r.ts.darts.size(), 1u);
  EXPECT_EQ(r.ts.darts[0].position.z, stuckAt.z);
  r.Frames(far, 2);
  EXPECT_TRUE(r.ts.darts.empty());
  EXPECT_TRUE(r.events.empty());

  // In open air it lives its three seconds of flight.
  Runner open(MakeWorld());
  open.ts.darts.push_back(TrapDart{Vector3{0.5f, 80.5f, 0.5f}, Vector3{20.0f, 0.0f, 0.0f}, 3.0f, 0});
  open.Frames(far, 179);
  EXPECT_EQ(open.ts.darts.size(), 1u);
  open.Frames(far, 2);
  EXPECT_TRUE(open.ts.darts.empty());
}

TEST(Traps, ACrackedFloorGivesWayAfterHalfASecondAndTakesItsRail) {
  // A floor trap in a corridor along +x: its 3 x 3 footprint is cracked but
  // for one stone cell, with a rail on one cracked cell.
  Runner r(MakeWorld([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (y == 64 && x >= -1 && x <= 1 && z >= -1 && z <= 1)
      return (x == 1 && z == 1) ? block::kStone : block::kCrackedFloor;
    if (y == 65 && x == -1 && z == 0) return block::kRail;
    return 255;
  }));
  const DungeonTrap floor{0, 0, 65, 0, 1, 0, 1};
  r.ts.currentPlan = PlanWith({floor});
  const Vector3 on{1.2f, kTrapsGround, -0.4f};
  r.Frames(on, 28);
  EXPECT_TRUE(r.events.empty());
  r.Frames(on, 6);
  ASSERT_EQ(r.events.size(), 1u);
  const TrapEvent& e = r.events[0].second;
  EXPECT_EQ(e.kind, TrapEventKind::FloorCollapse);
  EXPECT_FLOAT_EQ(e.position.x, 0.5f);
  EXPECT_FLOAT_EQ(e.position.y, 64.0f);
  EXPECT_FLOAT_EQ(e.position.z, 0.5f);
  for (int32_t z = -1; z <= 1; ++z)
    for (int32_t x = -1; x <= 1; ++x)
      EXPECT_EQ(r.world->GetBlock(x, 64, z), (x == 1 && z == 1) ? block::kStone : block::kAir) << x << "," << z;
  EXPECT_EQ(r.world->GetBlock(-1, 65, 0), block::kAir);
  EXPECT_EQ(r.ts.blockChanges.size(), 9u);
  for (const TrapBlockChange& c : r.ts.blockChanges) EXPECT_EQ(c.block, 0);
}

TEST(Traps, ATimerIsMadeOnlyForATrapWithinSixBlocks) {
  struct Case {
    float above, along;
    size_t timers;
  };
  const Case kCases[] = {{6.1f, 0.0f, 0}, {5.9f, 0.0f, 1}, {0.0f, 6.1f, 0}, {0.0f, -5.9f, 1}, {-6.1f, 0.0f, 0}};
  const DungeonTrap vent{3, 0, 65, 0, 1, 0, 1};
  for (const Case& c : kCases) {
    Runner r(MakeWorld());
    r.ts.currentPlan = PlanWith({vent});
    r.Frames(Vector3{0.5f + c.along, kTrapsGround + c.above, 0.5f}, 1);
    EXPECT_EQ(r.ts.timers.size(), c.timers) << c.above << " " << c.along;
  }
}

TEST(Traps, TheTimerKeyMixesThePlanAndTheIndex) {
  EXPECT_EQ(TrapKey(0, 0), 0xBF58476D1CE4E5B9ull);
  EXPECT_EQ(TrapKey(1, 1), 0x9E3779B97F4A7C15ull ^ (0xBF58476D1CE4E5B9ull * 2u));
  EXPECT_NE(TrapKey(7, 0), TrapKey(7, 1));
  // The hash of a cell by its own steps.
  uint32_t t = (10u * 0x8DA6B343u) ^ (20u * 0xCB1AB31Fu) ^ (30u * 0xD8163841u);
  t ^= t >> 13;
  t *= 0x5BD1E995u;
  t ^= t >> 15;
  EXPECT_EQ(TrapHash(10, 30, 20), t);
}

// A model-recording device that also keeps the instanced draws.
struct TrapDevice : test::ModelRecordingDevice {
  std::vector<std::vector<float>> instanced;
  void DrawMeshInstanced(MeshHandle, const float* instances, uint32_t count, float) override {
    instanced.emplace_back(instances, instances + 4 * count);
  }
};

struct DrawScene {
  ModelRegistry models;
  TrapDevice device;
  TrapSystem ts;
  std::unique_ptr<World> world = MakeWorld();
  uint16_t cube = kNoTrapModel;
  DrawScene() {
    VoxelModel m;
    m.Init(2, 2, 2);
    for (uint8_t& v : m.voxels) v = 1;
    m.palette[1] = 0xFF3060A0u;
    cube = models.AddVariantFromModel("cube", m);
    models.UploadPending(&device);
    device.draws.clear();
    device.created = 0;
  }
};

TEST(TrapDrawing, APendulumNeedsItsBladeButNotItsArm) {
  struct Case {
    bool blade, arm;
    size_t draws;
  };
  const Case kCases[] = {{true, true, 2}, {true, false, 1}, {false, true, 0}, {false, false, 0}};
  for (const Case& c : kCases) {
    DrawScene s;
    s.ts.bladeModel = c.blade ? s.cube : kNoTrapModel;
    s.ts.armModel = c.arm ? s.cube : kNoTrapModel;
    s.ts.nearbyPlans.push_back(PlanWith({DungeonTrap{2, 0, 65, 0, 0, 1, 1}}));
    for (bool shadow : {true, false}) {
      s.device.draws.clear();
      s.ts.Draw(&s.device, s.models, *s.world, Vector3{0.5f, 66.0f, 8.0f}, shadow, 1.0);
      EXPECT_EQ(s.device.draws.size(), c.draws) << c.blade << c.arm << shadow;
    }
    // The blade's matrix is the frame with the blade's own offset and scale.
    if (c.blade) {
      const Matrix4 expect = PendulumFrame(DungeonTrap{2, 0, 65, 0, 0, 1, 1}, 1.0) *
                             Matrix4::Translation(-1.0f, -3.6875f, -2.5f / 16.0f) * Matrix4::Scale(1.0f / 16.0f);
      for (int i = 0; i < 16; ++i) EXPECT_NEAR(s.device.draws.back().matrix[i], expect.m[i], 1e-5f);
    }
    EXPECT_TRUE(s.device.instanced.empty());
  }
}

TEST(TrapDrawing, OnlyTrapsWithin48BlocksAreDrawn) {
  for (float distance : {48.0f, 48.1f}) {
    DrawScene s;
    s.ts.bladeModel = s.cube;
    s.ts.nearbyPlans.push_back(PlanWith({DungeonTrap{2, 0, 65, 0, 0, 1, 1}}));
    s.ts.Draw(&s.device, s.models, *s.world, Vector3{0.5f + distance, 65.0f, 0.5f}, false, 0.0);
    EXPECT_EQ(s.device.draws.size(), distance <= 48.0f ? 1u : 0u) << distance;
  }
}

TEST(TrapDrawing, GasPuffsGrowAndShrinkWithTheVentsCycleInOneDraw) {
  const DungeonTrap vent{3, 4, 65, -3, 1, 0, 1};
  const double start = 12.0001 - 4.0 * static_cast<double>(TrapPhase(vent));
  const Vector3 camera{4.5f, 70.0f, 10.0f};
  struct Case {
    double p;
    size_t puffs;
    float maxRadius, maxHeight;
  };
  // Mid-puff the cloud reaches about 1.9 out and 2.2 up; at its start it is
  // a thin low wisp; between puffs nothing is drawn and no mesh is made.
  const Case kCases[] = {
      {0.8, 48, 1.9f, 2.26f}, {0.02, 48, 0.27f, 0.14f}, {2.5, 0, 0, 0}, {1.58, 48, 0.27f, 0.14f}, {1.597, 0, 0, 0}};
  for (const Case& c : kCases) {
    DrawScene s;
    s.ts.nearbyPlans.push_back(PlanWith({vent}));
    s.ts.Draw(&s.device, s.models, *s.world, camera, true, start + c.p);
    EXPECT_TRUE(s.device.instanced.empty()) << "no gas in the shadow pass";
    s.ts.Draw(&s.device, s.models, *s.world, camera, false, start + c.p);
    if (c.puffs == 0) {
      EXPECT_TRUE(s.device.instanced.empty());
      EXPECT_EQ(s.device.created, 0u);
      continue;
    }
    ASSERT_EQ(s.device.instanced.size(), 1u) << c.p;
    const std::vector<float>& v = s.device.instanced[0];
    ASSERT_EQ(v.size(), 4 * c.puffs);
    for (size_t i = 0; i < c.puffs; ++i) {
      const float size = -v[4 * i + 3] - 64.0f;
      EXPECT_GT(size, 0.01f);
      const float cx = v[4 * i] + size / 2 - 4.5f, cy = v[4 * i + 1] + size / 2 - 65.0f,
                  cz = v[4 * i + 2] + size / 2 + 2.5f;
      EXPECT_LE(std::sqrt(cx * cx + cz * cz), c.maxRadius + 1e-4f) << c.p;
      EXPECT_LE(cy, c.maxHeight) << c.p;
      EXPECT_GE(cy, 0.05f - 1e-4f);
    }
    EXPECT_EQ(s.device.created, 1u);
  }
}

TEST(TrapDrawing, ADartIsDrawnAlongItsFlightAlsoWhenStuck) {
  DrawScene s;
  s.ts.dartModel = s.cube;
  s.ts.darts.push_back(TrapDart{Vector3{1.0f, 66.0f, 2.0f}, Vector3{20.0f, 0.0f, 0.0f}, 3.0f, 0});
  s.ts.darts.push_back(TrapDart{Vector3{5.0f, 66.0f, 2.0f}, Vector3{0.0f, 0.0f, -20.0f}, 2.0f, 1});
  s.ts.Draw(&s.device, s.models, *s.world, Vector3{0, 70, 0}, false, 0.0);
  ASSERT_EQ(s.device.draws.size(), 2u);
  // The model's point (1.5, 1.5, 4.5) sits on the dart; its +z runs along the flight.
  for (size_t i = 0; i < 2; ++i) {
    const float* m = s.device.draws[i].matrix;
    const TrapDart& d = s.ts.darts[i];
    auto at = [&](float x, float y, float z, int row) {
      return m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    };
    EXPECT_NEAR(at(1.5f, 1.5f, 4.5f, 0), d.position.x, 1e-4f);
    EXPECT_NEAR(at(1.5f, 1.5f, 4.5f, 1), d.position.y, 1e-4f);
    EXPECT_NEAR(at(1.5f, 1.5f, 4.5f, 2), d.position.z, 1e-4f);
    const float fx = m[8] * 20.0f, fz = m[10] * 20.0f;  // the model's z axis, a unit of it being 20 * 0.05
    EXPECT_NEAR(fx, d.velocity.x / 20.0f, 1e-4f);
    EXPECT_NEAR(fz, d.velocity.z / 20.0f, 1e-4f);
  }
  EXPECT_FLOAT_EQ(s.device.blockLight, 0.0f);
  EXPECT_FLOAT_EQ(s.device.skyLight, 1.0f);
}

TEST(TrapContent, TheShippedPendulumAndDartLoadWithoutAMessage) {
  ModelRegistry models;
  models.modelsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods") + L"\\models";
  std::vector<std::string> problems;
  for (const char* name : {kPendulumBladeModel, kPendulumArmModel, kDartModel}) {
    const uint16_t id = models.LoadModel(name, 0, problems);
    ASSERT_TRUE(models.IsModel(id)) << name;
    EXPECT_GT(models.entries[id].model.SolidCount(), 0u) << name;
  }
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The blade's line runs through voxel x = 16 and its edge hangs at the
  // bottom; the arm is 32 voxels long, to reach the pivot.
  const VoxelModel& blade = models.entries[models.LoadModel(kPendulumBladeModel, 0, problems)].model;
  EXPECT_EQ(blade.d0, 32);
  EXPECT_EQ(blade.d2, 5);
  const VoxelModel& arm = models.entries[models.LoadModel(kPendulumArmModel, 0, problems)].model;
  EXPECT_EQ(arm.d1, 32);
}

}  // namespace
