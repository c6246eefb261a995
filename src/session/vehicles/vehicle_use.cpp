/*
 * Turns the vehicle item in hand into a live vehicle where the camera looks. Carts and boats take
 * the same path: find a spot, spawn and announce the vehicle, and only then spend the item, so a
 * failed spot or spawn costs nothing. Definitions marked as carts need a rail cell; the others,
 * and ids without a definition, go through the water search.
 */
#include "session/vehicles/vehicle_use.h"

#include <cmath>

#include "content/items/item_content.h"
#include "core/log.h"
#include "core/vector_math.h"
#include "player/inventory.h"
#include "session/session_content.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/vehicles/riding.h"
#include "vehicles/vehicle_placing.h"

namespace game {

namespace {

std::string HeldItemName(const SessionState& s) {
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  const ItemDef* def = s.app.itemContent != nullptr ? s.app.itemContent->items.Get(held.id) : nullptr;
  return def != nullptr ? def->name : std::string();
}

// Creative play keeps the item in hand; the log says where it went.
void SpendOne(SessionState& s, const VehicleDef& def, const Vector3& at) {
  if (!s.hand.creativeMode) ConsumeSelected(s.inventory);
  Log("Vehículo: %s puesto en (%.1f, %.1f, %.1f)", def.name.c_str(), static_cast<double>(at.x),
      static_cast<double>(at.y), static_cast<double>(at.z));
}

}  // namespace

void PutDownVehicle(SessionState& s, const std::string& vehicleId) {
  if (!s.world.world) return;
  SessionVehicles& v = s.vehicles;
  World& world = *s.world.world;
  const int32_t index = v.system.FindDef(vehicleId);
  const VehicleDef* def = index >= 0 ? &v.system.defs[static_cast<std::size_t>(index)] : nullptr;
  const Camera& c = s.view.camera;
  const Vector3 camera = c.Position(), eye = s.view.eyePosition, look = DirectionFromYawPitch(c.yaw, c.pitch);
  // Taken before SpendOne, as using up the last item may empty the slot the name is read from.
  const std::string name = HeldItemName(s);
  if (def != nullptr && def->isCart) {
    Vector3i cell;
    if (!CartPlacementCell(world, camera, look, eye, cell)) return PushHudMessage(s.hudMessages, kLookAtARailText);
    // The middle of the cell across and its floor in height: cell (10, 64, -3) gives (10.5, 64,
    // -2.5).
    const Vector3 at{static_cast<float>(cell.x) + 0.5f, static_cast<float>(cell.y), static_cast<float>(cell.z) + 0.5f};
    if (SpawnVehicleAndAnnounceAt(v.system, world, v.net, static_cast<uint32_t>(index), at, c.yaw) == 0) return;
    SpendOne(s, *def, at);
    return PushHudMessage(s.hudMessages, CartPlacedText(name, *def, VehicleKeysOf(s)));
  }
  Vector3 surface;
  if (!BoatPlacementPoint(world, camera, look, eye, surface)) return PushHudMessage(s.hudMessages, kLookAtTheWaterText);
  // Must stay ahead of the waterline below, which reads the definition.
  if (def == nullptr) return PushHudMessage(s.hudMessages, kNoVehicleFileText);
  // Reach is measured from the hero's eye, not the camera, so a camera set back from him does not
  // change it.
  const float dx = surface.x - eye.x, dy = surface.y - eye.y, dz = surface.z - eye.z;
  if (std::sqrt(dx * dx + dy * dy + dz * dz) > kBoatPlaceReach)
    return PushHudMessage(s.hudMessages, kLookAtTheWaterText);
  // Lowered by the waterline so that the hull sits in the water: surface 63 with waterline 0.25
  // gives 62.75.
  const Vector3 at{surface.x, surface.y - def->waterline, surface.z};
  if (SpawnVehicleAndAnnounceAt(v.system, world, v.net, static_cast<uint32_t>(index), at, c.yaw) == 0) return;
  SpendOne(s, *def, at);
  PushHudMessage(s.hudMessages, BoatPlacedText(name, VehicleKeysOf(s)));
}

}  // namespace game
