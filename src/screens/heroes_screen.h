#pragma once

// The heroes screen: the saved heroes in a list beside a turning figure of
// the selected one, where the player chooses the active hero, makes a new
// one (hero_form.h) or deletes one. Choosing a hero only makes it active:
// the menu loop shows the main menu again.

#include <cstdint>
#include <string>

#include "screens/hero_screen_state.h"

namespace game {

struct UiBatch;
struct GlyphFont;

HeroesLayout LayoutHeroesScreen(const UiBatch& batch, float width, float height);

// The state on opening: the hero list read, the active hero selected, the
// form on its first race, the creation form at once when there is no hero.
void OpenHeroesScreen(HeroesScreen& screen, const HeroScreenContext& ctx);

// One frame after the events were pumped: the figure turns, then the mode
// takes the input. True when the screen is done (`screen.result` holds the
// outcome).
bool UpdateHeroesScreen(HeroesScreen& screen, const HeroScreenContext& ctx, const HeroFrameInput& input,
                        const HeroesLayout& layout, float dt);

// Hero `index` becomes the result unless it fell in hardcore.
void ChooseHero(HeroesScreen& screen, int32_t index);

// Moves the hero's file to the desktop trash and reads the list again; a
// failure leaves the file and the list and says why in the status message.
void DeleteHero(HeroesScreen& screen, const HeroScreenContext& ctx, int32_t index);

// The second line of a hero row: "Nv. 3 · Elfo Silvano · Piel: Pálida ·
// Normal"; for a hero whose file cannot be read, "Dañado: no se puede abrir
// (why)".
std::string HeroRowDetail(const HeroEntry& entry, const ModelRegistry* models);

// The two passes around the figure, into the emptied menu batch.
void DrawHeroesUnderFigure(const HeroesScreen& screen, UiBatch& batch, const GlyphFont& font,
                           const HeroesLayout& layout);
void DrawHeroesOverFigure(const HeroesScreen& screen, const HeroScreenContext& ctx, UiBatch& batch,
                          const HeroesLayout& layout, float mouseX, float mouseY);

// The screen's own loop, until the player chooses a hero, leaves, or closes
// the window.
HeroesScreenResult RunHeroesScreen(const HeroScreenContext& ctx);

// The menu loop's door: the context built from the application's content.
HeroesScreenResult RunHeroesScreenFor(ScreenContext& screen, AppContext& app, const std::string& heroName,
                                      const std::string& notice);

}  // namespace game
