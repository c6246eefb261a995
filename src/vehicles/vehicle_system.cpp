/*
 * Keeps the live vehicles and answers what others ask of them: where a seat is, how high the
 * ground lies, which vehicle is in reach. Callers hold ids, with 0 for none, and each vehicle
 * refers to its definition by index. Spawn and Remove change the vehicle list, so a pointer from
 * Find must not be kept across either of them.
 */
#include "vehicles/vehicle_system.h"

#include <algorithm>
#include <cmath>

#include "core/hash.h"
#include "core/vector_math.h"
#include "models/rig_draw.h"
#include "world/blocks.h"
#include "world/world.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

// Leaves do not count as ground, so a treetop is scanned through to the soil below.
bool GroundBlock(uint8_t b) { return !IsPassable(b) && !IsLeafBlock(b); }

// The top of the first ground block scanning down from `from` to `to`;
// false when there is none.
bool ScanGround(const World& world, int32_t x, int32_t z, int32_t from, int32_t to, float& out) {
  for (int32_t y = from; y >= to; --y) {
    if (GroundBlock(world.GetBlock(x, y, z))) {
      out = static_cast<float>(y + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

int32_t VehicleSystem::FindDef(std::string_view id) const {
  if (id.empty()) return -1;
  for (std::size_t i = 0; i < defs.size(); ++i)
    if (defs[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

// Returns 0 for an unknown definition, and for a cart without a world or a rail. A boat is put at
// the position unchecked.
uint32_t VehicleSystem::Spawn(uint32_t defIndex, const Vector3& position, const World* world, float yaw) {
  if (defIndex >= defs.size()) return 0;
  Vehicle v;
  v.defIndex = defIndex;
  v.position = position;
  v.yaw = yaw;
  if (defs[defIndex].isCart) {
    if (world == nullptr) return 0;
    Vector3i cell{FloorToInt(position.x), FloorToInt(position.y), FloorToInt(position.z)};
    // A position on top of the rail can floor to the cell above it, so one cell down is tried too.
    if (!IsRailBlock(world->GetBlock(cell.x, cell.y, cell.z))) --cell.y;
    if (!IsRailBlock(world->GetBlock(cell.x, cell.y, cell.z))) return 0;
    const RailShape piece = SpawnRailPiece(*world, cell, yaw);
    const float fx = std::sin(yaw), fz = std::cos(yaw);
    // The cart leaves by the end that its heading points to more, found by a dot product. At yaw 0
    // the heading is +z, so an end b towards +z gives 1 and becomes railTo; a tie also goes to b.
    const bool towardB =
        fx * static_cast<float>(kRailDirX[piece.b]) + fz * static_cast<float>(kRailDirZ[piece.b]) >= 0.0f;
    v.railFrom = towardB ? piece.a : piece.b;
    v.railTo = towardB ? piece.b : piece.a;
    v.onRail = 1;
    v.railCell[0] = cell.x;
    v.railCell[1] = cell.y;
    v.railCell[2] = cell.z;
    v.railStep = piece;
    // Halfway along the piece. FollowRail is handed only the vehicle, so the rail fields are set
    // before it runs.
    v.railT = 0.5f;
    FollowRail(v);
  }
  // The id is taken only after every check has passed, so a failed spawn uses none up.
  v.id = nextId++;
  vehicles.push_back(v);
  return v.id;
}

void VehicleSystem::Remove(uint32_t id) {
  vehicles.erase(std::remove_if(vehicles.begin(), vehicles.end(), [id](const Vehicle& v) { return v.id == id; }),
                 vehicles.end());
}

Vehicle* VehicleSystem::Find(uint32_t id) {
  if (id == 0) return nullptr;
  for (Vehicle& v : vehicles)
    if (v.id == id) return &v;
  return nullptr;
}

const Vehicle* VehicleSystem::Find(uint32_t id) const { return const_cast<VehicleSystem*>(this)->Find(id); }

const VehicleDef* VehicleSystem::DefOf(const Vehicle& vehicle) const {
  return vehicle.defIndex < defs.size() ? &defs[vehicle.defIndex] : nullptr;
}

void VehicleSystem::SetInput(uint32_t id, const VehicleInput& input) {
  Vehicle* v = Find(id);
  if (v == nullptr) return;
  v->throttle = std::clamp(input.throttle, -1.0f, 1.0f);
  v->steer = std::clamp(input.steer, -1.0f, 1.0f);
  v->duckInput = input.duck;
}

bool VehicleSystem::SeatPosition(uint32_t id, uint32_t seat, Vector3& outPosition, float& outYaw) const {
  const Vehicle* v = Find(id);
  if (v == nullptr) return false;
  const VehicleDef* def = DefOf(*v);
  if (def == nullptr || seat >= def->seats.size()) return false;
  Vector3 offset = def->seats[seat];
  // A full duck lowers a cart's seats by 0.55, before the hull's tilt is applied.
  if (def->isCart) offset.y -= 0.55f * v->duck;
  outPosition = TransformPoint(VehicleModelMatrix(*v), offset.x, offset.y, offset.z);
  outYaw = v->yaw;
  return true;
}

// Looks near the given height first, so that a roof more than three blocks up is not taken for the
// ground. With y 70 the first scan covers 73 down to 60 and the second 59 down to 1. A column that
// is not loaded is sampled from the world generator, and the fallback serves when nothing is
// found.
float VehicleSystem::ProbeGround(const World& world, float x, float y, float z, float fallback) {
  const int32_t bx = FloorToInt(x), bz = FloorToInt(z), by = FloorToInt(y);
  float ground = 0.0f;
  if (ScanGround(world, bx, bz, by + 3, std::max(1, by - 10), ground)) return ground;
  if (world.FindColumn(bx, bz)) return ScanGround(world, bx, bz, by - 11, 1, ground) ? ground : fallback;
  ColumnSample sample;
  if (SampleWorldColumn(world, bx, bz, sample)) return static_cast<float>(sample.height + 1);
  return fallback;
}

uint32_t VehicleSystem::RandomBits() { return XorShift32(particleRng); }

// The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
float VehicleSystem::RandomUnit() { return static_cast<float>(RandomBits() >> 8) * (1.0f / 16777216.0f); }

Matrix4 VehicleModelMatrix(const Vehicle& v) {
  return Matrix4::Translation(v.position.x, v.position.y, v.position.z) * Matrix4::RotationY(v.yaw) *
         Matrix4::RotationX(-v.pitch) * Matrix4::RotationZ(v.roll);
}

// Measures from the point to the hull's box, in the hull's own axes so that its yaw counts. Each
// axis gives only the part outside the box, with half a block more allowed vertically, so a point
// inside is at distance 0. Two blocks to the side of a hull with half width 0.7, the distance is
// 1.3.
uint32_t NearestRideable(const VehicleSystem& system, float x, float y, float z) {
  float best = 2.5f;
  uint32_t found = 0;
  for (const Vehicle& v : system.vehicles) {
    const VehicleDef* def = system.DefOf(v);
    if (def == nullptr) continue;
    const float dx = x - v.position.x, dy = y - (v.position.y + def->height / 2.0f), dz = z - v.position.z;
    const float c = std::cos(v.yaw), s = std::sin(v.yaw);
    const float across = std::fabs(dx * c - dz * s) - def->halfWidth;
    const float along = std::fabs(dx * s + dz * c) - def->halfLength;
    const float up = std::fabs(dy) - def->height / 2.0f - 0.5f;
    const float a = std::max(across, 0.0f), b = std::max(along, 0.0f), u = std::max(up, 0.0f);
    const float distance = std::sqrt(a * a + b * b + u * u);
    // The limit shrinks with each find from its start of 2.5; on a tie the later vehicle wins.
    if (distance <= best) {
      best = distance;
      found = v.id;
    }
  }
  return found;
}

}  // namespace game
