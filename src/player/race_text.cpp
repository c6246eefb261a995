/*
 * Builds the race phrases piece by piece into a caller's string. Both append helpers add their
 * separator only when the string already holds text, so they can be chained in any order and a
 * skipped factor leaves no stray separator. DescribeRaceModifiers relies on this: an empty string
 * after both loops means that nothing changed.
 */
#include "player/race_text.h"

#include <cmath>
#include <cstdio>

namespace game {

const BuiltinRace* FindRace(std::string_view id) {
  for (const BuiltinRace& race : kBuiltinRaces)
    if (race.id == id) return &race;
  return nullptr;
}

void AppendModifierPercent(std::string& text, std::string_view name, float factor) {
  if (std::fabs(factor - 1.0f) < 0.001f) return;
  const auto percent = static_cast<int32_t>(std::round((factor - 1.0f) * 100.0f));
  if (!text.empty()) text += " · ";
  // Only the plus is added by hand, since to_string writes the minus itself: 0.85 gives "-15% ".
  if (percent > 0) text += '+';
  text += std::to_string(percent);
  text += "% ";
  text.append(name);
}

std::string DescribeRaceModifiers(const RaceRegistry* races, std::string_view id, std::string_view fallback) {
  if (races == nullptr) return std::string(fallback);
  const RaceDef& race = FindRaceDef(*races, id);
  static constexpr std::string_view kNames[kRaceModifierCount] = {"vida", "daño", "armadura", "regeneración",
                                                                  "velocidad"};
  std::string text;
  for (uint32_t i = 0; i < kRaceModifierCount; ++i) AppendModifierPercent(text, kNames[i], race.modifiers[i]);
  for (uint32_t i = 0; i < kRaceTraitCount; ++i) {
    // Negated so that a NaN trait is skipped along with zero and negative ones.
    if (!(race.traits[i] > 0.0f)) continue;
    if (!text.empty()) text += " · ";
    text.append(kRaceTraitTable[i].displayName);
  }
  if (text.empty()) return "Equilibrado: sin modificadores";
  return text;
}

void AppendMultiplierText(std::string& text, std::string_view name, float factor) {
  if (std::fabs(factor - 1.0f) < 0.001f) return;
  char number[16];
  // %g drops trailing zeros, so 1.25 ends as "1,25" and 2 as plain "2".
  std::snprintf(number, sizeof(number), "%g", static_cast<double>(factor));
  for (char& ch : number)
    if (ch == '.') ch = ',';
  if (!text.empty()) text += "  ";
  text.append(name);
  text += " x";
  text += number;
}

}  // namespace game
