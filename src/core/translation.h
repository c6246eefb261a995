#pragma once

// Interface texts are Spanish literals in the code; English comes from the
// language files in mods/lang/en and is looked up when a text is drawn.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace data {
struct JsonValue;
}  // namespace data

namespace game {

// Lets the hash containers be searched with a string_view without building a
// std::string for every lookup.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using TextMap = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

// A Spanish key with numbered gaps, such as "Cofre de {0}".
struct PatternEntry {
  std::vector<std::string> pieces;  // literal parts around the gaps; one more than gaps
  std::vector<uint32_t> indexes;    // gap numbers in the order they stand in the key
  std::string replacement;          // the translation, with {n} gaps
};

inline constexpr size_t kProducedCap = 60000;
inline constexpr size_t kUnchangedShapesCap = 20000;
inline constexpr size_t kTrCacheCap = 20000;
inline constexpr uint64_t kLanguageFileLimit = 8388608;

struct TranslationTable {
  uint8_t english = 0;         // interface shown in English
  uint8_t overlayEnglish = 0;  // data files read through the English overlay
  std::wstring modsFolder;     // without a trailing separator
  TextMap exact;
  std::vector<PatternEntry> patterns;
  TextMap cache;  // what TrC handed out; node storage keeps the pointers valid
  TextSet unchangedShapes;
  std::vector<std::string> producedList;  // texts that are translations, in order
  TextSet producedSet;
  int32_t suspendCount = 0;
  uint8_t recordMisses = 0;
  std::string missingFile;  // native path of the missing-strings file
  TextSet missing;

  static TranslationTable& Instance();
  // Ends one suspension started by ++Instance().suspendCount.
  static void ReleaseUse();

  std::string Translate(std::string_view text, int depth);

  // Remembers a text as a translation (at least 2 bytes, under the cap).
  void AddProduced(std::string_view text);
  bool IsProduced(std::string_view text) const { return producedSet.find(text) != producedSet.end(); }
  // The UI batch reset calls this: the cache is emptied once it grows too big.
  void TrimCache();

 private:
  void RecordMissing(std::string_view text);
};

// Texts of the interface pass through one of these when they are drawn.
std::string Tr(std::string_view text);
const char* TrC(const char* text);
std::string TranslateKey(std::string_view key, const std::string_view* args, size_t count);
// A whole sentence with numbered gaps ("{0} se ha soltado del anzuelo") in
// the shown language, its gaps filled from `args` (already in that
// language). Text built this way never glues Spanish words onto an English
// line: the pattern is looked up whole.
std::string TrFormat(std::string_view pattern, std::initializer_list<std::string_view> args);
// A number with `places` decimals as the shown language writes it: "3,5"
// in Spanish, "3.5" in English.
std::string ShownDecimal(double value, int places);
// A name quoted as the shown language quotes it: «Mundo 1» in Spanish,
// "World 1" in English.
std::string ShownQuote(std::string_view name);

// (Re)reads mods/lang/en/*.json; a file that is not JSON costs one problem.
void LoadLanguage(TranslationTable& table, std::vector<std::string>& problems);
// The two halves of loading one language file's document: its "strings"
// into the table, then, once all files are in, the patterns into match order.
void AddLanguageStrings(TranslationTable& table, const data::JsonValue& root);
void SortLanguagePatterns(TranslationTable& table);

// The start-up's language step: English or not from the code, both flags
// set alike, the mods folder without trailing separators, missing strings
// recorded when GLIMMERHOLT_LANG_MISSING is set (even empty), the data-file
// overlay installed in the file layer, and the language files loaded.
// Returns whether the interface is in English.
bool StartLanguage(std::string_view code, const std::wstring& modsFolder, std::vector<std::string>& problems);

bool LooksSpanish(std::string_view text);
bool UsesEnglishUi(std::string_view code);

// Keeps a text exactly as typed or stored while it is in scope.
struct ScopedNoTranslation {
  ScopedNoTranslation() { ++TranslationTable::Instance().suspendCount; }
  ~ScopedNoTranslation() { TranslationTable::ReleaseUse(); }
  ScopedNoTranslation(const ScopedNoTranslation&) = delete;
  ScopedNoTranslation& operator=(const ScopedNoTranslation&) = delete;
};

}  // namespace game
