/*
 * Carries the later stages of one fixed step in a set order, from ambient life through blows,
 * blasts and ground effects to items on the ground. StepSecondHalf drives the stages and
 * LandCreatureBlows can also be called alone. Blows and blasts wait in vectors inside the session;
 * a stage walks its list and empties it at the end, so a request does not act again in the next
 * step. LandBlow settles who takes a blow and how much of it is left, then passes the damage dealt
 * to the helpers for drain, knock-back and feedback.
 */
#include "session/world/step_second_half.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/settings.h"
#include "core/vector_math.h"
#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/hit_resolution.h"
#include "session/combat/attacks.h"
#include "session/combat/hit_sources.h"
#include "session/combat/dodge.h"
#include "session/session_state.h"
#include "session/world/blast_step.h"
#include "session/world/bosses_step.h"
#include "session/world/companion_step.h"
#include "session/world/debris_step.h"
#include "session/world/effects_step.h"
#include "session/world/ground_items_step.h"
#include "session/world/life_step.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_step.h"
#include "session/session_content.h"

namespace game {

namespace {

constexpr audio::SoundId kSoundExplosion = 16;
constexpr audio::SoundId kSoundShieldBlock = 18;
using audio::kSoundPlayerDeath;
using audio::kSoundPlayerHurt;
constexpr int32_t kShieldSparks = 18;

// The attacker's voice on a blow that hurt the hero, first match wins. The
// words are looked for in the attacker's type id; these lists are the
// voices' own and narrower than the creature families: a mummy or a bee
// strikes with no voice, and a dragon named after zombies still groans.
constexpr std::string_view kOgreWords[] = {"ogre"};
// Compared whole against the faction id, unlike the words, so an ogre whose type id lacks the word
// still gets the ogre voice.
constexpr std::string_view kOgreFaction = "ogres";
constexpr std::string_view kWalkingDeadWords[] = {"zombie", "plague_walker", "ghoul"};
constexpr std::string_view kCrawlerWords[] = {"spider", "scorpion", "centipede", "vespis", "wasp", "beetle"};
// The values are heard, sound, volume and pitch, in the order AttackerVoice declares them.
constexpr AttackerVoice kOgreVoice{true, audio::SoundIdOf("ogre_smash"), 0.95f, 0.95f};
constexpr AttackerVoice kWalkingDeadVoice{true, audio::SoundIdOf("zombie_attack"), 0.85f, 1.0f};
constexpr AttackerVoice kCrawlerVoice{true, audio::SoundIdOf("insect_attack"), 0.95f, 1.05f};

// The words match anywhere in the id, so "wasp" is found in "giant_wasp". N is deduced from the
// array, so a list can grow without a count to keep in step.
template <size_t N>
bool IdHolds(std::string_view id, const std::string_view (&words)[N]) {
  for (std::string_view w : words)
    if (id.find(w) != std::string_view::npos) return true;
  return false;
}

// Null when the session has no type table or the index lies past its end; callers then treat the
// attacker as one with no effects and no voice.
const CreatureType* TypeOfAttacker(SessionState& s, int32_t id) {
  const std::vector<CreatureType>* types = CreatureTypesOf(s);
  const uint32_t t = s.creatures.TypeIndexOf(id);
  return types != nullptr && t < types->size() ? &(*types)[t] : nullptr;
}

// Left squared to spare the root, so limits compared with it must be squared too: 16 stands for 4
// blocks. Height is ignored.
float HorizontalDistanceSq(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

void PlayAt(audio::SoundId id, const Vector3& at, float volume, float pitch, float ref, float range) {
  audio::SoundSystem::Instance().PlayAt(id, at, Vector3{}, volume, pitch, ref, range);
}

// A shake of the camera away from `from`, as strong as the strongest one
// still running.
void ShakeCamera(SessionState& s, const Vector3& from, float strength) {
  // Written as a negated test so that a NaN strength is turned away along with zero and negative
  // ones.
  if (!(strength > 0.0f)) return;
  SessionView& v = s.view;
  Vector3 d{s.hero.body.position.x - from.x, s.hero.body.position.y - from.y, s.hero.body.position.z - from.z};
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // With the hero right at the source there is no direction to normalise, so the shake goes
  // straight up instead of dividing by almost zero.
  v.shakeDirection = len > 0.0001f ? Vector3{d.x / len, d.y / len, d.z / len} : Vector3{0.0f, 1.0f, 0.0f};
  // A strength left over from a shake that has run out counts as 0. While one still runs, a weaker
  // shake keeps the old strength but brings its own direction and restarts the time.
  const float left = v.shakeTime > 0.0f ? v.shakeStrength : 0.0f;
  v.shakeStrength = std::max(left, strength);
  v.shakeTime = v.shakeSeconds;
}

float SparkUniform(uint32_t& state, float lo, float hi) { return lo + (hi - lo) * NextSessionRandom(state); }

// 18 sparks fly off the shield towards the blow.
void ShieldSparks(SessionState& s, const Vector3& point) {
  const MotionBody& body = s.hero.body;
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  // The sparks start 0.55 ahead of the body along the look, from 55% of its height, raised or
  // lowered by the pitch.
  const Vector3 o{body.position.x + 0.55f * look.x, body.position.y + 0.55f * body.height + 0.55f * look.y,
                  body.position.z + 0.55f * look.z};
  Vector3 d{point.x - o.x, point.y - o.y, point.z - o.z};
  const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A blow that lands almost on the starting point gives no usable direction, so the sparks fly
  // back against the look.
  d = len >= 0.001f ? Vector3{d.x / len, d.y / len, d.z / len} : Vector3{-look.x, -look.y, -look.z};
  // Sparks draw from their own random state, so their many draws do not shift the combat rolls
  // made from s.randomState.
  uint32_t& r = s.heroVitals.sparkRandom;
  for (int32_t i = 0; i < kShieldSparks; ++i) {
    DebrisParticle k;
    k.position = Vector3{o.x + SparkUniform(r, -0.12f, 0.12f), o.y + SparkUniform(r, -0.2f, 0.2f),
                         o.z + SparkUniform(r, -0.12f, 0.12f)};
    const float speed = SparkUniform(r, 2.5f, 5.5f);
    k.velocity = Vector3{SparkUniform(r, -2.2f, 2.2f) + d.x * speed, SparkUniform(r, 0.5f, 3.5f) + d.y * speed,
                         SparkUniform(r, -2.2f, 2.2f) + d.z * speed};
    k.life = k.maxLife = SparkUniform(r, 0.35f, 0.6f);
    k.size = SparkUniform(r, 0.04f, 0.075f);
    // The first matching divisor wins: of the 18 sparks, 0, 7 and 14 take block 51; 5, 10 and 15
    // take 42; 3, 6, 9 and 12 take 6; the other eight take 40.
    k.block = i % 7 == 0 ? 51 : i % 5 == 0 ? 42 : i % 3 == 0 ? 6 : 40;
    AddDebrisSpark(s, k);
  }
}

// The share of the blow the shield lets through: 1 without a raised shield.
float BlockFactor(SessionState& s, const PlayerHitRequest& blow) {
  const EquipmentTotals& e = s.heroStats.derived.equipment;
  if (e.shield == nullptr || !s.combat.blocking) return 1.0f;
  const float fraction = e.shield->equipStats.block;
  if (!(fraction > 0.0f)) return 1.0f;
  const Vector3 look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  if (!ShieldCovers(look, s.hero.body.position, blow.point, e.shield->equipStats.blockArc)) return 1.0f;
  // A block value of 0.6 lets 0.4 of the blow through. Values above 1 are cut to 1, as a negative
  // factor would turn damage into its opposite.
  const float factor = 1.0f - std::min(fraction, 1.0f);
  if (factor < 1.0f) {
    PlayAt(kSoundShieldBlock, blow.point, 0.9f, 1.0f, 1.5f, 48.0f);
    ShieldSparks(s, blow.point);
  }
  return factor;
}

// The hero's active effects of one kind and trigger.
float SumEffects(const std::vector<HitEffect>& effects, uint8_t trigger, EffectKind kind, bool anyTrigger) {
  // With anyTrigger set the trigger argument is ignored. The list may also be the attacker's, as
  // when LandBlow sums armour piercing; an empty one gives 0.
  float sum = 0.0f;
  for (const HitEffect& e : effects) {
    if (e.kind == static_cast<uint8_t>(kind) && (anyTrigger || e.trigger == trigger)) sum += e.value;
  }
  return sum;
}

void DrainedAndKnocked(SessionState& s, const PlayerHitRequest& blow, const CreatureType* type, float dealt,
                       bool killed) {
  // A boss goes on even with no effects of its own, because its current phase may bring some.
  if (type == nullptr || (type->effects.empty() && !type->isBoss)) return;
  CombatStats& hero = s.heroStats.derived.combat;
  const RandomSource random = [&s] { return NextSessionRandom(s.randomState); };
  // The type's effects and the phase's are rolled separately against the same damage dealt, and
  // their healing and knock are added together.
  HitEffectsOutcome total = ApplyHitEffects(hero, type->effects, killed, false, blow.level, random, dealt);
  if (const std::vector<HitEffect>* phase = BossPhaseEffectsOf(s, blow.attackerId)) {
    const HitEffectsOutcome more = ApplyHitEffects(hero, *phase, killed, false, blow.level, random, dealt);
    total.heal += more.heal;
    total.knock += more.knock;
  }
  if (total.heal > 0.0f && std::isfinite(total.heal)) {
    // Only an attacker still alive is healed, so the drain cannot raise a dead one, and its health
    // stops at its maximum.
    if (CombatStats* attacker = s.creatures.CombatStatsOf(blow.attackerId); attacker && attacker->health > 0.0f)
      attacker->health = std::min(attacker->maxHealth, attacker->health + total.heal);
  }
  if (total.knock > 0.0f) {
    MotionBody& body = s.hero.body;
    // The push is horizontal and directed away from the blow's point. With the hero 3 along x and
    // 4 along z from it, a knock of 10 adds 6 and 8. A blow from straight above or below gives no
    // push, but the hop further down still happens.
    const float dx = body.position.x - blow.point.x, dz = body.position.z - blow.point.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len > 0.0001f) {
      body.push.x += dx / len * total.knock;
      body.push.z += dz / len * total.knock;
    }
    if (body.onGround) body.velocity.y = 4.0f;
  }
}

// Thorns of the hero's gear strike back at the attacker as the hero's own
// effects strike: the stung creature is the one marked over its head (and
// the one the pet goes for), the step's sums grow, a critical sting rings,
// and on a guest the host hears of it.
void Thorns(SessionState& s, const PlayerHitRequest& blow) {
  for (const HitEffect& e : s.heroStats.derived.equipment.effects) {
    if (e.trigger != static_cast<uint8_t>(EffectTrigger::Hurt) || e.kind != static_cast<uint8_t>(EffectKind::Thorns))
      continue;
    // An effect with a chance of 1 or more strikes without drawing from the session's random
    // state; one of 0.25 strikes only on a draw below 0.25.
    if (e.chance < 1.0f && !(NextSessionRandom(s.randomState) < e.chance)) continue;
    HitContext hit = MakeHitContext(s, true);
    HitCreature(hit, static_cast<uint32_t>(blow.attackerId), e.value, s.experience.level, DamageKind::Physical,
                s.hero.body.position);
    ReadBackHit(s, hit);
  }
}

void HurtFeedback(SessionState& s, const PlayerHitRequest& blow, const CreatureType* type, float dealt) {
  const float maxHealth = s.heroStats.derived.combat.maxHealth;
  // The shake grows with the share of health lost, up to double at a quarter of the maximum. With
  // 100 maximum health, 10 damage gives 1 + 10 / 25 = 1.4 times shakeHurt, and 25 or more gives 2
  // times.
  const float strength = s.heroVitals.shakeHurt * (1.0f + std::min(1.0f, dealt / std::max(1.0f, 0.25f * maxHealth)));
  ShakeCamera(s, blow.point, strength);
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  sound.Play(kSoundPlayerHurt, 0.95f);
  sound.ExtendCombat(kHurtCombatSeconds);
  s.screens.hurtFlash = kHurtFlashSeconds;
  const AttackerVoice voice = AttackerVoiceOf(type);
  if (voice.heard) PlayAt(voice.sound, blow.point, voice.volume, voice.pitch, 1.5f, 48.0f);
}

// One blow; false once the hero is dead and no later blow may land.
bool LandBlow(SessionState& s, const PlayerHitRequest& blow) {
  LanStep& lan = LanOf(s);
  if (lan.IsHost()) {
    std::vector<PeerPosition>& peers = s.heroVitals.peers;
    peers.clear();
    lan.PeerPositions(peers);
    // The host's hero holds the blow unless a peer is strictly nearer and within 4 blocks. With
    // the hero at squared distance 9, a peer at 4 takes it; with the hero at 100, a peer at 25
    // does not, since the limit is 16.
    float best = std::min(16.0f, HorizontalDistanceSq(s.hero.body.position, blow.point));
    uint8_t slot = 0;
    for (const PeerPosition& peer : peers) {
      const float d = HorizontalDistanceSq(peer.position, blow.point);
      if (d < best) {
        best = d;
        slot = peer.slot;
      }
    }
    // Slot 0 means no peer was nearer. The peer is sent the raw damage, since the shield, dodge
    // and ward further down belong to this hero. Returning true lets the next blow be judged
    // afresh.
    if (slot != 0) {
      lan.SendDamageEvent(slot, blow.damage, blow.point);
      return true;
    }
  }
  if (s.flags.dead) return false;
  const float factor = BlockFactor(s, blow);
  if (HeroDodges(s)) return true;
  CombatStats& hero = s.heroStats.derived.combat;
  const CombatRules& rules = CombatRulesOf(s);
  const std::vector<HitEffect>& mine = s.heroStats.derived.equipment.effects;
  // Only ranged blows meet this ward, and it stops at 0.8 so that a fifth still gets through. A
  // ranged blow of 20 with a shield factor of 0.5 and ward effects summing to 1.1 enters
  // TakeDamage as 20 * 0.5 * 0.2 = 2.
  const float ward = blow.ranged ? std::min(SumEffects(mine, 0, EffectKind::GuardRanged, true), 0.8f) : 0.0f;
  const CreatureType* type = TypeOfAttacker(s, blow.attackerId);
  const float pierce =
      type != nullptr ? std::min(SumEffects(type->effects, 0, EffectKind::ArmorPierce, false), 1.0f) : 0.0f;
  const HitResult hit = hero.TakeDamage(
      HitParams{blow.damage * factor * (1.0f - ward), blow.level, static_cast<DamageKind>(blow.element), pierce},
      rules);
  if (hit.dealt > 0.0f) DrainedAndKnocked(s, blow, type, hit.dealt, hit.killed);
  // Outside the damage test, so a blow that dealt nothing can still sting the attacker; a dodged
  // one has already returned.
  Thorns(s, blow);
  if (hit.dealt > 0.0f) {
    ++s.heroVitals.blowsLanded;
    HurtFeedback(s, blow, type, hit.dealt);
  }
  // The flag makes LandBlow return false for the next blow that falls to this hero, so the death
  // sound and the reset of the death screen's time happen once.
  if (hit.killed) {
    s.flags.dead = true;
    s.inventoryScreen.open = false;
    audio::SoundSystem::Instance().Play(kSoundPlayerDeath, 1.0f);
    s.screens.deathScreenTime = 0.0f;
  }
  return true;
}

// 1. Fish and small animals, when the settings want them.
void StepAmbientLife(SessionState& s) {
  // Without settings the level counts as 2, so fish and fauna run; a level of 0 or less skips
  // both.
  const int32_t critters = s.app.settings != nullptr ? s.app.settings->settings.critters : 2;
  if (critters <= 0) return;
  const MotionBody& body = s.hero.body;
  StepFish(s, !s.hero.freeFlight && body.submersion >= body.swimDepth);
  StepFauna(s, RainingForFauna(s));
}

// 4. Blasts of creatures: the blast, its sound and shake, the peers.
void CreatureBlasts(SessionState& s) {
  std::vector<CreatureBlast>& list = s.creatures.blastRequests;
  for (const CreatureBlast& b : list) {
    // Floor, not a plain cast, keeps negative positions in the right cell: -0.3 belongs to cell -1
    // with its centre at -0.5, while a cast would give cell 0.
    const Vector3i cell{static_cast<int32_t>(std::floor(b.position.x)), static_cast<int32_t>(std::floor(b.position.y)),
                        static_cast<int32_t>(std::floor(b.position.z))};
    const Vector3 centre{cell.x + 0.5f, cell.y + 0.5f, cell.z + 0.5f};
    ExplodeInSession(s, centre, b.power);
    PlayAt(kSoundExplosion, centre, 1.0f, 1.0f, 4.0f, ExplosionRange(b.power));
    audio::SoundSystem::Instance().ExtendCombat(kHurtCombatSeconds);
    const Vector3& p = s.hero.body.position;
    const float dx = p.x - centre.x, dy = p.y - centre.y, dz = p.z - centre.z;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The shake fades in a straight line with distance: full at the centre, half at 16 blocks,
    // none from 32 on, where ShakeCamera returns at once.
    ShakeCamera(s, centre, s.heroVitals.shakeExplosion * std::max(0.0f, 1.0f - distance / 32.0f));
    LanOf(s).SendBlockChange(cell.x, cell.y, cell.z, ExplosionByte(b.power));
  }
  // Without this the same blasts would go off again in the next step.
  list.clear();
}

// 8. Blasts the effects and the debris already carved: stalactites fall,
// the hero's own blasts hurt, the sound, an awakening, the peers.
void BlockBlasts(SessionState& s, bool debris) {
  std::vector<BlockExplosion>& list = s.heroVitals.blockExplosions;
  if (debris) {
    TakeDebrisBlasts(s, list);
  } else {
    TakeEffectBlasts(s, list);
  }
  for (const BlockExplosion& b : list) {
    const Vector3 centre{b.block.x + 0.5f, b.block.y + 0.5f, b.block.z + 0.5f};
    // The reach is rounded up to whole blocks, so a power of 2.4 reaches 3.
    ReleaseStalactitesNear(s, centre, static_cast<int32_t>(std::ceil(b.power)));
    if (debris) {
      // Only blasts from the debris list hurt creatures here, and only when explosionDamage is
      // above 0. The radius goes 1.5 beyond the power: a power of 4 hurts out to 5.5.
      const float damage = s.heroVitals.explosionDamage;
      if (damage > 0.0f) {
        // Scaled as the hero's own attacks are, with no weapon family.
        HurtCreaturesInSphere(s, centre, b.power + 1.5f,
                              ScaledAttackDamage(s.heroStats.derived, kSkillEffectCount, damage, 1.0f, s.clock.hours));
      }
      WakeUniqueNoItem(s, centre);
    }
    PlayAt(kSoundExplosion, centre, 1.0f, 1.0f, 4.0f, ExplosionRange(b.power));
    audio::SoundSystem::Instance().ExtendCombat(kHurtCombatSeconds);
    if (!debris) WakeUniqueNoItem(s, centre);
    LanOf(s).SendBlockChange(b.block.x, b.block.y, b.block.z, ExplosionByte(b.power));
  }
  // Both calls in a step share this list, so it must be empty before the debris turn, or the
  // effects' blasts could be handled twice.
  list.clear();
}

// 10. Ground effects remember their strength for the area hits.
void GroundEffects(SessionState& s) {
  std::vector<GroundEffectRequest>& list = s.heroVitals.groundEffects;
  TakeGroundEffects(s, list);
  for (const GroundEffectRequest& g : list) {
    // The kind is a byte and can reach 255, so the test keeps the index below 32; higher kinds are
    // still spawned and sent. If two requests share a kind, the later one's strength stays.
    if (g.kind < 32) s.heroVitals.groundEffectStrength[g.kind] = std::max(0.0f, g.duration);
    SpawnGroundEffect(s, g);
    LanOf(s).SendGroundEffect(g);
  }
  list.clear();
}

// 14. Healing from zones, only for a living hero.
void HealFromZones(SessionState& s, float heal) {
  CombatStats& c = s.heroStats.derived.combat;
  // The negated comparisons also reject NaN, and the finite test rejects an infinite heal.
  if (s.flags.dead || !(c.health > 0.0f) || !std::isfinite(heal) || !(heal > 0.0f)) return;
  c.health = std::min(c.maxHealth, c.health + heal);
}

}  // namespace

// The order of tests decides mixed cases: an insect-style creature with "plague_walker" in its id
// gets the walking dead's voice, not the crawlers'. The empty result has heard false, and
// HurtFeedback then plays no voice.
AttackerVoice AttackerVoiceOf(const CreatureType* attacker) {
  if (attacker == nullptr) return {};
  const std::string_view id = attacker->id;
  if (IdHolds(id, kOgreWords) || attacker->factionId == kOgreFaction) return kOgreVoice;
  if (IdHolds(id, kWalkingDeadWords)) return kWalkingDeadVoice;
  if (attacker->style == static_cast<uint8_t>(CreatureStyle::Insect) || IdHolds(id, kCrawlerWords))
    return kCrawlerVoice;
  return {};
}

// Compares the horizontal angle between look and blow with half the arc, by cosines. An arc of 120
// needs at least cos 60 = 0.5: a blow 45 degrees off (0.71) is covered, one 70 degrees off (0.34)
// is not. Looking straight up or down, or a blow right at the hero, leaves no angle and counts as
// covered. The small margin keeps a blow on the very edge from being lost to rounding.
bool ShieldCovers(const Vector3& look, const Vector3& hero, const Vector3& point, float arcDegrees) {
  const float lx = look.x, lz = look.z;
  const float px = point.x - hero.x, pz = point.z - hero.z;
  const float ll = std::sqrt(lx * lx + lz * lz), pl = std::sqrt(px * px + pz * pz);
  if (ll < 0.0001f || pl < 0.0001f) return true;
  const float cosine = (lx * px + lz * pz) / (ll * pl);
  constexpr float kDegrees = 3.14159265358979f / 180.0f;
  return cosine >= std::cos(0.5f * arcDegrees * kDegrees) - 0.000001f;
}

uint8_t ExplosionByte(float power) {
  const float v = std::trunc(10.0f * power);
  if (!(v > 0.0f)) return 0;
  return v >= 255.0f ? 255 : static_cast<uint8_t>(v);
}

// Powers up to about 3.3 share the floor of 40; a power of 5 is heard out to 60.
float ExplosionRange(float power) { return std::max(40.0f, 12.0f * power); }

// A blow on the hero's pet: its own stats take it, and a pet brought to
// nothing falls senseless (it recovers in calm), with one line on the HUD.
void LandBlowOnPet(SessionState& s, const PlayerHitRequest& blow) {
  PetRecord& pet = s.pets.pet;
  // An absent, fallen or ridden pet takes nothing, and the blow is not passed on to the hero.
  if (!pet.present || pet.down || pet.riding) return;
  const HitResult hit = pet.stats.TakeDamage(
      HitParams{blow.damage, blow.level, static_cast<DamageKind>(blow.element), 0.0f}, CombatRulesOf(s));
  // The pet's record keeps health in two places, and both must be written together, here and when
  // it falls.
  pet.health = pet.stats.health;
  if (!hit.killed && pet.stats.health > 0.0f) return;
  pet.stats.health = pet.health = 0.0f;
  pet.down = 1;
  pet.recoverTimer = 0.0f;
  PushHudMessage(s.hudMessages, (pet.name.empty() ? std::string("Tu mascota") : pet.name) + " cae sin sentido");
}

// Until the hero's stats are built no blow reaches LandBlow, and once it returns false the rest of
// the hero's blows are dropped. Blows on the pet land either way. The list is emptied even when
// nothing could land, so old blows do not pile up.
void LandCreatureBlows(SessionState& s) {
  std::vector<PlayerHitRequest>& blows = s.creatures.hitRequests;
  bool heroStands = s.heroStats.built;
  for (const PlayerHitRequest& blow : blows) {
    if (blow.onPet) {
      LandBlowOnPet(s, blow);
    } else if (heroStands) {
      heroStands = LandBlow(s, blow);
    }
  }
  blows.clear();
}

void StepSecondHalf(SessionState& s) {
  StepAmbientLife(s);     // 1
  StepCompanion(s);       // 2
  LandCreatureBlows(s);   // 3
  CreatureBlasts(s);      // 4
  StepDebris(s);          // 5
  StepEffects(s);         // the spells cast here, their hits (area hits too) and zones
  StepArrows(s);          // 6
  StepThermalGrid(s);     // 7
  BlockBlasts(s, false);  // 8
  BlockBlasts(s, true);
  DropStalactitesStruckByArrows(s);                         // 9
  GroundEffects(s);                                         // 10
  // The healing is held until after a guest's hit reports; a hero who died earlier in the step
  // gets none of it.
  const float heal = HurtInDamageZones(s);                  // 12
  if (s.flags.isLanGuest) LanOf(s).SendGuestHitReports(s);  // 13
  HealFromZones(s, heal);                                   // 14
  AgeStatusNumbers(s);                                      // 15
  StepGroundItems(s);                                       // 16
}

}  // namespace game
