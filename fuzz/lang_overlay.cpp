// Feeds two JSON documents, a data file and its English overlay, split at the
// first NUL byte, to the overlay merge. Besides never crashing, the merged
// text must read back, keep the data file's structure, numbers and switches,
// and without an overlay be exactly what the writer makes of the data file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/lang_overlay.h"

namespace {

bool AllStrings(const data::JsonValue& v) {
  for (const data::JsonValue& e : v.items)
    if (!e.IsString()) return false;
  return true;
}

// Whether merged has the shape of base: strings may change, nothing else.
bool SameShape(const data::JsonValue& base, const data::JsonValue& merged) {
  if (base.kind != merged.kind) return false;
  switch (base.kind) {
    case data::JsonKind::Null:
    case data::JsonKind::String:
      return true;
    case data::JsonKind::Bool:
      return base.boolean == merged.boolean;
    case data::JsonKind::Number:
      return base.number == merged.number && std::signbit(base.number) == std::signbit(merged.number);
    case data::JsonKind::Array:
      // A list of plain texts may be replaced whole by the overlay's list.
      if (AllStrings(base)) return AllStrings(merged);
      if (base.items.size() != merged.items.size()) return false;
      for (size_t i = 0; i < base.items.size(); ++i)
        if (!SameShape(base.items[i], merged.items[i])) return false;
      return true;
    case data::JsonKind::Object:
      if (base.keys != merged.keys) return false;
      for (size_t i = 0; i < base.items.size(); ++i)
        if (!SameShape(base.items[i], merged.items[i])) return false;
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const size_t cut = all.find('\0');
  const std::string_view baseText = all.substr(0, cut);
  const std::string_view overlayText = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);

  data::JsonValue base, overlay;
  data::JsonError error;
  if (!data::ParseJson(baseText, base, error)) return 0;
  const bool haveOverlay = cut != std::string_view::npos && data::ParseJson(overlayText, overlay, error);

  data::JsonWriter plain;
  game::MergeTranslatedJson(plain, base, nullptr);
  if (plain.out != data::WriteJson(base)) std::abort();

  data::JsonWriter writer;
  game::MergeTranslatedJson(writer, base, haveOverlay ? &overlay : nullptr);
  if (!writer.frames.empty()) std::abort();
  data::JsonValue merged;
  if (!data::ParseJson(writer.out, merged, error)) std::abort();
  if (!SameShape(base, merged)) std::abort();
  // The merged document is what a loader sees; written again it is stable.
  if (data::WriteJson(merged) != writer.out) std::abort();
  return 0;
}
