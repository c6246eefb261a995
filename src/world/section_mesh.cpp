/*
 * Turns a 32 x 32 x 32 block grid into packed quads ready for drawing. MeshSection first builds
 * row bit masks to find the cells that may show a face, then goes through the three axes slice by
 * slice, stores the visible faces of both sides with their shade and light, and merges equal ones
 * into rectangles. GroupQuadsByFace sorts the quads by direction, so it runs after the last one is
 * pushed. The grids above and below supply vertical neighbours; the horizontal sides have none.
 * Scratch buffers are thread_local, so threads can mesh at the same time, each into its own
 * output.
 */
#include "world/section_mesh.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#include "world/blocks.h"

namespace game {

namespace {

// Relaxed order is enough because the flag stands alone: no other data is published through it,
// and MeshSection reads it at most once per call.
std::atomic<uint8_t> g_meshAO{1};

// Face classes of the world rules.
enum FaceClass : uint8_t { kFcAir, kFcOpaque, kFcWater, kFcWaterPlant, kFcGlass, kFcLeaf, kFcSkipped };

// The first matching test wins, so kelp and sea grass get their own class before the small-plant
// flag is looked at. The loop starts at 1, which leaves id 0 at kFcAir from the zero fill; an id
// that matches nothing stays opaque.
constexpr std::array<uint8_t, 256> MakeFaceClasses() {
  std::array<uint8_t, 256> t{};
  for (int id = 1; id < 256; ++id) {
    uint8_t c = kFcOpaque;
    uint8_t b = static_cast<uint8_t>(id);
    if (b == block::kWater)
      c = kFcWater;
    else if (b == block::kKelp || b == block::kSeaGrass)
      c = kFcWaterPlant;
    else if (b == block::kGlass)
      c = kFcGlass;
    else if (kBlockClasses[b] & kClassLeaf)
      c = kFcLeaf;
    else if (kBlockClasses[b] & (kClassSmallPlant | kClassModel))
      c = kFcSkipped;
    t[id] = c;
  }
  return t;
}
constexpr std::array<uint8_t, 256> kFaceClass = MakeFaceClasses();

// kVisible[b][n]: does a face of class b show against a neighbour of class n.
constexpr bool kVisible[7][7] = {
    /* air    */ {false, false, false, false, false, false, false},
    /* opaque */ {true, false, true, true, true, true, true},
    /* water  */ {true, false, false, false, true, true, true},
    /* plant  */ {false, false, false, false, false, false, false},
    /* glass  */ {true, false, true, true, false, true, true},
    /* leaf   */ {true, false, true, true, true, false, true},
    /* skip   */ {false, false, false, false, false, false, false},
};

// Everything that must agree before two faces may merge. It holds bytes alone and so has no
// padding, which is what lets SameCell use memcmp; the size assert catches a field that would
// bring padding in.
struct FaceCell {
  uint8_t block;
  uint8_t ao[4];
  uint8_t bl[4];
  uint8_t sl[4];
};
static_assert(sizeof(FaceCell) == 13);

inline bool SameCell(const FaceCell& a, const FaceCell& b) { return std::memcmp(&a, &b, sizeof(FaceCell)) == 0; }

struct Ctx {
  const VoxelGrid32* centre;
  const VoxelGrid32* below;
  const VoxelGrid32* above;
  bool allSolid;
  bool ao;
  const uint8_t* blockLight;
  const uint8_t* skyLight;

  // Leaves darken corners although they do not hide the faces beside them. In an allSolid grid the
  // byte is a palette index, so the class table must not be asked about it.
  bool IsOccluder(uint8_t b) const {
    if (b == 0) return false;
    if (allSolid) return true;
    uint8_t c = kFaceClass[b];
    return c == kFcOpaque || c == kFcLeaf;
  }
};

// Steps along u and v for the four corners, for side 0 and side 1. The two lists run in opposite
// directions, so both sides wind the same way seen from outside while sharing kQuadCorners.
constexpr int kCornerOrder[2][4][2] = {
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
};

// Averages the cell in front of the face with the open cells around one corner, rounded to
// nearest. With 12 in front, 9 on one side, the other side closed and 10 on the diagonal, it gives
// (31 + 1) / 3 = 10. When both sides are closed the diagonal is ignored, so light cannot leak
// through the edge where they meet.
inline uint8_t SmoothLight(const uint8_t* vol, int n, int a, int b, int c, bool s1, bool s2, bool oc) {
  if (s1 && s2) return vol[n];
  int sum = vol[n];
  int k = 1;
  if (!s1) sum += vol[a], ++k;
  if (!s2) sum += vol[b], ++k;
  if (!oc) sum += vol[c], ++k;
  return static_cast<uint8_t>((sum + k / 2) / k);
}

}  // namespace

// An empty mesh passes. The size check comes first because the loop indexes six entries per quad.
bool HasPlainQuadIndices(const SectionMesh& mesh) {
  const size_t quads = mesh.indices.size() / 6;
  if (mesh.indices.size() != quads * 6 || mesh.vertices.size() != quads * 4) return false;
  for (size_t q = 0; q < quads; ++q)
    for (int k = 0; k < 6; ++k)
      if (mesh.indices[q * 6 + k] != q * 4 + kQuadCorners[k]) return false;
  return true;
}

void SetMeshAmbientOcclusion(bool on) { g_meshAO.store(on ? 1 : 0, std::memory_order_relaxed); }
bool MeshAmbientOcclusion() { return g_meshAO.load(std::memory_order_relaxed) != 0; }

SectionMesh& MeshSection(SectionMesh& out, const MeshSectionInput& in) {
  out.vertices.clear();
  out.indices.clear();
  out.faces = MeshFaceRanges{};
  // Nothing in this function works out the links, so they go back to "sees everything" and no
  // value from an earlier use of `out` survives.
  std::memset(out.faceLinks, 63, sizeof out.faceLinks);
  if (!in.centre || in.centre->nonAirCount == 0) return out;
  out.vertices.reserve(4096);
  // Room for 1024 quads: four vertices and six indices each.
  out.indices.reserve(6144);

  Ctx ctx{in.centre,
          in.below,
          in.above,
          in.allSolid != 0,
          in.ambientOcclusion < 0 ? MeshAmbientOcclusion() : in.ambientOcclusion != 0,
          in.blockLight,
          in.skyLight};
  const uint8_t* cb = in.centre->blocks;

  // Which mask cells hold a face is kept in row bits; the cells themselves
  // are only read where a bit is set, so they are never cleared.
  static thread_local FaceCell masks[2][32 * 32];

  // Row masks along x: which cells hold a block, and which cells hide the
  // face of any block beside them.
  struct Rows {
    uint32_t any[32][32];
    uint32_t hide[32][32];
    uint32_t cand[3][32][32];
  };
  static thread_local Rows rows;
  // Must not hide more than kVisible allows: its opaque column is false in every row, and that is
  // the one class used here. Hiding behind leaves too would lose faces of other blocks.
  auto hides = [&](uint8_t nb) { return ctx.allSolid ? nb != 0 : kFaceClass[nb] == kFcOpaque; };
  auto rowMasks = [&](const VoxelGrid32& g, int y, int z, uint32_t& any, uint32_t& hide) {
    any = hide = 0;
    const uint8_t* r = g.blocks + y * 32 + z * 1024;
    for (int x = 0; x < 32; ++x) {
      any |= static_cast<uint32_t>(r[x] != 0) << x;
      hide |= static_cast<uint32_t>(hides(r[x])) << x;
    }
  };
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 32; ++y) rowMasks(*in.centre, y, z, rows.any[y][z], rows.hide[y][z]);
  uint32_t belowHide[32], aboveHide[32];
  for (int z = 0; z < 32; ++z) {
    uint32_t any;
    // These defaults must agree with the missing-grid case in `face`, or faces would be dropped
    // here before that test could show them.
    if (in.below)
      rowMasks(*in.below, 31, z, any, belowHide[z]);
    else
      belowHide[z] = ~0u;  // a missing grid below counts as solid
    if (in.above)
      rowMasks(*in.above, 0, z, any, aboveHide[z]);
    else
      aboveHide[z] = 0;
  }
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 32; ++y) {
      const uint32_t any = rows.any[y][z], hide = rows.hide[y][z];
      // A cell is dropped when both neighbours along x hide it. With opaque cells 4, 5 and 6, hide
      // is 0x70 and the shifts give 0xE0 and 0x38, whose common bit 0x20 drops cell 5. The shifts
      // bring in zeros, so a block at x 0 or 31 stays a candidate.
      rows.cand[0][y][z] = any & ~((hide << 1) & (hide >> 1));
      const uint32_t yLo = y > 0 ? rows.hide[y - 1][z] : belowHide[z];
      const uint32_t yHi = y < 31 ? rows.hide[y + 1][z] : aboveHide[z];
      rows.cand[1][y][z] = any & ~(yLo & yHi);
      // Zero beyond the horizontal border means "does not hide", since no grid is at hand there;
      // `face` makes the final decision.
      const uint32_t zLo = z > 0 ? rows.hide[y][z - 1] : 0u;
      const uint32_t zHi = z < 31 ? rows.hide[y][z + 1] : 0u;
      rows.cand[2][y][z] = any & ~(zLo & zHi);
    }

  // Occluder flags of every cell the corners can look at, padded like the
  // light volumes, so a corner costs three loads.
  static thread_local uint8_t occ[kPaddedSize];
  {
    uint8_t occClass[256];
    // Classifying the 256 ids once spares a class lookup for each of the cells copied below.
    for (int b = 0; b < 256; ++b) occClass[b] = ctx.IsOccluder(static_cast<uint8_t>(b));
    for (int y = -1; y <= 32; ++y) {
      const VoxelGrid32* g = in.centre;
      int gy = y;
      uint8_t fill = 2;  // 2: read the grid
      if (y < 0) {
        if (in.below)
          g = in.below, gy = 31;
        else
          fill = 1;
      } else if (y > 31) {
        if (in.above)
          g = in.above, gy = 0;
        else
          fill = 0;
      }
      // One layer is 34 x 34 = 1156 bytes, and y -1 goes to layer 0, the same layout as
      // PaddedIndex.
      uint8_t* layer = occ + (y + 1) * 1156;
      if (fill != 2) {
        std::memset(layer, fill, 1156);
        continue;
      }
      std::memset(layer, 0, 1156);  // the sides beyond the grid never occlude
      for (int z = 0; z < 32; ++z) {
        const uint8_t* row = g->blocks + gy * 32 + z * 1024;
        uint8_t* dst = layer + (z + 1) * 34 + 1;
        for (int x = 0; x < 32; ++x) dst[x] = occClass[row[x]];
      }
    }
  }

  // The grid stores x, then y, then z, while the padded volumes store x, then z, then y. The two
  // stride tables therefore differ and must not be exchanged.
  constexpr int kStride[3] = {1, 32, 1024};
  for (int d = 0; d < 3; ++d) {
    const int u = (d + 1) % 3;
    const int v = (d + 2) % 3;
    const int sd = kStride[d];
    constexpr int kPadStride[3] = {1, 1156, 34};
    const int pu = kPadStride[u], pv = kPadStride[v];
    for (int s = 0; s < 32; ++s) {
      bool used[2] = {false, false};
      // Has to start at zero for each slice: `masks` still holds cells from earlier slices and
      // calls, and these bits alone tell which entries are current.
      uint32_t filled[2][32] = {};  // per side and row j: the cells i holding a face
      // Candidate cells of this slice: rows of x bits, the only cells
      // that may show a face. Everything else is air or buried.
      auto face = [&](int i, int j) {
        // i runs along u and j along v, so the arguments are (y, z) for axis 0, (z, x) for axis 1
        // and (x, y) for axis 2. The three loops that call this lambda follow that order.
        int p[3];
        p[d] = s;
        p[u] = i;
        p[v] = j;
        const int idx = p[0] + p[1] * 32 + p[2] * 1024;
        const uint8_t b = cb[idx];
        const uint8_t bc = ctx.allSolid ? static_cast<uint8_t>(kFcOpaque) : kFaceClass[b];
        // The rows of both classes in kVisible are all false, so leaving early changes nothing but
        // the time spent.
        if (bc == kFcSkipped || bc == kFcWaterPlant) return;
        for (int side = 0; side < 2; ++side) {
          const int ns = side ? s + 1 : s - 1;
          // Neighbour lookup and face visibility.
          bool visible;
          if (ns >= 0 && ns <= 31) {
            const uint8_t nb = cb[side ? idx + sd : idx - sd];
            visible = ctx.allSolid ? nb == 0 : kVisible[bc][kFaceClass[nb]];
          } else if (d == 1) {
            const VoxelGrid32* g = ns < 0 ? in.below : in.above;
            if (!g) {
              visible = ns > 31;  // missing below: solid; missing above: air
            } else {
              // Wraps to the facing layer of the other grid: from y 0 adding 31 * 32 reaches y 31
              // below, and from y 31 taking it away reaches y 0 above.
              const uint8_t nb = g->blocks[idx + (ns < 0 ? 31 * 32 : -31 * 32)];
              visible = ctx.allSolid ? nb == 0 : kVisible[bc][kFaceClass[nb]];
            }
          } else {
            // Beyond the horizontal border: water sides there are never drawn.
            visible = ctx.allSolid || b != block::kWater;
          }
          if (!visible) continue;
          int n[3];
          n[d] = ns;
          n[u] = i;
          n[v] = j;
          FaceCell& cell = masks[side][j * 32 + i];
          cell.block = b;
          // Light and shade are read around the open cell in front of the face, not the block
          // itself. That cell may lie at -1 or 32, which the one-cell border covers.
          const int nIdx = PaddedIndex(n[0], n[1], n[2]);
          for (int k = 0; k < 4; ++k) {
            const int du = kCornerOrder[side][k][0];
            const int dv = kCornerOrder[side][k][1];
            const int ia = nIdx + (du ? pu : -pu);
            const int ib = nIdx + (dv ? pv : -pv);
            const int ic = ia + (dv ? pv : -pv);
            const bool s1 = occ[ia], s2 = occ[ib], oc = occ[ic];
            // 3 is a corner in the open, at full light; without the
            // shading every corner is.
            uint8_t ao = 3;
            // Two closed sides give 0 whatever the diagonal holds. One closed side and a closed
            // diagonal give 3 - 2 = 1.
            if (ctx.ao) ao = s1 && s2 ? 0 : static_cast<uint8_t>(3 - (s1 + s2 + oc));
            cell.ao[k] = ao;
            // Without a volume, block light is 0 and sky light is 15.
            cell.bl[k] = in.blockLight ? SmoothLight(in.blockLight, nIdx, ia, ib, ic, s1, s2, oc) : 0;
            cell.sl[k] = in.skyLight ? SmoothLight(in.skyLight, nIdx, ia, ib, ic, s1, s2, oc) : 15;
          }
          used[side] = true;
          filled[side][j] |= 1u << i;
        }
      };
      // The candidate bits run along x, so slices across x test bit s of every row. The other two
      // axes take a whole row and visit its set bits, m &= m - 1 clearing the lowest each time.
      if (d == 0) {
        for (int z = 0; z < 32; ++z)
          for (int y = 0; y < 32; ++y)
            if ((rows.cand[0][y][z] >> s) & 1u) face(y, z);
      } else if (d == 1) {
        for (int z = 0; z < 32; ++z)
          for (uint32_t m = rows.cand[1][s][z]; m; m &= m - 1) face(z, std::countr_zero(m));
      } else {
        for (int y = 0; y < 32; ++y)
          for (uint32_t m = rows.cand[2][y][s]; m; m &= m - 1) face(std::countr_zero(m), y);
      }

      for (int side = 0; side < 2; ++side) {
        if (!used[side]) continue;
        FaceCell* mask = masks[side];
        // Side 1 is the positive direction and gets the even code: axis 0 gives 0 for +X and 1 for
        // -X, axis 2 gives 4 and 5.
        const uint32_t normal = static_cast<uint32_t>(2 * d + (1 - side));
        uint32_t* rowsFilled = filled[side];
        for (int j = 0; j < 32; ++j) {
          // Ends because each pass clears at least the bit it started from.
          while (rowsFilled[j]) {
            const int i = std::countr_zero(rowsFilled[j]);
            const FaceCell c = mask[j * 32 + i];
            int w = 1, h = 1;
            // Water tops skip the merging and stay one quad per cell.
            const bool waterTop = !ctx.allSolid && d == 1 && side == 1 && c.block == block::kWater;
            if (!waterTop) {
              while (i + w < 32 && ((rowsFilled[j] >> (i + w)) & 1u) && SameCell(mask[j * 32 + i + w], c)) ++w;
              // The width is settled first, then rows are added while they match over all of it.
              // Shifting a 32-bit value by 32 is undefined, hence the case for a full row. With i
              // 3 and w 4 the span is 0x78.
              const uint32_t span = (w == 32 ? ~0u : ((1u << w) - 1u)) << i;
              for (; j + h < 32; ++h) {
                // The bits are tested before the cells, because a mask cell without its bit holds
                // stale data.
                if ((rowsFilled[j + h] & span) != span) break;
                bool rowOk = true;
                for (int k = 0; k < w; ++k)
                  if (!SameCell(mask[(j + h) * 32 + i + k], c)) {
                    rowOk = false;
                    break;
                  }
                if (!rowOk) break;
              }
            }
            const uint32_t base = static_cast<uint32_t>(out.vertices.size());
            // The diagonal runs between the corners whose shade differs
            // least; the corners start one on when it runs the other way,
            // so every quad keeps the plain index pattern.
            const int first = c.ao[0] + c.ao[2] > c.ao[1] + c.ao[3] ? 0 : 1;
            // `first` is 0 when corners 0 and 2 have the larger sum. Shades 3, 3, 3, 0 compare 6
            // with 3 and keep the diagonal on 0 and 2; shades 0, 3, 3, 3 compare 3 with 6 and move
            // it to 1 and 3. A tie starts at 1.
            for (int n = 0; n < 4; ++n) {
              const int k = (first + n) % 4;
              const int du = kCornerOrder[side][k][0];
              const int dv = kCornerOrder[side][k][1];
              int q[3];
              q[d] = s + side;
              q[u] = i + du * w;
              q[v] = j + dv * h;
              TerrainVertex vx;
              // Coordinates reach 32, not 31, because corners lie on cell edges; that is why they
              // take six bits.
              vx.packedData = static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 6 |
                              static_cast<uint32_t>(q[2]) << 12 | normal << 18 | static_cast<uint32_t>(c.ao[k]) << 21 |
                              static_cast<uint32_t>(c.block & 0xFF) << 23;
              // The light volumes must hold 0 to 15: a larger block light would run into the sky
              // light bits.
              vx.light = static_cast<uint32_t>(c.bl[k]) | static_cast<uint32_t>(c.sl[k]) << 4;
              out.vertices.push_back(vx);
            }
            for (uint32_t corner : kQuadCorners) out.indices.push_back(base + corner);
            const uint32_t done = (w == 32 ? ~0u : ((1u << w) - 1u)) << i;
            for (int hh = 0; hh < h; ++hh) rowsFilled[j + hh] &= ~done;
          }
        }
      }
    }
  }
  GroupQuadsByFace(out);
  return out;
}

// A stable counting sort: count the quads per face, turn the counts into first positions, then
// copy each quad to the next free place of its face.
void GroupQuadsByFace(SectionMesh& mesh) {
  const size_t quads = std::min(mesh.indices.size() / 6, mesh.vertices.size() / 4);
  // Section face of a quad: its normal code with the sign bit flipped; a
  // code past the six (never made by the mesher) goes last, outside every
  // range.
  auto faceOf = [&](size_t q) {
    return std::min<uint32_t>(((mesh.vertices[q * 4].packedData >> 18) & 7u) ^ 1u, kFaceDirections);
  };
  uint32_t count[kFaceDirections + 1] = {};
  for (size_t q = 0; q < quads; ++q) ++count[faceOf(q)];
  uint32_t nextQuad[kFaceDirections + 1];
  uint32_t first = 0;
  // The loop includes the extra bucket, so start[6] is the end of the six real directions and
  // nextQuad[6] is where odd codes go. It runs before the empty check, so an empty mesh gets zero
  // ranges.
  for (int f = 0; f <= kFaceDirections; ++f) {
    mesh.faces.start[f] = first * 6;
    nextQuad[f] = first;
    first += count[f];
  }
  if (quads == 0) return;
  static thread_local SectionMesh sorted;
  sorted.vertices.resize(quads * 4);
  sorted.indices.resize(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const uint32_t to = nextQuad[faceOf(q)]++;
    std::memcpy(&sorted.vertices[to * 4], &mesh.vertices[q * 4], 4 * sizeof(TerrainVertex));
    // Moves the indices along with their vertices: when quad 5 becomes quad 2, index 22 turns into
    // 22 - 20 + 8 = 10. This relies on a quad's indices pointing at its own four vertices.
    for (int k = 0; k < 6; ++k)
      sorted.indices[to * 6 + k] = mesh.indices[q * 6 + k] - static_cast<uint32_t>(q * 4) + to * 4;
  }
  std::memcpy(mesh.vertices.data(), sorted.vertices.data(), quads * 4 * sizeof(TerrainVertex));
  std::memcpy(mesh.indices.data(), sorted.indices.data(), quads * 6 * sizeof(uint32_t));
}

}  // namespace game
