/*
 * Turns a creature's kind and an event into one positioned sound. Constant tables hold one row per
 * kind; each public function masks the kind to a row, settles the pitch and hands the call to a
 * small helper, which drops silent rows and forwards the rest to CreatureSystem::PlaySound. Only
 * the step and idle function uses timers, kept in the creature itself; it rearms them but does not
 * run them down. Pitch jitter draws from the system's shared random state, so adding, dropping or
 * reordering a draw changes later random choices of the creatures.
 */
#include "creatures/creature_sounds.h"

#include "creatures/creature_system.h"

namespace game {

namespace {

// The spread is the full width of the pitch jitter, not half of it. The default id 0xFFFF is also
// what SoundNamed returns for an unknown name, so an empty Call and one with a name missing from
// the bank are both silent.
struct Call {
  audio::SoundId id = 0xFFFF;
  float volume = 0, pitch = 0, spread = 0, ref = 0, max = 0;
};
constexpr Call kSilent{};
// Evaluated at compile time for the constexpr tables, so playing a sound needs no name lookup. A
// name that is not in the bank still compiles and simply gives a silent row.
constexpr Call C(std::string_view name, float volume, float pitch, float spread, float ref, float max) {
  return Call{SoundNamed(name), volume, pitch, spread, ref, max};
}

// An interval of 0 marks a kind without footsteps: the timer is then ignored and no random number
// is drawn for a step.
struct Step {
  float interval = 0;
  Call call;
};

// By creature kind, 0..15.
constexpr Step kSteps[16] = {
    {},
    {},
    {0.55f, C("ogre_step", 0.8f, 0.95f, 0.1f, 3, 35)},
    {},
    {},
    {},
    {},
    {0.45f, C("insect_skitter", 0.38f, 1.0f, 0.12f, 1.5f, 15)},
    {},
    {0.65f, C("insect_skitter", 0.08f, 1.45f, 0.12f, 0.5f, 4.5f)},
    {},
    {0.62f, C("golem_clank", 0.7f, 0.85f, 0.1f, 3, 32)},
    {},
    {0.42f, C("horse_trot", 0.7f, 1.0f, 0.1f, 2.5f, 28)},
    {},
    {},
};
// The row number is the numeric value of CreatureKind, so a change to the enum's order must be
// made in every table here. The jitter is centred on the pitch: 0.95 with a spread of 0.16 plays
// between 0.87 and 1.03.
constexpr Call kIdle[16] = {
    kSilent,
    C("zombie_moan", 0.85f, 0.95f, 0.16f, 2, 32),
    C("ogre_roar", 0.7f, 0.75f, 0.1f, 3, 40),
    kSilent,
    C("beast_roar", 0.65f, 1.0f, 0.16f, 2, 28),
    C("slime_squish", 0.7f, 1.0f, 0.2f, 1.5f, 25),
    C("ghost_wail", 0.8f, 1.0f, 0.16f, 3, 40),
    C("insect_chitter", 0.45f, 1.0f, 0.16f, 1.5f, 18),
    C("insect_buzz", 0.75f, 1.0f, 0.12f, 2.5f, 28),
    kSilent,
    C("dragon_roar", 0.8f, 0.9f, 0.1f, 4, 50),
    C("golem_clank", 0.75f, 0.9f, 0.12f, 3, 35),
    C("snake_hiss", 0.7f, 1.0f, 0.16f, 2, 25),
    C("horse_whinny", 0.75f, 1.0f, 0.12f, 2.5f, 30),
    C("dog_bark", 0.75f, 1.0f, 0.12f, 2.5f, 28),
    C("animal_bleat", 0.7f, 1.0f, 0.16f, 2, 25),
};
// The spreads are 0 because PlayAlertSound passes the pitch on unchanged; a spread entered here
// would have no effect. The same goes for the wind-up, strike, horde and death tables.
constexpr Call kAlert[16] = {
    kSilent,
    C("zombie_attack", 0.9f, 0.95f, 0, 2, 35),
    C("ogre_roar", 1.0f, 0.95f, 0, 4, 55),
    C("skeleton_rattle", 0.85f, 1.0f, 0, 2, 30),
    C("beast_roar", 0.9f, 1.05f, 0, 2.5f, 35),
    kSilent,
    C("ghost_wail", 0.95f, 1.0f, 0, 3, 45),
    C("insect_attack", 0.75f, 1.05f, 0, 2, 26),
    C("insect_buzz", 0.95f, 1.15f, 0, 3, 40),
    kSilent,
    C("dragon_roar", 1.0f, 1.0f, 0, 5, 60),
    C("golem_clank", 0.95f, 0.9f, 0, 3.5f, 45),
    C("snake_hiss", 0.9f, 1.05f, 0, 2.5f, 32),
    C("horse_whinny", 0.95f, 1.05f, 0, 3, 38),
    C("dog_bark", 0.95f, 1.05f, 0, 3, 35),
    C("animal_bleat", 0.85f, 1.05f, 0, 2, 28),
};
constexpr Call kWindUp[16] = {
    kSilent,
    C("zombie_attack", 0.9f, 1.05f, 0, 2, 30),
    C("ogre_attack", 0.95f, 0.95f, 0, 3, 40),
    C("skeleton_rattle", 0.85f, 1.0f, 0, 2, 30),
    C("beast_roar", 0.85f, 1.1f, 0, 2, 30),
    C("slime_squish", 0.85f, 1.1f, 0, 2, 25),
    kSilent,
    C("insect_attack", 0.75f, 1.05f, 0, 2, 26),
    C("insect_attack", 0.75f, 1.05f, 0, 2, 26),
    C("insect_chitter", 0.12f, 1.4f, 0, 0.5f, 5),
    C("dragon_roar", 1.0f, 1.0f, 0, 4, 55),
    C("golem_clank", 0.95f, 0.9f, 0, 3, 40),
    C("snake_hiss", 0.9f, 1.1f, 0, 2, 30),
    C("horse_whinny", 0.9f, 1.0f, 0, 2.5f, 35),
    C("dog_bark", 0.9f, 1.05f, 0, 2, 30),
    C("animal_bleat", 0.85f, 1.0f, 0, 2, 25),
};
// A silent row leaves the attack with its wind-up call alone: row 3 rattles in kWindUp and adds
// nothing here.
constexpr Call kStrike[16] = {
    kSilent,
    C("hit_flesh", 0.9f, 0.9f, 0, 2, 30),
    C("ogre_smash", 1.0f, 0.95f, 0, 4, 50),
    kSilent,
    kSilent,
    kSilent,
    kSilent,
    C("insect_chitter", 0.9f, 1.15f, 0, 2, 28),
    C("insect_chitter", 0.9f, 1.15f, 0, 2, 28),
    kSilent,
    C("dragon_roar", 1.0f, 1.1f, 0, 4, 55),
    C("golem_clank", 1.0f, 0.85f, 0, 3.5f, 45),
    C("snake_hiss", 0.9f, 1.2f, 0, 2, 30),
    kSilent,
    kSilent,
    kSilent,
};

// Hurt calls (a spread is a pitch jitter) and death calls.
constexpr Call kHurt[16] = {
    kSilent,
    C("zombie_hurt", 0.95f, 0.95f, 0.16f, 2, 32),
    C("ogre_roar", 0.9f, 0.78f, 0, 3, 40),
    C("skeleton_rattle", 0.85f, 1.15f, 0, 2, 28),
    C("beast_roar", 0.85f, 1.25f, 0, 2, 30),
    C("slime_squish", 0.9f, 1.25f, 0, 2, 25),
    C("ghost_wail", 0.9f, 1.1f, 0, 3, 40),
    C("insect_chitter", 0.7f, 1.2f, 0.16f, 2, 24),
    C("insect_chitter", 0.7f, 1.2f, 0.16f, 2, 24),
    C("insect_chitter", 0.1f, 1.4f, 0.16f, 0.5f, 4.5f),
    C("dragon_roar", 0.95f, 1.1f, 0.1f, 4, 50),
    C("golem_clank", 0.9f, 1.1f, 0.12f, 3, 40),
    C("snake_hiss", 0.85f, 1.15f, 0.16f, 2, 28),
    C("horse_whinny", 0.9f, 1.15f, 0.12f, 2.5f, 32),
    C("dog_bark", 0.9f, 1.2f, 0.16f, 2, 28),
    C("animal_bleat", 0.85f, 1.15f, 0.16f, 2, 25),
};
constexpr Call kDeath[16] = {
    kSilent,
    kSilent,
    C("ogre_smash", 1.0f, 0.72f, 0, 3.5f, 45),
    kSilent,
    kSilent,
    kSilent,
    kSilent,
    C("insect_chitter", 0.7f, 0.85f, 0, 2, 22),
    C("insect_chitter", 0.7f, 0.85f, 0, 2, 22),
    C("insect_chitter", 0.1f, 1.45f, 0, 0.5f, 4.5f),
    C("dragon_roar", 1.0f, 0.7f, 0, 4, 50),
    C("golem_clank", 1.0f, 0.75f, 0, 3.5f, 40),
    C("snake_hiss", 0.85f, 0.8f, 0, 2, 25),
    kSilent,
    kSilent,
    kSilent,
};

// A horde unit's blow that landed: the walking dead, ogres, skeletons and
// insects by their own sound, every other family by a swing.
constexpr Call kSwing = C("melee_swing", 0.75f, 1.0f, 0, 2, 25);
constexpr Call kInsectBlow = C("insect_attack", 0.9f, 1.05f, 0, 2, 30);
// Unlike kStrike, this table has no kSilent row; kinds without a blow of their own fall back to
// kSwing.
constexpr Call kHordeStrike[16] = {
    kSwing,
    C("zombie_attack", 0.85f, 1.0f, 0, 2, 30),
    C("ogre_smash", 0.95f, 0.95f, 0, 3, 40),
    C("skeleton_rattle", 0.8f, 1.05f, 0, 2, 25),
    kSwing,
    kSwing,
    kSwing,
    kInsectBlow,
    kInsectBlow,
    kInsectBlow,
    kSwing,
    kSwing,
    kSwing,
    kSwing,
    kSwing,
    kSwing,
};

// The pitch is a separate argument because callers may have jittered it; call.pitch is not read
// here.
void Play(const CreatureSystem& system, const Vector3& at, const Call& call, float pitch) {
  if (call.id != 0xFFFF) system.PlaySound(call.id, at, call.volume, pitch, call.ref, call.max);
}

void Play(CreatureSystem& system, const Creature& c, const Call& call, float pitch) {
  Play(system, c.body.position, call, pitch);
}

// Masking keeps the index within the 16 rows whatever the value: 18 would read row 2 instead of
// running past the table.
uint32_t Index(CreatureKind kind) { return static_cast<uint32_t>(kind) & 15u; }

}  // namespace

void PlayStepAndIdleSounds(CreatureSystem& system, Creature& c, CreatureKind kind) {
  const Step& step = kSteps[Index(kind)];
  if (step.interval > 0.0f && c.wantsToMove && c.stepSoundTimer <= 0.0f) {
    // A follower that has lost its link (followIndex -1) fails this test and is heard like a
    // leader. The silent branch draws no random number, and its timer of 1 only delays the next
    // check.
    if (kind == CreatureKind::Ant && !c.leader && c.followIndex >= 0) {
      // One sound for a whole column of ants: only the leader's.
      c.stepSoundTimer = 1.0f;
    } else {
      c.stepSoundTimer = step.interval;
      // The fraction becomes an offset of plus or minus half the spread: 0.95 with a spread of 0.1
      // gives 0.90 to 1.00. This draw comes before the idle draws when both timers are due.
      const float r = system.Random();
      Play(system, c, step.call, step.call.pitch + (r * step.call.spread - step.call.spread / 2.0f));
    }
  }
  if (c.idleSoundTimer <= 0.0f) {
    // The id term keeps neighbours from calling in unison: id 10 gives 10 % 7 = 3, so its wait
    // lies between 7.2 and 10.7. The timer is rearmed before the silence test, so a silent kind
    // also spends one draw per interval rather than one per call.
    c.idleSoundTimer = 3.5f * system.Random() + 0.9f * static_cast<float>(c.id % 7) + 4.5f;
    const Call& idle = kIdle[Index(kind)];
    if (idle.id != 0xFFFF) {
      const float r = system.Random();
      Play(system, c, idle, idle.pitch + (r * idle.spread - idle.spread / 2.0f));
    }
  }
}

void PlayAlertSound(CreatureSystem& system, const Creature& c, CreatureKind kind) {
  const Call& call = kAlert[Index(kind)];
  Play(system, c, call, call.pitch);
}

void PlayWindUpSound(CreatureSystem& system, const Creature& c, CreatureKind kind) {
  const Call& call = kWindUp[Index(kind)];
  Play(system, c, call, call.pitch);
}

void PlayStrikeSound(CreatureSystem& system, const Creature& c, CreatureKind kind) {
  const Call& call = kStrike[Index(kind)];
  Play(system, c, call, call.pitch);
}

void PlayHordeStrikeSound(const CreatureSystem& system, const Vector3& at, CreatureKind kind) {
  const Call& call = kHordeStrike[Index(kind)];
  Play(system, at, call, call.pitch);
}

void PlayHurtSound(CreatureSystem& system, const Vector3& at, CreatureKind kind) {
  const Call& call = kHurt[Index(kind)];
  if (call.id == 0xFFFF) return;
  // Here a draw is made only for a positive spread, and silent kinds have already returned, so
  // kinds with a fixed pitch leave the random sequence untouched.
  const float pitch = call.spread > 0.0f ? call.pitch + system.Random() * call.spread - call.spread / 2.0f : call.pitch;
  Play(system, at, call, pitch);
}

void PlayDeathSound(CreatureSystem& system, const Vector3& at, CreatureKind kind) {
  const Call& call = kDeath[Index(kind)];
  Play(system, at, call, call.pitch);
}

}  // namespace game
