// Horde snapshot entries from the host at a guest: the live count always
// matches the live records, the list never grows past the horde's most
// units, and every live unit stands somewhere finite.

#include <cmath>
#include <cstdlib>
#include <vector>

#include "creatures/creature_system.h"
#include "lan_creature_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<game::CreatureType> types(2);
  types[1].variantModels.resize(3);
  game::CreatureSystem cs;
  cs.guestMode = 1;
  cs.hordes.maxUnits = 600;
  const std::vector<game::HordeSnapshotEntry> entries = fuzz_lan::Records<game::HordeSnapshotEntry>(data, size);
  // In two halves, so that later entries meet the units the first made.
  const size_t half = entries.size() / 2;
  cs.ApplyHordeSnapshot(entries.data(), static_cast<uint32_t>(half), types);
  for (game::HordeUnit& u : cs.hordes.units) u.netAge = 0.1f;
  cs.ApplyHordeSnapshot(entries.data() + half, static_cast<uint32_t>(entries.size() - half), types);
  if (cs.hordes.units.size() > cs.hordes.maxUnits) std::abort();
  uint32_t live = 0;
  for (const game::HordeUnit& u : cs.hordes.units) {
    if (u.removed) continue;
    ++live;
    if (!std::isfinite(u.position.x) || !std::isfinite(u.position.y) || !std::isfinite(u.position.z)) std::abort();
    if (!std::isfinite(u.velocity.x) || !std::isfinite(u.velocity.z)) std::abort();
    if (u.typeIndex < 0 || static_cast<size_t>(u.typeIndex) >= types.size()) std::abort();
  }
  if (live != cs.hordes.liveUnits) std::abort();
  return 0;
}
