// Feeds arbitrary bytes to the JSON reader and the UTF-8 file-name check. Besides never crashing, every
// accepted document must survive write -> parse -> write unchanged, and every
// refusal must carry a message and a 1-based position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.h"

namespace {

// A second, plainer judge of UTF-8 for the file-name check: decode each
// sequence to its code point and compare with the shortest length it needs.
bool ReferenceUtf8(const uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const unsigned c = s[i];
    std::size_t len = c < 0x80 ? 1 : c >> 5 == 6 ? 2 : c >> 4 == 14 ? 3 : c >> 3 == 30 ? 4 : 0;
    if (len == 0 || n - i < len) return false;
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (s[i + k] & 0x3F);
    }
    const std::size_t shortest = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (shortest != len || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  if (data::IsWellFormedUtf8(text) != ReferenceUtf8(bytes, size)) std::abort();
  data::JsonValue value;
  data::JsonError error;
  if (!data::ParseJson(text, value, error)) {
    if (error.message.empty() || error.line == 0 || error.column == 0) std::abort();
    return 0;
  }
  if (!error.message.empty()) std::abort();
  const std::string once = data::WriteJson(value);
  data::JsonValue again;
  if (!data::ParseJson(once, again, error)) std::abort();
  if (data::WriteJson(again) != once) std::abort();
  return 0;
}
