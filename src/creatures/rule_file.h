#pragma once

// The creature rule files under world/ are read the same way: a missing
// file is silent (the defaults stand), a file that cannot be read, does
// not parse or is not an object gets one message naming it.

#include <string>
#include <vector>

#include "core/json.h"

namespace game {

// True with `root` an object; false otherwise, with a message unless the
// file is simply not there. `label` is the file's name in messages.
bool ReadRuleObject(const std::wstring& file, const char* label, data::JsonValue& root,
                    std::vector<std::string>& problems);

}  // namespace game
