#pragma once

// A press of the right mouse button on the world, before fishing: it throws
// the lever of the rail junction under the crosshair, else pours or fills
// a held water bucket, else eats the held food. At most one of the three
// per press.

#include <cstdint>
#include <string>
#include <vector>

#include "core/vector.h"
#include "session/use/use_ray.h"

namespace game {

struct SessionState;
struct World;
struct WaterState;
struct ItemDef;
struct BlockRayHit;

inline constexpr float kEatRest = 0.8f;

inline constexpr const char* kLeverThrown = "Palanca echada: la vía se desvía";
inline constexpr const char* kLeverBack = "Palanca atrás: la vía sigue recta";
inline constexpr const char* kPourNowhere = "Apunta a un bloque para echar el agua a su lado";
inline constexpr const char* kWaterRuns = "Esa agua corre: llena el balde en agua quieta";
inline constexpr const char* kLookAtWater = "Mira al agua para llenar el balde";

// The frame's stage: the right press, then lever, bucket, food.
void RunRightPress(SessionState& state);

// What a rail cell is to the lever: a junction has three or four
// neighbours joined to it (a rail at its height, one up or one down, in
// +z, +x, -z, -x); a rail with another one step up beside it is a slope.
enum class RailLever : uint8_t { NoRail, Slope, Straight, Junction };
RailLever RailLeverAt(const World& world, int32_t x, int32_t y, int32_t z);

// The cell a full bucket pours into for a ray hit: the hit cell when it
// holds a plant other than kelp or sea grass, else the cell before the hit
// face; it must hold air, water or such a plant. False when there is none.
bool BucketPourCell(const World& world, const BlockRayHit& hit, Vector3i& cell);

// Looks for still water along the view from the eye, every 0.2 up to 5
// blocks: through air, plants and flowing water (noted in `passedFlowing`)
// to the first still water cell (any water for a LAN guest, who does not
// know the flow). False when a solid block or the reach comes first.
bool FindStillWater(const World& world, const WaterState& water, const Vector3& eye, const Vector3& direction,
                    bool anyWater, Vector3i& cell, bool& passedFlowing);

// The message of a meal: "Comes <name>", the permanent effect's lines (or
// a note that the hero has it already) and the timed effect's minutes.
std::string MealMessage(const ItemDef& food, bool permanentAlreadyEaten, const std::vector<std::string>& statLines);

}  // namespace game
