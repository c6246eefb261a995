/*
 * Gives code fixed names for block ids and answers yes-or-no questions about how a block behaves.
 * Short id lists, one per trait, are folded at compile time into a table with a byte of class bits
 * for each possible id, and the Is functions each test one bit of that byte. A query is therefore
 * a single array read, valid for any uint8_t. To change how a block behaves, edit the lists; an id
 * found in none of them, such as stone, has no class and answers false to every question.
 */
#pragma once
#include <array>
#include <cstdint>

namespace game {

// Block ids the world model and the terrain generator name in code. The
// full name table lives with the item data; these ids are fixed.
namespace block {
// Zero, so a zero-initialised id means air.
constexpr uint8_t kAir = 0;
constexpr uint8_t kGrass = 1;
constexpr uint8_t kDirt = 2;
constexpr uint8_t kStone = 3;
constexpr uint8_t kDarkStone = 4;
constexpr uint8_t kSand = 5;
constexpr uint8_t kWood = 6;
constexpr uint8_t kLeaves = 7;
constexpr uint8_t kWater = 8;
constexpr uint8_t kFlowerRed = 9;
constexpr uint8_t kFlowerYellow = 10;
constexpr uint8_t kSnow = 11;
constexpr uint8_t kBirchWood = 12;
constexpr uint8_t kBirchMark = 13;
constexpr uint8_t kBirchLeaves = 14;
constexpr uint8_t kPineWood = 15;
constexpr uint8_t kPineLeaves = 16;
constexpr uint8_t kTallGrass = 17;
// Id 18 is skipped here, as in the name table, so 19 follows 17.
constexpr uint8_t kPebbles = 19;
constexpr uint8_t kBushLeaves = 20;
constexpr uint8_t kBerries = 21;
constexpr uint8_t kGravel = 22;
constexpr uint8_t kMossyStone = 23;
// Not every named block has a constant: 24 and 25, the coal and iron ores, exist only in the name
// table. The values must match that table, as nothing here ties the two together.
constexpr uint8_t kCrystal = 26;
constexpr uint8_t kMushroomRed = 27;
constexpr uint8_t kMushroomBrown = 28;
constexpr uint8_t kWorkbench = 29;
constexpr uint8_t kForge = 30;
constexpr uint8_t kDryGrass = 31;
constexpr uint8_t kDryTallGrass = 32;
constexpr uint8_t kSandstone = 33;
constexpr uint8_t kCactus = 34;
constexpr uint8_t kDeadBush = 35;
constexpr uint8_t kAcaciaWood = 36;
constexpr uint8_t kAcaciaLeaves = 37;
constexpr uint8_t kJungleWood = 38;
constexpr uint8_t kJungleLeaves = 39;
constexpr uint8_t kPlanks = 40;
constexpr uint8_t kCobblestone = 41;
constexpr uint8_t kThatch = 42;
constexpr uint8_t kRoofTiles = 43;
constexpr uint8_t kClothRed = 44;
constexpr uint8_t kClothCream = 45;
constexpr uint8_t kClothBlue = 46;
constexpr uint8_t kFence = 47;
constexpr uint8_t kGlass = 48;
constexpr uint8_t kAdobe = 49;
constexpr uint8_t kBone = 50;
constexpr uint8_t kIronBars = 51;
constexpr uint8_t kLadder = 52;
constexpr uint8_t kCrate = 53;
constexpr uint8_t kAnvil = 54;
constexpr uint8_t kAlchemyCauldron = 55;
constexpr uint8_t kLoom = 56;
constexpr uint8_t kChest = 57;
constexpr uint8_t kCampfire = 58;
constexpr uint8_t kLantern = 59;
constexpr uint8_t kKelp = 60;
constexpr uint8_t kSeaGrass = 61;
constexpr uint8_t kCoralPink = 62;
constexpr uint8_t kCoralCyan = 63;
constexpr uint8_t kCoralYellow = 64;
constexpr uint8_t kCoralPurple = 65;
constexpr uint8_t kSeaLantern = 66;
constexpr uint8_t kMarble = 81;
constexpr uint8_t kFlowerBlue = 84;
constexpr uint8_t kFlowerWhite = 85;
constexpr uint8_t kFlowerPink = 86;
constexpr uint8_t kMapleWood = 87;
constexpr uint8_t kMapleLeaves = 88;
constexpr uint8_t kGoldenLeaves = 89;
constexpr uint8_t kLeafLitter = 90;
constexpr uint8_t kPodzol = 91;
constexpr uint8_t kTerracottaRed = 92;
constexpr uint8_t kTerracottaOrange = 93;
constexpr uint8_t kTerracottaCream = 94;
constexpr uint8_t kTerracottaBrown = 95;
constexpr uint8_t kAerolite = 115;
constexpr uint8_t kRunicForge = 117;
constexpr uint8_t kElvenForge = 118;
constexpr uint8_t kBamboo = 119;
constexpr uint8_t kBambooLeaves = 120;
constexpr uint8_t kSteppeGrass = 121;
constexpr uint8_t kMangroveWood = 122;
constexpr uint8_t kMangroveLeaves = 123;
constexpr uint8_t kMud = 124;
constexpr uint8_t kMushroomStem = 125;
constexpr uint8_t kMushroomCapBlue = 126;
constexpr uint8_t kMushroomCapPurple = 127;
constexpr uint8_t kMycelium = 128;
constexpr uint8_t kBlueIce = 129;
constexpr uint8_t kBasalt = 130;
constexpr uint8_t kVolcanicAsh = 131;
constexpr uint8_t kMagma = 132;
constexpr uint8_t kDarkWood = 133;
constexpr uint8_t kDarkLeaves = 134;
constexpr uint8_t kPalmWood = 135;
constexpr uint8_t kPalmLeaves = 136;
constexpr uint8_t kVoidMatter = 150;
constexpr uint8_t kPureGraviton = 153;
constexpr uint8_t kSolarPrism = 154;
constexpr uint8_t kTitanAnvil = 160;
constexpr uint8_t kCreationAltar = 161;
constexpr uint8_t kToxicMud = 162;
constexpr uint8_t kToxicSludge = 163;
constexpr uint8_t kCharredWood = 164;
constexpr uint8_t kSulfurCrust = 165;
constexpr uint8_t kPrimordialWood = 166;
constexpr uint8_t kPrimordialLeaves = 167;
constexpr uint8_t kGiantFern = 168;
constexpr uint8_t kMossGrass = 169;
constexpr uint8_t kPermafrost = 170;
constexpr uint8_t kStygianIce = 171;
constexpr uint8_t kSpireCrystalViolet = 172;
constexpr uint8_t kSpireCrystalCyan = 173;
constexpr uint8_t kPaleGrass = 174;
constexpr uint8_t kBlightSoil = 175;
constexpr uint8_t kStarGrass = 176;
constexpr uint8_t kCelestialWood = 177;
constexpr uint8_t kCelestialLeaves = 178;
constexpr uint8_t kBrimstone = 179;
constexpr uint8_t kVoidStone = 180;
constexpr uint8_t kVoidGlow = 181;
constexpr uint8_t kStormRock = 182;
constexpr uint8_t kGlassSand = 183;
constexpr uint8_t kMonolith = 184;
constexpr uint8_t kFurniture = 185;
constexpr uint8_t kFurnitureLight = 186;
constexpr uint8_t kFarmland = 187;
constexpr uint8_t kCrop = 188;
constexpr uint8_t kLimestone = 189;
constexpr uint8_t kSlate = 190;
constexpr uint8_t kCalcite = 191;
constexpr uint8_t kGlowLichen = 192;
constexpr uint8_t kGlowCap = 193;
constexpr uint8_t kCookingPot = 194;
constexpr uint8_t kOven = 195;
constexpr uint8_t kBarrel = 196;
constexpr uint8_t kBubbleCoral = 197;
constexpr uint8_t kRail = 198;
constexpr uint8_t kRailSwitch = 199;
constexpr uint8_t kSpikes = 200;
constexpr uint8_t kCrackedFloor = 201;
constexpr uint8_t kPressurePlate = 202;
constexpr uint8_t kDartLauncher = 203;
constexpr uint8_t kPoisonVent = 204;
constexpr uint8_t kCrackedWall = 205;
constexpr uint8_t kLockedGate = 206;
constexpr uint8_t kStalactiteStone = 207;
constexpr uint8_t kStalactiteStoneTip = 208;
constexpr uint8_t kStalactiteLime = 209;
constexpr uint8_t kStalactiteLimeTip = 210;
constexpr uint8_t kIcicle = 211;
constexpr uint8_t kIcicleTip = 212;
constexpr uint8_t kFlare = 213;
constexpr uint8_t kMagmaBrick = 225;
constexpr uint8_t kAstralQuartz = 226;
constexpr uint8_t kAdamantineSlab = 227;
}  // namespace block

// Block classes, one bit each in a 256-entry table.
enum BlockClass : uint8_t {
  // Each class is a separate power of two, so one block can hold several at once. Seven bits are
  // taken; 128 is the last one that fits in the byte.
  kClassSmallPlant = 1,
  kClassPassable = 2,
  kClassLeaf = 4,
  kClassTrunk = 8,
  kClassModel = 16,
  kClassLightPassing = 32,
  kClassWaterHolding = 64,
};

namespace block_detail {
// Being listed here also makes a block passable and light-passing, so these ids need no entry in
// the lists for those two classes.
constexpr uint8_t kSmallPlants[] = {9, 10, 17, 19, 27, 28, 32, 35, 60, 61, 84, 85, 86};
// Passable blocks that are not small plants: air, water, ladder, crop, both rails, spikes and
// flare.
constexpr uint8_t kPassableExtra[] = {0, 8, 52, 188, 198, 199, 200, 213};
// Leaves let light through but are not made passable. Bush leaves and the giant fern count as
// leaves too.
constexpr uint8_t kLeaves[] = {7, 14, 16, 20, 37, 39, 88, 89, 120, 123, 134, 136, 167, 168, 178};
// Wider than wood: cactus, bamboo and the mushroom stem are also trunks.
constexpr uint8_t kTrunks[] = {6, 12, 13, 15, 34, 36, 38, 87, 119, 122, 125, 133, 135, 164, 166, 177};
// Every model block passes light. Those that are also passable, such as the ladder (52) and the
// rails, appear in both lists.
constexpr uint8_t kModels[] = {29,  30,  52,  54,  55,  56,  57,  58,  59,  117, 118, 160, 161, 185, 186, 188, 194, 195,
                               196, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213};
// Only for blocks that no plant, leaf or model entry already covers: air, water, fence, glass and
// iron bars.
constexpr uint8_t kLightPassingExtra[] = {0, 8, 47, 48, 51};
constexpr uint8_t kWaterHolding[] = {8, 60, 61};

// Merges the lists into one byte per id. Kelp (60) gets 1 + 2 + 32 as a small plant and 64 as
// water-holding, 99 in all; the ladder gets 2 as passable and 16 + 32 as a model, 50 in all.
constexpr std::array<uint8_t, 256> MakeClassTable() {
  // The braces zero all entries, which the |= below builds on and which leaves unlisted ids
  // without a class.
  std::array<uint8_t, 256> t{};
  for (uint8_t id : kSmallPlants) t[id] |= kClassSmallPlant | kClassPassable | kClassLightPassing;
  // Bits are added with |= rather than assigned, so the order of the loops does not matter and an
  // id in two lists keeps both sets.
  for (uint8_t id : kPassableExtra) t[id] |= kClassPassable;
  for (uint8_t id : kLeaves) t[id] |= kClassLeaf | kClassLightPassing;
  for (uint8_t id : kTrunks) t[id] |= kClassTrunk;
  for (uint8_t id : kModels) t[id] |= kClassModel | kClassLightPassing;
  for (uint8_t id : kLightPassingExtra) t[id] |= kClassLightPassing;
  for (uint8_t id : kWaterHolding) t[id] |= kClassWaterHolding;
  return t;
}
}  // namespace block_detail

// Computed by the compiler and, being inline, one object shared by every source file that includes
// this header.
inline constexpr std::array<uint8_t, 256> kBlockClasses = block_detail::MakeClassTable();

// The masked byte converts to bool, so any nonzero bit, not just 1, reads as true; the same holds
// for the tests below.
inline bool IsSmallPlant(uint8_t id) { return kBlockClasses[id] & kClassSmallPlant; }
inline bool IsPassable(uint8_t id) { return kBlockClasses[id] & kClassPassable; }
inline bool IsLeafBlock(uint8_t id) { return kBlockClasses[id] & kClassLeaf; }
inline bool IsTrunkBlock(uint8_t id) { return kBlockClasses[id] & kClassTrunk; }
inline bool IsModelBlock(uint8_t id) { return kBlockClasses[id] & kClassModel; }
inline bool IsLightPassing(uint8_t id) { return kBlockClasses[id] & kClassLightPassing; }
// water, kelp and sea grass: water flows out of them.
inline bool IsWaterHolding(uint8_t id) { return kBlockClasses[id] & kClassWaterHolding; }

}  // namespace game
