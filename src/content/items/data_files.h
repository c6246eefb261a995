#pragma once

// What every folder loader of the item rules does the same way: list the
// folder's JSON files in a fixed order, name a file in its messages, and
// report a parse error with its line and column.

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/problems.h"

namespace game {

// A number with no fraction; infinities and not-a-number are not.
inline bool IsWhole(double v) { return std::isfinite(v) && v == std::trunc(v); }

// The index of `word` in a fixed word list, or -1.
template <std::size_t N>
int WordIndex(const std::string_view (&words)[N], std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == word) return static_cast<int>(i);
  }
  return -1;
}

template <std::size_t N>
int WordIndex(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == word) return static_cast<int>(i);
  }
  return -1;
}

// The folder's files whose names match *.json (letters in any case), each
// as folder + "\" + name, sorted by the whole path in code-point order. A
// missing or unreadable folder gives none.
std::vector<std::wstring> ListJsonFiles(const std::wstring& folder);

// The part of the path after its last separator, as UTF-8.
std::string FileNameForMessages(const std::wstring& path);

// name + ":<line>:<column>: " + the parser's message.
std::string ParseErrorMessage(std::string_view name, const data::JsonError& error);

// Every definition of every *.json file of a folder, in listing order: a
// root array gives its elements in order, any other root is one definition.
// A file that cannot be read (over 1 MiB included) or parsed gets its one
// message and is skipped. `visit` answers false to end the whole load.
void ForEachDefinition(const std::wstring& folder, data::ProblemList& problems,
                       const std::function<bool(const std::string& file, const data::JsonValue& definition)>& visit);

}  // namespace game
