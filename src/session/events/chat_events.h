#pragma once

// The chat as the frame sees it: the lines and stickers that arrived from
// the LAN since the last frame, the ageing of the history, the bubbles and
// the stickers over the speakers' heads; then, for a LAN guest, whether its
// host is still there.

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

struct SessionEvents;
struct SessionState;

// The colour of a speaker's name, one of eight by the hash of the name.
uint32_t ChatNameColour(std::string_view name);

// A peer's text for the log: control characters (IsControlCharacter; a
// byte that starts no UTF-8 character counts as the character of its value)
// and backslashes written byte by byte as \xNN escapes, so that a line
// cannot break the log into forged lines nor order the terminal it is read on.
std::string EscapeForLog(std::string_view text);

// One chat line or sticker (kind 1) from the speaker in `slot`: logged,
// added to the history, shown over the speaker's head.
void HandleChatLine(SessionEvents& events, uint8_t kind, uint32_t slot, const std::string& name,
                    const std::string& text);

// A typed line as it is shown and sent: control characters dropped, cut at
// 120 bytes on a character boundary, spaces trimmed at both ends.
std::string CleanChatLine(std::string_view text);

// The player's own line (kind 0) or sticker (kind 1, its id as text):
// cleaned, shown here and sent to the LAN game. An empty line goes nowhere.
void BroadcastChatLine(SessionEvents& events, uint8_t kind, std::string_view text, const std::string& name);

// Every frame, after the time bookkeeping: chat arrivals and ageing, then
// the guest's watch over its host.
void RunChatAndLanEvents(SessionState& state);

}  // namespace game
