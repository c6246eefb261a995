// Glow sprites: which creatures, shots, horde eyes, spells and gear glow,
// with what colour, size and brightness; and how each sprite becomes
// squares on the screen, hidden behind blocks and never smaller than four
// pixels.
#include "session/draw/glows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../render/null_render_device.h"
#include "../world/world_fixture.h"
#include "app/ui/batch.h"
#include "core/camera.h"
#include "creatures/creature_system.h"
#include "effects/effects_system.h"
#include "hand_fixture.h"
#include "models/avatar_records.h"
#include "models/model_registry.h"

namespace {

using namespace game;

// Only the active flag, the type index and the position are set; the remaining fields keep their
// defaults, so each test switches on just the status, rank or clock it is about.
Creature ActiveOf(uint32_t type, const Vector3& at) {
  Creature c;
  c.active = 1;
  c.typeIndex = type;
  c.body.position = at;
  return c;
}

// The list holds one entry, so 0 is the only valid type index. The rank test relies on that when
// it uses index 7 as an unknown type.
std::vector<CreatureType> OneType(float width, float height) {
  std::vector<CreatureType> types(1);
  types[0].width = width;
  types[0].height = height;
  return types;
}

TEST(GlowSprites, FrostGlowsOnlyWhileFrozenAndNotBurningAndIsCappedAt08) {
  const std::vector<CreatureType> types = OneType(0.8f, 2.0f);
  struct Case {
    float frozen;
    float burning;  // seconds of fire left
    bool glows;
    float intensity;
  };
  const Case kCases[] = {
      {0.0f, 0.0f, false, 0.0f}, {1.0f, 0.0f, true, 0.55f}, {5.0f, 0.0f, true, 0.8f},
      {2.25f, 0.0f, true, 0.8f}, {5.0f, 3.0f, false, 0.0f},
  };
  for (const Case& k : kCases) {
    CreatureSystem cs;
    Creature c = ActiveOf(0, Vector3{1, 70, 2});
    c.stats.frozenSeconds = k.frozen;
    c.stats.dotSeconds = k.burning;
    // The kind is fire in every case, even with no seconds left. The frost must therefore give way
    // to the time still burning, not to a kind left over from an earlier fire.
    c.stats.dotKind = DamageKind::Fire;
    cs.creatures.push_back(c);
    std::vector<GlowSprite> out;
    AddCreatureGlows(cs, types, Vector3{}, out);
    ASSERT_EQ(out.size(), k.glows ? 1u : 0u) << k.frozen << " " << k.burning;
    // With no glow the list is empty, and reading out[0] below would run past its end.
    if (!k.glows) continue;
    EXPECT_EQ(out[0].colour, 0x8fd8ffu);
    // The feet are at 70 and the type is 2 high, so the glow sits at the middle of the body.
    EXPECT_FLOAT_EQ(out[0].y, 71.0f);
    EXPECT_FLOAT_EQ(out[0].radius, 3.2f);
    EXPECT_NEAR(out[0].intensity, k.intensity, 1e-6f);
  }
  // Poison is no fire: a frozen, poisoned creature still shows its frost.
  CreatureSystem cs;
  Creature c = ActiveOf(0, Vector3{});
  c.stats.frozenSeconds = 1.0f;
  c.stats.dotSeconds = 2.0f;
  c.stats.dotKind = DamageKind::Poison;
  cs.creatures.push_back(c);
  std::vector<GlowSprite> out;
  AddCreatureGlows(cs, types, Vector3{}, out);
  EXPECT_EQ(out.size(), 1u);
}

// Creatures are added in rank order, so a creature's place in the list equals its rank. Ranks 0 to
// 2 give nothing, and the two sprites that remain are rank 3 in red and rank 4 in gold.
TEST(GlowSprites, HighRanksGlowRedAndGoldScaledWithTheBody) {
  const std::vector<CreatureType> types = OneType(1.0f, 2.0f);
  CreatureSystem cs;
  for (uint8_t rank = 0; rank <= 4; ++rank) {
    Creature c = ActiveOf(0, Vector3{0, 64, 0});
    c.stats.rank = rank;
    c.scale = 1.5f;
    c.anim.time = 0.5f;
    cs.creatures.push_back(c);
  }
  // Two rank 4 creatures that must be skipped: this one is inactive, and the next names a type
  // outside the one-entry list. If either counted, there would be three sprites instead of two.
  Creature inactive = ActiveOf(0, Vector3{});
  inactive.active = 0;
  inactive.stats.rank = 4;
  cs.creatures.push_back(inactive);
  Creature unknown = ActiveOf(7, Vector3{});
  unknown.stats.rank = 4;
  cs.creatures.push_back(unknown);
  std::vector<GlowSprite> out;
  AddCreatureGlows(cs, types, Vector3{}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].colour, 0xff5a3au);
  EXPECT_EQ(out[1].colour, 0xffd040u);
  // Height and radius both grow with the type's height times the creature's own scale: 64 + 0.55 ×
  // 2 × 1.5 = 65.65 for the centre, and 1.7 × 2 × 1.5 = 5.1 for the radius.
  EXPECT_FLOAT_EQ(out[0].y, 64.0f + 0.55f * 2.0f * 1.5f);
  EXPECT_FLOAT_EQ(out[0].radius, 1.7f * 2.0f * 1.5f);
  // Creature 3 and 4 of the list pulse at their own phase.
  EXPECT_NEAR(out[0].intensity, 0.25f + 0.2f * (0.5f + 0.5f * std::sin(3.0f + 1.2f)), 1e-6f);
  // The place in the list is part of the phase, so neighbours do not pulse in step. The brightness
  // swings between 0.25 and 0.45.
  EXPECT_NEAR(out[1].intensity, 0.25f + 0.2f * (0.5f + 0.5f * std::sin(4.0f + 1.2f)), 1e-6f);
}

TEST(GlowSprites, HalosShowWithinTheTypesDrawDistance) {
  std::vector<CreatureType> types = OneType(1.0f, 1.0f);
  types[0].haloColor = 0x123456u;
  types[0].haloSize = 2.5f;
  types[0].haloPulse = 0.25f;
  types[0].voxelSize = 0.2f;
  types[0].drawDistance = 40.0f;
  CreatureSystem cs;
  // The two creatures stand just either side of the 40 block limit, measured from the viewpoint
  // passed below, so only the first may show its halo.
  cs.creatures.push_back(ActiveOf(0, Vector3{0, 64, 39.9f}));
  cs.creatures.push_back(ActiveOf(0, Vector3{0, 64, 40.1f}));
  cs.creatures[0].anim.time = 1.0f;
  std::vector<GlowSprite> out;
  AddCreatureGlows(cs, types, Vector3{0, 64, 0}, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].colour, 0x123456u);
  EXPECT_FLOAT_EQ(out[0].radius, 2.5f);
  EXPECT_FLOAT_EQ(out[0].y, 64.3f);
  // p = 0.5 + 0.5 sin(2π · 0.25 · 1) = 1: the halo at its brightest.
  EXPECT_NEAR(out[0].intensity, 1.0f, 1e-5f);
}

TEST(GlowSprites, CreatureShotsOfTheFiveMagicKindsGlowInTheirColours) {
  // One shot of each kind from 0 to 9, with x equal to the kind. The x of a sprite then tells
  // which shot it came from: kinds 4 to 8 glow in list order, while 0 to 3 and 9 stay dark.
  std::vector<CreatureProjectile> shots(10);
  for (uint8_t k = 0; k < 10; ++k) {
    shots[k].kind = k;
    shots[k].position = Vector3{static_cast<float>(k), 0, 0};
  }
  std::vector<GlowSprite> out;
  AddShotGlows(shots, out);
  const uint32_t kColours[] = {0x8ae04au, 0xb060ffu, 0x9cc8ffu, 0xff8a30u, 0x9ae8ffu};
  ASSERT_EQ(out.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(out[i].x, static_cast<float>(i + 4));
    EXPECT_EQ(out[i].colour, kColours[i]);
    EXPECT_FLOAT_EQ(out[i].radius, 1.4f);
    EXPECT_FLOAT_EQ(out[i].intensity, 0.8f);
  }
}

// Each of the three variants differs from the glowing unit in one respect: a type that is not
// unique, a distance of 97 blocks, or being removed. The two sprites expected are the two eyes of
// the first unit alone.
TEST(GlowSprites, HordeEyesGlowOnlyUnderTheCrimsonMoonOnNearUniques) {
  std::vector<CreatureType> types(2);
  types[1].isUnique = 1;
  HordeUnit unit;
  unit.removed = 0;
  unit.position = Vector3{10, 64, 10};
  unit.yaw = 0.0f;  // facing +z
  unit.width = 2.0f;
  unit.height = 3.0f;
  unit.id = -5;
  unit.typeIndex = 1;
  HordeUnit plain = unit;
  plain.typeIndex = 0;
  HordeUnit far = unit;
  far.position = Vector3{10, 64, 10 + 97};
  HordeUnit removed = unit;
  removed.removed = 1;
  const std::vector<HordeUnit> units = {unit, plain, far, removed};
  std::vector<GlowSprite> out;
  // The same units without the moon come first and must add nothing. The list is not cleared
  // before the second call, so a stray sprite would also spoil the count of two.
  AddHordeEyeGlows(units, types, Vector3{10, 64, 10}, false, 1.0f, out);
  EXPECT_TRUE(out.empty());
  AddHordeEyeGlows(units, types, Vector3{10, 64, 10}, true, 1.0f, out);
  ASSERT_EQ(out.size(), 2u);
  // The head is 0.9 ahead and 2.46 up; the eyes 0.34 to either side.
  EXPECT_FLOAT_EQ(out[0].x, 10.34f);
  EXPECT_FLOAT_EQ(out[1].x, 9.66f);
  for (const GlowSprite& g : out) {
    EXPECT_FLOAT_EQ(g.y, 64.0f + 0.82f * 3.0f);
    EXPECT_FLOAT_EQ(g.z, 10.9f);
    EXPECT_EQ(g.colour, 0xff2a1au);
    EXPECT_FLOAT_EQ(g.radius, 0.28f);
    // The negative id wraps round to a large unsigned number before it becomes a float. Converting
    // -5 directly would give another phase and another brightness, so the expected value has to
    // take the same route.
    const float phase = static_cast<float>(static_cast<uint32_t>(-5));
    EXPECT_FLOAT_EQ(g.intensity, 0.75f + 0.25f * std::sin(3.0f + phase));
  }
}

// The expected colours come from the element table rather than from literals. The test therefore
// pins which element each spell belongs to, and leaves the shades free to change.
TEST(GlowSprites, SpellsInFlightGlowInTheirElementsColour) {
  EffectsSystem effects;
  MovingEffect fire, ice;
  fire.kind = spell::kFireball;
  fire.position = Vector3{1, 2, 3};
  ice.kind = spell::kIceBolt;
  effects.movingEffects = {fire, ice};
  std::vector<GlowSprite> out;
  AddMovingEffectGlows(effects, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].colour, ElementColour(element::kFire));
  EXPECT_EQ(out[1].colour, ElementColour(element::kIce));
  EXPECT_FLOAT_EQ(out[0].z, 3.0f);
}

TEST(GlowSprites, GearGlowColoursAndFlickerFollowTheUpgradeLevel) {
  struct Case {
    uint8_t level;
    uint32_t colour;
    // Size factor of the level. The colour changes every two levels from 7 on, but the size only
    // steps up at 11 and at 15.
    float k;
  };
  const Case kCases[] = {{7, 0xFFD700u, 0.95f},  {8, 0xFFD700u, 0.95f}, {9, 0x00E5FFu, 0.95f},
                         {10, 0x00E5FFu, 0.95f}, {11, 0xBF00FFu, 1.1f}, {12, 0xBF00FFu, 1.1f},
                         {13, 0xFF3300u, 1.1f},  {14, 0xFF3300u, 1.1f}, {15, 0xFFF0AAu, 1.25f}};
  const Vector3 side{1, 0, 0}, up{0, 1, 0}, facing{0, 0, 1};
  for (const Case& c : kCases) {
    std::vector<GlowSprite> out;
    // The three offsets 0.5, 1 and 2 run along side, up and facing, so the origin (5, 60, 5) gives
    // (5.5, 61, 7). With size 0.4, level 7 has a radius of 0.95 × 0.4 × 0.72 = 0.2736.
    EmitGlowQuads(0.0, Vector3{5, 60, 5}, side, up, facing, out, c.level, 0.5f, 1.0f, 2.0f, 0.4f, 0.0f);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].colour, c.colour) << int(c.level);
    // At time 0 and phase 0 the flicker stands at 0.72.
    EXPECT_FLOAT_EQ(out[0].radius, c.k * 0.4f * 0.72f);
    EXPECT_FLOAT_EQ(out[0].intensity, 0.85f * 0.72f);
    EXPECT_FLOAT_EQ(out[0].x, 5.5f);
    EXPECT_FLOAT_EQ(out[0].y, 61.0f);
    EXPECT_FLOAT_EQ(out[0].z, 7.0f);
  }
  // Past 15 the colour cycles with the time.
  std::vector<GlowSprite> a, b;
  EmitGlowQuads(0.0, Vector3{}, side, up, facing, a, 16, 0, 0, 0, 1, 0);
  EmitGlowQuads(1.7, Vector3{}, side, up, facing, b, 16, 0, 0, 0, 1, 0);
  EXPECT_NE(a[0].colour, b[0].colour);
  // Only the sprite at time 0 has its radius checked, because the flicker is known to be 0.72
  // there. Level 16 keeps the size factor of level 15.
  EXPECT_FLOAT_EQ(a[0].radius, 1.25f * 0.72f);
}

TEST(GlowSprites, TheShieldGlowComesToTheFrontWhileBlockingAndLegsNeverGlow) {
  ItemStack shield, legs, plain;
  shield.id = legs.id = plain.id = 3;
  // A stack needs a count as well as a level to glow; the last case below has level 15 but is
  // empty and shows nothing.
  shield.count = legs.count = plain.count = 1;
  shield.level = legs.level = 9;
  plain.level = 6;
  EquipmentGlowInput in;
  in.yaw = 0.0f;  // facing +z, side +x
  in.offhand = &shield;
  in.helmet = &plain;  // 6 is not enough
  std::vector<GlowSprite> out;
  AddEquipmentGlows(in, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].x, -0.55f);
  EXPECT_FLOAT_EQ(out[0].y, 0.85f);
  EXPECT_FLOAT_EQ(out[0].z, 0.12f);
  in.blocking = true;
  // Glows are appended to the list, so it has to be emptied before each new count.
  out.clear();
  AddEquipmentGlows(in, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FLOAT_EQ(out[0].x, -0.28f);
  EXPECT_FLOAT_EQ(out[0].y, 1.1f);
  EXPECT_FLOAT_EQ(out[0].z, 0.4f);
  // Every glowing slot at once: 3 chest, 1 helmet, 2 boots, 1 shield and 7
  // wing rows; an empty stack with a high level shows nothing.
  ItemStack empty;
  empty.level = 15;
  // All the slots share one level 9 stack, since only the number of sprites per slot matters here.
  in.chest = in.helmet = in.boots = in.wings = &shield;
  out.clear();
  AddEquipmentGlows(in, out);
  EXPECT_EQ(out.size(), 14u);
  in.chest = in.helmet = in.boots = in.wings = in.offhand = &empty;
  out.clear();
  AddEquipmentGlows(in, out);
  EXPECT_TRUE(out.empty());
}

TEST(GlowSprites, PeersRareGearPulsesAtItsSlotsPhase) {
  ModelRegistry registry;
  CreatureType body;
  body.height = 2.0f;
  AvatarSnapshot peer;
  peer.valid = 1;
  peer.type = &body;
  peer.position = Vector3{3, 64, 3};
  peer.appearance.maxRarity = 3;
  // The other seven places stay null and have to be passed over.
  std::array<const AvatarSnapshot*, 8> peers{};
  peers[1] = &peer;  // slot 2
  std::vector<RarityGlow> scratch;
  std::vector<GlowSprite> out;
  AddRarityGlows(registry, 0.5f, nullptr, peers, scratch, out);
  ASSERT_EQ(out.size(), 1u);
  // The slot's phase is 2.6, so at 0.5 s the sine is taken of 1.1 + 2.6 = 3.7 and q is about
  // 0.235. That gives a brightness near 0.139 and a radius near 0.681.
  const float q = 0.5f * std::sin(2.2f * 0.5f + 2.6f) + 0.5f;
  EXPECT_FLOAT_EQ(out[0].intensity, 0.12f + 0.08f * q);
  EXPECT_FLOAT_EQ(out[0].radius, 0.7f * (0.95f + 0.1f * q));
  EXPECT_EQ(out[0].colour, 0xA855F7u);
  EXPECT_FLOAT_EQ(out[0].y, 64.0f + 1.2f);
}

// The squares of one drawn sprite: the three soft ones, then the core.
struct Square {
  float cx, cy, side;
  uint32_t colour;
};
// Every four vertices make one square, and the first and third are opposite corners: their mean is
// the centre and their difference in x the side. The height is not compared, and the colour is
// read from the first corner only.
std::vector<Square> SquaresOf(const UiBatch& batch) {
  std::vector<Square> out;
  for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
    const UiVertex& a = batch.vertices[i];
    const UiVertex& c = batch.vertices[i + 2];
    out.push_back(Square{0.5f * (a.x + c.x), 0.5f * (a.y + c.y), c.x - a.x, a.rgba});
  }
  return out;
}

// A camera over a flat world looking level along +z, with an 800 by 600 view. Sprites placed at x
// 16.5 and y 70.5 fall on the middle of the screen, so z alone sets their distance.
struct ScreenRig {
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  NullRenderDevice device;
  Camera camera;
  float matrix[16];
  UiBatch batch;
  GlowView view;
  ScreenRig() {
    camera.SetPosition(Vector3{16.5f, 70.5f, 16.5f});
    camera.yaw = 0.0f;
    camera.pitch = 0.0f;
    // The matrix is worked out from the camera's pose, so the position and angles must be set
    // first. The view takes its eye and field of view from the same camera, which keeps projected
    // centres and sizes in agreement.
    Camera::ViewProjection(matrix, camera, 800.0f / 600.0f);
    view.viewProjection = matrix;
    view.camera = camera.Position();
    view.fov = camera.fov;
    view.width = 800.0f;
    view.height = 600.0f;
  }
  // The batch is emptied first, so the squares returned belong to this call alone. Without a
  // world, null is passed and no block can hide a sprite.
  std::vector<Square> Draw(const std::vector<GlowSprite>& sprites, bool withWorld = true) {
    batch.Reset();
    DrawGlowSprites(sprites, view, withWorld ? world.get() : nullptr, batch);
    return SquaresOf(batch);
  }
};

TEST(GlowSprites, ASpriteIsThreeSoftSquaresAndACoreInTheInterfacesByteOrder) {
  ScreenRig rig;
  const GlowSprite g{16.5f, 70.5f, 26.5f, 0x102030u, 2.0f, 0.5f};
  const std::vector<Square> q = rig.Draw({g});
  ASSERT_EQ(q.size(), 4u);
  const float pixels = 600.0f / (2.0f * std::tan(0.5f * rig.camera.fov));
  // `pixels` is how many pixels one block covers at distance 1. The sprite has radius 2 and lies
  // 26.5 - 16.5 = 10 blocks ahead, and the four squares are fixed fractions of the result.
  const float S = pixels * 2.0f / 10.0f;
  const float sides[4] = {S * 1.25f, S * 0.95f, S * 0.65f, S * 0.22f};
  // Sprite colours are written red first, while the batch keeps red in the lowest byte and opacity
  // in the highest, so 0x102030 turns into 0x302010. The core is a near white instead of the
  // sprite's own colour.
  const uint32_t colours[4] = {18u << 24 | 0x302010u, 27u << 24 | 0x302010u, 55u << 24 | 0x302010u,
                               115u << 24 | 0xe6ffffu};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(q[i].cx, 400.0f, 0.01f);
    EXPECT_NEAR(q[i].cy, 300.0f, 0.01f);
    EXPECT_NEAR(q[i].side, sides[i], 1e-3f) << i;
    EXPECT_EQ(q[i].colour, colours[i]) << i;
  }
}

TEST(GlowSprites, BehindTheCameraTooNearOrBehindABlockNothingShows) {
  ScreenRig rig;
  // A stone block across the view, its near face at z = 20.
  rig.world->EditBlock(16, 70, 20, block::kStone, rig.device);
  struct Case {
    float z;
    bool shows;
  };
  // The eye is at z 16.5 and the block fills z 20 to 21. The small allowance past its near face
  // keeps a glow that sits on a surface from being swallowed by that surface.
  const Case kCases[] = {
      {10.0f, false},  // behind the camera
      {16.7f, false},  // 0.2 away: nearer than 0.3
      {19.0f, true},   // before the block
      {20.2f, true},   // 0.2 past the face it sits on
      {20.5f, false},  // deeper in the block
      {23.0f, false},  // behind it
  };
  for (const Case& c : kCases) {
    const GlowSprite g{16.5f, 70.5f, c.z, 0xffffffu, 1.0f, 1.0f};
    EXPECT_EQ(rig.Draw({g}).size(), c.shows ? 4u : 0u) << c.z;
  }
  // Without a world nothing hides it.
  const GlowSprite deep{16.5f, 70.5f, 23.0f, 0xffffffu, 1.0f, 1.0f};
  // This is the same spot that was hidden in the last case above, so the four squares show that
  // the world's blocks were what hid it.
  EXPECT_EQ(rig.Draw({deep}, false).size(), 4u);
}

// The minimum applies to the base size, before the fractions of the four squares. The outermost is
// then 4 × 1.25 = 5 pixels wide, and the core 4 × 0.22 = 0.88, which is less than four.
TEST(GlowSprites, AFarSpriteNeverShrinksBelowFourPixels) {
  ScreenRig rig;
  const GlowSprite far{16.5f, 70.5f, 16.5f + 900.0f, 0xffffffu, 0.1f, 1.0f};
  const std::vector<Square> q = rig.Draw({far}, false);
  ASSERT_EQ(q.size(), 4u);
  EXPECT_NEAR(q[0].side, 4.0f * 1.25f, 1e-4f);
  EXPECT_NEAR(q[3].side, 4.0f * 0.22f, 1e-4f);
}

TEST(GlowSprites, InFirstPersonTheHerosGearDoesNotGlow) {
  test::HandRig rig;
  SessionState& s = rig.S();
  ItemStack& chest = s.inventory.equipment[static_cast<size_t>(EquipPosition::Chest)];
  chest.id = rig.AddItem("coraza");
  chest.count = 1;
  chest.level = 12;
  // The highest worn level is set by hand beside the stack's own level. The last step lowers only
  // this figure, and the glows vanish although the chest piece is still level 12.
  s.heroStats.derived.equipment.maxLevel = 12;
  // A camera placed exactly at the eye is what counts as first person here.
  s.view.camera.SetPosition(s.view.eyePosition);
  DrawGlows(s);
  EXPECT_TRUE(s.glows.sprites.empty());
  // Pulled back behind the hero, the chest shows its three glows.
  s.view.camera.SetPosition(Vector3{16.5f, 67.6f, 12.5f});
  DrawGlows(s);
  ASSERT_EQ(s.glows.sprites.size(), 3u);
  EXPECT_EQ(s.glows.sprites[0].colour, 0xBF00FFu);
  // Up to 6 the set does not glow at all.
  s.heroStats.derived.equipment.maxLevel = 6;
  DrawGlows(s);
  // Three sprites were there after the previous call, so an empty list also shows that it is
  // rebuilt on each call rather than added to.
  EXPECT_TRUE(s.glows.sprites.empty());
}

TEST(GlowSprites, InFirstPersonTheHeroSparksNotAndSavesNoBurst) {
  test::HandRig rig;
  SessionState& s = rig.S();
  ModelRegistry registry;
  CreatureType body;
  body.height = 1.8f;
  s.app.models = &registry;
  registry.local.snapshot.valid = 1;
  registry.local.snapshot.type = &body;
  registry.local.snapshot.appearance.maxRarity = 5;
  s.time.simDtF = 0.05f;
  registry.local.visible = 1;
  EmitRaritySparks(s);
  // 14 sparks a second for 0.05 s: none yet, 0.7 of one saved up.
  EXPECT_TRUE(s.debris.raritySparks.sparks.empty());
  // The fraction of a spark is carried over between calls, otherwise short steps would never
  // produce one. The second call brings the total to 1.4, which releases a single spark.
  EXPECT_NEAR(s.debris.raritySparks.local.gear, 0.7f, 1e-5f);
  EmitRaritySparks(s);
  EXPECT_EQ(s.debris.raritySparks.sparks.size(), 1u);
  // Hiding the hero must clear what was saved up for both gear and weapon, so that nothing bursts
  // out when he comes into view again.
  registry.local.visible = 0;
  EmitRaritySparks(s);
  EXPECT_EQ(s.debris.raritySparks.local.gear, 0.0f);
  EXPECT_EQ(s.debris.raritySparks.local.weapon, 0.0f);
  // The registry is declared after the rig and so is destroyed before it; clearing the pointer
  // keeps the session from holding the address of a dead object.
  s.app.models = nullptr;
}

}  // namespace
