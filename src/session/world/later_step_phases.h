#pragma once

// The parts of a fixed step whose systems come later, called at their
// places by RunOneStep and empty until those systems fill them:
//   StepCreaturesAndPets  creature AI, the pet's arrival and step, luring
//   FillExploredMap       two columns per 0.1 s into the explored map
//   StepUniquesAndBosses  the Cosmic Storm, unique awakenings, boss fights

namespace game {

struct SessionState;

void StepCreaturesAndPets(SessionState& state);
void FillExploredMap(SessionState& state);
void StepUniquesAndBosses(SessionState& state);

}  // namespace game
