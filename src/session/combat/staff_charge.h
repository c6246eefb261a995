#pragma once

// A staff's charged spell: the right button gathers it at the staff's tip
// for up to 1.2 s and lets it go on release. A charge below 0.2 only
// sparks; any other flashes and, with the mana for it, casts the spell
// with the charge it reached.

#include "session/combat/attack_numbers.h"

namespace game {

struct SessionState;
struct ItemDef;

// Once per frame; `gathering`: the hero has world input, the right button
// is down and no panel holds the pointer.
void RunStaffCharge(SessionState& state, const ItemDef* held, const Aim& aim, bool gathering);

}  // namespace game
