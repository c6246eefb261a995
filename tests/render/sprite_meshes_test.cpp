// Lone-block meshes: one unit block as six quads, decoded from the packed
// vertices by the letter of their bit layout; and the sprite sets that the
// effects system and the session prepare from them.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "recording_render_device.h"
#include "render/sprite_meshes.h"

namespace game {
namespace {

struct Decoded {
  int x, y, z, normal, ao, colour, blockLight, skyLight;
};

Decoded Decode(const TerrainVertex& v) {
  const uint32_t d = v.packedData;
  return {static_cast<int>(d & 63),        static_cast<int>((d >> 6) & 63),      static_cast<int>((d >> 12) & 63),
          static_cast<int>((d >> 18) & 7), static_cast<int>((d >> 21) & 3),      static_cast<int>((d >> 23) & 255),
          static_cast<int>(v.light & 15),  static_cast<int>((v.light >> 4) & 15)};
}

// Normal index of the packed vertex (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z)
// for each quad in the order -X, +X, -Y, +Y, -Z, +Z; the axis and the
// coordinate of the box side it must lie on.
struct Side {
  int normal, axis, at;
};
constexpr Side kSides[6] = {{1, 0, 0}, {0, 0, 1}, {3, 1, 0}, {2, 1, 1}, {5, 2, 0}, {4, 2, 1}};

TEST(LoneBlockMesh, SixQuadsOnTheUnitBox) {
  struct Case {
    bool ambientOcclusion;
    int ao;
  };
  const bool saved = MeshAmbientOcclusion();
  for (const Case c : {Case{true, 3}, Case{false, 3}}) {
    SetMeshAmbientOcclusion(c.ambientOcclusion);
    SectionMesh mesh;
    BuildLoneBlockMesh(mesh, 3);
    ASSERT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.indices.size(), 36u);
    for (int q = 0; q < 6; ++q) {
      std::set<std::pair<int, int>> corners;
      for (int k = 0; k < 4; ++k) {
        const Decoded v = Decode(mesh.vertices[q * 4 + k]);
        EXPECT_EQ(v.normal, kSides[q].normal) << "quad " << q;
        const int p[3] = {v.x, v.y, v.z};
        EXPECT_EQ(p[kSides[q].axis], kSides[q].at) << "quad " << q;
        for (int a = 0; a < 3; ++a) EXPECT_LE(p[a], 1);
        corners.insert({p[(kSides[q].axis + 1) % 3], p[(kSides[q].axis + 2) % 3]});
        EXPECT_EQ(v.colour, 3);
        EXPECT_EQ(v.blockLight, 0);
        EXPECT_EQ(v.skyLight, 15);
        EXPECT_EQ(v.ao, c.ao);
      }
      EXPECT_EQ(corners.size(), 4u) << "quad " << q << " covers the whole side";
      // Two triangles of the quad's own corners.
      for (int i = 0; i < 6; ++i) {
        EXPECT_GE(mesh.indices[q * 6 + i], static_cast<uint32_t>(q * 4));
        EXPECT_LT(mesh.indices[q * 6 + i], static_cast<uint32_t>(q * 4 + 4));
      }
    }
  }
  SetMeshAmbientOcclusion(saved);
}

TEST(LoneBlockMesh, ColourZeroIsEmptyAndEveryOtherColourIsKept) {
  SectionMesh mesh;
  BuildLoneBlockMesh(mesh, 0);
  EXPECT_TRUE(mesh.vertices.empty());
  EXPECT_TRUE(mesh.indices.empty());
  for (uint8_t links : mesh.faceLinks) EXPECT_EQ(links, 63);
  // The same mesh object reused: the old block is gone, the new colour is
  // on every vertex (debris uses any block id, effects the extra colours).
  for (int colour : {1, 48, 191, 227, 228, 246, 249}) {
    BuildLoneBlockMesh(mesh, static_cast<uint8_t>(colour));
    ASSERT_EQ(mesh.vertices.size(), 24u) << colour;
    for (const TerrainVertex& v : mesh.vertices) EXPECT_EQ(Decode(v).colour, colour);
  }
}

// Remembers the colour of every mesh it was given, in order.
class ColourDevice : public test::RecordingRenderDevice {
 public:
  std::vector<int> colours;
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    colours.push_back(mesh.vertices.empty() ? 0 : Decode(mesh.vertices[0]).colour);
    return RecordingRenderDevice::CreateMesh(mesh);
  }
};

TEST(SpriteMeshes, EffectSpritesAreNineteenMeshesInColourOrder) {
  ColourDevice device;
  EffectSprites effects;
  PrepareSpriteMeshes(effects.sprites, &device);
  ASSERT_EQ(device.colours.size(), 19u);
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(device.colours[k], 228 + k);
    EXPECT_NE(effects.sprites[k].mesh.id, 0u);
    EXPECT_EQ(effects.sprites[k].mesh.indexCount, 36u);
    EXPECT_GE(effects.sprites[k].instances.capacity(), kSpriteInstanceReserve);
  }
  ReleaseSpriteMeshes(effects.sprites, &device);
  EXPECT_TRUE(device.live.empty());
  for (const SpriteMesh& s : effects.sprites) EXPECT_EQ(s.mesh.id, 0u);

  SessionSprites session;
  device.colours.clear();
  PrepareSpriteMeshes(session.sprites, &device);
  EXPECT_EQ(device.colours, (std::vector<int>{240, 242, 241, 243}));
  ReleaseSpriteMeshes(session.sprites, &device);
  EXPECT_TRUE(device.live.empty());
}

TEST(SpriteMeshes, WithoutDeviceNoMeshAndLargeListsKeepTheirContents) {
  EffectSprites effects;
  effects.sprites[3].instances.reserve(10000);
  effects.sprites[3].instances.push_back({1, 2, 3, 0.5f});
  const size_t capacity = effects.sprites[3].instances.capacity();
  PrepareSpriteMeshes(effects.sprites, nullptr);
  for (const SpriteMesh& s : effects.sprites) {
    EXPECT_EQ(s.mesh.id, 0u);
    EXPECT_GE(s.instances.capacity(), kSpriteInstanceReserve);
  }
  EXPECT_EQ(effects.sprites[3].instances.capacity(), capacity);
  ASSERT_EQ(effects.sprites[3].instances.size(), 1u);
  EXPECT_EQ(effects.sprites[3].instances[0].z, 3.0f);
}

TEST(SpriteMeshes, OneInstancedDrawPerSpriteWithInstances) {
  test::RecordingRenderDevice device;
  SessionSprites session;
  PrepareSpriteMeshes(session.sprites, &device);
  session.sprites[1].instances.push_back({4, 5, 6, -65.0f});
  session.sprites[1].instances.push_back({7, 8, 9, 0.25f});
  session.sprites[3].instances.push_back({1, 1, 1, 1.0f});
  DrawSpriteMeshes(session.sprites, &device);
  ASSERT_EQ(device.instancedDraws.size(), 2u);
  EXPECT_EQ(device.instancedDraws[0].id, session.sprites[1].mesh.id);
  EXPECT_EQ(device.instancedDraws[0].instances, (std::vector<float>{4, 5, 6, -65, 7, 8, 9, 0.25f}));
  EXPECT_EQ(device.instancedDraws[1].id, session.sprites[3].mesh.id);
  DrawSpriteMeshes(session.sprites, nullptr);
  ReleaseSpriteMeshes(session.sprites, &device);
  EXPECT_TRUE(device.live.empty());
  for (const SpriteMesh& s : session.sprites) EXPECT_TRUE(s.instances.empty());
}

}  // namespace
}  // namespace game
