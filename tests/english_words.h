#pragma once

// Tells Spanish words in a text meant to be English: the function words and
// accents of LooksSpanish, and the words that the English table's Spanish
// side uses while its English side never does ("cerca", "Mochila", "Todas";
// not "arena" or "Solo", which English uses too); and the words that no
// English line uses at all. Built from the table the process holds, so a new
// line of the table teaches it new words.

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/translation.h"

namespace game::test {

// The function words LooksSpanish knows.
inline const std::set<std::string> kFunctionWords = {"de",  "la",  "el", "los", "las", "del", "con", "para",
                                                     "por", "que", "un", "una", "y",   "en",  "al",  "sin",
                                                     "tu",  "se",  "es", "lo",  "su",  "mas", "muy"};

// The words of a text: runs of ASCII letters and Latin-1 letters in UTF-8.
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (size_t i = 0; i <= text.size(); ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (std::isalpha(c)) {
      w += static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < text.size() && text[i + 1] != '\x97' && text[i + 1] != '\xB7') {  // not × ÷
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      w += static_cast<char>(c);
      w += static_cast<char>(d >= 0x80 && d <= 0x9E ? d + 0x20 : d);  // capitals to small letters
      ++i;
    } else {
      if (!w.empty()) words.push_back(w);
      w.clear();
    }
  }
  return words;
}

struct SpanishWords {
  std::set<std::string> vocabulary;  // the Spanish side's own words
  std::set<std::string> english;     // every word of the English side

  static SpanishWords OfTheTable() {
    SpanishWords w;
    std::set<std::string> spanish;
    for (const auto& [key, value] : TranslationTable::Instance().exact) {
      if (key.empty() || key.front() == '@') continue;
      for (const std::string& word : Words(key)) spanish.insert(word);
      for (const std::string& word : Words(value)) w.english.insert(word);
    }
    for (const std::string& word : spanish) {
      const bool accented = word.find('\xC3') != std::string::npos;
      if ((word.size() >= 4 || accented) && w.english.count(word) == 0) w.vocabulary.insert(word);
    }
    return w;
  }

  // The words of a text that no English line of the table uses, each after
  // a blank; empty when none. Only plain words count: three letters or more,
  // small letters after an optional capital ("sacado", "Bota"); keys and
  // file names ("rankLuck", "dib_"), capitals ("CPU") and the walk's samples
  // glued onto a word ("Xyzsangrado") do not. This finds a Spanish word that
  // the table has never seen, so a text with no English line at all.
  std::string NotInEnglish(const std::string& text) const {
    constexpr std::string_view kOpeners = "([\"'";
    constexpr std::string_view kClosers = ")]:;,.!?\"'";
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find_first_of(" \n", start);
      if (end == std::string::npos) end = text.size();
      std::string_view w(text.data() + start, end - start);
      start = end + 1;
      while (!w.empty() && kOpeners.find(w.front()) != std::string_view::npos) w.remove_prefix(1);
      while (!w.empty() && kClosers.find(w.back()) != std::string_view::npos) w.remove_suffix(1);
      if (w.size() < 3 || w.find("Xyz") != std::string_view::npos) continue;
      bool plain = std::isalpha(static_cast<unsigned char>(w[0])) != 0;
      for (size_t k = 1; k < w.size() && plain; ++k) plain = std::islower(static_cast<unsigned char>(w[k])) != 0;
      if (!plain) continue;
      std::string lower;
      for (char c : w) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (english.count(lower) == 0) found += " " + lower;
    }
    return found;
  }

  // The Spanish words of a text, each after a blank; empty when none.
  std::string In(const std::string& text) const {
    std::string found;
    const std::vector<std::string> words = Words(text);
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      // "x y z" names the axes, not "and".
      const bool axis = w == "y" && i > 0 && words[i - 1] == "x";
      const bool accented = w.find('\xC3') != std::string::npos && w != "\xC3\xBC";
      // A function word the English side uses too ("Del" the key) is not
      // counted, but for "y", which English uses only as an axis.
      const bool function = kFunctionWords.count(w) != 0 && (english.count(w) == 0 || w == "y") && !axis;
      if (vocabulary.count(w) != 0 || accented || function) found += " " + w;
    }
    if (text.find("\xC2\xBF") != std::string::npos || text.find("\xC2\xA1") != std::string::npos)
      found += " \xC2\xBF\xC2\xA1";
    return found;
  }
};

}  // namespace game::test
