// What the session hands its lower layers to do, checked by what the player
// gets in a whole session on the shipped content: a level gained heals him
// fully with his gear still counted and throws its ring of sparks; "/tp
// inicio" takes him to the generator's spawn point; a teleport takes him
// off his mount and he stays where he was sent; a food's bonus comes and
// goes the moment its effect begins and ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "creatures/pets.h"
#include "player/experience.h"
#include "player/inventory.h"
#include "session/combat/progress.h"
#include "session/events/chat_input.h"
#include "session/support/chat_commands.h"
#include "session/world/vitals_hero.h"
#include "shipped_play.h"
#include "world/world.h"
#include "world/terrain_source.h"

namespace session_records_play_test {

using namespace game;
using test::ShippedPlay;

constexpr uint32_t kChest = static_cast<uint32_t>(EquipPosition::Chest);
constexpr uint8_t kR = 82;

// A chat command as the session runs it, without the loading screen (the
// rig has no window to draw it on); the chat's last line.
std::string Say(SessionState& s, const std::string& line) {
  s.world.info.cheats = true;
  ChatCommandContext c = ChatCommandContextFor(s);
  c.teleport.showLoading = nullptr;
  HandleChatCommand(c, line);
  return s.events.chatLog.empty() ? std::string() : s.events.chatLog.back().text;
}

// A level gained: the hero's health is full again at the new level's
// maximum, the worn chest still counts in his armour, and the ring of the
// level-up rises around him.
TEST(SessionRecordsPlay, ALevelGainedHealsFullyKeepsTheGearAndThrowsItsRing) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  EquipItemInSlot(p.items.items, s.inventory, kChest, "iron_chest");
  RefreshHeroStats(s);
  CombatStats& combat = s.heroStats.derived.combat;
  const float armour = combat.armor;
  const float maximum = combat.maxHealth;
  combat.health = 0.5f * maximum;
  const int32_t level = s.experience.level;
  const size_t sparks = s.effects.local.particles.size();
  ExperienceContext c = HeroExperienceContext(s);
  EXPECT_GE(GainExperience(c, 100000), 1u);
  EXPECT_GT(s.experience.level, level);
  EXPECT_GT(combat.maxHealth, maximum);
  EXPECT_FLOAT_EQ(combat.health, combat.maxHealth);
  EXPECT_GE(combat.armor, armour);
  EXPECT_GE(s.effects.local.particles.size(), sparks + 56);
}

// "/tp inicio" stands the hero, wherever he was, on the ground a new hero
// arrives on: the dry ground with room to stand that the search finds on its
// rings of candidates, 4 blocks apart, around the generator's spawn point.
TEST(SessionRecordsPlay, TeleportToTheStartGoesToTheGeneratorsSpawnPoint) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  ASSERT_TRUE(s.world.world->generator);
  const Vector3 arrived = s.hero.body.position;
  const Vector3 spawn = s.world.world->generator->FindSpawnPoint();
  const Vector3 ground = FindDryLandSpawn(*s.world.world, static_cast<int32_t>(std::floor(spawn.x)),
                                          static_cast<int32_t>(std::floor(spawn.z)));
  EXPECT_EQ(std::floor(arrived.x), std::floor(ground.x));
  EXPECT_EQ(std::floor(arrived.z), std::floor(ground.z));
  for (const float off : {ground.x - spawn.x, ground.z - spawn.z}) {
    EXPECT_LE(std::fabs(off), 72.0f);
    EXPECT_EQ(std::fmod(off, 4.0f), 0.0f) << off;
  }
  s.hero.body.position.x += 20.0f;
  EXPECT_EQ(Say(s, "/tp inicio"), "Vuelves al punto de aparición");
  EXPECT_EQ(std::floor(s.hero.body.position.x), std::floor(ground.x));
  EXPECT_EQ(std::floor(s.hero.body.position.z), std::floor(ground.z));
}

// Teleported from a camel's back, the hero is off it and stays where he
// was sent; the camel is left behind.
TEST(SessionRecordsPlay, ATeleportTakesTheHeroOffHisMount) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  HeroPet camel;
  camel.species = "camel";
  camel.name = "Camello";
  const Vector3 here = s.hero.body.position;
  ASSERT_TRUE(
      RestorePet(s.pets.pet, camel, p.defs.creatureTypes, p.defs.combat, Vector3{here.x + 1.0f, here.y, here.z}, 0.0f));
  p.rig.presses.push_back(kR);
  ASSERT_TRUE(p.rig.Frame());
  ASSERT_EQ(s.pets.pet.riding, 1);
  Say(s, "/tp ~12 ~ ~");
  EXPECT_EQ(s.pets.pet.riding, 0);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(p.rig.Frame());
  EXPECT_EQ(s.pets.pet.riding, 0);
  EXPECT_NEAR(s.hero.body.position.x, here.x + 12.0f, 1.0f);
  EXPECT_GT(test::FlatDistance(s.pets.pet.body.position, s.hero.body.position), 5.0f);
}

// Eaten with the right button: a timed food's bonus counts at once and
// leaves when its time is up; a permanent one raises the health for good.
TEST(SessionRecordsPlay, FoodEffectsCountTheMomentTheyBeginAndEnd) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  const CombatStats& combat = s.heroStats.derived.combat;
  s.view.camera.pitch = -1.2f;  // at the sky: no block to act on
  const auto eat = [&](const char* id) {
    ItemStack& hand = s.inventory.slots[s.inventory.selectedSlot];
    hand.Clear();
    hand.id = static_cast<uint16_t>(p.items.items.FindById(id));
    hand.count = 2;
    p.rig.window.rightDown = false;
    ASSERT_TRUE(p.rig.Frame());
    p.rig.window.rightDown = true;
    ASSERT_TRUE(p.rig.Frame());
    p.rig.window.rightDown = false;
    ASSERT_EQ(hand.count, 1u) << id;
  };
  const float regen = combat.regen;
  eat("berry_pie");
  EXPECT_GT(combat.regen, regen);
  s.heroStats.foodEffectTime = 0.001f;
  ASSERT_TRUE(p.rig.Frame());
  EXPECT_EQ(s.hudMessages.back().text, "Se acabó el efecto de Tarta de bayas");
  EXPECT_FLOAT_EQ(combat.regen, regen);

  for (int i = 0; i < 70; ++i) ASSERT_TRUE(p.rig.Frame());  // the rest after a meal
  const float maximum = combat.maxHealth;
  eat("elixir_of_vigor");
  EXPECT_GT(combat.maxHealth, maximum + 2.0f);
}

}  // namespace session_records_play_test
