/*
 * Reads the sticker catalogue and turns each BMP it names into runs of equal colour, the form the
 * drawing code paints as quads. LoadStickers walks the catalogue, LoadOneSticker checks an entry
 * and reads its file, and DecodeStickerBmp validates the headers before any pixel is touched. A
 * bad entry adds a message to the problems list and is left out, while the others still load.
 */
#include "screens/stickers.h"

#include <algorithm>
#include <cstdlib>

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"

namespace game {

namespace {

constexpr const char* kCatalogueName = "stickers/stickers.json: ";

// Little-endian, like the other readers here; the caller must have checked that the bytes exist.
uint32_t ReadU16(const std::vector<uint8_t>& b, size_t at) { return b[at] | static_cast<uint32_t>(b[at + 1]) << 8; }

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
  // The bytes are widened to unsigned first, because a high byte shifted by 24 as int would reach
  // the sign bit.
  return b[at] | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

int32_t ReadI32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(ReadU32(b, at)); }

// The image's pixels top-down, 0xAABBGGRR each.
std::vector<uint32_t> DecodePixels(const std::vector<uint8_t>& file, size_t dataOffset, size_t stride, int32_t width,
                                   int32_t height, bool bottomUp, uint32_t bits) {
  const size_t bytesPerPixel = bits / 8;
  auto at = [&](int32_t x, int32_t y) {
    // A bottom-up file stores the lowest row first: with 16 rows, the top row of the image is file
    // row 15.
    const int32_t fileRow = bottomUp ? height - 1 - y : y;
    return dataOffset + static_cast<size_t>(fileRow) * stride + static_cast<size_t>(x) * bytesPerPixel;
  };
  // A 32-bit file whose alpha bytes are all zero was saved without alpha:
  // it is wholly opaque.
  bool fileAlpha = false;
  // One non-zero alpha byte is enough to use the file's alpha, so the scan stops there.
  if (bits == 32)
    for (int32_t y = 0; y < height && !fileAlpha; ++y)
      for (int32_t x = 0; x < width && !fileAlpha; ++x) fileAlpha = file[at(x, y) + 3] != 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const size_t p = at(x, y);
      const uint32_t blue = file[p], green = file[p + 1], red = file[p + 2];
      uint32_t alpha = 255;
      if (bits == 24 && red == 255 && green == 0 && blue == 255) alpha = 0;  // magenta is the see-through colour
      if (bits == 32 && fileAlpha) alpha = file[p + 3];
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          red | green << 8 | blue << 16 | alpha << 24;
    }
  }
  return pixels;
}

// Runs of exactly equal visible colour, row by row from the top.
std::vector<StickerRun> BuildRuns(const std::vector<uint32_t>& pixels, int32_t width, int32_t height) {
  std::vector<StickerRun> runs;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    int32_t x = 0;
    while (x < width) {
      const uint32_t colour = row[x];
      // Fully transparent pixels produce no run and end the one before them.
      if ((colour >> 24) == 0) {
        ++x;
        continue;
      }
      int32_t end = x + 1;
      while (end < width && row[end] == colour) ++end;
      // Position and length are narrowed to bytes, so an image side must not exceed 255;
      // DecodeStickerBmp bounds it with kStickerMaxSide.
      runs.push_back(
          StickerRun{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(end - x), colour});
      x = end;
    }
  }
  return runs;
}

// The image's file under the stickers folder; '/' separates sub-folders.
std::wstring StickerImagePath(const std::wstring& modsFolder, const std::string& image) {
  std::wstring relative = Utf8ToWide(image);
  std::replace(relative.begin(), relative.end(), L'/', L'\\');
  return modsFolder + L"\\stickers\\" + relative;
}

bool LoadOneSticker(const data::JsonValue& entry, const std::wstring& modsFolder, const std::vector<Sticker>& loaded,
                    Sticker& sticker, std::vector<std::string>& problems) {
  sticker.id = std::string(entry.GetString("id", ""));
  sticker.caption = std::string(entry.GetString("caption", ""));
  const std::string image(entry.GetString("image", ""));
  // Two dots could climb out of the stickers folder.
  if (sticker.id.empty() || image.empty() || image.find("..") != std::string::npos) {
    problems.push_back(std::string(kCatalogueName) + "un sticker sin id o sin imagen");
    return false;
  }
  // Compares with stickers that loaded, so the first usable entry keeps an id, and one whose image
  // failed does not block a later entry.
  for (const Sticker& other : loaded) {
    if (other.id == sticker.id) {
      problems.push_back(std::string(kCatalogueName) + "«" + sticker.id + "» repetido");
      return false;
    }
  }
  std::vector<uint8_t> file;
  std::string reason;
  if (!ReadFileBytes(StickerImagePath(modsFolder, image), file, kStickerFileLimit))
    reason = "no se pudo leer";
  else
    DecodeStickerBmp(file, sticker, reason);
  // The reason doubles as the result: DecodeStickerBmp clears it on entry and fills it on each
  // failure.
  if (reason.empty()) return true;
  problems.push_back("stickers/" + image + ": " + reason);
  return false;
}

}  // namespace

// The size and runs in `out` are written after all checks have passed, so a failure leaves them
// unchanged.
bool DecodeStickerBmp(const std::vector<uint8_t>& file, Sticker& out, std::string& reason) {
  reason.clear();
  // 54 bytes are the 14-byte file header and the 40-byte info header, which cover each fixed
  // offset read below.
  if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') {
    reason = "no es un BMP";
    return false;
  }
  if (ReadU32(file, 14) < 40) {
    reason = "cabecera BMP antigua";
    return false;
  }
  const int32_t width = ReadI32(file, 18);
  const int32_t storedHeight = ReadI32(file, 22);
  // Widened before taking the absolute value, since the lowest 32-bit integer has no positive
  // counterpart. A negative height marks a file stored top-down.
  const int64_t height = std::llabs(static_cast<int64_t>(storedHeight));
  if (width < 1 || width > kStickerMaxSide || height < 1 || height > kStickerMaxSide) {
    reason = "tamaño " + std::to_string(width) + "x" + std::to_string(height) + " (hasta " +
             std::to_string(kStickerMaxSide) + ")";
    return false;
  }
  const uint32_t bits = ReadU16(file, 28);
  const uint32_t compression = ReadU32(file, 30);
  if ((bits != 24 && bits != 32) || (compression != 0 && compression != 3)) {
    reason = "sólo BMP sin comprimir de 24 o 32 bits";
    return false;
  }
  const size_t dataOffset = ReadU32(file, 10);
  // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and a
  // stride of 16.
  const size_t stride = (bits * static_cast<size_t>(width) / 8 + 3) & ~size_t{3};
  // The offset is compared first so that the subtraction cannot wrap. Passing this test is what
  // keeps the reads in DecodePixels inside the file.
  if (dataOffset > file.size() || file.size() - dataOffset < stride * static_cast<size_t>(height)) {
    reason = "BMP cortado";
    return false;
  }
  const auto h = static_cast<int32_t>(height);
  const std::vector<uint32_t> pixels = DecodePixels(file, dataOffset, stride, width, h, storedHeight > 0, bits);
  out.width = width;
  out.height = h;
  out.runs = BuildRuns(pixels, width, h);
  return true;
}

// Replaces the contents of `out` but appends to `problems`. Stickers keep the catalogue's order,
// which decides their slots on the wheel.
void LoadStickers(std::vector<Sticker>& out, const std::wstring& modsFolder, std::vector<std::string>& problems) {
  out.clear();
  std::string text;
  if (!ReadFileText(modsFolder + L"\\stickers\\stickers.json", text)) return;  // no catalogue: no stickers
  data::JsonValue root;
  data::JsonError error;
  if (!data::ParseJson(text, root, error) || !root.IsObject()) {
    // The message is empty when the text parsed but its root is not an object.
    problems.push_back(std::string(kCatalogueName) +
                       (error.message.empty() ? std::string("se esperaba un objeto") : error.message));
    return;
  }
  const data::JsonValue* list = root.Find("stickers");
  if (list == nullptr || !list->IsArray()) return;
  for (const data::JsonValue& entry : list->items) {
    if (!entry.IsObject()) continue;
    Sticker sticker;
    // The list built so far is passed along for the duplicate check, so each sticker must be added
    // before the next entry is read.
    if (LoadOneSticker(entry, modsFolder, out, sticker, problems)) out.push_back(std::move(sticker));
  }
}

}  // namespace game
