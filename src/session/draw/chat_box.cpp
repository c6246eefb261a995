/*
 * Lays the chat out from its bottom edge upwards, afresh on every call and with nothing kept
 * between frames. DrawSessionChat passes the session's log, typed text and clock to
 * ChatInput::Draw. If the chat is open, the input box is drawn first, because its top edge is
 * where the log has to start. The log is then walked from its last entry backwards, and a cursor
 * climbs by the wrapped height of each entry.
 */
#include "session/draw/chat_box.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "core/translation.h"
#include "session/draw/hud_frame.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr uint32_t kBoxFill = 0xd70e0808u;
constexpr uint32_t kBoxFrame = 0xdc967878u;
constexpr uint32_t kChatHintColour = 0xff968882u;
constexpr uint32_t kNamedText = 0xf5f0f0u;
constexpr uint32_t kSystemText = 0xc3b4b4u;

void DropFirstCharacter(std::string& text) {
  // In UTF-8 a continuation byte has the form 10xxxxxx, so these go together with the lead byte: a
  // two-byte "é" is erased whole and never leaves half a character to be measured or drawn.
  size_t n = text.empty() ? 0 : 1;
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0u) == 0x80u) ++n;
  text.erase(0, n);
}

// Draws the open box; returns its top.
float DrawInputBox(UiBatch& ui, const std::string& input, float bottom, float width, float time) {
  const float lineHeight = ui.LineHeight();
  const float height = lineHeight + 10.0f;
  const float top = bottom - height;
  if (width > 0.0f && height > 0.0f) {
    ui.FillRect(kBoxFill, 10.0f, top, width, height);
    ui.DrawFrame(kBoxFrame, 10.0f, top, width, height, 1.0f);
  }
  // Long input loses characters at its front, so the end being typed stays in sight. The test for
  // empty text ends the loop even if the width is below 24.
  std::string visible = input;
  while (!visible.empty() && ui.MeasureText(visible.c_str(), 1.0f) > width - 24.0f) DropFirstCharacter(visible);
  ui.DrawTextShadowed(visible.c_str(), 0xffffffffu, 16.0f, top + 5.0f, 1.0f);
  if (input.empty()) {
    const std::string hint = Tr("Escribe un mensaje · Esc: cancelar");
    const float hintWidth = ui.MeasureText(hint.c_str(), 1.0f);
    // The hint only ever shrinks: with 406 units of room, a hint 812 wide is drawn at 0.5. The
    // test against 1 keeps a zero width out of the division.
    const float scale = hintWidth > 1.0f ? std::min(1.0f, (width - 24.0f) / hintWidth) : 1.0f;
    ui.DrawTextShadowed(hint.c_str(), kChatHintColour, 22.0f, top + 5.0f, scale);
  }
  if (std::fmod(time, 1.0f) < 0.55f)
    ui.FillRect(0xffffffffu, ui.MeasureText(visible.c_str(), 1.0f) + 17.0f, top + 4.0f, 2.0f, lineHeight + 1.0f);
  return top;
}

}  // namespace

void DrawSessionChat(const SessionState& s, const HudFrame& f) {
  if (f.batch == nullptr) return;
  const SessionEvents& e = s.events;
  // The remainder is taken in double before narrowing to float, so the fraction of a second stays
  // exact in long sessions. As 1000 is a whole number of seconds, the blink does not jump at the
  // wrap.
  ChatInput::Draw(e.chatLog, *f.batch, e.chatOpen, e.chatText, ChatBoxBottom(f.uiHeight), ChatBoxWidth(f.uiWidth),
                  static_cast<float>(std::fmod(s.time.sessionSeconds, 1000.0)));
}

float ChatBoxBottom(float hudHeight) { return hudHeight - 112.0f; }
float ChatBoxWidth(float hudWidth) { return std::min(0.36f * hudWidth, 430.0f); }

void ChatInput::Draw(const std::vector<ChatLine>& log, UiBatch& ui, bool open, const std::string& input, float bottom,
                     float width, float time) {
  const float lineHeight = ui.LineHeight();
  float cursor = bottom;
  size_t limit = 8;
  if (open) {
    cursor = DrawInputBox(ui, input, bottom, width, time) - 4.0f;
    limit = 14;
  }
  size_t drawn = 0;
  for (auto it = log.rbegin(); it != log.rend() && drawn < limit; ++it, ++drawn) {
    const ChatLine& entry = *it;
    uint32_t alpha = 255;
    float factor = 1.0f;
    if (!open) {
      // Leaving the loop here counts on older entries lying nearer the front of the log.
      if (entry.age >= 10.0f) break;
      if (entry.age > 9.0f) {
        // At age 9.5 the factor is 0.5, giving a text alpha of 127 and a background alpha of 70.
        alpha = static_cast<uint32_t>(static_cast<int32_t>((10.0f - entry.age) * 255.0f));
        factor = 10.0f - entry.age;
      }
    }
    const bool named = !entry.name.empty();
    // What players typed is measured and drawn as typed, never taken for an
    // interface text.
    std::optional<ScopedNoTranslation> asTyped;
    if (named) asTyped.emplace();
    const std::string prefix = named ? "<" + entry.name + "> " : std::string();
    const float prefixWidth = named ? ui.MeasureText(prefix.c_str(), 1.0f) : 0.0f;
    const std::vector<std::string> lines = WrapWords(ui, entry.text, width - 12.0f - prefixWidth);
    // An entry that wraps to no lines still takes the height of one.
    const float h = static_cast<float>(std::max<size_t>(lines.size(), 1)) * lineHeight;
    cursor -= h + 4.0f;
    const float top = cursor;
    if (width > 0.0f && h + 4.0f > 0.0f) {
      const uint32_t background = static_cast<uint32_t>(static_cast<int32_t>(factor * 140.0f)) << 24 | 0x0e0808u;
      ui.PushQuad(background, 10.0f, top, width, h + 4.0f, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
    }
    if (named) ui.DrawTextShadowed(prefix.c_str(), (entry.colour & 0xffffffu) | alpha << 24, 16.0f, top + 2.0f, 1.0f);
    const uint32_t textColour = alpha << 24 | (named ? kNamedText : kSystemText);
    float y = top + 2.0f;
    for (const std::string& line : lines) {
      ui.DrawTextShadowed(line.c_str(), textColour, 16.0f + prefixWidth, y, 1.0f);
      y += lineHeight;
    }
  }
}

}  // namespace game
