/*
 * Runs the dungeon traps each frame and carries their results to the hero, the screen and the
 * peers. RunTraps hands the tracked dungeons to the trap system, updates it, sends its block
 * changes and then applies its events. ApplyTrapEvents changes only the hero's stats, his body and
 * the message cooldown, and collects the rest in a TrapFeedback, which ShowTrapFeedback then
 * plays. Block changes and events are cleared once handled, so each counts for one frame.
 */
#include "session/world/hazards.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_system.h"
#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/over_time.h"
#include "core/vector_math.h"
#include "creatures/motion_body.h"
#include "effects/debris_system.h"
#include "models/model_registry.h"
#include "session/combat/combat_feel.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/support/world_sound.h"
#include "structures/dungeon_plan.h"
#include "world/blocks.h"
#include "session/session_content.h"

namespace game {

namespace {

constexpr float kMessageRest = 4.0f;
constexpr float kPoisonPerLevel = 3.0f;  // damage a second of a trap's poison, before the level's growth
constexpr float kHitFlash = 0.5f;
constexpr float kGasFlash = 0.25f;
constexpr int kCollapseFragments = 12;
using audio::kSoundBlockBreak;
using audio::kSoundPlayerHurt;

constexpr const char* kFloorGivesWay = "¡El suelo se hunde!";

const char* TrapMessage(TrapEventKind kind) {
  switch (kind) {
    case TrapEventKind::Spikes:
      return "¡Pinchos!";
    case TrapEventKind::Dart:
      return "¡Un dardo envenenado!";
    case TrapEventKind::Blade:
      return "¡Una cuchilla!";
    case TrapEventKind::Gas:
      return "Gas venenoso: sal de la nube";
    default:
      return "";
  }
}

// The dungeons whose traps fire and draw are those the dungeon runtime
// tracks around the hero, earlier in the same frame: nearby ones and the one
// that holds him.
void FollowTrackedDungeons(SessionState& s) {
  const DungeonRoomTracker& t = s.dungeons.tracker;
  TrapSystem& ts = s.hazards.traps;
  // Replaces last frame's list, so a dungeon the tracker has dropped stops firing.
  ts.nearbyPlans.assign(t.nearby.begin(), t.nearby.end());
  ts.currentPlan = t.currentPlan;
}

int32_t TrapLevel(const SessionState& s) {
  const std::shared_ptr<const DungeonPlan>& plan = s.hazards.traps.currentPlan;
  if (plan && plan->def != nullptr) return std::max(1, plan->def->level);
  return std::max(1, s.experience.level);
}

void ShowTrapFeedback(SessionState& s, TrapFeedback& f) {
  for (const Vector3& at : f.collapses) {
    SpawnBlockParticles(s.debris.debris, at, block::kCrackedFloor, kCollapseFragments);
    PlayWorldSound(kSoundBlockBreak, at, 1.0f, 0.7f);
  }
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  for (uint32_t i = 0; i < f.hurtSounds; ++i)
    if (sound.IsStarted()) sound.Play(kSoundPlayerHurt, 0.9f);
  // Taking the larger value keeps a weak trap from cutting short a stronger flash already showing.
  s.screens.hurtFlash = std::max(s.screens.hurtFlash, f.flash);
  if (f.shake) {
    const JuiceSettings& juice = s.combat.juice;
    // The vector points from the trap towards the camera, the way the blow travelled.
    StartCameraShake(s.view, juice, s.view.camera.Position() - f.shakeFrom, juice.shakeHurt);
  }
  for (std::string& m : f.messages) PushHudMessage(s.hudMessages, std::move(m));
}

void ShareChanges(SessionState& s) {
  std::vector<TrapBlockChange>& changes = s.hazards.traps.blockChanges;
  // Sent in the order they were made, so the last change to a cell also arrives as the last one
  // sent.
  for (const TrapBlockChange& c : changes) LanOf(s).SendBlockSet(c.x, c.y, c.z, c.block);
  changes.clear();
}

}  // namespace

float TrapLevelFactor(int32_t level, const CombatRules& rules) {
  // With a levelGrowth of 0.1, level 5 gives 1.4; level 1 and anything below it give 1.
  return 1.0f + static_cast<float>(std::max(1, level) - 1) * rules.levelGrowth;
}

void ApplyTrapEvents(const std::vector<TrapEvent>& events, int32_t level, const CombatRules& rules, CombatStats& hero,
                     MotionBody& body, float& messageCooldown, TrapFeedback& out) {
  level = std::max(1, level);
  const float factor = TrapLevelFactor(level, rules);
  for (const TrapEvent& e : events) {
    // A collapse does no damage itself, and its message neither waits for the cooldown nor starts
    // it.
    if (e.kind == TrapEventKind::FloorCollapse) {
      out.collapses.push_back(e.position);
      out.messages.emplace_back(kFloorGivesWay);
      continue;
    }
    const bool poisoned = e.poison != 0;
    const HitParams params{e.damage * factor, level, poisoned ? DamageKind::Poison : DamageKind::Physical,
                           poisoned ? 1.0f : 0.0f};
    const HitResult hit = hero.TakeDamage(params, rules);
    // Health is tested after the hit, so a blow that kills starts no poison. With a factor of 1.4
    // the poison deals 4.2 a second.
    if (e.poisonSeconds > 0.0f && hero.health > 0.0f)
      StartDamageOverTime(hero, DamageKind::Poison, kPoisonPerLevel * factor, level, e.poisonSeconds);
    body.push.x += e.push.x;
    body.push.z += e.push.z;
    // Sideways shoves add up, but lifts do not: pushes of 4 and 6 in one frame lift at 6. A push
    // of 0 also stops a fall, since the larger value wins.
    body.velocity.y = std::max(body.velocity.y, e.push.y);
    // A hit that dealt nothing gives no flash, shake or sound, though its message can still show.
    if (hit.dealt > 0.0f) {
      if (e.kind == TrapEventKind::Gas) {
        out.flash = std::max(out.flash, kGasFlash);
      } else {
        out.flash = std::max(out.flash, kHitFlash);
        out.shake = true;
        out.shakeFrom = e.position;
      }
      ++out.hurtSounds;
    }
    // All kinds share this cooldown, so of several traps firing in one frame only the first is
    // named.
    if (messageCooldown <= 0.0f) {
      messageCooldown = kMessageRest;
      out.messages.emplace_back(TrapMessage(e.kind));
    }
  }
}

void StartHazards(SessionState& s) {
  SessionHazards& h = s.hazards;
  h.traps = TrapSystem{};
  if (ModelRegistry* models = s.app.models) {
    std::vector<std::string> quiet;  // a missing model only hides its part of the drawing
    h.traps.bladeModel = models->LoadModel(kPendulumBladeModel, 0, quiet);
    h.traps.armModel = models->LoadModel(kPendulumArmModel, 0, quiet);
    h.traps.dartModel = models->LoadModel(kDartModel, 0, quiet);
    // Uploads once, after all three models are loaded.
    models->UploadPending(s.platform.device);
  }
  h.traps.BuildMesh(s.platform.device);
}

void RunTraps(SessionState& s) {
  const float dt = s.time.simDtF;
  // Written as a negated comparison so that a NaN frame time is turned away along with zero and
  // negative ones.
  if (!s.world.world || !(dt > 0.0f)) return;
  SessionHazards& h = s.hazards;
  FollowTrackedDungeons(s);
  h.traps.Update(s.hero.body.position, *s.world.world, s.platform.device, dt, s.time.sessionSeconds);
  // Comes before the check for built stats, so peers learn of changed cells even when the hero
  // cannot be hurt yet.
  ShareChanges(s);
  h.trapMessageCooldown -= dt;
  if (!h.traps.events.empty() && s.heroStats.built) {
    TrapFeedback feedback;
    ApplyTrapEvents(h.traps.events, TrapLevel(s), CombatRulesOf(s), s.heroStats.derived.combat, s.hero.body,
                    h.trapMessageCooldown, feedback);
    ShowTrapFeedback(s, feedback);
  }
  // Also drops events that arrived before the hero's stats were built; otherwise they would all
  // strike him at once later.
  h.traps.events.clear();
}

void DrawTraps(SessionState& s, bool shadowPass) {
  if (!s.world.world || s.app.models == nullptr) return;
  s.hazards.traps.Draw(s.platform.device, *s.app.models, *s.world.world, s.view.camera.Position(), shadowPass,
                       s.time.sessionSeconds);
}

void ReleaseHazards(SessionState& s) { s.hazards.traps.ReleaseMeshes(s.platform.device); }

}  // namespace game
