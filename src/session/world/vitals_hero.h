#pragma once

// The hero's statistics in the session: built once at the start, worked
// out again whenever his gear, held item or food changes.

#include <string>

namespace game {

struct SessionState;

// The id of the race the hero is drawn as (his saved race without one).
std::string HeroRaceId(const SessionState& state);

// From player/stats.json (read with the content), the body's speeds, the
// saved skill ranks, the worn equipment and eaten foods, the race and the
// level. The hero starts with full health, mana and stamina.
void BuildHeroStats(SessionState& state);

// After a change of equipment, held item, food or level: keeps the share
// of health, mana and stamina the hero had. The one routine for every such
// change: carry capacity, armour and health, set bonuses, wings and flight,
// the carried light and the body's speeds all follow at once.
void RefreshHeroStats(SessionState& state);

// Before the hero's actions and again before the fixed steps of every
// frame: works the numbers out again when the worn gear or the stack in
// hand differs from what they were last worked out from (another hotbar
// slot, a delivery into the hand, a pickup), unless the hero lies dead. A
// slot chosen by a key or the wheel thus counts for the blow of the same
// frame.
void KeepHeroGearCurrent(SessionState& state);

// The hero's chosen look (skin, hair, eyes...) on the body of the race he
// is drawn as: in third person, in his shadow and in his first-person
// hands. Again after a change of race.
void DressHeroModel(SessionState& state);

// The respawn: full health, a short grace against blows, full breath.
void ReviveHeroVitals(SessionState& state);

}  // namespace game
