/*
 * Decides what the mount key does to the vehicle ridden or nearest: step off, pick it up, board
 * it, or open its hold. RunVehicleMountKey refreshes the target and takes the key press, then
 * ActOnVehicle goes through its cases in a fixed order and stops at the first that applies.
 * Refusals end in a HUD message and change nothing. A vehicle has a local id, used by the vehicle
 * system and as the key of the net records, and a netId inside its record, from which the cell of
 * its hold is made.
 */
#include "session/vehicles/boarding.h"

#include "app/keymap.h"
#include "app/window.h"
#include "content/items/item_content.h"
#include "economy/money.h"
#include "player/counters.h"
#include "session/actions/inventory_panel.h"
#include "session/actions/panel_reach.h"
#include "session/frame/key_actions.h"
#include "session/lan/lan_cargo.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/use/furniture_use.h"
#include "session/vehicles/riding.h"
#include "vehicles/vehicle_placing.h"

namespace game {

namespace {

// The first item, in id order, that places this vehicle.
const ItemDef* ItemPlacing(const SessionState& s, const VehicleDef& def) {
  // When several items place the same vehicle, the lowest id wins, so picking up may return
  // another item than the one used. Null means no registry or no such item.
  const ItemRegistry* items = ItemsOf(s);
  if (items == nullptr) return nullptr;
  for (uint32_t id = 0; id < items->Count(); ++id) {
    const ItemDef* item = items->Get(id);
    if (item != nullptr && item->vehicle == def.id) return item;
  }
  return nullptr;
}

bool HoldHoldsAnything(const SessionState& s, uint32_t vehicleId) {
  // A missing key, world or container counts as empty, because a hold that was never opened need
  // not have a container yet.
  uint64_t key = 0;
  if (!VehicleHoldKeyOf(s.vehicles.net, vehicleId, key) || !s.world.world) return false;
  const auto hold = s.world.world->placed.objects.containers.find(key);
  if (hold == s.world.world->placed.objects.containers.end()) return false;
  for (const ItemStack& stack : hold->second)
    if (stack.id != kNoItem && stack.count != 0) return true;
  return false;
}

// All refusals come before the first change, so a refused pick-up leaves vehicle, hold and
// inventory as they were. The checks run from cargo, over other players, to the missing item, and
// only the first one that applies is told.
void PickUp(SessionState& s, uint32_t vehicleId, const VehicleDef& def) {
  SessionVehicles& v = s.vehicles;
  const ItemDef* item = ItemPlacing(s, def);
  if (HoldHoldsAnything(s, vehicleId)) return PushHudMessage(s.hudMessages, kEmptyTheCartText);
  // On the host: a player at its hold may be filling it right now.
  if (HoldUsedByOther(s, vehicleId)) return PushHudMessage(s.hudMessages, kContainerInUse);
  if (RiddenByOther(v.net, vehicleId, OwnLanSlot(s))) return PushHudMessage(s.hudMessages, kSomeoneDrivesItText);
  if (OthersVehicle(v.net, vehicleId, OwnLanSlot(s))) return PushHudMessage(s.hudMessages, kOthersVehicleText);
  if (item == nullptr) return PushHudMessage(s.hudMessages, kNothingPlacesItText);
  ItemStack stack;
  stack.id = static_cast<uint16_t>(ItemsOf(s)->FindById(item->id));
  stack.count = 1;
  StowOrDropAhead(s, stack);
  // The hold's key is worked out from the net records, so it must be read before the record is
  // erased. The hold was found empty above, so no items are lost with its container.
  uint64_t hold = 0;
  if (VehicleHoldKeyOf(v.net, vehicleId, hold) && s.world.world) s.world.world->placed.objects.containers.erase(hold);
  v.net.records.erase(vehicleId);
  // Cleared along with the vehicle, so that the hero is not left riding an id that no longer
  // exists.
  if (v.riding == vehicleId) v.riding = 0;
  v.system.Remove(vehicleId);
  PushHudMessage(s.hudMessages, PickedUpText(item->name));
}

void BoardForAFare(SessionState& s, uint32_t vehicleId, const VehicleDef& def, uint64_t fare) {
  const ItemRegistry* items = ItemsOf(s);
  const uint32_t ratio = s.priceBook.rules.coinRatio;
  // The fare is paid before boarding, and a failed payment ends it here. A free ride needs no item
  // registry.
  if (fare > 0 && (items == nullptr || !TryPay(s.inventory, fare, s.priceBook, *items)))
    return PushHudMessage(s.hudMessages, FareTooHighText(MoneyText(fare, ratio)));
  const uint32_t seats = static_cast<uint32_t>(def.seats.size());
  // Passengers are spread over the seats by LAN slot, leaving seat 0 out when there are more. With
  // 4 seats, slot 5 gets 5 % 3 + 1 = 3; with a single seat everyone gets 0.
  BoardVehicle(s, vehicleId, seats > 1 ? OwnLanSlot(s) % (seats - 1) + 1 : 0);
  IncrementStatistic(s.counters, "use", def.id);
  PushHudMessage(s.hudMessages,
                 FareBoardedText(def, fare > 0 ? MoneyText(fare, ratio) : std::string(), VehicleKeysOf(s)));
}

void ActOnVehicle(SessionState& s, PlatformWindow& window) {
  SessionVehicles& v = s.vehicles;
  const Vehicle* vehicle = v.system.Find(v.rideTarget);
  const VehicleDef* def = vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr;
  // Riding is settled first, so the key always means stepping off for a rider, even with Shift
  // held.
  if (v.riding != 0 || def == nullptr) {  // 1, 2
    if (v.riding != 0) StepOffVehicle(s);
    return;
  }
  const uint32_t id = vehicle->id;
  const VehicleKeys keys = VehicleKeysOf(s);
  // Shift counts only while no panel or text input has the keyboard; otherwise the press is
  // handled as a plain one.
  const bool shift = window.keyDown[kKeyShift] != 0 && !s.panels.uiOpen && !window.inputTaken;
  if (shift) {  // 3
    if (def->isAirship || def->isCarriage) return PushHudMessage(s.hudMessages, LineNotPickedUpText(*def));
    return PickUp(s, id, *def);
  }
  if (def->isAirship) {  // 4
    if (!v.balloon.moored) return PushHudMessage(s.hudMessages, kBoardWhenMooredText);
    return BoardForAFare(s, id, *def, v.fares.airshipFare);
  }
  if (def->isCarriage) {  // 5
    if (!v.carriage.stopped) return PushHudMessage(s.hudMessages, kBoardAtThePostText);
    return BoardForAFare(s, id, *def, v.fares.carriageFare);
  }
  if (def->hasCargo) {  // 6
    // The hold is stored like a chest at a made-up cell: the low 24 bits of netId become x and the
    // top 8 bits z. A netId of 0x02000005 gives x = 5, z = 2, so different ids never share a cell.
    const uint32_t netId = v.net.records.at(id).netId;
    return OpenVehicleHold(
        s, Vector3i{static_cast<int32_t>(netId & 0xFFFFFFu), kVehicleHoldY, static_cast<int32_t>(netId >> 24)},
        def->name);
  }
  if (def->seats.empty()) return PushHudMessage(s.hudMessages, NoSeatText(*def, keys));  // 7
  // With another player aboard, the hero can only join in seat 1, which needs a second seat.
  if (RiddenByOther(v.net, id, OwnLanSlot(s))) {                                         // 8
    if (def->seats.size() < 2) return PushHudMessage(s.hudMessages, kSomeoneAboardText);
    BoardVehicle(s, id, 1);
    return PushHudMessage(s.hudMessages, PassengerText(*def, keys));
  }
  BoardVehicle(s, id, 0);  // 9
  PushHudMessage(s.hudMessages, DriverText(*def, keys));
}

}  // namespace

bool RunVehicleMountKey(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  // A vehicle can vanish while it is ridden; the stale id is dropped first so that the target
  // below falls back to the nearest one.
  if (v.riding != 0 && v.system.Find(v.riding) == nullptr) v.riding = 0;
  const Vector3& at = s.hero.body.position;
  // Refreshed before the early returns, so the target stays current also in frames where the key
  // may not act.
  v.rideTarget = v.riding != 0 ? v.riding : NearestRideable(v.system, at.x, at.y, at.z);
  PlatformWindow* window = s.platform.window;
  if (window == nullptr || !s.hand.worldInteraction || s.flags.dead) return false;
  if ((v.riding == 0 && v.rideTarget == 0) || s.pets.pet.riding) return false;
  const uint8_t key = BoundKey(s, KeyActionIndex("mount"));
  // Key 0 means unbound. The press is consumed only after every other condition holds, so a frame
  // that cannot use it leaves it for others.
  if (key == 0 || !ConsumeKeyPress(*window, key)) return false;
  ActOnVehicle(s, *window);
  return true;
}

bool VehicleHoldInReach(const SessionState& s, uint32_t netId) {
  const SessionVehicles& v = s.vehicles;
  // The records are keyed by local id, so the netId has to be searched for. The first match
  // decides, and a record whose vehicle is gone counts as out of reach.
  for (const auto& [id, record] : v.net.records) {
    if (record.netId != netId) continue;
    const Vehicle* vehicle = v.system.Find(id);
    if (vehicle == nullptr) return false;
    const Vector3& eye = s.view.eyePosition;
    const float dx = vehicle->position.x - eye.x, dy = vehicle->position.y - eye.y, dz = vehicle->position.z - eye.z;
    // Compared as squares, which spares the root; a distance exactly at the limit still counts.
    return dx * dx + dy * dy + dz * dz <= kVehicleHoldReach * kVehicleHoldReach;
  }
  return false;
}

}  // namespace game
