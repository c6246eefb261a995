/*
 * Keeps the hero's ride as a vehicle id and a seat number, with id 0 meaning on foot. BoardVehicle
 * sets the pair, HoldHeroOnSeat turns it into a body position while it lasts, and StepOffVehicle
 * clears it before it looks for a standing spot. SeatSavedRider puts a ride kept in the save
 * through BoardVehicle.
 */
#include "session/vehicles/riding.h"

#include "session/session_state.h"
#include "vehicles/vehicle_placing.h"

namespace game {

uint8_t OwnLanSlot(const SessionState& s) { return s.vehicles.net.inSession ? s.vehicles.net.mySlot : 0; }

bool HoldHeroOnSeat(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  if (v.riding == 0) return false;
  Vector3 at;
  float yaw = 0.0f;
  // A seat without a position leaves the body untouched, and the caller is told that he does not
  // ride.
  if (!v.system.SeatPosition(v.riding, v.seat, at, yaw)) return false;
  MotionBody& body = s.hero.body;
  body.position = at;
  body.velocity = Vector3{};
  body.onGround = 1;
  s.hero.sneaking = s.hero.sprinting = false;
  return true;
}

void StepOffVehicle(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  const uint32_t id = v.riding;
  v.riding = 0;
  v.seat = 0;
  s.hero.seated = false;
  MotionBody& body = s.hero.body;
  body.velocity.x = body.velocity.z = 0.0f;
  const Vehicle* vehicle = v.system.Find(id);
  const VehicleDef* def = vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr;
  if (def == nullptr || !s.world.world) return;
  body.position = DismountSpot(*s.world.world, *def, *vehicle);
  body.velocity = Vector3{};
}

void BoardVehicle(SessionState& s, uint32_t vehicle, uint32_t seat) {
  SessionVehicles& v = s.vehicles;
  v.riding = vehicle;
  v.seat = seat;
  s.hero.seated = false;
  const Vehicle* live = v.system.Find(vehicle);
  const VehicleDef* def = live != nullptr ? v.system.DefOf(*live) : nullptr;
  // Starts from the vehicle's present yaw, so that the camera follows only what it turns after
  // boarding.
  v.yawSeen = live != nullptr ? live->yaw : 0.0f;
  v.seatStands = def != nullptr && seat < def->seatStands.size() && def->seatStands[seat] != 0;
}

void SeatSavedRider(SessionState& s) {
  SessionVehicles& v = s.vehicles;
  const uint32_t id = v.saved.heroRide;
  if (id == 0) return;
  // Cleared before the checks, so a saved ride is tried once and is dropped when they fail.
  v.saved.heroRide = 0;
  const Vehicle* vehicle = v.system.Find(id);
  const VehicleDef* def = vehicle != nullptr ? v.system.DefOf(*vehicle) : nullptr;
  if (def == nullptr || def->seats.empty() || v.riding != 0) return;
  // Saved seat 3 in a vehicle with two seats becomes 0.
  const uint32_t seat = v.saved.heroSeat < def->seats.size() ? v.saved.heroSeat : 0;
  BoardVehicle(s, id, seat);
}

}  // namespace game
