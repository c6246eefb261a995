// Creatures fight the hero's pet: a roused zombie beside the pet, nearer to
// it than to the hero, strikes the pet in play until it falls senseless; the
// hero takes none of those blows.
#include <gtest/gtest.h>

#include <string>

#include "creatures/creature_system.h"
#include "creatures/pets.h"
#include "open_meadow.h"
#include "shipped_play.h"

namespace {

using namespace game;
using test::ShippedPlay;

uint32_t TypeIndex(const ShippedPlay& p, const std::string& id) {
  const std::vector<CreatureType>& types = p.defs.creatureTypes;
  uint32_t i = 0;
  while (i < types.size() && types[i].id != id) ++i;
  return i;
}

TEST(PetFights, AZombieNearerThePetKnocksItSenseless) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  const uint32_t zombie = TypeIndex(p, "zombie");
  ASSERT_LT(zombie, p.defs.creatureTypes.size());
  HeroPet wolf;
  wolf.species = "wolf";
  wolf.name = "Colmillo";
  const Vector3 hero = s.hero.body.position;
  // The three stand in a row on open, level ground.
  test::LevelMeadowAround(*s.world.world, hero, 12, 24, p.rig.device);
  ASSERT_TRUE(
      RestorePet(s.pets.pet, wolf, p.defs.creatureTypes, p.defs.combat, Vector3{hero.x + 6.0f, hero.y, hero.z}, 0.0f));
  // Close enough that the pet stays put rather than walking to the hero.
  s.petRules.followDistance = 10.0f;
  s.creatures.creatures.reserve(s.creatures.creatures.size() + 4);
  Creature& c = s.creatures.creatures[s.creatures.AppendCreature()];
  const CreatureType& type = p.defs.creatureTypes[zombie];
  s.creatures.InitFromType(c, type, *s.world.world, Vector3{hero.x + 8.0f, hero.y, hero.z});
  s.creatures.AssignIdAndStats(c, type);
  c.typeIndex = zombie;
  c.active = 1;
  c.stats = ScaleCreatureStats(5, 0, s.creatures.Rules(), 1000.0f, 0.0f, 40.0f, 0.0f);
  const int32_t id = c.id;
  s.clock.hours = 23.0f;  // the dead walk at night
  s.clock.stopped = true;
  const float heroHealth = s.heroStats.derived.combat.health;
  const float petHealth = s.pets.pet.stats.health;
  ASSERT_GT(petHealth, 0.0f);
  bool down = false;
  for (int frame = 0; frame < 600 && !down; ++frame) {
    if (Creature* z = s.creatures.FindCreature(id)) z->aggroTimer = 12.0f;  // roused all along
    ASSERT_TRUE(p.rig.Frame());
    down = s.pets.pet.down != 0;
  }
  const Creature* z = s.creatures.FindCreature(id);
  ASSERT_NE(z, nullptr);
  EXPECT_TRUE(down) << "zombie active " << int(z->active) << " at " << z->body.position.x - hero.x << " on pet "
                    << int(z->onPet) << " pet at " << s.pets.pet.body.position.x - hero.x << " hero at "
                    << s.hero.body.position.x - hero.x << "; the pet kept " << s.pets.pet.stats.health << " of "
                    << petHealth;
  EXPECT_EQ(s.pets.pet.health, 0.0f);
  EXPECT_EQ(s.heroStats.derived.combat.health, heroHealth);
  bool told = false;
  for (const HudMessage& m : s.hudMessages) told = told || m.text == "Colmillo cae sin sentido";
  EXPECT_TRUE(told);
}

}  // namespace
