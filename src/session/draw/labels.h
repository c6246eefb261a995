#pragma once

// The HUD's words over the world: the floating damage numbers over struck
// creatures, the boss bar of the nearest boss fight, and the name, level
// and health of the creature the hero struck last.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/hit_resolution.h"
#include "content/creature_defs/progression.h"
#include "session/draw/hud_frame.h"
#include "session/draw/labels_state.h"

namespace game {

struct SessionState;
struct ItemDef;
struct ItemStack;
struct ItemRegistry;
struct RarityRules;
struct EquipmentSet;
struct Inventory;

inline constexpr float kDamageNumberRise = 1.2f;  // blocks a second

// A number rises and loses life by frame time; a spent one is replaced by
// the last number, which then ages in its turn.
void AgeDamageNumbers(std::vector<DamageNumber>& numbers, float seconds);
// Its colour without alpha: a flagged (critical) number is gold, the rest
// by the kind of damage.
uint32_t DamageNumberColour(uint8_t kind, bool flagged);
void DrawDamageNumbers(const HudFrame& frame, const std::vector<DamageNumber>& numbers, const float viewProjection[16]);

// The nearest fight the hero has not left (the first of equals); null for none.
const BossFightView* ShownBossFight(const std::vector<BossFightView>& fights);
void DrawBossBar(const HudFrame& frame, const CreatureType& type, const CombatStats& stats, uint32_t phase);

// A worn title over an avatar whose head is at `at`: "«title»" in gold,
// smaller past 8 blocks, fading from 24 and gone past 40 from the camera.
void DrawTitleTag(const HudFrame& frame, const float viewProjection[16], const Vector3& camera, const Vector3& at,
                  const std::string& title);

// A level against the hero's: grey, green, yellow, orange or a red pulse.
uint32_t LevelLabelColour(const ProgressionRules& rules, int32_t level, int32_t heroLevel, double sessionSeconds);
// The struck creature's name (with its level in `colour` when it shows one,
// else white) over a small health bar at the screen point (sx, sy).
void DrawStruckLabel(const HudFrame& frame, const CreatureType& type, const CombatStats& stats, bool showLevel,
                     uint32_t colour, float sx, float sy);

// What the tooltip of one stack is made from; null members leave their
// lines out.
struct ItemTooltipInputs {
  const ItemDef* def = nullptr;
  const ItemStack* stack = nullptr;
  bool onEquipment = false;  // the pointer is on a worn slot
  const ItemRegistry* items = nullptr;
  const RarityRules* rarity = nullptr;
  const std::vector<EquipmentSet>* sets = nullptr;
  const Inventory* inventory = nullptr;
  const std::array<uint8_t, 256>* grades = nullptr;  // of the blocks, for the placed block's hardness
};

struct ItemTooltip {
  std::string title;
  uint32_t titleColour = 0xFFFFFFFFu;
  std::vector<std::string> lines;
  size_t affixLines = 0;  // the first lines, in the rarity's colour (at least the first rarity's)
  uint32_t lineColour = 0xFFFFFFFFu;
  bool equipHint = false;  // the last line is the equip hint
};

ItemTooltip DescribeItemTooltip(const ItemTooltipInputs& inputs);
// The box beside the pointer, not kept inside the screen.
void DrawItemTooltip(const HudFrame& frame, const ItemTooltip& tooltip);
// Over the inventory screen, for the stack under the pointer, unless a
// stack is held.
void DrawSessionTooltip(SessionState& state, const HudFrame& frame);

// The session's pieces in the HUD's order: the numbers (after the
// bottom-right notes), then the boss bar and the struck creature's label.
// The struck label's timer runs down here, by frame time.
void DrawSessionNumbers(SessionState& state, const HudFrame& frame);
void DrawSessionCreatureLabels(SessionState& state, const HudFrame& frame);
// The title the hero wears, over his avatar.
void DrawSessionTitleTags(SessionState& state, const HudFrame& frame);

}  // namespace game
