/*
 * Gives names to the 8-bit block ids that terrain code such as FillTerrain writes straight into
 * the voxel sections. The values are sparse and in ascending order, and kStone and kWater, which
 * FillTerrain also uses, are not in this list.
 */
#pragma once

#include <cstdint>

#include "world/blocks.h"

// Block ids the generator writes by name. Ids are fixed by the game's block
// table; these names mirror it for the generator's own use.
namespace game::block {
// A changed number here makes the generator place another block without any compile error, since
// these are plain integers.
constexpr uint8_t kGrass = 1;
constexpr uint8_t kDirt = 2;
constexpr uint8_t kDarkStone = 4;
constexpr uint8_t kSand = 5;
constexpr uint8_t kSnow = 11;
constexpr uint8_t kGravel = 22;
constexpr uint8_t kMossyStone = 23;
constexpr uint8_t kDryGrass = 31;
constexpr uint8_t kSandstone = 33;
constexpr uint8_t kLeafLitter = 90;
constexpr uint8_t kPodzol = 91;
constexpr uint8_t kTerracottaRed = 92;
constexpr uint8_t kTerracottaOrange = 93;
constexpr uint8_t kTerracottaCream = 94;
constexpr uint8_t kTerracottaBrown = 95;
constexpr uint8_t kAerolite = 115;
constexpr uint8_t kSteppeGrass = 121;
constexpr uint8_t kMud = 124;
constexpr uint8_t kMycelium = 128;
constexpr uint8_t kBlueIce = 129;
constexpr uint8_t kBasalt = 130;
constexpr uint8_t kVolcanicAsh = 131;
// FillTerrain uses this id both as rock near the top of volcanic ground and as the liquid where
// the lava mask is above 0.5.
constexpr uint8_t kMagma = 132;
constexpr uint8_t kVoidMatter = 150;
constexpr uint8_t kPureGraviton = 153;
constexpr uint8_t kSolarPrism = 154;
constexpr uint8_t kToxicMud = 162;
constexpr uint8_t kToxicSludge = 163;
constexpr uint8_t kSulfurCrust = 165;
constexpr uint8_t kMossGrass = 169;
constexpr uint8_t kPermafrost = 170;
constexpr uint8_t kStygianIce = 171;
constexpr uint8_t kPaleGrass = 174;
constexpr uint8_t kBlightSoil = 175;
constexpr uint8_t kStarGrass = 176;
constexpr uint8_t kBrimstone = 179;
constexpr uint8_t kVoidStone = 180;
constexpr uint8_t kVoidGlow = 181;
constexpr uint8_t kStormRock = 182;
constexpr uint8_t kGlassSand = 183;
constexpr uint8_t kLimestone = 189;
constexpr uint8_t kSlate = 190;
constexpr uint8_t kCalcite = 191;
}  // namespace game::block
