// How thousands of units find the players without a path each: a square
// floor grid around the local player holds the standing height of every
// column, and one breadth-first search from every player at once fills a
// flow field with the steps left to the nearest of them, so a unit only has
// to step to its lowest neighbour. A 256 x 256 table of per-block unit lists
// lets units keep apart by looking only at the columns around them.
#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/horde_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

uint32_t GridKey(int32_t x, int32_t z) {
  return (static_cast<uint32_t>(z & 255) << 8) | static_cast<uint32_t>(x & 255);
}

// The floor a unit stands on in column (x, z), scanning down from top and,
// when nothing is found, up to the ledges just above the player.
uint16_t ScanColumnFloor(const World& world, int32_t x, int32_t z, int32_t feetY) {
  const int32_t top = feetY + 3;
  int32_t open = 0;
  for (int32_t y = top; y >= std::max(feetY - 12, 0); --y) {
    if (IsOpenForUnits(world.GetBlock(x, y, z))) {
      ++open;
      continue;
    }
    if (open >= 2) return static_cast<uint16_t>(y + 1);
    open = 0;
  }
  for (int32_t y = top; y <= feetY + 8; ++y) {
    if (!IsOpenForUnits(world.GetBlock(x, y, z)) && IsOpenForUnits(world.GetBlock(x, y + 1, z)) &&
        IsOpenForUnits(world.GetBlock(x, y + 2, z)))
      return static_cast<uint16_t>(y + 1);
  }
  return kNoFloor;
}

// A player's feet height as a floor value.
uint16_t FeetFloor(float y) {
  return static_cast<uint16_t>(std::clamp(static_cast<int32_t>(std::floor(y + 0.05f)), 0, 0x7FFF));
}

}  // namespace

bool FindFreeSpaceAbove(const World& world, int32_t x, int32_t z, int32_t y, int32_t& floorOut, int32_t n) {
  if (!IsOpenForUnits(world.GetBlock(x, y, z))) {
    for (int32_t k = 1; k <= n; ++k)
      if (!IsOpenForUnits(world.GetBlock(x, y + k, z))) return false;
    floorOut = y + 1;
    return true;
  }
  for (int32_t k = 1; k <= n - 1; ++k)
    if (!IsOpenForUnits(world.GetBlock(x, y + k, z))) return false;
  for (int32_t h = y - 1; h >= std::max(y - 24, 0); --h) {
    if (!IsOpenForUnits(world.GetBlock(x, h, z))) {
      floorOut = h + 1;
      return true;
    }
  }
  return false;
}

void HordeSystem::BuildFloorGrid(const World& world, const Vector3& player) {
  const int32_t R = fieldRadius;
  gridSide = 2 * R + 1;
  gridX0 = Floor(player.x) - R;
  gridZ0 = Floor(player.z) - R;
  gridY0 = Floor(player.y + 0.05f);
  floorGrid.assign(static_cast<size_t>(gridSide) * static_cast<size_t>(gridSide), kNoFloor);
  for (int32_t z = 0; z < gridSide; ++z)
    for (int32_t x = 0; x < gridSide; ++x)
      floorGrid[static_cast<size_t>(z) * static_cast<size_t>(gridSide) + static_cast<size_t>(x)] =
          ScanColumnFloor(world, gridX0 + x, gridZ0 + z, gridY0);
  gridValid = 1;
  gridTimer = floorRefresh;
  BuildFlowField(player);
}

void HordeSystem::BuildFlowField(const Vector3& player) {
  const size_t side = static_cast<size_t>(std::max(gridSide, 0));
  flowField.assign(side * side, kUnreached);
  queue.clear();
  if (floorGrid.size() != side * side) return;
  // Every player is a source of the one search: each column learns the
  // steps to whichever player is nearest.
  auto addSource = [&](const Vector3& p, bool first) {
    const int32_t cx = Floor(p.x) - gridX0, cz = Floor(p.z) - gridZ0;
    if (cx < 0 || cz < 0 || cx >= gridSide || cz >= gridSide) return first ? false : true;
    const size_t c = static_cast<size_t>(cz) * side + static_cast<size_t>(cx);
    if (!first && flowField[c] == 0) return true;
    if (floorGrid[c] == kNoFloor) floorGrid[c] = FeetFloor(p.y);
    flowField[c] = 0;
    queue.push_back(static_cast<uint32_t>(c));
    return true;
  };
  // A local player outside the grid leaves the field unreached until the
  // grid follows it; the timer is left so the next step tries again.
  if (!addSource(player, true)) return;
  for (const Vector3& p : players) addSource(p, false);
  for (size_t head = 0; head < queue.size(); ++head) {
    const uint32_t c = queue[head];
    const int32_t z = static_cast<int32_t>(c / side), x = static_cast<int32_t>(c % side);
    const int32_t h = floorGrid[c];
    const uint16_t next = static_cast<uint16_t>(flowField[c] + 1);
    const int32_t around[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
    for (const auto& n : around) {
      if (n[0] < 0 || n[1] < 0 || n[0] >= gridSide || n[1] >= gridSide) continue;
      const size_t k = static_cast<size_t>(n[1]) * side + static_cast<size_t>(n[0]);
      if (flowField[k] != kUnreached || floorGrid[k] == kNoFloor) continue;
      // A unit there may climb one block or drop six to come here.
      const int32_t rise = static_cast<int32_t>(floorGrid[k]) - h;
      if (rise < -1 || rise > 6) continue;
      flowField[k] = next;
      queue.push_back(static_cast<uint32_t>(k));
    }
  }
  flowTimer = fieldRefresh;
}

void HordeSystem::BuildUnitGrid() {
  if (cellHeads.size() != kUnitGridSide * kUnitGridSide) cellHeads.assign(kUnitGridSide * kUnitGridSide, -1);
  for (uint32_t key : touchedCells) cellHeads[key] = -1;
  touchedCells.clear();
  nextUnit.assign(units.size(), -1);
  float widest = 0.0f;
  bool any = false;
  for (const HordeUnit& u : units) {
    if (u.removed) continue;
    any = true;
    widest = std::max(widest, u.width);
  }
  const float reachOut = any ? std::max(1.1f * widest, separation) : separation;
  neighbourRadius = std::max(1, static_cast<int32_t>(std::ceil(1.05f * reachOut)));
  for (size_t i = 0; i < units.size(); ++i) {
    const HordeUnit& u = units[i];
    if (u.removed) continue;
    const uint32_t key = GridKey(Floor(u.position.x), Floor(u.position.z));
    if (cellHeads[key] == -1) touchedCells.push_back(key);
    nextUnit[i] = cellHeads[key];
    cellHeads[key] = static_cast<int32_t>(i);
  }
}

void HordeSystem::MoveUnit(const World& world, HordeUnit& unit, float dx, float dz) {
  const float nx = unit.position.x + dx, nz = unit.position.z + dz;
  const int32_t bx = Floor(nx), bz = Floor(nz);
  if (bx != Floor(unit.position.x) || bz != Floor(unit.position.z)) {
    // Another column: the unit's whole height must fit there.
    const int32_t foot = Floor(unit.position.y + 0.05f);
    const int32_t n = UnitCells(unit.height);
    for (int32_t k = 0; k < n; ++k)
      if (!IsOpenForUnits(world.GetBlock(bx, foot + k, bz))) return;
  }
  unit.position.x = nx;
  unit.position.z = nz;
}

void HordeSystem::SeparateUnits(const World& world, const Vector3& player) {
  if (cellHeads.empty()) return;
  const int32_t r = neighbourRadius;
  for (size_t i = 0; i < units.size(); ++i) {
    HordeUnit& a = units[i];
    if (a.removed) continue;
    const int32_t fx = Floor(a.position.x), fz = Floor(a.position.z);
    for (int32_t cz = fz - r; cz <= fz + r; ++cz) {
      for (int32_t cx = fx - r; cx <= fx + r; ++cx) {
        for (int32_t j = cellHeads[GridKey(cx, cz)]; j >= 0; j = nextUnit[static_cast<size_t>(j)]) {
          if (static_cast<size_t>(j) <= i) continue;
          HordeUnit& b = units[static_cast<size_t>(j)];
          if (std::fabs(a.position.y - b.position.y) > 1.2f) continue;
          const float m = 0.8f * std::max(0.55f * (a.width + b.width), separation);
          float ox = a.position.x - b.position.x, oz = a.position.z - b.position.z;
          const float d2 = ox * ox + oz * oz;
          if (d2 >= m * m) continue;
          const float d = std::sqrt(d2);
          if (d < 0.0001f) {
            // Two units on one spot part along x, by their index.
            ox = (i & 1u) ? 1.0f : -1.0f;
            oz = 0.0f;
          } else {
            ox /= d;
            oz /= d;
          }
          const float push = std::min(0.5f * (m - d), 0.2f);
          MoveUnit(world, a, push * ox, push * oz);
          MoveUnit(world, b, -push * ox, -push * oz);
        }
      }
    }
    // Out of the players' bodies.
    const float rp = 0.5f * a.width + 0.55f;
    auto pushOut = [&](const Vector3& p) {
      const float dx = a.position.x - p.x, dz = a.position.z - p.z;
      const float d2 = dx * dx + dz * dz;
      if (d2 >= rp * rp || d2 <= 1e-8f || std::fabs(a.position.y - p.y) >= 2.0f) return;
      const float k = rp / std::sqrt(d2) - 1.0f;
      MoveUnit(world, a, dx * k, dz * k);
    };
    pushOut(player);
    for (const Vector3& p : players) pushOut(p);
  }
}

bool HordeSystem::IsUnitAhead(uint32_t index, float dirX, float dirZ) const {
  if (cellHeads.empty() || index >= units.size() || index >= nextUnit.size()) return false;
  const HordeUnit& a = units[index];
  const int32_t fx = Floor(a.position.x), fz = Floor(a.position.z);
  const int32_t r = neighbourRadius;
  for (int32_t cz = fz - r; cz <= fz + r; ++cz) {
    for (int32_t cx = fx - r; cx <= fx + r; ++cx) {
      for (int32_t j = cellHeads[GridKey(cx, cz)]; j >= 0; j = nextUnit[static_cast<size_t>(j)]) {
        if (static_cast<uint32_t>(j) == index) continue;
        const HordeUnit& b = units[static_cast<size_t>(j)];
        if (b.removed || std::fabs(b.position.y - a.position.y) > 1.2f) continue;
        const float dx = b.position.x - a.position.x, dz = b.position.z - a.position.z;
        const float d2 = dx * dx + dz * dz;
        const float m = std::max(0.55f * (a.width + b.width), separation) * 1.05f;
        if (d2 >= m * m) continue;
        const float along = dx * dirX + dz * dirZ;
        // Within 45 degrees of the way it wants to go.
        if (along > 0.0f && along * along > 0.5f * d2) return true;
      }
    }
  }
  return false;
}

}  // namespace game
