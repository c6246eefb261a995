#pragma once

// Model names and the files behind them. A name such as "items/arrow"
// resolves to mods/models/items/arrow.vox and, when there is no such file,
// to the built-in model of the same name; skins/<race>/<part> resolves
// against the mods folder's skins subfolder instead.

#include <string>
#include <string_view>

namespace game {

// 1 to 64 bytes of a-z, 0-9, '_' and '/', no '/' first, last or twice in a
// row. Checked before any file is touched.
bool IsValidModelName(std::string_view name);

// The file of a name under `folder` (the registry's models folder, wide,
// backslash separators): folder + "\" + name with '\' for '/' + ".vox".
std::wstring ModelFilePath(const std::wstring& folder, std::string_view name);

// Files larger than this are left for the built-in model.
inline constexpr uint64_t kMaxModelFileBytes = 4194304;

// --export-models: every built-in model into mods/models as a .vox file,
// never over an existing file, one line per model on standard output.
// 0 when every model is in place afterwards; 1 when there is no mods
// folder (`mods` empty) or a file could not be written.
int ExportModels(const std::wstring& mods);

}  // namespace game
