// Feeds one equipment set file to its loader; every set it keeps must have
// an id and a piece count a hero can wear, and its bonus must be written as
// tooltip lines whatever numbers the file gave.

#include <cstdlib>
#include <vector>

#include "content/items/equipment_sets.h"
#include "content/items/tooltips.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::wstring path = fuzz_input::WriteInput("equipment/sets.json", bytes, size);
  std::vector<game::EquipmentSet> sets;
  data::ProblemList problems;
  game::LoadEquipmentSets(path, sets, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  for (const game::EquipmentSet& set : sets) {
    if (set.id.empty() || set.pieces < 1 || set.pieces > 11) std::abort();
    (void)game::StatModifierLines(set.bonus);
    for (const game::HitEffect& e : set.bonusEffects) (void)game::DescribeEffect(e);
  }
  return 0;
}
