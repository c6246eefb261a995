#pragma once

// A vehicle's cargo over the LAN. The hold lives in the world's container
// store under a cell no block can have, made from the vehicle's network id
// (the same on every machine), so it travels and is guarded like a chest:
// the host grants it to one player at a time and keeps the contents, the
// others follow.
//
// What is particular to a hold: it exists while its vehicle does (on the
// host), its holder must stay near the vehicle rather than near a cell,
// and a vehicle is picked up only with an empty hold. Should a vehicle go
// while its hold still holds something (two players at once, one taking
// the vehicle while the other fills it), what the hold holds falls to the
// ground where the vehicle stood: nothing made, nothing lost.

#include <cstdint>

#include "core/vector.h"
#include "session/lan/lan_containers.h"

namespace game {

struct SessionState;
class LanGame;
struct SessionVehicles;
struct Vehicle;

// The hold's cell of a network id, and back: false for a cell that is no
// hold.
Vector3i HoldCellOf(uint32_t netId);
bool HoldNetIdOf(const Vector3i& cell, uint32_t& netId);

// The live vehicle that carries cargo under a network id; null when none.
const Vehicle* CargoVehicleOf(const SessionVehicles& vehicles, uint32_t netId);

// Host: the slots of the hold at a cell: those of a live cargo vehicle (27,
// or what is stored when more), those stored for a hold left behind, else 0.
uint32_t HoldSlotsAt(const SessionVehicles& vehicles, const LanContainerSync& sync, const ObjectIndex& objects,
                     const Vector3i& cell);

// Host: where the holder of each held hold must stay near.
HoldPlaces HeldHoldPlaces(const SessionVehicles& vehicles, const LanContainerSync& sync);

// Whether another player holds this vehicle's hold (known on the host).
bool HoldUsedByOther(const SessionState& state, uint32_t vehicleId);

// A networked vehicle went away here because another player took it. The
// host drops what its hold holds where the vehicle stood, or, while a guest
// holds it, keeps it until that guest lets go; a guest sends what its open
// panel changed on it and closes it. Its copy of the hold goes.
void LetGoOfHold(SessionState& state, uint32_t netId, const Vector3& at);

// Host, every frame: a hold left behind falls once its holder let go, or
// after 5 s.
void SpillLeftHolds(SessionState& state, LanGame& game);

// Host: the hold of a vehicle just placed or restored goes to the guests
// when it holds anything (a saved cargo).
void AnnounceHold(SessionState& state, LanGame& game, uint32_t netId);

}  // namespace game
