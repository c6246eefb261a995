#include "player/race_text.h"

#include <cmath>
#include <cstdio>

namespace game {

void AppendMultiplierText(std::string& text, std::string_view name, float factor) {
  if (std::fabs(factor - 1.0f) < 0.001f) return;
  char number[16];
  std::snprintf(number, sizeof(number), "%g", static_cast<double>(factor));
  for (char& ch : number)
    if (ch == '.') ch = ',';
  if (!text.empty()) text += "  ";
  text.append(name);
  text += " x";
  text += number;
}

}  // namespace game
