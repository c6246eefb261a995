#pragma once

// The right panel of the heroes screen: the hero as a posed figure on a
// pedestal, turning by itself or dragged with the mouse, and under it the
// selected hero's details.

#include <cstdint>
#include <string>
#include <vector>

#include "screens/hero_screen_state.h"

namespace game {

struct UiBatch;
struct CreatureType;

// The short text of a hero's look: the first option whose choice is not the
// default, as "option: choice"; "aspecto original" otherwise.
std::string DescribeAppearance(const CreatureType* type, const std::vector<uint8_t>& choices);

// The top of the pedestal in the screen's current mode.
float PedestalTop(const HeroesScreen& screen, const HeroesLayout& layout);

// Dragging inside the panel (or a drag already going) turns the figure with
// the mouse; otherwise it turns slowly by itself.
void TurnHeroPreview(HeroPreview& preview, const HeroesLayout& layout, float mouseX, bool held, float dt);

// The pedestal, under the figure.
void DrawHeroPedestal(const HeroesScreen& screen, UiBatch& batch, const HeroesLayout& layout);
// Poses and draws the figure through the device, between the two passes.
void DrawHeroFigure(HeroesScreen& screen, const HeroScreenContext& ctx, IRenderDevice* device,
                    const HeroesLayout& layout, float dt);
// The captions and, in list mode, the selected hero's details.
void DrawHeroPreviewTexts(const HeroesScreen& screen, const HeroScreenContext& ctx, UiBatch& batch,
                          const HeroesLayout& layout);

}  // namespace game
