/*
 * Draws a framed box whose height follows the number of entries, with the title on top and, for
 * each entry, its text and an indented hint.
 */
#include "screens/guide_panel.h"

#include "app/ui/batch.h"

namespace game {

namespace {

constexpr uint32_t kFill = 0xaa140f0cu;
constexpr uint32_t kLit = 0xff00ff7cu;
constexpr uint32_t kFrame = 0xe6988878u;
constexpr uint32_t kHint = 0xffafa096u;

}  // namespace

void DrawGuidePanel(UiBatch& batch, float hudWidth, float top, std::string_view title,
                    const std::vector<GuideLine>& lines, bool flash) {
  if (lines.empty()) return;
  const float h = batch.LineHeight();
  const float left = GuidePanelLeft(hudWidth);
  // An entry takes 1.85 line heights, the same step y makes in the loop: three entries at a line
  // height of 16 give 88.8 + 14.4 + 14 = 117.2.
  const float height = static_cast<float>(lines.size()) * 1.85f * h + 0.9f * h + 14.0f;
  batch.FillRect(kFill, left, top, 330.0f, height);
  batch.DrawFrameChecked(flash ? kLit : kFrame, left, top, 330.0f, height, 1.0f);
  const std::string head(title);
  batch.DrawTextShadowed(head.c_str(), kLit, left + 8.0f, top + 5.0f, 0.85f);
  float y = top + 8.0f + 0.9f * h;
  for (const GuideLine& line : lines) {
    batch.DrawTextShadowed(line.text.c_str(), 0xffffffffu, left + 8.0f, y, 0.9f);
    batch.DrawTextShadowed(line.hint.c_str(), kHint, left + 20.0f, y + 0.9f * h, 0.8f);
    y += 1.85f * h;
  }
}

}  // namespace game
