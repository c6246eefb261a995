/*
 * Runs creatures before pets and uniques before boss fights, each pair in that fixed order, while
 * FillExploredMap does nothing here.
 */
#include "session/world/later_step_phases.h"

#include "session/session_state.h"
#include "session/world/bosses_step.h"
#include "session/world/pets_step.h"
#include "session/world/session_creatures.h"
#include "session/world/uniques_step.h"

namespace game {

void StepCreaturesAndPets(SessionState& s) {
  StepCreatures(s);
  StepPets(s);
}
void FillExploredMap(SessionState&) {}
void StepUniquesAndBosses(SessionState& s) {
  StepUniques(s);
  StepBossFights(s);
}

}  // namespace game
