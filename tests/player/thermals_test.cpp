// The thermals' cells, spawn rates, cap and particle climbs.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "player/thermals.h"

namespace game {
namespace {

constexpr uint8_t kCampfire = 58;
constexpr uint8_t kStone = 3;

ThermalRules CampfireRules() {
  ThermalRules r;
  r.sources.push_back(ThermalSource{kCampfire, 12, 48});
  return r;
}

// Flat stone at y 63 with chosen blocks set on top.
struct Ground {
  std::map<std::tuple<int32_t, int32_t, int32_t>, uint8_t> blocks;
  ThermalBlockReader Reader() const {
    return [this](int32_t x, int32_t y, int32_t z) -> uint8_t {
      const auto it = blocks.find({x, y, z});
      if (it != blocks.end()) return it->second;
      return y <= 63 ? kStone : 0;
    };
  }
};

const Vector3 kPlayer{4.5f, 65.0f, 4.5f};

TEST(Thermals, WithoutSourcesThereIsNothing) {
  ThermalParticleSystem t;
  Ground g;
  t.Update(g.Reader(), kPlayer, ThermalRules{});
  EXPECT_TRUE(t.cells.empty());
  EXPECT_TRUE(t.particles.empty());
  EXPECT_EQ(t.emitterCount, 0u);
  t.Update(ThermalBlockReader{}, kPlayer, CampfireRules());
  EXPECT_TRUE(t.cells.empty());
}

TEST(Thermals, OneEmitterMakesNineParticlesASecond) {
  ThermalParticleSystem t;
  Ground g;
  g.blocks[{4, 64, 4}] = kCampfire;
  // Without lift a particle climbs a block a second: none retires within
  // five seconds.
  ThermalRules still = CampfireRules();
  still.sources[0].lift = 0;
  // The first update scans the player's cell and one neighbour.
  t.Update(g.Reader(), kPlayer, still);
  EXPECT_EQ(t.cells.size(), 2u);
  EXPECT_TRUE(t.cells.count(ThermalCellKey(0, 0)));
  EXPECT_EQ(t.emitterCount, 1u);
  for (int i = 1; i < 300; ++i) t.Update(g.Reader(), kPlayer, still);
  EXPECT_NEAR(static_cast<double>(t.particles.size()), 45.0, 1.0);
  for (const ThermalParticle& p : t.particles) {
    EXPECT_GE(p.x, 4.0f);
    EXPECT_LT(p.x, 5.0f);
    EXPECT_EQ(p.y, 65.0f);
    if (p.mote) {
      EXPECT_GE(p.maxRise, 7.2f - 1e-4f);
      EXPECT_LE(p.maxRise, 16.8f + 1e-4f);
      EXPECT_GE(p.look, 1);
      EXPECT_LE(p.look, 3);
    } else {
      EXPECT_GE(p.maxRise, 33.6f - 1e-4f);
      EXPECT_LE(p.maxRise, 48.0f + 1e-4f);
      EXPECT_EQ(p.look, 0);
    }
  }
}

TEST(Thermals, ACoveredSourceShowsAfterItsCellIsRescanned) {
  ThermalParticleSystem t;
  Ground g;
  g.blocks[{4, 64, 4}] = kCampfire;
  g.blocks[{4, 66, 4}] = kStone;  // a roof over the fire
  t.Update(g.Reader(), kPlayer, CampfireRules());
  EXPECT_EQ(t.emitterCount, 0u);
  g.blocks.erase({4, 66, 4});
  int steps = 1;
  while (t.emitterCount == 0 && steps < 400) {
    t.Update(g.Reader(), kPlayer, CampfireRules());
    ++steps;
  }
  EXPECT_EQ(t.emitterCount, 1u);
  EXPECT_GE(steps, 120);  // not before 2 s
  EXPECT_LE(steps, 200);
}

TEST(Thermals, FarCellsAreForgottenAndTheCapHolds) {
  ThermalParticleSystem t;
  Ground g;
  for (int32_t z = 0; z < 9; ++z)
    for (int32_t x = 0; x < 9; ++x) g.blocks[{x, 64, z}] = kCampfire;
  t.Update(g.Reader(), kPlayer, CampfireRules());
  // 7 cells away the player's first cell is kept; 8 away it goes.
  t.Update(g.Reader(), Vector3{4.5f + 63.0f, 65.0f, 4.5f}, CampfireRules());
  EXPECT_TRUE(t.cells.count(ThermalCellKey(0, 0)));
  t.Update(g.Reader(), Vector3{4.5f + 72.0f, 65.0f, 4.5f}, CampfireRules());
  EXPECT_FALSE(t.cells.count(ThermalCellKey(0, 0)));
  // A fresh system full of particles adds none, but still draws.
  ThermalParticleSystem full;
  full.particles.resize(kMaxThermalParticles, ThermalParticle{0, 0, 0, 0, 1000, 48, 12, 0, 1, 0.1f, 0.1f, 0, 0});
  const uint32_t rng = full.rng;
  for (int i = 0; i < 10; ++i) full.Update(g.Reader(), kPlayer, CampfireRules());
  EXPECT_EQ(full.particles.size(), kMaxThermalParticles);
  EXPECT_NE(full.rng, rng);
}

}  // namespace
}  // namespace game
