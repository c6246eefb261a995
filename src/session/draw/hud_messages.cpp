#include "session/draw/hud_messages.h"

#include <algorithm>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/translate.h"
#include "app/ui/widgets.h"

namespace game {

void DrawHudMessages(const HudFrame& f, std::vector<HudMessage>& messages, bool bannerShowing, float below,
                     float clearOf) {
  for (HudMessage& m : messages) m.secondsLeft -= f.frameDt;
  std::erase_if(messages, [](const HudMessage& m) { return m.secondsLeft <= 0.0f; });
  if (f.batch == nullptr) return;
  UiBatch& batch = *f.batch;
  constexpr float kScale = 1.3f;
  const float step = kScale * f.lineHeight;
  // A message stays centred; one wider than the room between the margins
  // (beside a panel at the left, as wide on the right) breaks into lines
  // within it rather than lose its end past the screen's edge.
  const float margin = std::max(24.0f, clearOf + 12.0f);
  const float room = std::max(f.uiWidth - 2.0f * margin, 8.0f * batch.glyphWidth * kScale);
  float y = std::max(0.37f * f.uiHeight + (bannerShowing ? 60.0f : 0.0f), below > 0.0f ? below + 16.0f : 0.0f);
  for (const HudMessage& m : messages) {
    const uint32_t a = static_cast<uint32_t>(255.0f * std::min(1.0f, m.secondsLeft / 0.8f));
    std::vector<std::string> lines{UiTr(m.text)};
    if (batch.MeasureText(lines.front().c_str(), kScale) > room)
      lines = BreakLines(batch, lines.front(), room / kScale);
    float t = 0.0f;
    for (const std::string& line : lines) t = std::max(t, batch.MeasureText(line.c_str(), kScale));
    const float x = (f.uiWidth - t) / 2.0f;
    const float height = static_cast<float>(lines.size()) * step;
    batch.FillRect((static_cast<uint32_t>(0.8f * static_cast<float>(a)) << 24) | 0x16100cu, x - 12.0f, y - 5.0f,
                   t + 24.0f, height + 10.0f);
    float lineY = y;
    for (const std::string& line : lines) {
      // Shadowed like every HUD text, so the pale letters keep their edge
      // over a bright sky; the shadow fades out with the message.
      batch.DrawText(line.c_str(), std::min(a, kTextShadowColour >> 24) << 24, x + 1.0f, lineY + 1.0f, kScale);
      batch.DrawText(line.c_str(), (a << 24) | 0x96e6ffu, x, lineY, kScale);
      lineY += step;
    }
    y += height + 14.0f;
  }
}

}  // namespace game
