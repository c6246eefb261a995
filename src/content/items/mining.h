#pragma once

// Tool grades and the mining rules: which grade a block needs, how hard it
// is, and what area and chain tools may take beside the mined block.

#include <array>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

struct MiningRules {
  std::array<uint8_t, 256> grades = {};
  uint8_t drillGrade = 2;
  std::array<float, 256> hardness = {};
};

// A block position of an area break.
struct BlockCell {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  bool operator==(const BlockCell&) const = default;
};

uint8_t ToolGrade(const ItemDef* item);
bool MeetsToolGrade(const ItemDef* item, uint8_t block, const std::array<uint8_t, 256>& grades);
const char* GradeNumeral(uint32_t grade);

// Blocks area and chain tools never take as extra blocks.
bool IsAreaProtectedBlock(uint8_t block);
// The chain tests' classes of the item rules' own block vocabulary.
bool IsChainOre(uint8_t block);

void AreaBreakOffsets(const BlockCell& position, const BlockCell& normal, uint32_t area, std::vector<BlockCell>& out);
bool AreaBreakTest(const ItemDef* item, uint8_t block, const std::array<uint8_t, 256>& grades);
bool ChainBreakTest(const ItemDef* item, uint8_t startBlock, uint8_t block, const std::array<uint8_t, 256>& grades);

// The hits a block takes with the held item (1 or more).
uint32_t HitsToBreak(const MiningRules& rules, const ItemDef* item, uint8_t block);

// "Necesitas un pico de grado II (llevas I)".
std::string GradeNeededMessage(uint8_t needed, uint8_t held);

// "El taladro no puede con eso (rompe hasta el grado II)".
std::string DrillRefusalMessage(uint8_t drillGrade);

void LoadMiningRules(const std::wstring& path, MiningRules& rules, data::ProblemList& problems);

}  // namespace game
