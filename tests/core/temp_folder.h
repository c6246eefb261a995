#pragma once

#include <stdlib.h>

#include <string>

#include "core/files.h"
#include "core/paths.h"

// A fresh folder under the system's temporary folder, removed at the end.
struct TempFolder {
  std::string native;
  std::wstring wide;
  TempFolder() {
    char pattern[] = "/tmp/gh_core_XXXXXX";
    native = mkdtemp(pattern);
    wide = game::Utf8ToWide(native);
  }
  ~TempFolder() {
    std::string error;
    game::RemoveDirectoryTree(native, error);
  }
  std::wstring operator/(const wchar_t* name) const { return wide + L"\\" + name; }
  std::wstring operator/(const std::wstring& name) const { return wide + L"\\" + name; }
};

// The text with every run of digits replaced by one '#': a way to compare
// lines that hold times and dates against their expected shape.
inline std::string DigitShape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      if (out.empty() || out.back() != '#') out += '#';
    } else {
      out += text[i];
    }
  }
  return out;
}
