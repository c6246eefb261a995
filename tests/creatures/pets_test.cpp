// The hero's pet: the record made from a saved pet, its growth with level,
// and its step: riding, knocked out, fighting, following and teleporting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "creatures/creature_system.h"
#include "creatures/pets.h"
#include "test_world.h"
#include "core/sim_step.h"

namespace {

using namespace game;
using creature_test::MakeWorld;

// The tests below rely on these numbers: 30 health, 5 damage and a body 0.8 wide and 1 high at
// level 1.
CreatureType Kind(const char* id, bool tame, float speed = 3.0f) {
  CreatureType t;
  t.id = id;
  t.name = id;
  t.width = 0.8f;
  t.height = 1.0f;
  t.speed = speed;
  t.stats.health = 30.0f;
  t.stats.damage = 5.0f;
  t.tameable = tame ? 1 : 0;
  return t;
}

// The default health of -1 stands for a full pet, whatever its maximum turns out to be.
HeroPet Saved(const char* species, int32_t level = 1, float health = -1.0f) {
  HeroPet p;
  p.hasPet = true;
  p.species = species;
  p.name = "Canela";
  p.level = level;
  p.health = health;
  p.variant = 2;
  return p;
}

// Height is left out, so a fall or a step up does not count as distance.
float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct PetsFixture {
  // The order matters: the tests use index 0 for the dog and 2 for the boar, and an index of 3 or
  // more names no kind.
  std::vector<CreatureType> types{Kind("dog", true), Kind("rock_crab", false), Kind("boar", false)};
  CombatRules rules;
  PetRules petRules;
  CreatureSystem cs;
  std::unique_ptr<World> world = MakeWorld();
  std::vector<std::string> sounds;
  PetRecord pet;

  PetsFixture() {
    cs.types = &types;
    // Room for 16 creatures up front, so that adding targets does not move the ones already in the
    // list.
    cs.creatures.reserve(16);
    // Keeps the names of the sounds in playing order. The callback holds this fixture's address,
    // so a fixture must stay where it was built.
    cs.outlets.sound = [this](audio::SoundId id, const Vector3&, float, float, float, float) {
      sounds.emplace_back(audio::kSoundNames[id]);
    };
    EXPECT_TRUE(RestorePet(pet, Saved("dog"), types, rules, Vector3{0.5f, 65.0f, 0.5f}, 0.0f));
  }
  // A boar of 30 health standing at p.
  int32_t AddTarget(Vector3 p) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = 2;
    c.active = 1;
    // A fresh id from the shared counter; tests pass it to Step as the target, since the pet is
    // given ids and not list positions.
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = p;
    c.stats = ScaleCreatureStats(1, 0, rules, 30, 0, 5, 0);
    return c.id;
  }
  // One call is one simulation step of 1/60 s. By default the pet has no target, the surroundings
  // are calm and no attack callback is set.
  void Step(const Vector3& owner, int32_t target = kNoPetTarget, uint8_t calm = 1, const PetAttack& attack = {},
            float ownerYaw = 0.0f, Vector3 ownerVelocity = {}) {
    UpdatePet(pet, *world, types, rules, petRules, cs, owner, ownerVelocity, target, calm, attack, ownerYaw);
  }
};

TEST(PetRecord, RestoresFromTheSavedPet) {
  struct Case {
    const char* species;
    int32_t level;
    float health;
    bool restored;
    int32_t wantLevel;
    float wantHealth;
    uint8_t wantDown;
  };
  const Case kCases[] = {
      {"dog", 1, -1.0f, true, 1, 30.0f, 0},   // negative: full
      {"dog", 1, 0.0f, true, 1, 0.0f, 1},     // zero: knocked out
      {"dog", 1, 12.5f, true, 1, 12.5f, 0},   // kept as it was
      {"dog", 1, 500.0f, true, 1, 30.0f, 0},  // cut to the maximum
      {"dog", -3, -1.0f, true, 1, 30.0f, 0},  // level raised to 1
      {"rock_crab", 1, -1.0f, false, 0, 0.0f, 0}, {"unicorn", 1, -1.0f, false, 0, 0.0f, 0},
  };
  PetsFixture f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.species) + " " + std::to_string(c.health));
    PetRecord pet;
    // A marker: a refused restore must leave the record as it was. The rock crab is refused
    // because it is not tameable, the unicorn because no such kind exists.
    pet.name = "untouched";
    const bool ok = RestorePet(pet, Saved(c.species, c.level, c.health), f.types, f.rules, Vector3{3, 70, 4}, 1.5f);
    ASSERT_EQ(ok, c.restored);
    if (!ok) {
      EXPECT_EQ(pet.present, 0);
      EXPECT_EQ(pet.name, "untouched");
      continue;
    }
    EXPECT_EQ(pet.present, 1);
    EXPECT_EQ(pet.species, c.species);
    EXPECT_EQ(pet.name, "Canela");
    EXPECT_EQ(pet.level, c.wantLevel);
    EXPECT_EQ(pet.variant, 2u);
    EXPECT_EQ(pet.typeIndex, 0u);
    EXPECT_FLOAT_EQ(pet.stats.maxHealth, 30.0f);
    // The health is held twice, in the stats and in the record itself, and both must agree after a
    // restore.
    EXPECT_FLOAT_EQ(pet.stats.health, c.wantHealth);
    EXPECT_FLOAT_EQ(pet.health, c.wantHealth);
    EXPECT_EQ(pet.down, c.wantDown);
    EXPECT_FLOAT_EQ(pet.body.position.y, 70.0f);
    EXPECT_FLOAT_EQ(pet.camera.yaw, 1.5f);
    EXPECT_FLOAT_EQ(pet.yaw, 1.5f);
  }
}

TEST(PetRecord, GrowsByItsShareEveryFiftyLevels) {
  struct Case {
    int32_t level;
    float factor;
  };
  // The factor is 1 + 0.05 x (level / 50) in whole numbers: level 99 counts one share and gives
  // 1.05, level 100 counts two and gives 1.1. Width and height grow by it, the walking speed does
  // not.
  const Case kCases[] = {{1, 1.0f}, {49, 1.0f}, {50, 1.05f}, {99, 1.05f}, {100, 1.1f}};
  PetsFixture f;
  for (const Case& c : kCases) {
    PetRecord pet;
    ASSERT_TRUE(RestorePet(pet, Saved("dog", c.level), f.types, f.rules, Vector3{}, 0.0f));
    EXPECT_FLOAT_EQ(PetSizeFactor(c.level, 0.05f), c.factor) << c.level;
    EXPECT_FLOAT_EQ(pet.body.width, 0.8f * c.factor) << c.level;
    EXPECT_FLOAT_EQ(pet.body.height, 1.0f * c.factor) << c.level;
    EXPECT_FLOAT_EQ(pet.body.walkSpeed, 3.0f) << c.level;
  }
}

TEST(PetRecord, KeepsItsShareOfHealthAcrossALevelChange) {
  PetsFixture f;
  f.types[0].stats.health = 40.0f;
  f.pet.stats.maxHealth = 30.0f;
  f.pet.stats.health = 15.0f;
  // With the last argument 0 the pet keeps its share of health: 15 of 30 is half, so it gets 20 of
  // the new 40. With 1, as below, it is filled up.
  RecomputePetStats(f.pet, f.types, f.rules, 0);
  EXPECT_FLOAT_EQ(f.pet.stats.maxHealth, 40.0f);
  EXPECT_FLOAT_EQ(f.pet.stats.health, 20.0f);
  RecomputePetStats(f.pet, f.types, f.rules, 1);
  EXPECT_FLOAT_EQ(f.pet.stats.health, 40.0f);
  // An index outside the list changes nothing.
  f.pet.typeIndex = 7;
  f.pet.stats.health = 3.0f;
  RecomputePetStats(f.pet, f.types, f.rules, 1);
  EXPECT_FLOAT_EQ(f.pet.stats.health, 3.0f);
}

TEST(PetRecord, DefaultHasNoPetAndTheSavedFormRoundTrips) {
  PetsFixture f;
  // The saved form is taken before MakeDefaultPet empties the record.
  HeroPet saved = SavedPetOf(f.pet);
  EXPECT_TRUE(saved.hasPet);
  EXPECT_EQ(saved.species, "dog");
  EXPECT_EQ(saved.name, "Canela");
  EXPECT_FLOAT_EQ(saved.health, 30.0f);
  MakeDefaultPet(f.pet);
  EXPECT_EQ(f.pet.present, 0);
  EXPECT_TRUE(f.pet.species.empty());
  EXPECT_TRUE(f.pet.name.empty());
  EXPECT_EQ(f.pet.typeIndex, kNoPetType);
  EXPECT_EQ(f.pet.level, 1);
  EXPECT_FALSE(SavedPetOf(f.pet).hasPet);
}

TEST(PetRecord, GainsExperienceAlongTheLevelCurve) {
  ProgressionRules curve;  // 100 x level^1.4, top level 500
  struct Case {
    int32_t level;
    uint64_t xp, gain;
    int32_t wantLevel;
    uint64_t wantXp;
    uint32_t levels;
  };
  // Needs are asked from the curve, so the cases hold even if its numbers change. In the third
  // case the stored experience is first cut to need1 - 1; the gain of 3 then makes need1 + 2,
  // which is one level with 2 left over.
  const uint64_t need1 = XpNeeded(curve, 1), need2 = XpNeeded(curve, 2);
  const Case kCases[] = {
      {1, need1 - 1, 1, 2, 0, 1},          // one short: the level, nothing left over
      {1, 0, need1 + need2 + 5, 3, 5, 2},  // two levels at once
      {1, need1 + 50, 3, 2, 2, 1},         // experience past the need is cut first
      {500, 77, 1000, 500, 0, 0},          // the top level keeps nothing
      {499, 0, 1000000000, 500, 0, 1},     // reaching the top
      {3, 9, 0, 3, 9, 0},                  // no gain, no change
  };
  for (const Case& c : kCases) {
    PetRecord pet;
    pet.present = 1;
    pet.level = c.level;
    pet.xp = c.xp;
    EXPECT_EQ(GainPetExperience(pet, curve, c.gain), c.levels) << c.level << " " << c.gain;
    EXPECT_EQ(pet.level, c.wantLevel) << c.level << " " << c.gain;
    EXPECT_EQ(pet.xp, c.wantXp) << c.level << " " << c.gain;
  }
}

TEST(PetFamily, WordsInTheSpeciesPickTheSounds) {
  struct Case {
    const char* species;
    int32_t idle;
    int32_t attack;
  };
  // An idle value of -1 means the family has no idle sound, only one for attacks.
  const Case kCases[] = {
      {"grey_wolf", 64, 64},
      {"arctic_fox", 64, 64},
      {"sand_cat", 65, 65},
      {"war_steed", 66, 66},
      {"sky_drake", -1, 68},
      {"reed_snake", -1, 70},
      {"mountain_goat", 71, 71},
      {"giant_turtle", -1, 40},
      // "dog" comes before "dragon": the first row that matches wins.
      {"dragon_dog", 64, 64},
  };
  for (const Case& c : kCases) {
    const PetFamilySounds s = PetFamilyOf(c.species);
    EXPECT_EQ(s.idle.sound, c.idle) << c.species;
    EXPECT_EQ(s.attack.sound, c.attack) << c.species;
  }
}

TEST(PetStep, TeleportsBehindAWalkingHeroButWalksAfterAFlyingOne) {
  PetsFixture f;
  // 50 blocks from the pet, far enough for a teleport in the very first step.
  const Vector3 owner{50.5f, 65.0f, 0.5f};
  f.Step(owner, kNoPetTarget, 1, {}, 0.0f);
  // Two blocks behind a view that looks along +z, half a block up.
  EXPECT_NEAR(f.pet.body.position.x, 50.5f, 1e-4f);
  EXPECT_NEAR(f.pet.body.position.z, -1.5f, 1e-4f);
  // The body arrives at rest. The jump shows only in pet.velocity, which is a separate value from
  // body.velocity.
  EXPECT_NEAR(f.pet.body.velocity.x, 0.0f, 1e-6f);
  EXPECT_NEAR(f.pet.body.velocity.z, 0.0f, 1e-6f);
  EXPECT_GT(f.pet.body.position.y, 65.0f);
  EXPECT_GT(f.pet.velocity.x, 100.0f);  // a teleport shows as one large value

  PetsFixture g;
  // The same distance as before, but a hero in the air holds back the teleport, so the pet covers
  // less than a block on foot.
  g.pet.ownerAirborne = 1;
  g.Step(owner);
  EXPECT_LT(Horizontal(g.pet.body.position, Vector3{0.5f, 0, 0.5f}), 1.0f);
  EXPECT_GT(g.pet.body.position.x, 0.5f);
}

TEST(PetStep, WalksRunsOrStandsByTheDistanceToTheHero) {
  struct Case {
    float distance;
    float speed;  // horizontal, after a while
  };
  // 6 blocks: the kind's speed; 9: max(speed, 6) times the sprint factor.
  const Case kCases[] = {{3.0f, 0.0f}, {6.0f, 3.0f}, {9.0f, 6.0f * 1.5f}};
  for (const Case& c : kCases) {
    PetsFixture f;
    for (int i = 0; i < 40; ++i) {
      // The hero is moved along with the pet in each step, so the distance stays the same while
      // the speed settles. At 9 blocks the pet runs at max(3, 6) x 1.5 = 9.
      const Vector3 owner{f.pet.body.position.x + c.distance, 65.0f, 0.5f};
      f.Step(owner);
    }
    const float v = std::hypot(f.pet.body.velocity.x, f.pet.body.velocity.z);
    EXPECT_NEAR(v, c.speed, 0.05f) << c.distance;
    // It faces the hero (along +x) in every case.
    EXPECT_NEAR(f.pet.yaw, std::atan2(1.0f, 0.0f), 1e-4f) << c.distance;
  }
}

TEST(PetStep, StrikesAtOnceThenEveryInterval) {
  PetsFixture f;
  const int32_t target = f.AddTarget(Vector3{2.0f, 65.0f, 0.5f});  // 1.5 blocks away
  std::vector<int> blows;
  // Declared before the callback, which captures it by reference to note the step of each blow.
  int step = 0;
  PetAttack attack = [&](int32_t id, float damage, int32_t level, const Vector3& origin) {
    EXPECT_EQ(id, target);
    EXPECT_FLOAT_EQ(damage, 5.0f);
    EXPECT_EQ(level, 1);
    // The blow starts from the middle of the body: feet at 65 plus half of its height of 1.
    EXPECT_NEAR(origin.y, 65.5f, 1e-4f);
    blows.push_back(step);
  };
  const Vector3 owner{0.5f, 65.0f, 2.5f};
  for (step = 0; step < 150; ++step) {
    f.Step(owner, target, 1, attack);
    if (step == 0) {
      EXPECT_EQ(f.pet.struck, 1);
      // The cooldown is set to 1.2 s and the same step already takes its own time off it.
      EXPECT_NEAR(f.pet.attackCooldown, 1.2f - kSimStep, 1e-5f);
    }
  }
  // Blows fall near steps 0, 72 and 144; a fourth would come near 216, past the 150 steps run
  // here.
  ASSERT_EQ(blows.size(), 3u);
  EXPECT_EQ(blows[0], 0);
  // 1.2 s of 1/60 s steps: the cooldown is spent after 72 steps.
  EXPECT_NEAR(blows[1] - blows[0], 72, 1);
  EXPECT_NEAR(blows[2] - blows[1], 72, 1);
  EXPECT_EQ(f.sounds.front(), "dog_bark");
}

TEST(PetStep, NeverChasesATargetFarFromTheHero) {
  PetsFixture f;
  // One block from the pet, nearer than the target struck in the test before, so only the distance
  // to the hero can stop the blow.
  const int32_t target = f.AddTarget(Vector3{1.5f, 65.0f, 0.5f});
  int blows = 0;
  PetAttack attack = [&](int32_t, float, int32_t, const Vector3&) { ++blows; };
  const Vector3 owner{-24.5f, 65.0f, 0.5f};  // the target is 26 blocks from the hero
  f.Step(owner, target, 1, attack);
  EXPECT_EQ(blows, 0);
  EXPECT_LT(f.pet.body.position.x, 0.5f);  // it went toward the hero instead
  // A dead target is ignored the same way.
  f.cs.creatures[0].stats.health = 0.0f;
  // The hero now stands one block from the target, so his distance is no longer a reason to leave
  // it alone.
  f.Step(Vector3{2.5f, 65.0f, 0.5f}, target, 1, attack);
  EXPECT_EQ(blows, 0);
}

TEST(PetStep, AKnockedOutPetRecoversOnlyInCalm) {
  PetsFixture f;
  // Only the health is set; the step itself must notice the zero and mark the pet as down.
  f.pet.stats.health = 0.0f;
  const Vector3 owner{5.5f, 65.0f, 0.5f};
  // 20 seconds without calm, longer than the 12 that recovery takes, must not count toward it.
  for (int i = 0; i < 60 * 20; ++i) f.Step(owner, kNoPetTarget, 0);
  EXPECT_EQ(f.pet.down, 1);
  EXPECT_FLOAT_EQ(f.pet.health, 0.0f);
  int steps = 0;
  while (f.pet.down && steps < 60 * 20) {
    f.Step(owner, kNoPetTarget, 1);
    ++steps;
  }
  EXPECT_EQ(f.pet.down, 0);
  EXPECT_NEAR(steps, 12 * 60, 1);
  // It gets up with half of its 30 health.
  EXPECT_FLOAT_EQ(f.pet.stats.health, 15.0f);
}

TEST(PetStep, JumpsAfterWalkingIntoAWallForAQuarterSecond) {
  PetsFixture f;
  // A wall two blocks high at x = 3: the pet cannot step over it.
  f.world = MakeWorld(
      [](int32_t x, int32_t y, int32_t) -> uint8_t { return x == 3 && y >= 65 && y <= 66 ? block::kStone : 255; });
  const Vector3 owner{8.5f, 65.0f, 0.5f};
  bool jumped = false;
  for (int i = 0; i < 120 && !jumped; ++i) {
    // Both values are read before the step, because the step that jumps may change them.
    const float before = f.pet.stuckTime;
    const uint8_t onGround = f.pet.body.onGround;
    f.Step(owner);
    if (f.pet.body.velocity.y > 1.0f) {
      jumped = true;
      EXPECT_GT(before, 0.25f);
      EXPECT_EQ(onGround, 1);
    }
  }
  EXPECT_TRUE(jumped);
}

TEST(PetStep, ARiddenPetCopiesTheHeroAndMakesNoSound) {
  PetsFixture f;
  f.pet.riding = 1;
  const Vector3 owner{9.0f, 70.0f, -3.0f}, velocity{4.0f, 0.0f, 1.0f};
  // Ten seconds of steps give a sound on a timer the chance to show up. The ground is at 65, so a
  // height that stays at 70 proves that the pet does not fall while ridden.
  for (int i = 0; i < 600; ++i) f.Step(owner, kNoPetTarget, 1, {}, 0.7f, velocity);
  EXPECT_FLOAT_EQ(f.pet.body.position.x, 9.0f);
  EXPECT_FLOAT_EQ(f.pet.body.position.y, 70.0f);
  EXPECT_FLOAT_EQ(f.pet.velocity.x, 4.0f);
  EXPECT_FLOAT_EQ(f.pet.yaw, 0.7f);
  EXPECT_FLOAT_EQ(f.pet.camera.yaw, 0.7f);
  EXPECT_TRUE(f.sounds.empty());
  DismountPet(f.pet);
  EXPECT_EQ(f.pet.riding, 0);
}

TEST(PetStep, ClearsAPetWhoseKindVanishedAndLiftsABuriedOne) {
  PetsFixture f;
  // Only three kinds exist, so the step must clear the pet before it looks up a kind with this
  // index.
  f.pet.typeIndex = 9;
  f.Step(Vector3{0.5f, 65.0f, 0.5f});
  EXPECT_EQ(f.pet.present, 0);

  PetsFixture g;
  g.pet.body.position.y = 60.0f;  // five blocks into the grass
  // The hero is one block away, so following him cannot explain the rise; the pet must be lifted
  // to the surface at 65.
  g.Step(Vector3{1.5f, 65.0f, 0.5f});
  EXPECT_GE(g.pet.body.position.y, 65.0f);
  EXPECT_LT(g.pet.body.position.y, 66.0f);
}

}  // namespace
