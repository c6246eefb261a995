/*
 * Turns runs of hanging blocks into falling columns, drops them and reports where they land.
 * ReleaseHangingRun takes the blocks out of the world and into a column, UpdateFallingBlocks moves
 * it until it meets ground and records a landing, and DrawFallingColumns shows it meanwhile. A
 * column with no blocks counts as finished and is erased at the end of the update. The random
 * draw, the ember mesh and the block edit helper used by the flares are here too.
 */
#include "effects/moving_blocks.h"

#include <algorithm>
#include <cmath>

#include "core/matrix4.h"
#include "effects/meteors.h"
#include "models/model_registry.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/grid_only_device.h"
#include "world/light.h"
#include "world/section_mesh.h"
#include "world/world.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kColumnGravity = 26.0f;
constexpr uint8_t kEmberBlock = 242;
constexpr size_t kEmberInstanceRoom = 256;  // 4096 bytes
constexpr int32_t kTopReleaseY = 191;       // a run may hang from the world's top layer

// Size and last block must be read before the list is cleared, and clearing it is what marks the
// column for removal. The last block is the lowest one, since runs are stored from the top down.
// Three blocks give a radius of 1.45.
void Land(MovingBlockEffects& e, FallingColumn& c) {
  const float fall = c.startY - c.position.y;
  ColumnLanding landing;
  landing.position = c.position;
  landing.damage = ColumnLandingDamage(fall, c.blocks.size());
  landing.radius = 1.0f + 0.15f * static_cast<float>(c.blocks.size());
  landing.block = c.blocks.empty() ? block::kStone : c.blocks.back();
  e.landings.push_back(landing);
  c.blocks.clear();
}

}  // namespace

// EditBlock needs a device by reference, so without one a GridOnlyDevice is passed and the edit
// still reaches the world.
void EditBlockOrGrid(World& world, int32_t x, int32_t y, int32_t z, uint8_t id, IRenderDevice* device) {
  if (device != nullptr) {
    world.EditBlock(x, y, z, id, *device);
    return;
  }
  GridOnlyDevice none;
  world.EditBlock(x, y, z, id, none);
}

float MovingBlockEffects::Random() { return NextUnitDraw(rng); }

void MovingBlockEffects::Init(IRenderDevice* device) {
  if (device == nullptr) return;
  SectionMesh mesh;
  emberMesh = device->CreateMesh(BuildLoneBlockMesh(mesh, kEmberBlock));
  // Reserved up front so the list need not grow while drawing up to 256 embers.
  if (emberInstances.capacity() < kEmberInstanceRoom) emberInstances.reserve(kEmberInstanceRoom);
}

void MovingBlockEffects::ReleaseMeshes(IMeshDevice* device) {
  if (device != nullptr && emberMesh.id != 0) device->DestroyMesh(emberMesh);
  emberMesh = MeshHandle{};
}

// Grows with both height and length: a fall of 5 with 2 blocks gives 48 times 1.0, so 48. No fall
// at all still starts from 18.
float ColumnLandingDamage(float fall, size_t blockCount) {
  const float base = fall > 0.0f ? 18.0f + 6.0f * fall : 18.0f;
  return base * (0.6f + 0.2f * static_cast<float>(blockCount));
}

void MovingBlockEffects::UpdateFallingBlocks(World& world, float dt) {
  if (columns.empty() || !(dt > 0.0f)) return;
  dt = std::min(dt, kMaxEffectFrame);
  for (FallingColumn& c : columns) {
    if (c.blocks.empty()) continue;  // released empty: removed below without a landing
    c.speed += kColumnGravity * dt;
    const int32_t bx = FloorToInt(c.position.x), bz = FloorToInt(c.position.z);
    const float next = c.position.y - c.speed * dt;
    int32_t ground = INT32_MIN;
    // Checks all cells passed in this step, from the top down, so a fast column cannot skip a thin
    // floor. Layer 0 is left out.
    for (int32_t cy = FloorToInt(c.position.y) - 1; cy >= FloorToInt(next) - 1 && cy >= 1; --cy) {
      if (!IsPassable(world.GetBlock(bx, cy, bz))) {
        ground = cy;
        break;
      }
    }
    // The scan looks one cell deeper than the move may reach. Falling from 10.0 to 9.9, ground in
    // cell 9 stops the column at 10, while ground in cell 8 has its top at 9 and the fall goes on.
    if (ground != INT32_MIN && static_cast<float>(ground + 1) >= next) {
      c.position.y = static_cast<float>(ground + 1);
      Land(*this, c);
    } else {
      c.position.y = next;
      // Below layer 1 the column lands with no ground under it, so it cannot fall for ever.
      if (c.position.y < 1.0f) Land(*this, c);
    }
  }
  std::erase_if(columns, [](const FallingColumn& c) { return c.blocks.empty(); });
}

// Relies on the hanging block ids being consecutive; DrawFallingColumns also uses the distance
// from the first one as its model index.
bool IsHangingBlock(uint8_t id) { return id >= block::kStalactiteStone && id <= block::kIcicleTip; }

// Any block of a run releases the whole run. Its ends are found first, within layers 1 to 191,
// because the edits below destroy the evidence.
bool ReleaseHangingRun(std::vector<FallingColumn>& columns, World& world, IRenderDevice* device, int32_t x, int32_t y,
                       int32_t z, std::vector<Vector3i>* removed) {
  if (!IsHangingBlock(world.GetBlock(x, y, z))) return false;
  int32_t top = y, bottom = y;
  while (top + 1 <= kTopReleaseY && IsHangingBlock(world.GetBlock(x, top + 1, z))) ++top;
  while (bottom - 1 >= 1 && IsHangingBlock(world.GetBlock(x, bottom - 1, z))) --bottom;
  FallingColumn column;
  // The position is the centre of the column across and its underside in height, which is what the
  // fall compares with the ground.
  column.position = Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(bottom), static_cast<float>(z) + 0.5f};
  column.startY = static_cast<float>(bottom);
  for (int32_t cy = top; cy >= bottom; --cy) {
    // The block is read before it is replaced by air. The top-down order is relied on by Land and
    // by drawing.
    column.blocks.push_back(world.GetBlock(x, cy, z));
    EditBlockOrGrid(world, x, cy, z, block::kAir, device);
    if (removed != nullptr) removed->push_back(Vector3i{x, cy, z});
  }
  columns.push_back(std::move(column));
  return true;
}

void DrawFallingColumns(const MovingBlockEffects& e, IRenderDevice* device, const ModelRegistry& models,
                        const World& world) {
  if (device == nullptr) return;
  for (const FallingColumn& c : e.columns) {
    const size_t n = c.blocks.size();
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = c.blocks[i];
      if (!IsHangingBlock(b)) continue;
      const uint16_t model = e.stalactiteModels[b - block::kStalactiteStone];
      if (!models.IsModel(model)) continue;
      // Block 0 is the top one: in a run of three it is drawn 2 above the column's position and
      // the last one at the position itself.
      const float y = c.position.y + static_cast<float>(n - 1 - i);
      // A falling stalactite takes the cave's torchlight as well as the sky's.
      const float blockLight = static_cast<float>(SampleBlockLight(world, c.position.x, y + 0.5f, c.position.z));
      const float sky = static_cast<float>(SampleSkyLight(world, c.position.x, y + 0.5f, c.position.z));
      device->SetModelLight(blockLight / 15.0f, sky / 15.0f);
      // The half block is taken off again because the model is placed by its corner, not its
      // centre.
      const Matrix4 m =
          Matrix4::Translation(c.position.x - 0.5f, y, c.position.z - 0.5f) * Matrix4::Scale(1.0f / 16.0f);
      models.DrawModel(device, model, m);
    }
  }
}

}  // namespace game
