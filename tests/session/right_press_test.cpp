// The right press's three answers, on small hand-built worlds: which rails
// are levers, where a full bucket pours, where an empty one finds still
// water, and what a meal says.
#include <gtest/gtest.h>

#include <cmath>

#include <set>
#include <tuple>

#include "content/items/item_registry.h"
#include "creatures/test_world.h"
#include "hand_fixture.h"
#include "session/world/hazards.h"
#include "session/actions/right_press.h"
#include "world/raycast.h"
#include "world/water.h"

namespace {

using namespace game;
using creature_test::MakeWorld;

struct Cell {
  int32_t x, y, z;
  // std::set needs a strict ordering for its keys. Tuples compare x first, then y, then z, so two
  // cells count as the same one only when all three coordinates match.
  bool operator<(const Cell& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
};

std::unique_ptr<World> WorldWithRails(std::set<Cell> rails, uint8_t centre = block::kRail) {
  // The rail set is captured by value, so the generator carries its own copy and doesn't depend on
  // this function's parameters once the world is returned.
  return MakeWorld([rails, centre](int32_t x, int32_t y, int32_t z) -> uint8_t {
    // The centre is tested before the set, so the centre block wins even if a case also lists that
    // cell as a rail.
    if (x == 0 && y == 65 && z == 0) return centre;
    return rails.count(Cell{x, y, z}) ? block::kRail : 255;
  });
}

TEST(RailLever, OnlyAJunctionOnTheFlatIsALever) {
  struct Case {
    const char* name;
    std::set<Cell> rails;
    RailLever expect;
  };
  // Each case lists the neighbours of the rail at (0, 65, 0). Three or more branches make a
  // junction, and one a step down (y = 64) still counts. One or two give Straight. A neighbour a
  // step up (y = 66) turns the same three flat branches into a Slope.
  const Case kCases[] = {
      {"T-junction", {{0, 65, 1}, {1, 65, 0}, {0, 65, -1}}, RailLever::Junction},
      {"crossing", {{0, 65, 1}, {1, 65, 0}, {0, 65, -1}, {-1, 65, 0}}, RailLever::Junction},
      {"junction with a branch one down", {{0, 65, 1}, {1, 64, 0}, {0, 65, -1}}, RailLever::Junction},
      {"straight", {{0, 65, 1}, {0, 65, -1}}, RailLever::Straight},
      {"curve", {{0, 65, 1}, {1, 65, 0}}, RailLever::Straight},
      {"end", {{-1, 65, 0}}, RailLever::Straight},
      {"junction under a slope", {{0, 65, 1}, {1, 65, 0}, {0, 65, -1}, {-1, 66, 0}}, RailLever::Slope},
  };
  for (const Case& c : kCases) {
    auto w = WorldWithRails(c.rails);
    EXPECT_EQ(RailLeverAt(*w, 0, 65, 0), c.expect) << c.name;
  }
  // A rail already thrown must still read as a junction, or a second press could not throw it
  // back.
  auto thrown = WorldWithRails({{0, 65, 1}, {1, 65, 0}, {0, 65, -1}}, block::kRailSwitch);
  EXPECT_EQ(RailLeverAt(*thrown, 0, 65, 0), RailLever::Junction);
  // The block in the asked cell decides first: with stone there, the three rails around it make no
  // lever.
  auto none = WorldWithRails({{0, 65, 1}, {1, 65, 0}, {0, 65, -1}}, block::kStone);
  EXPECT_EQ(RailLeverAt(*none, 0, 65, 0), RailLever::NoRail);
}

TEST(WaterBucket, PoursOverAPlantOrBeforeTheFaceItHits) {
  auto w = MakeWorld([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (x == 2 && y == 65 && z == 0) return block::kTallGrass;
    if (x == 4 && y == 65 && z == 0) return block::kStone;
    if (x == 4 && y == 65 && z == 1) return block::kStone;
    if (x == 5 && y == 65 && z == 1) return block::kStone;  // behind the wall: no room
    if (x == 6 && y == 65 && z == 0) return block::kKelp;
    return 255;
  });
  struct Case {
    const char* name;
    BlockRayHit hit;
    bool ok;
    Vector3i cell;
  };
  // The normal points out of the struck face, so cell plus normal is the cell in front of it: a
  // hit on x = 4 with normal -1 gives x = 3.
  auto Hit = [](int32_t x, int32_t y, int32_t z, int32_t nx, int32_t ny, int32_t nz) {
    BlockRayHit h;
    h.hit = 1;
    h.cellX = x, h.cellY = y, h.cellZ = z;
    h.normalX = nx, h.normalY = ny, h.normalZ = nz;
    return h;
  };
  // Tall grass gives way, so the water takes its own cell. Otherwise it goes to the cell before
  // the face, which must have room: from (4, 65, 1) with normal +1 that is (5, 65, 1), which is
  // stone, so the pour is refused. A zero normal names no cell in front and is refused too.
  const Case kCases[] = {
      {"tall grass is replaced", Hit(2, 65, 0, -1, 0, 0), true, {2, 65, 0}},
      {"a stone wall fills the air before its face", Hit(4, 65, 0, -1, 0, 0), true, {3, 65, 0}},
      {"onto the ground", Hit(0, 64, 0, 0, 1, 0), true, {0, 65, 0}},
      {"no face", Hit(4, 65, 0, 0, 0, 0), false, {}},
      {"a face against stone", Hit(4, 65, 1, 1, 0, 0), false, {}},
      {"kelp is not a dry plant: the cell before it", Hit(6, 65, 0, -1, 0, 0), true, {5, 65, 0}},
  };
  for (const Case& c : kCases) {
    Vector3i cell;
    EXPECT_EQ(BucketPourCell(*w, c.hit, cell), c.ok) << c.name;
    // A refused pour has no cell to compare; the empty braces in those cases only fill the field.
    if (c.ok) {
      EXPECT_EQ(cell, c.cell) << c.name;
    }
  }
}

TEST(WaterBucket, FindsStillWaterBehindAStream) {
  // A line of water along +x at eye height: a flowing cell at x = 2, still
  // water at x = 4; stone at x = 8.
  auto w = MakeWorld([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (y == 66 && z == 0 && (x == 2 || x == 4)) return block::kWater;
    // Grass between the two waters shows that a plant doesn't stop the look.
    if (y == 66 && z == 0 && x == 3) return block::kTallGrass;
    if (y == 66 && z == 0 && x == 8) return block::kStone;
    if (y == 66 && z == 0 && x == 10) return block::kWater;
    return 255;
  });
  WaterState water;
  // A level entry marks a water cell as flowing. The water at x = 4 has none yet, so it counts as
  // still.
  water.levels[MakeWaterCellKey(2, 66, 0)] = 5;
  // The eye sits in the middle of cell (0, 66, 0), so a look due east runs straight along the row
  // and crosses x = 2, 3 and 4 in turn.
  const Vector3 eye{0.5f, 66.5f, 0.5f}, east{1.0f, 0.0f, 0.0f};
  Vector3i cell;
  bool flowing = false;
  ASSERT_TRUE(FindStillWater(*w, water, eye, east, false, cell, flowing));
  EXPECT_EQ(cell, (Vector3i{4, 66, 0}));
  // Running water passed on the way is reported even when still water is found behind it.
  EXPECT_TRUE(flowing);

  water.levels[MakeWaterCellKey(4, 66, 0)] = 3;  // now it all runs: the reach ends the look
  EXPECT_FALSE(FindStillWater(*w, water, eye, east, false, cell, flowing));
  EXPECT_TRUE(flowing);
  // A guest takes any water.
  ASSERT_TRUE(FindStillWater(*w, water, eye, east, true, cell, flowing));
  // The nearest water wins for a guest, although its level entry marks it as flowing.
  EXPECT_EQ(cell, (Vector3i{2, 66, 0}));
  // Looking away from the water.
  EXPECT_FALSE(FindStillWater(*w, water, eye, Vector3{-1.0f, 0.0f, 0.0f}, false, cell, flowing));
  // The same variable serves all these calls, so a look that meets no water has to leave it false.
  EXPECT_FALSE(flowing);
  // Water 5.5 blocks off is out of reach.
  auto far = MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t { return (y == 66 && z == 0 && x == 6) ? block::kWater : 255; });
  // An empty water state makes the water still, so distance alone decides. From x = 0.5, the cell
  // at x = 6 begins 5.5 away and is refused, while the one at x = 5 begins 4.5 away and is found.
  EXPECT_FALSE(FindStillWater(*far, WaterState{}, eye, east, false, cell, flowing));
  auto near = MakeWorld(
      [](int32_t x, int32_t y, int32_t z) -> uint8_t { return (y == 66 && z == 0 && x == 5) ? block::kWater : 255; });
  EXPECT_TRUE(FindStillWater(*near, WaterState{}, eye, east, false, cell, flowing));
}

TEST(Eating, TheMealSaysWhatItGives) {
  ItemDef stew;
  stew.name = "Estofado";
  stew.hasFood = true;
  // 90 s is 1.5 minutes and must read as 2; the exact 120 s below must read as 2 as well, not 3.
  stew.foodSeconds = 90.0f;
  EXPECT_EQ(MealMessage(stew, false, {}), "Comes Estofado (efecto 2 min)");
  stew.foodSeconds = 120.0f;
  EXPECT_EQ(MealMessage(stew, false, {}), "Comes Estofado (efecto 2 min)");
  ItemDef fruit;
  fruit.name = "Fruta dorada";
  fruit.hasFood = true;
  fruit.hasPermanent = true;
  EXPECT_EQ(MealMessage(fruit, false, {"+5 Vida", "+1 Armadura"}),
            "Comes Fruta dorada: +5 Vida, +1 Armadura para siempre");
  // With the permanent effect already owned, the message gives that reason in place of a list of
  // gains.
  EXPECT_EQ(MealMessage(fruit, true, {}), "Comes Fruta dorada (su efecto para siempre ya lo tienes)");
  ItemDef bread;
  bread.name = "Pan";
  bread.hasFood = true;
  EXPECT_EQ(MealMessage(bread, false, {}), "Comes Pan");
}

}  // namespace

namespace {

using game::test::HandRig;

// The right button goes down this frame (it was up the frame before).
void PressRight(HandRig& rig) {
  // The press is found by comparing with the frame before, so a pass with the button up has to
  // come first. Both passes run the whole step, so one call also lets two frames of simDtF go by.
  rig.window.rightDown = false;
  RunRightPress(rig.S());
  rig.window.rightDown = true;
  RunRightPress(rig.S());
}

ItemDef Food(const std::string& id, bool permanent, float seconds) {
  ItemDef d;
  d.id = id;
  d.name = id == "fruta" ? "Fruta dorada" : "Pan";
  d.hasFood = true;
  d.foodMana = 5.0f;
  d.hasPermanent = permanent;
  d.foodSeconds = seconds;
  return d;
}

TEST(RightPress, AJunctionTakesThePressBeforeTheFoodInHand) {
  HandRig rig;
  SessionState& s = rig.S();
  // A T-junction of rails two cells ahead of the hero, who looks at it:
  // its branches go on ahead and to both sides.
  for (auto [x, z] : {std::pair{16, 18}, {16, 19}, {15, 18}, {17, 18}})
    rig.W().EditBlock(x, 65, z, block::kRail, rig.device);
  s.view.camera.yaw = 0.0f;
  // A positive pitch looks down. The angle comes from the drop to y = 65.1, just above the floor
  // of the rail's cell, over two blocks of distance, so it holds for any eye height.
  s.view.camera.pitch = std::atan2(s.view.eyePosition.y - 65.1f, 2.0f);
  const uint16_t bread = rig.content.items.Add(Food("pan", false, 0.0f));
  rig.Hold(bread, 3);
  PressRight(rig);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kRailSwitch);
  // The bread is still whole: the lever used up the press before the meal could.
  EXPECT_EQ(s.inventory.slots[0].count, 3u);
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, kLeverThrown);
  // Holding the button does nothing more; the next press throws it back.
  RunRightPress(s);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kRailSwitch);
  PressRight(rig);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kRail);
  EXPECT_EQ(s.hudMessages.back().text, kLeverBack);
}

TEST(RightPress, APermanentFoodWorksOnceAndMealsWaitTheirRest) {
  HandRig rig;
  SessionState& s = rig.S();
  // A block in view could take the press before the food does.
  s.view.camera.pitch = -1.2f;  // at the sky: no block to act on
  const uint16_t fruit = rig.content.items.Add(Food("fruta", true, 0.0f));
  rig.Hold(fruit, 3);
  // The maximum leaves room for the 5 mana that the meal gives.
  s.vitals.maxMana = 100.0f;
  PressRight(rig);
  EXPECT_EQ(s.inventory.slots[0].count, 2u);
  ASSERT_EQ(s.saving.hero.eaten.size(), 1u);
  EXPECT_FLOAT_EQ(s.vitals.mana, 5.0f);
  EXPECT_FLOAT_EQ(s.hand.useCooldown, 0.8f);
  // Within the rest a new press eats nothing.
  s.time.simDtF = 0.25f;
  // Two passes of 0.25 s bring the rest from 0.8 to 0.3, so this press is refused. The next press
  // takes off another 0.5 and gets past it.
  PressRight(rig);
  EXPECT_EQ(s.inventory.slots[0].count, 2u);
  PressRight(rig);  // 1 s after the meal: the rest is over
  EXPECT_EQ(s.inventory.slots[0].count, 1u);
  // The second fruit is eaten, but the list of permanent foods keeps a single entry for it.
  EXPECT_EQ(s.saving.hero.eaten.size(), 1u);
  EXPECT_EQ(s.hudMessages.back().text, "Comes Fruta dorada (su efecto para siempre ya lo tienes)");
}

TEST(RightPress, ABucketFillsFromStillWaterAndPoursOnTheGrass) {
  HandRig rig;
  SessionState& s = rig.S();
  // Both buckets must be registered, because filling and pouring swap one id for the other in the
  // same slot.
  const uint16_t empty = rig.AddItem("bucket");
  const uint16_t full = rig.AddItem("water_bucket");
  rig.W().EditBlock(16, 66, 19, block::kWater, rig.device);
  s.view.camera.yaw = 0.0f;
  // Aims at the middle height of the water's cell, 2.5 blocks ahead.
  s.view.camera.pitch = std::atan2(s.view.eyePosition.y - 66.5f, 2.5f);
  rig.Hold(empty, 1);
  PressRight(rig);
  EXPECT_EQ(rig.W().GetBlock(16, 66, 19), block::kAir);
  EXPECT_EQ(s.inventory.slots[0].id, full);
  // Pouring: aimed at the ground ahead, the water goes on top of it.
  s.view.camera.pitch = std::atan2(s.view.eyePosition.y - 65.0f, 2.0f);
  PressRight(rig);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kWater);
  EXPECT_EQ(s.inventory.slots[0].id, empty);
  // Nothing in reach to fill from.
  s.view.camera.pitch = -1.2f;
  PressRight(rig);
  EXPECT_EQ(s.hudMessages.back().text, kLookAtWater);
}

TEST(SessionTraps, SpikesUnderTheHeroHurtHimOnceWithOneMessage) {
  HandRig rig;
  SessionState& s = rig.S();
  s.heroStats.built = true;
  // A reference into the session, so the check after the loop reads the health that the traps
  // changed.
  CombatStats& hero = s.heroStats.derived.combat;
  hero.maxHealth = hero.health = 500.0f;
  rig.W().EditBlock(16, 64, 16, block::kSpikes, rig.device);
  s.time.simDtF = 1.0f / 60.0f;
  // Thirty steps of 1/60 s make half a second on the spikes. The loss is 60 in all, from 500 to
  // 440, so later steps inside that time must not hurt again or add a message.
  for (int i = 0; i < 30; ++i) RunTraps(s);
  EXPECT_FLOAT_EQ(hero.health, 440.0f);
  ASSERT_EQ(s.hudMessages.size(), 1u);
  EXPECT_EQ(s.hudMessages[0].text, "¡Pinchos!");
  EXPECT_GE(s.screens.hurtFlash, 0.5f);
  // Only the trap step runs here, with no movement or gravity step after it, so the upward push is
  // still in the velocity.
  EXPECT_GE(s.hero.body.velocity.y, 4.0f);
}

}  // namespace
