#pragma once

// The creation form of the heroes screen: a name, a race, a colour for each
// appearance option of that race and a difficulty whose death rule the form
// spells out. Saving writes the hero's file with the starting kit.

#include <cstdint>
#include <vector>

#include "screens/hero_screen_state.h"

namespace game {

struct UiBatch;
struct AppearanceOption;

// The appearance options of the race at the form's index (the first race's
// past the list; none without races).
const std::vector<AppearanceOption>& FormAppearanceOptions(const HeroForm& form, const ModelRegistry* models);
// One first choice per option of the form's race; the keyboard on row 0.
void ResetFormAppearance(HeroForm& form, const ModelRegistry* models);
// Steps the option's choice through its colours, wrapping.
void CycleFormAppearance(HeroForm& form, const ModelRegistry* models, uint32_t option, int32_t step);

// The form's state when the screen opens: on the human race (else the first).
void InitHeroForm(HeroForm& form, const ModelRegistry* models);
// "Crear nuevo héroe": a fresh name and appearance, the keyboard on the name.
void OpenHeroForm(HeroesScreen& screen, const HeroScreenContext& ctx);

// One frame of the form's keys, clicks and buttons.
void UpdateHeroForm(HeroesScreen& screen, const HeroScreenContext& ctx, const HeroFrameInput& input,
                    const HeroesLayout& layout);

// Writes the new hero. A name already taken by a hero file is refused, so
// that no hero is ever overwritten by a new one.
bool SaveNewHero(HeroesScreen& screen, const HeroScreenContext& ctx);

// The form into the second pass.
void DrawHeroForm(const HeroesScreen& screen, const HeroScreenContext& ctx, UiBatch& batch, const HeroesLayout& layout,
                  float mouseX, float mouseY);

}  // namespace game
