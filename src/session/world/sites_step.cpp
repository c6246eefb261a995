#include "session/world/sites_step.h"

#include "session/session_state.h"
#include "structures/settlements.h"
#include "worldgen/generator_source.h"

namespace game {

void BindCreatureSites(SessionState& s) {
  CreatureSites& sites = s.creatures.sites;
  sites.structuresNear = nullptr;
  if (!s.world.world) return;
  // The main thread's source: the column workers generate with their own.
  auto* source = dynamic_cast<GeneratorSource*>(s.world.world->generator.get());
  if (source == nullptr) return;
  sites.structuresNear = [source](int32_t x, int32_t z, int32_t half, std::vector<SettlementPlacement>& out) {
    StructuresInArea(source->Generator(), x, z, half, out);
  };
}

}  // namespace game
