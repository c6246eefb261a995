#pragma once

// What the session keeps of the fights between frames: the lists every hit
// context points at (kills of the frame, floating numbers, targets a
// lingering effect caught), the last struck target and the hero's weapon
// state (cooldown, blocking, the staff's charge, hit-stop).

#include <cstdint>
#include <vector>

#include "content/creature_defs/hit_resolution.h"
#include "core/vector.h"
#include "creatures/hit_context.h"
#include "player/hero_stats.h"
#include "session/support/hit_reports.h"
#include "session/support/session_tuning.h"

namespace game {

inline constexpr uint32_t kSpellSlots = 32;

struct SessionCombat {
  JuiceSettings juice;                      // combat/juice.json: shake and hit-stop
  std::vector<KillRecord> killList;         // this frame's kills, turned into progress after the steps
  std::vector<KillRecord> sharedKillList;   // kills a LAN peer reported near this player
  std::vector<DamageNumber> damageNumbers;  // floating over the struck, aged by the HUD
  std::vector<uint32_t> markedTargets;      // caught by the hero's lingering damage
  HitFeedback feedback;                     // the struck target's label and the step's two sums
  PendingDamageMap pendingAreaHits;         // a guest's area ticks, sent twice a second
  float areaFlushTimer = 0.0f;
  float dodgeLabelTimer = 0.0f;  // "¡Esquivado!" shows while above 0

  float weaponCooldown = 0.0f;  // seconds until the next weapon attack
  bool blocking = false;        // the right button raises the off-hand shield
  bool attacking = false;       // shown in the hand and the pose sent to peers
  // The left button went down while a panel or menu held the pointer: no
  // attack until it is released and pressed again.
  bool leftHeldFromPanel = false;
  bool staffCharging = false;
  float staffCharge = 0.0f;  // 0..1
  double chargeHeld = 0.0;   // seconds the right button has gathered it
  float chargeEmit = 0.0f;   // particles owed by the charge
  Vector3 chargePoint;
  uint8_t chargeKind = 0;
  float spellDamage[kSpellSlots] = {};  // what each spell's effects deal when they land
  float hitstopTimer = 0.0f;            // the 3-D passes stand still while above 0
  float combatMusicTimer = 0.0f;
};

}  // namespace game
