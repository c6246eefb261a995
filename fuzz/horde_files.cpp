// Feeds one text both as horde/rules.json and as a horde file. The rules
// are taken whole or not at all and stay inside their ranges; a horde file
// is either refused with a message or gives a horde whose every troop names
// a known creature type with a sane weight and level.

#include <cmath>
#include <cstdlib>

#include "content/creature_defs/creature_type.h"
#include "creatures/horde_system.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::string_view text = fuzz_input::AsText(bytes, size);
  const std::wstring rulesPath = fuzz_input::WriteInput("horde/rules.json", bytes, size);
  game::HordeRules rules;
  data::ProblemList problems;
  game::LoadHordeRules(rulesPath, rules, problems);
  fuzz_input::CheckProblems(problems, 0, text);
  if (rules.countByLevel.empty() || rules.maxUnits < 1 || rules.maxUnits > 16000) std::abort();
  for (size_t i = 0; i < rules.countByLevel.size(); ++i) {
    const game::HordeCountPoint& p = rules.countByLevel[i];
    if (p.level < 1 || p.level > 500 || !(p.units >= 1.0f && p.units <= 4000.0f)) std::abort();
    if (i > 0 && p.level <= rules.countByLevel[i - 1].level) std::abort();
  }
  if (rules.fieldRadius < 8 || rules.fieldRadius > 128 || rules.seekDistance < 0 || rules.seekDistance > 16)
    std::abort();
  const float values[] = {rules.spawnDistance, rules.spawnSpread, rules.speedJitter,    rules.veteranChance,
                          rules.reach,         rules.windup,      rules.attackInterval, rules.separation,
                          rules.farStep,       rules.roomCap,     rules.spawnClearance};
  for (float v : values)
    if (!std::isfinite(v) || v < 0.0f) std::abort();

  std::vector<game::CreatureType> types(2);
  types[0].id = "zombie";
  types[1].id = "skeleton_archer";
  fuzz_input::WriteInput("horde/hordes/a.json", bytes, size);
  std::vector<game::Horde> hordes;
  const size_t before = problems.size();
  game::LoadHordes(fuzz_input::ScratchWide("horde/hordes"), types, hordes, problems);
  if (hordes.size() + (problems.size() - before) != 1) std::abort();
  fuzz_input::CheckProblems(problems, before, text);
  for (const game::Horde& h : hordes) {
    if (h.id.empty() || h.units.empty() || !(h.countScale >= 0.01f && h.countScale <= 20.0f)) std::abort();
    for (const game::HordeUnitDef& u : h.units) {
      if (u.typeIndex >= types.size() || types[u.typeIndex].id != u.mob) std::abort();
      if (!(u.weight >= 0.001f) || u.fromLevel < 1 || u.fromLevel > 500) std::abort();
    }
  }
  return 0;
}
