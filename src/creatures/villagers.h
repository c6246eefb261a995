#pragma once

// The days of villagers and the rounds of city guards, as steps of the
// walker: a villager goes home through its doors at night or when a fight
// breaks out near it, spends the day near its spot outside, and comes when
// the player calls it; a guard paces a line from its post and back.

#include "creatures/creature_system.h"

namespace game {

enum class VillagerIntent : uint8_t {
  Directed,  // a move order, flight or chase of the walker holds
  Routine,   // the routine chose where to go this step
  Leisure,   // near its day spot: it wanders, follows or patrols like others
};

// Daytime is [6, 20).
bool IsVillageDaytime(float hour);

// Out of the house for the day: its day spot lies no farther from its home
// than the villager does (with 0.3 to spare). Only such a villager goes
// shopping.
bool VillagerOutAtDaySpot(const Creature& villager);

// One step of a villager's routine; `sprint` is set while it runs home in
// alarm. Chooses heading, wantsToMove and the wander timer only.
VillagerIntent StepVillager(CreatureSystem& system, Creature& villager, bool busy, bool& sprint);

// One step of a guard's round between its post and its patrol point.
void StepGuardPatrol(CreatureSystem& system, Creature& guard, const World& world, const Vector3& post);

}  // namespace game
