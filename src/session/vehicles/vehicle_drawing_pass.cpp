/*
 * Draws the vehicles for both passes through one helper and fills the three vehicle prompts from
 * the hero's state. The prompts are emptied first, so a case that returns early leaves no text
 * from the last frame. Riding shuts out the other two, while a held vehicle item and a nearby
 * vehicle can both show.
 */
#include "session/vehicles/vehicle_drawing_pass.h"

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "economy/money.h"
#include "session/draw/key_hints.h"
#include "session/session_state.h"
#include "session/vehicles/riding.h"

namespace game {

namespace {

void Draw(SessionState& s, bool shadow) {
  if (s.app.models == nullptr || !s.world.world) return;
  // Without creature content the types are null and the vehicles are still drawn.
  const std::vector<CreatureType>* types = s.app.creatureDefs != nullptr ? &s.app.creatureDefs->creatureTypes : nullptr;
  s.vehicles.system.Draw(s.platform.device, *s.app.models, *s.world.world, types, s.view.camera.Position(), shadow,
                         shadow ? 80.0f : 160.0f);
}

}  // namespace

void DrawVehiclesInShadow(SessionState& s) { Draw(s, true); }
void DrawVehiclesInMainPass(SessionState& s) { Draw(s, false); }

void FillVehiclePrompts(const SessionState& s, KeyHintsView& hints) {
  const SessionVehicles& v = s.vehicles;
  hints.ridingPrompt.clear();
  hints.heldVehiclePrompt.clear();
  hints.nearbyVehiclePrompt.clear();
  const VehicleKeys keys = VehicleKeysOf(s);
  if (v.riding != 0) {
    const Vehicle* vehicle = v.system.Find(v.riding);
    hints.ridingPrompt = RidingPrompt(vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr, v.seat, keys);
    return;
  }
  const ItemStack& held = s.inventory.slots[s.inventory.selectedSlot];
  const ItemDef* item = s.app.itemContent != nullptr ? s.app.itemContent->items.Get(held.id) : nullptr;
  if (item != nullptr && !item->vehicle.empty()) {
    // A negative index means no such definition; the prompt text is then built from null.
    const int32_t def = v.system.FindDef(item->vehicle);
    hints.heldVehiclePrompt =
        HeldVehiclePrompt(def >= 0 ? &v.system.defs[static_cast<std::size_t>(def)] : nullptr, keys);
  }
  // A hero on his pet is offered no nearby vehicle, but the held-item prompt set above stays.
  if (s.pets.pet.riding) return;
  const Vector3& at = s.hero.body.position;
  const uint32_t near = NearestRideable(v.system, at.x, at.y, at.z);
  if (near == 0) return;
  const Vehicle* vehicle = v.system.Find(near);
  const VehicleDef* def = vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr;
  const uint32_t ratio = s.priceBook.rules.coinRatio;
  // Only an airship or a carriage changes these two. For other vehicles the prompt gets false and
  // an empty fare.
  bool boardable = false;
  std::string fare;
  if (def != nullptr && def->isAirship) {
    boardable = v.balloon.moored != 0;
    fare = MoneyText(v.fares.airshipFare, ratio);
  } else if (def != nullptr && def->isCarriage) {
    boardable = v.carriage.stopped != 0;
    fare = MoneyText(v.fares.carriageFare, ratio);
  }
  hints.nearbyVehiclePrompt = NearbyVehiclePrompt(def, boardable, fare, keys);
}

}  // namespace game
