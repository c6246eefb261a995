/*
 * Carries chat from its source to what the frame shows. Peers' messages (DeliverChat) and the
 * player's own (BroadcastChatLine) meet in HandleChatLine, which writes the log, the history, the
 * bubbles and the sticker pops, all kept in SessionEvents. RunChatAndLanEvents does the frame's
 * work in order: take arrivals, age what is shown, then check whether a guest still has its host.
 * Text from peers is filtered for display and escaped for the log, two separate treatments of the
 * same bytes.
 */
#include "net/server_console.h"
#include "net/server_setup.h"
#include "session/events/chat_events.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "core/control_chars.h"
#include "core/hash.h"
#include "core/log.h"
#include "session/events/chat_payload.h"
#include "session/session_state.h"

namespace game {

namespace {

constexpr uint32_t kChatNameColours[8] = {0xFFFFC878u, 0xFF8CE68Cu, 0xFF6EBEFFu, 0xFFE696E6u,
                                          0xFF78E6FFu, 0xFFDCE682u, 0xFF9696FFu, 0xFFFFAABEu};

// The character at `i` (a byte that starts none stands for itself) and its
// length in bytes.
uint32_t CharacterAt(std::string_view text, size_t i, size_t& length) {
  // The length handed back is at least 1 even where decoding fails, which is what keeps the
  // callers' `i += n` loops moving. `i` must lie inside the text.
  uint32_t code = 0;
  length = DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()) + i, text.size() - i, code);
  if (length != 0) return code;
  length = 1;
  return static_cast<unsigned char>(text[i]);
}

// What the history shows of a peer's line: its control characters dropped.
std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += n)
    if (!IsControlCharacter(CharacterAt(text, i, n))) out.append(text, i, n);
  return out;
}

// Removes the records whose time ran out by moving the last into their
// place: the order is not kept.
template <typename T, typename Expired>
void RemoveUnordered(std::vector<T>& list, Expired expired) {
  // The index stays put after a removal because the record moved into the gap has not been tested
  // yet: with A expired in A, B, C the list becomes C, B and C is looked at next.
  for (size_t i = 0; i < list.size();) {
    if (expired(list[i])) {
      list[i] = std::move(list.back());
      list.pop_back();
    } else {
      ++i;
    }
  }
}

// False when the catalogue has no sticker of that id.
bool ShowSticker(SessionEvents& e, uint32_t slot, const std::string& id) {
  // The pop stores the position in the catalogue, not the id, so the order of `stickers` must not
  // change while pops are shown.
  const auto found = std::find(e.stickers.begin(), e.stickers.end(), id);
  if (found == e.stickers.end()) return false;
  const auto index = static_cast<uint32_t>(found - e.stickers.begin());
  // Each slot has at most one pop: a new sticker replaces the old one and starts again at age 0.
  for (StickerPop& pop : e.stickerPops) {
    if (pop.slot == slot) {
      pop = {slot, index, 0.0f};
      return true;
    }
  }
  e.stickerPops.push_back({slot, index, 0.0f});
  return true;
}

// One bubble per slot, as with the pops. The remaining and the total time start equal, and
// AgeFactor takes their difference as the bubble's age.
void ShowBubble(SessionEvents& e, uint32_t slot, const std::string& text) {
  for (SpeechBubble& bubble : e.speechBubbles) {
    if (bubble.slot == slot) {
      bubble = {slot, text, kSpeechBubbleSeconds, kSpeechBubbleSeconds};
      return;
    }
  }
  e.speechBubbles.push_back({slot, text, kSpeechBubbleSeconds, kSpeechBubbleSeconds});
}

void DeliverChat(SessionEvents& e) {
  if (e.lan == nullptr) return;
  e.arrivals.clear();
  e.lan->TakeChat(e.arrivals);
  // HandleChatLine must not touch `arrivals`, since its arguments are references into that list.
  for (const ChatArrival& a : e.arrivals) HandleChatLine(e, a.kind, a.slot, a.sender, a.text);
  e.arrivals.clear();
}

void AgeChat(SessionEvents& e, float dt) {
  for (ChatLine& line : e.chatLog) line.age += dt;
  for (SpeechBubble& bubble : e.speechBubbles) bubble.secondsLeft -= dt;
  // A bubble at exactly 0 seconds survives this frame, but AgeFactor makes it fully transparent.
  // History lines only grow older here; their number is limited in HandleChatLine.
  RemoveUnordered(e.speechBubbles, [](const SpeechBubble& b) { return b.secondsLeft < 0.0f; });
  for (StickerPop& pop : e.stickerPops) pop.age += dt;
  RemoveUnordered(e.stickerPops, [](const StickerPop& p) { return p.age >= kStickerPopSeconds; });
}

// A guest that lost its host: refused, it goes back to the menus with the
// reason; otherwise the session runs again and waits for the host.
void WatchHost(SessionState& s) {
  SessionEvents& e = s.events;
  // Set once and not cleared here, so it still holds after the LAN role is gone.
  if (LanRoleOf(e.lan) == LanRole::Guest) e.savesAsGuest = true;
  if (!s.flags.isLanGuest || e.lan == nullptr) return;
  if (e.lan->GuestConnected()) {
    e.wasConnected = true;
    return;
  }
  // A guest that is still joining has not lost anything yet, and a leave already requested must
  // not be logged or requested again on later frames.
  if (!e.wasConnected || s.flags.leaveRequested) return;
  const std::string status = e.lan->StatusText();
  if (e.lan->HostRefused()) {
    Log("LAN: %s", status.c_str());
    s.app.notice = status;
  } else {
    Log("LAN: se perdió al anfitrión (%s); se le espera para volver a entrar", status.c_str());
    s.flags.restartRequested = true;
  }
  s.flags.leaveRequested = true;
}

}  // namespace

// The mask keeps the low three bits of the hash, an index from 0 to 7, so it must change together
// with the size of the table.
uint32_t ChatNameColour(std::string_view name) { return kChatNameColours[Fnv1a32(name) & 7]; }

std::string EscapeForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += n) {
    const uint32_t code = CharacterAt(text, i, n);
    if (!IsControlCharacter(code) && code != '\\') {
      out.append(text, i, n);
      continue;
    }
    // Every byte of the character gets its own escape: a line feed becomes \x0A. A backslash
    // becomes \x5C, so a typed "\x0A" cannot be mistaken for an escaped line feed.
    for (size_t k = i; k < i + n; ++k) {
      // Backslash, x, two digits and the closing NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned char>(text[k]));
      out += escaped;
    }
  }
  return out;
}

void HandleChatLine(SessionEvents& e, uint8_t kind, uint32_t slot, const std::string& name, const std::string& text) {
  const std::string loggedName = EscapeForLog(name);
  const std::string loggedText = EscapeForLog(text);
  if (kind == 1) {
    const bool shownSticker = ShowSticker(e, slot, text);
    Log("Chat: sticker %s de %s", loggedText.c_str(), loggedName.c_str());
    // ShowSticker found the text in the catalogue, so what is printed here equals a known id. An
    // unknown sticker is only logged.
    if (shownSticker && e.consoleServer)
      std::cout << "[sticker] " << server::TerminalSafe(name) << ": " << text << std::endl;
    return;
  }
  const std::string shown = Printable(text);
  // The oldest line goes before the new one is added, so the history holds at most 60.
  if (e.chatLog.size() >= kChatLogLines) e.chatLog.erase(e.chatLog.begin());
  e.chatLog.push_back({Printable(name), shown, ChatNameColour(name), 0.0f});
  // A line made up only of control characters still enters the history, with empty text, but gets
  // no bubble.
  if (!shown.empty()) ShowBubble(e, slot, shown);
  if (e.consoleServer)
    std::cout << "<" << server::TerminalSafe(name) << "> " << server::TerminalSafe(shown) << std::endl;
  Log("Chat: <%s> %s", loggedName.c_str(), loggedText.c_str());
}

std::string CleanChatLine(std::string_view text) {
  std::string line = Printable(text);
  if (line.size() > kChatLineBytes) {
    // line[cut] is the first byte to be dropped. If it continues a character, the cut moves back
    // to that character's start: 119 plain bytes followed by a two-byte letter are cut at 119, not
    // 120.
    size_t cut = kChatLineBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0u) == 0x80u) --cut;
    line.resize(cut);
  }
  // Trimming comes after the cut, so spaces left at the cut end go too. Empty or all-space text
  // returns empty.
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = line.find_last_not_of(' ');
  return line.substr(first, last - first + 1);
}

void BroadcastChatLine(SessionEvents& e, uint8_t kind, std::string_view text, const std::string& name) {
  const std::string line = CleanChatLine(text);
  if (line.empty()) return;
  const bool active = LanRoleOf(e.lan) != LanRole::None;
  const uint32_t slot = active ? e.lan->OwnSlot() : 0u;
  // The sender sees the line at once through the same path as a peer's, whether or not it can be
  // sent.
  HandleChatLine(e, kind, slot, name, line);
  if (!active) return;
  // The host speaks as slot 0 whatever its door says.
  const uint32_t sentSlot = LanRoleOf(e.lan) == LanRole::Host ? 0u : slot;
  const ChatPayload payload = BuildChatPayload(kind, sentSlot, name, line);
  e.lan->SendChat(payload.data(), payload.size());
}

void RunChatAndLanEvents(SessionState& s) {
  // Must be set before DeliverChat, because HandleChatLine reads it to decide whether to echo to
  // the console.
  s.events.consoleServer = s.app.server != nullptr;
  DeliverChat(s.events);
  AgeChat(s.events, s.time.frameDtF);
  WatchHost(s);
  // The console server ends on Ctrl+C or a termination request as leaving
  // a game does: it saves and tells its guests.
  if (s.app.server != nullptr && ServerStopRequested() && !s.flags.leaveRequested) {
    Log("Servidor: se cierra");
    s.flags.leaveRequested = s.flags.quitRequested = true;
  }
}

}  // namespace game
