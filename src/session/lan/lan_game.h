#pragma once

// The session's LAN game: the network session, and what the frame keeps
// about it. The rest of the session asks it through the LAN door.

#include <array>
#include <string>
#include <vector>

#include "net/lan_session.h"
#include "net/snapshots.h"
#include "session/lan/lan_avatars.h"
#include "session/lan/lan_containers.h"
#include "session/lan/lan_creatures.h"
#include "session/lan/lan_ground.h"
#include "session/lan/lan_stall.h"
#include "session/lan/lan_vehicles.h"
#include "session/events/lan_door.h"
#include "session/world/lan_step.h"

namespace game {

// The fixed step's side of the LAN game: what the step tells the others.
class LanStepOf final : public LanStep {
 public:
  explicit LanStepOf(LanSession& lan) : net(lan) {}
  bool IsHost() const override { return net.role == LanRole::Host; }
  void PeerPositions(std::vector<PeerPosition>& out) const override;
  void SendDamageEvent(uint8_t slot, float damage, const Vector3& point) override;
  void SendBlockChange(int32_t x, int32_t y, int32_t z, uint8_t explosionByte) override;
  void SendBlockSet(int32_t x, int32_t y, int32_t z, uint8_t block) override;
  void SendCropHarvested(int32_t x, int32_t y, int32_t z, uint16_t crop, uint8_t stage) override;
  void SendFurniturePlaced(int32_t x, int32_t y, int32_t z, uint16_t item, uint8_t facing) override;
  void SendCropPlanted(int32_t x, int32_t y, int32_t z, uint16_t crop) override;
  uint8_t OwnSlot() const override { return net.role == LanRole::Guest ? net.mySlot : 0; }
  void SendToPeers(const std::vector<uint8_t>& message) override;
  void SendToHost(const std::vector<uint8_t>& message) override;
  void SendContainer(World& world, const Vector3i& cell) override;
  void SendGroundEffect(const GroundEffectRequest& request) override;
  void SendEffect(uint8_t kind, uint8_t id, const Vector3& a, const Vector3& b, const Vector3& c, float first,
                  float second) override;
  void SendMeteor(const Vector3& target, float radius, float fallSeconds) override;
  void SendGuestHitReports(SessionState& state) override;

 private:
  LanSession& net;  // the LAN game's own, beside it
};

class LanGame final : public SessionLanDoor {
 public:
  LanGame() : step(net) {}
  LanGame(const LanGame&) = delete;
  LanGame& operator=(const LanGame&) = delete;

  LanSession net;
  LanStepOf step;
  lan::SnapshotSender snapshots;
  LanContainerSync containers;
  LanStallSync stalls;
  LanAvatarSync avatars;
  LanVehicleSync vehicles;
  LanGroundSync ground;
  LanCreatureSync creatures;
  bool modsFetched = false;  // the mods listing is fetched once a session
  int64_t lastTickNs = 0;    // when the LAN was last ticked, 0 before the first tick
  // The names in the host's slots at the last look, to tell who came and
  // who went.
  std::array<std::string, lan::kSlots> seenNames;

  LanRole Role() const override { return net.role; }
  void Leave() override;
  void TakeChat(std::vector<ChatArrival>& out) override;
  bool GuestConnected() const override;
  bool HostRefused() const override { return net.role == LanRole::Guest && net.joinRefused != 0; }
  std::string StatusText() const override { return net.status; }
  uint32_t OwnSlot() const override { return net.role == LanRole::Guest ? net.mySlot : 0; }
  bool PeerConnected(uint32_t slot) const override;
  uint8_t PeerStateByte(uint32_t slot) const override;
  bool PeerFeet(uint32_t slot, Vector3& feet) const override;
  void SendChat(const uint8_t* payload, size_t size) override;
};

// Host: "LAN: «name» entra (hueco n)" and "... sale" for every slot that
// filled or emptied since the last call.
void LogJoinsAndLeaves(LanGame& game);

}  // namespace game
