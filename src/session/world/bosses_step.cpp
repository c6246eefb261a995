/*
 * Runs the boss tracker for the step and turns its events into HUD messages, longer combat music
 * and a sound for new phases. The tracker's fights persist between steps, so the combat side can
 * ask for the current phase's hit effects by attacker id. Landings take a separate path: requests
 * queued among the creatures become craters here, and the queue is then emptied.
 */
#include "session/world/bosses_step.h"

#include <cmath>
#include <string>

#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "session/session_state.h"
#include "session/world/step_second_half.h"
#include "session/session_content.h"

namespace game {

namespace {

constexpr float kFightMusicSeconds = 10.0f;
constexpr float kLandingCraterRadius = 2.6f;

}  // namespace

std::string BossAnnouncement(const CreatureType& type, const BossEvent& event) {
  if (event.kind == static_cast<uint8_t>(BossEventKind::Started)) {
    if (type.bossTitle.empty()) return "¡" + type.name + "!";
    return "¡" + type.name + ", " + type.bossTitle + "!";
  }
  // Phase 0 is the opening phase and has no entry, so phase 1 reads bossPhases[0]. Without a line
  // of its own, phase 1 is announced as "fase 2".
  if (event.phase >= 1 && event.phase <= type.bossPhases.size() && !type.bossPhases[event.phase - 1].say.empty())
    return type.bossPhases[event.phase - 1].say;
  return type.name + " se enfurece (fase " + std::to_string(event.phase + 1) + ")";
}

void StepBossFights(SessionState& s) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  if (types == nullptr) return;
  SessionBosses& b = s.bosses;
  b.events.clear();
  b.tracker.Update(s.creatures, *types, s.hero.body.position, b.events);
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  for (const BossEvent& e : b.events) {
    if (e.typeIndex >= types->size()) continue;
    PushHudMessage(s.hudMessages, BossAnnouncement((*types)[e.typeIndex], e));
    sound.ExtendCombat(kFightMusicSeconds);
    if (e.kind == static_cast<uint8_t>(BossEventKind::Phase)) sound.Play(SoundNamed("hit_crit"), 1.0f);
  }
}

// Returns a pointer into the creature type's own list, not a copy. Phase 0 leaves before the
// subtraction, which would otherwise index out of range.
const std::vector<HitEffect>* BossPhaseEffectsOf(SessionState& s, int32_t attackerId) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  const BossFight* fight = s.bosses.tracker.FightOf(attackerId);
  if (types == nullptr || fight == nullptr || fight->phase == 0 || fight->typeIndex >= types->size()) return nullptr;
  const CreatureType& type = (*types)[fight->typeIndex];
  if (fight->phase > type.bossPhases.size()) return nullptr;
  const std::vector<HitEffect>& effects = type.bossPhases[fight->phase - 1].effects;
  return effects.empty() ? nullptr : &effects;
}

void BreakBossLandings(SessionState& s) {
  std::vector<DemolitionRequest>& list = s.creatures.demolitions;
  for (const DemolitionRequest& d : list) {
    // Floor, not a plain cast, finds the cell below zero: -3.2 belongs to cell -4, while a cast
    // gives -3.
    const int32_t x = static_cast<int32_t>(std::floor(d.x)), y = static_cast<int32_t>(std::floor(d.y)),
                  z = static_cast<int32_t>(std::floor(d.z));
    const float radius = d.radius > 0.0f ? d.radius : kLandingCraterRadius;
    ExplodeInSession(s, Vector3{x + 0.5f, y + 0.5f, z + 0.5f}, radius);
    LanOf(s).SendBlockChange(x, y, z, ExplosionByte(radius));
  }
  list.clear();
}

}  // namespace game
