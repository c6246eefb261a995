#pragma once

// The building blocks that carry a drawn pattern (planks, bricks, tiles,
// runes and others), with the accent colour of their strokes. The terrain
// shader's pattern look-up is generated from this table; the patterns
// themselves are drawn in the scene fragment shader from integer hashes of
// the block cell and the face, so a block looks the same on every machine.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "world/section_mesh.h"

namespace game {

// Pattern numbers of the fragment shader.
enum class BlockPatternKind : uint8_t {
  kPlanks = 1,
  kBricks = 2,
  kTiles = 3,
  kPolished = 4,
  kPillar = 5,
  kGrate = 6,
  kCarved = 7,
  kBeam = 8,
  kGlowingBricks = 9,
  kSparkles = 10,
  kRunes = 11,
};

struct BlockPattern {
  uint8_t block;
  BlockPatternKind pattern;
  uint8_t accent[3];  // hundredths, like the block palette
};

inline constexpr BlockPattern kBlockPatterns[] = {
    {214, BlockPatternKind::kPlanks, {55, 47, 36}},          // birch_planks
    {215, BlockPatternKind::kBricks, {93, 92, 88}},          // limestone_bricks
    {216, BlockPatternKind::kTiles, {16, 17, 21}},           // slate_tiles
    {217, BlockPatternKind::kPolished, {40, 40, 42}},        // polished_granite
    {218, BlockPatternKind::kPillar, {80, 62, 25}},          // dwarf_pillar
    {219, BlockPatternKind::kGrate, {12, 10, 8}},            // brass_grate
    {220, BlockPatternKind::kCarved, {62, 48, 28}},          // carved_sandstone
    {221, BlockPatternKind::kBeam, {70, 75, 82}},            // cobalt_beam
    {222, BlockPatternKind::kGrate, {30, 36, 14}},           // bamboo_lattice
    {223, BlockPatternKind::kPlanks, {30, 14, 10}},          // mangrove_planks
    {224, BlockPatternKind::kPolished, {30, 30, 34}},        // polished_basalt
    {225, BlockPatternKind::kGlowingBricks, {100, 45, 10}},  // magma_brick
    {226, BlockPatternKind::kSparkles, {100, 100, 100}},     // astral_quartz
    {227, BlockPatternKind::kRunes, {45, 85, 100}},          // adamantine_slab
};

// The pattern of a block id, or null for a plain block.
const BlockPattern* FindBlockPattern(uint8_t block);

// The palette colours drawn as leaves (they sway, and the sun shines
// through them) and those of ores in veins (specks of their colour in the
// host stone).
bool IsLeafColour(uint8_t colour);
bool IsVeinOreColour(uint8_t colour);

// What the terrain vertex shader knows of a palette colour, looked up once a
// vertex instead of compared against lists: bit 0 leaves, bit 1 an ore in a
// vein, bits 2 and up the colour's row in the pattern table (0: none).
int32_t ColourKindBits(uint8_t colour);

// The terrain vertex shader's tables, given as uniforms (a constant array
// indexed per vertex is dear on a software rasteriser): the block palette
// with ColourKindBits of each colour in alpha, and the pattern rows, row 0
// zero, then per pattern block its accent and pattern number, in
// kBlockPatterns order.
inline constexpr std::size_t kPatternRowCount = std::size(kBlockPatterns) + 1;
void TerrainPaletteFloats(float out[256 * 4]);
void PatternRowFloats(float out[kPatternRowCount * 4]);

// Which costly parts of the scene fragment shader a terrain mesh needs: bit
// 0 ore specks, bit 1 drawn patterns and glass, bit 2 a water surface. The
// device keeps one terrain program per combination, because a software
// rasteriser runs every branch of a shader for every pixel: a mesh of grass,
// earth and wood is drawn without the code of the others, and looks the
// same.
inline constexpr uint8_t kShadingOre = 1;
inline constexpr uint8_t kShadingPatterns = 2;
inline constexpr uint8_t kShadingWater = 4;
inline constexpr uint8_t kTerrainShadings = 8;
uint8_t TerrainShadingOf(const TerrainVertex* vertices, std::size_t count);

}  // namespace game
