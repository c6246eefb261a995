/*
 * Answers both surface queries with a constant no, ignoring generator and position.
 */
#include "worldgen/settlement_queries.h"

namespace game {

bool NearSettlement(TerrainGenerator&, std::int32_t, std::int32_t) { return false; }

bool IsNearRoad(TerrainGenerator&, std::int32_t, std::int32_t) { return false; }

}  // namespace game
