#pragma once

// The guide's small panel at the right of the HUD: a title with the count
// of steps done, then each open step with its progress and, under it, a
// hint.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct UiBatch;

struct GuideLine {
  std::string text;  // "- Tala un árbol (2/4)"
  std::string hint;
};

// Where the panel's top is when nothing else stands at the right of the HUD
// that low.
constexpr float kGuidePanelTop = 290.0f;

// The panel's left edge on a HUD `hudWidth` wide.
inline float GuidePanelLeft(float hudWidth) { return hudWidth - 342.0f; }

// `hudWidth` and `top` in the HUD's units; `flash` lights the frame after a
// step.
void DrawGuidePanel(UiBatch& batch, float hudWidth, float top, std::string_view title,
                    const std::vector<GuideLine>& lines, bool flash);

}  // namespace game
