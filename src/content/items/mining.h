#pragma once

// Tool grades and the mining rules: which grade a block needs, how hard it
// is, and what area and chain tools may take beside the mined block.

#include <array>
#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "core/problems.h"
#include "core/types.h"

namespace game {

struct MiningRules {
  std::array<u8, 256> grades = {};
  u8 drillGrade = 2;
  std::array<f32, 256> hardness = {};
};

// A block position of an area break.
struct BlockCell {
  i32 x = 0;
  i32 y = 0;
  i32 z = 0;
  bool operator==(const BlockCell&) const = default;
};

u8 ToolGrade(const ItemDef* item);
bool MeetsToolGrade(const ItemDef* item, u8 block, const std::array<u8, 256>& grades);
const char* GradeNumeral(u32 grade);

// Blocks area and chain tools never take as extra blocks.
bool IsAreaProtectedBlock(u8 block);
// The chain tests' classes of the item rules' own block vocabulary.
bool IsChainOre(u8 block);

void AreaBreakOffsets(const BlockCell& position, const BlockCell& normal, u32 area, std::vector<BlockCell>& out);
bool AreaBreakTest(const ItemDef* item, u8 block, const std::array<u8, 256>& grades);
bool ChainBreakTest(const ItemDef* item, u8 startBlock, u8 block, const std::array<u8, 256>& grades);

// The hits a block takes with the held item (1 or more).
u32 HitsToBreak(const MiningRules& rules, const ItemDef* item, u8 block);

// "Necesitas un pico de grado II (llevas I)".
std::string GradeNeededMessage(u8 needed, u8 held);

// "El taladro no puede con eso (rompe hasta el grado II)".
std::string DrillRefusalMessage(u8 drillGrade);

void LoadMiningRules(const std::wstring& path, MiningRules& rules, data::ProblemList& problems);

}  // namespace game
