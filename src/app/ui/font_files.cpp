/*
 * Forwards the font loader's three file operations to the shared core helpers, passing arguments
 * and results through unchanged.
 */
#include "app/ui/font_files.h"

#include "core/files.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

std::wstring UiFindModsFolder() { return FindModsFolder(); }

std::wstring UiDirectoryOrDot(const std::wstring& path) { return DirectoryOrDot(path); }

bool UiReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out, uint64_t maxSize) {
  return ReadFileBytes(path, out, maxSize);
}

}  // namespace game
