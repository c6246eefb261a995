/*
 * Points each door at a static do-nothing object, shared by all StepSystems instances and alive
 * until program exit, so no pointer starts out null.
 */
#include "session/world/step_doors.h"

namespace game {

StepSystems::StepSystems() {
  static AmbientLifeStep noLife;
  static CompanionStep noCompanion;
  static EffectsStep noEffects;
  static DebrisStep noDebris;
  static CreatureEventsStep noCreatureEvents;
  static UniquesStep noUniques;
  static LanStep noLan;
  life = &noLife;
  companion = &noCompanion;
  effects = &noEffects;
  debris = &noDebris;
  creatureEvents = &noCreatureEvents;
  uniques = &noUniques;
  lan = &noLan;
}

}  // namespace game
