#pragma once

// Glow sprites: points of light in the world (frozen and high-ranked
// creatures, creature halos, glowing shots, the eyes of horde units under
// the Crimson Moon, spells in flight, rare weapons and gear, a highly
// upgraded set) drawn after the 3-D passes as a few soft screen-space
// squares in one interface batch, so they cost no 3-D draw. A glow behind
// a block is hidden: each visible sprite casts one voxel ray from the eye.
//
// The list is rebuilt every frame; only its storage is kept.

#include <array>
#include <cstdint>
#include <vector>

#include "content/creature_defs/creature_type.h"
#include "core/vector.h"
#include "models/rarity_glow.h"

namespace game {

struct SessionState;
struct CreatureSystem;
struct CreatureProjectile;
struct HordeUnit;
struct EffectsSystem;
struct World;
struct UiBatch;
struct ItemStack;
struct AvatarSnapshot;

struct GlowSprite {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  uint32_t colour = 0;     // 0x00RRGGBB
  float radius = 0.0f;     // world units
  float intensity = 0.0f;  // 0..1
};

// The session's glows of the frame.
struct SessionGlows {
  std::vector<GlowSprite> sprites;
};

// One upgraded gear glow at origin + a·side + b·up + c·facing, coloured by
// the upgrade level and flickering with the time and the phase.
void EmitGlowQuads(double time, const Vector3& origin, const Vector3& side, const Vector3& up, const Vector3& facing,
                   std::vector<GlowSprite>& out, uint8_t level, float a, float b, float c, float size, float phase);

// Frost, rank and halo glows of the active creatures; halos only within
// their type's draw distance of the camera.
void AddCreatureGlows(const CreatureSystem& creatures, const std::vector<CreatureType>& types, const Vector3& camera,
                      std::vector<GlowSprite>& out);
// The coloured shots of creatures (kinds 4..8).
void AddShotGlows(const std::vector<CreatureProjectile>& shots, std::vector<GlowSprite>& out);
// Two red eyes on every unique horde unit within 96 blocks, only while the
// Crimson Moon is up.
void AddHordeEyeGlows(const std::vector<HordeUnit>& units, const std::vector<CreatureType>& types,
                      const Vector3& camera, bool crimsonMoon, float time, std::vector<GlowSprite>& out);
// One glow on every spell in flight, in its element's colour.
void AddMovingEffectGlows(const EffectsSystem& effects, std::vector<GlowSprite>& out);

// The worn gear of a hero upgraded past 6, as the equipment glow sees it.
struct EquipmentGlowInput {
  double time = 0.0;
  Vector3 origin;  // the body's position raised by its bob
  float yaw = 0.0f;
  bool blocking = false;  // the right button held: the shield comes to the front
  const ItemStack* helmet = nullptr;
  const ItemStack* chest = nullptr;
  const ItemStack* boots = nullptr;
  const ItemStack* offhand = nullptr;
  const ItemStack* wings = nullptr;
};
void AddEquipmentGlows(const EquipmentGlowInput& input, std::vector<GlowSprite>& out);

// The rare weapon and gear halos of the drawn heroes: the local one when it
// was drawn in third person (phase 0), then the LAN slots 1..8 (phase 1.3·k).
void AddRarityGlows(const ModelRegistry& registry, float clock, const AvatarSnapshot* local,
                    const std::array<const AvatarSnapshot*, 8>& peers, std::vector<RarityGlow>& scratch,
                    std::vector<GlowSprite>& out);

// Where the sprites are seen from and onto what size of window.
struct GlowView {
  const float* viewProjection = nullptr;
  Vector3 camera;
  float fov = 1.2217305f;  // vertical, radians
  float width = 0.0f;      // pixels
  float height = 0.0f;
};
// The squares of every sprite in front of the camera, nearer than nothing
// at 0.3 and not hidden by a block (a sprite up to 0.25 behind the block a
// ray meets still shows); the world may be null (nothing hides then).
void DrawGlowSprites(const std::vector<GlowSprite>& sprites, const GlowView& view, const World* world, UiBatch& batch);

// The frame's glows: collected from every source and drawn into the glow
// batch, which is flushed to the device.
void DrawGlows(SessionState& state);

// The frame's sparks of rare weapons and gear: emitted from the heroes as
// they were drawn, then aged and moved by the simulation's time.
void EmitRaritySparks(SessionState& state);

}  // namespace game
