#pragma once

// The numbers the session plays the hero with, worked out from the race,
// the skill ranks, the worn equipment, the held item, food and the level:
// combat statistics, mana and stamina, movement, and the attack formulas.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/fishing.h"
#include "content/creature_defs/races.h"
#include "content/creature_defs/skill_tree.h"
#include "content/items/equipment_sets.h"
#include "content/items/item_registry.h"
#include "content/items/tooltips.h"

namespace game {

// Sums of the bought skill nodes' effects, in the order of kSkillEffectTable.
enum SkillTotal : uint32_t {
  kSkillHealth = 0,
  kSkillArmor,
  kSkillRegen,
  kSkillDamage,
  kSkillMeleeDamage,
  kSkillRangedDamage,
  kSkillSpellDamage,
  kSkillAttackSpeed,
  kSkillSpeed,
  kSkillJump,
  kSkillSwim,
  kSkillXp,
  kSkillFallResist,
};
struct SkillTotals {
  float values[kSkillEffectCount] = {};
};

// Race id -> ranks of that race's tree, one per node.
using SkillRanks = std::map<std::string, SkillAllocation>;

// The hero's mana and stamina; movement spends and earns them, the derived
// stats rescale their maxima.
struct PlayerVitals {
  float mana = 0.0f;
  float maxMana = 0.0f;
  float manaRegen = 0.0f;
  float stamina = 100.0f;
  float maxStamina = 100.0f;
  float calmTimer = 1e9f;
  float staminaIdleTimer = 1e9f;
  bool exhausted = false;          // a full refill clears it
  float staminaRegenBonus = 0.0f;  // stamina recovery of the equipment
  float sprintCostFactor = 1.0f;
  float staminaRegenFactor = 1.0f;
};

struct PlayerMovement {
  float walkSpeed = 0.0f;
  float jumpSpeed = 0.0f;
  float swimSpeed = 0.0f;
  float glideFall = 0.0f;
  float glideSpeed = 1.0f;
  uint8_t canGlide = 0;
  uint8_t canFly = 0;
  uint8_t hangGlider = 0;
  float gliderRatio = 0.0f;
  float gliderSpeed = 0.0f;
  float gliderMaxSpeed = 0.0f;
};

// What the hero's numbers start from; fixed for a session.
struct HeroStatRules {
  const CombatRules* combat = nullptr;
  BaseStats base;  // player/stats.json
  // Base mana, its regeneration and stamina (player/vitals.json).
  float baseMana = 100.0f;
  float baseManaRegen = 2.0f;
  float baseStamina = 100.0f;
  // Base walk, jump and swim speeds of the hero's body.
  float baseWalk = 4.3f;
  float baseJump = 8.0f;
  float baseSwim = 3.0f;
};

// The hero's worked-out numbers, replaced on every refresh.
struct HeroStats {
  const RaceDef* race = nullptr;
  const SkillTree* skillTree = nullptr;
  SkillTotals skills;
  BaseStats scaledBase;      // base after race and skills
  BaseStats equipmentBonus;  // equipment after race and skills
  EquipmentTotals equipment;
  CombatStats combat;
  PlayerVitals vitals;
  PlayerMovement movement;
  float manaWarningCooldown = 0.0f;
};

// What ApplyRaceAndModel reads of the hero and the content.
struct HeroRaceInputs {
  std::string raceId;  // of the creature type the hero is drawn as; empty when none
  const std::vector<RaceDef>* races = nullptr;
  const std::vector<SkillTree>* trees = nullptr;
  SkillRanks* ranks = nullptr;
  int32_t level = 1;
};

SkillTotals SumSkillTotals(const SkillTree& tree, const SkillAllocation& ranks);

// Race, skill tree and ranks, then combat statistics, vitals and movement.
// keepHealthFraction keeps the share of health, mana and stamina the hero
// had; without it everything starts full.
void ApplyRaceAndModel(HeroStats& stats, const HeroStatRules& rules, HeroRaceInputs& inputs, bool keepHealthFraction);

// Steps 7 and 8 of the above: a fresh CombatStats for the level from the
// scaled base and the equipment bonus.
void RebuildCombatStats(HeroStats& stats, const HeroStatRules& rules, int32_t level, bool keepHealthFraction);

// Extra totals a held sculpted weapon adds, filled by the session once the
// sculpt rules exist.
using SculptBonus = std::function<void(const ItemStack& held, EquipmentTotals& totals)>;

// What RefreshPlayerDerived reads besides the stats themselves.
struct HeroGear {
  Inventory* inventory = nullptr;
  const ItemRegistry* items = nullptr;
  const std::vector<EquipmentSet>* sets = nullptr;
  ItemStack* heldStack = nullptr;                   // receives the selected hotbar stack
  float foodTime = 0.0f;                            // seconds left of the last food's effect
  uint16_t foodItem = kNoItem;                      // the last food eaten
  const std::vector<std::string>* eaten = nullptr;  // permanent foods, by item id text
  SculptBonus sculptBonus;
};

// After any change of inventory, equipment, held item or food.
void RefreshPlayerDerived(HeroStats& stats, const HeroStatRules& rules, HeroRaceInputs& inputs, HeroGear& gear);

void RescaleVitals(PlayerVitals& vitals, bool reset, float baseMana, float baseManaRegen, float baseStamina,
                   float manaBonus, float manaRegenBonus, float staminaBonus);

// Spends the spell's mana; false (with "Sin maná suficiente" at most every
// 3 s through `warn`) when there is not enough.
bool CheckSpellMana(HeroStats& stats, float cost, const std::function<void(std::string&&)>& warn);

float MissingHealthFactor(const HeroStats& stats, float hourOfDay);
// kind: the SkillTotals index of the attack's family (4 melee, 5 ranged, 6 spell).
float ScaledAttackDamage(const HeroStats& stats, uint8_t kind, float weaponDamage, float weaponFactor, float hourOfDay);
float AttackCooldown(const HeroStats& stats, bool ranged, float baseSeconds);

// The upgrade factor of the held weapon (1 for anything that is not one).
float HeldWeaponFactor(const ItemRegistry& items, const RarityRules* rarity, const ItemStack& held);

struct LevelValue {
  int32_t level = 0;
  float value = 0.0f;
};
int64_t PiecewiseValueAtLevel(const std::vector<LevelValue>& points, int32_t level, float scale);

float FishBiteDelay(const FishingRules& rules, bool wet, float hour, float lure, float bite, float roll);

}  // namespace game
