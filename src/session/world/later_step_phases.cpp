#include "session/world/later_step_phases.h"

#include "session/session_state.h"
#include "session/world/effects_step.h"
#include "session/world/ground_items_step.h"
#include "session/world/session_creatures.h"

namespace game {

void StepVitals(SessionState&) {}
void StepCreaturesAndPets(SessionState& s) { StepCreatures(s); }
void FillExploredMap(SessionState&) {}
void StepUniquesAndBosses(SessionState&) {}
void StepSecondHalf(SessionState& s) {
  StepGroundItems(s);
  StepEffects(s);
}

}  // namespace game
