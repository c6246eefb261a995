#pragma once

// The mods manifest: the whole mods folder condensed into a few hashes that
// two machines compare before they play together on the LAN.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ModFolderEntry {
  std::string name;  // lowered UTF-8; empty for the files directly in mods
  uint64_t hash = 0;
  uint32_t fileCount = 0;
  bool isAssetFolder = false;
};

struct ModsManifest {
  uint64_t dataHash = 0;
  uint64_t assetHash = 0;
  uint32_t fileCount = 0;
  std::vector<ModFolderEntry> folders;
};

struct ModFileRecord {
  std::string relativePath;  // lowered UTF-8 with '/' between folders
  std::wstring path;
};

inline constexpr uint64_t kModFileLimit = 67108864;

ModsManifest ScanMods(const std::wstring& modsFolder);

// Every non-junk file under folder, its own files before those of its
// sub-folders. Hidden folders are not entered; each real folder is entered
// once, so symbolic links cannot make it loop, and the walk keeps its own
// stack, so a very deep tree cannot overflow the thread's.
void CollectModFiles(const std::wstring& folder, std::string_view prefix, std::vector<ModFileRecord>& records);
bool IsJunkModFile(std::string_view loweredName);
void HashModFile(uint64_t& hash, std::string_view relativePath, const std::wstring& path);
int CompareDirEntries(const ModFileRecord& a, const ModFileRecord& b);

}  // namespace game
