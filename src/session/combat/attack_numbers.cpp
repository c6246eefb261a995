/*
 * Supplies the numbers attacks work with: aim, damage, cooldown, mana and sound. Damage, cooldown
 * and mana go through HeroOf, so they follow the hero's derived stats once these are built and
 * fall back to plain values before that.
 */
#include "session/combat/attack_numbers.h"

#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/vector_math.h"
#include "session/session_state.h"

namespace game {

namespace {

// The hero's worked-out numbers his attacks scale with, once built (the
// weapon's own values count until then).
HeroStats* HeroOf(SessionState& s) { return s.heroStats.built ? &s.heroStats.derived : nullptr; }

float HeldFactor(const SessionState& s) {
  // A selection outside slots 0 to 8 holds no weapon here, and the neutral factor 1 leaves the
  // damage unchanged.
  if (s.app.itemContent == nullptr || s.inventory.selectedSlot >= 9) return 1.0f;
  const ItemContent& content = *s.app.itemContent;
  return HeldWeaponFactor(content.items, &content.rarity, s.inventory.slots[s.inventory.selectedSlot]);
}

}  // namespace

Aim AimOf(const SessionState& s) {
  Aim a;
  a.camera = s.view.camera.Position();
  a.eye = s.view.eyePosition;
  a.look = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
  return a;
}

// Starts 0.8 along the look direction from the eye, not from the camera.
Vector3 LaunchPoint(const Aim& aim) { return aim.eye + aim.look * 0.8f; }

float ScaledWeaponDamage(SessionState& s, uint8_t kind, float base) {
  const HeroStats* hero = HeroOf(s);
  const float factor = HeldFactor(s);
  // Before the stats are built only the held weapon's factor applies: a base of 6 with a factor of
  // 1.5 gives 9.
  return hero != nullptr ? ScaledAttackDamage(*hero, kind, base, factor, s.clock.hours) : base * factor;
}

float WeaponCooldown(SessionState& s, bool ranged, float base) {
  const HeroStats* hero = HeroOf(s);
  return hero != nullptr ? AttackCooldown(*hero, ranged, base) : base;
}

float BareHandDamage(SessionState& s) {
  const HeroStats* hero = HeroOf(s);
  if (hero != nullptr) return hero->combat.damage * MissingHealthFactor(*hero, s.clock.hours);
  // Without stats the creature content's player values count, and without those the defaults of
  // BaseStats.
  return s.app.creatureDefs != nullptr ? s.app.creatureDefs->playerStats.damage : BaseStats{}.damage;
}

int32_t HeroLevel(const SessionState& s) { return s.experience.level; }

bool SpendMana(SessionState& s, float cost) {
  HeroStats* hero = HeroOf(s);
  // Until the stats are built there is no mana to check, so the spell goes ahead at no cost.
  if (hero == nullptr) return true;
  return CheckSpellMana(*hero, cost, [&s](std::string&& text) { PushHudMessage(s.hudMessages, std::move(text)); });
}

void PlayCombatSound(audio::SoundId id, const Vector3& at, float volume, float pitch, float reference, float range) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  if (sound.IsStarted()) sound.PlayAt(id, at, Vector3{}, volume, pitch, reference, range);
}

}  // namespace game
