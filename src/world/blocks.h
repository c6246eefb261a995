#pragma once
#include <array>
#include <cstdint>

namespace game {

// Block ids the world model itself needs to name. The full name table lives
// with the item data; these ids are fixed.
namespace block {
constexpr uint8_t kAir = 0;
constexpr uint8_t kStone = 3;
constexpr uint8_t kWater = 8;
constexpr uint8_t kTallGrass = 17;
constexpr uint8_t kCrystal = 26;
constexpr uint8_t kWorkbench = 29;
constexpr uint8_t kFence = 47;
constexpr uint8_t kGlass = 48;
constexpr uint8_t kIronBars = 51;
constexpr uint8_t kLadder = 52;
constexpr uint8_t kChest = 57;
constexpr uint8_t kCampfire = 58;
constexpr uint8_t kLantern = 59;
constexpr uint8_t kKelp = 60;
constexpr uint8_t kSeaGrass = 61;
constexpr uint8_t kSeaLantern = 66;
constexpr uint8_t kFurniture = 185;
constexpr uint8_t kFurnitureLight = 186;
constexpr uint8_t kCrop = 188;
constexpr uint8_t kRail = 198;
constexpr uint8_t kRailSwitch = 199;
constexpr uint8_t kFlare = 213;
constexpr uint8_t kMagmaBrick = 225;
constexpr uint8_t kAstralQuartz = 226;
constexpr uint8_t kAdamantineSlab = 227;
}  // namespace block

// Block classes, one bit each in a 256-entry table.
enum BlockClass : uint8_t {
    kClassSmallPlant = 1,
    kClassPassable = 2,
    kClassLeaf = 4,
    kClassTrunk = 8,
    kClassModel = 16,
    kClassLightPassing = 32,
    kClassWaterHolding = 64,
};

namespace block_detail {
constexpr uint8_t kSmallPlants[] = {9, 10, 17, 19, 27, 28, 32, 35, 60, 61, 84, 85, 86};
constexpr uint8_t kPassableExtra[] = {0, 8, 52, 188, 198, 199, 200, 213};
constexpr uint8_t kLeaves[] = {7, 14, 16, 20, 37, 39, 88, 89, 120, 123, 134, 136, 167, 168, 178};
constexpr uint8_t kTrunks[] = {6, 12, 13, 15, 34, 36, 38, 87, 119, 122, 125, 133, 135, 164, 166, 177};
constexpr uint8_t kModels[] = {29, 30, 52, 54, 55, 56, 57, 58, 59, 117, 118, 160, 161, 185, 186, 188, 194, 195,
                               196, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213};
constexpr uint8_t kLightPassingExtra[] = {0, 8, 47, 48, 51};
constexpr uint8_t kWaterHolding[] = {8, 60, 61};

constexpr std::array<uint8_t, 256> MakeClassTable() {
    std::array<uint8_t, 256> t{};
    for (uint8_t id : kSmallPlants) t[id] |= kClassSmallPlant | kClassPassable | kClassLightPassing;
    for (uint8_t id : kPassableExtra) t[id] |= kClassPassable;
    for (uint8_t id : kLeaves) t[id] |= kClassLeaf | kClassLightPassing;
    for (uint8_t id : kTrunks) t[id] |= kClassTrunk;
    for (uint8_t id : kModels) t[id] |= kClassModel | kClassLightPassing;
    for (uint8_t id : kLightPassingExtra) t[id] |= kClassLightPassing;
    for (uint8_t id : kWaterHolding) t[id] |= kClassWaterHolding;
    return t;
}
}  // namespace block_detail

inline constexpr std::array<uint8_t, 256> kBlockClasses = block_detail::MakeClassTable();

inline bool IsSmallPlant(uint8_t id) { return kBlockClasses[id] & kClassSmallPlant; }
inline bool IsPassable(uint8_t id) { return kBlockClasses[id] & kClassPassable; }
inline bool IsLeafBlock(uint8_t id) { return kBlockClasses[id] & kClassLeaf; }
inline bool IsTrunkBlock(uint8_t id) { return kBlockClasses[id] & kClassTrunk; }
inline bool IsModelBlock(uint8_t id) { return kBlockClasses[id] & kClassModel; }
inline bool IsLightPassing(uint8_t id) { return kBlockClasses[id] & kClassLightPassing; }
// water, kelp and sea grass: water flows out of them.
inline bool IsWaterHolding(uint8_t id) { return kBlockClasses[id] & kClassWaterHolding; }

}  // namespace game
