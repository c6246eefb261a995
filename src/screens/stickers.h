#pragma once

// Stickers: small pictures the players show each other. The catalogue is
// data (mods/stickers/stickers.json and one small uncompressed BMP per
// sticker), read once at the start of a play session into runs of equal
// colour, the form in which they are drawn. Held down, the sticker key
// shows a wheel of eight of them around the screen centre; the one pointed
// at when the key is let go is sent as a chat message, and every client
// shows it as a short animation (a pop) over the sender's head.

#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct UiBatch;

// A horizontal stretch of one colour in a sticker's image.
struct StickerRun {
  uint8_t x = 0;        // first column
  uint8_t y = 0;        // row, 0 = top
  uint8_t length = 0;   // pixels
  uint32_t colour = 0;  // 0xAABBGGRR
};

struct Sticker {
  std::string id;                 // what chat messages carry
  std::string caption;            // may hold '\n' line breaks; may be empty
  int32_t width = 0, height = 0;  // 1..96 each
  std::vector<StickerRun> runs;   // the visible pixels, row by row from the top
};

// A sticker over its sender's head; one per slot.
struct StickerPop {
  uint32_t slot = 0;
  uint32_t sticker = 0;  // index into the sticker catalogue
  float age = 0.0f;      // seconds since it started
};

// The wheel while the key is held; the offset is the pointer's distance
// from the wheel's centre in window pixels.
struct StickerWheel {
  uint8_t open = 0;
  float offsetX = 0.0f, offsetY = 0.0f;
  uint32_t page = 0;
};

inline constexpr int32_t kStickerMaxSide = 96;
inline constexpr uint64_t kStickerFileLimit = 1048576;
inline constexpr uint32_t kStickersPerPage = 8;
inline constexpr float kStickerDeadZone = 40.0f;  // pointer offsets shorter than this pick nothing

// Empties `out`, then reads the catalogue under the mods folder. A missing
// stickers.json is no problem; every bad sticker costs one Spanish message
// and is skipped, the rest still load.
void LoadStickers(std::vector<Sticker>& out, const std::wstring& modsFolder, std::vector<std::string>& problems);

// The image of one BMP file in runs; empty `reason` on success, else why
// it was refused ("no es un BMP", "BMP cortado", ...).
bool DecodeStickerBmp(const std::vector<uint8_t>& file, Sticker& out, std::string& reason);

// Pages of the wheel: max(1, (count + 7) / 8).
uint32_t StickerPageCount(uint32_t count);

// The sticker pointed at, or -1: eight sectors a page (sector 0 up, then
// clockwise), nothing inside the dead zone or past the count.
int32_t RadialMenuPick(uint32_t page, uint32_t count, float offsetX, float offsetY);

// Sticker `index` with its bottom edge on y, centred on x, each pixel
// scale x scale units; its alpha scaled by `alpha` / 255.
void DrawStickerImage(const std::vector<Sticker>& stickers, UiBatch& batch, int32_t index, uint8_t alpha, float x,
                      float y, float scale);

// One pop anchored at (x, y), animated by its age: it grows, bounces twice,
// then fades out over its last half second (3.2 s in all), with its
// caption under it.
void DrawStickerPop(UiBatch& batch, const std::vector<Sticker>& stickers, const StickerPop& pop, float x, float y,
                    float scale);

// The open wheel around the centre of a screen of that size.
void DrawStickerWheel(const StickerWheel& wheel, UiBatch& batch, const std::vector<Sticker>& stickers,
                      float screenWidth, float screenHeight);

}  // namespace game
