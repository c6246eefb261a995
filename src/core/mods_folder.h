#pragma once

// Finding the mods folder and listing folders in a fixed order, so every
// loader meets its files in the same order on every machine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// When not empty, FindModsFolder answers this folder instead of looking
// beside the executable. The game itself never sets it.
std::wstring& ModsFolderOverride();

// The mods folder beside the executable, else one level up; empty when none.
std::wstring FindModsFolder();

// '*' any run, '?' one character, everything else without regard to case.
bool WildcardMatch(const wchar_t* pattern, const std::wstring& name);

// Full paths (folder + '\' + name) of the plain entries whose names match,
// sorted by code point. A missing folder gives an empty list.
std::vector<std::wstring> ListFiles(const std::wstring& folder, const wchar_t* pattern);
// Full paths of the sub-folders, sorted the same way.
std::vector<std::wstring> ListSubdirectories(const std::wstring& folder);

// A name read from a folder is safe to join to a path when it holds no
// separator and is not "." or "..": a name that decoded to a separator
// (an overlong UTF-8 form on disk) would otherwise point somewhere else.
bool IsSafeEntryName(const std::wstring& name);
// A name given as UTF-8 (a hero's name, say) that will become one path
// component: it must be strictly valid UTF-8, since an overlong form such as
// C0 AF decodes to '/', and then pass IsSafePathComponent.
bool IsSafeFileNameUtf8(std::string_view name);

// The number of files under the named folders of the mods folder. Each real
// folder is walked once per name, so a symbolic link back up the tree cannot loop, and
// the walk keeps its own stack, so deep trees cannot overflow the thread's.
uint32_t CountModFiles(const std::wstring& modsFolder, const wchar_t* const* folderNames, size_t count);

// Whether anything (a file, a folder, even a dangling link) holds the name.
bool PathExists(const std::wstring& path);

}  // namespace game
