#include "world/section_mesh.h"

#include <atomic>
#include <cstring>

#include "world/blocks.h"

namespace game {

namespace {

std::atomic<uint8_t> g_meshAO{1};

// Face classes of the world rules.
enum FaceClass : uint8_t { kFcAir, kFcOpaque, kFcWater, kFcWaterPlant, kFcGlass, kFcLeaf, kFcSkipped };

constexpr std::array<uint8_t, 256> MakeFaceClasses() {
    std::array<uint8_t, 256> t{};
    for (int id = 1; id < 256; ++id) {
        uint8_t c = kFcOpaque;
        uint8_t b = static_cast<uint8_t>(id);
        if (b == block::kWater) c = kFcWater;
        else if (b == block::kKelp || b == block::kSeaGrass) c = kFcWaterPlant;
        else if (b == block::kGlass) c = kFcGlass;
        else if (kBlockClasses[b] & kClassLeaf) c = kFcLeaf;
        else if (kBlockClasses[b] & (kClassSmallPlant | kClassModel)) c = kFcSkipped;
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

    bool IsOccluder(uint8_t b) const {
        if (b == 0) return false;
        if (allSolid) return true;
        uint8_t c = kFaceClass[b];
        return c == kFcOpaque || c == kFcLeaf;
    }

    // Occluder lookup: the height decides first (a missing grid below is
    // solid, a missing grid above is open), then cells beyond the sides are open.
    bool Occludes(int x, int y, int z) const {
        const VoxelGrid32* g = centre;
        if (y < 0) {
            if (!below) return true;
            g = below;
            y += 32;
        } else if (y > 31) {
            if (!above) return false;
            g = above;
            y -= 32;
        }
        if (static_cast<unsigned>(x) >= 32u || static_cast<unsigned>(z) >= 32u) return false;
        return IsOccluder(g->blocks[VoxelGrid32::Index(x, y, z)]);
    }
};

constexpr int kCornerOrder[2][4][2] = {
    {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
};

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

void SetMeshAmbientOcclusion(bool on) { g_meshAO.store(on ? 1 : 0, std::memory_order_relaxed); }
bool MeshAmbientOcclusion() { return g_meshAO.load(std::memory_order_relaxed) != 0; }

SectionMesh& MeshSection(SectionMesh& out, const MeshSectionInput& in) {
    out.vertices.clear();
    out.indices.clear();
    std::memset(out.faceLinks, 63, sizeof out.faceLinks);
    if (!in.centre || in.centre->nonAirCount == 0) return out;
    out.vertices.reserve(4096);
    out.indices.reserve(6144);

    Ctx ctx{in.centre, in.below, in.above, in.allSolid != 0,
            in.ambientOcclusion < 0 ? MeshAmbientOcclusion() : in.ambientOcclusion != 0, in.blockLight, in.skyLight};
    const uint8_t* cb = in.centre->blocks;

    // Masks stay clear between slices: merging clears every cell it emits.
    static thread_local FaceCell masks[2][32 * 32];
    static thread_local bool masksReady = false;
    if (!masksReady) {
        std::memset(masks, 0, sizeof masks);
        masksReady = true;
    }

    for (int d = 0; d < 3; ++d) {
        const int u = (d + 1) % 3;
        const int v = (d + 2) % 3;
        for (int s = 0; s < 32; ++s) {
            bool used[2] = {false, false};
            for (int j = 0; j < 32; ++j) {
                for (int i = 0; i < 32; ++i) {
                    int p[3];
                    p[d] = s;
                    p[u] = i;
                    p[v] = j;
                    const uint8_t b = cb[VoxelGrid32::Index(p[0], p[1], p[2])];
                    if (b == 0) continue;
                    const uint8_t bc = ctx.allSolid ? static_cast<uint8_t>(kFcOpaque) : kFaceClass[b];
                    if (bc == kFcSkipped || bc == kFcWaterPlant) continue;
                    for (int side = 0; side < 2; ++side) {
                        int n[3] = {p[0], p[1], p[2]};
                        n[d] += side ? 1 : -1;
                        // Neighbour lookup and face visibility.
                        bool visible;
                        if (n[1] < 0 || n[1] > 31) {
                            const VoxelGrid32* g = n[1] < 0 ? in.below : in.above;
                            if (!g) {
                                visible = n[1] > 31;  // missing below: solid; missing above: air
                            } else {
                                uint8_t nb = g->blocks[VoxelGrid32::Index(n[0], n[1] < 0 ? n[1] + 32 : n[1] - 32, n[2])];
                                visible = ctx.allSolid ? nb == 0 : kVisible[bc][kFaceClass[nb]];
                            }
                        } else if (static_cast<unsigned>(n[0]) >= 32u || static_cast<unsigned>(n[2]) >= 32u) {
                            visible = ctx.allSolid || b != block::kWater;
                        } else {
                            uint8_t nb = cb[VoxelGrid32::Index(n[0], n[1], n[2])];
                            visible = ctx.allSolid ? nb == 0 : kVisible[bc][kFaceClass[nb]];
                        }
                        if (!visible) continue;

                        FaceCell& cell = masks[side][j * 32 + i];
                        cell.block = b;
                        const int nIdx = PaddedIndex(n[0], n[1], n[2]);
                        for (int k = 0; k < 4; ++k) {
                            const int du = kCornerOrder[side][k][0];
                            const int dv = kCornerOrder[side][k][1];
                            int a[3] = {n[0], n[1], n[2]};
                            a[u] += du ? 1 : -1;
                            int bq[3] = {n[0], n[1], n[2]};
                            bq[v] += dv ? 1 : -1;
                            int c[3] = {a[0], a[1], a[2]};
                            c[v] += dv ? 1 : -1;
                            const bool s1 = ctx.Occludes(a[0], a[1], a[2]);
                            const bool s2 = ctx.Occludes(bq[0], bq[1], bq[2]);
                            const bool oc = ctx.Occludes(c[0], c[1], c[2]);
                            uint8_t ao = 0;
                            if (ctx.ao && !(s1 && s2)) ao = static_cast<uint8_t>(3 - (s1 + s2 + oc));
                            cell.ao[k] = ao;
                            const int ia = PaddedIndex(a[0], a[1], a[2]);
                            const int ib = PaddedIndex(bq[0], bq[1], bq[2]);
                            const int ic = PaddedIndex(c[0], c[1], c[2]);
                            cell.bl[k] = in.blockLight ? SmoothLight(in.blockLight, nIdx, ia, ib, ic, s1, s2, oc) : 0;
                            cell.sl[k] = in.skyLight ? SmoothLight(in.skyLight, nIdx, ia, ib, ic, s1, s2, oc) : 15;
                        }
                        used[side] = true;
                    }
                }
            }

            for (int side = 0; side < 2; ++side) {
                if (!used[side]) continue;
                FaceCell* mask = masks[side];
                const uint32_t normal = static_cast<uint32_t>(2 * d + (1 - side));
                for (int j = 0; j < 32; ++j) {
                    for (int i = 0; i < 32;) {
                        const FaceCell c = mask[j * 32 + i];
                        if (c.block == 0) {
                            ++i;
                            continue;
                        }
                        int w = 1, h = 1;
                        const bool waterTop = !ctx.allSolid && d == 1 && side == 1 && c.block == block::kWater;
                        if (!waterTop) {
                            while (i + w < 32 && SameCell(mask[j * 32 + i + w], c)) ++w;
                            for (; j + h < 32; ++h) {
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
                        for (int k = 0; k < 4; ++k) {
                            const int du = kCornerOrder[side][k][0];
                            const int dv = kCornerOrder[side][k][1];
                            int q[3];
                            q[d] = s + side;
                            q[u] = i + du * w;
                            q[v] = j + dv * h;
                            TerrainVertex vx;
                            vx.packedData = static_cast<uint32_t>(q[0]) | static_cast<uint32_t>(q[1]) << 6 |
                                            static_cast<uint32_t>(q[2]) << 12 | normal << 18 |
                                            static_cast<uint32_t>(c.ao[k]) << 21 |
                                            static_cast<uint32_t>(c.block & 0xFF) << 23;
                            vx.light = static_cast<uint32_t>(c.bl[k]) | static_cast<uint32_t>(c.sl[k]) << 4;
                            out.vertices.push_back(vx);
                        }
                        if (c.ao[0] + c.ao[2] > c.ao[1] + c.ao[3]) {
                            const uint32_t idx[6] = {base, base + 1, base + 2, base + 2, base + 3, base};
                            out.indices.insert(out.indices.end(), idx, idx + 6);
                        } else {
                            const uint32_t idx[6] = {base + 1, base + 2, base + 3, base + 3, base, base + 1};
                            out.indices.insert(out.indices.end(), idx, idx + 6);
                        }
                        for (int hh = 0; hh < h; ++hh) std::memset(&mask[(j + hh) * 32 + i], 0, sizeof(FaceCell) * w);
                        i += w;
                    }
                }
            }
        }
    }
    return out;
}

}  // namespace game
