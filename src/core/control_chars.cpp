/*
 * Decodes one UTF-8 sequence, taking the length from the lead byte and six more bits from each
 * byte after it.
 */
#include "core/control_chars.h"

namespace game {

std::size_t DecodeUtf8(const uint8_t* p, std::size_t left, uint32_t& code) {
  const uint8_t b = p[0];
  std::size_t n = 0;
  uint32_t min = 0;
  if (b < 0x80) {
    code = b;
    return 1;
  }
  if ((b & 0xE0) == 0xC0) {
    n = 2, code = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, code = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, code = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop reads p[i], so a sequence cut short is not read past `left`.
  if (n > left) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    code = code << 6 | (p[i] & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the min of 0x80, and are refused as overlong.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

}  // namespace game
