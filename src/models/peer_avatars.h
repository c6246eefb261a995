#pragma once

// The heroes of the other players of a LAN game, one per player slot, with
// their pets or mounts: their positions smoothed, their animation worked out
// of a small pose record and what they announced about themselves, lit by
// the world and drawn; every drawn figure is left in the registry for the
// shadow pass.

#include <cstdint>

#include "content/items/item_registry.h"
#include "models/peer_records.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;
struct World;

void DrawPeerAvatars(ModelRegistry& registry, IRenderDevice* device, const PeerPose peers[kPeerSlots],
                     const World& world, const ItemRegistry& items, float dt);

// The figures DrawPeerAvatars left, again, as shadow casters.
void DrawPeerShadows(const ModelRegistry& registry, IRenderDevice* device);

// A slot whose player left (or never came): everything it announced and
// everything drawn of it forgotten, its sculpted weapon's model given back.
void ResetPeerAvatar(ModelRegistry& registry, uint32_t slot, IRenderDevice* device);

}  // namespace game
