/*
 * Turns the game's Spanish texts into English as they are shown, using strings loaded from the
 * mods folder. StartLanguage picks the language and LoadLanguage fills one shared table with exact
 * texts and with patterns that have numbered gaps. Tr and TrC pass a whole text to Translate,
 * which tries the table and then ever smaller pieces; TranslateKey and TrFormat fill a template
 * instead. Results are remembered as produced, so a line already in English is not noted as
 * missing. With English off or suspendCount above zero, Tr and TrC give the text back unchanged.
 */
#include "core/translation.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "core/files.h"
#include "core/paths.h"
#include "core/json.h"
#include "core/lang_overlay.h"
#include "core/mods_folder.h"

namespace game {

namespace {

bool IsAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// Numbers, punctuation and spaces need no translation.
bool HasWordBytes(std::string_view s) {
  for (unsigned char c : s) {
    // Every byte of a non-ASCII character counts, so "ñ" is a word and so is "·".
    if (IsAsciiLetter(c) || c >= 0x80) return true;
  }
  return false;
}

// Reads "{n}" at s[i] (s[i] == '{'); on success gives n and the index after '}'.
// A number too large for 32 bits reads as not a placeholder.
bool ReadPlaceholder(std::string_view s, size_t i, uint32_t& n, size_t& end) {
  size_t j = i + 1;
  while (j < s.size() && IsDigit(static_cast<unsigned char>(s[j]))) ++j;
  if (j == i + 1 || j >= s.size() || s[j] != '}') return false;
  auto r = std::from_chars(s.data() + i + 1, s.data() + j, n);
  if (r.ec != std::errc() || r.ptr != s.data() + j) return false;
  end = j + 1;
  return true;
}

// The Spanish decimal comma between two digits becomes a point.
void CommaToPoint(std::string& s) {
  // Starts at 1 and stops one short of the end, so both neighbours exist: "3,5" becomes "3.5" and
  // "3, 5" stays.
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    if (s[i] == ',' && IsDigit(static_cast<unsigned char>(s[i - 1])) && IsDigit(static_cast<unsigned char>(s[i + 1])))
      s[i] = '.';
  }
}

// Copies a template, filling each {n} from lookup(n); unknown numbers give
// nothing and other braces are copied.
template <typename Lookup>
std::string FillPlaceholders(std::string_view tmpl, Lookup lookup) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  for (size_t i = 0; i < tmpl.size();) {
    if (tmpl[i] == '{') {
      size_t j = i + 1;
      while (j < tmpl.size() && IsDigit(static_cast<unsigned char>(tmpl[j]))) ++j;
      if (j > i + 1 && j < tmpl.size() && tmpl[j] == '}') {
        uint32_t n = 0;
        auto r = std::from_chars(tmpl.data() + i + 1, tmpl.data() + j, n);
        if (r.ec == std::errc()) lookup(n, out);
        i = j + 1;
        continue;
      }
    }
    out += tmpl[i++];
  }
  return out;
}

constexpr std::string_view kSeparators[] = {" · ", ": ", " - ", ", ", "  "};

// Lower-case ASCII of at most four letters: LooksSpanish skips longer words, so a longer entry
// would not match.
constexpr std::string_view kSpanishWords[] = {"de",  "la",  "el", "los", "las", "del", "con", "para",
                                              "por", "que", "un", "una", "y",   "en",  "al",  "sin",
                                              "tu",  "se",  "es", "lo",  "su",  "mas", "muy"};

}  // namespace

TranslationTable& TranslationTable::Instance() {
  static TranslationTable table;
  return table;
}

void TranslationTable::ReleaseUse() { --Instance().suspendCount; }

// The set answers exact lookups and the list serves the substring search in RecordMissing, so both
// must receive the same texts. Once the list is past its cap, new texts are dropped and the old
// ones stay.
void TranslationTable::AddProduced(std::string_view text) {
  if (text.size() < 2 || producedList.size() > kProducedCap) return;
  if (producedSet.find(text) != producedSet.end()) return;
  producedSet.emplace(text);
  producedList.emplace_back(text);
}

// Clearing frees the strings whose pointers TrC has handed out, so call it when none of them is
// still in use.
void TranslationTable::TrimCache() {
  if (cache.size() > kTrCacheCap) cache.clear();
}

void TranslationTable::RecordMissing(std::string_view text) {
  if (!recordMisses) return;
  if (IsProduced(text)) return;
  // Compared without outer spaces and final dots: with "Oak chest" already produced, "chest." is a
  // part of it and not a missing text. Cores of one or two bytes would turn up by chance, so they
  // skip this test.
  std::string_view core = text;
  while (!core.empty() && (core.back() == ' ' || core.back() == '.')) core.remove_suffix(1);
  while (!core.empty() && core.front() == ' ') core.remove_prefix(1);
  if (core.size() > 2) {
    for (const std::string& p : producedList) {
      if (p.size() >= core.size() && p.find(core) != std::string::npos) return;
    }
  }
  if (missing.find(text) != missing.end()) return;
  missing.emplace(text);
  if (missingFile.empty()) return;
  std::string line = LooksSpanish(text) ? "[es] " : "[??] ";
  for (char c : text) line += c == '\n' ? '|' : c;
  line += '\n';
  if (FILE* f = std::fopen(missingFile.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

// Depth 0 is a whole text; gaps and pieces come back in one deeper. At depth 3 gaps are copied as
// they are and texts are no longer split, which ends the recursion. A text that nothing changes is
// returned as it came.
std::string TranslationTable::Translate(std::string_view text, int depth) {
  if (auto it = exact.find(text); it != exact.end()) return it->second;
  if (!HasWordBytes(text)) return std::string(text);
  // A text the table made already is in English: a hero or a world named
  // after a Spanish word keeps its name when the line is drawn.
  if (depth == 0 && IsProduced(text)) return std::string(text);

  // Patterns with numbered gaps, longest literal text first.
  for (const PatternEntry& p : patterns) {
    const std::string& prefix = p.pieces.front();
    const std::string& suffix = p.pieces.back();
    // Keeps prefix and suffix from overlapping and the subtraction below from wrapping.
    if (text.size() < prefix.size() + suffix.size()) continue;
    if (text.substr(0, prefix.size()) != prefix) continue;
    if (text.substr(text.size() - suffix.size()) != suffix) continue;
    const size_t suffixStart = text.size() - suffix.size();
    std::vector<std::string_view> gaps;
    gaps.reserve(p.indexes.size());
    size_t gapStart = prefix.size();
    bool ok = true;
    // Finds the middle pieces from left to right. For "{0} de {1}" and "Cofre de roble", " de " is
    // found at 5, so the gaps are "Cofre" and, from 9 on, "roble". The + 1 makes a gap at least
    // one byte long.
    for (size_t k = 1; k + 1 < p.pieces.size(); ++k) {
      size_t at = text.find(p.pieces[k], gapStart + 1);
      if (at == std::string_view::npos || at > suffixStart) {
        ok = false;
        break;
      }
      gaps.push_back(text.substr(gapStart, at - gapStart));
      gapStart = at + p.pieces[k].size();
    }
    // Also rejects a middle piece that ran into the suffix, and an empty last gap.
    if (!ok || gapStart >= suffixStart) continue;
    gaps.push_back(text.substr(gapStart, suffixStart - gapStart));

    std::vector<std::string> done;
    done.reserve(gaps.size());
    for (std::string_view g : gaps) {
      std::string t = depth >= 3 ? std::string(g) : Translate(g, depth + 1);
      if (english && !HasWordBytes(t)) CommaToPoint(t);
      done.push_back(std::move(t));
    }
    std::string result = FillPlaceholders(p.replacement, [&](uint32_t n, std::string& out) {
      // Gaps lie in the key's order while n is the number written in it, so a replacement may use
      // them in another order; a repeated number gives its first gap.
      for (size_t i = 0; i < p.indexes.size(); ++i) {
        if (p.indexes[i] == n) {
          out += done[i];
          return;
        }
      }
    });
    if (depth == 0) AddProduced(result);
    return result;
  }

  // Texts glued together from pieces: translate each piece.
  if (depth < 3) {
    // "Madera: 5, Piedra: 3" is split at ": " first; its middle piece "5, Piedra" is then split at
    // ", " one level deeper.
    for (std::string_view sep : kSeparators) {
      if (text.find(sep) == std::string_view::npos) continue;
      std::string joined;
      joined.reserve(text.size() + 16);
      bool changed = false;
      size_t start = 0;
      for (;;) {
        size_t at = text.find(sep, start);
        std::string_view piece = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        size_t lead = 0;
        while (lead < piece.size() && piece[lead] == ' ') ++lead;
        size_t trail = piece.size();
        while (trail > lead && piece[trail - 1] == ' ') --trail;
        // The piece's outer spaces are put back around the translation, so an exact key needs
        // none.
        if (trail > lead) {
          std::string_view inner = piece.substr(lead, trail - lead);
          std::string t = Translate(inner, depth + 1);
          if (t != inner) changed = true;
          joined.append(piece.substr(0, lead));
          joined += t;
          joined.append(piece.substr(trail));
        } else {
          joined.append(piece);
        }
        if (at == std::string_view::npos) break;
        joined.append(sep);
        start = at + sep.size();
      }
      // With no piece changed, the split is dropped and the next separator gets its turn.
      if (changed) {
        if (depth == 0) AddProduced(joined);
        return joined;
      }
    }
  }

  if (depth == 0 && text.find('\n') != std::string_view::npos) {
    std::string joined;
    joined.reserve(text.size() + 16);
    bool changed = false;
    size_t start = 0;
    for (;;) {
      size_t at = text.find('\n', start);
      std::string_view line = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
      std::string t = Translate(line, 1);
      if (t != line) changed = true;
      joined += t;
      if (at == std::string_view::npos) break;
      joined += '\n';
      start = at + 1;
    }
    if (changed) return joined;
  }

  // A piece may be a name, so below the top level only those that look Spanish are noted.
  if (depth == 0 || LooksSpanish(text)) RecordMissing(text);
  return std::string(text);
}

std::string Tr(std::string_view text) {
  TranslationTable& t = TranslationTable::Instance();
  if (!t.english || t.suspendCount > 0) return std::string(text);
  if (text.empty()) return std::string();
  std::string r = t.Translate(text, 0);
  t.AddProduced(r);
  return r;
}

// The returned pointer is either the caller's own or lies in a cache entry, which lasts until
// TrimCache or LoadLanguage clears the cache. A caller that keeps the text longer must copy it.
const char* TrC(const char* text) {
  if (text == nullptr || text[0] == '\0') return text;
  TranslationTable& t = TranslationTable::Instance();
  if (!t.english || t.suspendCount > 0) return text;
  std::string_view view(text);
  if (auto it = t.cache.find(view); it != t.cache.end()) return it->second.c_str();
  // Digit runs fold to '#', so "FPS 58" and "FPS 120" share the shape "FPS #". A shape once
  // remembered as unchanged returns early from then on, without a cache entry for each number a
  // counter shows.
  std::string shape;
  bool hasDigit = false;
  for (size_t i = 0; i < view.size();) {
    if (IsDigit(static_cast<unsigned char>(view[i]))) {
      while (i < view.size() && IsDigit(static_cast<unsigned char>(view[i]))) ++i;
      shape += '#';
      hasDigit = true;
    } else {
      shape += view[i++];
    }
  }
  if (!hasDigit) shape.clear();
  if (!shape.empty() && t.unchangedShapes.find(shape) != t.unchangedShapes.end()) return text;
  std::string translated = t.Translate(view, 0);
  bool unchanged = translated == view;
  auto [it, inserted] = t.cache.emplace(std::string(view), std::move(translated));
  (void)inserted;
  if (!shape.empty() && unchanged && t.unchangedShapes.size() < kUnchangedShapesCap) t.unchangedShapes.insert(shape);
  return it->second.c_str();
}

std::string TranslateKey(std::string_view key, const std::string_view* args, size_t count) {
  TranslationTable& t = TranslationTable::Instance();
  std::string_view tmpl;
  if (auto it = t.exact.find(key); it != t.exact.end()) {
    tmpl = it->second;
  } else if (key.empty()) {
    return std::string();
  } else if (key.front() == '@') {
    // Without an entry, "@oro:Oro {0}" falls back on its own text "Oro {0}"; a key with no colon
    // shows itself without the '@'.
    size_t colon = key.find(':');
    tmpl = colon == std::string_view::npos ? key.substr(1) : key.substr(colon + 1);
  } else {
    tmpl = key;
  }
  if (tmpl.empty()) return std::string();
  std::string result = FillPlaceholders(tmpl, [&](uint32_t n, std::string& out) {
    if (n < count) out.append(args[n]);
  });
  if (t.english) t.AddProduced(result);
  return result;
}

std::string TrFormat(std::string_view pattern, std::initializer_list<std::string_view> args) {
  const TranslationTable& t = TranslationTable::Instance();
  if (!t.english || t.suspendCount > 0) {
    // An @ key's own text follows its first colon, as TranslateKey reads it.
    if (!pattern.empty() && pattern.front() == '@') {
      const size_t colon = pattern.find(':');
      pattern.remove_prefix(colon == std::string_view::npos ? 1 : colon + 1);
    }
    return FillPlaceholders(pattern, [&](uint32_t n, std::string& out) {
      if (n < args.size()) out.append(args.begin()[n]);
    });
  }
  return TranslateKey(pattern, args.begin(), args.size());
}

std::string ShownDecimal(double value, int places) {
  char buffer[64];
  // Writes a point whatever the locale. A value that does not fit in 64 characters, such as 1e100,
  // gives an empty text.
  const auto r = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, places);
  std::string text(buffer, r.ec == std::errc() ? r.ptr : buffer);
  const TranslationTable& t = TranslationTable::Instance();
  if (!t.english || t.suspendCount > 0) {
    for (char& c : text)
      if (c == '.') c = ',';
  }
  return text;
}

std::string ShownQuote(std::string_view name) {
  const TranslationTable& t = TranslationTable::Instance();
  const bool spanish = !t.english || t.suspendCount > 0;
  std::string text = spanish ? "\u00AB" : "\"";
  text.append(name);
  text += spanish ? "\u00BB" : "\"";
  return text;
}

bool LooksSpanish(std::string_view text) {
  // Two-byte UTF-8 letters and marks decide first, one match being enough; an unlisted second byte
  // proves nothing and the scan goes on.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]);
    unsigned char b = static_cast<unsigned char>(text[i + 1]);
    if (a == 0xC3) {
      switch (b) {
        case 0x81:
        case 0x89:
        case 0x8D:
        case 0x91:
        case 0x93:
        case 0x9A:
        case 0xA1:
        case 0xA9:
        case 0xAD:
        case 0xB1:
        case 0xB3:
        case 0xBA:
          return true;
        default:
          break;
      }
    } else if (a == 0xC2 && (b == 0xBF || b == 0xA1)) {
      return true;
    }
  }
  char word[5];
  for (size_t i = 0; i < text.size();) {
    if (!IsAsciiLetter(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && IsAsciiLetter(static_cast<unsigned char>(text[i]))) ++i;
    size_t len = i - start;
    if (len > 4) continue;
    // Setting this bit lowers an ASCII letter, so "De" and "DE" both match "de". Whole words are
    // compared: "delta" was skipped above for its length.
    for (size_t k = 0; k < len; ++k) word[k] = static_cast<char>(text[start + k] | 0x20);
    std::string_view w(word, len);
    for (std::string_view s : kSpanishWords) {
      if (s == w) return true;
    }
  }
  return false;
}

bool UsesEnglishUi(std::string_view code) {
  if (code == "en") return true;
  if (code == "es") return false;
  if (code.empty() || code == "auto") {
    const char* lang = std::getenv("LANG");
    if (lang == nullptr) return true;
    // "es_MX.UTF-8" gives Spanish and "fr_FR.UTF-8" English. The second character is read only
    // after an 'e', so an empty LANG is not read past its end.
    return !(lang[0] == 'e' && lang[1] == 's');
  }
  return false;
}

namespace {

// Reads one member of a language file into the table.
void AddLanguageEntry(TranslationTable& table, const std::string& key, const std::string& value) {
  // The key must not be empty, which AddLanguageStrings sees to. An '@' key is looked up by name,
  // so its braces do not make it a pattern.
  bool isPattern = key.front() != '@' && key.find('{') != std::string::npos;
  PatternEntry entry;
  if (isPattern) {
    std::string piece;
    // "{0} de {1}" gives the pieces "", " de ", "" and the indexes 0, 1: one piece more than
    // indexes, which Translate relies on for its prefix and suffix.
    for (size_t i = 0; i < key.size();) {
      if (key[i] == '{') {
        uint32_t n = 0;
        size_t end = 0;
        if (!ReadPlaceholder(key, i, n, end)) {
          isPattern = false;
          break;
        }
        entry.pieces.push_back(std::move(piece));
        piece.clear();
        entry.indexes.push_back(n);
        i = end;
      } else {
        piece += key[i++];
      }
    }
    entry.pieces.push_back(std::move(piece));
  }
  if (isPattern) {
    bool anyWordBytes = false;
    for (size_t k = 0; k < entry.pieces.size(); ++k) {
      // Two gaps side by side, as in "{0}{1}", leave no place to divide the text.
      if (k > 0 && k + 1 < entry.pieces.size() && entry.pieces[k].empty()) isPattern = false;
      if (HasWordBytes(entry.pieces[k])) anyWordBytes = true;
    }
    // Without a word of its own, a pattern like "{0}: {1}" would catch almost any text with a
    // colon.
    if (!anyWordBytes) isPattern = false;
  }
  if (isPattern) {
    entry.replacement = value;
    table.patterns.push_back(std::move(entry));
    // Kept as an exact entry too, since TranslateKey finds templates by their key. The value is
    // not added to the produced texts, as its gaps are still open.
    table.exact.insert_or_assign(key, value);
    return;
  }
  table.exact.insert_or_assign(key, value);
  table.AddProduced(value);
}

}  // namespace

void LoadLanguage(TranslationTable& table, std::vector<std::string>& problems) {
  table.exact.clear();
  table.patterns.clear();
  table.cache.clear();
  table.unchangedShapes.clear();
  table.producedList.clear();
  table.producedSet.clear();
  if (!table.english || table.modsFolder.empty()) return;

  const std::wstring folder = table.modsFolder + L"\\lang\\en";
  for (const std::wstring& path : ListFiles(folder, L"*.json")) {
    std::string text;
    if (!ReadFileText(path, text, kLanguageFileLimit)) continue;
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error)) {
      std::string msg = "lang/en: ";
      msg += NativePath(path);
      msg += " línea ";
      msg += std::to_string(error.line);
      msg += ": ";
      msg += error.message;
      problems.push_back(std::move(msg));
      continue;
    }
    AddLanguageStrings(table, root);
  }
  SortLanguagePatterns(table);
}

void AddLanguageStrings(TranslationTable& table, const data::JsonValue& root) {
  const data::JsonValue* strings = root.Find("strings");
  if (strings == nullptr || strings->kind != data::JsonKind::Object) return;
  for (size_t i = 0; i < strings->keys.size(); ++i) {
    const data::JsonValue& v = strings->items[i];
    if (v.kind != data::JsonKind::String) continue;
    if (strings->keys[i].empty() || v.text.empty()) continue;
    AddLanguageEntry(table, strings->keys[i], v.text);
  }
}

void SortLanguagePatterns(TranslationTable& table) {
  // Longer literal text first: "Cofre de {0}" must win over "{0} de {1}".
  std::stable_sort(table.patterns.begin(), table.patterns.end(), [](const PatternEntry& a, const PatternEntry& b) {
    size_t la = 0, lb = 0;
    // "Cofre de {0}" counts 9 and "{0} de {1}" counts 4; equal sums keep their loading order.
    for (const auto& s : a.pieces) la += s.size();
    for (const auto& s : b.pieces) lb += s.size();
    return la > lb;
  });
}

bool StartLanguage(std::string_view code, const std::wstring& modsFolder, std::vector<std::string>& problems) {
  TranslationTable& t = TranslationTable::Instance();
  const bool english = UsesEnglishUi(code);
  t.english = english ? 1 : 0;
  t.overlayEnglish = t.english;
  t.modsFolder = modsFolder;
  while (!t.modsFolder.empty() && (t.modsFolder.back() == L'\\' || t.modsFolder.back() == L'/'))
    t.modsFolder.pop_back();
  if (const char* missing = std::getenv("GLIMMERHOLT_LANG_MISSING")) {
    t.recordMisses = 1;
    t.missingFile = missing;
  }
  SetTextOverlay(&ApplyLanguageOverlay);
  // Needs english and modsFolder set above; without them it leaves the table empty.
  LoadLanguage(t, problems);
  return english;
}

}  // namespace game
