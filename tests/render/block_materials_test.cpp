// Glass, ore and patterned blocks as a player sees them: a small scene drawn
// through the OpenGL device under Xvfb and read back, pixel by pixel,
// against a CPU model of the hashes and rules written here from the rules
// themselves. The light is set up so that a lit surface shows exactly its
// albedo times the light colour, and pixels that sit on a pattern boundary
// (where float rounding may fall either way) are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/screenshot.h"
#include "gl_window.h"
#include "render/block_materials.h"
#include "render/block_palette.h"
#include "render/camera.h"
#include "render/gl/device.h"
#include "world/blocks.h"
#include "world/section_mesh.h"

namespace game {
namespace {

// ---- The CPU model ---------------------------------------------------------

struct Rgb {
  float r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float Fract(float x) { return x - std::floor(x); }
float Clamp01(float x) { return std::min(1.0f, std::max(0.0f, x)); }

Rgb Palette(int id) {
  return {kBlockPalette[id].r / 100.0f, kBlockPalette[id].g / 100.0f, kBlockPalette[id].b / 100.0f};
}

uint32_t Fin(uint32_t h) {
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  return h ^ (h >> 15);
}
uint32_t CellBits(int x, int y, int z) {
  return (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^
         (static_cast<uint32_t>(z) * 83492791u);
}

// A point on a face: the face plane coordinates, the block behind the face
// and the face number (-Z 0, -Y 1, -X 2, +X 4, +Y 5, +Z 6).
struct FacePoint {
  float u, v;
  int cx, cy, cz;
  uint32_t face;
  bool flat;
};

FacePoint PointOn(float px, float py, float pz, int nx, int ny, int nz) {
  FacePoint f;
  if (nx != 0) {
    f.u = Fract(pz), f.v = Fract(py);
  } else if (ny != 0) {
    f.u = Fract(px), f.v = Fract(pz);
  } else {
    f.u = Fract(px), f.v = Fract(py);
  }
  f.cx = static_cast<int>(std::floor(px - nx * 0.5f));
  f.cy = static_cast<int>(std::floor(py - ny * 0.5f));
  f.cz = static_cast<int>(std::floor(pz - nz * 0.5f));
  f.face = static_cast<uint32_t>(nx + 2 * ny + 3 * nz + 3);
  f.flat = ny != 0;
  return f;
}

bool GlassKept(const FacePoint& f) {
  const int x = static_cast<int>(std::floor(f.u * 16)), y = static_cast<int>(std::floor(f.v * 16));
  if (x < 1 || y < 1 || x > 14 || y > 14) return true;
  return ((x + y == 9 || x + y == 10) && x > 3 && x < 8) || (x + y == 13 && x > 5 && x < 9);
}

Rgb Ore(Rgb rock, Rgb ratio, const FacePoint& f, float dist) {
  const int tx = std::min(3, static_cast<int>(std::floor(f.u * 4))), ty = std::min(3, static_cast<int>(f.v * 4));
  const uint32_t h = Fin(CellBits(f.cx, f.cy, f.cz) ^ (static_cast<uint32_t>(tx + ty * 4) + f.face * 16) * 2654435761u);
  const Rgb ore = rock * ratio;
  const Rgb stone = rock * (0.92f + 0.16f * ((h >> 16) & 255) / 255.0f);
  const Rgb texel = (h & 0xFFFF) < 0.38f * 65535.0f ? ore : stone;
  return Mix(texel, Mix(rock, ore, 0.38f), Clamp01((dist - 28.0f) / 28.0f));
}

struct PatternResult {
  Rgb colour;
  bool glows;
};

PatternResult Pattern(Rgb base, Rgb accent, int pattern, const FacePoint& f, float dist) {
  const uint32_t h = Fin(CellBits(f.cx, f.cy, f.cz));
  const float fade = Clamp01((dist - 40.0f) / 40.0f);
  const float u = f.u, v = f.v;
  auto border = [&](float lo) { return u < lo || v < lo || u > 1 - lo || v > 1 - lo; };
  Rgb c = base;
  bool lit = false;
  switch (pattern) {
    case 1: {
      const uint32_t hb = h ^ static_cast<uint32_t>(std::floor(v * 4)) * 2654435761u;
      c = base * (0.9f + 0.18f * ((hb >> 8) & 255) / 255.0f);
      if (Fract(v * 4) < 0.08f || std::fabs(Fract(u + (hb & 7) * 0.17f) - 0.5f) < 0.015f) c = accent;
      break;
    }
    case 2:
    case 9: {
      const int row = static_cast<int>(std::floor(v * 2));
      const float uu = u * 2 + (row % 2) * 0.5f;
      const uint32_t hb = h ^ static_cast<uint32_t>(row * 7 + static_cast<int>(std::floor(uu))) * 2654435761u;
      c = base * (0.88f + 0.2f * ((hb >> 8) & 255) / 255.0f);
      if (Fract(v * 2) < 0.07f || Fract(uu) < 0.05f) c = accent, lit = pattern == 9;
      break;
    }
    case 3:
      c = base * (0.72f + 0.4f * Fract(v * 4));
      if (Fract(u * 2 + std::floor(v * 4) * 0.5f) < 0.05f || Fract(v * 4) < 0.06f) c = accent;
      break;
    case 4:
      c = base * (1 + 0.07f * std::sin((u + v) * 9 + (h & 15)));
      if (border(0.04f)) c = accent;
      break;
    case 5:
      if (f.flat) {
        if (border(0.08f)) c = accent;
      } else {
        c = base * (0.78f + 0.3f * std::sin(Fract(u * 4) * 3.14159f));
        if (v < 0.08f || v > 0.92f) c = accent;
      }
      break;
    case 6:
      if (Fract(u * 3) < 0.3f || Fract(v * 3) < 0.3f)
        c = base * (0.9f + 0.15f * std::sin(v * 18));
      else
        c = accent;
      break;
    case 7:
      if (border(0.09f)) {
        c = accent;
      } else {
        const int tx = std::min(3, static_cast<int>((u - 0.09f) / 0.82f * 4));
        const int ty = std::min(3, static_cast<int>((v - 0.09f) / 0.82f * 4));
        uint32_t g = h ^ f.face * 2654435769u;
        g ^= g >> 7;
        g *= 0x5BD1E995u;
        if ((g >> (tx + ty * 4)) & 1) c = accent;
      }
      break;
    case 8:
      if ((v > 0.1f && v < 0.22f) || (v > 0.78f && v < 0.9f)) {
        c = base * 0.75f;
        if (std::fabs(Fract(u * 4) - 0.5f) < 0.09f) c = accent;
      }
      break;
    case 10: {
      const int tx = std::min(7, static_cast<int>(u * 8)), ty = std::min(7, static_cast<int>(v * 8));
      const uint32_t s = Fin(h ^ (static_cast<uint32_t>(tx + ty * 8) + f.face * 64) * 2654435761u);
      c = base * (0.9f + 0.15f * v);
      if ((s & 255) < 10) c = accent, lit = true;
      break;
    }
    case 11:
      if (border(0.06f)) {
        c = base * 0.6f;
      } else {
        const int tx = std::min(5, static_cast<int>((u - 0.06f) / 0.88f * 6));
        const int ty = std::min(5, static_cast<int>((v - 0.06f) / 0.88f * 6));
        uint32_t r = h ^ f.face * 2246822507u;
        r ^= r >> 9;
        r *= 0x5BD1E995u;
        r ^= r >> 15;
        const bool stroke =
            (tx == 1 || tx == 4) ? ((r >> ty) & 1) != 0 : ((ty == 1 || ty == 4) && ((r >> (8 + tx)) & 1) != 0);
        c = base * (0.95f + 0.1f * std::sin(u * 20));
        if (stroke) c = accent, lit = true;
      }
      break;
  }
  const float glow = lit ? 1 - fade * 0.5f : 0;
  if (glow > 0.5f) return {accent, true};
  return {lit ? c : Mix(c, base, fade * 0.7f), false};
}

// The colour a fragment of `block` at a face point shows, under a light
// that makes a lit surface exactly albedo x light; -1 in r: cut away.
constexpr float kAo = 0.5f + 0.1666f * 3;
Rgb Expected(int block, const FacePoint& f, float dist, Rgb light) {
  const Rgb base = Palette(block) * kAo;
  if (block == 48) return GlassKept(f) ? base * light : Rgb{-1, 0, 0};
  if (const BlockPattern* p = FindBlockPattern(static_cast<uint8_t>(block))) {
    const Rgb accent{p->accent[0] / 100.0f, p->accent[1] / 100.0f, p->accent[2] / 100.0f};
    const PatternResult r = Pattern(base, accent, static_cast<int>(p->pattern), f, dist);
    return r.glows ? r.colour : r.colour * light;
  }
  if (block == 96 || block == 25) {  // gold and iron ore: specks in stone
    const Rgb host = Palette(3);
    const Rgb ratio{Palette(block).r / host.r, Palette(block).g / host.g, Palette(block).b / host.b};
    return Ore(host * kAo, ratio, f, dist) * light;
  }
  return base * light;
}

// ---- The scene -------------------------------------------------------------

constexpr uint32_t kSize = 256;
constexpr float kViewWidth = 2.25f;  // a 2 x 2 patch of faces and a margin
constexpr int kBase = 16;            // the patch's first block is (16, 16, 16)

struct Pixel {
  uint8_t r, g, b;
};

struct Axis {
  int x, y, z;
};
Axis Cross(Axis a, Axis b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A view straight onto the faces of one normal: the camera looks against
// the normal; right and up span the face plane like the game's camera does
// (+Y up, +X when looking straight up or down).
struct FaceView {
  Axis n, right, up;
  explicit FaceView(Axis normal) : n(normal) {
    const Axis f{-n.x, -n.y, -n.z};
    const Axis worldUp = f.y != 0 ? Axis{1, 0, 0} : Axis{0, 1, 0};
    right = Cross(worldUp, f);
    up = Cross(f, right);
  }
  // The blocks of the patch; the k-th lies `k % 2` steps right and `k / 2` up.
  Axis Block(int k, int behind = 0) const {
    const int a = k % 2, b = k / 2;
    return {kBase + a * right.x + b * up.x - behind * n.x, kBase + a * right.y + b * up.y - behind * n.y,
            kBase + a * right.z + b * up.z - behind * n.z};
  }
  // The face plane point at (a, b) in right/up units from the first block's
  // face centre.
  void Point(float a, float b, float out[3]) const {
    const float c[3] = {kBase + 0.5f + 0.5f * n.x, kBase + 0.5f + 0.5f * n.y, kBase + 0.5f + 0.5f * n.z};
    const int r[3] = {right.x, right.y, right.z}, u[3] = {up.x, up.y, up.z};
    for (int i = 0; i < 3; ++i) out[i] = c[i] + a * r[i] + b * u[i];
  }
};

constexpr Axis kFaces[6] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}};

class BlockMaterialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!window_.Open(kSize, kSize)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
    device_ = std::make_unique<OpenGLRenderDevice>();
    ASSERT_TRUE(device_->Initialize(&window_.binding, kSize, kSize, false));
  }

  // Every effect off: a lit face is its albedo times the light colour.
  void UsePlainShading() {
    GraphicsQuality q;
    q.skyAmbient = q.toneMapping = q.blockLight = q.leafSway = q.fancyWater = 0;
    q.sunReflections = q.leafTranslucency = q.sunRays = q.sunShadows = 0;
    device_->SetQuality(q);
  }
  void TearDown() override {
    if (device_) {
      device_->DestroyMesh(mesh_);
      device_->Shutdown();
    }
  }

  // Full ambient light, so every lit pixel is albedo x `light` whatever the
  // face's direction; fog far away.
  void SetLight(Rgb light) {
    FrameEnvironment e;
    float* v = e.values;
    v[1] = 1.0f;
    v[3] = light.r, v[4] = light.g, v[5] = light.b;
    v[12] = 1.0f;
    v[13] = 5000.0f, v[14] = 6000.0f;
    device_->SetEnvironment(e);
    light_ = light;
  }

  void Upload(const VoxelGrid32& grid) {
    SectionMesh mesh;
    MeshSectionInput in;
    in.centre = &grid;
    auto below = std::make_unique<VoxelGrid32>();
    in.below = below.get();
    MeshSection(mesh, in);
    device_->DestroyMesh(mesh_);
    mesh_ = device_->CreateMesh(mesh);
  }

  // The 2 x 2 patch of `block` facing `view.n`, and with `wall` the blocks
  // right behind it (what cut-away glass lets through).
  void Scene(const FaceView& view, uint8_t block, uint8_t wall = 0) {
    auto g = std::make_unique<VoxelGrid32>();
    for (int k = 0; k < 4; ++k) {
      const Axis b = view.Block(k);
      g->Set(b.x, b.y, b.z, block);
      const Axis w = view.Block(k, 1);
      if (wall != 0) g->Set(w.x, w.y, w.z, wall);
    }
    Upload(*g);
  }

  // Looks onto the patch from `eyeDistance` blocks in front of it through a
  // parallel projection, so every pixel maps to one face point; the
  // distance of the camera still decides the fades.
  std::vector<Pixel> Draw(const FaceView& view, float eyeDistance) {
    const float s = 2.0f / kViewWidth;
    float c[3];
    view.Point(0.5f, 0.5f, c);
    const float r[3] = {float(view.right.x), float(view.right.y), float(view.right.z)};
    const float u[3] = {float(view.up.x), float(view.up.y), float(view.up.z)};
    const float f[3] = {float(-view.n.x), float(-view.n.y), float(-view.n.z)};
    const float eye[3] = {c[0] - f[0] * eyeDistance, c[1] - f[1] * eyeDistance, c[2] - f[2] * eyeDistance};
    float vp[16] = {};
    for (int i = 0; i < 3; ++i) {
      vp[i * 4 + 0] = r[i] * s;
      vp[i * 4 + 1] = u[i] * s;
      vp[i * 4 + 2] = f[i] / 200.0f;
      vp[12] -= c[i] * r[i] * s;
      vp[13] -= c[i] * u[i] * s;
      vp[14] -= eye[i] * f[i] / 200.0f;
    }
    vp[15] = 1.0f;
    eye_ = Vector3{eye[0], eye[1], eye[2]};
    device_->SetCamera(vp, eye_);
    device_->BeginFrame(0, 0, 0);
    device_->DrawMesh(mesh_, Vector3{0, 0, 0}, 1.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(device_->ReadPixels(px, w, h));
    device_->EndFrame();
    EXPECT_EQ(device_->TakeGlError(), 0u);
    std::vector<Pixel> out(kSize * kSize);
    if (w != kSize || h != kSize) return out;
    for (uint32_t i = 0; i < kSize * kSize; ++i) out[i] = {px[i * 4 + 2], px[i * 4 + 1], px[i * 4]};
    return out;
  }

  // Where the centre of pixel (i, j), j from the top, lands on the face
  // plane, in right/up units from the first block's face centre.
  static void PixelPlace(uint32_t i, uint32_t j, float& a, float& b) {
    a = 0.5f + ((i + 0.5f) / kSize * 2 - 1) * kViewWidth / 2;
    b = 0.5f + (1 - (j + 0.5f) / kSize * 2) * kViewWidth / 2;
  }
  static bool OnPatch(float a, float b, float margin) {
    return a > -0.5f + margin && a < 1.5f - margin && b > -0.5f + margin && b < 1.5f - margin;
  }

  struct Comparison {
    uint32_t compared = 0, mismatched = 0, cut = 0;
  };

  // Every pixel of the patch against the model; `wall` shows where glass is
  // cut away. Pixels whose model colour changes within 0.004 blocks sit on
  // a boundary and are left out.
  Comparison Compare(const FaceView& view, const std::vector<Pixel>& image, int block, int wall) {
    Comparison c;
    const float d = 0.004f;
    const Axis& n = view.n;
    for (uint32_t j = 0; j < kSize; ++j)
      for (uint32_t i = 0; i < kSize; ++i) {
        float a, b;
        PixelPlace(i, j, a, b);
        if (!OnPatch(a, b, d)) continue;
        bool cut = false;
        auto at = [&](float da, float db) {
          float p[3];
          view.Point(a + da, b + db, p);
          const float dx = p[0] - eye_.x, dy = p[1] - eye_.y, dz = p[2] - eye_.z;
          const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
          Rgb e = Expected(block, PointOn(p[0], p[1], p[2], n.x, n.y, n.z), dist, light_);
          if (e.r < 0) {
            cut = true;
            e = Expected(wall, PointOn(p[0] - n.x, p[1] - n.y, p[2] - n.z, n.x, n.y, n.z), dist + 1, light_);
          }
          return e;
        };
        const Rgb e = at(0, 0);
        const bool cutHere = cut;
        bool stable = true;
        const float offsets[4][2] = {{d, 0}, {-d, 0}, {0, d}, {0, -d}};
        for (const auto& o : offsets) {
          const Rgb m = at(o[0], o[1]);
          if (std::fabs(m.r - e.r) + std::fabs(m.g - e.g) + std::fabs(m.b - e.b) > 0.02f) stable = false;
        }
        if (!stable) continue;
        ++c.compared;
        c.cut += cutHere ? 1 : 0;
        const Pixel& p = image[j * kSize + i];
        const auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
        if (std::abs(p.r - byte(e.r)) > 3 || std::abs(p.g - byte(e.g)) > 3 || std::abs(p.b - byte(e.b)) > 3) {
          if (c.mismatched < 5)
            ADD_FAILURE() << "block " << block << " face " << n.x << "," << n.y << "," << n.z << " pixel " << i << ","
                          << j << " shows " << int(p.r) << " " << int(p.g) << " " << int(p.b) << ", the model says "
                          << byte(e.r) << " " << byte(e.g) << " " << byte(e.b);
          ++c.mismatched;
        }
      }
    return c;
  }

  test::TestGlWindow window_;
  std::unique_ptr<OpenGLRenderDevice> device_;
  MeshHandle mesh_;
  Vector3 eye_;
  Rgb light_;
};

constexpr uint32_t kPatchPixels = static_cast<uint32_t>(kSize * kSize * 4 / (kViewWidth * kViewWidth));

TEST_F(BlockMaterialsTest, GlassFromTenBlocksKeepsItsFrameAndGlintsAndShowsTheWallBehind) {
  UsePlainShading();
  SetLight({1, 1, 1});
  for (const Axis& n : kFaces) {
    const FaceView view(n);
    Scene(view, 48, 44);  // glass before cloth_red
    const Comparison c = Compare(view, Draw(view, 10.0f), 48, 44);
    EXPECT_EQ(c.mismatched, 0u);
    EXPECT_GT(c.compared, kPatchPixels * 3 / 4);
    EXPECT_GT(c.cut, c.compared / 2) << "most of the face is cut away";
  }
}

TEST_F(BlockMaterialsTest, OreSpecksNearAndOneColourBeyondFiftySixBlocks) {
  UsePlainShading();
  SetLight({1, 1, 1});
  for (int ore : {96, 25}) {
    for (const Axis& n : kFaces) {
      const FaceView view(n);
      Scene(view, static_cast<uint8_t>(ore));
      for (float distance : {10.0f, 40.0f, 60.0f}) {
        if (distance > 10.0f && n.z != -1) continue;
        const auto image = Draw(view, distance);
        const Comparison c = Compare(view, image, ore, 0);
        EXPECT_EQ(c.mismatched, 0u) << ore << " at " << distance;
        EXPECT_GT(c.compared, kPatchPixels * 3 / 4);
        // Beyond 56 blocks the whole patch is one colour.
        std::vector<int> colours;
        for (uint32_t j = 0; j < kSize; j += 5)
          for (uint32_t i = 0; i < kSize; i += 5) {
            float a, b;
            PixelPlace(i, j, a, b);
            if (!OnPatch(a, b, 0.02f)) continue;
            const Pixel& p = image[j * kSize + i];
            colours.push_back(p.r * 65536 + p.g * 256 + p.b);
          }
        std::sort(colours.begin(), colours.end());
        const bool oneColour = colours.front() == colours.back();
        EXPECT_EQ(oneColour, distance > 56.0f) << ore << " at " << distance;
      }
    }
  }
}

TEST_F(BlockMaterialsTest, EveryPatternedBlockOnEveryFaceByDayAndNight) {
  UsePlainShading();
  struct Case {
    float distance;
    Rgb light;
    bool everyFace;
  };
  const Rgb day{1, 1, 1}, night{0.08f, 0.08f, 0.12f};
  const Case cases[] = {{10.0f, day, true}, {10.0f, night, false}, {60.0f, day, false}, {90.0f, night, false}};
  for (const BlockPattern& p : kBlockPatterns) {
    for (const Axis& n : kFaces) {
      const FaceView view(n);
      Scene(view, p.block);
      for (const Case& c : cases) {
        if (!c.everyFace && n.z != -1) continue;
        SetLight(c.light);
        const Comparison r = Compare(view, Draw(view, c.distance), p.block, 0);
        EXPECT_EQ(r.mismatched, 0u) << int(p.block) << " at " << c.distance;
        EXPECT_GT(r.compared, kPatchPixels / 2) << int(p.block) << " at " << c.distance;
      }
    }
  }
}

// Magma bricks at night: within 80 blocks the mortar shines in its own
// colour while the bricks stay dark; farther out the mortar is lit like the
// rest of the wall.
TEST_F(BlockMaterialsTest, MagmaBrickMortarGlowsAtNightWithinEightyBlocks) {
  UsePlainShading();
  const FaceView view(kFaces[0]);
  Scene(view, 225);
  SetLight({0.08f, 0.08f, 0.12f});
  for (float distance : {20.0f, 79.0f, 81.0f, 120.0f}) {
    const auto image = Draw(view, distance);
    uint32_t bright = 0, dark = 0;
    for (uint32_t j = 0; j < kSize; ++j)
      for (uint32_t i = 0; i < kSize; ++i) {
        float a, b;
        PixelPlace(i, j, a, b);
        if (!OnPatch(a, b, 0.02f)) continue;
        const Pixel& px = image[j * kSize + i];
        if (px.r > 200 && px.g > 80 && px.g < 150) ++bright;
        if (px.r < 40) ++dark;
      }
    if (distance < 80.0f) {
      EXPECT_GT(bright, kPatchPixels / 10) << distance;
      EXPECT_GT(dark, bright) << distance;
    } else {
      EXPECT_EQ(bright, 0u) << distance;
    }
  }
}

// The same blocks look the same after their section is meshed again with
// other blocks around, which changes the quads and vertices of the mesh
// (nothing is put where it would shade the patch).
TEST_F(BlockMaterialsTest, ThePictureIsTheSameAfterARemesh) {
  UsePlainShading();
  SetLight({1, 1, 1});
  const FaceView view(kFaces[0]);
  for (uint8_t block : {uint8_t{48}, uint8_t{96}, uint8_t{220}, uint8_t{227}}) {
    auto g = std::make_unique<VoxelGrid32>();
    for (int k = 0; k < 4; ++k) {
      const Axis b = view.Block(k), w = view.Block(k, 1);
      g->Set(b.x, b.y, b.z, block);
      g->Set(w.x, w.y, w.z, 44);
    }
    Upload(*g);
    const auto first = Draw(view, 10.0f);
    for (int x = 0; x < 32; x += 2) g->Set(x, 3, 5, 41);
    for (int y = 16; y < 18; ++y) g->Set(18, y, 16, block);  // merges with the patch's faces
    g->Set(17, 16, 16, 0);                                   // and splits them
    g->Set(17, 16, 16, block);
    g->Set(16, 25, 16, block);
    Upload(*g);
    const auto second = Draw(view, 10.0f);
    uint32_t differ = 0;
    for (uint32_t k = 0; k < first.size(); ++k) {
      float a, b;
      PixelPlace(k % kSize, k / kSize, a, b);
      if (!OnPatch(a, b, 0.01f)) continue;
      differ += first[k].r != second[k].r || first[k].g != second[k].g || first[k].b != second[k].b;
    }
    EXPECT_EQ(differ, 0u) << int(block);
  }
}

// The model itself: the face number and the block cell enter the hashes, so
// two faces of one ore block and two neighbouring blocks differ.
TEST(BlockMaterialModel, FacesAndNeighboursDiffer) {
  auto pattern = [](int cx, int cy, int cz, int nx, int ny, int nz) {
    uint32_t bits = 0;
    for (int t = 0; t < 16; ++t) {
      const float u = (t % 4 + 0.5f) / 4, v = (t / 4 + 0.5f) / 4;
      FacePoint f = PointOn(0, 0, 0, nx, ny, nz);
      f.u = u, f.v = v, f.cx = cx, f.cy = cy, f.cz = cz;
      const Rgb c = Ore(Palette(3), {2, 1, 0.3f}, f, 0);
      bits |= static_cast<uint32_t>(c.b < Palette(3).b * 0.8f) << t;
    }
    return bits;
  };
  EXPECT_NE(pattern(5, 40, 7, 0, 0, -1), pattern(5, 40, 7, 0, 1, 0));
  EXPECT_NE(pattern(5, 40, 7, 0, 0, -1), pattern(6, 40, 7, 0, 0, -1));
  EXPECT_NE(pattern(5, 40, 7, 1, 0, 0), pattern(5, 40, 7, -1, 0, 0));
  // About 38 % of the texels show ore.
  uint32_t ore = 0;
  for (int b = 0; b < 400; ++b) ore += std::popcount(pattern(b, 10, -b, 0, 0, 1));
  EXPECT_NEAR(ore / 6400.0, 0.38, 0.03);
}

// A wall of every material in perspective, by day and by night, with the
// game's own shading (the device's default quality); the pictures stay in the build folder
// (block_materials_day.bmp, block_materials_night.bmp) for a person to
// look at.
TEST_F(BlockMaterialsTest, ShowcaseByDayAndNight) {
  auto g = std::make_unique<VoxelGrid32>();
  std::vector<uint8_t> blocks = {48, 96, 25, 108};
  for (const BlockPattern& p : kBlockPatterns) blocks.push_back(p.block);
  for (int x = 0; x < 32; ++x)
    for (int z = 0; z < 12; ++z) g->Set(x, 0, z, 1);  // grass floor
  for (size_t k = 0; k < blocks.size(); ++k) {
    const int x = 3 + static_cast<int>(k % 9) * 3, y = 1 + static_cast<int>(k / 9) * 2;
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) g->Set(x + dx, y + dy, 8, blocks[k]);
  }
  for (int x = 2; x < 31; ++x)
    for (int y = 1; y < 6; ++y) g->Set(x, y, 11, 41);  // cobblestone behind the glass
  Upload(*g);
  struct Shot {
    const char* file;
    float light, ambient, sky[3];
  };
  const Shot shots[] = {{"block_materials_day.bmp", 1.0f, 0.45f, {0.53f, 0.72f, 0.95f}},
                        {"block_materials_night.bmp", 0.12f, 0.1f, {0.02f, 0.03f, 0.07f}}};
  for (const Shot& s : shots) {
    FrameEnvironment e;
    float* v = e.values;
    const float dir[3] = {0.35f, 0.8f, -0.48f};
    for (int i = 0; i < 3; ++i) v[i] = dir[i], v[3 + i] = s.light, v[6 + i] = s.sky[i], v[9 + i] = s.sky[i];
    v[12] = s.ambient, v[13] = 60.0f, v[14] = 120.0f;
    device_->SetEnvironment(e);
    float vp[16];
    const Vector3 eye{16.5f, 7.0f, -14.0f};
    MakeViewProjection(vp, eye, Vector3{0.0f, -0.2f, 1.0f}, 70.0f, 1.0f, 0.1f, 200.0f);
    device_->SetCamera(vp, eye);
    device_->BeginFrame(s.sky[0], s.sky[1], s.sky[2]);
    device_->DrawMesh(mesh_, Vector3{0, 0, 0}, 1.0f);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device_->ReadPixels(px, w, h));
    device_->EndFrame();
    EXPECT_EQ(device_->TakeGlError(), 0u);
    const std::vector<uint8_t> bmp = BuildScreenshotBmp(px, w, h);
    const std::string path = std::string(GH_BINARY_DIR) + "/" + s.file;
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    EXPECT_TRUE(file.good()) << path;
  }
}

// The vertex shader's per-colour bits, against the colour lists written out
// by hand: leaves, ores in veins, and each pattern block's row; and the
// tables it reads them from.
TEST(ColourKinds, EveryColourHasItsLeafOreAndPatternBits) {
  const std::vector<int> leaves = {7, 14, 16, 20, 37, 39, 88, 89, 120, 123, 134, 136, 167, 168, 178};
  std::vector<int> ores = {24, 25, 67, 68, 70, 71, 72, 74, 75, 76, 77, 78, 79, 80, 82, 83};
  for (int c = 96; c <= 116; ++c)
    if (c != 97 && c != 102 && c != 110 && c != 112) ores.push_back(c);
  for (int c = 137; c <= 159; ++c)
    if (c != 141 && c != 152 && c != 157) ores.push_back(c);
  for (int c = 0; c < 256; ++c) {
    const auto colour = static_cast<uint8_t>(c);
    const int32_t bits = ColourKindBits(colour);
    EXPECT_EQ((bits & 1) != 0, std::count(leaves.begin(), leaves.end(), c) == 1) << c;
    EXPECT_EQ((bits & 2) != 0, std::count(ores.begin(), ores.end(), c) == 1) << c;
    const int32_t row = bits >> 2;
    if (row == 0) {
      EXPECT_EQ(FindBlockPattern(colour), nullptr) << c;
    } else {
      ASSERT_LE(static_cast<size_t>(row), std::size(kBlockPatterns)) << c;
      EXPECT_EQ(kBlockPatterns[row - 1].block, colour) << c;
    }
  }
  // The shader reads the bits from the palette's alpha and the rows from
  // their own table: birch planks' accent first.
  float palette[256 * 4], rows[kPatternRowCount * 4];
  TerrainPaletteFloats(palette);
  PatternRowFloats(rows);
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(palette[c * 4 + 3], static_cast<float>(ColourKindBits(static_cast<uint8_t>(c))));
  EXPECT_FLOAT_EQ(palette[1 * 4 + 1], 0.72f);
  EXPECT_EQ(rows[0] + rows[1] + rows[2] + rows[3], 0.0f);
  EXPECT_FLOAT_EQ(rows[4], 0.55f);
  EXPECT_FLOAT_EQ(rows[6], 0.36f);
  EXPECT_EQ(rows[7], 1.0f);
  EXPECT_EQ(rows[(kPatternRowCount - 1) * 4 + 3], 11.0f);  // adamantine slab: runes
}

// Which program a mesh is drawn with follows from its vertices' colours
// and faces: ore specks, patterns (glass among them), water tops.
TEST(TerrainShading, FollowsTheColoursAndFacesOfTheMesh) {
  auto vertex = [](uint8_t colour, uint32_t normal) {
    return TerrainVertex{(static_cast<uint32_t>(colour) << 23u) | (normal << 18u) | (3u << 21u), 0xF0u};
  };
  const uint8_t patterned = kBlockPatterns[0].block;
  struct Case {
    std::vector<TerrainVertex> mesh;
    uint8_t shading;
  };
  const Case kCases[] = {
      {{}, 0},
      {{vertex(1, 2), vertex(2, 0), vertex(7, 4)}, 0},  // grass, earth, leaves
      {{vertex(1, 2), vertex(96, 1)}, kShadingOre},
      {{vertex(patterned, 5)}, kShadingPatterns},
      {{vertex(block::kGlass, 0)}, kShadingPatterns},
      {{vertex(block::kWater, 0), vertex(block::kWater, 3)}, 0},  // water seen from the side or below
      {{vertex(block::kWater, 2)}, kShadingWater},
      {{vertex(25, 0), vertex(block::kWater, 2), vertex(patterned, 1)}, kShadingOre | kShadingPatterns | kShadingWater},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(TerrainShadingOf(c.mesh.data(), c.mesh.size()), c.shading) << c.mesh.size();
  }
}

}  // namespace
}  // namespace game
