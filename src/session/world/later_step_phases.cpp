#include "session/world/later_step_phases.h"

#include "session/session_state.h"
#include "session/world/ground_items_step.h"

namespace game {

void StepVitals(SessionState&) {}
void StepCreaturesAndPets(SessionState&) {}
void FillExploredMap(SessionState&) {}
void StepUniquesAndBosses(SessionState&) {}
void StepSecondHalf(SessionState& s) { StepGroundItems(s); }

}  // namespace game
