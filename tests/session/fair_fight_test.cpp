// The shipped numbers make a fair first fight: a new hero with the starting
// kit kills a level-1 hostile of the plains in three to six blows and lives
// through four of its blows; a fall of 8 blocks hurts and one of 25 kills;
// level-1 kills fill the first level in a few minutes. Everything goes
// through the game's own loaders and formulas.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "hand_fixture.h"
#include "shipped_creatures.h"
#include "player/player_rules.h"
#include "session/combat/attack_numbers.h"
#include "session/world/fixed_step.h"
#include "session/world/vitals_hero.h"
#include "session/world/vitals_step.h"
#include "world/terrain_names.h"

namespace game {
namespace {

std::wstring Mods() { return Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"); }

struct ShippedHeroRig : test::HandRig {
  ShippedHeroRig() {
    data::ProblemList problems;
    LoadItemContent(Mods(), content, problems);
    test::LoadShippedCreatures(content.items, defs, problems);
    std::vector<std::string> warnings;
    LoadStartingKit(Mods() + L"\\player\\starting_kit.json", content.items, S().inventory, warnings);
    for (const std::string& w : warnings) ADD_FAILURE() << w;
    S().experience.level = 1;
    S().clock.hours = 12.0f;
    BuildHeroStats(S());
  }
  CombatStats& Hero() { return S().heroStats.derived.combat; }

  // The kit's first weapon in the hotbar is held; without one, the fist.
  float BlowDamage() {
    for (uint32_t i = 0; i < 9; ++i) {
      const ItemDef* def = content.items.Get(S().inventory.slots[i].id);
      if (def != nullptr && def->IsWeapon() && def->weaponType == static_cast<uint8_t>(WeaponType::Melee)) {
        S().inventory.selectedSlot = i;
        return ScaledWeaponDamage(S(), 4, def->damage);
      }
    }
    return BareHandDamage(S());
  }
};

// Hostiles that name the plains among their biomes; cave dwellers and
// faction members name none.
bool HostileOfThePlains(const CreatureType& t) {
  return t.temper == static_cast<uint8_t>(CreatureTemper::Hostile) && t.spawnBiomes != ~uint64_t{0} &&
         (t.spawnBiomes >> kBiomePlains & 1u) != 0 && t.spawnCount > 0 && t.spawnCaves == 0;
}

TEST(FairFight, ANewHeroBeatsALevelOneHostileOfThePlains) {
  ShippedHeroRig rig;
  ASSERT_TRUE(rig.S().heroStats.built);
  const float blow = rig.BlowDamage();
  ASSERT_GT(blow, 0.0f);
  const CombatRules& rules = rig.defs.combat;
  int foes = 0;
  for (const CreatureType& t : rig.defs.creatureTypes) {
    if (!HostileOfThePlains(t)) continue;
    ++foes;
    CombatStats foe = ScaleCreatureStats(1, 0, rules, t.stats.health, t.stats.armor, t.stats.damage, t.stats.regen);
    int blows = 0;
    while (foe.health > 0.0f && blows < 100) {
      foe.TakeDamage(HitParams{blow, 1, DamageKind::Physical, 0.0f}, rules);
      ++blows;
    }
    EXPECT_GE(blows, 3) << t.id << " falls too fast: " << foe.maxHealth << " health against " << blow;
    EXPECT_LE(blows, 6) << t.id << " takes too long: " << foe.maxHealth << " health against " << blow;
    CombatStats hero = rig.Hero();
    for (int i = 0; i < 4; ++i) hero.TakeDamage(HitParams{foe.damage, 1, DamageKind::Physical, 0.0f}, rules);
    EXPECT_GT(hero.health, 0.0f) << t.id << " hits " << foe.damage << " against " << rig.Hero().maxHealth;
  }
  EXPECT_GE(foes, 1);
}

TEST(FairFight, EightBlocksHurtAndTwentyFiveKill) {
  struct Case {
    int32_t height;
    bool hurts, kills;
  };
  const Case cases[] = {{3, false, false}, {8, true, false}, {25, true, true}};
  for (const Case& c : cases) {
    ShippedHeroRig rig;
    SessionState& s = rig.S();
    s.hero.body.position = Vector3{16.5f, 65.0f + static_cast<float>(c.height), 16.5f};
    s.hero.body.velocity = Vector3{};
    s.hero.body.onGround = false;
    bool landed = false;
    for (int i = 0; i < 600 && !landed; ++i) {
      MoveHero(s);
      StepVitals(s);
      landed = s.hero.body.onGround;
    }
    ASSERT_TRUE(landed) << c.height;
    EXPECT_EQ(rig.Hero().health < rig.Hero().maxHealth, c.hurts) << c.height << ": " << rig.Hero().health;
    EXPECT_EQ(s.flags.dead, c.kills) << c.height << ": " << rig.Hero().health;
  }
}

TEST(FairFight, LevelOneKillsFillTheFirstLevelInAFewMinutes) {
  ShippedHeroRig rig;
  const ProgressionRules& p = rig.defs.progression;
  const uint64_t need = XpNeeded(p, 1);
  const uint64_t perKill = KillXp(p, 1, 0, 1);
  const uint64_t kills = (need + perKill - 1) / perKill;
  // Some twenty seconds a fight: between two and five minutes of play.
  EXPECT_GE(kills, 6u);
  EXPECT_LE(kills, 15u);
}

}  // namespace
}  // namespace game
