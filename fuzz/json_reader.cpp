// Feeds arbitrary bytes to the JSON reader. Besides never crashing, every
// accepted document must survive write -> parse -> write unchanged, and every
// refusal must carry a message and a 1-based position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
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
