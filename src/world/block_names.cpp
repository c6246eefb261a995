/*
 * Turns a name into an id by scanning the table, and an id into a name by direct index, stepping
 * over 18.
 */
#include "world/block_names.h"

namespace game {

bool BlockIdFromName(std::string_view name, uint8_t& id) {
  for (const BlockNameRow& row : kBlockNameTable) {
    if (row.name == name) {
      id = row.id;
      return true;
    }
  }
  return false;
}

std::string_view BlockNameOf(uint8_t id) {
  if (id < 18) return kBlockNameTable[id].name;
  if (id == 18 || id > kBlockNameCount) return {};
  return kBlockNameTable[id - 1].name;
}

}  // namespace game
