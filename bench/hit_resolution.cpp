// How many blows a frame can afford: one weapon hit with a crit chance, a
// bleed, a knock-back and life steal on a creature that never dies.

#include <benchmark/benchmark.h>

#include <vector>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"

namespace {

// A creature store reduced to a single entry: id 1 exists, and other ids get null, kNoCreatureType
// or false. HitCreature reaches it through ctx.creatures.
struct OneTarget final : game::CreatureHitTargets {
  game::CombatStats stats;
  game::Vector3 position{4, 64, 4};
  game::Vector3 velocity;
  game::Vector3 push;
  game::CombatStats* CombatStatsOf(int32_t id) override { return id == 1 ? &stats : nullptr; }
  uint32_t TypeIndexOf(int32_t id) override { return id == 1 ? 0u : game::kNoCreatureType; }
  bool CenterOf(int32_t id, game::Vector3& centre) override {
    if (id != 1) return false;
    centre = {position.x, position.y + 0.5f, position.z};
    return true;
  }
  bool FindBody(int32_t id, game::HitBody& body) override {
    if (id != 1) return false;
    // Clears what the caller's body held before, so the fields not set below have their defaults.
    body = {};
    body.position = position;
    // These point into the target itself, so a velocity written by one hit is still there at the
    // next.
    body.velocity = &velocity;
    body.pushVelocity = &push;
    return true;
  }
  void ReactToCreatureHit(int32_t, game::Vector3, bool, bool) override {}
};

game::HitEffect Effect(game::EffectKind kind, float chance, float value, float seconds) {
  game::HitEffect e;
  e.kind = static_cast<uint8_t>(kind);
  e.chance = chance;
  e.value = value;
  e.seconds = seconds;
  return e;
}

void BM_WeaponHit(benchmark::State& state) {
  OneTarget target;
  // Floats near 1e30 lie about 7.6e22 apart, so taking off a blow of 25 rounds back to the same
  // health.
  target.stats.maxHealth = 1e30f;
  target.stats.health = 1e30f;
  target.stats.armor = 40;
  std::vector<game::CreatureType> types(1);
  types[0].tags = {"undead"};
  const game::CombatRules rules;
  std::vector<game::HitEffect> effects = {Effect(game::EffectKind::Bleed, 0.3f, 0.2f, 3),
                                          Effect(game::EffectKind::Knockback, 0.5f, 2, 0),
                                          Effect(game::EffectKind::Lifesteal, 1, 0.1f, 0)};
  // Added apart from the others because Effect() sets no tag; it names the tag given to types[0].
  effects.push_back(Effect(game::EffectKind::BonusVs, 1, 0.5f, 0));
  effects.back().tag = "undead";
  std::vector<game::DamageNumber> numbers;
  // Room for one number is made before the timing, and clear() keeps it.
  numbers.reserve(1);
  // A fixed seed starts each run from the same random state.
  uint32_t random = 12345;
  game::HitContext ctx;
  ctx.creatures = &target;
  ctx.types = &types;
  ctx.rules = &rules;
  ctx.random = &random;
  ctx.critChance = 0.2f;
  ctx.attackerEffects = &effects;
  ctx.damageNumbers = &numbers;
  for (auto _ : state) {
    numbers.clear();
    benchmark::DoNotOptimize(game::HitCreature(ctx, 1, 25.0f, 30, game::DamageKind::Physical, {0, 64, 0}));
  }
}
BENCHMARK(BM_WeaponHit);

}  // namespace
