#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;
struct ColumnSample;
struct ColumnCaverns;
struct VoxelGrid32;

// The large plants of the surface. Candidate spots sit on a world-aligned
// lattice of 5 x 5 cells, one spot per cell; every column a plant can reach
// visits the same cells and takes the same decisions, so a tree standing on a
// column border is drawn whole, half by each side.

constexpr int32_t kVegetationCell = 5;
// Cells floor((o - 9) / 5) .. floor((o + 41) / 5) on each axis: always 11,
// enough for any plant whose base stands up to 9 blocks outside the column.
constexpr int kMaxVegetationSpots = 11 * 11;

// Every plant the stage can draw.
enum class PlantKind : uint8_t {
  kNone = 0,
  // Broadleaf and other ordinary trees.
  kOakTree,
  kOakTreeBranched,
  kBirchTree,
  kMapleTree,
  kWideOakTree,
  kLargeOakTree,
  kSmallTree,  // trunk block, leaf block
  kBushTree,
  kDarkTree,
  kCelestialTree,
  kPrimordialTree,
  kJungleTree,
  kMangroveTree,
  kPineTree,  // snowy, height
  kAcaciaTree,
  kDeadPine,
  kBareTree,  // wood block
  kStump,
  // Giant plants, spires and pillars.
  kBamboo,
  kGiantMushroom,
  kGiantFern,
  kSpire,           // block, minimum height, height range
  kPillar,          // block, cap block (0: none), minimum height
  kCrystalCluster,  // crystal block
  // Shapes the stage draws in place.
  kCactus,
  kJungleTrunk,
  kPrimordialTrunk,
  kPalm,
  kIceSpike,
  kGlassShard,
  kStormSpire,
  kBasaltColumn,
  kAshCone,
  kMonolith,
};

// Which plant, and the arguments its placer takes beyond base and roll.
struct PlantChoice {
  PlantKind kind = PlantKind::kNone;
  uint8_t block = 0;    // trunk, wood, spire, pillar or crystal block
  uint8_t block2 = 0;   // leaf block of a small tree, cap of a pillar
  int32_t height = 0;   // pine height, spire or pillar minimum height
  int32_t range = 0;    // spire height range
  bool snowy = false;   // pine with snow on its tiers
  bool autumn = false;  // drawn with the autumn leaf colours
};

// One spot that passed every gate, with the plant it gets.
struct PlantSpot {
  int32_t X = 0, Z = 0;  // world position
  int32_t y = 0;         // height of the ground block
  uint8_t biome = 0;     // the effective biome that chose the plant
  uint32_t roll = 0;
  PlantChoice plant;
};

// How a spot's ground passes the height and water test.
enum class SpotGround : uint8_t {
  kRefused,      // too low, too high or under water
  kLand,         // dry land between 66 and 161 (mangroves from 62)
  kTrenchFloor,  // the deep floor of an abyssal trench, below 52
};
SpotGround VegetationGround(const ColumnSample& s);

// Chance per thousand (0..1000) that a special biome of this strength keeps a
// spot; the others take the plants of the base biome, so special biomes thin
// out towards their rims.
float SpecialBiomeKeep(float strength);

// The biome whose plants a spot grows, from its sample and its cell key.
uint8_t VegetationBiome(const ColumnSample& s, uint32_t key, SpotGround ground);

// Plants per thousand spots for effective biome b at a spot sampled as s;
// 0 for biomes that grow nothing there.
int32_t VegetationDensity(uint8_t b, const ColumnSample& s);

// The plant of effective biome b for choice draw r (0..99) and roll. perm and
// (X, Z) feed the birch-patch noise of the broadleaf biomes.
PlantChoice ChoosePlant(uint8_t b, uint32_t r, uint32_t roll, const ColumnSample& s, const uint8_t* perm, int32_t X,
                        int32_t Z);

// The spots of every lattice cell that can reach the column at (originX,
// originZ), in drawing order, with their plants; returns the count. grid, when
// given, is the column's sample grid: spots on it are read from there instead
// of sampled again.
int GatherVegetationSpots(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnCaverns& caverns,
                          PlantSpot out[kMaxVegetationSpots], const ColumnSample* grid = nullptr);

// Draws one spot's plant into the column; cells outside it are dropped.
void DrawPlant(VoxelGrid32* sections[6], const PlantSpot& spot, int32_t originX, int32_t originZ);

// The vegetation stage of a column: gathers its spots and draws them in order.
void PlantVegetation(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnCaverns& caverns,
                     VoxelGrid32* sections[6], const ColumnSample* grid = nullptr);

}  // namespace game
