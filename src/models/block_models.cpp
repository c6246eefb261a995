/*
 * Draws a list of block cells as voxel models in one device batch. DrawBlockModels sends each
 * entity down the furniture, rail, crop or general path; the path picks model and matrix, sets the
 * cell's light and ends in DrawPiece. The choice between coarse and full detail travels through
 * registry.drawingFar, so it has to be set before a piece is drawn and cleared after the list. The
 * light is device state as well and goes back to no block light and full sky at the end. Without a
 * world, rails and crops draw nothing and the other kinds use that default light.
 */
#include "models/block_models.h"

#include <cmath>

#include "content/creature_defs/farming.h"
#include "models/model_registry.h"
#include "render/device.h"
#include "world/blocks.h"
#include "world/keys.h"
#include "world/light.h"

namespace game {

namespace {

// A block's model, coarse while the far blocks draw.
void DrawPiece(ModelRegistry& registry, IRenderDevice* device, uint16_t model, const Matrix4& matrix) {
  if (registry.drawingFar) {
    registry.DrawCoarse(device, model, matrix);
  } else {
    registry.DrawModel(device, model, matrix);
  }
}

constexpr float kQuarter = 1.5707964f;
constexpr uint8_t kLockedGate = 206;

void LightCell(const ModelRegistry& registry, IRenderDevice& device, int32_t x, int32_t y, int32_t z) {
  if (!registry.world) {
    device.SetModelLight(0, 1);
    return;
  }
  // Samples at the middle of the cell and divides by 15 to bring the levels to 0..1; a level of 12
  // becomes 0.8.
  const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f, cz = static_cast<float>(z) + 0.5f;
  device.SetModelLight(static_cast<float>(SampleBlockLight(*registry.world, cx, cy, cz)) / 15.0f,
                       static_cast<float>(SampleSkyLight(*registry.world, cx, cy, cz)) / 15.0f);
}

// A wall a ladder can lean on: neither passable nor drawn as a model.
bool Solid(const World& world, int32_t x, int32_t y, int32_t z) {
  const uint8_t b = world.GetBlock(x, y, z);
  return !IsPassable(b) && !IsModelBlock(b);
}

// A wall counts only when the cell opposite it is not solid, so a ladder in a shaft between two
// facing walls ignores that pair. In a corner the order of the tests decides: with walls at z - 1
// and x - 1 the turn is 0. When no test holds, the stored facing stays.
uint8_t LadderTurn(const World& world, int32_t x, int32_t y, int32_t z, uint8_t stored) {
  const bool n = Solid(world, x, y, z - 1), s = Solid(world, x, y, z + 1);
  const bool w = Solid(world, x - 1, y, z), e = Solid(world, x + 1, y, z);
  if (n && !s) return 0;
  if (w && !e) return 1;
  if (s && !n) return 2;
  if (e && !w) return 3;
  return stored;
}

// A row of gates along x stands across x; anything else turns a quarter.
uint8_t GateTurn(const World& world, int32_t x, int32_t y, int32_t z) {
  return world.GetBlock(x - 1, y, z) == kLockedGate || world.GetBlock(x + 1, y, z) == kLockedGate ? 0 : 1;
}

void DrawGeneral(ModelRegistry& registry, IRenderDevice& device, const BlockEntity& b, uint16_t model) {
  uint8_t turn = b.facing;
  if (registry.world && b.block == block::kLadder) turn = LadderTurn(*registry.world, b.x, b.y, b.z, b.facing);
  if (registry.world && b.block == kLockedGate) turn = GateTurn(*registry.world, b.x, b.y, b.z);
  const VoxelModel& m = registry.entries[model].model;
  // Works from right to left: centres the model on x and z by its own size with its bottom at 0,
  // shrinks 16 voxels to one block, turns it about the middle and moves it to the cell. A model 12
  // wide is shifted by -6 and covers 0.125 to 0.875 of the cell.
  const Matrix4 matrix =
      Matrix4::Translation(static_cast<float>(b.x) + 0.5f, static_cast<float>(b.y), static_cast<float>(b.z) + 0.5f) *
      Matrix4::RotationY(static_cast<float>(turn) * kQuarter) * Matrix4::Scale(1.0f / 16.0f) *
      Matrix4::Translation(-static_cast<float>(m.d0) / 2, 0, -static_cast<float>(m.d2) / 2);
  LightCell(registry, device, b.x, b.y, b.z);
  DrawPiece(registry, &device, model, matrix);
}

// The growth phase a crop shows: the last one only once fully grown.
uint32_t CropPhase(const CropDef& crop, float growth) {
  const uint32_t phases = crop.phases;
  // Leaves early because phases - 1 is a divisor below. With 4 phases and 30 minutes a step is 10:
  // growth 25 shows phase 2, growth 30 phase 3. The final min stops rounding from showing the last
  // phase too soon, and a negative growth shows phase 0.
  if (phases <= 1) return 0;
  if (growth >= crop.minutes) return phases - 1;
  const float step = crop.minutes / static_cast<float>(phases - 1);
  const float k = std::floor(std::max(growth, 0.0f) / step);
  return static_cast<uint32_t>(std::min(k, static_cast<float>(phases - 2)));
}

void DrawCrop(ModelRegistry& registry, IRenderDevice& device, const BlockEntity& b) {
  // A missing crop record, an unknown crop, a phase without a model or an invalid model draws
  // nothing, so the indices below are checked before use.
  if (!registry.world || !registry.crops) return;
  const auto found = registry.world->placed.crops.find(MakeCellKey(b.x, b.y, b.z));
  if (found == registry.world->placed.crops.end()) return;
  const uint16_t c = found->second.crop;
  if (c >= registry.crops->size() || c >= registry.cropModels.size()) return;
  const uint32_t phase = CropPhase((*registry.crops)[c], found->second.growth);
  if (phase >= registry.cropModels[c].size()) return;
  const uint16_t model = registry.cropModels[c][phase];
  if (!registry.IsModel(model)) return;
  LightCell(registry, device, b.x, b.y, b.z);
  DrawPiece(
      registry, &device, model,
      Matrix4::Translation(static_cast<float>(b.x) + 0.5f, static_cast<float>(b.y), static_cast<float>(b.z) + 0.5f) *
          Matrix4::Scale(1.0f / 16.0f) * Matrix4::Translation(-8, 0, -8));
}

bool IsRail(uint8_t b) { return b == block::kRail || b == block::kRailSwitch; }

enum class RailPiece : uint8_t { Straight, Curve, Slope, Switch, Crossing };

// Directions S (z + 1), E (x + 1), N (z - 1), W (x - 1), numbered 0..3.
constexpr int32_t kRailDx[4] = {0, 1, 0, -1};
constexpr int32_t kRailDz[4] = {1, 0, -1, 0};

void ChooseRail(const World& world, int32_t x, int32_t y, int32_t z, RailPiece& piece, uint8_t& turn) {
  piece = RailPiece::Straight;
  turn = 0;
  if (!IsRail(world.GetBlock(x, y, z))) return;
  bool up[4], con[4];
  int connected = 0;
  for (int d = 0; d < 4; ++d) {
    const int32_t nx = x + kRailDx[d], nz = z + kRailDz[d];
    up[d] = IsRail(world.GetBlock(nx, y + 1, nz));
    // A neighbour connects from one block above, on the level or one block below. The rail below
    // is the one drawn as a slope, so up is kept apart and a lower neighbour is just a connection
    // here.
    con[d] = IsRail(world.GetBlock(nx, y, nz)) || up[d] || IsRail(world.GetBlock(nx, y - 1, nz));
    connected += con[d];
  }
  int slope = -1;
  // Prefers a rise whose opposite side is connected too, so the slope continues a track; the
  // second pass takes a rise without one. In both the lowest direction number wins.
  for (int d = 0; d < 4 && slope < 0; ++d)
    if (up[d] && con[(d + 2) % 4]) slope = d;
  for (int d = 0; d < 4 && slope < 0; ++d)
    if (up[d]) slope = d;
  if (slope >= 0) {
    piece = RailPiece::Slope;
    turn = static_cast<uint8_t>(slope);
    return;
  }
  switch (connected) {
    case 1:
      turn = con[1] || con[3] ? 1 : 0;
      return;
    case 2:
      if (con[0] && con[2]) return;
      if (con[1] && con[3]) {
        turn = 1;
        return;
      }
      piece = RailPiece::Curve;
      turn = con[0] && con[1] ? 0 : con[1] && con[2] ? 1 : con[2] && con[3] ? 2 : 3;
      return;
    case 3:
      piece = RailPiece::Switch;
      // The turn follows from the one side without a rail. With rails at S, E and N the free side
      // is W and the turn is 0; each further quarter moves the free side on by one direction.
      turn = !con[3] ? 0 : !con[0] ? 1 : !con[1] ? 2 : 3;
      return;
    case 4:
      piece = RailPiece::Crossing;
      return;
    default:
      return;
  }
}

void DrawRail(ModelRegistry& registry, IRenderDevice& device, const BlockEntity& b) {
  if (!registry.world) return;
  RailPiece piece;
  uint8_t turn;
  ChooseRail(*registry.world, b.x, b.y, b.z, piece, turn);
  LightCell(registry, device, b.x, b.y, b.z);
  const Vector3 floor{static_cast<float>(b.x) + 0.5f, static_cast<float>(b.y), static_cast<float>(b.z) + 0.5f};
  auto at = [&](uint8_t f) { return ModelMatrixAt(floor, f) * Matrix4::Translation(-8, 0, -8); };
  switch (piece) {
    case RailPiece::Straight:
      DrawPiece(registry, &device, registry.railStraightModel, at(turn));
      break;
    case RailPiece::Curve:
      DrawPiece(registry, &device, registry.railCurveModel, at(turn));
      break;
    case RailPiece::Slope:
      DrawPiece(registry, &device, registry.railSlopeModel, at(turn));
      break;
    case RailPiece::Crossing:
      DrawPiece(registry, &device, registry.railStraightModel, at(0));
      DrawPiece(registry, &device, registry.railStraightModel, at(1));
      break;
    case RailPiece::Switch: {
      DrawPiece(registry, &device, registry.railSwitchModel, at(turn));
      // The lever turns about its hinge; throwing the switch is a change of
      // the block between rail and rail_switch.
      const float a = registry.world->GetBlock(b.x, b.y, b.z) == block::kRailSwitch ? 0.6f : -0.6f;
      // Read from right to left, the hinge is moved to the origin, the lever tilts about it, and
      // the hinge goes to its place on the switch. The offsets are in voxels because ModelMatrixAt
      // already holds the 1/16 scale.
      DrawPiece(registry, &device, registry.railLeverModel,
                ModelMatrixAt(floor, turn) * Matrix4::Translation(-6.5f, 2, -4.5f) * Matrix4::RotationX(a) *
                    Matrix4::Translation(-1.5f, -2, -1.5f));
      break;
    }
  }
}

}  // namespace

Matrix4 ModelMatrixAt(const Vector3& position, uint8_t facing) {
  return Matrix4::Translation(position.x, position.y, position.z) *
         Matrix4::RotationY(static_cast<float>(facing) * kQuarter) * Matrix4::Scale(1.0f / 16.0f);
}

void DrawBlockModels(ModelRegistry& registry, IRenderDevice* device, const std::vector<BlockEntity>& list,
                     const Vector3* eye) {
  if (!device) return;
  device->BeginModelBatch();
  const float farSquared = kCoarseModelDistance * kCoarseModelDistance;
  for (const BlockEntity& b : list) {
    // Skipping higher ids here means blockModels is indexed with 227 at most.
    if (b.block > 227) continue;
    registry.drawingFar = 0;
    // Distances run from the cell's centre and stay squared, so no root is needed; exactly 40
    // blocks, 1600 squared, already counts as far. Without an eye the whole list draws in full
    // detail.
    if (eye != nullptr) {
      const float dx = static_cast<float>(b.x) + 0.5f - eye->x, dy = static_cast<float>(b.y) + 0.5f - eye->y,
                  dz = static_cast<float>(b.z) + 0.5f - eye->z;
      registry.drawingFar = dx * dx + dy * dy + dz * dz >= farSquared ? 1 : 0;
    }
    if (b.block == block::kFurniture || b.block == block::kFurnitureLight) {
      DrawPlacedModel(registry, device, b.item, b.x, b.y, b.z, b.facing, -1.0f);
    } else if (IsRail(b.block)) {
      DrawRail(registry, *device, b);
    } else if (b.block == block::kCrop) {
      DrawCrop(registry, *device, b);
    } else if (registry.IsModel(registry.blockModels[b.block])) {
      DrawGeneral(registry, *device, b, registry.blockModels[b.block]);
    }
  }
  // DrawPlacedModel can also be called outside this loop and reads the flag through DrawPiece, so
  // a far last block must not leave it set.
  registry.drawingFar = 0;
  device->EndModelBatch();
  device->SetModelLight(0, 1);
}

void DrawPlacedModel(ModelRegistry& registry, IRenderDevice* device, uint16_t item, int32_t x, int32_t y, int32_t z,
                     uint8_t facing, float light) {
  const auto found = registry.furnitureModels.find(item);
  if (!device || found == registry.furnitureModels.end() || !registry.IsModel(found->second)) return;
  const Matrix4 matrix =
      Matrix4::Translation(static_cast<float>(x) + 0.5f, static_cast<float>(y), static_cast<float>(z) + 0.5f) *
      Matrix4::RotationY(static_cast<float>(facing & 3) * kQuarter) * Matrix4::Scale(1.0f / 16.0f) *
      Matrix4::Translation(-8, 0, -8);
  if (light >= 0) {
    device->SetModelLight(light, 1);
  } else {
    LightCell(registry, *device, x, y, z);
  }
  DrawPiece(registry, device, found->second, matrix);
  device->SetModelLight(0, 1);
}

}  // namespace game
