#pragma once

// Text and boxes as the panels over the game draw them: shadowed text at a
// scale, its width, text shortened with two dots, a filled and framed box,
// and a label centred in a box.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "screens/crafting_panel.h"

namespace game {

struct PanelPainter {
  UiBatch& batch;
  float lh;  // the batch's line height

  void Text(std::string_view text, uint32_t colour, float x, float y, float scale = 1.0f) const {
    const std::string s(text);
    batch.DrawTextShadowed(s.c_str(), colour, x, y, scale);
  }
  float Width(std::string_view text, float scale = 1.0f) const {
    const std::string s(text);
    return batch.MeasureText(s.c_str(), scale);
  }
  std::string Fit(std::string_view text, float width, float scale = 1.0f) const {
    return FitTextWithEllipsis(batch, text, width, "..", scale);
  }
  void Box(const Rect& r, uint32_t fill, uint32_t frame, float thickness) const {
    batch.FillRect(fill, r.x, r.y, r.w, r.h);
    batch.DrawFrameChecked(frame, r.x, r.y, r.w, r.h, thickness);
  }
  // Centred across the box, and down it for a line of that scale.
  void Centred(std::string_view text, uint32_t colour, const Rect& r, float scale = 1.0f) const {
    Text(text, colour, r.x + (r.w - Width(text, scale)) / 2.0f, r.y + (r.h - scale * lh) / 2.0f, scale);
  }
};

}  // namespace game
