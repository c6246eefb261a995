/*
 * Draws what players said and showed over their heads. SpeakerPointsOf gathers where the heads can
 * be found, and SpeakerPoint then answers for one slot at a time. Bubbles and pops take the same
 * path: find the head, give up beyond a distance, project the point to the screen, draw. The
 * session state is only read here; its bubbles and pops are aged and removed by the chat events.
 * In the first person the hero has no head point, so DrawSessionSpeech puts his pops at a fixed
 * place on the screen.
 */
#include "session/draw/speech.h"

#include <algorithm>
#include <cmath>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "app/ui/draw.h"
#include "core/translation.h"
#include "core/vector_math.h"
#include "session/draw/chat_box.h"
#include "session/draw/hud_frame.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr float kBubbleReach = 28.0f;
constexpr float kBubbleTextWidth = 300.0f;
constexpr float kPopReach = 40.0f;
constexpr float kPopOverBubble = 1.3f;  // a pop sits above its speaker's bubble
constexpr uint32_t kBubbleFill = 0xE8F6FAu;
constexpr uint32_t kBubbleFrame = 0x283A46u;
constexpr uint32_t kBubbleText = 0x162028u;

// Fades in over the first 0.16 s and out over the last 0.5 s.
float AgeFactor(const SpeechBubble& b) {
  return std::min({(b.seconds - b.secondsLeft) / 0.2f + 0.2f, 2.0f * b.secondsLeft, 1.0f});
}

// Full strength up to 18, falling to 0.4 at 24 and level from there: at 21, f is 0.3 and the
// result 0.7. DrawSpeechBubble stops at 28, so a distant bubble disappears from 0.4 rather than
// fading to nothing.
float DistanceFactor(float d) {
  const float f = (d - 18.0f) / 10.0f;
  if (f < 0.0f) return 1.0f;
  return f <= 0.6f ? 1.0f - f : 0.4f;
}

void DrawOneBubble(const SpeechBubble& b, UiBatch& batch, float sx, float sy, float d, float screenWidth) {
  const float shown = AgeFactor(b) * DistanceFactor(d);
  // The product can be zero or negative for a spent bubble, and converting a negative float to an
  // unsigned integer is undefined, hence the test first.
  const uint32_t alpha = shown > 0.0f ? static_cast<uint32_t>(shown * 255.0f) : 0u;
  const std::vector<std::string> lines = WrapWords(batch, Tr(b.text), kBubbleTextWidth);
  float maxW = 0.0f;
  for (const std::string& line : lines) maxW = std::max(maxW, batch.MeasureText(line.c_str(), 1.0f));
  const float lh = batch.glyphHeight + 2.0f;
  const float bw = maxW + 20.0f;
  const float bh = static_cast<float>(lines.size()) * lh + 12.0f;
  // The right-hand limit is applied last, so a bubble too wide for the screen keeps its right edge
  // in view.
  const float bx = std::min(screenWidth - bw - 4.0f, std::max(4.0f, sx - bw / 2.0f));
  // The bottom edge lies 10 above the projected point, which leaves room for the tail of two
  // 4-high quads, unless the top would rise past 40.
  const float by = std::max(sy - bh - 10.0f, 40.0f);
  const uint32_t panel = static_cast<uint32_t>(static_cast<float>(alpha) * 0.92f) << 24 | kBubbleFill;
  batch.FillRect(panel, bx, by, bw, bh);
  batch.DrawFrame(alpha << 24 | kBubbleFrame, bx, by, bw, bh, 1.5f);
  // The tail stays under the speaker even when a screen edge pushed the bubble aside, but at least
  // 10 inside the bubble's sides.
  const float tx = std::min(bx + bw - 10.0f, std::max(bx + 10.0f, sx));
  batch.PushQuad(panel, tx - 4.0f, by + bh, 8.0f, 4.0f, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
  batch.PushQuad(panel, tx - 2.0f, by + bh + 4.0f, 4.0f, 4.0f, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
  if (!batch.fontLoaded) return;
  for (size_t i = 0; i < lines.size(); ++i)
    batch.DrawText(lines[i].c_str(), alpha << 24 | kBubbleText, bx + 10.0f, by + 6.0f + static_cast<float>(i) * lh,
                   1.0f);
}

bool HasBubble(const std::vector<SpeechBubble>& bubbles, uint32_t slot) {
  return std::any_of(bubbles.begin(), bubbles.end(), [slot](const SpeechBubble& b) { return b.slot == slot; });
}

void DrawWorldPops(const SessionState& s, const HudFrame& f, const SpeakerPoints& points) {
  const Vector3 camera = s.view.camera.Position();
  for (const StickerPop& pop : s.events.stickerPops) {
    Vector3 p;
    if (!SpeakerPoint(points, pop.slot, p)) continue;
    // With the 0.55 added at the projection, such a pop stands 1.85 above the head. The raise
    // comes before the distance is measured, so it counts in the scale too.
    if (HasBubble(s.events.speechBubbles, pop.slot)) p.y += kPopOverBubble;
    const float scale = StickerPopScale(Length(p - camera));
    if (scale <= 0.0f) continue;
    float sx = 0.0f, sy = 0.0f;
    if (!ProjectToScreen(s.view.viewProjection, p.x, p.y + 0.55f, p.z, f.uiWidth, f.uiHeight, sx, sy)) continue;
    DrawStickerPop(*f.batch, s.stickers.set, pop, sx, sy, scale);
  }
}

}  // namespace

SpeakerPoints SpeakerPointsOf(const SessionState& s) {
  SpeakerPoints points;
  const SessionLanDoor* lan = s.events.lan;
  // Without a LAN role ownSlot keeps its default 0, the same slot BroadcastChatLine gives to solo
  // lines, so these still find the hero.
  if (LanRoleOf(lan) != LanRole::None) {
    points.lan = lan;
    points.ownSlot = lan->OwnSlot();
  }
  points.ownShown = s.view.thirdPerson && s.app.server == nullptr;
  const MotionBody& body = s.hero.body;
  points.ownHead = body.position + Vector3{0.0f, body.height + 0.35f, 0.0f};
  return points;
}

// The hero's own slot is settled first, so the LAN is not asked about it. Slots from 8 up, which a
// received message can carry, are refused before the peer table is reached. `head` is written only
// when the result is true.
bool SpeakerPoint(const SpeakerPoints& points, uint32_t slot, Vector3& head) {
  if (slot == points.ownSlot) {
    if (!points.ownShown) return false;
    head = points.ownHead;
    return true;
  }
  Vector3 feet;
  if (points.lan == nullptr || slot >= 8 || !points.lan->PeerFeet(slot, feet)) return false;
  head = feet + Vector3{0.0f, 2.2f, 0.0f};
  return true;
}

void DrawSpeechBubble(const std::vector<SpeechBubble>& bubbles, UiBatch& batch, const float viewProjection[16],
                      const Vector3& camera, const SpeakerLookup& findHead, float screenWidth, float screenHeight) {
  for (const SpeechBubble& b : bubbles) {
    Vector3 head;
    if (!findHead(b.slot, head)) continue;
    const float d = Length(head - camera);
    if (d > kBubbleReach) continue;
    float sx = 0.0f, sy = 0.0f;
    if (!ProjectToScreen(viewProjection, head.x, head.y + 0.5f, head.z, screenWidth, screenHeight, sx, sy)) continue;
    DrawOneBubble(b, batch, sx, sy, d, screenWidth);
  }
}

float StickerPopScale(float distance) {
  if (distance > kPopReach) return 0.0f;
  // Distances up to 10 never reach the division, so zero needs no case of its own. At 16 the scale
  // is 1.25.
  return distance <= 10.0f ? 2.0f : std::max(1.0f, 20.0f / distance);
}

void DrawSessionSpeech(const SessionState& s, const HudFrame& f) {
  if (f.batch == nullptr) return;
  const SpeakerPoints points = SpeakerPointsOf(s);
  {
    // What players typed is drawn as typed, never taken for an interface text.
    const ScopedNoTranslation asTyped;
    DrawSpeechBubble(
        s.events.speechBubbles, *f.batch, s.view.viewProjection, s.view.camera.Position(),
        [&points](const uint32_t& slot, Vector3& head) { return SpeakerPoint(points, slot, head); }, f.uiWidth,
        f.uiHeight);
  }
  DrawWorldPops(s, f, points);
  // In the first person the hero's own head is out of sight: his pops show
  // in the middle of the screen.
  if (s.app.server != nullptr || s.view.thirdPerson) return;
  // This loop runs just when SpeakerPoint refused the hero's slot, so no pop is drawn twice.
  // Rounding down keeps whole units: a height of 721 gives 216.
  for (const StickerPop& pop : s.events.stickerPops)
    if (pop.slot == points.ownSlot)
      DrawStickerPop(*f.batch, s.stickers.set, pop, std::floor(0.5f * f.uiWidth), std::floor(0.3f * f.uiHeight), 2.0f);
}

void DrawSessionStickerWheel(const SessionState& s, const HudFrame& f) {
  if (f.batch == nullptr || s.stickers.wheel.open == 0) return;
  DrawStickerWheel(s.stickers.wheel, *f.batch, s.stickers.set, f.uiWidth, f.uiHeight);
}

}  // namespace game
