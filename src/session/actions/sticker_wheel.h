#pragma once

// The sticker wheel in the frame's key actions: held, the sticker key shows
// the wheel; the mouse points at a sticker and its wheel turns the page;
// letting the key go sends the sticker pointed at as a chat line of the
// hero, at most one every 1.5 seconds.

#include <cstdint>
#include <string>
#include <vector>

#include "screens/stickers.h"

namespace game {

class PlatformWindow;
struct SessionState;

inline constexpr float kStickerSendPause = 1.5f;       // seconds between two sent stickers
inline constexpr float kStickerPointerReach = 140.0f;  // the pointer's longest offset in the wheel

struct SessionStickers {
  std::vector<Sticker> set;  // the catalogue, read at the session's start
  StickerWheel wheel;
  float cooldown = 0.0f;  // seconds before the next sticker may be sent
};

// Reads the catalogue from the mods folder; its messages go to the
// session's problem list. The chat then knows the stickers by id.
void LoadSessionStickers(SessionState& state);

// One frame of the wheel: it opens while `wanted` (the key held and nothing
// in the way) and, when it closes, returns the sticker to send, or -1 when
// the pointer picked none or the last one was sent too recently. The
// cooldown then runs down by `dt`.
int32_t StepStickerWheel(SessionStickers& stickers, bool wanted, float dt);

// The frame's mouse movement moves the open wheel's pointer, at most 140
// from the centre. False while the wheel is closed (the camera turns then).
bool MoveStickerPointer(StickerWheel& wheel, float dx, float dy);

// A wheel notch turns the open wheel's page, up to the one before, down to
// the next, round at both ends. False while the wheel is closed.
bool TurnStickerPage(StickerWheel& wheel, uint32_t count, float w);

// The key action: opens, closes and sends.
void RunStickerWheel(SessionState& state, PlatformWindow& window);

}  // namespace game
