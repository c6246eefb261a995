#pragma once

// The records the fixed step hands between its parts, and its one seam to
// the LAN game: the step calls the ambient life, the companion, the
// effects, the debris, the blasts and the uniques directly as functions on
// the session, and tells the other players through LanStep. A session
// without a LAN game plays alone through the do-nothing LanStep; tests hand
// in their own.

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "effects/effects_system.h"

namespace game {

struct SessionState;
struct World;

// A blast asked for by the effects or by the debris: its block cell and
// power.
using BlockExplosion = BlastMark;

struct GroundEffectRequest {
  Vector3 position;
  Vector3 direction;
  uint8_t kind = 0;
  float duration = 0.0f;
};

struct PeerPosition {
  uint8_t slot = 0;
  Vector3 position;
};

struct LanStep {
  virtual ~LanStep() = default;
  virtual bool IsHost() const { return false; }
  // Where the other players stand, by peer slot (1..7), slots in use only.
  virtual void PeerPositions(std::vector<PeerPosition>&) const {}
  // A blow for a peer to take: message type 20.
  virtual void SendDamageEvent(uint8_t /*slot*/, float /*damage*/, const Vector3& /*point*/) {}
  // A cell turned to air, by a blast of this radius in tenths (0: none).
  virtual void SendBlockChange(int32_t, int32_t, int32_t, uint8_t /*explosionByte*/) {}
  // A cell set to a block.
  virtual void SendBlockSet(int32_t, int32_t, int32_t, uint8_t /*block*/) {}
  // A harvested crop that stays, fallen back to a stage.
  virtual void SendCropHarvested(int32_t, int32_t, int32_t, uint16_t /*crop*/, uint8_t /*stage*/) {}
  // A piece of furniture set down (its item and facing) and a seed planted.
  virtual void SendFurniturePlaced(int32_t, int32_t, int32_t, uint16_t /*item*/, uint8_t /*facing*/) {}
  virtual void SendCropPlanted(int32_t, int32_t, int32_t, uint16_t /*crop*/) {}
  virtual void SendGroundEffect(const GroundEffectRequest&) {}
  // A spell, a level-up ring or a shot of this player, replayed by the
  // others: kind 0 a spell from `a` to `b` at speed c.z; 1 an emitter at `b`
  // along `c` with strength `second`; 2 a ring at `a`; 3 a shot from `a`
  // along `c` at speed `first` with gravity `second`.
  virtual void SendEffect(uint8_t /*kind*/, uint8_t /*id*/, const Vector3& /*a*/, const Vector3& /*b*/,
                          const Vector3& /*c*/, float /*first*/, float /*second*/) {}
  // The host's meteor as it aims it, for the guests to see it fall.
  virtual void SendMeteor(const Vector3& /*target*/, float /*radius*/, float /*fallSeconds*/) {}
  virtual void SendGuestHitReports(SessionState&) {}
  // This player's slot in the LAN game (0 for the host).
  virtual uint8_t OwnSlot() const { return 0; }
  // One datagram to every peer, as it is.
  virtual void SendToPeers(const std::vector<uint8_t>& /*message*/) {}
  // A guest's datagram to its host, as it is.
  virtual void SendToHost(const std::vector<uint8_t>& /*message*/) {}
  // The contents of the world's container at a cell (none when it is gone).
  virtual void SendContainer(World&, const Vector3i& /*cell*/) {}
};

// The session's LAN seam: the LAN game's, or the do-nothing one of a
// session that plays alone.
LanStep& LanOf(SessionState& state);
const LanStep& LanOf(const SessionState& state);

}  // namespace game
