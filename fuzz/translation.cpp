// Feeds a language file and texts to translate, split at the first NUL byte,
// to the translation table: patterns with any placeholders, separators, line
// feeds and keys with arguments must never crash, never read out of bounds
// and always give a text back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/translation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(bytes), size);
  const size_t cut = all.find('\0');
  if (cut == std::string_view::npos) return 0;
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(all.substr(0, cut), root, error)) return 0;

  game::TranslationTable& t = game::TranslationTable::Instance();
  t = game::TranslationTable();
  t.english = 1;
  t.recordMisses = 1;  // in memory only: no missing-strings file
  game::AddLanguageStrings(t, root);
  game::SortLanguagePatterns(t);

  const std::string text(all.substr(cut + 1));
  const std::string once = game::Tr(text);
  const char* c = game::TrC(text.c_str());
  if (c == nullptr) std::abort();
  // The same C string again comes from the cache, unchanged.
  if (std::string_view(game::TrC(text.c_str())) != c) std::abort();
  std::string_view args[] = {"uno", "", "tres"};
  (void)game::TranslateKey(text, args, 3);
  // Text without letters is never touched.
  bool letters = false;
  for (unsigned char ch : text) letters |= (ch >= 0x80) || ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'z');
  if (!letters && t.exact.find(text) == t.exact.end() && once != text) std::abort();
  return 0;
}
