#pragma once

// The English overlay of the data files: mods/lang/en mirrors the data
// files' paths and holds only their translated texts. Every data file is
// merged with its overlay as it is read, so the loaders never know.

#include <string>

namespace data {
struct JsonValue;
struct JsonWriter;
}  // namespace data

namespace game {

inline constexpr uint64_t kOverlayFileLimit = 8388608;

// Called by the file layer after every successful text read; may replace
// text with the merged document. Leaves it alone on any failure.
void ApplyLanguageOverlay(const std::wstring& path, std::string& text);

// Writes base, taking strings from overlay (may be null) where they match.
void MergeTranslatedJson(data::JsonWriter& writer, const data::JsonValue& base, const data::JsonValue* overlay);

}  // namespace game
