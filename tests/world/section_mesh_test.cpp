/*
 * Checks MeshSection, which merges equal faces into larger quads, against a slow reference that
 * never merges. Random grids go through both: Expand cuts each merged quad back into unit faces
 * keyed by cell and normal, Naive::Run builds the same kind of map straight from the grids, and
 * the two maps must be equal. The later tests pin single rules on small hand-built grids: culling,
 * borders, occlusion, light rounding and quad order. They read packed vertices directly: six bits
 * each for x, y and z from bit 0, the normal at bit 18, occlusion at 21, the block from 23.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <random>
#include <tuple>

#include "world/blocks.h"
#include "world/section_mesh.h"

namespace game {
namespace {

// ---- A naive per-face mesher written from the rules, without merging.

struct Face {
  uint8_t block;
  // Indexed by corner of the face, starting at low u and low v, not by vertex order. The choice of
  // diagonal therefore cannot make two equal faces compare different.
  std::array<uint8_t, 4> ao, bl, sl;
  bool operator==(const Face&) const = default;
};
using FaceKey = std::tuple<int, int, int, int>;  // cell x, y, z, normal index

// A neighbour of kind kSkippedK gets no cube faces of its own and hides none of an opaque, water,
// glass or leaf block.
enum Kind { kAirK, kOpaqueK, kWaterK, kWaterPlantK, kGlassK, kLeafK, kSkippedK };

// The order of the tests matters: 60 and 61 are caught before the plant and model checks, so water
// can still tell them from other plants.
Kind KindOf(uint8_t b) {
  if (b == 0) return kAirK;
  if (b == 8) return kWaterK;
  if (b == 60 || b == 61) return kWaterPlantK;
  if (b == 48) return kGlassK;
  if (IsLeafBlock(b)) return kLeafK;
  if (IsSmallPlant(b) || IsModelBlock(b)) return kSkippedK;
  return kOpaqueK;
}

struct Naive {
  // Held by reference: the input, and the grids and light arrays it points to, must outlive this
  // object.
  const MeshSectionInput& in;
  bool ao;

  // -1: a missing grid underneath (solid), -2: beyond the horizontal border.
  int Lookup(int x, int y, int z) const {
    // With no grid below, the answer is -1 before x and z are looked at, so even cells past the
    // horizontal border count as solid down there. With a grid, those same cells give -2.
    if (y < 0) return in.below ? (x < 0 || x > 31 || z < 0 || z > 31 ? -2 : in.below->Get(x, y + 32, z)) : -1;
    // A missing grid above reads as air, the opposite of a missing one below.
    if (y > 31) return in.above ? (x < 0 || x > 31 || z < 0 || z > 31 ? -2 : in.above->Get(x, y - 32, z)) : 0;
    if (x < 0 || x > 31 || z < 0 || z > 31) return -2;
    return in.centre->Get(x, y, z);
  }
  // Says whether a cell darkens a corner and is left out of its light mean. Water, glass and
  // plants do not, unless allSolid makes every non-air block count.
  bool Occluder(int x, int y, int z) const {
    int b = Lookup(x, y, z);
    if (b == -1) return true;
    if (b == -2 || b == 0) return false;
    if (in.allSolid) return true;
    Kind k = KindOf(uint8_t(b));
    return k == kOpaqueK || k == kLeafK;
  }
  // Decides whether block b shows a face towards the cell (nx, ny, nz). The relation is not
  // symmetric: stone shows a face towards leaves, while leaves show none towards stone.
  bool Visible(uint8_t b, int nx, int ny, int nz) const {
    int n = Lookup(nx, ny, nz);
    if (n == -1) return false;
    // Water draws no wall at the section's horizontal border, where the neighbour is unknown;
    // other blocks do.
    if (n == -2) return in.allSolid || b != 8;
    if (in.allSolid) return n == 0;
    Kind kb = KindOf(b), kn = KindOf(uint8_t(n));
    if (kn == kAirK) return true;
    if (kn == kOpaqueK) return false;
    switch (kb) {
      case kOpaqueK:
        return true;
      case kWaterK:
        return kn != kWaterK && kn != kWaterPlantK;
      case kGlassK:
        return kn != kGlassK;
      case kLeafK:
        return kn != kLeafK;
      default:
        return false;
    }
  }
  // The light volumes carry one extra cell on each side, so coordinates run from -1 to 32 and a
  // layer holds 34 * 34 = 1156 values. Cell (-1, -1, -1) is index 0.
  static int Pad(int x, int y, int z) { return (y + 1) * 1156 + (z + 1) * 34 + (x + 1); }
  // Averages the light of the cell in front of the face and those of the two side cells and the
  // diagonal that are not occluders, rounding halves up. With both sides blocked the diagonal is
  // ignored even when open, since light could not come round to the corner.
  uint8_t Smooth(const uint8_t* vol, const int n[3], const int a[3], const int b[3], const int c[3], bool s1, bool s2,
                 bool oc) const {
    if (s1 && s2) return vol[Pad(n[0], n[1], n[2])];
    int sum = vol[Pad(n[0], n[1], n[2])], k = 1;
    if (!s1) sum += vol[Pad(a[0], a[1], a[2])], k++;
    if (!s2) sum += vol[Pad(b[0], b[1], b[2])], k++;
    if (!oc) sum += vol[Pad(c[0], c[1], c[2])], k++;
    return uint8_t((sum + k / 2) / k);
  }

  // Returns one entry for each visible cell side; the values at its corners depend only on the
  // cells around it, never on neighbouring faces.
  std::map<FaceKey, Face> Run() const {
    std::map<FaceKey, Face> faces;
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const uint8_t b = in.centre->Get(x, y, z);
          if (b == 0) continue;
          // With allSolid, plants and model blocks are meshed as full cubes too.
          if (!in.allSolid && (IsSmallPlant(b) || IsModelBlock(b))) continue;
          for (int d = 0; d < 3; ++d)
            for (int side = 0; side < 2; ++side) {
              int n[3] = {x, y, z};
              n[d] += side ? 1 : -1;
              if (!Visible(b, n[0], n[1], n[2])) continue;
              // The axes follow d cyclically: for y (d = 1), u is z and v is x. Expand must use
              // the same rule or the corners would not line up.
              const int u = (d + 1) % 3, v = (d + 2) % 3;
              // The two sides walk the corners in opposite directions, so each face winds
              // counter-clockwise seen from outside. Corner 0 is low and corner 2 high in both.
              static const int order[2][4][2] = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
              Face f{b, {}, {}, {}};
              for (int k = 0; k < 4; ++k) {
                int a[3] = {n[0], n[1], n[2]}, bb[3] = {n[0], n[1], n[2]}, c[3];
                a[u] += order[side][k][0] ? 1 : -1;
                bb[v] += order[side][k][1] ? 1 : -1;
                // The diagonal cell takes its u step from a and its v step from bb.
                c[0] = a[0], c[1] = a[1], c[2] = a[2];
                c[v] += order[side][k][1] ? 1 : -1;
                const bool s1 = Occluder(a[0], a[1], a[2]), s2 = Occluder(bb[0], bb[1], bb[2]),
                           oc = Occluder(c[0], c[1], c[2]);
                // Three means fully open. One side and the diagonal give 3 - 1 - 1 = 1; two sides
                // give 0 whatever the diagonal holds.
                f.ao[k] = !ao ? 3 : (s1 && s2) ? 0 : uint8_t(3 - s1 - s2 - oc);
                f.bl[k] = in.blockLight ? Smooth(in.blockLight, n, a, bb, c, s1, s2, oc) : 0;
                f.sl[k] = in.skyLight ? Smooth(in.skyLight, n, a, bb, c, s1, s2, oc) : 15;
              }
              faces[{x, y, z, 2 * d + (1 - side)}] = f;
            }
        }
    return faces;
  }
};

// Expands every merged quad back into unit faces; checks the quad shape and
// the triangle order on the way.
std::map<FaceKey, Face> Expand(const SectionMesh& m, bool* ok) {
  std::map<FaceKey, Face> faces;
  *ok = m.vertices.size() % 4 == 0 && m.indices.size() == m.vertices.size() / 4 * 6;
  for (size_t q = 0; q * 4 < m.vertices.size(); ++q) {
    const TerrainVertex* vx = &m.vertices[q * 4];
    auto pos = [&](int k, int axis) { return int((vx[k].packedData >> (6 * axis)) & 63); };
    const int normal = (vx[0].packedData >> 18) & 7;
    // Undoes the key made in Naive::Run: even normals point to the positive side, so normal 1
    // gives d = 0, side = 0, the -X face.
    const int d = normal / 2, side = 1 - normal % 2, u = (d + 1) % 3, v = (d + 2) % 3;
    Face f{uint8_t((vx[0].packedData >> 23) & 0xFF), {}, {}, {}};
    for (int k = 0; k < 4; ++k)
      if (((vx[k].packedData >> 18) & 7) != uint32_t(normal) || (vx[k].packedData >> 31) || (vx[k].light >> 8))
        *ok = false;
    // Corner 0 lies at the quad's low u and v, corner 2 at the high ones;
    // the vertices start at corner `first` (0 or 1), and the shared
    // diagonal runs from vertex 0 to vertex 2.
    int i0 = 64, j0 = 64, i1 = -1, j1 = -1;
    // Starting at 64 and -1 lies outside what six bits can hold, so the first vertex sets all four
    // bounds.
    for (int k = 0; k < 4; ++k) {
      i0 = std::min(i0, pos(k, u)), j0 = std::min(j0, pos(k, v));
      i1 = std::max(i1, pos(k, u)), j1 = std::max(j1, pos(k, v));
    }
    int first = -1;
    // If the low corner is found at vertex 0 the quad starts at corner 0; if at vertex 3, it
    // starts at corner 1, as (4 - 3) % 4 = 1. Other positions are not allowed.
    for (int n = 0; n < 4; ++n)
      if (pos(n, u) == i0 && pos(n, v) == j0) first = (4 - n) % 4;
    if (first != 0 && first != 1) {
      *ok = false;
      first = 0;
    }
    for (int k = 0; k < 4; ++k) {
      // Turns vertex order back into corner order: with first = 1, corner 0 is vertex (0 - 1 + 4)
      // % 4 = 3.
      const TerrainVertex& corner = vx[(k - first + 4) % 4];
      f.ao[k] = (corner.packedData >> 21) & 3;
      f.bl[k] = corner.light & 15;
      f.sl[k] = (corner.light >> 4) & 15;
    }
    // A positive face lies on the far plane of its cell: the +X face of a cell at x = 5 has its
    // vertices at x = 6, so one is taken off.
    const int s = pos(0, d) - side;
    const uint32_t base = uint32_t(q * 4);
    const uint32_t* idx = &m.indices[q * 6];
    // The shared diagonal must join the pair of opposite corners with the larger occlusion sum; a
    // tie goes to corners 1 and 3.
    const bool firstOrder = f.ao[0] + f.ao[2] > f.ao[1] + f.ao[3];
    if (first != (firstOrder ? 0 : 1)) *ok = false;
    for (int k = 0; k < 6; ++k)
      if (idx[k] != base + kQuadCorners[k]) *ok = false;
    for (int j = j0; j < j1; ++j)
      for (int i = i0; i < i1; ++i) {
        int p[3];
        p[d] = s, p[u] = i, p[v] = j;
        // Each unit face gets the whole quad's corner values, so the comparison fails if faces
        // with different values were merged. A failed insert means two quads cover the same face.
        if (!faces.emplace(FaceKey{p[0], p[1], p[2], normal}, f).second) *ok = false;
      }
  }
  return faces;
}

std::unique_ptr<VoxelGrid32> RandomGrid(std::mt19937& rng, double density, bool blobs) {
  // Repeated entries raise the odds: 3 fills three of the fifteen places, 8 two. The entries are
  // single bytes, so sizeof is also their count.
  static const uint8_t palette[] = {3, 3, 3, 2, 8, 8, 48, 7, 14, 60, 61, 9, 57, 17, 1};
  auto g = std::make_unique<VoxelGrid32>();
  std::uniform_real_distribution<double> p(0, 1);
  std::uniform_int_distribution<int> pick(0, sizeof palette - 1);
  if (blobs) {
    // Layers and boxes: large flat areas so that merging happens.
    const int ground = 8 + int(rng() % 16);
    // Blocks of id 2 form the top two layers: with ground = 10, y + 3 > 10 holds for y = 8 and 9.
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y < ground; ++y)
        for (int x = 0; x < 32; ++x) g->Set(x, y, z, y + 3 > ground ? 2 : 3);
    for (int b = 0; b < 6; ++b) {
      // A box may start at 27 and be 6 long, which would end at 33, so the loops clip at 32.
      int x0 = rng() % 28, y0 = rng() % 28, z0 = rng() % 28, e = 1 + rng() % 6;
      uint8_t id = palette[pick(rng)];
      for (int z = z0; z < std::min(32, z0 + e); ++z)
        for (int y = y0; y < std::min(32, y0 + e); ++y)
          for (int x = x0; x < std::min(32, x0 + e); ++x) g->Set(x, y, z, id);
    }
  }
  for (int i = 0; i < 32768; ++i)
    if (p(rng) < density) g->SetAt(i, palette[pick(rng)]);
  return g;
}

// Every value stays within 0 to 15, the four bits a vertex has for each light.
std::vector<uint8_t> RandomLight(std::mt19937& rng) {
  std::vector<uint8_t> v(kPaddedSize);
  // Mostly smooth values so merges still happen, with noise here and there.
  for (int y = 0; y < 34; ++y)
    for (int z = 0; z < 34; ++z)
      for (int x = 0; x < 34; ++x) v[y * 1156 + z * 34 + x] = uint8_t(rng() % 9 == 0 ? rng() % 16 : (y / 3) % 16);
  return v;
}

TEST(SectionMesh, GreedyEqualsNaivePerFace) {
  // The fixed seed makes each trial repeat exactly, and the traced trial number tells which
  // combination failed.
  std::mt19937 rng(1234);
  for (int trial = 0; trial < 24; ++trial) {
    SCOPED_TRACE(trial);
    auto centre = RandomGrid(rng, trial % 3 == 0 ? 0.05 : 0.005, trial % 2 == 0);
    auto below = RandomGrid(rng, 0.02, true);
    auto above = RandomGrid(rng, 0.02, false);
    auto bl = RandomLight(rng), sl = RandomLight(rng);
    MeshSectionInput in;
    in.centre = centre.get();
    // Each option switches on its own period, so absent grids, absent light, allSolid and disabled
    // occlusion meet in varied combinations over the 24 trials.
    in.below = trial % 4 == 1 ? nullptr : below.get();
    in.above = trial % 5 == 2 ? nullptr : above.get();
    in.allSolid = trial % 7 == 3;
    in.blockLight = trial % 3 == 2 ? nullptr : bl.data();
    in.skyLight = trial % 6 == 4 ? nullptr : sl.data();
    in.ambientOcclusion = trial % 8 == 5 ? 0 : 1;
    SectionMesh mesh;
    MeshSection(mesh, in);
    bool ok = false;
    auto greedy = Expand(mesh, &ok);
    EXPECT_TRUE(ok);
    auto naive = Naive{in, in.ambientOcclusion != 0}.Run();
    ASSERT_EQ(greedy.size(), naive.size());
    EXPECT_TRUE(greedy == naive);
    // Only even trials have the large flat areas that ensure merging; scattered blocks alone may
    // leave nothing to merge.
    if (trial % 2 == 0) {
      EXPECT_LT(mesh.vertices.size() / 4, naive.size()) << "nothing merged";
    }
  }
}

SectionMesh Mesh(const VoxelGrid32& c, const VoxelGrid32* below, const VoxelGrid32* above, int8_t ao = 1) {
  MeshSectionInput in;
  in.centre = &c;
  in.below = below;
  in.above = above;
  in.ambientOcclusion = ao;
  SectionMesh m;
  MeshSection(m, in);
  return m;
}

TEST(SectionMesh, OneStoneBlock) {
  auto g = std::make_unique<VoxelGrid32>();
  g->Set(5, 5, 5, 3);
  SectionMesh m = Mesh(*g, nullptr, nullptr);
  ASSERT_EQ(m.vertices.size(), 24u);
  ASSERT_EQ(m.indices.size(), 36u);
  // Quads come in face order while normals number the positive side first, hence the swapped
  // pairs.
  const int normals[6] = {1, 0, 3, 2, 5, 4};  // -X, +X, -Y, +Y, -Z, +Z
  for (int q = 0; q < 6; ++q) {
    for (int k = 0; k < 4; ++k) {
      const TerrainVertex& v = m.vertices[q * 4 + k];
      EXPECT_EQ((v.packedData >> 18) & 7, uint32_t(normals[q]));
      EXPECT_EQ((v.packedData >> 21) & 3, 3u);
      EXPECT_EQ((v.packedData >> 23), 3u);
      // Without light arrays, block light is 0 and sky light 15, which sits in the upper four
      // bits.
      EXPECT_EQ(v.light, 15u << 4);
    }
    // Every corner equally open: the diagonal from corner 1 to corner 3,
    // so the vertices start at corner 1, under the plain index pattern.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(m.indices[q * 6 + k], q * 4 + kQuadCorners[k]);
  }
  EXPECT_TRUE(HasPlainQuadIndices(m));
  for (uint8_t f : m.faceLinks) EXPECT_EQ(f, 63);
}

int QuadsWithNormal(const SectionMesh& m, int normal) {
  int n = 0;
  // Reads the first vertex of each quad only, relying on all four sharing one normal.
  for (size_t q = 0; q < m.vertices.size(); q += 4) n += int((m.vertices[q].packedData >> 18) & 7) == normal;
  return n;
}

TEST(SectionMesh, FloorsPoolsAndFullSections) {
  auto below = std::make_unique<VoxelGrid32>();
  auto floor = std::make_unique<VoxelGrid32>();
  auto pool = std::make_unique<VoxelGrid32>();
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 4; ++x) {
      floor->Set(x, 10, z, 3);
      pool->Set(x, 10, z, 8);
    }
  EXPECT_EQ(QuadsWithNormal(Mesh(*floor, below.get(), nullptr), 2), 1);
  // The 4 x 4 water surface stays 16 unit quads, though the same area of stone merges into one.
  EXPECT_EQ(QuadsWithNormal(Mesh(*pool, below.get(), nullptr), 2), 16);

  auto full = std::make_unique<VoxelGrid32>();
  for (int i = 0; i < 32768; ++i) full->SetAt(i, 3);
  SectionMesh m = Mesh(*full, nullptr, nullptr);
  // One top, and two quads on each of the four sides: the lowest row is darkened along its bottom
  // and cannot merge with the 31 rows above.
  EXPECT_EQ(m.vertices.size(), 9u * 4);
  EXPECT_EQ(QuadsWithNormal(m, 3), 0);  // no bottom
  EXPECT_EQ(QuadsWithNormal(m, 2), 1);
  for (size_t q = 0; q < m.vertices.size(); q += 4) {
    const int normal = (m.vertices[q].packedData >> 18) & 7;
    if (normal == 2) continue;
    int minY = 99, maxY = 0;
    for (int k = 0; k < 4; ++k) {
      const int y = (m.vertices[q + k].packedData >> 6) & 63;
      const int ao = (m.vertices[q + k].packedData >> 21) & 3;
      minY = std::min(minY, y), maxY = std::max(maxY, y);
      // At y = 0 the missing grid below occludes one side cell and the diagonal: 3 - 1 - 1 = 1.
      EXPECT_EQ(ao, y == 0 ? 1 : 3);
    }
    EXPECT_TRUE((minY == 0 && maxY == 1) || (minY == 1 && maxY == 32));
  }
}

TEST(SectionMesh, BorderAndNeighbourRules) {
  auto g = std::make_unique<VoxelGrid32>();
  auto empty = std::make_unique<VoxelGrid32>();
  g->Set(0, 0, 5, 3);
  EXPECT_EQ(QuadsWithNormal(Mesh(*g, nullptr, nullptr), 3), 0);
  EXPECT_EQ(QuadsWithNormal(Mesh(*g, empty.get(), nullptr), 3), 1);
  g->Set(0, 0, 5, 0);
  g->Set(0, 31, 5, 3);
  EXPECT_EQ(QuadsWithNormal(Mesh(*g, nullptr, nullptr), 2), 1);

  // Water at x = 0 shows no -X face under the world rules, but does as a solid model.
  auto w = std::make_unique<VoxelGrid32>();
  w->Set(0, 5, 5, 8);
  EXPECT_EQ(QuadsWithNormal(Mesh(*w, empty.get(), nullptr), 1), 0);
  MeshSectionInput in;
  in.centre = w.get();
  in.below = empty.get();
  in.allSolid = 1;
  SectionMesh m;
  MeshSection(m, in);
  EXPECT_EQ(QuadsWithNormal(m, 1), 1);

  struct Pair {
    uint8_t a, b;
    int facesOfA;  // faces of a towards b
  };
  const Pair pairs[] = {{8, 60, 0}, {8, 17, 1}, {7, 14, 0}, {7, 3, 0}, {3, 7, 1}, {48, 48, 0}, {8, 48, 1}};
  for (const Pair& p : pairs) {
    auto t = std::make_unique<VoxelGrid32>();
    t->Set(5, 5, 5, p.a);
    t->Set(6, 5, 5, p.b);
    SectionMesh mm = Mesh(*t, empty.get(), nullptr);
    int count = 0;
    // The plane x = 6 lies between the two cells. Testing it leaves out the second block's own +X
    // face at x = 7, which matters when both ids are equal.
    for (size_t q = 0; q < mm.vertices.size(); q += 4)
      if (((mm.vertices[q].packedData >> 18) & 7) == 0 && (mm.vertices[q].packedData >> 23) == p.a &&
          (mm.vertices[q].packedData & 63) == 6)
        ++count;
    EXPECT_EQ(count, p.facesOfA) << int(p.a) << " against " << int(p.b);
  }
}

TEST(SectionMesh, AmbientOcclusionAndLightSmoothing) {
  // A top face with one occluder on a diagonal.
  auto g = std::make_unique<VoxelGrid32>();
  auto empty = std::make_unique<VoxelGrid32>();
  g->Set(5, 5, 5, 3);
  g->Set(6, 6, 6, 3);
  SectionMesh m = Mesh(*g, empty.get(), nullptr);
  int aoTwo = 0;
  for (size_t q = 0; q < m.vertices.size(); q += 4)
    if (((m.vertices[q].packedData >> 18) & 7) == 2 && ((m.vertices[q].packedData >> 6) & 63) == 6)
      for (int k = 0; k < 4; ++k) aoTwo += ((m.vertices[q + k].packedData >> 21) & 3) == 2;
  // Block (6, 6, 6) touches only one corner of the lower block's top, so that corner alone drops
  // from 3 to 2. Its own top lies at y = 7 and is filtered out.
  EXPECT_EQ(aoTwo, 1);

  // With the switch off every corner is in the open (3, full light, as a
  // corner with no neighbours is with it on) and the diagonal runs from
  // corner 1 to corner 3: the quad's first vertex is not at its low corner.
  SectionMesh off = Mesh(*g, empty.get(), nullptr, 0);
  for (const TerrainVertex& v : off.vertices) EXPECT_EQ((v.packedData >> 21) & 3, 3u);
  bool ok = false;
  Expand(off, &ok);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(HasPlainQuadIndices(off));

  // The process switch is read when the call does not override it.
  SetMeshAmbientOcclusion(false);
  SectionMesh viaSwitch = Mesh(*g, empty.get(), nullptr, -1);
  // The switch is shared by the process, so it is turned on again before anything else can mesh
  // with it.
  SetMeshAmbientOcclusion(true);
  for (const TerrainVertex& v : viaSwitch.vertices) EXPECT_EQ((v.packedData >> 21) & 3, 3u);

  // Light means: 1,0,0,0 -> 0; 3,0,0,0 -> 1; 1,1,0,0 -> 1.
  struct Case {
    uint8_t n, side1, side2, diag, want;
  };
  // The last case sums to 26, a mean of 6.5: (26 + 2) / 4 gives 7, where plain division would give
  // 6.
  const Case cases[] = {{1, 0, 0, 0, 0}, {3, 0, 0, 0, 1}, {1, 1, 0, 0, 1}, {8, 4, 12, 2, 7}};
  for (const Case& c : cases) {
    auto one = std::make_unique<VoxelGrid32>();
    one->Set(10, 10, 10, 3);
    std::vector<uint8_t> light(kPaddedSize, 0);
    // Top face of (10,10,10): n = (10,11,10); corner 0 of side 1 is (du,dv)=(0,0):
    // u = z, v = x for the y axis: side1 = z - 1, side2 = x - 1.
    light[PaddedIndex(10, 11, 10)] = c.n;
    light[PaddedIndex(10, 11, 9)] = c.side1;
    light[PaddedIndex(9, 11, 10)] = c.side2;
    light[PaddedIndex(9, 11, 9)] = c.diag;
    MeshSectionInput in;
    in.centre = one.get();
    in.below = empty.get();
    in.blockLight = light.data();
    SectionMesh lm;
    MeshSection(lm, in);
    // Corner 0 of the top face is the vertex at (10, 11, 10).
    bool found = false;
    for (const TerrainVertex& v : lm.vertices)
      if (((v.packedData >> 18) & 7) == 2 && (v.packedData & 0x3FFFF) == (10u | 11u << 6 | 10u << 12)) {
        EXPECT_EQ(v.light & 15, c.want);
        found = true;
      }
    // Without this, a missing vertex would let the loop pass with nothing compared.
    EXPECT_TRUE(found);
  }
}

// Quads come grouped by face direction, -X first, each group in the order
// the mesher made it; a section with blocks but no face (only plants) and
// a direct call on empty lists leave every range empty.
TEST(SectionMesh, QuadsGroupedByFaceDirection) {
  auto g = std::make_unique<VoxelGrid32>();
  g->Set(5, 5, 5, 3);
  g->Set(9, 2, 20, 3);
  // Stacked on the block at y = 2, this one merges with it on all four sides, so the pair still
  // counts as one box of six quads.
  g->Set(9, 3, 20, 3);
  SectionMesh m = Mesh(*g, nullptr, nullptr);
  const uint32_t perFace[6] = {2, 2, 2, 2, 2, 2};  // two separate boxes
  for (int f = 0; f < 6; ++f) {
    EXPECT_EQ(m.faces.start[f + 1] - m.faces.start[f], perFace[f] * 6) << f;
    // The range start[f] to start[f + 1] counts indices, six to a quad. Flipping the normal's
    // lowest bit turns it into the face number: -X is normal 1 and face 0.
    for (uint32_t i = m.faces.start[f]; i < m.faces.start[f + 1]; ++i)
      EXPECT_EQ(((m.vertices[m.indices[i]].packedData >> 18) & 7u) ^ 1u, static_cast<uint32_t>(f));
  }
  EXPECT_EQ(m.faces.start[6], m.indices.size());

  auto plantsOnly = std::make_unique<VoxelGrid32>();
  plantsOnly->Set(1, 1, 1, block::kTallGrass);
  SectionMesh none = Mesh(*plantsOnly, nullptr, nullptr);
  EXPECT_TRUE(none.indices.empty());
  for (uint32_t start : none.faces.start) EXPECT_EQ(start, 0u);
  SectionMesh empty;
  GroupQuadsByFace(empty);
  for (uint32_t start : empty.faces.start) EXPECT_EQ(start, 0u);
}

}  // namespace
}  // namespace game
