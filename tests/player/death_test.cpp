/*
 * Checks what a hero loses on death at each difficulty and where the lost items end up.
 * DeathFixture builds a world, an inventory and a tomb piece, and points one DeathContext at all
 * of them. A test fills the inventory, may wall in the hero, calls HandlePlayerDeath once and
 * compares the totals carried, on the ground and in the tomb. The levels run from 0, which loses
 * nothing, through coins and single stacks to 3 and 4, which move everything out; 4 also ends the
 * hero.
 */
#include "player/death.h"

#include <gtest/gtest.h>

#include "content/items/recipes.h"
#include "core/paths.h"
#include "player_items.h"
#include "world/world.h"
#include "world/world_fixture.h"

namespace {

using namespace testitems;

constexpr uint16_t kCoin = kGem;  // the test's coin

struct DeathFixture {
  game::ItemRegistry items = Registry();
  game::DifficultyRules rules;
  game::FurnitureCatalog furniture;
  std::unique_ptr<game::World> world = game::test::MakeFlatWorld(1);
  game::test::RecordingDevice device;
  game::Inventory inventory;
  game::GroundItemList ground;
  game::PlayerCounters counters;
  uint32_t random = 12345;
  game::ItemStack carried;
  // An x of -1 stands for "no tomb placed" in these tests.
  game::Vector3i lastGrave{-1, -1, -1};
  std::string text;
  bool fallen = false;
  int saves = 0;
  std::vector<std::string> markers;
  game::DeathContext context;

  explicit DeathFixture(uint8_t difficulty, uint8_t tombSlots = 27, uint8_t tombWidth = 1) {
    rules.coins = {kCoin};
    rules.tomb = kShield;  // the test's tomb item
    game::FurniturePiece piece;
    piece.id = "tomb";
    piece.slots = tombSlots;
    piece.size[0] = tombWidth;
    furniture.pieces.push_back(piece);
    // The variant and the item map lead from the tomb item in the rules to the piece above, whose
    // slot count and width each test can choose.
    furniture.variants.push_back({0, 65535, kShield});
    furniture.variantByItem[kShield] = 0;
    context.counters = &counters;
    context.heroDifficulty = difficulty;
    context.carried = &carried;
    context.inventory = &inventory;
    context.items = &items;
    context.ground = &ground;
    // The hero stands in cell (4, 65, 4), directly on the flat ground. The walls built by the
    // tests are placed around this cell.
    context.position = {4.5f, 65.0f, 4.5f};
    context.rules = &rules;
    context.randomState = &random;
    context.world = world.get();
    context.furniture = &furniture;
    context.device = &device;
    context.lastGrave = &lastGrave;
    context.deathText = &text;
    context.fallen = &fallen;
    // Both callbacks capture `this`, and the context points at members, so the fixture must stay
    // where it was built.
    context.save = [this](const char*) { ++saves; };
    context.addMapMarker = [this](int32_t, int32_t, const char* label) { markers.push_back(label); };
  }
  // The separate `carried` stack is not included, so tests that set it add its count themselves.
  uint32_t CarriedTotal() const {
    uint32_t n = 0;
    for (const auto& s : inventory.slots) n += s.IsEmpty() ? 0 : s.count;
    for (const auto& s : inventory.equipment) n += s.IsEmpty() ? 0 : s.count;
    return n;
  }
  uint32_t GroundTotal() const {
    uint32_t n = 0;
    for (const auto& g : ground.items) n += g.count;
    return n;
  }
  uint32_t TombTotal() const {
    // The tomb is looked up at lastGrave, so this gives 0 if no container was made there.
    const auto* slots = game::World::ContainerItemsAt(world->placed.objects, lastGrave.x, lastGrave.y, lastGrave.z);
    uint32_t n = 0;
    if (slots != nullptr)
      for (const auto& s : *slots) n += s.IsEmpty() ? 0 : s.count;
    return n;
  }
  void Fill(uint32_t stacks) {
    // Fill(n) adds 10 × n stones and two single pieces of equipment: Fill(5) gives 52 items.
    for (uint32_t i = 0; i < stacks && i < game::kMainSlots; ++i) inventory.slots[i] = Stack(kStone, 10);
    inventory.equipment[0] = Stack(kHelmet, 1);
    inventory.equipment[5] = Stack(kRing, 1);
  }
};

TEST(Difficulty, ParseAndLabels) {
  uint8_t id = 9;
  // Names must match exactly, including case and spaces, and a failed parse leaves the output at
  // its old value, here 9.
  EXPECT_FALSE(game::ParseDifficulty("Normal", id));
  EXPECT_FALSE(game::ParseDifficulty("normal ", id));
  EXPECT_FALSE(game::ParseDifficulty("", id));
  EXPECT_EQ(id, 9);
  EXPECT_TRUE(game::ParseDifficulty("normal", id));
  EXPECT_EQ(id, 1);
  EXPECT_TRUE(game::ParseDifficulty("hardcore", id));
  EXPECT_EQ(id, 4);
  // An id outside the range 0 to 4 falls back to the label of level 0.
  EXPECT_STREQ(game::GetDifficultyInfo(7), "Pacífico");
  EXPECT_STREQ(game::GetDifficultyInfo(3), "Difícil");
}

TEST(Death, PeacefulLosesNothing) {
  DeathFixture f(0);
  f.Fill(5);
  f.carried = Stack(kOre, 3);
  game::HandlePlayerDeath(f.context);
  EXPECT_EQ(f.text, "Pacífico: no pierdes nada");
  // The 3 ore from `carried` go back into the inventory, giving 50 + 2 + 3 = 55.
  EXPECT_EQ(f.CarriedTotal(), 5u * 10 + 2 + 3);
  EXPECT_TRUE(f.carried.IsEmpty());
  EXPECT_EQ(game::CounterValue(f.counters, "death", "player"), 1u);
}

TEST(Death, NormalLosesHalfTheCoinsRoundedDown) {
  DeathFixture f(1);
  f.inventory.slots[0] = Stack(kCoin, 3);
  f.inventory.slots[1] = Stack(kCoin, 1);
  f.inventory.slots[2] = Stack(kStone, 8);
  game::HandlePlayerDeath(f.context);
  // Halving is done per stack: 3 loses 1 and 1 loses 0, so one coin drops. Halving the total of 4
  // would have dropped 2.
  EXPECT_EQ(f.inventory.slots[0].count, 2);
  EXPECT_EQ(f.inventory.slots[1].count, 1);
  ASSERT_EQ(f.ground.items.size(), 1u);
  // Items dropped by a death last 900 seconds, three times the 300 of an ordinary drop.
  EXPECT_FLOAT_EQ(f.ground.items[0].lifetime, 15.0f * 60.0f);
  EXPECT_FLOAT_EQ(f.ground.items[0].position.y, 65.5f);
  EXPECT_EQ(f.text, "Has perdido 1 N gem: quedan donde caíste un rato");
  DeathFixture g(1);
  game::HandlePlayerDeath(g.context);
  EXPECT_EQ(g.text, "Normal: no llevabas nada que perder");
}

TEST(Death, MediumTakesWholePlainStacksOutsideTheHotbar) {
  DeathFixture f(2);
  f.inventory.slots[0] = Stack(kStone, 5);   // hotbar: never
  f.inventory.slots[10] = Stack(kOre, 7);    // the only candidate
  f.inventory.slots[11] = Stack(kSword, 1);  // upgraded: never
  f.inventory.slots[11].level = 3;
  f.inventory.slots[12] = Stack(kCoin, 1);  // a coin: never (and too few to lose)
  game::HandlePlayerDeath(f.context);
  EXPECT_TRUE(f.inventory.slots[10].IsEmpty());
  EXPECT_EQ(f.inventory.slots[0].count, 5);
  EXPECT_FALSE(f.inventory.slots[11].IsEmpty());
  EXPECT_FALSE(f.inventory.slots[12].IsEmpty());
  // The whole stack of 7 is lost, not half of it, and it lies on the ground because this level
  // builds no tomb.
  EXPECT_EQ(f.GroundTotal(), 7u);
}

TEST(Death, HardKeepsEverythingBetweenTombAndGround) {
  for (uint8_t d : {3, 4}) {
    // Fill(20) and the carried ore make 23 stacks. They fit in 27 slots but may overflow 9, so the
    // check adds tomb and ground: 202 + 4 = 206 items either way.
    for (uint8_t slots : {27, 9}) {
      DeathFixture f(d, slots);
      f.Fill(20);
      f.carried = Stack(kOre, 4);
      const uint32_t before = f.CarriedTotal() + 4;
      game::HandlePlayerDeath(f.context);
      EXPECT_EQ(f.CarriedTotal(), 0u);
      // The casts make the message print numbers, since a uint8_t would be streamed as a
      // character.
      EXPECT_EQ(f.TombTotal() + f.GroundTotal(), before) << int(d) << " " << int(slots);
      EXPECT_EQ(f.markers, (std::vector<std::string>{"Tu tumba"}));
      EXPECT_EQ(f.world->GetBlock(f.lastGrave.x, f.lastGrave.y, f.lastGrave.z), game::block::kFurniture);
      if (d == 3) {
        EXPECT_NE(f.text.find("Tus cosas quedan en una tumba en ("), std::string::npos);
        EXPECT_FALSE(f.fallen);
      } else {
        EXPECT_NE(f.text.find("Tu personaje ha caído para siempre. Sus cosas quedan en una tumba en "),
                  std::string::npos);
        EXPECT_TRUE(f.fallen);
        // The hardcore hero is saved once, so the fallen state is handed to the save callback
        // within the same death.
        EXPECT_EQ(f.saves, 1);
      }
    }
  }
}

TEST(Death, AWideTombSearchesOnAndNeverLeavesAContainerWithoutATomb) {
  // A tomb three blocks wide: the hero died against a wall, so the first
  // free cells are too narrow; the search goes on to a place that fits.
  DeathFixture f(3, 27, 3);
  for (int y = 65; y <= 69; ++y)
    for (int z = 2; z <= 6; ++z)
      for (int x = 5; x <= 8; ++x) f.world->EditBlock(x, y, z, game::block::kStone, f.device);
  f.Fill(3);
  const uint32_t before = f.CarriedTotal();
  game::HandlePlayerDeath(f.context);
  ASSERT_NE(f.lastGrave.x, -1);
  EXPECT_EQ(f.TombTotal() + f.GroundTotal(), before);
  // Stricter than the sum above: the wider tomb took everything and nothing was dropped.
  EXPECT_EQ(f.TombTotal(), before);
  const game::PlacedObject* tomb = f.world->ObjectAt(f.lastGrave.x, f.lastGrave.y, f.lastGrave.z);
  ASSERT_NE(tomb, nullptr);
  EXPECT_EQ(tomb->width, 3);
}

TEST(Death, NoPlaceForATombDropsEverythingLong) {
  DeathFixture f(3);
  // Stone fills two cells to each side of the hero and five layers up from the feet, and the tomb
  // search finds no place beyond that block.
  for (int y = 65; y <= 69; ++y)
    for (int z = 2; z <= 6; ++z)
      for (int x = 2; x <= 6; ++x) f.world->EditBlock(x, y, z, game::block::kStone, f.device);
  f.Fill(4);
  const uint32_t before = f.CarriedTotal();
  game::HandlePlayerDeath(f.context);
  EXPECT_EQ(f.GroundTotal(), before);
  for (const auto& g : f.ground.items) EXPECT_FLOAT_EQ(g.lifetime, 900.0f);
  EXPECT_EQ(f.text, "Tus cosas quedan donde caíste");
  // No container may be left behind when the tomb can't be placed, or its items would have no
  // block to open.
  EXPECT_TRUE(f.world->placed.objects.containers.empty());
  // Without a tomb item at all the same.
  DeathFixture g(4);
  g.rules.tomb = game::kNoItem;
  g.Fill(2);
  game::HandlePlayerDeath(g.context);
  // With no tomb the hardcore text has only its first sentence, and the hero is still saved.
  EXPECT_EQ(g.text, "Tu personaje ha caído para siempre");
  EXPECT_EQ(g.saves, 1);
}

TEST(Death, HardWithNothingCarried) {
  DeathFixture f(3);
  game::HandlePlayerDeath(f.context);
  EXPECT_EQ(f.text, "Tus cosas quedan donde caíste");
  EXPECT_TRUE(f.markers.empty());
  DeathFixture g(0);
  // The hero's own level is 0, but the higher of the two levels applies, so this death is treated
  // as level 4.
  g.context.sessionDifficulty = 4;  // the world's minimum wins
  game::HandlePlayerDeath(g.context);
  EXPECT_TRUE(g.fallen);
}

TEST(DifficultyRules, ShippedFile) {
  game::ItemRegistry items;
  // Ids follow the order of adding, from 0, so the tombstone gets id 3, as checked at the end.
  // Reordering this list changes that number.
  for (const char* id : {"copper_coin", "silver_coin", "gold_coin", "tombstone"}) {
    game::ItemDef def;
    def.id = id;
    items.Add(std::move(def));
  }
  game::DifficultyRules rules;
  data::ProblemList problems;
  game::LoadDifficultyRules(game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods/player/difficulty.json"), items, rules,
                            problems);
  // GoogleTest evaluates the streamed part only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(rules.coins.size(), 3u);
  EXPECT_EQ(rules.tomb, 3);
}

}  // namespace
