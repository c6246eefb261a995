#pragma once

// What a kind of vehicle is: its voxel parts around a pivot, its seats, how
// it is driven and, for carriages, the team that pulls and crews it. One
// definition per JSON file of mods/vehicles; the values the physics and the
// drawing need (hull extents, drive kind, wheel geometry) are worked out
// from the parts while loading.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/vector.h"
#include "core/voxel_model.h"

namespace game {

struct ModelRegistry;

inline constexpr uint16_t kNoVehicleModel = 65535;

// How a boat moves. Carts, airships and carriages carry one too (the file
// may name it) but only boats are driven by it.
enum class DriveKind : uint8_t { Oars = 0, Paddle = 1, Sail = 2, Steam = 3 };

// The driving values a definition starts from, by drive kind, and the row
// every cart takes instead.
struct DriveDefaults {
  std::string_view text;
  float speed, reverse, turn, accel;
};
inline constexpr std::array<DriveDefaults, 4> kDriveDefaults = {{
    {"oars", 12.0f, 4.0f, 1.8f, 2.0f},
    {"paddle", 15.0f, 5.0f, 2.6f, 2.6f},
    {"sail", 26.0f, 3.0f, 1.1f, 0.9f},
    {"steam", 18.0f, 6.0f, 1.3f, 1.4f},
}};
inline constexpr DriveDefaults kCartDriveDefaults = {"", 20.0f, 4.0f, 0.0f, 3.0f};

// One model piece of a vehicle. `at` and `pivot` are in voxels of the
// piece's model; the name is also its role (hull, oar_l, wheel_fl, sail...).
struct VehiclePart {
  std::string name;
  uint16_t model = kNoVehicleModel;
  Vector3 pivot;
  Vector3 at;
  char spin = 0;
};

struct VehicleDef {
  std::string id;
  std::string name;
  uint8_t isCart = 0;
  uint8_t isAirship = 0;
  uint8_t isCarriage = 0;  // none of the three: a boat
  std::string teamAnimal;
  std::string teamDriver;
  std::string teamGuard;
  float teamScale = 1.0f;
  std::vector<Vector3> teamSlots;  // at most two
  Vector3 driverSeat;
  Vector3 guardSeat;
  float wheelHalfBase = 1.2f;
  float wheelHalfTrack = 1.1f;
  float wheelRadius = 0.7f;
  uint8_t hasCargo = 0;
  uint8_t hasDrill = 0;
  float voxelSize = 0.1f;
  std::vector<VehiclePart> parts;
  std::vector<Vector3> seats;       // model space, world units
  std::vector<uint8_t> seatStands;  // one per seat: 1 a standing seat
  std::vector<Vector3> petSeats;
  float waterline = 0.25f;
  float halfWidth = 0.7f;
  float halfLength = 1.6f;
  float height = 0.8f;
  DriveKind driveKind = DriveKind::Oars;
  float speed = 0.0f;
  float reverseSpeed = 0.0f;
  float turnRate = 0.0f;
  float accel = 0.0f;

  bool IsBoat() const { return !isCart && !isAirship && !isCarriage; }
};

// A vector read from a JSON array of three or more elements (an element
// that is not a number counts as 0, further ones are ignored); `fallback`
// for anything else, a null value included.
Vector3 ReadVec3OrDefault(const data::JsonValue* value, Vector3 fallback);

// One vehicle file's root object into `def`, its part models loaded through
// the registry. False without a message for a `type` that is none of
// "boat", "cart", "airship" and "carriage"; false with the message appended
// (`label` names the file) for a definition without an id or a part.
bool ParseVehicleDef(const data::JsonValue& root, ModelRegistry& models, std::string_view label, VehicleDef& def,
                     std::vector<std::string>& problems);

// The drive kind the part names give: a name of four or more characters
// beginning with "sail" sets sail, "paddle_wheel" steam, "paddle" a paddle
// while nothing else was set.
DriveKind DriveKindFromParts(const std::vector<VehiclePart>& parts);

// The heap of ore on a loaded cart at fill level k (1..4): 12 x 15 x 18
// voxels in three greys that the drawing recolours to the cargo.
inline constexpr int32_t kCargoHeapX = 12, kCargoHeapY = 15, kCargoHeapZ = 18;
VoxelModel BuildCargoHeapModel(int32_t level);

}  // namespace game
