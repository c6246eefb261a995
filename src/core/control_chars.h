#pragma once

// Text from outside (a peer's name or chat line, the operator's typing) on
// its way to the screen, the terminal or the log: which characters are
// orders to a terminal rather than text, and the UTF-8 reading that finds
// them. One rule for everyone who cleans or escapes such text.

#include <cstddef>
#include <cstdint>

namespace game {

// C0 (U+0000..U+001F), DEL and the C1 range U+0080..U+009F, which some
// terminals take as escape introducers (U+009B is a one-character CSI).
constexpr bool IsControlCharacter(uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes, at
// least one) and its code point; 0 for a byte that starts none (a stray
// continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t DecodeUtf8(const uint8_t* p, std::size_t left, uint32_t& code);

}  // namespace game
