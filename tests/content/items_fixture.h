/*
 * Gives the item tests real files on disk and a short way to parse JSON. Write takes a relative
 * path with forward slashes, and Wide turns the same path into the wide, backslashed form that the
 * loaders are given.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"

// A fresh folder under /tmp for one test's data files, removed at the end.
struct ItemsTempFolder {
  std::string native;
  std::wstring wide;
  ItemsTempFolder() {
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/gh_items_XXXXXX";
    native = mkdtemp(pattern);
    wide = game::Utf8ToWide(native);
  }
  ~ItemsTempFolder() {
    std::string error;
    game::RemoveDirectoryTree(native, error);
  }
  // Writes a file at a relative path ("items/a.json"), making folders.
  std::wstring Write(const std::string& relative, const std::string& text) const {
    std::string path = native + "/" + relative;
    // Starts past the root, so "items/a.json" creates just "items".
    for (std::size_t i = native.size() + 1; i < path.size(); ++i) {
      if (path[i] == '/') game::CreateDirectories(game::Utf8ToWide(path.substr(0, i)));
    }
    std::ofstream(path, std::ios::binary) << text;
    return Wide(relative);
  }
  std::wstring Wide(const std::string& relative) const {
    std::string r = relative;
    for (char& c : r) {
      if (c == '/') c = '\\';
    }
    return wide + L"\\" + game::Utf8ToWide(r);
  }
};

// A parse error fails the test but doesn't stop it; v is still returned.
inline data::JsonValue ParseOrDie(const std::string& text) {
  data::JsonValue v;
  data::JsonError e;
  EXPECT_TRUE(data::ParseJson(text, v, e)) << e.message << " in " << text;
  return v;
}
