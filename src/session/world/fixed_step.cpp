#include "session/world/fixed_step.h"

#include "session/session_state.h"
#include "session/world/later_step_phases.h"
#include "session/world/step_second_half.h"
#include "session/world/step_sounds.h"
#include "session/world/vitals_step.h"

namespace game {

void PrepareSteps(SessionState& s) { s.sounds.strideLength = s.input.sprintHeld ? 2.3f : 1.7f; }

void RunOneStep(SessionState& s) {
  MoveHero(s);                       // 1
  RunStepSounds(s);                  // 2 to 7
  if (!s.flags.dead) StepVitals(s);  // 8
  StepCreaturesAndPets(s);           // 9 to 14
  FillExploredMap(s);                // 15
  StepUniquesAndBosses(s);           // 16, 17
  StepSecondHalf(s);
}

}  // namespace game
