#include "content/items/data_files.h"

#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

std::vector<std::wstring> ListJsonFiles(const std::wstring& folder) { return ListFiles(folder, L"*.json"); }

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
