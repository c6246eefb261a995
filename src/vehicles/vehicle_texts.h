#pragma once

// What the game says about vehicles: the prompt under the crosshair, the
// messages of boarding, stepping off, placing and picking up, and the
// refusals. Key names are the labels of the player's bindings.

#include <string>
#include <string_view>

namespace game {

struct VehicleDef;

struct VehicleKeys {
  std::string mount, forward, back, left, right, use, sneak;
};

// --- The prompt under the crosshair.
// Riding: a cart's, a passenger's or a boat's driver's.
std::string RidingPrompt(const VehicleDef* def, uint32_t seat, const VehicleKeys& keys);
// Holding an item that places a vehicle (`def` null: an unknown vehicle).
std::string HeldVehiclePrompt(const VehicleDef* def, const VehicleKeys& keys);
// A vehicle in reach (`def` null: counts as a boat with seats). `fare` is
// the line's fare as money text; `boardable` whether the line lets the
// player on now (balloon moored, coach at a post).
std::string NearbyVehiclePrompt(const VehicleDef* def, bool boardable, std::string_view fare, const VehicleKeys& keys);

// --- Boarding and stepping off.
std::string LineNotPickedUpText(const VehicleDef& def);
inline constexpr char kBoardWhenMooredText[] = "Sube cuando esté amarrado";
inline constexpr char kBoardAtThePostText[] = "Sube cuando esté parada en la posta";
std::string NoSeatText(const VehicleDef& def, const VehicleKeys& keys);
std::string PassengerText(const VehicleDef& def, const VehicleKeys& keys);
inline constexpr char kSomeoneAboardText[] = "Alguien va ya en esa barca";
std::string DriverText(const VehicleDef& def, const VehicleKeys& keys);
std::string FareTooHighText(std::string_view fare);
// `fare` empty for a free ride.
std::string FareBoardedText(const VehicleDef& def, std::string_view fare, const VehicleKeys& keys);

// --- Placing and picking up.
inline constexpr char kLookAtARailText[] = "Mira a un raíl, cerca, para poner la vagoneta";
inline constexpr char kLookAtTheWaterText[] = "Mira al agua, cerca, para echar la barca";
inline constexpr char kNoVehicleFileText[] = "Esta barca no tiene ficha en mods/vehicles";
std::string CartPlacedText(std::string_view itemName, const VehicleDef& def, const VehicleKeys& keys);
std::string BoatPlacedText(std::string_view itemName, const VehicleKeys& keys);
inline constexpr char kEmptyTheCartText[] = "Vacía la vagoneta antes de recogerla";
inline constexpr char kSomeoneDrivesItText[] = "Alguien va en esa barca";
inline constexpr char kOthersVehicleText[] = "Esa barca es de otro jugador";
inline constexpr char kNothingPlacesItText[] = "Esa barca no se puede recoger: ningún objeto la echa al agua";
std::string PickedUpText(std::string_view itemName);

// --- On the way.
std::string LowBeamText(const VehicleKeys& keys);
inline constexpr char kBanditAmbushText[] = "¡Emboscada en el camino!";
inline constexpr char kWolfAmbushText[] = "¡Lobos en el camino!";

}  // namespace game
