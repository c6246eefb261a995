#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/light.h"

namespace game {

// Looks a block up by name: its id, or -1 when there is no such block.
using BlockIdLookup = std::function<int(std::string_view name)>;

// Reads the light emitters file into `table`. When the file is accepted as a
// whole every one of the 256 entries is replaced; otherwise the table stays
// as it was. Every fault adds one message to `problems`.
void LoadLightEmitters(const std::wstring& path, BlockEmission table[256], std::vector<std::string>& problems,
                       const BlockIdLookup& blockIdFromName);

}  // namespace game
