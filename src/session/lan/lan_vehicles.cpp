/*
 * Keeps networked vehicles in step between machines, once a frame through ExchangeVehicles.
 * Received states first update the records, which hold owner, driver and last pose by local id;
 * FollowRemoteStates then moves the live vehicles, and only after that does this machine announce
 * its own changes, claims and sweeps. LanVehicleSync carries what must outlast a frame: the known
 * ids, compared with the records to find what was placed or taken away here, and the tombstones,
 * which stop late states from bringing a removed vehicle back.
 */
#include "session/lan/lan_vehicles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/log.h"
#include "net/lan_senders.h"
#include "net/net_ids.h"
#include "session/lan/lan_cargo.h"
#include "session/lan/lan_game.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/vehicles/riding.h"
#include "vehicles/cart_follow.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_system.h"
#include "world/world.h"

namespace game {

namespace {

constexpr char kOtherDriverText[] = "Otro jugador lleva ya esta barca";
constexpr uint8_t kHostTag = 1;  // the host's vehicles, the save's among them, are not counted
constexpr double kFullTurn = 2.0 * std::numbers::pi;

// Rounds down to 1/256 of a turn: 3 rad is 122.2 steps and gives 122. Just below zero it wraps:
// -0.01 rad is -0.4 steps, floors to -1 and becomes 255.
uint8_t YawByte(float yaw) {
  const double turns = std::floor(static_cast<double>(yaw) / kFullTurn * 256.0);
  if (!std::isfinite(turns)) return 0;
  // The remainder is taken before the cast, since a huge yaw would not fit the integer; the mask
  // then turns a negative remainder into its place in the turn.
  return static_cast<uint8_t>(static_cast<int64_t>(std::fmod(turns, 256.0)) & 255);
}

// Maps -pi/2 to pi/2 onto 0 to 255. Level flight of the value is not exact: pitch 0 gives 127.5,
// is cut to 127, and PitchOfByte returns about -0.006 rad.
uint8_t PitchByte(float pitch) {
  const float v = pitch / std::numbers::pi_v<float> + 0.5f;
  // Written as a negation so that NaN ends here as well, before the cast.
  if (!(v >= 0.0f)) return 0;
  if (v > 1.0f) return 255;
  return static_cast<uint8_t>(v * 255.0f);
}

float PitchOfByte(uint8_t pitch) { return (static_cast<float>(pitch) / 255.0f - 0.5f) * std::numbers::pi_v<float>; }

bool Finite(float x, float y, float z) { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

// The live vehicle of a network id, 0 when none here carries it.
uint32_t LocalIdOf(const VehicleNetState& net, uint32_t netId) {
  // The records are keyed by local id, so finding a network id means walking them.
  for (const auto& [id, record] : net.records)
    if (record.netId == netId && id != 0) return id;
  return 0;
}

// Seat 0 is the driver's; riding in another seat does not count as driving.
bool HeroDrives(const SessionVehicles& v, uint32_t id) { return id != 0 && v.riding == id && v.seat == 0; }

void RemoveNetworked(SessionState& s, LanVehicleSync& sync, uint32_t id, uint32_t netId, VehicleArrival& out) {
  SessionVehicles& v = s.vehicles;
  NetLog(&sync.goneLog, "Barca recogida por otro jugador (id %08x)", netId);
  if (v.riding == id) {
    // The hero steps off, and the position is read for the hold, while the vehicle still exists;
    // system.Remove has to stay last.
    StepOffVehicle(s);
    out.heroPutOff = true;
  }
  const Vehicle* vehicle = v.system.Find(id);
  LetGoOfHold(s, netId, vehicle != nullptr ? vehicle->position : Vector3{});
  v.net.records.erase(id);
  // Both maps lose the id together. Left in known without a record, it would look to
  // AnnounceOwnChanges like a vehicle the hero took away, and a second removal would go out.
  sync.known.erase(id);
  v.system.Remove(id);
}

// A vehicle first heard of: placed here as its owner announced it.
uint32_t PlaceAnnounced(SessionState& s, LanVehicleSync& sync, const lan::EntityState& e) {
  SessionVehicles& v = s.vehicles;
  // The definition comes off the wire and is used as an index below.
  if (e.definition >= v.system.defs.size()) return 0;
  const uint8_t tag = lan::NetIdTag(e.netId);
  if (tag != kHostTag && VehiclesTagged(v, tag) >= kMaxVehiclesPerPlayer) return 0;
  const uint32_t id =
      v.system.Spawn(e.definition, Vector3{e.x, e.y, e.z}, s.world.world.get(), VehicleYawOfByte(e.yaw));
  if (id == 0) return 0;
  VehicleNetRecord record;
  record.netId = e.netId;
  record.owner = lan::NetIdOwner(e.netId);
  v.net.records[id] = record;
  // Noted at once, so that AnnounceOwnChanges does not take it for a vehicle newly placed on this
  // machine.
  sync.known[id] = e.netId;
  NetLog(&sync.arrivedLog, "Barca de otro jugador: %s (id %08x, dueño %u)", v.system.defs[e.definition].name.c_str(),
         e.netId, record.owner + 1u);
  return id;
}

// Received states become the vehicles' own pose. A cart follows them along
// its rail and rolls on between them; one where no rail is found here is
// placed as received.
void FollowRemoteStates(SessionVehicles& v, const World* world) {
  for (auto& [id, record] : v.net.records) {
    if (!record.pending) continue;
    // Cleared before the checks: a pose that arrives while the hero drives is dropped, not kept to
    // pull the vehicle back once he leaves the seat.
    record.pending = 0;
    Vehicle* vehicle = v.system.Find(id);
    if (vehicle == nullptr || HeroDrives(v, id)) continue;
    const VehicleDef* def = v.system.DefOf(*vehicle);
    if (def != nullptr && def->isCart && world != nullptr) {
      if (FollowCartState(*vehicle, *world, record.position, record.velocity, VehicleYawOfByte(record.yaw))) continue;
      vehicle->onRail = 0;
    }
    vehicle->position = record.position;
    vehicle->velocity = record.velocity;
    vehicle->yaw = VehicleYawOfByte(record.yaw);
    vehicle->pitch = PitchOfByte(record.pitch);
  }
}

void Announce(LanSession& lan, const SessionVehicles& v, uint32_t id, uint32_t netId, uint8_t flags, uint8_t slot) {
  lan::SendEntityState(lan, EncodeVehicleState(v.system, netId, id, flags, slot));
}

// Vehicles the hero placed or the save restored since the last frame go
// out at once, with a cargo they bring; those he took away leave a
// tombstone and their removal goes out at once.
void AnnounceOwnChanges(SessionState& s, LanGame& game, uint8_t own) {
  SessionVehicles& v = s.vehicles;
  LanVehicleSync& sync = game.vehicles;
  LanSession& lan = game.net;
  for (auto it = sync.known.begin(); it != sync.known.end();) {
    if (v.net.records.count(it->first) != 0) {
      ++it;
      continue;
    }
    sync.tombstones[it->second] = kTombstoneSeconds;
    lan::SendEntityState(lan, VehicleRemoval(it->second));
    Log("Barca recogida (id %08x)", it->second);
    it = sync.known.erase(it);
  }
  for (const auto& [id, record] : v.net.records) {
    if (sync.known.count(id) != 0) continue;
    sync.known[id] = record.netId;
    // Vehicles of other owners are only noted as known; announcing them is their owner's part.
    if (record.owner != own) continue;
    Announce(lan, v, id, record.netId, 0, own);
    AnnounceHold(s, game, record.netId);
  }
}

// The driver's claim, ten times a second.
void ClaimDriven(SessionVehicles& v, LanVehicleSync& sync, LanSession& lan, uint8_t own, float dt) {
  // The timer also runs while nobody drives here, so the first claim goes out in the first frame
  // in the seat.
  sync.claimTimer -= dt;
  if (!HeroDrives(v, v.riding) || sync.claimTimer > 0.0f) return;
  const auto it = v.net.records.find(v.riding);
  if (it == v.net.records.end()) return;
  // Driving brings ownership with it, so after the hero steps off this machine is the one that
  // keeps announcing the vehicle.
  it->second.owner = it->second.driver = own;
  Announce(lan, v, v.riding, it->second.netId, kVehicleClaimed, own);
  sync.claimTimer = kVehicleClaimSeconds;
}

// Every 2 s: the vehicles this machine owns and nobody drives, the ones
// whose owner left (the host adopts them), and the removals still fresh.
void SweepOwned(SessionVehicles& v, LanVehicleSync& sync, LanSession& lan, uint8_t own, float dt) {
  sync.sweepTimer -= dt;
  if (sync.sweepTimer > 0.0f) return;
  sync.sweepTimer = kVehicleSweepSeconds;
  const bool host = lan.role == LanRole::Host;
  for (auto& [id, record] : v.net.records) {
    if (HeroDrives(v, id)) continue;
    // The record still names this machine but the hero has left the seat. The plain state sent
    // below clears the driver on the other machines too.
    if (record.driver == own) {
      record.driver = kNoDriver;
    } else if (record.driver != kNoDriver) {
      // Each accepted state sets the age back to 0. At ten claims a second, 1.5 s means about
      // fifteen in a row did not arrive.
      if (record.age < kDriverFreshSeconds) continue;
      record.driver = kNoDriver;  // a driver silent this long has let go
    }
    // The range check protects the index into the slots. Adopting before the next test lets the
    // vehicle go out in this same sweep.
    if (host && record.owner != own && record.owner < lan::kSlots && !lan.slots[record.owner].inUse) {
      record.owner = own;
    }
    if (record.owner == own) Announce(lan, v, id, record.netId, 0, own);
  }
  // Only removals made here start above 0; those received start at 0, so this machine does not
  // repeat them.
  for (const auto& [netId, timer] : sync.tombstones)
    if (timer > 0.0f) lan::SendEntityState(lan, VehicleRemoval(netId));
}

void AgeTombstones(LanVehicleSync& sync, float dt) {
  for (auto it = sync.tombstones.begin(); it != sync.tombstones.end();) {
    it->second -= dt;
    // Counting on below zero keeps the id blocked after the resends end: 36 s in all for a removal
    // made here (6 to -30), 30 s for one received.
    it = it->second <= kTombstoneForgetSeconds ? sync.tombstones.erase(it) : std::next(it);
  }
}

}  // namespace

// Gives the lower edge of the step YawByte chose: 64 is a quarter turn, and the result lies up to
// 1/256 turn, about 0.025 rad, below the yaw that was sent.
float VehicleYawOfByte(uint8_t yaw) { return static_cast<float>(static_cast<double>(yaw) / 256.0 * kFullTurn); }

lan::EntityState EncodeVehicleState(const VehicleSystem& system, uint32_t netId, uint32_t vehicleId, uint8_t flags,
                                    uint8_t slot) {
  lan::EntityState e = lan::Make<lan::EntityState>();
  e.netId = netId;
  e.flags = flags;
  e.slot = flags != 0 ? slot : 0;
  const Vehicle* vehicle = system.Find(vehicleId);
  if (vehicle == nullptr) return e;
  e.definition = static_cast<uint16_t>(vehicle->defIndex);
  e.x = vehicle->position.x, e.y = vehicle->position.y, e.z = vehicle->position.z;
  // A speed of 12.5 travels as 6250, and ApplyVehicleState divides by the same scale to get it
  // back.
  e.vx = lan::QuantiseI16(vehicle->velocity.x, kVehicleVelocityScale);
  e.vy = lan::QuantiseI16(vehicle->velocity.y, kVehicleVelocityScale);
  e.vz = lan::QuantiseI16(vehicle->velocity.z, kVehicleVelocityScale);
  e.yaw = YawByte(vehicle->yaw);
  e.pitch = PitchByte(vehicle->pitch);
  return e;
}

lan::EntityState VehicleRemoval(uint32_t netId) {
  lan::EntityState e = lan::Make<lan::EntityState>();
  e.netId = netId;
  e.flags = kVehicleRemoved;
  return e;
}

uint32_t VehiclesTagged(const SessionVehicles& v, uint8_t tag) {
  uint32_t n = 0;
  for (const auto& [id, record] : v.net.records) n += lan::NetIdTag(record.netId) == tag ? 1u : 0u;
  return n;
}

bool GuestMayTell(const SessionVehicles& v, const LanVehicleSync& sync, const lan::EntityState& e, uint8_t sender) {
  const uint32_t netId = e.netId;
  const uint32_t id = LocalIdOf(v.net, netId);
  // A tag is the slot plus one: slot 2 may place vehicles under tag 3, and the host's slot 0
  // matches kHostTag.
  const bool ownTag = lan::NetIdTag(netId) == sender + 1u;
  if (id == 0) {
    // A removal repeated after the vehicle went here is passed on too: a
    // guest whose copy of the first was lost on the way still hears of it.
    if (e.flags & kVehicleRemoved) return ownTag || sync.tombstones.count(netId) != 0;
    // The tombstone test keeps a state that was sent before a removal, but came after it, from
    // counting as a new vehicle.
    return ownTag && sync.tombstones.count(netId) == 0 &&
           VehiclesTagged(v, lan::NetIdTag(netId)) < kMaxVehiclesPerPlayer;
  }
  const VehicleNetRecord& record = v.net.records.at(id);
  if (e.flags & kVehicleRemoved) return record.owner == sender || record.driver == sender;
  // Any player may try for the seat of a vehicle known here; ApplyVehicleState settles who gets
  // it.
  if (e.flags & kVehicleClaimed) return true;
  // An accepted claim has already made the driver the owner, so his plain state after stepping off
  // passes this test.
  return record.owner == sender;
}

VehicleArrival ApplyVehicleState(SessionState& s, LanVehicleSync& sync, const lan::EntityState& e, uint8_t ownSlot) {
  SessionVehicles& v = s.vehicles;
  VehicleArrival out;
  const uint32_t netId = e.netId;  // the record is packed: fields are read by value
  if (e.flags & kVehicleRemoved) {
    const uint32_t id = LocalIdOf(v.net, netId);
    if (id != 0) RemoveNetworked(s, sync, id, netId, out);
    float& timer = sync.tombstones[netId];
    // A new entry starts at 0 and one below 0 is lifted back to it, which restarts the time until
    // it is forgotten. A removal made here that still has 4 s of resends keeps them.
    timer = std::max(timer, 0.0f);
    out.accepted = true;
    return out;
  }
  if (sync.tombstones.count(netId) != 0 || !Finite(e.x, e.y, e.z)) return out;
  uint32_t id = LocalIdOf(v.net, netId);
  if (id == 0) id = PlaceAnnounced(s, sync, e);
  if (id == 0) return out;
  VehicleNetRecord& record = v.net.records[id];
  bool heroDrives = HeroDrives(v, id);
  if (e.flags & kVehicleClaimed) {
    if (heroDrives) {
      // With the hero driving in slot 2, a claim from slot 3 is refused and, not being accepted,
      // is not passed on by a host; one from slot 1 puts him off.
      if (e.slot >= ownSlot) return out;  // the lower slot keeps the seat
      StepOffVehicle(s);
      PushHudMessage(s.hudMessages, kOtherDriverText);
      out.heroPutOff = true;
      heroDrives = false;
    }
    if (record.driver != e.slot) NetLog(&sync.driverLog, "Barca %08x: la conduce el jugador %u", netId, e.slot);
    record.owner = record.driver = e.slot;
  } else {
    // A plain state means nobody drives. If the hero does, the next ClaimDriven writes his slot
    // back.
    record.driver = kNoDriver;
  }
  record.age = 0.0f;
  out.accepted = true;
  if (heroDrives) return out;  // the driver's own simulation wins
  record.position = Vector3{e.x, e.y, e.z};
  record.velocity = Vector3{e.vx / kVehicleVelocityScale, e.vy / kVehicleVelocityScale, e.vz / kVehicleVelocityScale};
  record.yaw = e.yaw;
  record.pitch = e.pitch;
  // The vehicle itself is moved later by FollowRemoteStates, so of several states in one frame the
  // last one counts.
  record.pending = 1;
  return out;
}

void ExchangeVehicles(SessionState& s, LanGame& game) {
  LanSession& lan = game.net;
  SessionVehicles& v = s.vehicles;
  LanVehicleSync& sync = game.vehicles;
  const uint8_t own = static_cast<uint8_t>(game.OwnSlot());
  const float dt = s.time.frameDtF;
  v.net.inSession = 1;
  v.net.mySlot = own;
  // Aged before the inbox is read, so a vehicle heard of in this frame enters the sweep with age
  // 0.
  for (auto& [id, record] : v.net.records) record.age += dt;
  const bool host = lan.role == LanRole::Host;
  for (const lan::EntityState& e : lan.inbox.entityStates) {
    // A refused state is neither applied here nor sent on to the other guests.
    if (host && !GuestMayTell(v, sync, e, e.slot)) continue;
    const VehicleArrival a = ApplyVehicleState(s, sync, e, own);
    // The host passes on what it took from a guest to the other guests.
    if (host && a.accepted) lan::SendToPeers(lan, lan::BytesOf(e), sizeof e, e.slot);
  }
  lan.inbox.entityStates.clear();
  FollowRemoteStates(v, s.world.world.get());
  // Runs after the inbox, when vehicles removed by others have already left both maps.
  AnnounceOwnChanges(s, game, own);
  ClaimDriven(v, sync, lan, own, dt);
  SweepOwned(v, sync, lan, own, dt);
  AgeTombstones(sync, dt);
}

void ForgetSharedVehicles(SessionState& s, LanGame& game) {
  if (s.vehicles.net.inSession == 0) return;
  s.vehicles.net.inSession = 0;
  s.vehicles.net.mySlot = 0;
  // With known empty and the timers at 0, the next LAN game announces this machine's own vehicles
  // in its first frame, as if just placed.
  game.vehicles = LanVehicleSync{};
}

}  // namespace game
