// Feeds one fight-tuning file to the combat rules loader; the numbers it
// keeps must stay finite, since every blow divides and multiplies by them.

#include <cmath>
#include <cstdlib>

#include "content/creature_defs/combat_rules.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::wstring path = fuzz_input::WriteInput("combat/rules.json", bytes, size);
  game::CombatRules rules;
  data::ProblemList problems;
  game::LoadCombatRules(path, rules, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  const float values[] = {rules.armorConstant, rules.armorScaling, rules.levelStep,      rules.levelMin,
                          rules.levelMax,      rules.levelGrowth,  rules.critMultiplier, rules.critChanceMax,
                          rules.dodgeMax,      rules.resistMax,    rules.lifesteal,      rules.safeFallSpeed};
  for (float v : values)
    if (!std::isfinite(v)) std::abort();
  for (const game::RankMultipliers& r : rules.ranks)
    if (!std::isfinite(r.health) || !std::isfinite(r.damage) || !std::isfinite(r.armor)) std::abort();
  if (rules.levelMin > rules.levelMax) std::abort();
  return 0;
}
