/*
 * Gathers everything that glows into one flat list of sprites and paints each as a stack of flat
 * squares on the screen. The Add functions only append, so CollectGlowSprites clears the session's
 * list first, and the order of its calls is the order of drawing. DrawGlows then projects the
 * sprites, drops those hidden by blocks and flushes the batch. The horde eyes also feed the
 * frame's point lights, so changing their radius or intensity changes the lighting too. The rarity
 * sparks are separate and advance with simulation time.
 */
#include "session/draw/glows.h"

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/draw.h"
#include "app/window.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_stack.h"
#include "creatures/creature_system.h"
#include "effects/effects_system.h"
#include "models/avatar_records.h"
#include "models/model_registry.h"
#include "render/ui_flush.h"
#include "session/session_state.h"
#include "session/support/item_slots.h"
#include "world/raycast.h"
#include "core/vector_math.h"
#include "session/session_content.h"

namespace game {

namespace {

// A creature's frost: blue-white, stronger the longer it stays frozen.
constexpr uint32_t kFrostColour = 0x8fd8ffu;
// Elites glow red, champions gold.
constexpr uint32_t kRankColours[2] = {0xff5a3au, 0xffd040u};
// Written 0xRRGGBB like the other sprite colours; UiColour swaps the bytes when drawing. Only
// kGlowCore is already in the batch's order.
constexpr uint32_t kHordeEyeColour = 0xff2a1au;
// Kept squared so that it compares with a squared distance and no root is needed.
constexpr float kHordeEyeRangeSq = 96.0f * 96.0f;

// Creature shots of kinds 4..8: nature, shadow, lightning, fire and ice.
constexpr uint32_t kShotColours[5] = {0x8ae04au, 0xb060ffu, 0x9cc8ffu, 0xff8a30u, 0x9ae8ffu};

// Spells in flight glow this big and this bright.
constexpr float kMovingEffectRadius = 1.2f;
constexpr float kMovingEffectIntensity = 0.7f;

// The hottest part of a glow: a pale yellow-white core (0xAABBGGRR without
// its alpha).
constexpr uint32_t kGlowCore = 0xe6ffffu;

// AddCreatureGlows uses this to hold back the frost glow: a creature both frozen and burning shows
// no blue.
bool IsBurning(const CombatStats& stats) { return stats.dotSeconds > 0.0f && stats.dotKind == DamageKind::Fire; }

void Push(std::vector<GlowSprite>& out, const Vector3& at, uint32_t colour, float radius, float intensity) {
  out.push_back(GlowSprite{at.x, at.y, at.z, colour, radius, intensity});
}

// 0x00RRGGBB to the interface's byte order with an alpha.
uint32_t UiColour(uint32_t rgb, uint32_t alpha) {
  // Red and blue change places while green stays: 0xff8a30 with alpha 0x80 becomes 0x80308aff.
  return alpha << 24 | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

// An alpha byte, truncated; out-of-range values are held to the byte.
uint32_t ClampedAlpha(float value) { return value > 0.0f ? static_cast<uint32_t>(std::min(value, 255.0f)) : 0u; }

void FillCentred(UiBatch& batch, uint32_t colour, float x, float y, float side) {
  batch.FillRectUnchecked(colour, x - 0.5f * side, y - 0.5f * side, side, side);
}

// One row of the equipment glow: where on the body, how big and at which
// phase of the flicker.
struct GearGlowRow {
  float a, b, c;  // along side, up and facing
  float size;
  float phase;
};
// Offsets are in world units from the wearer's origin. Paired rows mirror the first number for
// left and right, and their phases differ so that the spots do not flicker in step.
constexpr GearGlowRow kChestRows[] = {
    {0.0f, 0.95f, 0.25f, 0.4f, 0.0f}, {0.45f, 1.15f, -0.05f, 0.45f, 1.8f}, {-0.45f, 1.15f, -0.05f, 0.45f, 3.6f}};
constexpr GearGlowRow kHelmetRows[] = {{0.0f, 1.55f, 0.28f, 0.38f, 2.5f}};
constexpr GearGlowRow kBootsRows[] = {{0.22f, 0.25f, 0.08f, 0.32f, 4.2f}, {-0.22f, 0.25f, 0.08f, 0.32f, 5.5f}};
constexpr GearGlowRow kShieldRaisedRows[] = {{-0.28f, 1.1f, 0.4f, 0.42f, 2.7f}};
constexpr GearGlowRow kShieldLoweredRows[] = {{-0.55f, 0.85f, 0.12f, 0.42f, 2.7f}};
constexpr GearGlowRow kWingsRows[] = {{1.25f, 1.75f, -0.35f, 0.5f, 0.8f}, {-1.25f, 1.75f, -0.35f, 0.5f, 2.9f},
                                      {1.4f, 1.25f, -0.4f, 0.42f, 2.0f},  {-1.4f, 1.25f, -0.4f, 0.42f, 4.1f},
                                      {0.95f, 0.7f, -0.45f, 0.38f, 3.4f}, {-0.95f, 0.7f, -0.45f, 0.38f, 5.2f},
                                      {0.0f, 1.25f, -0.4f, 0.42f, 1.2f}};

template <size_t N>
void EmitGearRows(const EquipmentGlowInput& in, const ItemStack* stack, const GearGlowRow (&rows)[N],
                  const Vector3& side, const Vector3& up, const Vector3& facing, std::vector<GlowSprite>& out) {
  // Gear starts to glow at level 7. AddHeroEquipmentGlows leaves early on the same limit, so the
  // two must change together.
  if (stack == nullptr || stack->IsEmpty() || stack->level <= 6) return;
  for (const GearGlowRow& r : rows)
    EmitGlowQuads(in.time, in.origin, side, up, facing, out, stack->level, r.a, r.b, r.c, r.size, r.phase);
}

}  // namespace

// Makes one sprite at origin + a * side + b * up + c * facing. The level is not checked against a
// minimum here: anything up to 8 comes out gold, and it is EmitGearRows that holds back low
// levels.
void EmitGlowQuads(double time, const Vector3& origin, const Vector3& side, const Vector3& up, const Vector3& facing,
                   std::vector<GlowSprite>& out, uint8_t level, float a, float b, float c, float size, float phase) {
  const auto t = static_cast<float>(time);
  // Runs between 0.44 and 1 and scales both size and brightness. A level 7 row of size 0.4 swells
  // from about 0.17 to 0.38, with its intensity peaking at 0.85.
  const float p = 0.72f + 0.28f * std::sin(5.2f * t + phase);
  uint32_t colour;
  float k;
  if (level <= 8) {
    colour = 0xFFD700u, k = 0.95f;  // gold
  } else if (level <= 10) {
    colour = 0x00E5FFu, k = 0.95f;  // cyan
  } else if (level <= 12) {
    colour = 0xBF00FFu, k = 1.1f;  // purple
  } else if (level <= 14) {
    colour = 0xFF3300u, k = 1.1f;  // red-orange
  } else if (level == 15) {
    colour = 0xFFF0AAu, k = 1.25f;  // pale yellow
  } else {
    // From level 16 the colour follows the time alone, not the phase, so all rows of such gear
    // share one hue at a given moment.
    colour = RainbowColor(t), k = 1.25f;
  }
  const Vector3 at{origin.x + side.x * a + up.x * b + facing.x * c, origin.y + side.y * a + up.y * b + facing.y * c,
                   origin.z + side.z * a + up.z * b + facing.z * c};
  Push(out, at, colour, k * size * p, 0.85f * p);
}

void AddCreatureGlows(const CreatureSystem& creatures, const std::vector<CreatureType>& types, const Vector3& camera,
                      std::vector<GlowSprite>& out) {
  const std::vector<Creature>& list = creatures.creatures;
  for (size_t i = 0; i < list.size(); ++i) {
    const Creature& c = list[i];
    // The type index has to be checked before the table is read below.
    if (!c.active || c.typeIndex >= types.size()) continue;
    const CreatureType& type = types[c.typeIndex];
    const CombatStats& stats = c.stats;
    const float body = std::max(type.height, type.width);
    // Intensity grows with the frozen time left: one second gives 0.55, and from 2.25 seconds it
    // stays at 0.8.
    if (stats.frozenSeconds > 0.0f && !IsBurning(stats))
      Push(out, Vector3{c.body.position.x, c.body.position.y + 0.5f * type.height, c.body.position.z}, kFrostColour,
           1.6f * body, std::min(0.35f + 0.2f * stats.frozenSeconds, 0.8f));
    const float clock = c.anim.time;
    const float index = static_cast<float>(i);
    // Only these two ranks have an entry in the colour table, which is read at rank - 3. The pulse
    // moves the intensity between 0.25 and 0.45, and the list index shifts it so that neighbours
    // do not pulse together.
    if (stats.rank == 3 || stats.rank == 4) {
      const float s = c.scale;
      Push(out, Vector3{c.body.position.x, c.body.position.y + 0.55f * type.height * s, c.body.position.z},
           kRankColours[stats.rank - 3], 1.7f * body * s,
           0.25f + 0.2f * (0.5f + 0.5f * std::sin(index + 2.4f * clock)));
    }
    if (type.haloSize > 0.0f) {
      const float dx = c.body.position.x - camera.x, dy = c.body.position.y - camera.y,
                  dz = c.body.position.z - camera.z;
      // Skips only the halo, because the halo is the last glow in the loop; a glow added below
      // this line would be cut off by the type's draw distance too.
      if (dx * dx + dy * dy + dz * dz > type.drawDistance * type.drawDistance) continue;
      // Goes from 0 to 1, and squaring it below keeps the halo dim for longer than it is bright:
      // the middle value 0.5 gives an intensity of about 0.44, not 0.63.
      const float p = 0.5f + 0.5f * std::sin(2.399f * index + kTwoPi * type.haloPulse * clock);
      Push(out, Vector3{c.body.position.x, c.body.position.y + 1.5f * type.voxelSize, c.body.position.z},
           type.haloColor, type.haloSize, 0.25f + 0.75f * p * p);
    }
  }
}

void AddShotGlows(const std::vector<CreatureProjectile>& shots, std::vector<GlowSprite>& out) {
  for (const CreatureProjectile& shot : shots) {
    // Keeps the index kind - 4 within the five colours.
    if (shot.kind < 4 || shot.kind > 8) continue;
    const uint32_t colour = kShotColours[shot.kind - 4];
    if (colour == 0) continue;
    Push(out, shot.position, colour, 1.4f, 0.8f);
  }
}

void AddHordeEyeGlows(const std::vector<HordeUnit>& units, const std::vector<CreatureType>& types,
                      const Vector3& camera, bool crimsonMoon, float time, std::vector<GlowSprite>& out) {
  if (!crimsonMoon) return;
  for (const HordeUnit& u : units) {
    // The type index is signed, so the negative case is ruled out before the cast to size_t, which
    // would turn it into a huge number.
    if (u.removed || u.typeIndex < 0 || static_cast<size_t>(u.typeIndex) >= types.size() ||
        !types[static_cast<size_t>(u.typeIndex)].isUnique)
      continue;
    const float dx = u.position.x - camera.x, dy = u.position.y - camera.y, dz = u.position.z - camera.z;
    if (dx * dx + dy * dy + dz * dz > kHordeEyeRangeSq) continue;
    // At yaw 0 the unit faces +z. The head point then lies 0.45 widths ahead at 82% of the height,
    // and the two eyes sit 0.17 widths to either side along x.
    const float sinYaw = std::sin(u.yaw), cosYaw = std::cos(u.yaw);
    const Vector3 head{u.position.x + 0.45f * u.width * sinYaw, u.position.y + 0.82f * u.height,
                       u.position.z + 0.45f * u.width * cosYaw};
    const float apart = 0.17f * u.width;
    // Each unit blinks at its own phase: its id's bits as a number.
    const float phase = static_cast<float>(static_cast<uint32_t>(u.id));
    const float intensity = 0.75f + 0.25f * std::sin(3.0f * time + phase);
    // The floor of 0.25 takes over for units narrower than about 1.8, so small units still have
    // visible eyes.
    const float radius = std::max(0.14f * u.width, 0.25f);
    for (const float side : {1.0f, -1.0f})
      Push(out, Vector3{head.x + side * apart * cosYaw, head.y, head.z - side * apart * sinYaw}, kHordeEyeColour,
           radius, intensity);
  }
}

void AddMovingEffectGlows(const EffectsSystem& effects, std::vector<GlowSprite>& out) {
  for (const MovingEffect& e : effects.movingEffects)
    Push(out, e.position, ElementColour(SpellElement(e.kind)), kMovingEffectRadius, kMovingEffectIntensity);
}

void AddEquipmentGlows(const EquipmentGlowInput& in, std::vector<GlowSprite>& out) {
  // Builds level axes from the yaw alone: yaw 0 faces +z with the side along +x. Pitch plays no
  // part, so looking up or down does not tilt the glows off the body.
  const float s = std::sin(in.yaw), c = std::cos(in.yaw);
  const Vector3 facing{s, 0.0f, c};
  const Vector3 side{c, 0.0f, -s};
  const Vector3 up{0.0f, 1.0f, 0.0f};
  EmitGearRows(in, in.chest, kChestRows, side, up, facing, out);
  EmitGearRows(in, in.helmet, kHelmetRows, side, up, facing, out);
  EmitGearRows(in, in.boots, kBootsRows, side, up, facing, out);
  // Blocking moves the offhand spot forward, from 0.12 to 0.4, and closer to the middle of the
  // body.
  if (in.blocking)
    EmitGearRows(in, in.offhand, kShieldRaisedRows, side, up, facing, out);
  else
    EmitGearRows(in, in.offhand, kShieldLoweredRows, side, up, facing, out);
  EmitGearRows(in, in.wings, kWingsRows, side, up, facing, out);
}

void AddRarityGlows(const ModelRegistry& registry, float clock, const AvatarSnapshot* local,
                    const std::array<const AvatarSnapshot*, 8>& peers, std::vector<RarityGlow>& scratch,
                    std::vector<GlowSprite>& out) {
  // The context refers to this list, so the weapon glows gather here first and are turned into
  // sprites at the end. The caller owns it, which lets its memory serve again next frame.
  scratch.clear();
  const RarityGlowContext context{registry, clock, scratch};
  if (local != nullptr) AddWeaponRarityGlow(context, *local, 0.0f);
  // The offset comes from the slot number, not from a count of the peers present, so a peer's
  // offset stays the same when another slot empties. The first slot gets 1.3, the second 2.6, and
  // the local figure 0.
  for (size_t k = 0; k < peers.size(); ++k)
    if (peers[k] != nullptr) AddWeaponRarityGlow(context, *peers[k], 1.3f * static_cast<float>(k + 1));
  for (const RarityGlow& g : scratch) Push(out, g.position, g.colour, g.size, g.intensity);
}

void DrawGlowSprites(const std::vector<GlowSprite>& sprites, const GlowView& view, const World* world, UiBatch& batch) {
  if (view.viewProjection == nullptr || !(view.height > 0.0f) || !(view.width > 0.0f)) return;
  // Pixels covered by one world unit at distance 1. With a height of 1080 and a field of view of
  // 90 degrees this is 540, so a radius of 1.2 seen from 10 away gives about 65 pixels.
  const float pixelScale = view.height / (2.0f * std::tan(0.5f * view.fov));
  BlockRayHit hit;
  for (const GlowSprite& g : sprites) {
    float sx = 0.0f, sy = 0.0f;
    if (!ProjectToScreen(view.viewProjection, g.x, g.y, g.z, view.width, view.height, sx, sy)) continue;
    const Vector3 to{g.x - view.camera.x, g.y - view.camera.y, g.z - view.camera.z};
    const float d = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    // Drops glows right at the eye, which would fill the screen, and keeps the divisions by d
    // below away from zero.
    if (d < 0.3f) continue;
    // Comes after the cheaper tests, as it costs one ray per sprite. Without a world nothing can
    // hide a glow.
    if (world != nullptr) {
      const Vector3 direction{to.x / d, to.y / d, to.z / d};
      // The ray is only as long as the distance to the glow. For a glow 10 away, a face at 9.8
      // still lets it show, while one at 9.5 hides it.
      RaycastBlocks(hit, *world, view.camera, direction, d);
      // A glow just behind the face it sits on (a halo on a head against a
      // wall) still shows; one deeper inside or behind the block does not.
      if (hit.hit && d - 0.25f > hit.distance) continue;
    }
    // The floor of 4 pixels keeps distant glows from shrinking to nothing.
    const float S = std::max(4.0f, pixelScale * g.radius / d);
    // Goes from the widest square to the narrowest so that the brighter ones lie on top. At
    // intensity 0.8 the sides are 1.25, 0.95 and 0.65 times S with alphas 29, 44 and 88, and the
    // core below gets 184.
    for (int j = 3; j >= 1; --j) {
      const uint32_t alpha = ClampedAlpha(g.intensity * 110.0f / static_cast<float>(j));
      FillCentred(batch, UiColour(g.colour, alpha), sx, sy, S * (0.35f + 0.3f * static_cast<float>(j)));
    }
    FillCentred(batch, ClampedAlpha(230.0f * g.intensity) << 24 | kGlowCore, sx, sy, 0.22f * S);
  }
}

namespace {

// The camera stands away from the eye: the hero's own figure is seen.
bool ThirdPersonView(const SessionState& s) {
  // Judged by distance rather than by a camera mode, so a camera that comes within 1.2 of the eye
  // counts as first person.
  const Vector3 c = s.view.camera.Position(), e = s.view.eyePosition;
  const float dx = c.x - e.x, dy = c.y - e.y, dz = c.z - e.z;
  return dx * dx + dy * dy + dz * dz > 1.2f * 1.2f;
}

void AddHeroEquipmentGlows(const SessionState& s, std::vector<GlowSprite>& out) {
  if (s.heroStats.derived.equipment.maxLevel <= 6 || !ThirdPersonView(s)) return;
  const MotionBody& body = s.hero.body;
  const auto& worn = s.inventory.equipment;
  // Hands out pointers into the session's inventory, not copies; they serve only for the call
  // below, within this frame.
  auto at = [&worn](EquipPosition p) { return &worn[static_cast<size_t>(p)]; };
  EquipmentGlowInput in;
  in.time = s.time.sessionSeconds;
  in.origin = Vector3{body.position.x, body.position.y + body.bobOffset, body.position.z};
  // The glows turn with the camera's yaw, so they follow the view direction.
  in.yaw = s.view.camera.yaw;
  in.blocking = s.platform.window != nullptr && s.platform.window->rightDown;
  in.helmet = at(EquipPosition::Helmet);
  in.chest = at(EquipPosition::Chest);
  in.boots = at(EquipPosition::Boots);
  in.offhand = at(EquipPosition::Offhand);
  in.wings = at(EquipPosition::Wings);
  AddEquipmentGlows(in, out);
}

// Every glow of the frame, in the order they are drawn.
void CollectGlowSprites(SessionState& s) {
  std::vector<GlowSprite>& out = s.glows.sprites;
  out.clear();
  const auto t = static_cast<float>(s.time.sessionSeconds);
  const Vector3 camera = s.view.camera.Position();
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  // Without the creature types only the creature and horde glows are left out; shots, spells and
  // gear need no type table.
  if (types != nullptr) AddCreatureGlows(s.creatures, *types, camera, out);
  AddShotGlows(s.creatures.projectiles, out);
  if (types != nullptr) AddHordeEyeGlows(s.creatures.hordes.units, *types, camera, s.sky.crimsonMoonUp, t, out);
  AddMovingEffectGlows(s.effects.local, out);
  AddMovingEffectGlows(s.effects.remote, out);
  if (const ModelRegistry* models = s.app.models) {
    // Null while the hero's figure is hidden, so his weapon's glow does not float in front of a
    // first-person view.
    const AvatarSnapshot* hero = models->local.visible ? &models->local.snapshot : nullptr;
    // Other players' figures glow once the LAN draws them.
    AddRarityGlows(*models, t, hero, {}, s.debris.rarityGlows, out);
  }
  AddHeroEquipmentGlows(s, out);
}

}  // namespace

void DrawGlows(SessionState& s) {
  // Runs before the checks below, so the session's sprite list is renewed even in a frame that
  // cannot draw it.
  CollectGlowSprites(s);
  UiBatch* batch = s.platform.glow;
  const PlatformWindow* window = s.platform.window;
  if (batch == nullptr || window == nullptr || s.platform.device == nullptr) return;
  batch->Reset();
  batch->scale = 1.0f;  // the glows are laid out in pixels
  GlowView view;
  view.viewProjection = s.view.viewProjection;
  view.camera = s.view.camera.Position();
  view.fov = s.view.camera.fov;
  view.width = static_cast<float>(window->width);
  view.height = static_cast<float>(window->height);
  DrawGlowSprites(s.glows.sprites, view, s.world.world.get(), *batch);
  FlushUiBatch(*batch, s.platform.device);
}

void EmitRaritySparks(SessionState& s) {
  RaritySparkState& sparks = s.debris.raritySparks;
  const float dt = s.time.simDtF;
  if (const ModelRegistry* models = s.app.models) {
    const RaritySparkContext context{*models, sparks, dt};
    // In first person the hero's own figure is not seen: no sparks, and no
    // fraction saved up for a burst when the camera pulls back.
    if (models->local.visible)
      EmitWeaponRaritySparks(context, models->local.snapshot, sparks.local);
    else
      sparks.local = SparkAccumulators{};
  }
  // Outside the test for models, so sparks already in flight are stepped even when no new ones can
  // be made.
  StepRaritySparks(sparks, dt);
}

}  // namespace game
