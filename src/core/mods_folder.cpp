/*
 * Locates the mods folder and lists or counts what lies in it. ListFiles and ListSubdirectories
 * share one helper that filters and sorts, so their callers get full paths in a repeatable order.
 * CountModFiles reads directories itself, since it needs totals and no order.
 */
#include "core/mods_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"

namespace game {

namespace {

// Returns full paths of either files or folders, as the flag asks. A null pattern accepts every
// name, and a folder that cannot be listed gives an empty result.
std::vector<std::wstring> ListEntries(const std::wstring& folder, const wchar_t* pattern, bool folders) {
  std::vector<std::wstring> result;
  std::vector<DirEntry> entries;
  if (!ListDirectory(folder, entries)) return result;
  for (const DirEntry& e : entries) {
    if (e.isDirectory != folders || !IsSafeEntryName(e.name)) continue;
    if (pattern != nullptr && !WildcardMatch(pattern, e.name)) continue;
    std::wstring path = folder;
    path += L'\\';
    path += e.name;
    result.push_back(std::move(path));
  }
  // Directories are read in no promised order. All paths share the same folder, so this sorts by
  // name, with upper and lower case kept distinct.
  std::sort(result.begin(), result.end());
  return result;
}

}  // namespace

// Returned by reference so that a caller can set it. Being a local static, it is ready even if
// used while other globals are still being set up.
std::wstring& ModsFolderOverride() {
  static std::wstring overrideFolder;
  return overrideFolder;
}

// Tries the override, then mods beside the executable, then mods one level higher. The override is
// returned without checking that it exists; an empty result means no folder was found.
std::wstring FindModsFolder() {
  if (!ModsFolderOverride().empty()) return ModsFolderOverride();
  std::wstring exeDir = ExecutableDirectory();
  if (exeDir.empty()) return std::wstring();
  std::wstring here = exeDir + L"\\mods";
  if (IsDirectory(here)) return here;
  std::wstring up = ParentDirectory(exeDir) + L"\\mods";
  if (IsDirectory(up)) return up;
  return std::wstring();
}

// Matches the whole name, ignoring case, with ? for one character and * for any number, even none.
// It needs no recursion because it goes back to the latest star alone.
bool WildcardMatch(const wchar_t* pattern, const std::wstring& name) {
  const size_t plen = std::wcslen(pattern);
  size_t p = 0, n = 0;
  size_t star = SIZE_MAX, mark = 0;
  while (n < name.size()) {
    if (p < plen && pattern[p] == L'?') {
      ++p;
      ++n;
    } else if (p < plen &&
               std::towlower(static_cast<wint_t>(pattern[p])) == std::towlower(static_cast<wint_t>(name[n]))) {
      ++p;
      ++n;
    } else if (p < plen && pattern[p] == L'*') {
      star = p;
      mark = n;
      ++p;
    } else if (star != SIZE_MAX) {
      // Lets the star take one more character and tries again. For *b on abb the star first takes
      // a, then ab, and the last b completes the match.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < plen && pattern[p] == L'*') ++p;
  return p == plen;
}

std::vector<std::wstring> ListFiles(const std::wstring& folder, const wchar_t* pattern) {
  return ListEntries(folder, pattern, false);
}

std::vector<std::wstring> ListSubdirectories(const std::wstring& folder) { return ListEntries(folder, nullptr, true); }

bool IsSafeEntryName(const std::wstring& name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  // A separator would let one entry name reach into another folder, and a zero character would end
  // the path early in system calls.
  return name.find_first_of(L"\\/") == std::wstring::npos && name.find(L'\0') == std::wstring::npos;
}

bool IsSafeFileNameUtf8(std::string_view name) {
  // The encoding is checked first, so malformed bytes never get to the component test.
  return data::IsWellFormedUtf8(name) && IsSafePathComponent(std::string(name));
}

bool PathExists(const std::wstring& path) {
  // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
  // existing.
  struct stat st {};
  return ::lstat(NativePath(path).c_str(), &st) == 0;
}

// Walks each named folder with its own stack. A name that does not exist adds nothing, and junk
// files and dot-folders, which ScanMods leaves out, are counted here.
uint32_t CountModFiles(const std::wstring& modsFolder, const wchar_t* const* folderNames, size_t count) {
  uint32_t files = 0;
  std::vector<std::wstring> stack;
  FolderLoopGuard seen;
  std::vector<DirEntry> entries;
  for (size_t i = 0; i < count; ++i) {
    // The guard starts afresh for every name, so a folder reachable from two of them is counted
    // under both.
    seen.seen.clear();
    stack.push_back(modsFolder + L"\\" + folderNames[i]);
    while (!stack.empty()) {
      std::wstring folder = std::move(stack.back());
      stack.pop_back();
      if (!seen.Enter(folder)) continue;
      if (!ListDirectory(folder, entries)) continue;
      for (const DirEntry& e : entries) {
        if (e.isDirectory) {
          if (IsSafeEntryName(e.name)) stack.push_back(folder + L"\\" + e.name);
        } else {
          ++files;
        }
      }
    }
  }
  return files;
}

}  // namespace game
