#include "content/items/data_files.h"

#include <algorithm>

#include "core/files.h"
#include "core/paths.h"

namespace game {

namespace {

wchar_t Lower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EndsWithJson(const std::wstring& name) {
  static constexpr wchar_t kExt[] = L".json";
  if (name.size() < 5) return false;
  for (std::size_t i = 0; i < 5; ++i) {
    if (Lower(name[name.size() - 5 + i]) != kExt[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<std::wstring> ListJsonFiles(const std::wstring& folder) {
  std::vector<std::wstring> out;
  std::vector<DirEntry> entries;
  if (!ListDirectory(folder, entries)) return out;
  for (const DirEntry& e : entries) {
    if (e.isDirectory || !EndsWithJson(e.name)) continue;
    std::wstring path = folder + L"\\" + e.name;
    if (!IsRegularFile(path)) continue;
    out.push_back(std::move(path));
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string FileNameForMessages(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  const std::size_t start = cut == std::wstring::npos ? 0 : cut + 1;
  return EncodeUtf8(path.data() + start, path.size() - start);
}

std::string ParseErrorMessage(std::string_view name, const data::JsonError& error) {
  std::string m(name);
  m += ':';
  m += std::to_string(error.line);
  m += ':';
  m += std::to_string(error.column);
  m += ": ";
  m += error.message;
  return m;
}

}  // namespace game
