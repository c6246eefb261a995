#pragma once

// The seventy-nine models that exist without any file: armour, shields, the
// human and frogman bodies, creatures and insects, weapons, tools,
// stations, effect orbs, blocks drawn as models and crafting materials.
// A model file of the same name in mods/models replaces the built-in one;
// --export-models writes each of them out as a file to start from.

#include <array>
#include <string_view>

#include "core/voxel_model.h"

namespace game {

struct BuiltinModelRow {
  std::string_view name;
  void (*build)(VoxelModel& model);
};

inline constexpr std::size_t kBuiltinModelCount = 79;

// In table order: the armour, body and creature rows, then the item,
// block and material rows.
const std::array<BuiltinModelRow, kBuiltinModelCount>& BuiltinModelTable();

// Builds the model of that exact name (same length, same bytes) into `out`
// from a fresh model, palette entry 0 cleared; false, `out` untouched, when
// no built-in model has the name.
bool FindBuiltinModel(std::string_view name, VoxelModel& out);

// The rows of each half of the table, defined beside their builders.
extern const std::array<BuiltinModelRow, 43> kBuiltinFigureRows;
extern const std::array<BuiltinModelRow, 36> kBuiltinItemRows;

}  // namespace game
