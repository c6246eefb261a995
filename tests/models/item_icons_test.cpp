// Item icons: the views, the shading, the outline and the rectangles, read
// back by painting the rectangles onto a grid.

#include "models/item_icons.h"

#include <gtest/gtest.h>

#include <vector>

#include "models/builtin_models.h"

namespace {

using namespace game;

// The picture painted from its rectangles; fails on overlaps.
std::vector<uint32_t> Paint(const std::vector<IconRect>& rects, int grid) {
  std::vector<uint32_t> g(static_cast<std::size_t>(grid * grid), 0);
  for (const IconRect& r : rects) {
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        EXPECT_LT(x, grid);
        EXPECT_LT(y, grid);
        uint32_t& c = g[static_cast<std::size_t>(y * grid + x)];
        EXPECT_EQ(c, 0u) << "overlap at " << x << "," << y;
        c = r.colour;
      }
  }
  return g;
}

uint32_t Red(uint32_t c) { return c & 255; }
uint32_t Green(uint32_t c) { return (c >> 8) & 255; }
uint32_t Blue(uint32_t c) { return (c >> 16) & 255; }

VoxelModel One(int32_t x, int32_t y, int32_t z, uint32_t colour) {
  VoxelModel m;
  m.Init(x, y, z);
  for (uint8_t& v : m.voxels) v = 1;
  m.palette[1] = colour;
  m.palette[0] = 0;
  return m;
}

TEST(ItemIcons, SingleRedVoxelSeenAsABlock) {
  std::vector<IconRect> rects;
  BuildModelIcon(One(1, 1, 1, PackRgba(255, 0, 0, 255)), 1, 1, 32, rects);
  const std::vector<uint32_t> g = Paint(rects, 32);
  uint32_t brightest = 0, darkest = 255, outline = 0, faces = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t c = g[static_cast<std::size_t>(y * 32 + x)];
      if (c == kIconOutlineColour) {
        ++outline;
      } else if (c != 0) {
        ++faces;
        EXPECT_TRUE(x > 0 && y > 0 && x < 31 && y < 31) << "a face cell on the border";
        EXPECT_EQ(Green(c), 0u);
        brightest = std::max(brightest, Red(c));
        darkest = std::min(darkest, Red(c));
        EXPECT_EQ(c >> 24, 255u);
      }
    }
  EXPECT_GT(faces, 100u);
  EXPECT_GT(outline, 20u);
  EXPECT_EQ(darkest, 128u);  // the +x face faces away from the light
  EXPECT_GT(brightest, 200u);
}

TEST(ItemIcons, TheTopFaceIsTheBrightest) {
  // A 2 x 1 x 1 slab: the top row of the picture is the top face.
  std::vector<IconRect> rects;
  BuildModelIcon(One(1, 1, 1, PackRgba(200, 200, 200, 255)), 1, 1, 32, rects);
  const std::vector<uint32_t> g = Paint(rects, 32);
  // Topmost face cell and lowest face cell of the middle column.
  uint32_t top = 0, bottom = 0;
  for (int y = 0; y < 32; ++y) {
    const uint32_t c = g[static_cast<std::size_t>(y * 32 + 16)];
    if (c != 0 && c != kIconOutlineColour) {
      if (top == 0) top = c;
      bottom = c;
    }
  }
  EXPECT_GT(Red(top), Red(bottom));
}

TEST(ItemIcons, EmptyModelsHaveNoPicture) {
  std::vector<ItemIcon> icons;
  VoxelModel empty;
  empty.Init(3, 3, 3);
  BuildItemIcon(icons, 2, empty, 0, 1);
  BuildItemIcon(icons, 1, VoxelModel(), 0, 1);
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_FALSE(icons[2].hasIcon);
  EXPECT_FALSE(icons[1].hasIcon);
  EXPECT_TRUE(icons[2].rects32.empty());
}

TEST(ItemIcons, TheListGrowsToTheItem) {
  std::vector<ItemIcon> icons;
  BuildItemIcon(icons, 500, One(2, 2, 2, PackRgba(10, 200, 30, 255)), 0, 1);
  ASSERT_EQ(icons.size(), 501u);
  for (std::size_t i = 0; i < 500; ++i) EXPECT_FALSE(icons[i].hasIcon);
  EXPECT_TRUE(icons[500].hasIcon);
  EXPECT_FALSE(icons[500].rects16.empty());
  // Built again: replaced, not appended.
  const std::size_t n = icons[500].rects32.size();
  BuildItemIcon(icons, 500, One(2, 2, 2, PackRgba(10, 200, 30, 255)), 0, 1);
  EXPECT_EQ(icons[500].rects32.size(), n);
}

// Mean picture position of the cells of one colour.
struct Spot {
  double x = 0, y = 0;
  int n = 0;
};
Spot Where(const std::vector<uint32_t>& g, int grid, uint32_t (*channel)(uint32_t), uint32_t floor) {
  Spot s;
  for (int y = 0; y < grid; ++y)
    for (int x = 0; x < grid; ++x) {
      const uint32_t c = g[static_cast<std::size_t>(y * grid + x)];
      if (c == 0 || c == kIconOutlineColour || channel(c) < floor) continue;
      s.x += x;
      s.y += y;
      ++s.n;
    }
  if (s.n) {
    s.x /= s.n;
    s.y /= s.n;
  }
  return s;
}

TEST(ItemIcons, ToolsLieFromTheGripAtLowerLeft) {
  // A stick along z: red at the grip end, blue at the far end.
  VoxelModel stick;
  stick.Init(1, 1, 12);
  for (uint8_t& v : stick.voxels) v = 3;
  stick.voxels[0] = 1;
  stick.voxels[11] = 2;
  stick.palette[1] = PackRgba(255, 0, 0, 255);
  stick.palette[2] = PackRgba(0, 0, 255, 255);
  stick.palette[3] = PackRgba(0, 255, 0, 255);
  for (uint8_t gripLow : {1, 0}) {
    std::vector<IconRect> rects;
    BuildModelIcon(stick, 0, gripLow, 32, rects);  // long shape: the tool view by shape
    const std::vector<uint32_t> g = Paint(rects, 32);
    const Spot red = Where(g, 32, Red, 100), blue = Where(g, 32, Blue, 100);
    ASSERT_GT(red.n, 0);
    ASSERT_GT(blue.n, 0);
    if (gripLow) {
      EXPECT_LT(red.x, blue.x);
      EXPECT_GT(red.y, blue.y);  // rows grow downwards
    } else {
      EXPECT_GT(red.x, blue.x);
      EXPECT_LT(red.y, blue.y);
    }
  }
}

TEST(ItemIcons, FlatItemsFaceTheViewer) {
  // 16 x 16 x 1: a flat item seen from +z. Its +z face is red, the rest
  // green: almost the whole picture is the red face.
  VoxelModel flat = One(16, 16, 1, PackRgba(255, 0, 0, 255));
  std::vector<IconRect> rects;
  BuildModelIcon(flat, 0, 1, 32, rects);
  const std::vector<uint32_t> g = Paint(rects, 32);
  int faces = 0;
  for (uint32_t c : g) faces += c != 0 && c != kIconOutlineColour;
  EXPECT_GT(faces, 700);
  // 16 x 1 x 16 seen from above: the -z side at the top of the picture.
  VoxelModel lying;
  lying.Init(16, 1, 16);
  for (int32_t z = 0; z < 16; ++z)
    for (int32_t x = 0; x < 16; ++x) lying.voxels[lying.Index(x, 0, z)] = z < 8 ? 1 : 2;
  lying.palette[1] = PackRgba(255, 0, 0, 255);
  lying.palette[2] = PackRgba(0, 0, 255, 255);
  BuildModelIcon(lying, 0, 1, 32, rects);
  const std::vector<uint32_t> h = Paint(rects, 32);
  EXPECT_LT(Where(h, 32, Red, 100).y, Where(h, 32, Blue, 100).y);
}

TEST(ItemIcons, GlowAndAlpha) {
  VoxelModel glow = One(1, 1, 1, PackRgba(100, 100, 100, 0));
  glow.emissive[1] = 255;
  std::vector<IconRect> rects;
  BuildModelIcon(glow, 1, 1, 16, rects);
  for (const IconRect& r : rects) {
    if (r.colour == kIconOutlineColour) continue;
    EXPECT_GE(Red(r.colour), 100u);   // never darker than full strength
    EXPECT_EQ(r.colour >> 24, 255u);  // alpha 0 counts as opaque
  }
  VoxelModel glass = One(1, 1, 1, PackRgba(100, 100, 100, 0x6E));
  BuildModelIcon(glass, 1, 1, 16, rects);
  for (const IconRect& r : rects) {
    if (r.colour != kIconOutlineColour) {
      EXPECT_EQ(r.colour >> 24, 0x6Eu);
    }
  }
}

TEST(ItemIcons, EveryBuiltInHasBothPictures) {
  std::vector<ItemIcon> icons;
  uint16_t id = 0;
  for (const BuiltinModelRow& row : BuiltinModelTable()) {
    VoxelModel m;
    ASSERT_TRUE(FindBuiltinModel(row.name, m));
    BuildItemIcon(icons, id, m, 0, 1);
    EXPECT_TRUE(icons[id].hasIcon) << row.name;
    Paint(icons[id].rects32, 32);
    Paint(icons[id].rects16, 16);
    ++id;
  }
}

}  // namespace
