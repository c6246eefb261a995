/*
 * Ties a vehicle's cargo to the world's container store by turning its network id into a container
 * cell and back. Other lookups build on that cell to find the live vehicle, the slot count and the
 * place its holder must stay near. When a vehicle goes away, its open panel is closed first; the
 * host then spills the contents at once or, while a guest holds them, leaves them in holdsLeft for
 * the per-frame pass to spill later. The users map records who holds which hold, with 0 standing
 * for the host itself.
 */
#include "session/lan/lan_cargo.h"

#include <algorithm>

#include "player/ground_items.h"
#include "session/lan/lan_game.h"
#include "session/lan/lan_ground.h"
#include "session/session_state.h"
#include "vehicles/vehicle_cargo.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_system.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float kSpillLift = 0.6f;  // above the hull's bottom, so nothing falls into the ground

// A stack with an item id but a count of zero does not count as cargo.
bool HoldsAnything(const ContainerItems& hold) {
  return std::any_of(hold.begin(), hold.end(), [](const ItemStack& s) { return !s.IsEmpty() && s.count != 0; });
}

// What the hold at `key` holds falls at `at`; the hold goes. Another
// player's vehicle taken away spills it: its lines go on their kinds' ten
// seconds.
void SpillHold(SessionState& s, LanGame& game, uint64_t key, const Vector3& at) {
  if (!s.world.world) return;
  auto& containers = s.world.world->placed.objects.containers;
  const auto hold = containers.find(key);
  if (hold == containers.end()) return;
  if (HoldsAnything(hold->second)) {
    uint32_t stacks = 0;
    for (const ItemStack& stack : hold->second) {
      if (stack.IsEmpty() || stack.count == 0) continue;
      GroundItem* item = DropItemStack(s.groundItems, Vector3{at.x, at.y + kSpillLift, at.z}, stack);
      // Dropping may yield no ground item, and then there is nothing to share.
      if (item != nullptr) ShareMessageDrop(game, *item);
      ++stacks;
    }
    NetLog(&game.containers.holdSpillLog, "Carga de un vehículo que ya no está: %u montones caen en (%.1f, %.1f, %.1f)",
           stacks, static_cast<double>(at.x), static_cast<double>(at.y), static_cast<double>(at.z));
  }
  // An empty hold is erased too, so a later lookup of this key finds nothing to spill a second
  // time.
  containers.erase(hold);
}

// The open panel on a hold that goes closes; on a guest, what it changed
// there goes to the host first (the host keeps the hold for its holder).
void ClosePanelOnHold(SessionState& s, LanGame* game, const Vector3i& cell) {
  OpenContainerState& panel = s.inventoryScreen.container;
  if (!panel.open || !(panel.cell == cell)) return;
  if (game != nullptr && game->net.role == LanRole::Guest && s.world.world) {
    const ContainerItems* now = World::ContainerItemsAt(s.world.world->placed.objects, cell.x, cell.y, cell.z);
    // Compared with the contents last sent, so an untouched panel sends nothing. This needs the
    // hold still in the store, so it must run before the hold is erased.
    if (now != nullptr && ContainerChanged(*now, game->containers.sent)) {
      QueueContainerMessage(*s.world.world, game->net, cell);
      game->containers.sent = *now;
    }
  }
  panel.open = false;
}

}  // namespace

// The low 24 bits become x and the top 8 bits z: id 0x02000005 gives x 5 and z 2.
Vector3i HoldCellOf(uint32_t netId) {
  return Vector3i{static_cast<int32_t>(netId & 0xFFFFFFu), kVehicleHoldY, static_cast<int32_t>(netId >> 24)};
}

bool HoldNetIdOf(const Vector3i& cell, uint32_t& netId) {
  // Accepts exactly the cells HoldCellOf can make; without the ranges, an x above 24 bits would
  // spill into the z part of the id.
  if (cell.y != kVehicleHoldY || cell.x < 0 || cell.x > 0xFFFFFF || cell.z < 0 || cell.z > 0xFF) return false;
  netId = static_cast<uint32_t>(cell.z) << 24 | static_cast<uint32_t>(cell.x);
  return true;
}

const Vehicle* CargoVehicleOf(const SessionVehicles& v, uint32_t netId) {
  for (const auto& [id, record] : v.net.records) {
    if (record.netId != netId) continue;
    const Vehicle* vehicle = v.system.Find(id);
    const VehicleDef* def = vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr;
    // The first record with this id decides: if its vehicle is gone or carries no cargo, the
    // search ends with null.
    return def != nullptr && def->hasCargo ? vehicle : nullptr;
  }
  return nullptr;
}

uint32_t HoldSlotsAt(const SessionVehicles& v, const LanContainerSync& sync, const ObjectIndex& objects,
                     const Vector3i& cell) {
  uint32_t netId = 0;
  if (!HoldNetIdOf(cell, netId)) return 0;
  const uint64_t key = MakeCellKey(cell.x, cell.y, cell.z);
  const auto stored = objects.containers.find(key);
  const uint32_t storedSlots = stored != objects.containers.end() ? static_cast<uint32_t>(stored->second.size()) : 0;
  // A stored hold larger than the standard size keeps its size, so 30 stored slots stay 30 and do
  // not shrink to 27.
  if (CargoVehicleOf(v, netId) != nullptr) return std::max(storedSlots, kVehicleHoldSlots);
  return sync.holdsLeft.count(key) != 0 ? storedSlots : 0;
}

HoldPlaces HeldHoldPlaces(const SessionVehicles& v, const LanContainerSync& sync) {
  HoldPlaces places;
  for (const auto& [key, slot] : sync.users) {
    if (CellKeyY(key) != kVehicleHoldY) continue;
    uint32_t netId = 0;
    if (!HoldNetIdOf(Vector3i{CellKeyX(key), CellKeyY(key), CellKeyZ(key)}, netId)) continue;
    // A live vehicle gives its current position, so the place moves with it; a hold left behind
    // uses the spot where its vehicle stood. A hold with neither gets no place.
    if (const Vehicle* vehicle = CargoVehicleOf(v, netId)) {
      places[key] = vehicle->position;
    } else if (const auto left = sync.holdsLeft.find(key); left != sync.holdsLeft.end()) {
      places[key] = left->second.at;
    }
  }
  return places;
}

bool HoldUsedByOther(const SessionState& s, uint32_t vehicleId) {
  if (!s.lanGame || s.lanGame->net.role != LanRole::Host) return false;
  uint64_t key = 0;
  if (!VehicleHoldKeyOf(s.vehicles.net, vehicleId, key)) return false;
  const auto user = s.lanGame->containers.users.find(key);
  return user != s.lanGame->containers.users.end() && user->second != 0;
}

// The panel closes first, while the hold is still stored, so that a guest's last changes can be
// sent. Then anyone but the host just erases the local copy, and the host keeps or spills the
// contents depending on who holds them.
void LetGoOfHold(SessionState& s, uint32_t netId, const Vector3& at) {
  const uint64_t key = VehicleHoldKey(netId);
  LanGame* game = s.lanGame.get();
  ClosePanelOnHold(s, game, HoldCellOf(netId));
  if (game == nullptr || game->net.role != LanRole::Host) {
    if (s.world.world) s.world.world->placed.objects.containers.erase(key);
    return;
  }
  LanContainerSync& sync = game->containers;
  const auto user = sync.users.find(key);
  if (user != sync.users.end() && user->second != 0) {
    // The contents stay in the store under their key; this entry records who may still use them,
    // where they will fall and an age starting at 0.
    sync.holdsLeft[key] = HoldLeftBehind{user->second, at, 0.0f};
    return;
  }
  // What remains here is the host's own claim, which ends with the vehicle.
  if (user != sync.users.end()) sync.users.erase(user);
  SpillHold(s, *game, key, at);
}

void SpillLeftHolds(SessionState& s, LanGame& game) {
  LanContainerSync& sync = game.containers;
  for (auto it = sync.holdsLeft.begin(); it != sync.holdsLeft.end();) {
    HoldLeftBehind& left = it->second;
    left.age += s.time.frameDtF;
    const auto user = sync.users.find(it->first);
    // The holder must be the one recorded when the vehicle went; a claim by another slot does not
    // keep the hold waiting.
    const bool held = user != sync.users.end() && user->second == left.holder;
    // Losing the host role also ends the wait, so the contents fall at once.
    if (held && left.age < kHoldLeftSeconds && game.net.role == LanRole::Host) {
      ++it;
      continue;
    }
    if (held) sync.users.erase(user);
    // The spill comes before the erase because it still reads the key and place from this entry;
    // erase then gives the next one to visit.
    SpillHold(s, game, it->first, left.at);
    it = sync.holdsLeft.erase(it);
  }
}

void AnnounceHold(SessionState& s, LanGame& game, uint32_t netId) {
  if (game.net.role != LanRole::Host || !s.world.world) return;
  const Vector3i cell = HoldCellOf(netId);
  const ContainerItems* hold = World::ContainerItemsAt(s.world.world->placed.objects, cell.x, cell.y, cell.z);
  if (hold == nullptr || !HoldsAnything(*hold)) return;
  QueueContainerMessage(*s.world.world, game.net, cell);
}

}  // namespace game
