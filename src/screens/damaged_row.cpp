#include "screens/damaged_row.h"

namespace game {

std::string DamagedRowDetail(const std::string& error) {
  // "…/Bea.json: why" and "…/Bea.json:1:30: why" (a parse error's place).
  const std::string file = ".json:";
  const std::size_t cut = error.find(file);
  std::string why = error;
  if (cut != std::string::npos) {
    const std::size_t start = error.find_first_not_of(' ', cut + file.size());
    why = start == std::string::npos ? std::string() : error.substr(start);
  }
  return why.empty() ? "Dañado: no se puede abrir" : "Dañado: no se puede abrir (" + why + ")";
}

}  // namespace game
