// A scripted hero on the shipped mods tames a camel through the whole frame
// loop: crouched with wheat he lures it, four right clicks make it his pet,
// Enter names it, R mounts it and it carries him; off again, it follows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "saving_session.h"
#include "open_meadow.h"
#include "session_rig.h"
#include "shipped_creatures.h"
#include "shipped_play.h"

namespace game {
namespace {

constexpr uint8_t kCtrl = 17, kEnter = 13, kR = 82, kW = 87;

TEST(RidingPlay, AHeroTamesACamelRidesItAndItFollowsHim) {
  test::ShippedPlay play;
  ASSERT_TRUE(play.Start());
  const ItemContent& items = play.items;
  CreatureDefs& defs = play.defs;
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;

  const int32_t camelType = FindCreatureTypeIndex(defs.creatureTypes, "camel");
  ASSERT_GE(camelType, 0);
  const Vector3 hero = rig.Body().position;
  // Open, level ground to ride and walk over, whatever grows where he arrived.
  test::LevelMeadowAround(*s.world.world, hero, 24, 24, rig.device);
  const int32_t camel = s.creatures.SpawnOne(defs.creatureTypes, *s.world.world, static_cast<uint32_t>(camelType),
                                             Vector3{hero.x + 2.0f, hero.y, hero.z}, 2, 0.0f, 1.0f);
  ASSERT_GT(camel, 0);
  ItemStack& hand = s.inventory.slots[s.inventory.selectedSlot];
  hand = ItemStack{};
  hand.id = static_cast<uint16_t>(items.items.FindById("wheat"));
  hand.count = 10;

  // Crouched with wheat in hand, the camel comes; four clicks tame it.
  rig.window.keyDown[kCtrl] = 1;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.pets.luredCreatureId, camel);
  for (int feed = 0; feed < 4; ++feed) {
    rig.window.rightDown = true;
    ASSERT_TRUE(rig.Frame());
    rig.window.rightDown = false;
    ASSERT_TRUE(rig.Frame());
  }
  rig.window.keyDown[kCtrl] = 0;
  ASSERT_TRUE(s.pets.pet.present);
  EXPECT_EQ(s.pets.pet.species, "camel");
  EXPECT_EQ(hand.count, 6);
  ASSERT_TRUE(s.panels.petNaming.open);
  rig.presses.push_back(kEnter);  // the offered name
  ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(rig.Frame());
  EXPECT_FALSE(s.panels.petNaming.open);
  EXPECT_EQ(s.pets.pet.name, "Camello");

  // R mounts it; walking, it carries the hero.
  rig.presses.push_back(kR);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.pets.pet.riding, 1);
  EXPECT_GT(s.hero.mountEyeOffset, 1.0f);
  const Vector3 before = rig.Body().position;
  s.view.camera.yaw = 0.7f + 3.14159265f;
  rig.window.keyDown[kW] = 1;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kW] = 0;
  EXPECT_GT(test::FlatDistance(rig.Body().position, before), 2.0f);
  EXPECT_LT(test::FlatDistance(s.pets.pet.body.position, rig.Body().position), 0.01f);

  // Off again; the hero walks on and the camel follows him.
  rig.presses.push_back(kR);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.pets.pet.riding, 0);
  EXPECT_EQ(s.hero.mountEyeOffset, 0.0f);
  rig.window.keyDown[kW] = 1;
  for (int i = 0; i < 90; ++i) ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kW] = 0;
  for (int i = 0; i < 240; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_LT(test::FlatDistance(s.pets.pet.body.position, rig.Body().position), s.petRules.followDistance + 1.0f);

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
}

// On a sky drake, holding jump climbs; let go, it glides down slowly, and
// crouching it dives.
TEST(RidingPlay, ASkyDrakeClimbsGlidesAndDives) {
  test::ShippedPlay play;
  ASSERT_TRUE(play.Start());
  CreatureDefs& defs = play.defs;
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  // High in the open air, above every tree.
  MotionBody& body = s.hero.body;
  body.position.y += 40.0f;
  body.velocity = Vector3{};
  HeroPet drake;
  drake.species = "sky_drake";
  drake.name = "Cierzo";
  const Vector3 here = rig.Body().position;
  ASSERT_TRUE(
      RestorePet(s.pets.pet, drake, defs.creatureTypes, defs.combat, Vector3{here.x + 1.0f, here.y, here.z}, 0.0f));
  rig.presses.push_back(kR);
  ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.pets.pet.riding, 1);
  EXPECT_EQ(rig.state->hudMessages.back().text,
            "A lomos de Cierzo: mantén Espacio para volar y Ctrl para bajar en picado");
  constexpr uint8_t kSpace = 32;
  rig.window.keyDown[kSpace] = 1;
  const float start = body.position.y;
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kSpace] = 0;
  EXPECT_GT(body.position.y, start + 5.0f);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_GE(rig.Body().velocity.y, -s.petRules.mountFall - 0.01f);
  EXPECT_LT(rig.Body().velocity.y, 0.0f);
  rig.window.keyDown[kCtrl] = 1;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(rig.Frame());
  EXPECT_LT(rig.Body().velocity.y, -s.petRules.mountFall - 1.0f);
  rig.window.keyDown[kCtrl] = 0;

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
}

// A hero saved on his camel's back comes back on it: the hero file says so,
// and the next game starts with him mounted, the camel under him.
TEST(RidingPlay, AHeroSavedOnHisMountComesBackOnIt) {
  test::SaveFolder folder;
  CreatureDefs defs;
  data::ProblemList problems;
  test::LoadShippedCreatures(test::ShippedItems().items, defs, problems);
  {
    test::SavingSession play(folder);
    play.rig.app.creatureDefs = &defs;
    play.Start();
    SessionState& s = play.State();
    HeroPet camel;
    camel.species = "camel";
    camel.name = "Camello";
    const Vector3 here = play.rig.Body().position;
    ASSERT_TRUE(
        RestorePet(s.pets.pet, camel, defs.creatureTypes, defs.combat, Vector3{here.x + 1.0f, here.y, here.z}, 0.0f));
    play.rig.presses.push_back(kR);
    ASSERT_TRUE(play.rig.Frame());
    ASSERT_EQ(s.pets.pet.riding, 1);
    play.Close();
  }
  std::string text;
  ASSERT_TRUE(ReadFileText(folder.HeroFile(), text));
  EXPECT_NE(text.find("\"riding\": true"), std::string::npos) << text;

  test::SavingSession again(folder);
  again.rig.app.creatureDefs = &defs;
  again.Start();
  SessionState& s = again.State();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(again.rig.Frame());
  ASSERT_TRUE(s.pets.pet.present);
  EXPECT_EQ(s.pets.pet.riding, 1);
  EXPECT_GT(s.hero.mountEyeOffset, 1.0f);
  EXPECT_LT(test::FlatDistance(s.pets.pet.body.position, again.rig.Body().position), 0.01f);
  again.Close();
}

}  // namespace
}  // namespace game
