/*
 * Condenses a mods folder into one hash per top-level folder and two totals, one for data and one
 * for assets. ScanMods collects the file records, feeds each through HashModFile into its folder's
 * hash, then combines the folder hashes in name order. The hashes are chained, so order matters:
 * sub-folder records and the folder entries are sorted by lowered names before hashing. Junk files
 * and folders whose names start with a dot leave no trace in the result.
 */
#include "core/manifest.h"

#include <algorithm>

#include "core/files.h"
#include "core/hash.h"
#include "core/mods_folder.h"
#include "core/paths.h"

namespace game {

namespace {

// Touches ASCII letters only, which cannot damage the multi-byte characters of UTF-8.
void LowerAscii(std::string& s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// The UTF-8 name after the last '\' of a full path.
std::string LeafName(const std::wstring& path) {
  size_t slash = path.find_last_of(L'\\');
  size_t start = slash == std::wstring::npos ? 0 : slash + 1;
  return WideToUtf8(path.data() + start, path.size() - start);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The running hash is passed in as the seed, so each value builds on everything hashed before it.
void HashU64(uint64_t& h, uint64_t v) { h = Fnv1a64U64(v, h); }

void HashBytes(uint64_t& h, const void* data, size_t size) { h = Fnv1a64(data, size, h); }

}  // namespace

// The names are compared in lower case, so the caller must lower the name first.
bool IsJunkModFile(std::string_view name) {
  if (name == "thumbs.db" || name == ".ds_store" || name == "desktop.ini") return true;
  return EndsWith(name, ".tmp") || EndsWith(name, "~");
}

// Appends to records without clearing or sorting them; ScanMods does both around the call.
void CollectModFiles(const std::wstring& folder, std::string_view prefix, std::vector<ModFileRecord>& records) {
  struct Pending {
    std::wstring folder;
    std::string prefix;
  };
  std::vector<Pending> stack;
  stack.push_back({folder, std::string(prefix)});
  FolderLoopGuard seen;
  while (!stack.empty()) {
    Pending here = std::move(stack.back());
    stack.pop_back();
    if (!seen.Enter(here.folder)) continue;

    // Records get the lowered prefix, while the stack keeps the prefix in its original case.
    std::string lowered = here.prefix;
    LowerAscii(lowered);
    for (const std::wstring& file : ListFiles(here.folder, L"*")) {
      std::string name = LeafName(file);
      LowerAscii(name);
      if (IsJunkModFile(name)) continue;
      records.push_back({lowered + name, file});
    }
    // Pushed in reverse so the first sub-folder is walked next, as a
    // recursive walk would.
    std::vector<std::wstring> subs = ListSubdirectories(here.folder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
      std::string name = LeafName(*it);
      if (name.empty() || name.front() == '.') continue;
      stack.push_back({*it, here.prefix + name + "/"});
    }
  }
}

// Two files whose names differ only in case share one lowered path, as A.json and a.json do. The
// real path then decides, so the unstable sort still gives one fixed order.
int CompareDirEntries(const ModFileRecord& a, const ModFileRecord& b) {
  int c = a.relativePath.compare(b.relativePath);
  if (c != 0) return c < 0 ? -1 : 1;
  c = a.path.compare(b.path);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Adds the name, a zero byte, then the length and content. The suffix tests below expect a path
// already in lower case.
void HashModFile(uint64_t& hash, std::string_view relativePath, const std::wstring& path) {
  HashBytes(hash, relativePath.data(), relativePath.size());
  // Marks where the name ends, so bytes cannot shift between the name and what follows without
  // changing the hash input.
  const uint8_t zero = 0;
  HashBytes(hash, &zero, 1);
  std::vector<uint8_t> content;
  if (!ReadFileBytes(path, content, kModFileLimit)) {
    // A file that cannot be read, or not within the limit, still counts by name, with this mark in
    // place of its length and content.
    const uint8_t unreadable = 0xFF;
    HashBytes(hash, &unreadable, 1);
    return;
  }
  // Line ends of text files depend on who copied them, not on what they say.
  if (EndsWith(relativePath, ".json") || EndsWith(relativePath, ".txt"))
    content.erase(std::remove(content.begin(), content.end(), uint8_t{0x0D}), content.end());
  // Taken after the carriage returns are gone: a\r\nb and a\nb both count as 3 bytes. Hashing the
  // length first fixes where this content ends and the next name begins.
  HashU64(hash, content.size());
  HashBytes(hash, content.data(), content.size());
}

ModsManifest ScanMods(const std::wstring& modsFolder) {
  ModsManifest m;
  // Without a folder both totals stay 0, whereas an existing but empty folder gives the FNV
  // starting value for both.
  if (modsFolder.empty() || !IsDirectory(modsFolder)) return m;

  std::vector<ModFileRecord> records;
  for (const std::wstring& file : ListFiles(modsFolder, L"*")) {
    std::string name = LeafName(file);
    LowerAscii(name);
    if (IsJunkModFile(name)) continue;
    records.push_back({std::move(name), file});
  }
  // Loose files form an entry with an empty name, which sorts first and counts as data. No entry
  // is made when there are none.
  if (!records.empty()) {
    ModFolderEntry top;
    top.hash = kFnv1a64Offset;
    for (const ModFileRecord& r : records) HashModFile(top.hash, r.relativePath, r.path);
    top.fileCount = static_cast<uint32_t>(records.size());
    m.folders.push_back(std::move(top));
  }

  for (const std::wstring& sub : ListSubdirectories(modsFolder)) {
    std::string name = LeafName(sub);
    LowerAscii(name);
    if (name.empty() || name.front() == '.') continue;
    ModFolderEntry e;
    // These five names feed the asset total; every other folder feeds the data total.
    e.isAssetFolder = name == "models" || name == "audio" || name == "lang" || name == "stickers" || name == "skins";
    records.clear();
    CollectModFiles(sub, "", records);
    std::sort(records.begin(), records.end(),
              [](const ModFileRecord& a, const ModFileRecord& b) { return CompareDirEntries(a, b) < 0; });
    e.hash = kFnv1a64Offset;
    for (const ModFileRecord& r : records) HashModFile(e.hash, r.relativePath, r.path);
    e.fileCount = static_cast<uint32_t>(records.size());
    e.name = std::move(name);
    m.folders.push_back(std::move(e));
  }

  // Stable, so folders whose names differ only in case keep the order in which they were listed.
  std::stable_sort(m.folders.begin(), m.folders.end(),
                   [](const ModFolderEntry& a, const ModFolderEntry& b) { return a.name < b.name; });

  m.dataHash = kFnv1a64Offset;
  m.assetHash = kFnv1a64Offset;
  for (const ModFolderEntry& e : m.folders) {
    m.fileCount += e.fileCount;
    // An empty folder stays in the list but does not affect the totals, so having one on just one
    // machine makes no difference to them.
    if (e.fileCount == 0) continue;
    uint64_t& h = e.isAssetFolder ? m.assetHash : m.dataHash;
    // The name goes in with the hash, so renaming a folder changes the total even if its files are
    // the same.
    HashBytes(h, e.name.data(), e.name.size());
    HashU64(h, e.hash);
  }
  return m;
}

}  // namespace game
