/*
 * Joins the figure rows and the item rows into one table, built on first use and kept, which a
 * name lookup then walks in order.
 */
#include "models/builtin_models.h"

namespace game {

const std::array<BuiltinModelRow, kBuiltinModelCount>& BuiltinModelTable() {
  static const std::array<BuiltinModelRow, kBuiltinModelCount> table = [] {
    std::array<BuiltinModelRow, kBuiltinModelCount> t{};
    std::size_t i = 0;
    // The 43 figure rows take slots 0 to 42 and the 36 item rows 43 to 78, so both sizes must add
    // up to kBuiltinModelCount.
    for (const BuiltinModelRow& row : kBuiltinFigureRows) t[i++] = row;
    for (const BuiltinModelRow& row : kBuiltinItemRows) t[i++] = row;
    return t;
  }();
  return table;
}

bool FindBuiltinModel(std::string_view name, VoxelModel& out) {
  for (const BuiltinModelRow& row : BuiltinModelTable()) {
    if (row.name.size() != name.size() || row.name != name) continue;
    out = VoxelModel();
    row.build(out);
    out.palette[0] = 0;
    return true;
  }
  return false;
}

}  // namespace game
