#pragma once

// A throw-away mods folder for one test: files are written under it by
// their path relative to mods, and the whole folder goes with the fixture.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/paths.h"

namespace game {

struct TempMods {
  std::filesystem::path root;
  TempMods() {
    char tmpl[] = "/tmp/gh_structures_XXXXXX";
    root = mkdtemp(tmpl);
    std::filesystem::create_directories(root / "mods");
  }
  ~TempMods() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  TempMods(const TempMods&) = delete;
  TempMods& operator=(const TempMods&) = delete;

  void Write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path p = root / "mods" / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // The game's wide form of the mods folder.
  std::wstring Mods() const { return Utf8ToWide((root / "mods").string()); }
};

}  // namespace game
