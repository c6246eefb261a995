// What the session hands its lower layers to do, checked by what the player
// gets in a whole session on the shipped content: a level gained heals him
// fully with his gear still counted and throws its ring of sparks; "/tp
// inicio" takes him where a new hero arrives; a teleport takes him
// off his mount and he stays where he was sent; a food's bonus comes and
// goes the moment its effect begins and ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "creatures/pets.h"
#include "player/experience.h"
#include "player/inventory.h"
#include "session/combat/progress.h"
#include "session/events/chat_input.h"
#include "session/support/chat_commands.h"
#include "session/world/vitals_hero.h"
#include "shipped_play.h"
#include "world/blocks.h"
#include "world/world.h"
#include "worldgen/fill.h"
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

// Why a hero could not stand with his feet in cell (x, y, z), seen in the
// blocks around him; empty when he could: his feet above the sea on ground
// that is neither air nor water, his two cells free, and no leaves or trunk
// in the eight cells around them at his feet or his head.
std::string WhyNotToStand(const World& w, int32_t x, int32_t y, int32_t z) {
  if (y <= kSeaLevel + 1) return "at the sea";
  if (IsPassable(w.GetBlock(x, y - 1, z))) return "no ground under his feet";
  for (int32_t dy = 0; dy <= 1; ++dy) {
    if (!IsPassable(w.GetBlock(x, y + dy, z))) return "inside a block";
    for (int32_t dz = -1; dz <= 1; ++dz)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        const uint8_t b = w.GetBlock(x + dx, y + dy, z + dz);
        if (IsLeafBlock(b) || IsTrunkBlock(b)) return "leaves or a trunk at arm's length";
      }
  }
  return "";
}

// "/tp inicio" stands the hero, wherever he was, where a new hero arrived:
// the nearest ground with room to stand, looked for on rings of
// candidates 4 blocks apart around the generator's spawn point, every
// nearer ring having none.
TEST(SessionRecordsPlay, TeleportToTheStartGoesWhereANewHeroArrives) {
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  const World& world = *s.world.world;
  ASSERT_TRUE(world.generator);
  const Vector3 spawn = world.generator->FindSpawnPoint();
  const auto sx = static_cast<int32_t>(std::floor(spawn.x)), sz = static_cast<int32_t>(std::floor(spawn.z));
  const Vector3 arrived = s.hero.body.position;
  const auto ax = static_cast<int32_t>(std::floor(arrived.x)), az = static_cast<int32_t>(std::floor(arrived.z));
  const auto ay = static_cast<int32_t>(std::floor(arrived.y + 0.01f));
  EXPECT_EQ(WhyNotToStand(world, ax, ay, az), "") << ax << " " << ay << " " << az;
  ASSERT_EQ((ax - sx) % 4, 0) << ax - sx;
  ASSERT_EQ((az - sz) % 4, 0) << az - sz;
  const int32_t ring = std::max(std::abs(ax - sx), std::abs(az - sz));
  EXPECT_LE(ring, 72);
  for (int32_t dz = -ring + 4; dz < ring; dz += 4)
    for (int32_t dx = -ring + 4; dx < ring; dx += 4) {
      const int32_t x = sx + dx, z = sz + dz;
      ASSERT_TRUE(world.FindColumn(x, z)) << "a nearer candidate's land is not loaded";
      EXPECT_NE(WhyNotToStand(world, x, world.SurfaceHeight(x, z), z), "")
          << "a nearer place to stand: " << x << " " << z;
    }

  s.hero.body.position.x += 20.0f;
  EXPECT_EQ(Say(s, "/tp inicio"), "Vuelves al punto de aparición");
  EXPECT_EQ(std::floor(s.hero.body.position.x), std::floor(arrived.x));
  EXPECT_EQ(std::floor(s.hero.body.position.z), std::floor(arrived.z));
  EXPECT_EQ(std::floor(s.hero.body.position.y + 0.01f), ay);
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
