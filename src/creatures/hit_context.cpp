/*
 * Gathers everything a strike needs into one fresh HitContext: shared pointers and callbacks are
 * passed through, while the hero's values are read at the moment of the call. The hero's own
 * attack, the Crimson Moon and a LAN guest each add their parts only when their condition holds.
 */
#include "creatures/hit_context.h"

#include <algorithm>

#include "core/vector_math.h"
#include "creatures/creature_system.h"

namespace game {

HitContext MakeHitContext(const HitSources& sources, bool heroAttack) {
  HitContext context;
  context.creatures = sources.creatures;
  context.types = sources.types;
  context.rules = sources.rules;
  context.random = sources.random;
  context.kills = sources.kills;
  context.drop = sources.dropItem;
  const HeroHitValues hero = sources.hero ? sources.hero() : HeroHitValues{};
  if (heroAttack) {
    context.damageNumbers = sources.damageNumbers;
    context.attackerEffects = hero.weaponEffects;
    context.markedTargets = sources.markedTargets;
  }
  // The moon is asked once, here, so the doubled chance stays fixed for this context even if the
  // moon sets later.
  if (!sources.crimsonDoubleLoot.empty() && sources.crimsonMoonUp && sources.crimsonMoonUp()) {
    // The context may outlive the sources it was made from.
    context.lootChanceFactor = [doubled = sources.crimsonDoubleLoot](uint16_t item) {
      return std::find(doubled.begin(), doubled.end(), item) != doubled.end() ? 2.0f : 1.0f;
    };
  }
  context.loot = sources.dropLoot;
  context.critChance = hero.critChance;
  context.critBonus = hero.critBonus;
  context.useSourcePoint = 1;
  // Half the height above the feet: 0.9 up for the default 1.8.
  context.sourcePoint = hero.position + Vector3{0.0f, 0.5f * hero.height, 0.0f};
  if (sources.lanGuest && sources.lanGuest()) {
    context.remoteHit = sources.reportHit;
    context.status = sources.reportStatus;
  }
  return context;
}

}  // namespace game
