#pragma once

// Tells Spanish words in a text meant to be English: the function words and
// accents of LooksSpanish, and the words that the English table's Spanish
// side uses while its English side never does ("cerca", "Mochila", "Todas";
// not "arena" or "Solo", which English uses too). Built from the table the
// process holds, so a new line of the table teaches it new words.

#include <cctype>
#include <set>
#include <string>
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
