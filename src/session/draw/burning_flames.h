#pragma once

// Flames over whatever burns: creatures and horde units within 64 blocks of
// the eye, and the hero when he is seen from behind. Each flame is a mote
// anchor of the local effects system, drawn and consumed with its boxes.

#include <vector>

#include "content/creature_defs/creature_type.h"
#include "core/vector.h"
#include "effects/effects_system.h"

namespace game {

struct SessionState;
struct CreatureSystem;

// The flames of the burning creatures (size max(0.28, 0.32 × body)) and
// horde units (max(0.28, 0.22 × body)), 1.1 body heights up plus a quarter
// block; creatures without a type are left out.
void AddCreatureFlames(const CreatureSystem& creatures, const std::vector<CreatureType>& types, const Vector3& camera,
                       std::vector<MoteAnchor>& out);

// The frame's flames, the hero's last (0.6 over his eye, 0.45 big) while
// he burns and the view is third person.
void AddBurningFlames(SessionState& state);

}  // namespace game
