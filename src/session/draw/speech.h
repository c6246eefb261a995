#pragma once

// What the players said and showed, over their heads: the speech bubbles
// (six seconds of text), the sticker pops (3.2 seconds of a sticker), the
// hero's own pops in the middle of the screen while his head is out of
// sight, and the sticker wheel while its key is held.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/vector.h"
#include "session/events/events_state.h"

namespace game {

struct UiBatch;
struct HudFrame;
struct SessionState;
class SessionLanDoor;

// The head of a player by slot; false when that player is not to be seen.
using SpeakerLookup = std::function<bool(const uint32_t& slot, Vector3& head)>;

// Where the players' heads are. The hero's own head counts only in the
// third-person view and never on the server's console.
struct SpeakerPoints {
  uint32_t ownSlot = 0;
  bool ownShown = false;
  Vector3 ownHead;                      // the hero's feet raised by his height + 0.35
  const SessionLanDoor* lan = nullptr;  // the other slots' feet; null alone
};

SpeakerPoints SpeakerPointsOf(const SessionState& state);
bool SpeakerPoint(const SpeakerPoints& points, uint32_t slot, Vector3& head);

// Every bubble over the head its slot has, fading in, out and with the
// distance, its text wrapped at 300 units.
void DrawSpeechBubble(const std::vector<SpeechBubble>& bubbles, UiBatch& batch, const float viewProjection[16],
                      const Vector3& camera, const SpeakerLookup& findHead, float screenWidth, float screenHeight);

// A pop's scale at that distance from the camera: 2 up to 10 blocks, then
// 20 / distance but at least 1; 0 beyond 40 (not drawn).
float StickerPopScale(float distance);

// The bubbles, then the pops over the world and the hero's own on screen.
void DrawSessionSpeech(const SessionState& state, const HudFrame& frame);
// The wheel while it is open.
void DrawSessionStickerWheel(const SessionState& state, const HudFrame& frame);

}  // namespace game
