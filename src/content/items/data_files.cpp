/*
 * Shared steps for reading folders of JSON definitions: listing files, naming them in messages and
 * handing their contents to a callback. ForEachDefinition ties these together, so a bad file costs
 * one message and the rest are still read.
 */
#include "content/items/data_files.h"

#include "content/items/item_registry.h"
#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

std::vector<std::wstring> ListJsonFiles(const std::wstring& folder) { return ListFiles(folder, L"*.json"); }

std::string FileNameForMessages(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  // A path without a separator is used whole.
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

void ForEachDefinition(const std::wstring& folder, data::ProblemList& problems,
                       const std::function<bool(const std::string& file, const data::JsonValue& definition)>& visit) {
  for (const std::wstring& path : ListJsonFiles(folder)) {
    const std::string file = FileNameForMessages(path);
    std::string text;
    if (!ReadFileText(path, text)) {
      problems.push_back(MakeFileMessage(file, "no se pudo leer (¿más de 1 MB?)"));
      continue;
    }
    data::JsonValue root;
    data::JsonError error;
    if (!data::ParseJson(text, root, error)) {
      problems.push_back(ParseErrorMessage(file, error));
      continue;
    }
    const bool many = root.IsArray();
    const std::size_t count = many ? root.items.size() : 1;
    for (std::size_t i = 0; i < count; ++i) {
      // An empty array gives no visits. The definition belongs to `root`, which lasts only for
      // this file, so `visit` must copy what it wants to keep.
      if (!visit(file, many ? root.items[i] : root)) return;
    }
  }
}

}  // namespace game
