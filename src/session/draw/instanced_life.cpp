/*
 * Gathers fish, fauna, dropped items and warm-air particles into instance lists and draws each
 * list that has something in it with one call. DrawAmbientLife and DrawThermalWisps are the ways
 * in for drawing and do nothing without a device; the Fill functions only build lists. The lists
 * belong to the session and are cleared rather than freed, so they keep their storage. A dropped
 * item is drawn as a cube or as a sculpted model, and both paths ask DrawnAsSculptedModel so that
 * they cannot both take it.
 */
#include "session/draw/instanced_life.h"

#include <algorithm>
#include <bitset>
#include <cmath>

#include "app/settings.h"
#include "content/items/item_content.h"
#include "creatures/view_frustum.h"
#include "core/matrix4.h"
#include "models/model_registry.h"
#include "models/sculpted_weapons.h"
#include "player/ground_items.h"
#include "player/thermals.h"
#include "render/device.h"
#include "render/terrain_pass.h"
#include "session/draw/hud_header.h"
#include "session/session_state.h"
#include "world/light.h"

namespace game {

namespace {

// The cube's underside hovers between 0.12 - 0.08 = 0.04 and 0.20 above the item's position, so
// the bob never dips below it. At 3 radians a second one bob takes about 2.1 s.
constexpr float kGroundItemEdge = 0.3f;
constexpr float kGroundItemLift = 0.12f;
constexpr float kGroundItemBob = 0.08f;
constexpr float kGroundItemBobRate = 3.0f;
constexpr size_t kThermalLooks = 4;
constexpr float kGlowingOffset = 64.0f;  // w at or below -64: emissive, edge -w - 64
// A sculpted weapon on the ground: its longest side at most this long (and
// never bigger than in the hand), turning slowly as it bobs.
constexpr float kSculptedGroundLength = 0.8f;
constexpr float kSculptedGroundVoxel = 1.0f / 16.0f;
constexpr float kSculptedGroundTurn = 0.8f;  // radians a second

// Without settings the animals are shown, as 2 is above the 0 that turns them off.
int32_t CritterSetting(const SessionState& s) {
  return s.app.settings != nullptr ? s.app.settings->settings.critters : 2;
}

// The small animals of each kind, but not those wholly inside a section the
// terrain pass found hidden nor those wholly outside the view: the rasteriser
// would shade every vertex of them only to clip it away.
template <size_t N>
void DrawSwarms(IRenderDevice& device, const MeshHandle (&meshes)[N], std::array<std::vector<SwarmInstance>, N>& lists,
                const HiddenSections& hidden, const Frustum& view) {
  for (size_t k = 0; k < N; ++k) {
    std::vector<SwarmInstance>& list = lists[k];
    // Both filters shorten the list in place, so it has to be collected anew before each call. The
    // view test includes the animal's radius, which keeps those that are only partly outside.
    DropHiddenAnimals(list, hidden);
    std::erase_if(list, [&](const SwarmInstance& m) { return view.Culls(Vector3{m.x, m.y, m.z}, SwarmRadius(m)); });
    if (list.empty() || meshes[k].indexCount == 0) continue;
    device.DrawSwarm(meshes[k], list.data(), static_cast<uint32_t>(list.size()));
  }
}

void DrawBlockLists(IRenderDevice& device, const std::array<MeshHandle, kDebrisBlockCount>& meshes,
                    const BlockInstanceLists& lists) {
  // Starts at 1, so whatever was gathered under colour 0 is not drawn.
  for (size_t b = 1; b < lists.size(); ++b) {
    const std::vector<SpriteInstance>& list = lists[b];
    if (list.empty() || meshes[b].indexCount == 0) continue;
    // The device reads the list as bare floats, so SpriteInstance must hold nothing else and keep
    // their order.
    device.DrawMeshInstanced(meshes[b], reinterpret_cast<const float*>(list.data()), static_cast<uint32_t>(list.size()),
                             0.0f);
  }
}

// How much of a warm-air particle shows: faded in over the start of its
// climb, out over its last quarter (at least half a block) and to nothing
// as it comes within a block of the eye.
float ThermalScale(const ThermalParticle& p, const Vector3& at, const Vector3& camera) {
  // Starts at 0.3 of its size and is full at a rise of 0.42, where 0.42 / 0.6 + 0.3 = 1.
  const float in = std::min(1.0f, p.rise / 0.6f + 0.3f);
  // With a maxRise of 4 the fade takes the last block, so a rise of 3.5 gives 0.5. The lower limit
  // of 0.5 also keeps the divisor above zero when maxRise is 0.
  float out = std::min(1.0f, (p.maxRise - p.rise) / std::max(0.5f, 0.25f * p.maxRise));
  // A particle past its maxRise comes out negative here and must not end up with a negative size.
  if (!(out > 0.0f)) out = 0.0f;
  const float dx = at.x - camera.x, dy = at.y - camera.y, dz = at.z - camera.z;
  const float d2 = dx * dx + dy * dy + dz * dz;
  // Rises from 0 at one block to 1 at three, with 0.5 at two; from three blocks on (9 squared) the
  // root is spared.
  const float near = d2 >= 9.0f ? 1.0f : std::max(0.0f, 0.5f * (std::sqrt(d2) - 1.0f));
  return p.size * in * out * near;
}

}  // namespace

// The one test that splits the dropped items: FillGroundItemInstances leaves out what it accepts
// and DrawSculptedGroundItems draws only that. Changing it for one side alone would show an item
// twice or not at all.
bool DrawnAsSculptedModel(const GroundItem& g, const ModelRegistry* models) {
  return models != nullptr && !g.stack.sculpt.empty() && models->IsModel(models->ItemModelFor(g.id).modelId);
}

namespace {

// The dropped sculpted weapons, each as its variant model standing on its
// box's centre, lit by the light where it lies.
void DrawSculptedGroundItems(SessionState& s, IRenderDevice& device) {
  ModelRegistry* models = s.app.models;
  if (models == nullptr) return;
  // Kept outside the loop so one buffer serves all the items.
  std::vector<SculptVoxel> voxels;
  for (const GroundItem& g : s.groundItems.items) {
    if (!DrawnAsSculptedModel(g, models)) continue;
    DecodeSculptVoxels(g.stack.sculpt, voxels);
    ItemModelRow row;
    SculptedModelFor(row, s.sculpting.cache, *models, &device, models->ItemModelFor(g.id), voxels);
    // The test above was about the item's base model; this one is about the variant, and must pass
    // before its id is used as an index.
    if (!models->IsModel(row.modelId)) continue;
    const VoxelModel& m = models->entries[row.modelId].model;
    // The 1 in the list keeps the divisor above zero for a model without extent.
    const float longest = static_cast<float>(std::max({m.d0, m.d1, m.d2, 1}));
    // A model 32 voxels long gets 0.8 / 32 = 0.025 a voxel; one of 10 would get 0.08 and is held
    // at 1/16.
    const float k = std::min(kSculptedGroundVoxel, kSculptedGroundLength / longest);
    const float bob = kGroundItemBob * std::sin(kGroundItemBobRate * g.age);
    const Vector3& p = g.position;
    // Read from the right: the model is centred in x and z with its foot at 0, scaled, turned,
    // then moved into place. Centring has to come before the turn, or it would swing around its
    // corner.
    const Matrix4 matrix =
        Matrix4::Translation(p.x, p.y + kGroundItemLift + bob, p.z) * Matrix4::RotationY(kSculptedGroundTurn * g.age) *
        Matrix4::Scale(k) *
        Matrix4::Translation(-0.5f * static_cast<float>(m.d0), 0.0f, -0.5f * static_cast<float>(m.d2));
    // Sampled half a block above the item's position and divided by 15, the highest light level,
    // to give 0 to 1. The light is set on the device, so it has to come before this item's
    // DrawModel.
    if (s.world.world) {
      const World& w = *s.world.world;
      device.SetModelLight(static_cast<float>(SampleBlockLight(w, p.x, p.y + 0.5f, p.z)) / 15.0f,
                           static_cast<float>(SampleSkyLight(w, p.x, p.y + 0.5f, p.z)) / 15.0f);
    }
    models->DrawModel(&device, row.modelId, matrix);
  }
}

}  // namespace

void FillGroundItemInstances(std::span<const GroundItem> items, const ItemRegistry& registry, BlockInstanceLists& lists,
                             const ModelRegistry* models) {
  for (std::vector<SpriteInstance>& list : lists) list.clear();
  for (const GroundItem& g : items) {
    const ItemDef* def = registry.Get(g.id);
    // The colour is the index into the lists, so one past the last block has to be turned away
    // before the push below.
    if (def == nullptr || def->color >= kDebrisBlockCount || DrawnAsSculptedModel(g, models)) continue;
    const float bob = kGroundItemBob * std::sin(kGroundItemBobRate * g.age);
    const float half = 0.5f * kGroundItemEdge;
    // An instance is placed by its lowest corner: half an edge comes off x and z to centre the
    // cube, while y is its underside.
    lists[def->color].push_back(SpriteInstance{g.position.x - half, g.position.y + kGroundItemLift + bob,
                                               g.position.z - half, kGroundItemEdge});
  }
}

void FillThermalInstances(std::span<const ThermalParticle> particles, const Vector3& camera,
                          std::span<SpriteMesh> looks) {
  for (SpriteMesh& m : looks) m.instances.clear();
  // Tested after the clearing, so even a span that is too short is left without old instances.
  if (looks.size() < kThermalLooks) return;
  for (const ThermalParticle& p : particles) {
    if (p.look >= kThermalLooks) continue;
    const Vector3 at = ThermalParticlePosition(p);
    const float size = ThermalScale(p, at, camera);
    // Particles that have faded to almost nothing are not worth an instance.
    if (size < 0.01f) continue;
    const float h = 0.5f * size;
    // The motes are embers and glow; the wisps are air and take no shade.
    if (p.mote != 0) {
      // The fourth number carries both edge and lighting: a mote of 0.5 is stored as -64.5, a wisp
      // of 0.5 as -0.5. Sizes must therefore stay below 64, or a wisp would be taken for a glowing
      // one.
      looks[p.look].instances.push_back(SpriteInstance{at.x - h, at.y - h, at.z - h, -(kGlowingOffset + size)});
    } else {
      looks[0].instances.push_back(SpriteInstance{at.x - h, at.y - h, at.z - h, -size});
    }
  }
}

void CountLife(const SessionLife& life, PerformanceView& view) {
  view.fishSchools = life.fish.schools.size();
  view.fish = life.fish.fish.size();
  view.faunaColonies = life.fauna.groups.size();
  view.critters = life.fauna.members.size();
  // Several colonies can share a kind, so the kinds are marked once each and then counted. The
  // range test matters because bitset::set throws on an index past its end.
  std::bitset<kAmbientKinds> seen;
  for (const FaunaGroup& g : life.fauna.groups)
    if (g.kind < kAmbientKinds) seen.set(g.kind);
  view.faunaSpecies = seen.count();
}

void DrawAmbientLife(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (device == nullptr) return;
  const Vector3 camera = s.view.camera.Position();
  SessionLife& life = s.life;
  const Frustum view(s.view.viewProjection);
  if (CritterSetting(s) > 0) {
    if (!life.fish.schools.empty() && !life.fish.fish.empty()) {
      // Collecting must come right before DrawSwarms, which works on the lists this fills.
      CollectFishInstances(life.fish, camera);
      DrawSwarms(*device, life.fish.meshes, life.fish.instances, s.world.terrainPass.occluded, view);
    }
    if (!life.fauna.members.empty()) {
      CollectFaunaInstances(life.fauna, camera);
      DrawSwarms(*device, s.meshes.fauna.meshes, life.fauna.instances, s.world.terrainPass.occluded, view);
    }
  }
  if (s.app.itemContent != nullptr && !s.groundItems.items.empty()) {
    // This list leaves out the sculpted weapons, which DrawSculptedGroundItems adds after the
    // cubes. The cubes borrow the debris system's block meshes, indexed by the same colour.
    FillGroundItemInstances(s.groundItems.items, s.app.itemContent->items, s.instances.groundItems, s.app.models);
    DrawBlockLists(*device, s.debris.debris.blockMeshes, s.instances.groundItems);
    DrawSculptedGroundItems(s, *device);
  }
}

void DrawThermalWisps(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  const std::vector<ThermalParticle>& particles = s.life.thermals.particles;
  if (device == nullptr || particles.empty()) return;
  SpriteMesh* looks = s.meshes.sprites.sprites;
  // The first four sprite meshes serve as the looks, so they must keep their places at the front
  // of the array.
  FillThermalInstances(particles, s.view.camera.Position(), std::span<SpriteMesh>(looks, kThermalLooks));
  DrawSpriteMeshes(std::span<const SpriteMesh>(looks, kThermalLooks), device);
}

}  // namespace game
