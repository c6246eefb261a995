/*
 * Carries explosions, falling stalactites and spell zones between the effects, the world, the
 * creatures and the hero. Craters go through Explode, and hanging blocks come down through one
 * helper that lists the cells it emptied, which are then sent to the LAN peers as air. Blast marks
 * and shot impacts are queues that are copied out and cleared, so each is handed on once. Poison
 * and pending damage numbers stay in the session's blast state from step to step.
 */
#include "session/world/blast_step.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/sound_system.h"
#include "core/vector_math.h"
#include "content/creature_defs/creature_content.h"
#include "creatures/explosions.h"
#include "effects/debris_blast.h"
#include "effects/effects_hits.h"
#include "effects/moving_blocks.h"
#include "effects/shots.h"
#include "session/combat/hit_sources.h"
#include "session/session_state.h"
#include "session/world/bosses_step.h"
#include "session/world/vitals_step.h"
#include "world/blocks.h"
#include "core/sim_step.h"
#include "session/session_content.h"

namespace game {

namespace {

using audio::kSoundPlayerHurt;
constexpr float kMeteorKnock = 9.0f;
constexpr float kMeteorFlashSeconds = 0.8f;
// A stuck arrow's life starts at 8 s: it counts as just stuck for the step
// it struck in and the next.
constexpr float kFreshlyStuck = 0.025f;
constexpr const char* kStalactiteOnHero = "¡Te ha caído una estalactita encima!";

// Floor, not a plain cast: -0.5 belongs to cell -1, and a cast would give 0.
Vector3i CellOf(const Vector3& p) {
  return Vector3i{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)),
                  static_cast<int32_t>(std::floor(p.z))};
}

// The derived stats are looked at only once they are built, and a hero at zero health takes no
// further hit.
bool HeroCanBeHurt(const SessionState& s) {
  return s.heroStats.built && !s.flags.dead && s.heroStats.derived.combat.health > 0.0f;
}

// The cells the latest loosened runs emptied go to the peers as air.
void ShareDroppedCells(SessionState& s) {
  for (const Vector3i& c : s.blasts.droppedCells) LanOf(s).SendBlockChange(c.x, c.y, c.z, 0);
  s.blasts.droppedCells.clear();
}

// Notes the emptied cells in the shared list. Callers clear the list first and share it
// afterwards, or the peers would keep blocks that are gone here.
bool DropRun(SessionState& s, int32_t x, int32_t y, int32_t z) {
  return ReleaseHangingRun(s.debris.movingBlocks.columns, *s.world.world, s.platform.device, x, y, z,
                           &s.blasts.droppedCells);
}

}  // namespace

void StartBlasts(SessionState& s) {
  s.blasts = SessionBlasts{};
  // The effects hand their crater the world, device and debris they step
  // with: it goes through the one explosion.
  s.effects.local.outlets.explode = [](World* world, IRenderDevice* device, DebrisSystem* debris, const Vector3& centre,
                                       float radius) {
    // The lambda captures nothing and works only on what it is handed. World and debris must be
    // there; the device is passed on unchecked.
    if (world != nullptr && debris != nullptr) Explode(*world, device, *debris, centre.x, centre.y, centre.z, radius);
  };
}

void ExplodeInSession(SessionState& s, const Vector3& centre, float radius) {
  if (!s.world.world) return;
  Explode(*s.world.world, s.platform.device, s.debris.debris, centre.x, centre.y, centre.z, radius);
}

// Returns the number of runs brought down, not of cells; a negative half size gives 0.
int32_t DropStalactitesNear(SessionState& s, const Vector3i& cell, int32_t half) {
  if (!s.world.world || half < 0) return 0;
  const World& world = *s.world.world;
  int32_t runs = 0;
  s.blasts.droppedCells.clear();
  // Only the height is clamped to the world: cell y 2 with half 4 searches 0 to 6.
  for (int32_t x = cell.x - half; x <= cell.x + half; ++x)
    for (int32_t y = std::max(cell.y - half, 0); y <= std::min(cell.y + half, kWorldHeight - 1); ++y)
      for (int32_t z = cell.z - half; z <= cell.z + half; ++z) {
        // Each cell is read afresh, so the cells an earlier run has emptied are passed over and
        // that run is not counted twice.
        if (!IsHangingBlock(world.GetBlock(x, y, z))) continue;
        if (!DropRun(s, x, y, z)) continue;
        ++runs;
        ShareDroppedCells(s);
      }
  return runs;
}

bool DropStalactiteAndShare(SessionState& s, int32_t x, int32_t y, int32_t z) {
  if (!s.world.world) return false;
  s.blasts.droppedCells.clear();
  const bool dropped = DropRun(s, x, y, z);
  ShareDroppedCells(s);
  return dropped;
}

void ReleaseStalactitesNear(SessionState& s, const Vector3& centre, int32_t reach) {
  // The cube reaches one cell further than asked: centre x 5.9 with reach 3 searches cells 1 to 9.
  DropStalactitesNear(s, CellOf(centre), reach + 1);
}

void HurtCreaturesInSphere(SessionState& s, const Vector3& centre, float radius, float damage) {
  HitContext context = MakeHitContext(s, true);
  DamageInSphere(context, s.creatures, centre, s.experience.level, radius, damage);
}

void TakeEffectBlasts(SessionState& s, std::vector<BlockExplosion>& out) {
  std::vector<BlastMark>& marks = s.effects.local.blastMarks;
  // Added behind what the caller's list already holds.
  out.insert(out.end(), marks.begin(), marks.end());
  marks.clear();
}

// An arrow that has just stuck in a hanging stalactite brings the run
// down; the other players' arrows only show.
void DropStalactitesStruckByArrows(SessionState& s) {
  if (!s.world.world) return;
  for (const Shot& shot : s.debris.localShots.shots) {
    // With a start of 8 s, only lives of 7.975 s and above pass.
    if (!shot.stuck || shot.life < kStuckShotLife - kFreshlyStuck) continue;
    const Vector3i c = CellOf(shot.position);
    // An arrow can pass the age test in two steps; once its run has fallen, the block test stops a
    // second drop.
    if (IsHangingBlock(s.world.world->GetBlock(c.x, c.y, c.z))) DropStalactiteAndShare(s, c.x, c.y, c.z);
  }
}

void TakeGroundEffects(SessionState& s, std::vector<GroundEffectRequest>& out) {
  std::vector<ShotImpact>& impacts = s.debris.localShots.impacts;
  // The list's order matters: of two impacts of one kind with values 10 and 20, the later leaves
  // the strength at 20, and HurtInDamageZones reads that for the kind.
  for (const ShotImpact& i : impacts) {
    // Kind 0 raises no ground effect, but its impact is still cleared with the rest.
    if (i.kind == 0) continue;
    out.push_back(GroundEffectRequest{i.point, i.direction, i.kind, i.value});
    // The ring a shot raises hurts with the shot's own strength.
    if (i.kind < s.effects.strengths.size() && std::isfinite(i.value) && i.value > 0.0f)
      s.effects.strengths[i.kind] = i.value;
  }
  impacts.clear();
}

void SpawnGroundEffect(SessionState& s, const GroundEffectRequest& g) {
  if (s.effects.started && s.world.world)
    s.effects.local.SpawnGroundEffect(g.kind, *s.world.world, g.position, g.direction);
}

// Returns the healing the zones gave and does not apply it to the hero; that is left to the
// caller.
float HurtInDamageZones(SessionState& s) {
  if (!s.effects.started) return 0.0f;
  SessionBlasts& b = s.blasts;
  const MotionBody& body = s.hero.body;
  ZonePass pass;
  pass.spellDamage = &s.effects.strengths;
  pass.damageKindOf = &SpellDamageKind;
  pass.level = s.experience.level;
  // The body's position is at the feet, so half the height is added: y 64 with height 1.8 gives
  // 64.9.
  pass.heroCentre = Vector3{body.position.x, body.position.y + 0.5f * body.height, body.position.z};
  pass.heroMaxHealth = s.heroStats.built ? s.heroStats.derived.combat.maxHealth : 0.0f;
  pass.poisoned = &b.poisoned;
  pass.numbers = &b.pendingNumbers;
  HitContext context = MakeHitContext(s, false);
  const float heal = UpdateDamageZones(context, s.creatures, s.effects.zones, pass);
  // Runs after the zones, which share the poison list, so an entry they add can tick in the same
  // step.
  TickPoison(context, s.creatures, b.poisoned, &b.pendingNumbers);
  return heal;
}

// Each call ages the numbers by one fixed step, so a call per drawn frame would tie their pace to
// the frame rate.
void AgeStatusNumbers(SessionState& s) { AgeDamageNumbers(s.blasts.pendingNumbers, s.combat.damageNumbers, kSimStep); }

void MeteorStrikesHero(SessionState& s, const Vector3& impact, int32_t level, float damage, float hitRadius) {
  if (!HeroCanBeHurt(s)) return;
  MotionBody& body = s.hero.body;
  const Vector3 d = body.position - impact;
  // Written as a negated less-than so that a distance that is not a number also counts as a miss.
  if (!(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < hitRadius)) return;
  // Level 1 leaves the damage as it is. With 20 damage, level 5 and a growth of 0.1 it is 20 * (1
  // + 4 * 0.1) = 28.
  const float grown = damage * (1.0f + static_cast<float>(level - 1) * CombatRulesOf(s).levelGrowth);
  const HitResult hit =
      s.heroStats.derived.combat.TakeDamage(HitParams{grown, level, DamageKind::Fire, 0.0f}, CombatRulesOf(s));
  // A hit that deals nothing brings no sound, knock or flash.
  if (!(hit.dealt > 0.0f)) return;
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.Play(kSoundPlayerHurt, 1.0f);
  const float len = std::sqrt(d.x * d.x + d.z * d.z);
  // An impact straight above or below gives no sideways direction, and dividing by its length
  // would spoil the push. An offset of 3 and 4 has length 5 and pushes by 5.4 and 7.2.
  if (len > 0.0001f) {
    body.push.x += d.x / len * kMeteorKnock;
    body.push.z += d.z / len * kMeteorKnock;
  }
  // Sets the upward speed instead of adding to it, and only from the ground, so hits in the air do
  // not stack into a climb.
  if (body.onGround) body.velocity.y = 4.0f;
  s.screens.hurtFlash = kMeteorFlashSeconds;
}

void ColumnLandsOnHero(SessionState& s, const ColumnLanding& l, int32_t level) {
  if (!HeroCanBeHurt(s)) return;
  const Vector3& p = s.hero.body.position;
  // A square, not a circle: with radius 1, a hero 0.9 off on both axes is still struck.
  if (std::fabs(p.x - l.position.x) > l.radius || std::fabs(p.z - l.position.z) > l.radius) return;
  // A landing at height 64 strikes feet between 63 and 66.
  if (p.y < l.position.y - 1.0f || p.y > l.position.y + 2.0f) return;
  // The damage is taken as given, without the growth by level that the meteor adds.
  const HitResult hit =
      s.heroStats.derived.combat.TakeDamage(HitParams{l.damage, level, DamageKind::Physical, 0.0f}, CombatRulesOf(s));
  if (!(hit.dealt > 0.0f)) return;
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.Play(kSoundPlayerHurt, 1.0f);
  s.screens.hurtFlash = kHurtFlashSeconds;
  PushHudMessage(s.hudMessages, std::string(kStalactiteOnHero));
}

}  // namespace game
