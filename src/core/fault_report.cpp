/*
 * Gathers what is needed to look into a fault in one time-stamped folder. WriteFaultReport saves
 * the game first, then WriteFaultReportAt makes the folder, copies the log, hero and world files,
 * and writes informe.txt from FaultReportText. The ScreenshotRequest carries the folder on to
 * whoever takes the picture.
 */
#include "core/fault_report.h"

#include <charconv>
#include <cstdio>

#include "core/files.h"
#include "core/log.h"
#include "core/mods_folder.h"
#include "core/paths.h"
#include "core/version.h"

namespace game {

namespace {

constexpr int kMaxFolderTries = 1000;

// to_chars ignores the locale, so the decimal sign is a point: 12.34 gives "12.3". The longest
// finite float needs 42 characters here.
void AppendFixed1(std::string& out, float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 1);
  out.append(buf, r.ptr);
}

template <typename T>
void AppendInt(std::string& out, T v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

}  // namespace

std::string FaultReportText(const FaultReportInput& in) {
  std::string t = "Glimmerholt ";
  t += kGameVersion;
  t += "\r\nPersonaje: ";
  t += in.heroName;
  t += ", nivel ";
  AppendInt(t, in.heroLevel);
  t += "\r\nSemilla: ";
  AppendInt(t, in.seed);
  t += "\r\nPosición: ";
  AppendFixed1(t, in.x);
  t += ' ';
  AppendFixed1(t, in.y);
  t += ' ';
  AppendFixed1(t, in.z);
  t += "\r\nCuéntale a Ulmerio qué pasó y mándale esta carpeta entera.\r\n";
  return t;
}

std::wstring WriteFaultReport(const FaultReportInput& in, ScreenshotRequest& request) {
  // Saving comes before the copies, so they hold the current state. An empty saveGame is skipped,
  // since calling an empty std::function throws.
  if (in.savingOn && in.saveGame) in.saveGame("Informe de un fallo");
  return WriteFaultReportAt(in, request, LocalTimeNow());
}

std::wstring WriteFaultReportAt(const FaultReportInput& in, ScreenshotRequest& request, const LocalTime& t) {
  char stamp[48];
  // Gives for example 20250314_213005, which also sorts by time.
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u_%02u%02u%02u", t.year, t.month, t.day, t.hour, t.minute, t.second);
  // Without a started log the reports still go to an informes folder of
  // the base folder, never to the root of the file system.
  std::wstring logFolder = LogFolder();
  if (logFolder.empty()) logFolder = (in.baseFolder.empty() ? std::wstring(L".") : in.baseFolder) + L"\\informes";
  const std::wstring base = logFolder + L"\\informe_" + Utf8ToWide(stamp, std::char_traits<char>::length(stamp));
  std::wstring folder = base;
  // The plain name is tried first, then _2, _3 and so on, up to kMaxFolderTries.
  for (int attempt = 2; PathExists(folder) && attempt <= kMaxFolderTries; ++attempt)
    folder = base + L"_" + std::to_wstring(attempt);
  request.pendingReport = folder;
  CreateDirectories(folder);
  const std::string folderUtf8 = NativePath(folder);
  Log("Informe de un fallo pedido desde la pausa: %s", folderUtf8.c_str());

  // CopyFileContents passes over a source it can't read, so a missing file does not stop the
  // report.
  CopyFileContents(logFolder + L"\\registro.txt", folder + L"\\registro.txt");
  // The caller names the hero's file the way the hero loader does, so a
  // hero's name never becomes a path of its own here.
  if (!in.heroFile.empty()) CopyFileContents(in.heroFile, folder + L"\\personaje.json");
  if (!in.worldFolder.empty()) {
    // Each name starts with its separator, so it can be appended to both folders as it is.
    for (const wchar_t* name : {L"\\world.json", L"\\players.json", L"\\furniture.json"})
      CopyFileContents(in.worldFolder + name, folder + name);
  }
  if (FILE* f = OpenFile(folder + L"\\informe.txt", "wb")) {
    const std::string text = FaultReportText(in);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  // Set last, when pendingReport names the folder and the other files have been dealt with.
  request.requested = true;
  return folder;
}

}  // namespace game
