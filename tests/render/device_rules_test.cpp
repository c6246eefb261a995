// Device rules that need no GPU: device kinds, the extension-list search,
// the mapped ring's placement and the shader source assembly.

#include <gtest/gtest.h>

#include <string>

#include "render/block_palette.h"
#include "render/gl/device.h"
#include "render/gl/gl_api.h"

namespace game {
namespace {

TEST(RenderDeviceKinds, OnlyKindOneIsADevice) {
  // The rejected kinds sit on both sides of 1, with 255 as the largest value a byte can hold; each
  // must give a null pointer rather than a fallback device.
  for (int kind : {-1, 0, 2, 3, 255}) EXPECT_EQ(CreateRenderDevice(kind), nullptr) << kind;
  auto device = CreateRenderDevice(1);
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->IsOpenGL());
  // Without a measured frame the time reads -1, which no real duration can equal.
  EXPECT_FLOAT_EQ(device->GpuFrameMs(), -1.0f);
  // Before Initialize nothing is drawn or read and palettes are refused.
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  EXPECT_FALSE(device->ReadPixels(px, w, h));
  std::vector<uint8_t> palette(1024, 1);
  EXPECT_FALSE(device->SetModelPalette(0, palette.data()));
  // The id 5 was not handed out by this device, so drawing and destroying it must cope with an
  // unknown mesh. It starts nonzero so that the zero checked at the end can only come from
  // DestroyMesh clearing the caller's handle.
  MeshHandle none{5, 0, 36};
  device->DrawMesh(none, Vector3{}, 1.0f);
  device->DestroyMesh(none);
  EXPECT_EQ(none.id, 0u);
}

// A hit counts only when a space or an end of the list bounds it on both sides. In the second case
// the first hit is merely the start of a longer name, so the search has to go on past it.
TEST(GlExtensions, WholeWordsOnly) {
  struct Case {
    const char* list;
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"GLX_ARB_create_context GLX_EXT_swap_control", "GLX_ARB_create_context", true},
      {"GLX_ARB_create_context_profile GLX_ARB_create_context", "GLX_ARB_create_context", true},
      {"GLX_ARB_create_context_profile", "GLX_ARB_create_context", false},
      {"XGLX_EXT_swap_control", "GLX_EXT_swap_control", false},
      {"a GLX_EXT_swap_control", "GLX_EXT_swap_control", true},
      {"", "GLX_EXT_swap_control", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasGLExtension(c.list, c.name), c.found) << c.list;
}

TEST(MappedRing, PlacesWritesOnSixteenByteStarts) {
  // The arguments are the current capacity, the first free byte and the size to write. A capacity
  // of 0 means no storage yet, so even 100 bytes ask for the 2 MiB minimum.
  RingWrite w = PlanRingWrite(0, 0, 100);
  EXPECT_TRUE(w.respecify);
  EXPECT_EQ(w.capacity, 2u * 1024 * 1024);
  EXPECT_EQ(w.offset, 0u);
  // Byte 100 rounds up to 112, the next multiple of 16. That write ends at 212, which the next
  // call passes in and which rounds up to 224.
  w = PlanRingWrite(w.capacity, 100, 100);
  EXPECT_FALSE(w.respecify);
  EXPECT_EQ(w.offset, 112u);
  w = PlanRingWrite(w.capacity, 212, 100);
  EXPECT_EQ(w.offset, 224u);
  w = PlanRingWrite(0, 0, 3u * 1024 * 1024);
  EXPECT_EQ(w.capacity, 4u * 1024 * 1024);
  // Only 50 bytes are left for a write of 100, so the storage is specified afresh at the same size
  // and the write starts at 0.
  w = PlanRingWrite(2u * 1024 * 1024, 2u * 1024 * 1024 - 50, 100);
  EXPECT_TRUE(w.respecify);
  EXPECT_EQ(w.offset, 0u);
  EXPECT_EQ(w.capacity, 2u * 1024 * 1024);
}

TEST(ShaderAssembly, DefinesFollowTheVersionLine) {
  GraphicsQuality q;
  q.sunShadows = 1;
  q.fancyWater = 0;
  const std::string s = AssembleShaderSource("#version 330 core\nvoid main() {}\n", &q, false, 3);
  const std::string expected =
      "#version 330 core\n#define SKY_AMBIENT 1\n#define TONE_MAPPING 1\n#define BLOCK_LIGHT 1\n"
      "#define LEAF_SWAY 1\n#define FANCY_WATER 0\n#define SUN_REFLECTIONS 1\n#define LEAF_TRANSLUCENCY 1\n"
      "#define SUN_RAYS 1\n#define SUN_SHADOWS 1\n#define MINIMAL_SHADING 0\n#define WATER_DEBUG 3\n"
      "#define MEDIUMP\n#define PALETTE_TEXTURE 0\nvoid main() {}\n";
  EXPECT_EQ(s, expected);
  // Interface shaders get only the wider version line.
  EXPECT_EQ(AssembleShaderSource("#version 330 core\nx", nullptr, false, 0),
            "#version 330 core\n#define MEDIUMP\n#define PALETTE_TEXTURE 0\nx");
  // Without any line break the defines go first.
  const std::string flat = AssembleShaderSource("void main(){}", &q, true, 0);
  // Searching backwards from position 0 can only match at the very start, so this is a starts-with
  // test.
  EXPECT_EQ(flat.rfind("#define SKY_AMBIENT 1\n", 0), 0u);
  EXPECT_NE(flat.find("#define MINIMAL_SHADING 1\n"), std::string::npos);
}

TEST(BlockPalette, ReferenceEntries) {
  float p[256 * 4];
  BlockPaletteFloats(p);
  EXPECT_FLOAT_EQ(p[3], 0.0f);  // air is transparent
  EXPECT_FLOAT_EQ(p[1 * 4 + 0], 0.29f);
  EXPECT_FLOAT_EQ(p[1 * 4 + 1], 0.72f);
  EXPECT_FLOAT_EQ(p[1 * 4 + 2], 0.21f);
  EXPECT_FLOAT_EQ(p[1 * 4 + 3], 1.0f);
  EXPECT_FLOAT_EQ(p[8 * 4 + 2], 0.94f);    // water
  EXPECT_FLOAT_EQ(p[227 * 4 + 0], 0.75f);  // adamantine_slab
  // The last six entries are opaque-looking magenta in their red, green and blue values; alpha is
  // not checked.
  for (int i = 250; i < 256; ++i) {
    EXPECT_FLOAT_EQ(p[i * 4 + 0], 1.0f);
    EXPECT_FLOAT_EQ(p[i * 4 + 1], 0.0f);
    EXPECT_FLOAT_EQ(p[i * 4 + 2], 1.0f);
  }
}

}  // namespace
}  // namespace game
