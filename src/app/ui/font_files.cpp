#include "app/ui/font_files.h"

#include "core/files.h"
#include "core/paths.h"

namespace game {

// The game's data lives beside the executable or one folder up.
std::wstring UiFindModsFolder() {
  const std::wstring exe = ExecutableDirectory();
  if (exe.empty()) return {};
  if (IsDirectory(exe + L"\\mods")) return exe + L"\\mods";
  const std::wstring up = ParentDirectory(exe) + L"\\mods";
  return IsDirectory(up) ? up : std::wstring();
}

std::wstring UiDirectoryOrDot(const std::wstring& path) { return DirectoryOrDot(path); }

bool UiReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out, uint64_t maxSize) {
  return ReadFileBytes(path, out, maxSize);
}

}  // namespace game
