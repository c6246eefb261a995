// The hero's gear and state in his movement, measured over whole frames on
// the shipped items: a raised shield and a chill slow the walk, wings glide,
// the fly stat lifts at the price of stamina, and a hang glider rides warm
// air over a campfire and gets its stamina back there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/inventory.h"
#include "player/player_rules.h"
#include "session/world/vitals_hero.h"
#include "shipped_play.h"
#include "world/blocks.h"

namespace {

using namespace game;
using test::ShippedPlay;

constexpr uint8_t kJumpKey = 32;
constexpr uint8_t kForwardKey = 'W';
constexpr uint32_t kWings = static_cast<uint32_t>(EquipPosition::Wings);
constexpr uint32_t kOffhand = static_cast<uint32_t>(EquipPosition::Offhand);
constexpr float kStep = 1.0f / 60.0f;

struct MovePlay : ShippedPlay {
  SessionState& S() { return *rig.state; }
  MotionBody& Body() { return S().hero.body; }
  void Wear(uint32_t position, const char* id) {
    EquipItemInSlot(items.items, S().inventory, position, id);
    RefreshHeroStats(S());
  }
  // One frame of one fixed step; the horizontal distance it moved.
  float StepFlat() {
    const Vector3 before = Body().position;
    EXPECT_TRUE(rig.Frame());
    return test::FlatDistance(before, Body().position);
  }
  // Lifts the hero high over his column, away from everything.
  void IntoTheAir(float height) {
    Body().position.y += height;
    Body().velocity = Vector3{};
    Body().onGround = 0;
  }
};

// The walk of one step on open ground, with and without the slow.
TEST(HeroMovement, AChillAndARaisedShieldSlowTheWalk) {
  MovePlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = p.S();
  p.IntoTheAir(60.0f);  // no wall can get in the way up there
  p.rig.window.keyDown[kForwardKey] = 1;
  const float walk = p.Body().walkSpeed;
  p.StepFlat();
  EXPECT_NEAR(p.StepFlat(), walk * kStep, 1e-4f);

  struct Case {
    float slowFactor;
    float expected;  // of the walk
  };
  for (const Case& c : {Case{0.5f, 0.5f}, Case{0.0f, 0.05f}, Case{1.5f, 1.0f}}) {
    s.heroStats.derived.combat.slowSeconds = 10.0f;
    s.heroStats.derived.combat.slowFactor = c.slowFactor;
    EXPECT_NEAR(p.StepFlat(), walk * c.expected * kStep, 1e-4f) << c.slowFactor;
  }
  s.heroStats.derived.combat.slowSeconds = 0.0f;

  p.Wear(kOffhand, "wooden_shield");
  p.rig.window.rightDown = true;
  p.StepFlat();
  ASSERT_TRUE(s.combat.blocking);
  EXPECT_NEAR(p.StepFlat(), p.Body().walkSpeed * 0.6f * kStep, 1e-4f);
  p.rig.window.rightDown = false;
}

// Feather wings hold the fall at their glide speed while jump is held and
// carry the hero forward at the wings' pace.
TEST(HeroMovement, WingsGlide) {
  MovePlay p;
  ASSERT_TRUE(p.Start());
  p.Wear(kWings, "feather_wings");
  p.IntoTheAir(60.0f);
  p.rig.window.keyDown[kJumpKey] = 1;
  for (int i = 0; i < 30; ++i) p.StepFlat();
  EXPECT_FLOAT_EQ(p.Body().velocity.y, -3.0f);
  const float pace = p.Body().walkSpeed * p.Body().glideSpeed;
  EXPECT_GT(p.Body().glideSpeed, 1.2f);  // upgraded wings glide faster
  EXPECT_NEAR(p.StepFlat(), pace * kStep, 1e-4f);
  // Let go of jump: the hero falls freely again.
  p.rig.window.keyDown[kJumpKey] = 0;
  for (int i = 0; i < 10; ++i) p.StepFlat();
  EXPECT_LT(p.Body().velocity.y, -3.5f);
}

// Dragon wings carry the fly stat: holding jump in the air rises at 6
// blocks a second and costs the vitals' flight cost in stamina.
TEST(HeroMovement, TheFlyStatRisesAndCostsStamina) {
  MovePlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = p.S();
  p.Wear(kWings, "dragon_wings");
  p.IntoTheAir(30.0f);
  s.vitals.stamina = s.vitals.maxStamina;
  p.rig.window.keyDown[kJumpKey] = 1;
  p.StepFlat();
  const float y0 = p.Body().position.y, stamina0 = s.vitals.stamina;
  for (int i = 0; i < 30; ++i) p.StepFlat();
  EXPECT_NEAR(p.Body().position.y - y0, 6.0f * 0.5f, 0.05f);
  EXPECT_NEAR(stamina0 - s.vitals.stamina, s.vitalsRules.flyCost * 0.5f, 0.05f);
  // Spent, the hero cannot rise any more.
  s.vitals.stamina = 0.0f;
  s.vitals.exhausted = true;
  for (int i = 0; i < 30; ++i) p.StepFlat();
  EXPECT_LT(p.Body().velocity.y, 0.0f);
}

// A campfire below a gliding hero lifts him: the lift follows the source's
// strength, fading with height and distance, and refills his stamina.
TEST(HeroMovement, TheGliderRidesAnUpdraft) {
  MovePlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = p.S();
  p.Wear(kWings, "hang_glider");
  std::vector<std::string> problems;
  LoadThermals(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/player/thermals.json"), s.life.thermalRules, problems);
  ASSERT_EQ(s.life.thermalRules.sources.size(), 2u);
  World& world = *s.world.world;
  const Vector3 at = p.Body().position;
  const int32_t fx = static_cast<int32_t>(std::floor(at.x)), fz = static_cast<int32_t>(std::floor(at.z));
  const int32_t ground = world.SurfaceHeight(fx, fz);
  // A bed of campfires on a stone slab, 9 x 9, 12 blocks under the hero.
  const int32_t fireY = ground + 20;
  for (int32_t dz = -4; dz <= 4; ++dz) {
    for (int32_t dx = -4; dx <= 4; ++dx) {
      world.EditBlock(fx + dx, fireY - 1, fz + dz, block::kStone, p.rig.device);
      world.EditBlock(fx + dx, fireY, fz + dz, block::kCampfire, p.rig.device);
      for (int32_t y = fireY + 1; y < fireY + 30; ++y) world.EditBlock(fx + dx, y, fz + dz, block::kAir, p.rig.device);
    }
  }
  p.Body().position =
      Vector3{static_cast<float>(fx) + 0.5f, static_cast<float>(fireY + 13), static_cast<float>(fz) + 0.5f};
  p.Body().velocity = Vector3{};
  p.Body().onGround = 0;
  s.view.camera.pitch = -0.2f;
  s.vitals.stamina = 50.0f;
  p.rig.window.keyDown[kJumpKey] = 1;  // the edge starts the glide
  p.StepFlat();
  p.rig.window.keyDown[kJumpKey] = 0;
  ASSERT_TRUE(p.Body().hangGliding);
  const Vector3 scanned = p.Body().position;
  p.StepFlat();  // the first gliding step scans
  const float g = scanned.y - static_cast<float>(fireY + 1);
  const float d = std::hypot(static_cast<float>(fx) + 0.5f - scanned.x, static_cast<float>(fz) + 0.5f - scanned.z);
  ASSERT_LT(d, 0.5f);
  // Straight under the hero: no fade by distance.
  EXPECT_NEAR(s.hero.thermalLift, (1.0f - g / 48.0f) * 12.0f, 1e-3f);
  bool told = false;
  for (const HudMessage& m : s.hudMessages) told = told || m.text.rfind("Corriente térmica", 0) == 0;
  EXPECT_TRUE(told);
  const float stamina = s.vitals.stamina;
  p.StepFlat();
  EXPECT_NEAR(s.vitals.stamina - stamina, 25.0f * kStep, 1e-3f);
}

}  // namespace
