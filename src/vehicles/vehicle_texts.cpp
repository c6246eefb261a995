/*
 * Builds the Spanish lines shown to a player near, in or placing a vehicle, from its definition,
 * the key labels and, for paid lines, a ready-made fare text. The functions keep no state; each
 * picks a wording by the kind of vehicle. Those that take a definition pointer accept null and
 * fall through to the boat wording, while those that take a reference need a real definition.
 */
#include "vehicles/vehicle_texts.h"

#include "vehicles/vehicle_defs.h"
#include "core/translation.h"

namespace game {

namespace {

// Carries no separator of its own, so it can stand alone for a seatless vehicle or follow " · " in
// a longer prompt.
std::string PickUpHint(const VehicleKeys& k) { return "Mayús+" + k.mount + " recogerla"; }

}  // namespace

// The cart test comes before the seat test, so a cart's passenger also sees push and brake. With
// W, S and F as forward, back and mount, a cart gives "W empujar · S frenar · F bajarse" from any
// seat.
std::string RidingPrompt(const VehicleDef* def, uint32_t seat, const VehicleKeys& k) {
  if (def != nullptr && def->isCart) return k.forward + " empujar · " + k.back + " frenar · " + k.mount + " bajarse";
  if (seat != 0) return k.mount + " bajarse";
  return k.forward + "/" + k.back + " avanzar · " + k.left + "/" + k.right + " girar · " + k.mount + " bajarse";
}

std::string HeldVehiclePrompt(const VehicleDef* def, const VehicleKeys& k) {
  if (def != nullptr && def->isCart) return k.use + " poner en el raíl (míralo)";
  return k.use + " echar al agua (mira a la superficie)";
}

// The order of the tests decides: a cargo vehicle without seats must reach the cargo wording
// before the seatless one, or opening it would not be offered. Fare and boardable matter only to
// the balloon and the carriage.
std::string NearbyVehiclePrompt(const VehicleDef* def, bool boardable, std::string_view fare, const VehicleKeys& k) {
  if (def != nullptr && def->isAirship)
    return boardable ? k.mount + " subir (" + std::string(fare) + ")" : "El globo sale o llega: sube cuando amarre";
  if (def != nullptr && def->isCarriage)
    return boardable ? k.mount + " subir (" + std::string(fare) + ")" : "La diligencia va de camino: sube en la posta";
  if (def != nullptr && def->hasCargo) return k.mount + " abrir la carga · Mayús+" + k.mount + " recogerla (vacía)";
  if (def != nullptr && def->seats.empty()) return PickUpHint(k);
  const bool cart = def != nullptr && def->isCart;
  return k.mount + (cart ? " subir a la vagoneta" : " subir a la barca") + " · " + PickUpHint(k);
}

std::string LineNotPickedUpText(const VehicleDef& def) { return def.name + " no se puede recoger: es de línea"; }

std::string NoSeatText(const VehicleDef& def, const VehicleKeys& k) {
  return def.name + " no lleva asiento: Mayús+" + k.mount + " para recogerla";
}

std::string PassengerText(const VehicleDef& def, const VehicleKeys& k) {
  return "De pasajero en " + def.name + ": " + k.mount + " te baja";
}

// Any drive other than Sail gets the rowing words; a cart returns earlier, whatever its drive
// kind.
std::string DriverText(const VehicleDef& def, const VehicleKeys& k) {
  if (def.isCart)
    return "En " + def.name + ": " + k.forward + " empuja, " + k.back + " frena y da marcha atrás, " + k.mount +
           " te baja";
  return TrFormat(def.driveKind == DriveKind::Sail
                      ? "A bordo de {0}: {1}/{2} ajustan la vela, {3}/{4} giran y {5} te baja"
                      : "A bordo de {0}: {1}/{2} reman, {3}/{4} giran y {5} te baja",
                  {def.name, k.forward, k.back, k.left, k.right, k.mount});
}

std::string FareTooHighText(std::string_view fare) { return "El pasaje cuesta " + std::string(fare); }

// An empty fare returns the boarding sentence alone. Otherwise both pieces go through Tr before
// they fill {0} and {1} of the outer pattern.
std::string FareBoardedText(const VehicleDef& def, std::string_view fare, const VehicleKeys& k) {
  const std::string aboard = def.isAirship ? "A bordo: " + k.mount + " baja (en vuelo, saltas por la borda)"
                                           : "A bordo: " + k.mount + " te baja";
  return fare.empty() ? aboard : TrFormat("Pagas {0}. {1}", {Tr(fare), Tr(aboard)});
}

// The mount key is passed twice, as {1} to board and {4} to pick up, since each placeholder has
// its own argument.
std::string CartPlacedText(std::string_view itemName, const VehicleDef& def, const VehicleKeys& k) {
  if (def.seats.empty())
    return TrFormat("{0} en el raíl: se empuja al subir a otra; Mayús+{1} para recogerla", {itemName, k.mount});
  return TrFormat("{0} en el raíl: {1} para subir, {2} empuja y {3} frena; Mayús+{4} para recogerla",
                  {itemName, k.mount, k.forward, k.back, k.mount});
}

std::string BoatPlacedText(std::string_view itemName, const VehicleKeys& k) {
  return std::string(itemName) + " al agua: " + k.mount + " para subir, Mayús+" + k.mount + " para recogerla";
}

std::string PickedUpText(std::string_view itemName) { return "Recoges " + std::string(itemName); }

std::string LowBeamText(const VehicleKeys& k) { return "¡Una viga! Agáchate (" + k.sneak + ") al pasar por debajo"; }

}  // namespace game
