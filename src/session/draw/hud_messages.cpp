#include "session/draw/hud_messages.h"

#include <algorithm>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"

namespace game {

void DrawHudMessages(const HudFrame& f, std::vector<HudMessage>& messages, bool bannerShowing, float below) {
  for (HudMessage& m : messages) m.secondsLeft -= f.frameDt;
  std::erase_if(messages, [](const HudMessage& m) { return m.secondsLeft <= 0.0f; });
  if (f.batch == nullptr) return;
  UiBatch& batch = *f.batch;
  constexpr float kScale = 1.3f;
  float y = std::max(0.37f * f.uiHeight + (bannerShowing ? 60.0f : 0.0f), below > 0.0f ? below + 16.0f : 0.0f);
  for (const HudMessage& m : messages) {
    const uint32_t a = static_cast<uint32_t>(255.0f * std::min(1.0f, m.secondsLeft / 0.8f));
    const std::string text = FitTextWithEllipsis(batch, m.text, f.uiWidth - 48.0f, "...", kScale);
    const float t = batch.MeasureText(text.c_str(), kScale);
    const float x = (f.uiWidth - t) / 2.0f;
    batch.FillRect((static_cast<uint32_t>(0.8f * static_cast<float>(a)) << 24) | 0x16100cu, x - 12.0f, y - 5.0f,
                   t + 24.0f, kScale * f.lineHeight + 10.0f);
    // Shadowed like every HUD text, so the pale letters keep their edge
    // over a bright sky; the shadow fades out with the message.
    batch.DrawText(text.c_str(), std::min(a, kTextShadowColour >> 24) << 24, x + 1.0f, y + 1.0f, kScale);
    batch.DrawText(text.c_str(), (a << 24) | 0x96e6ffu, x, y, kScale);
    y += kScale * f.lineHeight + 14.0f;
  }
}

}  // namespace game
