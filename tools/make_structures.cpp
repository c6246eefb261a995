// Builds the structure templates of mods/structures: every village house,
// city building and lone structure the generator names, as .vox models whose
// palette indices are block ids (250 a villager's or guard's spot, 251 a
// chest, 252 a campfire, 253 a lantern, 254 a door), and the list
// structures/meta/structures.json that names them. Not part of the game.
//
//   make_structures [MODS_FOLDER]
//
// Without an argument it writes into the mods folder beside the executable
// or its parent (the repository's, when run from the build folder).
// Template axes: x across, y up, z from back (0) to front (depth - 1); the
// door of a house is in its front wall, which villages and cities turn
// toward their well or avenue.

#include <cstdio>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/json.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/vox_file.h"
#include "render/block_palette.h"
#include "world/blocks.h"

namespace {

using namespace game;

// Block ids the templates are built of.
constexpr uint8_t kStone = 3, kDark = 4, kWood = 6, kWater = 8, kSnow = 11, kPine = 15, kGravel = 22, kMossy = 23,
                  kWorkbenchB = 29, kForgeB = 30, kSandstone = 33, kPlanks = 40, kCobble = 41, kThatch = 42,
                  kTiles = 43, kRed = 44, kCream = 45, kBlue = 46, kFence = 47, kGlass = 48, kAdobe = 49, kBone = 50,
                  kBars = 51, kLadder = 52, kCrate = 53, kAnvil = 54, kMarble = 81, kTerraOrange = 93, kTerraCream = 94,
                  kMangrove = 122, kMud = 124, kDarkWood = 133, kFarmland = 187, kCookingPot = 194, kBarrel = 196,
                  kLimestoneBricks = 215, kCarvedSandstone = 220, kMangrovePlanks = 223;
// kAir is written over earlier cells to cut holes in them. The other five are markers rather than
// blocks, and they share the byte with the block ids, so a template can't hold a real block with
// an id from 250 to 254.
constexpr uint8_t kAir = 0, kSpot = 250, kChest = 251, kFire = 252, kLamp = 253, kDoor = 254;

// One structure while it is being built: the voxel model and the fields that main copies into the
// list. A later write replaces an earlier one in the same cell, so the order of the calls below
// matters: solids first, then openings, then the things that stand inside. Coordinates must lie
// within the width, the depth and the 32 layers given to the model.
struct Template {
  std::string id, name, faction;
  std::vector<std::string> biomes;
  int32_t floorY = 1;
  VoxelModel m;

  // Built in a model 32 high; Crop cuts it to the highest layer used.
  Template(std::string i, std::string n, int32_t W, int32_t D) : id(std::move(i)), name(std::move(n)) {
    // The full height is taken at first because a roof's peak depends on the width and depth, so a
    // builder need not work out its height beforehand.
    m.Init(W, VoxelModel::kMaxSide, D);
  }
  // Finds the highest layer holding a non-zero cell and copies everything up to it into a smaller
  // model. Only the top is cut, so floorY and all coordinates stay valid and the empty margins at
  // the sides remain. The tower's highest cell is at layer 26, so it ends up 27 layers high; a
  // model with nothing in it would keep one layer.
  void Crop() {
    int32_t top = 0;
    for (int32_t y = 0; y < H(); ++y)
      for (int32_t z = 0; z < D(); ++z)
        for (int32_t x = 0; x < W(); ++x)
          if (m.At(x, y, z) != 0) top = y;
    VoxelModel cut;
    cut.Init(W(), top + 1, D());
    for (int32_t y = 0; y <= top; ++y)
      for (int32_t z = 0; z < D(); ++z)
        for (int32_t x = 0; x < W(); ++x) cut.Set(x, y, z, m.At(x, y, z));
    m = cut;
  }
  int32_t W() const { return m.d0; }
  // This is 32 until Crop has run, and the height of the content after that.
  int32_t H() const { return m.d1; }
  int32_t D() const { return m.d2; }
  void Set(int32_t x, int32_t y, int32_t z, uint8_t v) { m.Set(x, y, z, v); }
  // Inclusive box.
  void Box(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t v) {
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t z = z0; z <= z1; ++z)
        for (int32_t x = x0; x <= x1; ++x) Set(x, y, z, v);
  }
  // The ring of a box's sides, layers y0..y1.
  void Walls(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y0, int32_t y1, uint8_t v) {
    // Only the ring is written, so whatever stands inside it is kept. The four corner columns are
    // set by both inner loops, with the same value. Both ends are inclusive and must be given in
    // rising order.
    for (int32_t y = y0; y <= y1; ++y) {
      for (int32_t x = x0; x <= x1; ++x) {
        Set(x, y, z0, v);
        Set(x, y, z1, v);
      }
      for (int32_t z = z0; z <= z1; ++z) {
        Set(x0, y, z, v);
        Set(x1, y, z, v);
      }
    }
  }
  // Four columns one cell thick, normally called after Walls with the same bounds so that the
  // posts replace the wall's corner cells.
  void Corners(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y0, int32_t y1, uint8_t v) {
    Box(x0, y0, z0, x0, y1, z0, v);
    Box(x1, y0, z0, x1, y1, z0, v);
    Box(x0, y0, z1, x0, y1, z1, v);
    Box(x1, y0, z1, x1, y1, z1, v);
  }
  // A roof of slopes rising from both x sides to a ridge along z, the
  // triangles at both ends closed with the wall block.
  void Gable(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y, uint8_t v, uint8_t gableWall) {
    // Each layer moves both slopes one cell inward until they meet. Over x 0 to 8 that takes five
    // layers and ends in a ridge one cell wide at x 4; over x 0 to 7 it takes four and the ridge
    // is two wide, at x 3 and 4.
    for (int32_t k = 0; x0 + k <= x1 - k; ++k) {
      for (int32_t z = z0; z <= z1; ++z) {
        Set(x0 + k, y + k, z, v);
        Set(x1 - k, y + k, z, v);
      }
      for (int32_t x = x0 + k + 1; x <= x1 - k - 1; ++x) {
        // The end triangles sit one cell inside the roof's ends, because the caller passes a box
        // one cell larger than the house: z0 + 1 and z1 - 1 are then the planes of its back and
        // front walls.
        Set(x, y + k, z0 + 1, gableWall);
        Set(x, y + k, z1 - 1, gableWall);
      }
    }
  }
  // A stepped roof shrinking by one cell a layer until it closes.
  void Hip(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t y, uint8_t v) {
    // Each layer is only a ring, so the space under the roof stays hollow. The shorter side
    // decides the height: x 1 to 20 with z 1 to 10 gives five rings, the last of them x 5 to 16 by
    // z 5 to 6, which has no inside left to fill.
    for (int32_t k = 0; x0 + k <= x1 - k && z0 + k <= z1 - k; ++k)
      Walls(x0 + k, z0 + k, x1 - k, z1 - k, y + k, y + k, v);
  }
  // A door two high in the front wall at x, standing on layer y.
  void Door(int32_t x, int32_t y, int32_t z) { Box(x, y, z, x, y + 1, z, kDoor); }
};

// A house of one room: foundation, floor, walls with corner posts and
// windows, a door in the front wall, a roof.
enum class Roof : uint8_t { Gable, Hip, Flat };

// The styles below are filled in by position, so a change in the order of these fields silently
// swaps blocks in every house.
struct HouseStyle {
  uint8_t foundation, floor, wall, post, roof, window;
  Roof shape;
};

// Builds the whole shell and its basic furniture from the size of the template. Callers add their
// own pieces afterwards, normally at layer floorY + 1, the first one above the floor. wallHeight
// must be at least 2, as the windows and the upper half of the door lie two layers above the
// floor.
void House(Template& t, const HouseStyle& s, int32_t wallHeight) {
  // One cell is left free on all sides for the eaves and the door's step. A template 9 wide and 8
  // deep has its walls at x 1 and 7 and at z 1 and 6.
  const int32_t x0 = 1, z0 = 1, x1 = t.W() - 2, z1 = t.D() - 2, f = t.floorY;
  // Fills every layer below the floor. With floorY at 1 that is layer 0 alone; with floorY at 0
  // the box would be empty.
  t.Box(x0, 0, z0, x1, f - 1, z1, s.foundation);
  t.Box(x0, f, z0, x1, f, z1, s.floor);
  t.Walls(x0, z0, x1, z1, f + 1, f + wallHeight, s.wall);
  // Must follow the walls, whose corner cells the posts replace.
  t.Corners(x0, z0, x1, z1, f + 1, f + wallHeight, s.post);
  // Windows in the middle of the side walls.
  for (int32_t z = z0 + 2; z <= z1 - 2; z += 3) {
    // One window every third cell, starting two from the back wall. A depth of 8 gives a single
    // one at z 3, a depth of 10 gives two, at z 3 and 6.
    t.Set(x0, f + 2, z, s.window);
    t.Set(x1, f + 2, z, s.window);
  }
  // These two go in the back wall, two cells to each side of the middle; the front wall has the
  // door instead.
  t.Set((x0 + x1) / 2 - 2, f + 2, z0, s.window);
  t.Set((x0 + x1) / 2 + 2, f + 2, z0, s.window);
  t.Door((x0 + x1) / 2, f + 1, z1);
  // A step out of the door.
  t.Set((x0 + x1) / 2, f, z1 + 1, s.floor);
  // The first layer above the walls. With floorY 1 and a wall height of 3 the walls take layers 2
  // to 4 and the roof starts at 5.
  const int32_t top = f + wallHeight + 1;
  switch (s.shape) {
    case Roof::Gable:
      // Overhanging the eaves by one cell on each side.
      t.Gable(x0 - 1, z0 - 1, x1 + 1, z1 + 1, top, s.roof, s.wall);
      break;
    case Roof::Hip:
      // Starts flush with the walls, without eaves, unlike the gable.
      t.Hip(x0, z0, x1, z1, top, s.roof);
      break;
    case Roof::Flat:
      t.Box(x0, top, z0, x1, top, z1, s.roof);
      // A parapet one cell high around the flat roof, made of the wall block.
      t.Walls(x0, z0, x1, z1, top + 1, top + 1, s.wall);
      break;
  }
  // Inside: a villager's spot, a chest, a lantern.
  t.Set((x0 + x1) / 2, f + 1, (z0 + z1) / 2, kSpot);
  // The back left corner of the room, a cell to keep in mind when a caller adds furniture along
  // the back wall.
  t.Set(x0 + 1, f + 1, z0 + 1, kChest);
  // Hangs in the topmost wall layer, right under the roof. In a house of several storeys this is
  // therefore the lamp of the highest one.
  t.Set((x0 + x1) / 2, f + wallHeight, (z0 + z1) / 2, kLamp);
}

// Each block builds one template and moves it into the result, after which t must not be used. The
// biome strings go unchanged into the list.
std::vector<Template> VillageTemplates() {
  std::vector<Template> out;
  {
    Template t("well", "Pozo", 7, 7);
    t.biomes = {"plains", "forest", "savanna", "snowy", "desert"};
    t.Box(2, 0, 2, 4, 0, 4, kCobble);
    t.Walls(2, 2, 4, 4, 1, 2, kCobble);
    // Replaces the cobble in the middle of the base. The water fills layers 0 and 1 while the rim
    // reaches layer 2, so its surface lies one cell below the rim.
    t.Box(3, 0, 3, 3, 1, 3, kWater);
    t.Corners(2, 2, 4, 4, 3, 4, kFence);
    t.Box(2, 5, 2, 4, 5, 4, kPlanks);
    t.Set(3, 6, 3, kPlanks);
    // Hangs under the middle of the roof at layer 5, between the tops of the four posts.
    t.Set(3, 4, 3, kLamp);
    // The village's market counter and board stand on the free front and back rows.
    t.Set(3, 1, 1, kSpot);
    out.push_back(std::move(t));
  }
  {
    Template t("house_plains_small", "Casa pequeña", 9, 8);
    t.biomes = {"plains", "forest"};
    House(t, {kCobble, kPlanks, kPlanks, kWood, kThatch, kGlass, Roof::Gable}, 3);
    // Layer 2 is the first above the floor at layer 1. This has to come after House, which fills
    // the floor and sets the walls around it.
    t.Set(5, 2, 2, kWorkbenchB);
    out.push_back(std::move(t));
  }
  {
    Template t("house_plains_large", "Casa grande", 11, 10);
    t.biomes = {"plains", "forest"};
    House(t, {kCobble, kPlanks, kCream, kWood, kTiles, kGlass, Roof::Gable}, 4);
    t.Set(8, 2, 2, kCrate);
    t.Set(2, 2, 6, kBarrel);
    // A second resident: House has already set a spot in the middle, at (5, 2, 4).
    t.Set(3, 2, 3, kSpot);
    out.push_back(std::move(t));
  }
  {
    Template t("farm_plot", "Huerto", 9, 9);
    t.biomes = {"plains", "forest", "savanna"};
    t.Box(1, 1, 1, 7, 1, 7, kFarmland);
    // Replaces the middle strip of the farmland, leaving three strips of soil on each side, x 1 to
    // 3 and x 5 to 7.
    t.Box(4, 1, 1, 4, 1, 7, kWater);
    // The fence runs one cell outside the soil and one layer higher, with nothing below it in the
    // template.
    t.Walls(0, 0, 8, 8, 2, 2, kFence);
    t.Set(4, 2, 8, 0);  // the gate
    t.Set(2, 2, 4, kSpot);
    out.push_back(std::move(t));
  }
  {
    Template t("market_stall", "Puesto de mercado", 7, 6);
    t.biomes = {"plains", "forest", "savanna", "snowy", "desert"};
    t.Box(1, 1, 1, 5, 1, 4, kPlanks);
    t.Corners(1, 1, 5, 4, 2, 4, kWood);
    // Stripes along the depth: odd x is red and even x is cream, so both outer edges, x 0 and x 6,
    // are cream. The awning reaches one cell past the posts on each side.
    for (int32_t x = 0; x <= 6; ++x) t.Box(x, 5, 0, x, 5, 5, x % 2 ? kRed : kCream);
    t.Box(2, 2, 3, 4, 2, 3, kPlanks);  // the counter
    t.Set(2, 2, 1, kCrate);
    t.Set(4, 2, 1, kBarrel);
    // Behind the counter, which stands at z 3 toward the front.
    t.Set(3, 2, 2, kSpot);
    t.Set(3, 4, 2, kLamp);
    out.push_back(std::move(t));
  }
  {
    Template t("house_desert", "Casa de adobe", 9, 9);
    t.biomes = {"desert", "savanna"};
    // The window block is the same as the wall block, so the window steps of House leave these
    // walls plain.
    House(t, {kSandstone, kSandstone, kAdobe, kSandstone, kSandstone, kAdobe, Roof::Flat}, 3);
    t.Set(2, 2, 6, kCookingPot);
    out.push_back(std::move(t));
  }
  {
    Template t("cabin_snow", "Cabaña nevada", 8, 8);
    t.biomes = {"snowy", "mountains", "forest"};
    House(t, {kCobble, kPlanks, kPine, kPine, kPlanks, kGlass, Roof::Gable}, 3);
    // Snow on the roof.
    for (int32_t x = 0; x < t.W(); ++x)
      for (int32_t z = 0; z < t.D(); ++z)
        for (int32_t y = t.H() - 2; y >= 5; --y)
          if (t.m.At(x, y, z) == kPlanks) {
            // The scan comes down from layer 30, as Crop has not run yet, and stops at the first
            // plank, so each column gets snow on its highest roof cell alone. Ending at layer 5,
            // where the roof starts, keeps the plank floor at layer 1 from being covered, and
            // starting below the top layer keeps y + 1 inside the model.
            if (t.m.At(x, y + 1, z) == 0) t.Set(x, y + 1, z, kSnow);
            break;
          }
    t.Set(5, 2, 2, kFire);
    out.push_back(std::move(t));
  }
  return out;
}

// A two-storey town house of width W and depth D.
void TownHouse(Template& t, const HouseStyle& s, int32_t storeys) {
  const int32_t x0 = 1, z0 = 1, x1 = t.W() - 2, z1 = t.D() - 2, f = t.floorY;
  // Comes first, because the upper floors, ladders and windows below are cut into its shell.
  // Storeys are four layers apart: two of them give walls on layers 2 to 9, with the upper floor
  // at layer 5.
  House(t, s, 4 * storeys);
  // Starts at 1, as House has already furnished the ground storey; with one storey the loop does
  // nothing.
  for (int32_t k = 1; k < storeys; ++k) {
    // The slab stays inside the walls, so the outside shows no seam between storeys.
    t.Box(x0 + 1, f + 4 * k, z0 + 1, x1 - 1, f + 4 * k, z1 - 1, s.floor);
    // Set after the slab, so that it replaces the slab's corner cell and leaves a way up. It
    // begins at the ground for every storey, so with a third storey it would pass through both
    // slabs.
    t.Box(x1 - 1, f + 1, z0 + 1, x1 - 1, f + 4 * k, z0 + 1, kLadder);
    t.Set(x1 - 1, f + 4 * k, z0 + 1, kLadder);
    t.Set((x0 + x1) / 2, f + 4 * k + 1, (z0 + z1) / 2, kSpot);
    for (int32_t z = z0 + 2; z <= z1 - 2; z += 3) {
      // The same spacing as the windows of House, moved up by four layers for each storey, to
      // layer 7 on the second.
      t.Set(x0, f + 4 * k + 2, z, s.window);
      t.Set(x1, f + 4 * k + 2, z, s.window);
    }
  }
}

std::vector<Template> CityTemplates() {
  std::vector<Template> out;
  // These three styles are shared by the town houses and the manors, and the inn uses the first in
  // all its biomes, so changing one alters several templates.
  const HouseStyle plains{kCobble, kPlanks, kCream, kWood, kTiles, kGlass, Roof::Gable};
  const HouseStyle snowy{kStone, kPlanks, kPine, kDark, kPlanks, kGlass, Roof::Gable};
  const HouseStyle desert{kSandstone, kSandstone, kTerraCream, kCarvedSandstone, kTerraOrange, kGlass, Roof::Flat};
  {
    Template t("city_house_plains", "Casa de la ciudad", 11, 11);
    t.biomes = {"plains"};
    TownHouse(t, plains, 2);
    out.push_back(std::move(t));
  }
  {
    Template t("city_house_snowy", "Casa de piedra", 11, 11);
    t.biomes = {"snowy"};
    TownHouse(t, snowy, 2);
    out.push_back(std::move(t));
  }
  {
    Template t("city_house_desert", "Casa encalada", 11, 11);
    t.biomes = {"desert"};
    TownHouse(t, desert, 2);
    out.push_back(std::move(t));
  }
  {
    Template t("city_smithy", "Herrería", 12, 11);
    t.biomes = {"plains", "snowy", "desert"};
    House(t, {kCobble, kCobble, kCobble, kDark, kTiles, kBars, Roof::Gable}, 4);
    // Clears three layers of the front wall from x 3 to 8, including the door that House set at x
    // 5. The posts at the corners and the wall's top layer, 5, stay to carry the roof.
    t.Box(3, 2, 9, 8, 4, 9, kAir);  // an open front
    t.Set(3, 2, 3, kForgeB);
    t.Set(5, 2, 3, kAnvil);
    t.Set(8, 2, 3, kWorkbenchB);
    t.Set(8, 2, 6, kChest);
    out.push_back(std::move(t));
  }
  {
    Template t("city_inn", "Posada", 12, 12);
    t.biomes = {"plains", "snowy", "desert"};
    TownHouse(t, plains, 2);
    // The spot that House put at (5, 2, 5) is right in front of this row.
    for (int32_t x = 3; x <= 8; ++x) t.Set(x, 2, 4, kPlanks);  // the bar
    t.Set(2, 2, 8, kBarrel);
    t.Set(9, 2, 8, kBarrel);
    t.Set(4, 2, 2, kCookingPot);
    // Layer 6 is the first above the upper floor at layer 5. The beds end at x 8, which keeps the
    // ladder at x 9 free.
    t.Box(2, 6, 2, 3, 6, 3, kRed);  // beds upstairs
    t.Box(7, 6, 2, 8, 6, 3, kBlue);
    out.push_back(std::move(t));
  }
  {
    Template t("city_temple", "Templo", 12, 12);
    t.biomes = {"plains", "snowy", "desert"};
    t.Box(1, 0, 1, 10, 1, 10, kMarble);
    t.Walls(1, 1, 10, 10, 2, 8, kLimestoneBricks);
    t.Corners(1, 1, 10, 10, 2, 9, kMarble);
    // Window strips at z 3, 5 and 7, each three layers high, with a column of wall between them.
    for (int32_t z = 3; z <= 8; z += 2) {
      t.Box(1, 4, z, 1, 6, z, kGlass);
      t.Box(10, 4, z, 10, 6, z, kGlass);
    }
    // Two cells wide and three high, in the middle of a wall that spans x 1 to 10, so the one cell
    // wide Door helper does not fit.
    t.Box(5, 2, 10, 6, 4, 10, kDoor);
    t.Hip(1, 1, 10, 10, 9, kLimestoneBricks);
    t.Box(5, 2, 2, 6, 2, 3, kMarble);  // the altar
    // Both lamps stand on the altar's rear cells, one layer above it.
    t.Set(5, 3, 2, kLamp);
    t.Set(6, 3, 2, kLamp);
    t.Set(5, 2, 6, kSpot);
    t.Box(3, 2, 5, 3, 2, 8, kPlanks);  // benches
    t.Box(8, 2, 5, 8, 2, 8, kPlanks);
    out.push_back(std::move(t));
  }
  {
    Template t("city_tower", "Torre", 9, 9);
    t.biomes = {"plains", "snowy", "desert"};
    t.Box(1, 0, 1, 7, 1, 7, kStone);
    t.Walls(1, 1, 7, 7, 2, 22, kStone);
    // Windows at layers 5, 9, 13, 17 and 21 in three of the walls; the front wall is left out, as
    // it has the door.
    for (int32_t y = 5; y <= 21; y += 4) {
      t.Set(1, y, 4, kGlass);
      t.Set(7, y, 4, kGlass);
      t.Set(4, y, 1, kGlass);
    }
    t.Box(4, 2, 7, 4, 3, 7, kDoor);
    t.Box(2, 2, 2, 2, 23, 2, kLadder);
    t.Box(1, 23, 1, 7, 23, 7, kPlanks);
    // The platform laid just before covered the top cell of the ladder, so it is set again here;
    // without it the way onto the platform would be closed.
    t.Set(2, 23, 2, kLadder);
    // The parapet is one cell wider than the tower on each side, standing above the platform's
    // outer edge.
    t.Walls(0, 0, 8, 8, 24, 24, kStone);
    // Battlements on every second cell, 0 to 8, of all four sides; the corner cells are set twice
    // with the same block.
    for (int32_t k = 0; k <= 8; k += 2) {
      t.Set(k, 25, 0, kStone);
      t.Set(k, 25, 8, kStone);
      t.Set(0, 25, k, kStone);
      t.Set(8, 25, k, kStone);
    }
    t.Set(4, 24, 4, kSpot);
    t.Set(4, 26, 4, kLamp);
    out.push_back(std::move(t));
  }
  struct Manor {
    const char* id;
    const char* name;
    const char* biome;
    HouseStyle style;
  };
  const Manor manors[] = {{"city_manor_plains", "Mansión", "plains", plains},
                          {"city_manor_snowy", "Mansión de piedra", "snowy", snowy},
                          {"city_manor_desert", "Palacete", "desert", desert}};
  for (const Manor& mn : manors) {
    // 22 wide and 12 deep: turned a quarter, it fills two plots of the grid.
    Template t(mn.id, mn.name, 22, 12);
    t.biomes = {mn.biome};
    HouseStyle style = mn.style;
    // A gable rises along x, so on a house 22 wide it would climb from layer 10 to layer 20. The
    // hip follows the shorter side and ends at layer 14. The flat roof of the desert style is
    // kept, and the change is made on a copy, as the table is constant.
    if (style.shape == Roof::Gable) style.shape = Roof::Hip;
    TownHouse(t, style, 2);
    t.Box(10, 2, 2, 11, 2, 3, kChest);
    // With the spots from House and TownHouse in the middle of each storey, these two bring the
    // manor to four.
    t.Set(5, 2, 5, kSpot);
    t.Set(16, 2, 5, kSpot);
    out.push_back(std::move(t));
  }
  {
    // A guard's spot on the walls and at the gates.
    Template t("city_guard_post", "Puesto de guardia", 1, 1);
    t.biomes = {"plains", "snowy", "desert"};
    // There is no floor in this template: its single cell is the spot itself, at layer 0.
    t.floorY = 0;
    t.Set(0, 0, 0, kSpot);
    out.push_back(std::move(t));
  }
  return out;
}

std::vector<Template> SingleTemplates() {
  std::vector<Template> out;
  {
    // Built over the shore: the jetty (front, z low) over the water, the
    // hut on land at the back, posts of wood down to the bed.
    Template t("fishing_hut", "Cabaña de pesca", 7, 12);
    t.biomes = {"beach", "plains", "forest", "swamp", "savanna", "jungle", "snowy"};
    t.Box(2, 1, 0, 4, 1, 6, kPlanks);
    // Pairs of posts at z 0, 3 and 6, one layer below the planks of the jetty.
    for (int32_t z = 0; z <= 6; z += 3) {
      t.Set(2, 0, z, kWood);
      t.Set(4, 0, z, kWood);
    }
    t.Set(2, 2, 0, kFence);
    t.Set(4, 2, 0, kFence);
    t.Set(3, 2, 1, kBarrel);
    // Overlaps the jetty in row z 6, so that the two decks join without a gap.
    t.Box(0, 1, 6, 6, 1, 11, kPlanks);
    t.Walls(0, 6, 6, 11, 2, 4, kPlanks);
    t.Corners(0, 6, 6, 11, 2, 4, kWood);
    // This door is in the wall with the lower z, where the jetty ends, and not in the one with the
    // higher z as in House.
    t.Box(3, 2, 6, 3, 3, 6, kDoor);
    t.Hip(0, 6, 6, 11, 5, kThatch);
    t.Set(3, 2, 9, kSpot);
    t.Set(1, 2, 10, kChest);
    t.Set(3, 4, 9, kLamp);
    out.push_back(std::move(t));
  }
  {
    Template t("waypost", "Poste del camino", 3, 3);
    t.biomes = {"plains", "forest", "savanna", "mountains", "desert", "snowy"};
    t.Box(1, 0, 1, 1, 4, 1, kWood);
    // The crosspiece replaces the post's own cell at layer 3.
    t.Box(0, 3, 1, 2, 3, 1, kPlanks);
    t.Set(1, 5, 1, kLamp);
    out.push_back(std::move(t));
  }
  {
    Template t("stone_circle", "Círculo de piedras", 11, 11);
    t.biomes = {"plains", "forest", "mountains", "snowy"};
    const int32_t ring[8][2] = {{5, 0}, {9, 2}, {10, 5}, {9, 8}, {5, 10}, {1, 8}, {0, 5}, {1, 2}};
    // Each pair in the ring is x and z. Stones with an even index reach layer 3 and those with an
    // odd one layer 4; i % 3 is zero for 0, 3 and 6, which become the mossy ones.
    for (int32_t i = 0; i < 8; ++i)
      t.Box(ring[i][0], 1, ring[i][1], ring[i][0], 3 + i % 2, ring[i][1], i % 3 ? kStone : kMossy);
    t.Box(4, 1, 5, 6, 1, 5, kMossy);
    t.Set(5, 2, 5, kChest);
    out.push_back(std::move(t));
  }
  {
    Template t("ruin_small", "Ruinas", 9, 9);
    t.biomes = {"plains", "forest", "mountains", "swamp", "snowy", "savanna"};
    t.Box(1, 0, 1, 7, 1, 7, kCobble);
    for (int32_t x = 1; x <= 7; ++x) {
      // The remainders make a broken edge that is the same on every run. For x 1 to 7 the back
      // wall ends at layers 5, 4, 3, 2, 5, 4 and 3. The terms must stay non-negative, so that each
      // column has at least its cell at layer 2.
      t.Box(x, 2, 1, x, 2 + (x * 3) % 4, 1, x % 3 ? kCobble : kMossy);
      t.Box(x, 2, 7, x, 2 + (x * 5) % 3, 7, x % 2 ? kMossy : kCobble);
    }
    // The left wall is broken in the same way: for z 2 to 6 it ends at layers 4, 3, 2, 5 and 4.
    for (int32_t z = 2; z <= 6; ++z) t.Box(1, 2, z, 1, 2 + (z * 7) % 4, z, kMossy);
    t.Box(7, 2, 3, 7, 3, 3, kCobble);
    t.Set(4, 2, 4, kChest);
    t.Set(2, 2, 5, kGravel);
    out.push_back(std::move(t));
  }
  {
    Template t("desert_ruin", "Ruinas del desierto", 11, 11);
    t.biomes = {"desert", "savanna"};
    t.Box(1, 0, 1, 9, 1, 9, kSandstone);
    // Four separate pillars, set one cell in from the edge of the paving.
    t.Corners(2, 2, 8, 8, 2, 6, kCarvedSandstone);
    t.Box(4, 2, 2, 6, 4, 2, kSandstone);
    t.Box(8, 2, 4, 8, 3, 6, kSandstone);
    t.Box(2, 2, 5, 2, 2, 7, kSandstone);
    t.Set(5, 2, 5, kChest);
    t.Set(4, 2, 6, kTerraOrange);
    out.push_back(std::move(t));
  }
  {
    Template t("jungle_shrine", "Santuario de la selva", 9, 9);
    t.biomes = {"jungle", "swamp"};
    t.Box(0, 0, 0, 8, 1, 8, kMossy);
    t.Box(1, 2, 1, 7, 2, 7, kCobble);
    t.Box(2, 3, 2, 6, 3, 6, kMossy);
    t.Walls(2, 2, 6, 6, 3, 5, kMossy);
    // Also takes out the platform's layer 2, so the floor of the room is the mossy layer 1, lower
    // than the platform around it. The chest and the lamp have to be set after this.
    t.Box(3, 2, 3, 5, 5, 5, kAir);
    t.Box(4, 2, 6, 4, 3, 6, kDoor);
    t.Box(4, 2, 7, 4, 2, 8, kCobble);
    t.Box(2, 6, 2, 6, 6, 6, kMossy);
    t.Set(4, 7, 4, kMossy);
    t.Set(4, 2, 4, kChest);
    t.Set(3, 4, 3, kLamp);
    out.push_back(std::move(t));
  }
  {
    Template t("explorer_watchtower", "Atalaya de exploradores", 7, 7);
    t.biomes = {"forest", "mountains", "plains", "snowy", "jungle"};
    t.faction = "explorers";
    t.Corners(1, 1, 5, 5, 1, 11, kWood);
    t.Box(1, 12, 1, 5, 12, 5, kPlanks);
    t.Walls(1, 1, 5, 5, 13, 13, kFence);
    // Runs up to layer 12 and so replaces one cell of the platform there, which is the opening the
    // tower is climbed through.
    t.Box(3, 1, 2, 3, 12, 2, kLadder);
    t.Box(1, 15, 1, 5, 15, 5, kThatch);
    // Comes after the railing, so that posts instead of fence stand at the corners and reach the
    // roof at layer 15.
    t.Corners(1, 1, 5, 5, 13, 14, kWood);
    t.Set(3, 13, 3, kSpot);
    t.Set(3, 14, 4, kLamp);
    t.Set(2, 1, 4, kChest);
    out.push_back(std::move(t));
  }
  {
    Template t("explorer_outpost", "Campamento de exploradores", 11, 9);
    t.biomes = {"plains", "forest", "savanna", "desert", "snowy"};
    t.faction = "explorers";
    // Three layers, 7, 5 and 3 cells wide, each centred on x 4.
    for (int32_t k = 0; k < 3; ++k) t.Box(1 + k, 2 + k, 1, 7 - k, 2 + k, 5, kCream);  // a tent
    t.Box(2, 2, 1, 6, 3, 1, kCream);
    t.Box(2, 2, 2, 6, 3, 4, kAir);
    // The spot and the chest follow the clearing of the inside, which would otherwise erase them.
    t.Set(4, 2, 3, kSpot);
    t.Set(2, 2, 2, kChest);
    // Set into layer 1, the floor layer, while the crates beside it stand on layer 2.
    t.Set(9, 1, 7, kFire);
    t.Set(8, 2, 2, kCrate);
    t.Set(9, 2, 2, kCrate);
    t.Set(8, 3, 2, kCrate);
    t.Set(7, 2, 7, kSpot);
    t.Box(1, 2, 7, 1, 3, 7, kFence);
    t.Set(1, 4, 7, kLamp);
    out.push_back(std::move(t));
  }
  {
    Template t("bandit_camp", "Campamento de bandidos", 13, 13);
    t.biomes = {"plains", "forest", "savanna", "desert"};
    t.faction = "bandits";
    t.Walls(0, 0, 12, 12, 2, 2, kFence);
    // The entrance, one cell in the middle of the front fence.
    t.Box(6, 2, 12, 6, 2, 12, kAir);
    t.Set(6, 1, 6, kFire);
    // Two equal tents, over x 1 to 4 and x 8 to 11. Each is four wide at layer 2 and two wide at
    // layer 3, and is cleared along its whole length, so it is open at both ends.
    for (int32_t side = 0; side < 2; ++side) {
      const int32_t x0 = side ? 8 : 1;
      for (int32_t k = 0; k < 2; ++k) t.Box(x0 + k, 2 + k, 1, x0 + 3 - k, 2 + k, 4, kRed);
      t.Box(x0 + 1, 2, 1, x0 + 2, 2, 4, kAir);
      t.Set(x0 + 1, 2, 2, kSpot);
    }
    t.Set(2, 2, 9, kSpot);
    t.Set(10, 2, 9, kSpot);
    t.Set(9, 2, 10, kCrate);
    t.Set(10, 2, 10, kChest);
    t.Set(2, 2, 10, kBarrel);
    t.Box(6, 2, 3, 6, 3, 3, kFence);
    t.Set(6, 4, 3, kLamp);
    out.push_back(std::move(t));
  }
  {
    Template t("bandit_lookout", "Atalaya de bandidos", 7, 7);
    t.biomes = {"mountains", "forest", "plains", "savanna"};
    t.faction = "bandits";
    t.Corners(1, 1, 5, 5, 1, 8, kDarkWood);
    t.Box(1, 9, 1, 5, 9, 5, kPlanks);
    t.Walls(1, 1, 5, 5, 10, 10, kFence);
    t.Box(3, 1, 5, 3, 9, 5, kLadder);
    // Opens the railing above the ladder, which comes up through the platform at this x and z.
    t.Set(3, 10, 5, 0);
    t.Set(2, 10, 2, kSpot);
    t.Set(4, 10, 3, kSpot);
    t.Box(1, 11, 1, 5, 11, 5, kRed);
    t.Set(3, 1, 3, kChest);
    out.push_back(std::move(t));
  }
  {
    Template t("gnoll_den", "Guarida de gnolls", 11, 11);
    t.biomes = {"savanna", "desert", "plains"};
    t.faction = "gnolls";
    t.Hip(1, 1, 9, 9, 2, kDarkWood);
    t.Box(2, 2, 2, 8, 4, 8, kAir);
    t.Box(5, 2, 9, 5, 3, 9, kDoor);
    // Bones at x 1, 3, 5, 7 and 9, in the free row behind the den.
    for (int32_t x = 1; x <= 9; x += 2) t.Set(x, 2, 0, kBone);
    t.Set(5, 1, 5, kFire);
    t.Set(3, 2, 3, kSpot);
    t.Set(7, 2, 3, kSpot);
    t.Set(3, 2, 7, kSpot);
    t.Set(7, 2, 7, kChest);
    t.Box(1, 2, 10, 1, 4, 10, kBone);
    t.Box(9, 2, 10, 9, 4, 10, kBone);
    out.push_back(std::move(t));
  }
  {
    Template t("lizardfolk_hut", "Choza de hombres lagarto", 9, 9);
    t.biomes = {"swamp", "jungle", "beach"};
    t.faction = "lizardfolk";
    // This is the level of the ladder's foot and of the mud under the hut. The hut's own floor is
    // on stilts, two layers higher at layer 3.
    t.floorY = 1;
    t.Corners(1, 1, 7, 7, 0, 2, kMangrove);
    t.Box(1, 3, 1, 7, 3, 7, kMangrovePlanks);
    t.Walls(1, 1, 7, 7, 4, 5, kMangrove);
    t.Box(4, 4, 7, 4, 5, 7, kDoor);
    // Stands outside, in front of the platform, and leads up to the door above it.
    t.Box(4, 1, 8, 4, 2, 8, kLadder);
    t.Hip(0, 0, 8, 8, 6, kThatch);
    t.Set(3, 4, 3, kSpot);
    t.Set(5, 4, 4, kSpot);
    t.Set(2, 4, 5, kChest);
    t.Set(4, 1, 4, kMud);
    out.push_back(std::move(t));
  }
  {
    Template t("ogre_cave", "Cueva de ogros", 13, 13);
    t.biomes = {"mountains", "forest", "snowy"};
    t.faction = "ogres";
    // A stepped mound from 13 by 13 cells at layer 1 to a single cell at layer 7; the layers for k
    // 0, 3 and 6 are the mossy ones.
    for (int32_t k = 0; k < 7; ++k) t.Box(k, 1 + k, k, 12 - k, 1 + k, 12 - k, k % 3 ? kStone : kMossy);
    t.Box(3, 1, 3, 9, 5, 9, kAir);
    // Set after the inside is cleared, because both boxes share the row z 9. It is a passage three
    // wide, four high and four deep, filled with door markers.
    t.Box(5, 1, 9, 7, 4, 12, kDoor);
    t.Set(6, 1, 6, kFire);
    t.Set(4, 1, 4, kSpot);
    t.Set(8, 1, 4, kSpot);
    t.Set(4, 1, 8, kChest);
    t.Box(8, 1, 7, 8, 1, 8, kBone);
    t.Set(6, 5, 6, kLamp);
    out.push_back(std::move(t));
  }
  return out;
}

// The palette of the file: the colour of every block id, so that an editor
// shows a template as it will look; the marker values get loud colours.
void Paint(VoxelModel& m) {
  // Index 0 is skipped, as it stands for an empty cell. The table's colours are in hundredths, so
  // 100 becomes 255 and 50 becomes 127; a value above 100 would not fit the byte.
  for (int i = 1; i < 256; ++i) {
    const PaletteEntry& p = kBlockPalette[static_cast<std::size_t>(i)];
    m.palette[static_cast<std::size_t>(i)] =
        PackRgba(static_cast<uint8_t>(p.r * 255 / 100), static_cast<uint8_t>(p.g * 255 / 100),
                 static_cast<uint8_t>(p.b * 255 / 100), 255);
  }
  // The markers come after the loop, which has already given these five indices a colour from the
  // block table.
  m.palette[kSpot] = PackRgba(255, 0, 255, 255);
  m.palette[kChest] = PackRgba(200, 140, 40, 255);
  m.palette[kFire] = PackRgba(255, 90, 0, 255);
  m.palette[kLamp] = PackRgba(255, 230, 120, 255);
  m.palette[kDoor] = PackRgba(0, 255, 255, 255);
}

}  // namespace

int main(int argc, char** argv) {
  const std::wstring mods = argc > 1 ? Utf8ToWide(std::string(argv[1])) : FindModsFolder();
  if (mods.empty()) {
    std::fprintf(stderr, "make_structures: no hay carpeta mods\n");
    return 1;
  }
  std::vector<Template> all = VillageTemplates();
  // The loop variable is a copy, since the elements of a braced list are constant; that is what
  // lets the templates be moved out of it.
  for (std::vector<Template> more : {CityTemplates(), SingleTemplates()})
    for (Template& t : more) all.push_back(std::move(t));
  // Who lives in them: villagers in the homes, the city's guards at its posts.
  for (Template& t : all) {
    // Matched by the exact id, so a renamed template loses its residents' faction without any
    // message. Factions set by the builders are left as they are.
    for (const char* home : {"house_plains_small", "house_plains_large", "house_desert", "cabin_snow", "fishing_hut",
                             "city_house_plains", "city_house_snowy", "city_house_desert", "city_inn",
                             "city_manor_plains", "city_manor_snowy", "city_manor_desert"})
      if (t.id == home) t.faction = "villagers";
    if (t.id == "city_guard_post") t.faction = "city_guards";
  }
  // The models go into the parent of this folder and the list into the folder itself, so both have
  // to be there before the loop.
  CreateDirectories(mods + L"\\structures\\meta");
  data::JsonWriter json;
  json.BeginObject();
  json.Key("format");
  json.Int(1);
  json.Key("structures");
  json.BeginArray();
  int status = 0;
  for (Template& t : all) {
    // Has to run before Paint: it replaces the whole model, palette included, with a newly made
    // one.
    t.Crop();
    Paint(t.m);
    // The path for the list, relative to the mods folder and with forward slashes; the path used
    // for writing is built separately below.
    const std::string file = "structures/" + t.id + ".vox";
    const std::vector<uint8_t> bytes = WriteVoxFile(t.m);
    std::string error;
    if (!ReplaceFileAtomically(mods + L"\\structures\\" + Utf8ToWide(t.id) + L".vox", bytes.data(), bytes.size(),
                               error)) {
      // A model that fails to be written is reported and makes the exit status 1, but the loop
      // goes on and the structure is still listed.
      std::fprintf(stderr, "make_structures: %s: %s\n", file.c_str(), error.c_str());
      status = 1;
    }
    json.BeginObject();
    json.Key("id");
    json.String(t.id);
    json.Key("name");
    json.String(t.name);
    // Structures without residents, such as the well or the temple, get no faction key at all
    // instead of an empty one.
    if (!t.faction.empty()) {
      json.Key("faction");
      json.String(t.faction);
    }
    json.Key("file");
    json.String(file);
    json.Key("floorY");
    json.Int(t.floorY);
    json.Key("biomes");
    json.BeginArray(true);
    for (const std::string& b : t.biomes) json.String(b);
    json.EndArray();
    json.EndObject();
    std::printf("%s: %dx%dx%d\n", file.c_str(), t.W(), t.H(), t.D());
  }
  json.EndArray();
  json.EndObject();
  std::string error;
  // Written last, when every model it names has been attempted. A failure here also gives exit
  // status 1.
  if (!ReplaceFileAtomically(mods + L"\\structures\\meta\\structures.json", json.out.data(), json.out.size(), error)) {
    std::fprintf(stderr, "make_structures: structures.json: %s\n", error.c_str());
    status = 1;
  }
  return status;
}
