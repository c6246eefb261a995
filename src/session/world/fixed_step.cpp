#include "session/world/fixed_step.h"

#include "session/session_state.h"
#include "session/world/bosses_step.h"
#include "session/world/map_exploration.h"
#include "session/world/pets_step.h"
#include "session/world/session_creatures.h"
#include "session/world/step_second_half.h"
#include "session/world/step_sounds.h"
#include "session/world/uniques_step.h"
#include "session/world/vitals_step.h"

namespace game {

namespace {

// 9 to 14. Creature AI, the pet's arrival and step, luring.
void StepCreaturesAndPets(SessionState& s) {
  StepCreatures(s);
  StepPets(s);
}

// 15. The explored map grows around the hero.
void FillExploredMap(SessionState& s) {
  if (!s.world.world) return;
  const Vector3& hero = s.hero.body.position;
  StepMapExploration(s.sounds.mapFillTimer, s.saving.map, *s.world.world, hero.x, hero.z);
}

// 16, 17. The Cosmic Storm and unique awakenings, then the boss fights.
void StepUniquesAndBosses(SessionState& s) {
  StepUniques(s);
  StepBossFights(s);
}

}  // namespace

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
