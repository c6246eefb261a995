#pragma once

// What the content-file targets share: a scratch folder of the fuzzing
// process where each input becomes a data file, the shipped items (with
// their rarities, recipes and furniture) for the loaders and sessions that
// look items up, and the promise every loader keeps to a
// player who edits a file by hand: a file that is no JSON object never goes
// by without a message, and no message is blank.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "content/creature_defs/farming.h"
#include "content/items/item_content.h"
#include "content/items/item_registry.h"
#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"
#include "core/problems.h"

namespace fuzz_input {

// Crops known by these ids, in this order, for the readers of crop records.
inline std::vector<game::CropDef> CropsNamed(std::initializer_list<const char*> ids) {
  std::vector<game::CropDef> crops;
  for (const char* id : ids) crops.emplace_back().id = id;
  return crops;
}

// "/tmp/gh_fuzz_<pid>", made on first use and removed when the run ends, so
// runs side by side never share a file. Never freed: the removal at exit
// still needs the name.
inline const std::string& ScratchRoot() {
  static const std::string& root = *[] {
    auto* r = new std::string("/tmp/gh_fuzz_" + std::to_string(getpid()));
    game::CreateDirectories(game::Utf8ToWide(*r));
    std::atexit([] {
      std::string error;
      game::RemoveDirectoryTree(ScratchRoot(), error);
    });
    return r;
  }();
  return root;
}

// A path under the scratch folder ("farming/crops.json") as the loaders take
// it: wide, with backslashes.
inline std::wstring ScratchWide(const std::string& relative) {
  std::string r = relative;
  for (char& c : r)
    if (c == '/') c = '\\';
  return game::Utf8ToWide(ScratchRoot()) + (r.empty() ? L"" : L"\\" + game::Utf8ToWide(r));
}

// Writes the input as the file at `relative` (its folder made when needed)
// and answers the file's wide path.
inline std::wstring WriteInput(const std::string& relative, const uint8_t* bytes, std::size_t size) {
  const std::string native = ScratchRoot() + "/" + relative;
  const std::size_t slash = native.rfind('/');
  game::CreateDirectories(game::Utf8ToWide(native.substr(0, slash)));
  std::ofstream(native, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return ScratchWide(relative);
}

// An empty folder at `relative` (whatever the last input left there is
// removed first), as the loaders take it: a save reader moves a damaged file
// aside under a dated name, and those must not pile up over a long run.
inline std::wstring FreshFolder(const std::string& relative) {
  std::string error;
  game::RemoveDirectoryTree(ScratchRoot() + "/" + relative, error);
  game::CreateDirectories(game::Utf8ToWide(ScratchRoot() + "/" + relative));
  return ScratchWide(relative);
}

// The items the game ships with what is read beside them (rarities,
// recipes, furniture), read once and never freed (the registry points at
// its rarities). Recipes, crops, catches and loot name the items, and a
// target without them would only ever see "unknown item"; a word about the
// shipped content itself ends the run, since every input would meet it.
inline const game::ItemContent& ShippedItemContent() {
  static const game::ItemContent& content = *[] {
    auto* c = new game::ItemContent;
    data::ProblemList problems;
    game::LoadItemContent(game::Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), *c, problems);
    if (!problems.empty() || c->items.Count() == 0) std::abort();
    return c;
  }();
  return content;
}

inline const game::ItemRegistry& ShippedItems() { return ShippedItemContent().items; }

// What a loader takes as the root of a file.
enum class Root {
  Object,        // one object; anything else is a broken file
  ObjectOrList,  // a definition or a list of them; an empty list is no fault
  Quiet,         // another loader reads the same file and reports it, once
};

// Whether the text is a file the loader may take without a word.
inline bool MayPassSilently(std::string_view text, Root root) {
  if (root == Root::Quiet) return true;
  data::JsonValue value;
  data::JsonError error;
  if (!data::ParseJson(text, value, error)) return false;
  return value.IsObject() || (root == Root::ObjectOrList && value.IsArray());
}

// `firstProblem` is how many messages the list held before the load.
inline void CheckProblems(const data::ProblemList& problems, std::size_t firstProblem, std::string_view text,
                          Root root = Root::Object) {
  for (std::size_t i = firstProblem; i < problems.size(); ++i)
    if (problems[i].empty()) std::abort();
  if (problems.size() == firstProblem && !MayPassSilently(text, root)) std::abort();
}

inline std::string_view AsText(const uint8_t* bytes, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace fuzz_input
