// Appearance variants of races, the worn-equipment record, the velocity
// tracker, the hand pose of held items and the local hero's drawing.

#include <gtest/gtest.h>

#include <cmath>

#include "models/avatar.h"
#include "models/model_device.h"
#include "models/model_registry.h"
#include "models/race_variants.h"

namespace {

using namespace game;

// Fills one cell of a 2x2x2 model per pair, from voxels[0] on, and sets the colour of that pair's
// palette index. There are 8 cells and i is not checked, so pass at most 8 pairs. The registry's
// count is part of the name, which keeps names apart as the registry grows. Returns the id that
// the registry hands out.
uint16_t AddModel(ModelRegistry& r, std::initializer_list<std::pair<uint8_t, uint32_t>> colours) {
  VoxelModel m;
  m.Init(2, 2, 2);
  std::size_t i = 0;
  for (const auto& [index, colour] : colours) {
    m.voxels[i++] = index;
    m.palette[index] = colour;
  }
  // Index 0 marks an empty cell, so its colour is cleared last, even if a pair named it.
  m.palette[0] = 0;
  return r.AddVariantFromModel("p" + std::to_string(r.Count()), m);
}

// One race of three parts with separate palette indices: 1 and 2 for skin, 5 for hair, and 7 for a
// part that no option lists. The registry holds a pointer to races, so the vector lives beside it
// in the fixture, and the tests read the variants back from races[0].
struct RaceFixture : ::testing::Test {
  ModelRegistry registry;
  std::vector<CreatureType> races;
  void SetUp() override {
    CreatureType race;
    race.id = "human";
    RigPart skin, hair, plain;
    // The second colour has half the red and green of the first and no blue, so a recolour has to
    // scale it and also cope with a zero channel. The odd alpha of 9 shows whose alpha ends up in
    // the result.
    skin.model = AddModel(registry, {{1, PackRgba(200, 100, 0, 255)}, {2, PackRgba(100, 50, 0, 9)}});
    hair.model = AddModel(registry, {{5, PackRgba(10, 10, 10, 255)}});
    plain.model = AddModel(registry, {{7, PackRgba(1, 2, 3, 255)}});
    race.parts = {skin, hair, plain};
    AppearanceOption skinOption;
    skinOption.id = "skin";
    skinOption.indices = {1, 2};
    // The first choice equals the part's own colour at index 1. It stands for the unchanged look
    // and is the reference that shades are measured against.
    skinOption.choiceColors = {PackRgba(200, 100, 0, 255), PackRgba(100, 100, 100, 255)};
    AppearanceOption hairOption;
    hairOption.id = "hair";
    hairOption.indices = {5};
    hairOption.choiceColors = {PackRgba(10, 10, 10, 255), PackRgba(250, 250, 0, 255), PackRgba(200, 0, 0, 255)};
    race.appearance = {skinOption, hairOption};
    races.push_back(race);
    registry.races = &races;
  }
};

// Variant 0 is the race as it was defined. Skin has 2 colours and hair 3, so the choices 2 and 3
// are each one past the end, and race 5 does not exist in a list of one. The count at the end
// proves that none of the four calls added a model.
TEST_F(RaceFixture, DefaultChoicesRegisterNothing) {
  const uint32_t before = registry.Count();
  EXPECT_EQ(EnsureTypeModels(registry, nullptr, 0, {}), 0u);
  EXPECT_EQ(EnsureTypeModels(registry, nullptr, 0, {0, 0}), 0u);
  EXPECT_EQ(EnsureTypeModels(registry, nullptr, 0, {2, 3}), 0u);  // beyond the colour counts: 0
  EXPECT_EQ(EnsureTypeModels(registry, nullptr, 5, {1, 1}), 0u);
  EXPECT_EQ(registry.Count(), before);
}

TEST_F(RaceFixture, ChosenColoursKeepTheirShading) {
  const uint32_t before = registry.Count();
  const uint32_t v = EnsureTypeModels(registry, nullptr, 0, {1});
  EXPECT_EQ(v, 1u);
  // Place 0 belongs to the default look, so the first chosen look makes the size 2. This is an
  // ASSERT because the next line indexes place 1.
  ASSERT_EQ(races[0].variantModels.size(), 2u);
  // This reference and the one to the recoloured model point into storage that later
  // EnsureTypeModels calls can add to, so both are read before the next call.
  const std::vector<uint16_t>& list = races[0].variantModels[1];
  EXPECT_EQ(registry.Count(), before + 1);  // only the skin part uses the option
  EXPECT_EQ(list[1], races[0].parts[1].model);
  EXPECT_EQ(list[2], races[0].parts[2].model);
  const VoxelModel& recoloured = registry.entries[list[0]].model;
  EXPECT_EQ(recoloured.palette[1], PackRgba(100, 100, 100, 255));
  // Index 2 was (100, 50, 0) against the reference (200, 100, 0). Red becomes 100 * 100 / 200 = 50
  // and green 50 * 100 / 100 = 50, while the alpha of 9 stays.
  EXPECT_EQ(recoloured.palette[2], PackRgba(50, 50, 100, 9));  // zero blue in the reference: blue as chosen
  // Asked again: the cached list, no new model.
  EXPECT_EQ(EnsureTypeModels(registry, nullptr, 0, {1, 0}), 1u);
  EXPECT_EQ(registry.Count(), before + 1);
  // A different hair colour is a new combination, so it gets the next variant number.
  EXPECT_EQ(EnsureTypeModels(registry, nullptr, 0, {1, 2}), 2u);
}

// A model listed in skinModels keeps its id although a colour was chosen for its option. The hair
// part of the same variant is still replaced, so the exemption holds per model and not for the
// whole race.
TEST_F(RaceFixture, SkinsAreNeverRecoloured) {
  registry.skinModels.push_back(races[0].parts[0].model);
  test::ModelRecordingDevice device;
  const uint32_t v = EnsureTypeModels(registry, &device, 0, {1, 1});
  EXPECT_EQ(races[0].variantModels[v][0], races[0].parts[0].model);
  EXPECT_NE(races[0].variantModels[v][1], races[0].parts[1].model);
  EXPECT_GT(device.created, 0u);  // uploaded when a device is given
}

TEST(Appearance, WornEquipment) {
  ModelRegistry registry;
  ItemRegistry items;
  // The position in this list becomes the item id, and the model ids set below are 100 plus that
  // id. An expected 103 is therefore the shield.
  const char* ids[] = {"helmet", "glider", "cape", "shield", "back", "belt"};
  for (const char* id : ids) {
    ItemDef d;
    d.id = id;
    d.model = std::string("things/") + id;
    items.Add(std::move(d));
  }
  items.items[1].hasHangGlider = true;
  items.items[2].model = "wings/red_cape";
  registry.itemModels.resize(items.Count());
  for (uint16_t i = 0; i < items.Count(); ++i) registry.itemModels[i].modelId = static_cast<uint16_t>(100 + i);
  registry.itemModels[3].grip[0] = 1.5f;

  Inventory inv;
  // Id 0 is a real item here, the helmet, so an empty slot is told by its count and not by its id.
  inv.equipment[0].id = 0;  // a helmet stack with count 0 is not worn
  inv.equipment[0].count = 0;
  inv.equipment[7].id = 1;
  inv.equipment[7].count = 1;
  inv.equipment[7].level = 4;
  inv.equipment[8].id = 3;
  inv.equipment[8].count = 1;
  inv.equipment[9].id = 4;
  inv.equipment[9].count = 1;
  inv.equipment[9].level = 3;
  inv.equipment[9].rarity = 5;
  inv.equipment[10].id = 5;
  inv.equipment[10].count = 1;
  inv.equipment[10].level = 9;
  inv.equipment[10].rarity = 1;
  inv.slots[4].id = 0;
  inv.slots[4].count = 1;
  inv.slots[4].rarity = 3;
  inv.selectedSlot = 4;
  CharacterAppearance a = BuildEquipmentAppearance(registry, inv, items);
  EXPECT_EQ(a.helmetModel, kNoModelId);
  EXPECT_EQ(a.gliderModel, 101);
  EXPECT_EQ(a.wingsModel, kNoModelId);
  // The level of the piece in slot 7 is reported even though it is a glider and no wings model is
  // set.
  EXPECT_EQ(a.wingsLevel, 4);
  EXPECT_EQ(a.capeWings, 0);
  EXPECT_EQ(a.offhand.modelId, 103);
  EXPECT_FLOAT_EQ(a.offhand.grip[0], 1.5f);
  EXPECT_EQ(a.backModel, 104);
  EXPECT_EQ(a.beltModel, 105);
  // The two maxima are taken separately: level 9 comes from the belt and rarity 5 from the back
  // piece.
  EXPECT_EQ(a.maxLevel, 9);
  EXPECT_EQ(a.maxRarity, 5);
  EXPECT_EQ(a.heldRarity, 3);
  inv.equipment[7].id = 2;
  a = BuildEquipmentAppearance(registry, inv, items);
  EXPECT_EQ(a.capeWings, 1);
  EXPECT_EQ(a.wingsModel, 102);
  // A missing glider is -1, while missing wings are kNoModelId.
  EXPECT_EQ(a.gliderModel, -1);
}

TEST(Appearance, VelocityTracker) {
  VelocityTracker t;
  t.Update({0, 0, 0}, 0.016f, 0);
  t.Update({0.1f, 0, 0}, 0.004f, 0);  // a first change 0.004 s later
  // The time step has a floor of about 1/120 s: 0.1 moved gives about 12 per second, not the 25
  // that 0.1 / 0.004 would give.
  EXPECT_NEAR(t.rawVelocity.x, 0.1f * 119.99999f, 1e-3);
  for (int i = 0; i < 15; ++i) t.Update({0.1f, 0, 0}, 0.0166f, 0);  // still for 0.25 s
  EXPECT_EQ(t.rawVelocity.x, 0.0f);
  const float before = t.smoothedVelocity.x;
  t.Update({0.1f, 0, 0}, 0.1f, 0);
  // Smoothing closes in on the raw velocity at a rate of 12 per second, so 0.1 s at a raw velocity
  // of zero leaves exp(-1.2), about 0.30 of it.
  EXPECT_NEAR(t.smoothedVelocity.x, before * std::exp(-1.2f), 1e-4);
  t.Update({20, 0, 0}, 0.016f, 0);  // a jump restarts
  EXPECT_EQ(t.smoothedVelocity.x, 0.0f);
  EXPECT_EQ(t.smoothedPosition.x, 20.0f);
}

TEST(Appearance, HeldPoses) {
  struct Case {
    uint8_t category, weaponType, style;
    const char* id;
    float cooldown, mine;
    HeldPose pose;
    float seconds;
  };
  // Weapon type 4 is split by style, while the two rows of type 5 share category, type and style
  // and differ by id. The pickaxe swings by its mine interval of 0.35, not its cooldown of 0.5.
  // The last two rows get the fixed 0.45 despite a cooldown of 0.5.
  const Case cases[] = {
      {3, 3, 0, "fire_staff", 0.8f, 0, HeldPose::Staff, 0.8f}, {3, 4, 1, "warhammer", 1.2f, 0, HeldPose::Heavy, 1.2f},
      {3, 4, 2, "spear", 0.7f, 0, HeldPose::Thrust, 0.7f},     {3, 4, 0, "sword", 0.5f, 0, HeldPose::Slash, 0.5f},
      {3, 5, 0, "crossbow", 1.0f, 0, HeldPose::Aimed, 1.0f},   {3, 5, 0, "long_bow", 1.1f, 0, HeldPose::Bow, 1.1f},
      {3, 1, 0, "rifle", 0.3f, 0, HeldPose::Aimed, 0.3f},      {2, 0, 0, "pickaxe", 0.5f, 0.35f, HeldPose::Tool, 0.35f},
      {3, 0, 0, "oddity", 0.5f, 0, HeldPose::Aimed, 0.45f},    {0, 0, 0, "stick", 0.5f, 0, HeldPose::Item, 0.45f},
  };
  for (const Case& c : cases) {
    ItemDef d;
    d.id = c.id;
    d.category = c.category;
    d.weaponType = c.weaponType;
    d.style = c.style;
    d.cooldown = c.cooldown;
    d.mineInterval = c.mine;
    const auto [pose, seconds] = HeldPoseForItem(&d);
    EXPECT_EQ(pose, c.pose) << c.id;
    EXPECT_FLOAT_EQ(seconds, c.seconds) << c.id;
  }
  EXPECT_EQ(HeldPoseForItem(nullptr).first, HeldPose::None);
  EXPECT_FLOAT_EQ(HeldPoseForItem(nullptr).second, 0.45f);
}

TEST(Appearance, LocalAvatarLeavesItsSnapshot) {
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  ItemRegistry items;
  ItemDef sword;
  sword.id = "sword";
  sword.weaponType = 4;
  sword.cooldown = 0.5f;
  items.Add(std::move(sword));
  std::vector<CreatureType> races(1);
  RigPart body, hand;
  body.bone = kBoneBody;
  body.model = AddModel(registry, {{1, 0xFFFFFFFFu}});
  hand.bone = kBoneHandR;
  hand.model = body.model;
  hand.at[0] = hand.offset[0] = -4;
  races[0].parts = {body, hand};
  // These are positions in parts, so they must follow the order of the list above.
  races[0].partOfBone[kBoneBody] = 0;
  races[0].partOfBone[kBoneHandR] = 1;
  registry.races = &races;
  registry.itemModels.resize(1);
  registry.itemModels[0].modelId = AddModel(registry, {{1, 0xFF0000FFu}});
  registry.itemModels[0].tip[2] = 5;
  registry.itemModels[0].hasTip = 1;
  registry.UploadPending(&device);

  CharacterAppearance look;
  DrawLocalAvatar(registry, &device, 3, {1, 2, 3}, 1, 0, 0, 0, items, 1, 0, look, 0, 0, 0.016f, 0);
  // A reference, so the checks after each later call see the state that call left.
  const LocalAvatarState& local = registry.local;
  EXPECT_EQ(local.raceIndex, 3u);  // out of range: the first race is drawn
  EXPECT_EQ(local.snapshot.valid, 1);
  EXPECT_EQ(local.snapshot.type, &races[0]);
  EXPECT_EQ(local.heldPose, static_cast<uint8_t>(HeldPose::Slash));
  EXPECT_EQ(local.tipValid, 1);
  EXPECT_EQ(device.draws.size(), 3u);         // two parts and the sword
  EXPECT_EQ(device.draws[0].skyLight, 1.0f);  // no world: full sky
  EXPECT_EQ(device.blockLight, 0.0f);
  EXPECT_EQ(device.skyLight, 1.0f);
  // Not visible: the snapshot is kept up to date, nothing drawn.
  device.draws.clear();
  // The 0 after items turns drawing off. The position moves from z 3 to 4, so a snapshot left over
  // from the first call would be noticed.
  DrawLocalAvatar(registry, &device, 3, {1, 2, 4}, 1, 0, 0, 0, items, 0, 0, look, 0, 0, 0.016f, 0);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_EQ(local.visible, 0);
  EXPECT_FLOAT_EQ(local.snapshot.position.z, 4);
  // At a stall the hands are empty.
  look.stallOpen = 1;
  DrawLocalAvatar(registry, &device, 3, {1, 2, 4}, 1, 0, 0, 0, items, 0, 0, look, 0, 0, 0.016f, 0);
  EXPECT_EQ(local.snapshot.held.modelId, kNoModelId);
  EXPECT_EQ(local.tipValid, 0);
}

}  // namespace
