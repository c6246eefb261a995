/*
 * Works out the hero's numbers from race, level, skill ranks and gear, and puts them on his vitals
 * and his moving body. BuildHeroStats must run first: it takes the base values, restores the ranks
 * and computes once from scratch. KeepHeroGearCurrent then compares the held and worn gear with a
 * remembered copy and calls RefreshHeroStats when they differ. Both ways end in Recompute, which
 * works on the session's vitals and writes them back.
 */
#include "session/world/vitals_hero.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/creature_defs/skill_points.h"
#include "content/items/item_content.h"
#include "models/model_registry.h"
#include "models/race_variants.h"
#include "player/inventory.h"
#include "session/actions/sculpting.h"
#include "session/session_state.h"

namespace game {

// The race whose numbers the hero plays with: the one his body is drawn
// as, so the figure and the numbers never disagree.
std::string HeroRaceId(const SessionState& s) {
  // The saved race id is the fallback when there are no creature definitions or the index lies
  // past the race list.
  const CreatureDefs* defs = s.app.creatureDefs;
  if (defs != nullptr && s.saving.raceIndex < defs->raceTypes.size()) return defs->raceTypes[s.saving.raceIndex].id;
  return s.saving.hero.race;
}

namespace {

// The saved ranks of each tree, checked against the tree as it is now.
void RestoreSkillRanks(SessionState& s) {
  // Rebuilt from the saved hero rather than added to, so ranks and unknown trees do not pile up
  // when the stats are built again.
  SkillRanks& ranks = s.heroStats.skillRanks;
  ranks.clear();
  ranks[std::string()] = SkillAllocation{};
  const CreatureDefs& defs = *s.app.creatureDefs;
  // The points the hero's level has earned are handed to each tree's restore, along with the
  // problem list.
  const uint32_t earned = SkillPointsEarned(s.experience.level, defs.progression.levelsPerPoint);
  s.saving.unknownSkills.clear();
  for (const HeroSkillTree& saved : s.saving.hero.skills) {
    const SkillTree* tree = FindRaceSkillTree(defs.skillTrees, saved.tree);
    if (tree == nullptr) {
      s.saving.unknownSkills.push_back(saved);  // kept in the hero file as it was
      continue;
    }
    std::vector<SavedSkillPoints> points;
    points.reserve(saved.ranks.size());
    for (const HeroSkillRank& r : saved.ranks) points.push_back(SavedSkillPoints{r.node, r.rank});
    ranks[saved.tree] = RestoreSkillAllocation(*tree, saved.tree, points, earned, s.problems);
  }
}

// Reads the creature definitions without a check: BuildHeroStats returns early without them, and
// RefreshHeroStats gets here only once the stats are built. The result points into session tables
// and is meant for immediate use.
HeroRaceInputs RaceInputs(SessionState& s, std::string& raceId) {
  HeroRaceInputs in;
  raceId = HeroRaceId(s);
  in.raceId = raceId;
  in.races = &s.app.creatureDefs->races.races;
  in.trees = &s.app.creatureDefs->skillTrees;
  in.ranks = &s.heroStats.skillRanks;
  in.level = s.experience.level;
  return in;
}

// The derived movement onto the body the hero walks with.
void ApplyHeroMovement(SessionState& s) {
  const PlayerMovement& m = s.heroStats.derived.movement;
  MotionBody& body = s.hero.body;
  body.walkSpeed = m.walkSpeed;
  body.jumpSpeed = m.jumpSpeed;
  body.swimSpeed = m.swimSpeed;
}

// Two empty stacks are equal and an empty one differs from a filled one; SameKind is asked only
// about two filled stacks.
bool SameGearStack(const ItemStack& a, const ItemStack& b) {
  if (a.IsEmpty() || b.IsEmpty()) return a.IsEmpty() == b.IsEmpty();
  return ItemStack::SameKind(a, b);
}

// The copy that KeepHeroGearCurrent compares against. It has to be taken with every computation,
// or the same change would be found again on the next call.
void RememberWorkedGear(SessionState& s) {
  SessionHeroStats& h = s.heroStats;
  h.workedWorn = s.inventory.equipment;
  h.workedHeld = SelectedStack(s.inventory);
}

// The build passes false for keepShares and a refresh passes true.
void Recompute(SessionState& s, bool keepShares) {
  SessionHeroStats& h = s.heroStats;
  std::string raceId;
  HeroRaceInputs in = RaceInputs(s, raceId);
  // The vitals go into the derived record before the computation and come back after it, so what
  // the hero has now is the input and not the result of the last run.
  h.derived.vitals = s.vitals;
  if (s.app.itemContent != nullptr) {
    HeroGear gear;
    gear.inventory = &s.inventory;
    gear.items = &s.app.itemContent->items;
    gear.sets = &s.equipmentSets;
    gear.eaten = &s.saving.hero.eaten;
    gear.foodTime = h.foodEffectTime;
    gear.foodItem = h.foodEffectItem;
    gear.sculptBonus = [&s](const ItemStack& held, EquipmentTotals& totals) {
      AddSculptBonus(s.sculpting.tuning, held, totals);
    };
    RefreshPlayerDerived(h.derived, h.rules, in, gear);
    // A fresh build applies race and model once more after the gear, this time without keeping
    // shares.
    if (!keepShares) ApplyRaceAndModel(h.derived, h.rules, in, false);
  } else {
    ApplyRaceAndModel(h.derived, h.rules, in, keepShares);
  }
  s.vitals = h.derived.vitals;
  ApplyHeroMovement(s);
}

}  // namespace

// The body must still carry its plain speeds here, because they are read as the base and Recompute
// then overwrites them with the derived ones.
void BuildHeroStats(SessionState& s) {
  SessionHeroStats& h = s.heroStats;
  h = SessionHeroStats{};
  if (s.app.creatureDefs == nullptr) {
    // No trees to check the saved ranks against: they are kept as they came,
    // or the next save would write the hero without them.
    s.saving.unknownSkills = s.saving.hero.skills;
    return;
  }
  const CreatureDefs& defs = *s.app.creatureDefs;
  h.rules.combat = &defs.combat;
  h.rules.base = defs.playerStats;
  h.rules.baseMana = s.vitalsRules.mana;
  h.rules.baseManaRegen = s.vitalsRules.manaRegen;
  h.rules.baseStamina = s.vitalsRules.stamina;
  const MotionBody& body = s.hero.body;
  h.rules.baseWalk = body.walkSpeed;
  h.rules.baseJump = body.jumpSpeed;
  h.rules.baseSwim = body.swimSpeed;
  RestoreSkillRanks(s);
  s.vitals = PlayerVitals{};
  Recompute(s, false);
  RememberWorkedGear(s);
  // Set last, so a refresh does not compute before the rules and ranks are in place.
  h.built = true;
}

void RefreshHeroStats(SessionState& s) {
  // Remembered even when nothing can be computed, so the gear check settles instead of calling
  // this again and again.
  RememberWorkedGear(s);
  if (!s.heroStats.built) {
    // Without the creature rules there are no numbers, but the bags still
    // decide which slots may be used.
    if (s.app.itemContent != nullptr) UpdateCarryCapacity(s.inventory, s.app.itemContent->items);
    return;
  }
  Recompute(s, true);
}

void KeepHeroGearCurrent(SessionState& s) {
  // A change made while dead is not lost: the remembered copy stays old, and the first call after
  // the revival finds the difference.
  if (s.flags.dead) return;
  const SessionHeroStats& h = s.heroStats;
  bool same = SameGearStack(h.workedHeld, SelectedStack(s.inventory));
  for (uint32_t e = 0; e < kEquipPositions && same; ++e)
    same = SameGearStack(h.workedWorn[e], s.inventory.equipment[e]);
  if (!same) RefreshHeroStats(s);
}

// Keeps the race index beside the variant it was made for, so the two must be set together.
void DressHeroModel(SessionState& s) {
  ModelRegistry* models = s.app.models;
  if (models == nullptr) return;
  LocalAvatarState& local = models->local;
  local.variant = EnsureTypeModels(*models, s.platform.device, s.saving.raceIndex, s.saving.hero.appearance);
  local.variantRace = s.saving.raceIndex;
}

// Fills health to the last derived maximum and clears lasting damage, poison, drowning and pending
// damage, so nothing from before the death goes on hurting the revived hero. The grace time needs
// the creature definitions and is left alone without them.
void ReviveHeroVitals(SessionState& s) {
  CombatStats& c = s.heroStats.derived.combat;
  c.health = c.maxHealth;
  c.dotSeconds = c.dotDps = 0.0f;
  c.poisonLeft = c.poisonDps = 0.0f;
  if (s.app.creatureDefs != nullptr) c.invulnerable = s.app.creatureDefs->combat.respawnGrace;
  HeroVitalsState& v = s.heroVitals;
  v.air = v.maxAir = 30.0f;
  v.drownSeconds = 0.0f;
  v.headUnderWater = false;
  v.pendingDamage = 0.0f;
}

}  // namespace game
