/*
 * Picks a free folder name for a world and writes the world's edits and description into its
 * folder. The first SaveWorld does the writing: regions first, world.json last, collecting
 * failures as it goes. The second runs the first with a batch, then commits all the files or
 * discards them all.
 */
#include "persist/world_save.h"

#include <algorithm>

#include "core/files.h"
#include "core/paths.h"
#include "core/set_aside.h"
#include "persist/region_file.h"

namespace game {

std::wstring MakeUniqueSaveFolder(const std::wstring& parentFolder, const std::string& displayName) {
  const std::wstring name = Utf8ToWide(SanitizeFolderName(displayName));
  const std::wstring plain = parentFolder + L"\\" + name;
  std::wstring candidate = plain;
  for (uint64_t n = 2; IsDirectory(candidate) || IsRegularFile(candidate); ++n) {
    // Built from the plain name each time, so the third try is "Mundo (3)" and not "Mundo (2)
    // (3)".
    candidate = plain + L" (" + std::to_wstring(n) + L")";
  }
  return candidate;
}

namespace {

// A damaged region file left in place at load is moved aside before the
// region is written again; false (with the message) when it still cannot.
bool ClearDamagedFile(const std::wstring& path, std::vector<std::wstring>* keptInPlace, std::string& error) {
  if (keptInPlace == nullptr) return true;
  const auto it = std::find(keptInPlace->begin(), keptInPlace->end(), path);
  // Paths are matched as exact text, so the list must hold them spelled the way SaveWorld builds
  // them.
  if (it == keptInPlace->end()) return true;
  std::wstring moved;
  if (IsRegularFile(path) && !MoveAsideDated(path, path + L".damaged-", L"", moved)) {
    error = "no se pudo apartar la región dañada " + NativePath(path) + "; no se escribe encima";
    return false;
  }
  // Reached when the file was moved or is no longer there; later saves then write this region
  // normally. After a failed move the entry stays, so the next save tries again.
  keptInPlace->erase(it);
  return true;
}

}  // namespace

bool SaveWorld(const std::wstring& worldFolder, const WorldInfo& info, const EditLog& log,
               std::vector<std::string>& failures, std::vector<std::wstring>* keptInPlace, SaveBatch* batch) {
  // The caller's list may already hold messages, so success means that none were added by this
  // call.
  const std::size_t before = failures.size();
  std::string error;
  const std::wstring regions = worldFolder + L"\\regions";
  std::vector<EditedRegion> edited = GroupEditedRegions(log);
  if (!CreateDirectories(regions)) {
    failures.push_back(NativePath(regions) + ": no es una carpeta ni se pudo crear");
  } else {
    for (EditedRegion& region : edited) {
      const std::wstring path = regions + L"\\" + Utf8ToWide(RegionFileName(region.rx, region.rz));
      const std::vector<uint8_t> bytes = BuildRegionFile(region);
      if (!ClearDamagedFile(path, keptInPlace, error) ||
          !WriteSaveFile(batch, path, bytes.data(), bytes.size(), error)) {
        failures.push_back(error);
      }
    }
  }
  const std::string text = WriteWorldInfoJson(info, log);
  if (!WriteSaveFile(batch, worldFolder + L"\\world.json", text.data(), text.size(), error)) failures.push_back(error);
  return failures.size() == before;
}

bool SaveWorld(const std::wstring& worldFolder, const WorldInfo& info, const EditLog& log, std::string& error,
               std::vector<std::wstring>* keptInPlace) {
  std::vector<std::string> failures;
  SaveBatch batch;
  if (SaveWorld(worldFolder, info, log, failures, keptInPlace, &batch)) {
    return CommitSaveBatch(batch, worldFolder, error);
  }
  DiscardSaveBatch(batch);
  // Old text in `error` would otherwise become the first part of the joined message.
  error.clear();
  for (const std::string& f : failures) error += (error.empty() ? "" : "; ") + f;
  return false;
}

}  // namespace game
