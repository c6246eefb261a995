/*
 * Carves one 32 x 32 column in six passes that share a CaveCarveInput, with air as the only link
 * between them: a later pass sees what earlier ones did only through the blocks. CarveCaves builds
 * the noise lattice first, because both the noise caves and the cavern walls read it, and runs the
 * pools last. Shapes larger than a column are rebuilt in full from world coordinates and hashes,
 * then clipped, so neighbouring columns cut matching halves without exchanging data. Most passes
 * stop a few blocks below the surface height, while the entrance shafts go right up to it.
 */
#include "worldgen/caves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/caverns.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_hash.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"
#include "core/hash.h"

namespace game {

namespace {

// Sections are 32 blocks high, so y >> 5 picks the section and y & 31 the layer inside it; y = 70
// is layer 6 of section 2. Nothing is checked here: x and z must be 0..31 and y 0..191.
inline uint8_t Get(VoxelGrid32* const sections[6], int32_t x, int32_t y, int32_t z) {
  return sections[y >> 5]->blocks[x + 32 * (y & 31) + 1024 * z];
}

// Has the same unchecked ranges as Get, so callers must clip first or go through Hollow.
inline void Put(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t id) {
  sections[y >> 5]->SetAt(x + 32 * (y & 31) + 1024 * z, id);
}

// Every pass carves only below the top of the world.
inline void Hollow(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z) {
  if (y < 0 || y > 191) return;
  Put(sections, x, y, z, block::kAir);
}

// An empty span needs no test of its own, since a loop from lo to hi simply does not run.
struct Span {
  int32_t lo, hi;  // local, inclusive; empty when lo > hi
};

// World range [a, b] as local coordinates clipped to the column.
inline Span Clip(int32_t a, int32_t b, int32_t origin) { return {std::max(a - origin, 0), std::min(b - origin, 31)}; }

// One salt per pillar, so the same cavern position gives four unrelated hashes.
constexpr uint32_t kPillarSalts[4] = {0x6999BFAFu, 0xB18F87EEu, 0xD9B5CF2Du, 0xE1DB176Cu};

// Looks only at the horizontal distance, so a pillar is a vertical cylinder of unlimited height.
bool OnPillar(const CavernPillar* pillars, int count, float X, float Z) {
  for (int p = 0; p < count; ++p) {
    const float dx = X - pillars[p].x, dz = Z - pillars[p].z;
    if (std::sqrt(dx * dx + dz * dz) < pillars[p].radius) return true;
  }
  return false;
}

struct Point3 {
  float x, y, z;
};

// One straight stretch of a tunnel, cut as a capsule that is lower than wide.
void CarveCapsule(const CaveCarveInput& in, VoxelGrid32* sections[6], const Point3& a, const Point3& b, float r) {
  // The margin exceeds r by more than one block, which also covers the rounding toward zero of the
  // end points below.
  const int32_t e = static_cast<int32_t>(r) + 2;
  const Span xs =
      Clip(static_cast<int32_t>(std::min(a.x, b.x)) - e, static_cast<int32_t>(std::max(a.x, b.x)) + e, in.originX);
  const Span zs =
      Clip(static_cast<int32_t>(std::min(a.z, b.z)) - e, static_cast<int32_t>(std::max(a.z, b.z)) + e, in.originZ);
  const int32_t yLow = std::max(static_cast<int32_t>(std::min(a.y, b.y)) - e, 3);
  const int32_t yHigh = static_cast<int32_t>(std::max(a.y, b.y)) + e;
  const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  // The lower bound keeps the division by dd valid when both ends coincide.
  const float dd = std::max(dx * dx + dy * dy + dz * dz, 0.001f);
  for (int32_t z = zs.lo; z <= zs.hi; ++z) {
    for (int32_t x = xs.lo; x <= xs.hi; ++x) {
      // Stops six below the surface height of this block column, so a tunnel passing under low
      // ground does not break it open.
      const int32_t top = std::min(yHigh, in.heights[z][x] - 6);
      const float qx = static_cast<float>(in.originX + x) - a.x;
      const float qz = static_cast<float>(in.originZ + z) - a.z;
      for (int32_t y = yLow; y <= top; ++y) {
        const float qy = static_cast<float>(y) - a.y;
        // s is the nearest point on the segment, 0 at a and 1 at b. Clamping it gives the stretch
        // round ends, which close the joints between stretches.
        const float s = std::clamp((qx * dx + qy * dy + qz * dz) / dd, 0.0f, 1.0f);
        const float wx = qx - s * dx;
        // Stretching the vertical distance flattens the section: with r = 2.5 the cut reaches 2.5
        // sideways but only 2 up and down.
        const float wy = (qy - s * dy) * 1.25f;
        const float wz = qz - s * dz;
        if (std::sqrt(wx * wx + wy * wy + wz * wz) < r) Hollow(sections, x, y, z);
      }
    }
  }
}

}  // namespace

// Blends the four lattice points around (x, z) in each of two layers, then blends the layers by
// height. For y = 10 that is halfway between layers 2 and 3. Local x and z must be 0..31, so that
// ix + 1 and iz + 1 stay within the nine points.
float CaveLattice::At(int32_t x, int32_t y, int32_t z) const {
  const int32_t ix = x >> 2, iz = z >> 2;
  const float wx = static_cast<float>(x & 3) / 4.0f;
  const float wz = static_cast<float>(z & 3) / 4.0f;
  auto layer = [&](int32_t b) {
    const float(&p)[kSide][kSide] = points[b];
    const float near = p[iz][ix] + (p[iz][ix + 1] - p[iz][ix]) * wx;
    const float farRow = p[iz + 1][ix] + (p[iz + 1][ix + 1] - p[iz + 1][ix]) * wx;
    return near + (farRow - near) * wz;
  };
  const int32_t b = y >> 2;
  // Layers above top + 1 were not filled for this column, so higher queries, which tall caverns
  // can make, get the last filled layer unchanged.
  if (b > top) return layer(top + 1);
  const float lower = layer(b);
  if ((y & 3) == 0) return lower;
  const float wy = static_cast<float>(y & 3) / 4.0f;
  return lower + (layer(b + 1) - lower) * wy;
}

// Samples at world coordinates, so the ninth row of one column equals the first row of the next
// and caves continue across the border without a seam.
void BuildCaveLattice(const uint8_t* perm, int32_t originX, int32_t originZ, const int32_t heights[32][32],
                      CaveLattice& out) {
  int32_t m = 0;
  for (int32_t z = 0; z < 32; ++z)
    for (int32_t x = 0; x < 32; ++x) m = std::max(m, heights[z][x] - 5);
  // Matches the highest y that CarveNoiseCaves visits. A tallest height of 70 gives 65 / 4 = 16,
  // so layers 0..17 are filled; the cap of 92 gives top 23 and layer 24, the last one the array
  // holds.
  out.top = std::min(m, 92) / 4;
  for (int32_t b = 0; b <= out.top + 1; ++b) {
    const float fy = 0.052f * static_cast<float>(4 * b);
    for (int c = 0; c < CaveLattice::kSide; ++c) {
      const float fz = 0.052f * static_cast<float>(originZ + 4 * c);
      for (int a = 0; a < CaveLattice::kSide; ++a) {
        const float fx = 0.052f * static_cast<float>(originX + 4 * a);
        out.points[b][c][a] = SimplexNoise3D(perm, fx, fy, fz);
      }
    }
  }
}

// Depends only on the site, so every column the cavern touches, and every other caller, gets the
// same pillars.
int CavernPillars(const CavernSite& c, CavernPillar out[4]) {
  if (c.kind == kStratumVoid) return 0;
  const int count = static_cast<int>((c.hash >> 20) & 3u) + 1;
  for (int p = 0; p < count; ++p) {
    const uint32_t q = Mix((AsUnsigned(c.x) * kHashX) ^ (AsUnsigned(c.z) * kHashZ) ^ kPillarSalts[p]);
    const float a = static_cast<float>(q % 628) * 0.01f;
    // t runs from 0.20 to 0.59 of the cavern's radii, which keeps pillar centres away from both
    // the middle and the wall. The radius below is 1.6, 2.1, 2.6 or 3.1.
    const float t = static_cast<float>((q >> 10) % 40) * 0.01f + 0.2f;
    out[p].x = static_cast<float>(c.x) + std::cos(a) * t * c.rx;
    out[p].z = static_cast<float>(c.z) + std::sin(a) * t * c.rz;
    out[p].radius = static_cast<float>((q >> 16) & 3u) * 0.5f + 1.6f;
  }
  return count;
}

// Shared by the interior and pool passes, which must agree on the floor or liquid would not rest
// on it. The hash offset moves each cavern to another stretch of the noise, so floors differ
// between caverns.
int32_t CavernFloorAt(const uint8_t* perm, const CavernSite& c, int32_t X, int32_t Z) {
  const float n = SimplexNoise2D(perm, 0.07f * static_cast<float>(X) + static_cast<float>(c.hash % 97),
                                 0.07f * static_cast<float>(Z) - 41.0f);
  return c.floor + static_cast<int32_t>(std::lroundf(3.0f * n));
}

void CarveNoiseCaves(const CaveCarveInput& in, VoxelGrid32* sections[6]) {
  if (!in.caves) return;
  for (int32_t z = 0; z < 32; ++z) {
    for (int32_t x = 0; x < 32; ++x) {
      const int32_t H = in.heights[z][x];
      if (H <= 8) continue;
      // Leaves a roof below the surface and stays within the lattice. At H = 9 only y = 4 is
      // tested, and lower columns were skipped above.
      const int32_t top = std::min(H - 5, 92);
      for (int32_t y = 4; y <= top; ++y)
        if (in.lattice->At(x, y, z) > 0.45f) Put(sections, x, y, z, block::kAir);
    }
  }
}

// Carves each listed cavern as an ellipsoid with a noisy wall and a flat-cut, uneven floor. It
// does not look at the caves switch; an empty cavern list is what leaves it idle.
void CarveCavernInteriors(const CaveCarveInput& in, VoxelGrid32* sections[6]) {
  const uint8_t* perm = in.gen->perm;
  for (int ci = 0; ci < in.caverns->count; ++ci) {
    const CavernSite& c = in.caverns->list[ci];
    CavernPillar pillars[4];
    const int pillarCount = CavernPillars(c, pillars);
    // The noise can push the wall out to about sqrt(1.28) = 1.13 radii, so a box of 1.2 radii
    // holds all of it.
    const int32_t ex = static_cast<int32_t>(1.2f * c.rx) + 2;
    const int32_t ez = static_cast<int32_t>(1.2f * c.rz) + 2;
    const Span xs = Clip(c.x - ex, c.x + ex, in.originX);
    const Span zs = Clip(c.z - ez, c.z + ez, in.originZ);
    for (int32_t z = zs.lo; z <= zs.hi; ++z) {
      const int32_t Z = in.originZ + z;
      const float az = static_cast<float>(Z - c.z) / c.rz;
      for (int32_t x = xs.lo; x <= xs.hi; ++x) {
        const int32_t X = in.originX + x;
        const float ax = static_cast<float>(X - c.x) / c.rx;
        const float d2 = ax * ax + az * az;
        // The vertical term can only add to d2, so nothing in this block column could pass the
        // wall test below.
        if (d2 > 1.3f) continue;
        // Skipping the whole block column leaves the pillar standing from floor to roof.
        if (OnPillar(pillars, pillarCount, static_cast<float>(X), static_cast<float>(Z))) continue;
        const int32_t f = std::max(CavernFloorAt(perm, c, X, Z), 3);
        const int32_t top = std::min(c.y + static_cast<int32_t>(1.3f * c.ry), in.heights[z][x] - 6);
        for (int32_t yy = f; yy <= top; ++yy) {
          const float ay = static_cast<float>(yy - c.y) / c.ry;
          // A plain ellipsoid would compare with 1; the lattice value moves that limit by up to
          // about 0.28 either way and roughens the wall.
          if (d2 + ay * ay < 1.0f + 0.28f * in.lattice->At(x, yy, z)) Hollow(sections, x, yy, z);
        }
      }
    }
  }
}

// Joins caverns of adjacent cells with bent tunnels of three capsules. Each cell links only to its
// next neighbour in x and in z, so a pair is handled once.
void CarveTunnels(const CaveCarveInput& in, VoxelGrid32* sections[6]) {
  const ColumnCaverns& cv = *in.caverns;
  const uint32_t salt = WorldSalt(in.gen->seed);
  struct Link {
    int dj, di;
    uint32_t salt;
  };
  static constexpr Link kLinks[2] = {{0, 1, 0x529A979Eu}, {1, 0, 0x2AB0CFDFu}};
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      if (!cv.found[j][i]) continue;
      const CavernSite& a = cv.cells[j][i];
      // Uses absolute cell numbers, not the window indices j and i, so that every column near the
      // tunnel derives the same path.
      const uint32_t cellHash =
          salt ^ (AsUnsigned(cv.cellZ0 + j) * kHashZ + 0x69CA99C2u) ^ (AsUnsigned(cv.cellX0 + i) * kHashX);
      for (int dir = 0; dir < 2; ++dir) {
        const Link& link = kLinks[dir];
        const int nj = j + link.dj, ni = i + link.di;
        if (nj > 5 || ni > 5 || !cv.found[nj][ni]) continue;
        const CavernSite& n = cv.cells[nj][ni];
        const uint32_t u = Mix(cellHash ^ link.salt);
        // Keeps 80 of 100 links, and drops those whose floors differ by more than 45 blocks, which
        // would be too steep.
        if (u % 100 >= 80 || std::abs(a.floor - n.floor) > 45) continue;
        const float r = static_cast<float>((u >> 8) % 3) * 0.4f + 2.2f;
        Point3 p[4];
        // The ends sit two above the nominal floor, so the tunnel opens into the hall near floor
        // level.
        p[0] = {static_cast<float>(a.x), static_cast<float>(a.floor + 2), static_cast<float>(a.z)};
        p[3] = {static_cast<float>(n.x), static_cast<float>(n.floor + 2), static_cast<float>(n.z)};
        const float sx = p[3].x - p[0].x, sy = p[3].y - p[0].y, sz = p[3].z - p[0].z;
        p[1] = {p[0].x + sx / 3.0f, p[0].y + sy / 3.0f, p[0].z + sz / 3.0f};
        p[2] = {p[0].x + sx * 2.0f / 3.0f, p[0].y + sy * 2.0f / 3.0f, p[0].z + sz * 2.0f / 3.0f};
        const uint32_t bends[2] = {Mix((2u * link.salt - 0x9A62CD3u) ^ cellHash),
                                   Mix((2u * link.salt - 0x318FF492u) ^ cellHash)};
        for (int b = 0; b < 2; ++b) {
          // Shifts each inner point by -14..14 across the link's main direction (z for an x link,
          // x for a z link) and by -5..5 in height. The end points stay fixed inside their
          // caverns.
          const float side = static_cast<float>(static_cast<int32_t>(bends[b] % 29) - 14);
          const float rise = static_cast<float>(static_cast<int32_t>((bends[b] >> 8) % 11) - 5);
          if (dir == 0)
            p[1 + b].z += side;
          else
            p[1 + b].x += side;
          p[1 + b].y += rise;
        }
        for (int s = 0; s < 3; ++s) CarveCapsule(in, sections, p[s], p[s + 1], r);
      }
    }
  }
}

// Cuts winding trenches that start at hashed points, at most one per 176-block cell, and leaves
// two rock bridges across each.
void CarveRavines(const CaveCarveInput& in, VoxelGrid32* sections[6]) {
  if (!in.caves) return;
  constexpr int32_t kCell = 176;
  const uint32_t salt = WorldSalt(in.gen->seed);
  // A ravine is at most 130 long plus a 12-block margin, so starts within 150 blocks of the column
  // cover all that can reach it. FloorDiv keeps the cell numbers right for negative coordinates.
  const int32_t k0 = FloorDiv(in.originZ - 150, kCell), k1 = FloorDiv(in.originZ + 182, kCell);
  const int32_t i0 = FloorDiv(in.originX - 150, kCell), i1 = FloorDiv(in.originX + 182, kCell);
  for (int32_t k = k0; k <= k1; ++k) {
    for (int32_t i = i0; i <= i1; ++i) {
      const uint32_t base = (AsUnsigned(k) * kHashZ) ^ salt ^ (AsUnsigned(i) * kHashX);
      const uint32_t u = Mix(base ^ 0xB9D29D55u);
      if (u % 100 >= 40) continue;
      const uint32_t v = Mix(base ^ 0x91E8D596u);
      const int32_t sx = kCell * i + static_cast<int32_t>((u >> 7) % 176);
      const int32_t sz = kCell * k + static_cast<int32_t>((u >> 16) % 176);
      const float a = static_cast<float>(v % 628) * 0.01f;
      const float length = static_cast<float>((v >> 10) % 61 + 70);
      const float ca = std::cos(a), sa = std::sin(a);
      const float ex = static_cast<float>(sx) + ca * length;
      const float ez = static_cast<float>(sz) + sa * length;
      const float fsx = static_cast<float>(sx), fsz = static_cast<float>(sz);
      // The margin of 12 covers the widest reach from the straight line: 5 of sway, 4 of half
      // width and 0.5 of rounding.
      if (std::min(fsx, ex) - 12.0f > static_cast<float>(in.originX + 32) ||
          std::max(fsx, ex) + 12.0f < static_cast<float>(in.originX))
        continue;
      if (std::min(fsz, ez) - 12.0f > static_cast<float>(in.originZ + 32) ||
          std::max(fsz, ez) + 12.0f < static_cast<float>(in.originZ))
        continue;
      const float phase = static_cast<float>((v >> 17) % 628) * 0.01f;
      const int32_t yb = 26 + static_cast<int32_t>((v >> 26) % 11);
      const uint32_t g = u ^ v;
      // The first bridge lies at 0.20 to 0.39 of the length and the second at 0.50 to 0.69, so
      // they never share a place along the ravine.
      const float w1 = (static_cast<float>(g % 20) * 0.01f + 0.2f) * length;
      const int32_t b1 = yb + 9 + static_cast<int32_t>((g >> 12) % 12);
      const float w2 = (static_cast<float>((g >> 5) % 20) * 0.01f + 0.5f) * length;
      const int32_t b2 = yb + 9 + static_cast<int32_t>((g >> 16) % 12);
      for (int32_t z = 0; z < 32; ++z) {
        const float dz = static_cast<float>(in.originZ + z - sz);
        for (int32_t x = 0; x < 32; ++x) {
          const float dx = static_cast<float>(in.originX + x - sx);
          // t is the distance along the ravine; across is the sideways distance from a centre line
          // that sways by up to 5 blocks.
          const float t = ca * dx + sa * dz;
          if (!(t >= 0.0f && t <= length)) continue;
          const float p = t / length;
          const float across = std::fabs(ca * dz - sa * dx - 5.0f * std::sin(8.2f * p + phase));
          // The half width grows from 1 at both ends to 4 in the middle.
          const float half = 3.0f * std::sin(3.14159f * p) + 1.0f;
          if (across > half + 0.5f) continue;
          const int32_t top = std::min(in.heights[z][x] - 7, 62);
          // Drops places too shallow to look like a ravine, and also keeps top - yb above zero for
          // the division below.
          if (top - yb <= 7) continue;
          const bool nearBridge1 = std::fabs(t - w1) < 1.6f;
          const bool nearBridge2 = std::fabs(t - w2) < 1.6f;
          for (int32_t y = yb; y <= top; ++y) {
            // Leaves a slab two blocks thick and about three long uncut; rock already removed by
            // an earlier pass is not put back.
            if (nearBridge1 && (y == b1 || y == b1 + 1)) continue;
            if (nearBridge2 && (y == b2 || y == b2 + 1)) continue;
            // Walls lean outward with height: mid-ravine, with half = 4, the limit is 1.7 at the
            // bottom and 4.5 at the top.
            const float widthAt =
                (0.3f + 0.7f * static_cast<float>(y - yb) / static_cast<float>(top - yb)) * half + 0.5f;
            if (across < widthAt) Put(sections, x, y, z, block::kAir);
          }
        }
      }
    }
  }
}

void CarveEntranceShafts(const CaveCarveInput& in, VoxelGrid32* sections[6]) {
  const ColumnCaverns& cv = *in.caverns;
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      if (!cv.found[j][i] || !cv.cells[j][i].entrance) continue;
      const CavernSite& c = cv.cells[j][i];
      // Covers the 1.4 blocks of sway plus the fraction lost by truncating the radius.
      const int32_t m = static_cast<int32_t>(c.entranceRadius) + 3;
      const Span xs = Clip(c.entranceX - m, c.entranceX + m, in.originX);
      const Span zs = Clip(c.entranceZ - m, c.entranceZ + m, in.originZ);
      const float phase = static_cast<float>(c.hash % 628) * 0.01f;
      const float r2 = c.entranceRadius * c.entranceRadius;
      for (int32_t z = zs.lo; z <= zs.hi; ++z) {
        const float dz0 = static_cast<float>(in.originZ + z - c.entranceZ);
        for (int32_t x = xs.lo; x <= xs.hi; ++x) {
          const float dx0 = static_cast<float>(in.originX + x - c.entranceX);
          // No roof is kept here, so the shaft breaks through the surface. The cap at 191 is
          // needed because Put does not check y.
          const int32_t top = std::min(in.heights[z][x], 191);
          for (int32_t y = std::max(c.y, 0); y <= top; ++y) {
            // The shaft's centre circles at radius 1.4 as y rises, one turn in about 48 blocks,
            // which makes it a gentle spiral from the cavern's centre height upward.
            const float b = 0.13f * static_cast<float>(y) + phase;
            const float dx = dx0 - 1.4f * std::sin(b);
            const float dz = dz0 - 1.4f * std::cos(b);
            if (dx * dx + dz * dz < r2) Put(sections, x, y, z, block::kAir);
          }
        }
      }
    }
  }
}

// Fills the hollows where the uneven floor dips below its nominal height. It has to follow all the
// carving, since it tells open space and support from the blocks themselves.
void PourCavernPools(const CaveCarveInput& in, VoxelGrid32* sections[6]) {
  const uint8_t* perm = in.gen->perm;
  for (int ci = 0; ci < in.caverns->count; ++ci) {
    const CavernSite& c = in.caverns->list[ci];
    uint8_t liquid;
    switch (c.kind) {
      case kStratumLimestone:
      case kStratumFungal:
        liquid = block::kWater;
        break;
      case kStratumGlacial:
        liquid = block::kBlueIce;
        break;
      case kStratumMagma:
        liquid = block::kMagma;
        break;
      default:
        continue;
    }
    for (int32_t z = 0; z < 32; ++z) {
      const int32_t Z = in.originZ + z;
      const float az = static_cast<float>(Z - c.z) / c.rz;
      for (int32_t x = 0; x < 32; ++x) {
        const int32_t X = in.originX + x;
        const float ax = static_cast<float>(X - c.x) / c.rx;
        if (ax * ax + az * az > 0.85f) continue;
        const int32_t f = std::max(CavernFloorAt(perm, c, X, Z), 3);
        // The surface is level at c.floor - 2 across the cavern. With a nominal floor of 20 and a
        // local floor of 17, y = 17 and 18 are filled; a local floor of 19 stays dry.
        for (int32_t y = f; y < c.floor - 1 && y <= 191; ++y) {
          if (Get(sections, x, y, z) != block::kAir) continue;
          // Air underneath means another pass cut away the floor, and liquid placed here would
          // hang over the gap. Reading y - 1 is in range because f is at least 3.
          if (Get(sections, x, y - 1, z) == block::kAir) break;
          Put(sections, x, y, z, liquid);
        }
      }
    }
  }
}

// The caves switch turns off only the noise caves and ravines; the other passes follow the
// gathered caverns. The input points at the local lattice, so no pass may keep it after returning.
void CarveCaves(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnCaverns& caverns,
                const int32_t heights[32][32], bool caves, VoxelGrid32* sections[6]) {
  CaveLattice lattice;
  BuildCaveLattice(gen.perm, originX, originZ, heights, lattice);
  CaveCarveInput in;
  in.gen = &gen;
  in.originX = originX;
  in.originZ = originZ;
  in.caverns = &caverns;
  in.heights = heights;
  in.caves = caves;
  in.lattice = &lattice;
  CarveNoiseCaves(in, sections);
  CarveCavernInteriors(in, sections);
  CarveTunnels(in, sections);
  CarveRavines(in, sections);
  CarveEntranceShafts(in, sections);
  PourCavernPools(in, sections);
}

}  // namespace game
