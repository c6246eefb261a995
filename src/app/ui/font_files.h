#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

// The few file operations the font loader needs.
std::wstring UiFindModsFolder();
std::wstring UiDirectoryOrDot(const std::wstring& path);
bool UiReadFileBytes(const std::wstring& path, std::vector<uint8_t>& out, uint64_t maxSize);

}  // namespace game
