/*
 * Drives what flies, falls or bursts in the session: debris, arrows, meteors, falling columns and
 * flares. The effect systems collect impacts, landings and flare changes in lists, and the step
 * reads each list right after the update that precedes it and clears it, so an event acts once.
 * Meteor showers and meteor craters are decided by the host or a lone hero and sent to the LAN
 * peers, while sound, camera shake and harm to the hero run on guests too. StartDebris must run
 * first, because it builds the meshes, loads the rules and installs the creatures' debris outlet
 * that ReleaseDebris removes.
 */
#include "session/world/debris_step.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "app/shell.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/hit_resolution.h"
#include "content/items/item_registry.h"
#include "core/log.h"
#include "core/vector_math.h"
#include "effects/debris_blast.h"
#include "effects/flares.h"
#include "models/fishing_line.h"
#include "models/model_registry.h"
#include "session/combat/hit_sources.h"
#include "session/session_state.h"
#include "session/world/blast_step.h"
#include "session/world/step_second_half.h"
#include "session/support/world_sound.h"
#include "world/blocks.h"
#include "world/light.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kShotStartAlongAim = 0.6f;
using audio::kSoundBlockBreak;
constexpr audio::SoundId kSoundShootBow = 11;
constexpr audio::SoundId kSoundMeleeSwing = 14;
constexpr int kColumnLandingFragments = 14;
constexpr int kMagmaBurnFragments = 6;
constexpr float kShakeExplosion = 0.18f;  // the juice file's default
constexpr const char* kShowerMessage = "¡El cielo arde: lluvia de meteoritos!";
constexpr const char* kStalactiteModels[6] = {"blocks/stalactite_stone", "blocks/stalactite_stone_tip",
                                              "blocks/stalactite_lime",  "blocks/stalactite_lime_tip",
                                              "blocks/icicle",           "blocks/icicle_tip"};

float NextShowerRandom(SessionDebris& d) { return NextUnitDraw(d.random); }

// Caps the step so that a long stall cannot move meteors and columns a great distance at once.
float FrameTime(const SessionState& s) { return std::min(s.time.simDtF, kMaxEffectFrame); }

// The camera kicks away from a point, weaker with the distance.
void ShakeFrom(SessionState& s, const Vector3& point, float strength) {
  if (!(strength > 0.0f)) return;
  SessionView& v = s.view;
  // A weaker shake does not replace a stronger one still running; an equal or stronger one
  // restarts the timer.
  if (strength < v.shakeStrength && v.shakeTime > 0.0f) return;
  const Vector3 away = Normalize(s.view.camera.Position() - point);
  // With the camera exactly at the point there is no direction away from it, so the kick goes
  // straight up.
  v.shakeDirection = Length(away) > 0.0f ? away : Vector3{0.0f, 1.0f, 0.0f};
  v.shakeStrength = strength;
  v.shakeTime = v.shakeSeconds;
}

// A core of rare ore where the meteor came down: the first solid block
// under the impact.
void PlantMeteorCore(SessionState& s, const Vector3i& cell) {
  const std::vector<uint8_t>& cores = s.debris.meteorRules.cores;
  if (cores.empty()) return;
  World& world = *s.world.world;
  // Starts at the impact cell and moves down through passable blocks, stopping at y = 1 at the
  // lowest. As the crater is carved before this call, the core lands on the crater's floor.
  int32_t y = cell.y;
  while (y > 1 && IsPassable(world.GetBlock(cell.x, y, cell.z))) --y;
  // The draw is scaled to an index: 0.5 with three cores gives 1. The min keeps a draw that rounds
  // up to the list's size inside it.
  const size_t pick = std::min(cores.size() - 1, static_cast<size_t>(NextShowerRandom(s.debris) * cores.size()));
  EditBlockOrGrid(world, cell.x, y, cell.z, cores[pick], s.platform.device);
  Log("Meteorito en (%d, %d, %d): núcleo %u en y=%d", cell.x, cell.y, cell.z, static_cast<unsigned>(cores[pick]), y);
}

void StrikeWithMeteor(SessionState& s, const MeteorImpact& impact) {
  const Vector3& p = impact.target;
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.PlayExplosion(p, 2.0f * impact.radius);
  const float distance = Length(s.view.camera.Position() - p);
  // The shake fades linearly and is gone at 48 blocks: at 12 blocks it is 0.18 * 0.75 = 0.135.
  ShakeFrom(s, p, kShakeExplosion * std::max(0.0f, 1.0f - distance / 48.0f));
  const MeteorSettings& rules = s.debris.meteorRules;
  // The danger is sampled half a block below the impact and raised to at least 1, since the damage
  // growth further down counts from level 1.
  const int32_t level = std::max(1, s.creatures.terrain.Danger(Vector3{p.x, p.y - 0.5f, p.z}, false));
  MeteorStrikesHero(s, p, level, rules.damage, rules.hitRadius);
  // Only the host or a lone hero changes the world; the guests get the
  // crater as a block change.
  if (s.flags.isLanGuest || !s.world.world) return;
  const Vector3i cell{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)),
                      static_cast<int32_t>(std::floor(p.z))};
  // The crater is centred on the cell, because the message to the peers carries the cell and not
  // the exact impact point.
  ExplodeInSession(s, CellCentre(cell), impact.radius);
  LanOf(s).SendBlockChange(cell.x, cell.y, cell.z, ExplosionByte(impact.radius));
  // The reach extends past the crater: a radius of 2.5 rounds up to 3 and becomes 4 cells.
  DropStalactitesNear(s, cell, static_cast<int32_t>(std::ceil(impact.radius)) + 1);
  HitContext context = MakeHitContext(s, false);
  // Level 1 deals the base damage and each further level adds levelGrowth of it. With damage 20
  // and growth 0.1, level 5 deals 28.
  const float grown = rules.damage * (1.0f + static_cast<float>(level - 1) * s.creatures.Rules().levelGrowth);
  DamageCreaturesInRadius(context, s.creatures, p, level, DamageKind::Fire, rules.hitRadius, grown);
  PlantMeteorCore(s, cell);
}

// A shower needs the night, from 20:00 to 6:00, no other shower running, open sky above the hero
// and enough danger where he stands. The caller must have checked that the world exists.
bool ShowerMayStart(const SessionState& s) {
  const MeteorSettings& rules = s.debris.meteorRules;
  const Vector3& at = s.hero.body.position;
  const float hour = s.clock.hours;
  if (s.debris.shower.timeLeft > 0.0f || (hour >= 6.0f && hour < 20.0f)) return false;
  // Light is read 1.6 above the feet, so a hero in a cave or under a thick roof starts no shower.
  if (SampleSkyLight(*s.world.world, at.x, at.y + 1.6f, at.z) <= 12) return false;
  return s.creatures.terrain.Danger(at, false) >= rules.minDanger;
}

// The night sky's showers: a look at the sky every few minutes, then the
// shower's meteors one after another around the hero.
void RunMeteorShowers(SessionState& s, float dt) {
  SessionDebris& d = s.debris;
  const MeteorSettings& rules = d.meteorRules;
  d.shower.checkTimer -= dt;
  if (d.shower.checkTimer <= 0.0f) {
    // The timer restarts whether or not a shower begins, so a failed chance waits a full interval
    // for the next.
    d.shower.checkTimer = rules.checkMinutes * 60.0f;
    if (ShowerMayStart(s) && NextShowerRandom(d) < rules.chance) {
      d.shower.timeLeft = rules.showerSeconds;
      d.shower.nextMeteorTimer = 1.0f;
      // A boss id of 0 centres the shower on the hero; any other id makes the meteors fall around
      // that creature.
      d.shower.bossId = 0;
      PushHudMessage(s.hudMessages, std::string(kShowerMessage));
      Log("Meteoritos: empieza una lluvia (%.0f s)", static_cast<double>(rules.showerSeconds));
    }
  }
  if (!(d.shower.timeLeft > 0.0f)) return;
  d.shower.timeLeft -= dt;
  d.shower.nextMeteorTimer -= dt;
  if (d.shower.nextMeteorTimer > 0.0f) return;
  // The gap is 0.5 to 1.5 times the mean: 60 seconds with 12 meteors gives 2.5 to 7.5 seconds. The
  // max guards against dividing by zero. As the timer is set before the spot is checked, an
  // unusable spot costs that meteor and is not retried at once.
  d.shower.nextMeteorTimer = (NextShowerRandom(d) + 0.5f) * rules.showerSeconds / std::max(1.0f, rules.perShower);
  const float angle = NextShowerRandom(d) * 2.0f * std::numbers::pi_v<float>;
  const float reach = rules.distanceMin + (rules.distanceMax - rules.distanceMin) * NextShowerRandom(d);
  Vector3 centre = s.hero.body.position;
  if (d.shower.bossId != 0) s.creatures.CenterOf(d.shower.bossId, centre);
  const int32_t x = static_cast<int32_t>(std::floor(centre.x + std::cos(angle) * reach));
  const int32_t z = static_cast<int32_t>(std::floor(centre.z + std::sin(angle) * reach));
  // A column that is not loaded has no surface to aim at, so no meteor is sent there.
  if (!s.world.world->FindColumn(x, z)) return;
  const int32_t h = s.world.world->SurfaceHeight(x, z);
  if (h <= 1) return;
  const Vector3 target{static_cast<float>(x) + 0.5f, static_cast<float>(h), static_cast<float>(z) + 0.5f};
  // The peers hear of the meteor only if it was really spawned here, and get the same target,
  // radius and warning time.
  if (d.meteors.Spawn(target, rules.craterRadius, rules.warnSeconds))
    LanOf(s).SendMeteor(target, rules.craterRadius, rules.warnSeconds);
}

void LandColumns(SessionState& s) {
  MovingBlockEffects& m = s.debris.movingBlocks;
  for (const ColumnLanding& l : m.landings) {
    SpawnBlockParticles(s.debris.debris, l.position, l.block, kColumnLandingFragments);
    PlayWorldSound(kSoundBlockBreak, l.position, 1.0f, 0.7f);
    const float distance = Length(s.view.camera.Position() - l.position);
    // Columns shake at 60% of an explosion's strength and fade out at 24 blocks: 12 blocks away
    // gives 0.054.
    ShakeFrom(s, l.position, 0.6f * kShakeExplosion * std::max(0.0f, 1.0f - distance / 24.0f));
    const int32_t level = std::max(1, s.creatures.terrain.Danger(l.position, false));
    HitContext context = MakeHitContext(s, false);
    DamageInSphere(context, s.creatures, l.position, level, l.radius, l.damage);
    ColumnLandsOnHero(s, l, level);
  }
  m.landings.clear();
}

void StepShotList(SessionState& s, ShotList& list) {
  HitContext context = MakeHitContext(s, true);
  UpdateShots(list, *s.world.world, context, &s.creatures);
}

}  // namespace

void StartDebris(SessionState& s) {
  SessionDebris& d = s.debris;
  IRenderDevice* device = s.platform.device;
  d.debris.BuildMeshes(device);
  d.meteors.rng = kMeteorRandomSeed;
  d.meteors.BuildMeshes(device);
  d.movingBlocks.rng = kMovingBlockRandomSeed;
  if (s.app.models != nullptr) {
    std::vector<std::string> quiet;  // a missing model only hides its drawing
    for (int i = 0; i < 6; ++i)
      d.movingBlocks.stalactiteModels[i] = s.app.models->LoadModel(kStalactiteModels[i], 0, quiet);
    d.movingBlocks.flareModel = s.app.models->LoadModel("blocks/flare", 0, quiet);
    s.app.models->UploadPending(device);
  }
  d.movingBlocks.Init(device);
  // The outlet holds a reference to this session's debris, so it must not outlive the session;
  // ReleaseDebris sets it back to null.
  s.creatures.outlets.debris = [&d](const Vector3& point, uint8_t block, int32_t count, float size) {
    SpawnScaledBlockParticles(d.debris, point, block, count, size);
  };
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (!mods.empty()) LoadMeteorSettings(mods, d.meteorRules, s.problems);
  // Set after the settings are loaded, so the first look at the sky comes one full configured
  // interval after the start.
  d.shower.checkTimer = d.meteorRules.checkMinutes * 60.0f;
}

void StepDebris(SessionState& s) {
  if (s.world.world) s.debris.debris.Update(*s.world.world, s.platform.device);
}

void StepArrows(SessionState& s) {
  if (!s.world.world) return;
  StepShotList(s, s.debris.remoteShots);  // remote first: its hits deal nothing
  StepShotList(s, s.debris.localShots);
}

// Appends to the caller's list and empties its own, so each bomb blast is handed over once.
void TakeDebrisBlasts(SessionState& s, std::vector<BlockExplosion>& out) {
  std::vector<BombBlast>& blasts = s.debris.debris.blasts;
  for (const BombBlast& b : blasts) out.push_back(BlockExplosion{b.cell, b.power});
  blasts.clear();
}

void AddDebrisSpark(SessionState& s, const DebrisParticle& spark) { s.debris.debris.particles.push_back(spark); }

void BurnInMagma(SessionState& s, const Vector3& position) {
  SpawnBlockParticles(s.debris.debris, position, block::kMagma, kMagmaBurnFragments);
}

void AdvanceFallingThings(SessionState& s) {
  const float dt = FrameTime(s);
  if (!s.world.world || !(dt > 0.0f)) return;
  SessionDebris& d = s.debris;
  // Showers stand still while the hero is dead, their timers included. Guests never start meteors
  // of their own, but those already in the air still advance below.
  if (!s.flags.dead && !s.flags.isLanGuest) RunMeteorShowers(s, dt);
  d.meteors.Update(dt);
  for (const MeteorImpact& impact : d.meteors.impacts) StrikeWithMeteor(s, impact);
  d.meteors.impacts.clear();
  // Must run before LandColumns, which reads the landings list and then clears it.
  d.movingBlocks.UpdateFallingBlocks(*s.world.world, dt);
  LandColumns(s);
  // The change list is shared, so it is emptied before the update as well as after; otherwise
  // changes left from elsewhere would be sent as this step's.
  FlareChanges().clear();
  d.movingBlocks.UpdateFlares(*s.world.world, s.platform.device, s.hero.body.position, dt);
  // A burnt-out flare leaves air the peers must see too.
  for (const FlareChange& c : FlareChanges())
    if (c.block == block::kAir) LanOf(s).SendBlockChange(c.cell.x, c.cell.y, c.cell.z, 0);
  FlareChanges().clear();
}

void EmitSetAura(SessionState& s, uint8_t level) {
  if (level <= 6) return;
  float& timer = s.debris.setAuraTimer;
  timer += static_cast<float>(s.time.simDt);
  // Particles come faster with the level: every 0.15 s from 7 to 10, 0.08 s from 11 to 14 and 0.04
  // s from 15 on. The timer restarts at zero, so one call emits at most one.
  const float threshold = level <= 10 ? 0.15f : level <= 14 ? 0.08f : 0.04f;
  if (timer < threshold) return;
  timer = 0.0f;
  const auto draw = [] { return static_cast<float>(std::rand()) / 2147483648.0f; };
  const float a = 6.28318f * draw();
  const float r = 0.35f + 0.55f * draw();
  const float h = 0.2f + 1.5f * draw();
  const MotionBody& body = s.hero.body;
  const Vector3 at{body.position.x + r * std::cos(a), body.position.y + body.bobOffset + h,
                   body.position.z + r * std::sin(a)};
  // The colour bands differ from the rate bands: level 9 already has the second colour but still
  // the slowest rate. The number is passed on as a block id.
  const uint8_t colour = level <= 8 ? 5 : level <= 12 ? 8 : level <= 14 ? 9 : 26;
  SpawnScaledBlockParticles(s.debris.debris, at, colour, 1, 0.22f);
}

void DrawDebrisAndShots(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (device == nullptr || !s.world.world) return;
  SessionDebris& d = s.debris;
  DrawDebris(d.debris, device);
  // Arrows, columns, flares and rarity sparks need the model registry; debris and meteors are
  // drawn without it.
  if (ModelRegistry* models = s.app.models) {
    DrawFlyingArrows(*models, device, d.remoteShots.shots);
    DrawFlyingArrows(*models, device, d.localShots.shots);
    DrawFallingColumns(d.movingBlocks, device, *models, *s.world.world);
    d.movingBlocks.Draw(device, *models, *s.world.world, s.view.camera.Position());
    DrawRaritySparks(d.raritySparks, device, models->auxBlockMeshes);
  }
  d.meteors.Draw(device, s.view.camera.Position());
}

void ReleaseDebris(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  s.debris.debris.ReleaseMeshes(device);
  s.debris.meteors.ReleaseMeshes(device);
  s.debris.movingBlocks.ReleaseMeshes(device);
  s.creatures.outlets.debris = nullptr;
}

void FireArrow(SessionState& s, const ArrowShot& shot) {
  const Vector3 direction = Normalize(shot.aim - shot.from);
  // If the aim coincides with the start there is no direction, so nothing is fired or sent.
  if (!(Length(direction) > 0.0f)) return;
  AddShot(s.debris.localShots, shot.from, direction, s.experience.level, shot.impactSpell, shot.speed, shot.damage,
          shot.gravity, shot.impactDamage);
  // The peers receive the path, speed and gravity but no damage values; the shot's damage stays in
  // the local list.
  LanOf(s).SendEffect(3, 0, shot.from, shot.aim, direction, shot.speed, shot.gravity);
}

void FireRangedShot(SessionState& s, const ItemDef& weapon, const Vector3& from, const Vector3& aimedPoint,
                    float attackScale) {
  const Vector3 aim = Normalize(aimedPoint - from);
  const Vector3 start = from + aim * kShotStartAlongAim;
  // The direction is taken again from the moved start. If that start falls exactly on the aimed
  // point it has no length, and the original aim is used for both the shot and the message.
  const Vector3 direction = Normalize(aimedPoint - start);
  AddShot(s.debris.localShots, start, Length(direction) > 0.0f ? direction : aim, s.experience.level,
          weapon.impactSpell, weapon.projectileSpeed, weapon.damage * attackScale, weapon.gravity,
          weapon.impactDamage * attackScale);
  PlayWorldSound(kSoundShootBow, start, 0.9f);
  LanOf(s).SendEffect(3, 0, start, aimedPoint, Length(direction) > 0.0f ? direction : aim, weapon.projectileSpeed,
                      weapon.gravity);
}

void ThrowFlareFromEye(SessionState& s) {
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  const Vector3 from = FlareThrowStart(s.view.eyePosition, look);
  s.debris.movingBlocks.ThrowFlare(from, FlareThrowVelocity(look));
  PlayWorldSound(kSoundMeleeSwing, from, 0.5f, 1.3f);
}

void SparkAtStruckBlock(SessionState& s, const Vector3& point, const Vector3& direction) {
  SpawnSparkParticles(s.debris.debris, point, direction);
}

}  // namespace game
