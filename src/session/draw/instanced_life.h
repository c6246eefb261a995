#pragma once

// Small things drawn in great numbers, each kind with one instanced draw:
// the fish of every species and the birds, insects and bats of every kind
// as swarms, the items lying on the ground as small bobbing blocks of
// their colour, and the warm-air wisps and motes over campfires and magma
// as camera-near-fading blocks. The lists are refilled every frame into
// storage kept between frames, so drawing allocates nothing once warm.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/vector.h"
#include "effects/debris_system.h"
#include "render/sprite_meshes.h"

namespace game {

struct SessionState;
struct SessionLife;
struct PerformanceView;
struct GroundItem;
struct ThermalParticle;
struct ItemRegistry;
struct ModelRegistry;

// One instance list per colour block, as the lone-block meshes are kept.
using BlockInstanceLists = std::array<std::vector<SpriteInstance>, kDebrisBlockCount>;

// The draw lists the session keeps between frames.
struct SessionInstances {
  BlockInstanceLists groundItems;
};

// Every item lying on the ground with a definition becomes a 0.3-block
// cube of its colour block, bobbing with its age; the lists are emptied
// first. Items without a definition or with a colour past the last block
// are left out, and so are the sculpted weapons `models` can draw.
void FillGroundItemInstances(std::span<const GroundItem> items, const ItemRegistry& registry, BlockInstanceLists& lists,
                             const ModelRegistry* models = nullptr);

// A sculpted weapon whose model the registry holds lies on the ground as
// its own figure rather than as a block.
bool DrawnAsSculptedModel(const GroundItem& item, const ModelRegistry* models);

// The warm-air particles as the four looks' lists (wisps unshaded in list
// 0, motes glowing in the list of their look), faded in at the start of
// their climb, out at its end and to nothing at one block from the camera.
// The lists of `looks` are emptied first; `looks` holds four sprites.
void FillThermalInstances(std::span<const ThermalParticle> particles, const Vector3& camera,
                          std::span<SpriteMesh> looks);

// The developer overlay's counts of fish schools, fish, fauna species,
// colonies and critters.
void CountLife(const SessionLife& life, PerformanceView& view);

// The world pass's ambient life: fish and fauna while the `critters`
// setting is above 0, then the items on the ground whatever it says.
void DrawAmbientLife(SessionState& state);
// The effects pass's warm-air wisps and motes.
void DrawThermalWisps(SessionState& state);

}  // namespace game
