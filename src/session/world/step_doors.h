#pragma once

// The systems the second half of a fixed step calls that belong to other
// parts of the game: ambient life, the companion, the effects, the debris
// and shots, creature-world events (explosions, stalactites, damage
// zones, boss phases), unique awakenings and the LAN. Each is a small
// interface whose defaults do nothing; a system fills its own when it
// joins the session, and the step keeps calling them in its fixed order.

#include <cstdint>
#include <vector>

#include "content/items/effects.h"
#include "core/vector.h"
#include "effects/effects_system.h"

namespace game {

struct SessionState;

// A blast asked for by the effects or by the debris: its block cell and
// power.
using BlockExplosion = BlastMark;

// A blast asked for by a creature (a bomber, a boss's slam).
struct CreatureBlast {
  Vector3 position;
  float power = 0.0f;
};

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

// A spark off a raised shield, for the debris to fly.
struct ShieldSpark {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;
  float maxLife = 0.0f;
  float size = 0.0f;
  uint8_t colourBlock = 0;  // the block whose colour it takes
};

struct AmbientLifeStep {
  virtual ~AmbientLifeStep() = default;
  virtual void UpdateFish(SessionState&, bool /*swimming*/) {}
  virtual void UpdateFauna(SessionState&, bool /*raining*/) {}
  virtual void UpdateThermalGrid(SessionState&) {}
};

struct CompanionStep {
  virtual ~CompanionStep() = default;
  virtual void Update(SessionState&) {}
};

struct EffectsStep {
  virtual ~EffectsStep() = default;
  // Both effects systems' emitters, the session's first.
  virtual void UpdateEmitters(SessionState&) {}
  virtual void TakeExplosions(std::vector<BlockExplosion>&) {}
  // The second list of flying arrows, with the stalactites they strike.
  virtual void UpdateEffectArrows(SessionState&) {}
  virtual void TakeGroundEffects(std::vector<GroundEffectRequest>&) {}
  virtual void SpawnGroundEffect(SessionState&, const GroundEffectRequest&) {}
  // The area hits of the hero's effects, time stop included.
  virtual void ApplyAreaHits(SessionState&) {}
  // Damage zones and both kinds of damage over time on creatures; the
  // healing the zones give the hero.
  virtual float UpdateDamageZones(SessionState&) { return 0.0f; }
  virtual void AgeStatusNumbers(SessionState&) {}
};

struct DebrisStep {
  virtual ~DebrisStep() = default;
  virtual void Update(SessionState&) {}
  virtual void AddSpark(const ShieldSpark&) {}
  virtual void TakeExplosions(std::vector<BlockExplosion>&) {}
  // The first list of flying arrows (the shots of bows).
  virtual void UpdateArrows(SessionState&) {}
  virtual void BurnInMagma(SessionState&, const Vector3& /*position*/) {}
};

struct CreatureEventsStep {
  virtual ~CreatureEventsStep() = default;
  virtual void TakeBlasts(std::vector<CreatureBlast>&) {}
  // The blast itself: blocks, debris and the shove of whatever stands near.
  virtual void Explode(SessionState&, const Vector3& /*centre*/, float /*power*/) {}
  // The hit effects of the boss phase the attacker fights in; null when it
  // is no boss in a tracked fight or still in its first phase.
  virtual const std::vector<HitEffect>* BossPhaseEffects(SessionState&, int32_t /*attackerId*/) { return nullptr; }
  // Stalactites and icicles within reach of a blast fall.
  virtual void ReleaseStalactites(SessionState&, const Vector3& /*centre*/, int32_t /*reach*/) {}
  // The hero's own blasts hurt the creatures around.
  virtual void DamageInSphere(SessionState&, const Vector3& /*centre*/, float /*radius*/, float /*damage*/) {}
};

struct UniquesStep {
  virtual ~UniquesStep() = default;
  virtual void WakeNoItem(SessionState&, const Vector3& /*centre*/) {}
  virtual void Wake(SessionState&, uint16_t /*item*/, const Vector3& /*position*/) {}
  // The hero broke a block of this id there.
  virtual void WakeByBlock(SessionState&, uint8_t /*block*/, const Vector3& /*position*/) {}
  // A unique creature fell at `centre`: it rests for `returnDays`. False
  // while nobody keeps the uniques (nothing to announce then).
  virtual bool RecordDefeat(SessionState&, uint32_t /*typeIndex*/, const Vector3& /*centre*/, float& /*returnDays*/) {
    return false;
  }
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
  virtual void SendGroundEffect(const GroundEffectRequest&) {}
  virtual void SendGuestHitReports(SessionState&) {}
  // This player's slot in the LAN game (0 for the host).
  virtual uint8_t OwnSlot() const { return 0; }
  // One datagram to every peer, as it is.
  virtual void SendToPeers(const std::vector<uint8_t>& /*message*/) {}
  // A guest's datagram to its host, as it is.
  virtual void SendToHost(const std::vector<uint8_t>& /*message*/) {}
};

// The session's doors to those systems; each points at a do-nothing
// default until its system replaces it.
struct StepSystems {
  AmbientLifeStep* life;
  CompanionStep* companion;
  EffectsStep* effects;
  DebrisStep* debris;
  CreatureEventsStep* creatureEvents;
  UniquesStep* uniques;
  LanStep* lan;
  StepSystems();
};

}  // namespace game
