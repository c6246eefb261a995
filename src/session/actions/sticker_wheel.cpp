/*
 * Turns holding and releasing the sticker key into a chat line. RunStickerWheel decides whether
 * the wheel may be open, StepStickerWheel opens or closes it and names the sticker to send, and
 * the pointer and page functions change the same StickerWheel in between. The pick is made from
 * the page and pointer offset at the moment of closing.
 */
#include "session/actions/sticker_wheel.h"

#include <cmath>

#include "app/context.h"
#include "app/key_bindings.h"
#include "app/shell.h"
#include "app/window.h"
#include "session/events/chat_events.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr int kStickerKeySlot = KeyActionIndex("stickers");

}  // namespace

void LoadSessionStickers(SessionState& s) {
  SessionStickers& st = s.stickers;
  // Emptied first, so loading again leaves no duplicate ids in the chat.
  s.events.stickers.clear();
  const std::wstring mods = s.app.shell ? s.app.shell->modsFolder : std::wstring();
  if (mods.empty())
    st.set.clear();
  else
    LoadStickers(st.set, mods, s.problems);
  for (const Sticker& sticker : st.set) s.events.stickers.push_back(sticker.id);
}

int32_t StepStickerWheel(SessionStickers& st, bool wanted, float dt) {
  StickerWheel& wheel = st.wheel;
  int32_t sent = -1;
  if (wanted && wheel.open == 0) {
    wheel.open = 1;
    wheel.offsetX = wheel.offsetY = 0.0f;  // the page stays where it was left
  } else if (!wanted && wheel.open != 0) {
    wheel.open = 0;
    const int32_t picked =
        RadialMenuPick(wheel.page, static_cast<uint32_t>(st.set.size()), wheel.offsetX, wheel.offsetY);
    // A pick made during the cooldown is dropped, not kept for later.
    if (picked >= 0 && !(st.cooldown > 0.0f)) {
      sent = picked;
      st.cooldown = kStickerSendPause;
    }
  }
  // Also runs in the frame of sending: with a `dt` of 0.1 the pause of 1.5 stands at 1.4 on
  // return.
  if (st.cooldown > 0.0f) st.cooldown -= dt;
  return sent;
}

bool MoveStickerPointer(StickerWheel& wheel, float dx, float dy) {
  if (wheel.open == 0) return false;
  wheel.offsetX += dx;
  wheel.offsetY += dy;
  const float length = std::sqrt(wheel.offsetX * wheel.offsetX + wheel.offsetY * wheel.offsetY);
  // Scaling both parts by one factor keeps the direction. An offset of (210, 280) is 350 long, so
  // the factor is 0.4 and it becomes (84, 112), which is 140 long.
  if (length > kStickerPointerReach) {
    wheel.offsetX *= kStickerPointerReach / length;
    wheel.offsetY *= kStickerPointerReach / length;
  }
  return true;
}

bool TurnStickerPage(StickerWheel& wheel, uint32_t count, float w) {
  if (wheel.open == 0) return false;
  if (w == 0.0f) return true;
  const uint32_t pages = StickerPageCount(count);
  const uint32_t step = w < 0.0f ? 1u : pages - 1u;  // down: the next page; up: the one before
  // Going back adds `pages - 1` because the page is unsigned. With 3 pages, up from page 0 gives
  // (0 + 2) % 3 = 2, and down from page 2 gives 0. The inner remainder brings a page left over
  // from a larger set into range.
  wheel.page = (wheel.page % pages + step) % pages;
  return true;
}

void RunStickerWheel(SessionState& s, PlatformWindow& window) {
  SessionStickers& st = s.stickers;
  // Opening the chat puts the wheel away without sending anything.
  if (s.events.chatOpen) st.wheel.open = 0;
  const bool held = !window.inputTaken && KeyHeld(window, BoundKey(s, kStickerKeySlot));
  const bool free = !st.set.empty() && !s.flags.menuOpen && !s.panels.uiOpen && !s.events.chatOpen && !s.flags.dead &&
                    s.app.server == nullptr;
  const int32_t sent = StepStickerWheel(st, held && free, s.time.frameDtF);
  if (sent >= 0) BroadcastChatLine(s.events, 1, st.set[static_cast<size_t>(sent)].id, s.heroName);
}

}  // namespace game
