/*
 * Turns a frame's pixels into a BMP file on disk and tells the player how it went. ReportFromPause
 * drives the path: it reads the frame through the request's callback and passes it to
 * SaveScreenshotBmp, which adds the local time. SaveScreenshotBmpAt then chooses the folder, has
 * the file built in memory and writes it under a free name. When a fault report is waiting, the
 * saved shot is also copied into its folder.
 */
#include "core/screenshot.h"

#include <cstdio>
#include <limits>

#include "core/files.h"
#include "core/paths.h"
#include "core/mods_folder.h"

namespace game {

namespace {

void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Lowest byte first, as BMP stores its numbers whatever the machine's own order: 54 becomes 36 00
// 00 00 in hex.
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A name in the same millisecond as an earlier shot gets a counter so the
// earlier shot is never lost and the new one is still saved.
constexpr int kMaxNameTries = 1000;

// The first try has no counter: captura_20261213_154005_042.bmp, then
// captura_20261213_154005_042_2.bmp.
std::wstring ShotName(const LocalTime& t, int attempt) {
  char buf[96];
  if (attempt <= 1) {
    std::snprintf(buf, sizeof buf, "captura_%04u%02u%02u_%02u%02u%02u_%03u.bmp", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
  } else {
    std::snprintf(buf, sizeof buf, "captura_%04u%02u%02u_%02u%02u%02u_%03u_%d.bmp", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond, attempt);
  }
  return Utf8ToWide(buf, std::char_traits<char>::length(buf));
}

}  // namespace

std::vector<uint8_t> BuildScreenshotBmp(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height) {
  // Widened to 64 bits before multiplying: 40000 x 40000 x 4 is 6400000000, which would wrap in 32
  // bits and slip past the size check below.
  const uint64_t pixelBytes = uint64_t{width} * height * 4;
  const uint64_t fileSize = kBmpHeaderSize + pixelBytes;
  // The header holds the size in 32 bits and the width and height as signed
  // 32-bit numbers (the height negated).
  if (pixels.size() < pixelBytes || fileSize > std::numeric_limits<uint32_t>::max() ||
      width > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
      height > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    return {};
  // Filled with zeros, so the header fields not set below read as 0.
  std::vector<uint8_t> file(static_cast<size_t>(fileSize), 0);
  uint8_t* h = file.data();
  h[0] = 'B';
  h[1] = 'M';
  PutU32(h + 2, static_cast<uint32_t>(fileSize));
  PutU32(h + 10, kBmpHeaderSize);
  PutU32(h + 14, 40);
  PutU32(h + 18, width);
  // Negative height: rows run from the top, as the device reads them back.
  PutU32(h + 22, static_cast<uint32_t>(-static_cast<int64_t>(height)));
  PutU16(h + 26, 1);
  PutU16(h + 28, 32);
  std::copy(pixels.begin(), pixels.begin() + static_cast<ptrdiff_t>(pixelBytes), file.begin() + kBmpHeaderSize);
  return file;
}

bool SaveScreenshotBmp(const std::wstring& beside, const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                       std::string& status) {
  return SaveScreenshotBmpAt(beside, pixels, width, height, LocalTimeNow(), status);
}

bool SaveScreenshotBmpAt(const std::wstring& beside, const std::vector<uint8_t>& pixels, uint32_t width,
                         uint32_t height, const LocalTime& now, std::string& status) {
  if (pixels.size() < uint64_t{width} * height * 4) return false;
  std::wstring folder;
  size_t sep = beside.find_last_of(L"\\/");
  if (beside.empty()) {
    folder = L".";
  } else if (sep == std::wstring::npos) {
    folder = beside;
  } else {
    folder = beside.substr(0, sep);
  }
  folder += L"\\screenshots";
  CreateDirectory(folder);

  std::vector<uint8_t> file = BuildScreenshotBmp(pixels, width, height);
  if (file.empty()) return false;
  for (int attempt = 1; attempt <= kMaxNameTries; ++attempt) {
    std::wstring name = ShotName(now, attempt);
    std::wstring path = folder + L"\\" + name;
    if (WriteFileBytes(path, file.data(), file.size(), true, false, nullptr)) {
      std::wstring relative = L"screenshots\\" + name;
      status = NativePath(relative);
      return true;
    }
    // A failed write on an existing path means the name is taken, and the next counter is tried;
    // when there is no such path, the failure has another cause and more names would not help.
    if (!PathExists(path)) return false;
  }
  return false;
}

void ReportFromPause(ScreenshotRequest& request) {
  // Cleared before anything can fail, so one request makes one attempt.
  request.requested = false;
  uint32_t width = 0, height = 0;
  std::string relative;
  if (!request.readFrame || !request.readFrame(request.pixels, width, height) ||
      !SaveScreenshotBmp(request.modsFolder, request.pixels, width, height, relative)) {
    // pendingReport stays set, so a later shot can still complete the report.
    request.status = "No se pudo guardar la captura";
    request.statusTime = 3.0f;
    return;
  }
  request.status = "Captura guardada: " + relative;
  if (request.pendingReport.empty()) {
    request.statusTime = 3.0f;
    return;
  }
  std::wstring source = DirectoryOrDot(request.modsFolder) + L"\\" + Utf8ToWide(relative.data(), relative.size());
  CopyFileContents(source, request.pendingReport + L"\\captura.bmp");
  // A reference, not a copy: `shown` and the status must be built before pendingReport is cleared
  // below.
  const std::wstring& report = request.pendingReport;
  size_t at = report.find(L"informes");
  std::wstring shown = at == std::wstring::npos ? report : report.substr(at);
  request.status = "Informe guardado en " + NativePath(shown) + ": mándaselo a Ulmerio";
  request.pendingReport.clear();
  request.statusTime = 3.0f;
}

}  // namespace game
