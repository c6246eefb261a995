#pragma once

// A short summary of the player's content mods, announced on the LAN and
// compared on the join screen: at most 40 lines of a name and a fingerprint.

#include <cstdint>
#include <string>
#include <vector>

#include "core/manifest.h"

namespace game {

struct ModSummaryLine {
  std::string label;  // at most 15 bytes, or "(más)"
  uint32_t fingerprint = 0;
};

inline constexpr size_t kModSummaryMaxLines = 40;
inline constexpr size_t kModSummaryMaxLabel = 15;

std::vector<ModSummaryLine> BuildModSummary(const std::vector<ModFolderEntry>& folders);

}  // namespace game
