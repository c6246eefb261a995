// The sticker catalogue (stickers.json and its BMP images), the pick of
// the wheel's pointer, and what a pop and the wheel put in the batch.

#include "screens/stickers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app/ui/batch.h"
#include "core/paths.h"
#include "screens/batch_quads.h"

namespace game {
namespace {

using test::FindText;
using test::Quad;
using test::QuadsOf;
using test::TextsOf;
using test::WithColour;

// A BMP written byte by byte, pixels given top-down as 0xAARRGGBB.
struct Bmp {
  int32_t width = 1, height = 1;  // height < 0: stored top-down
  uint16_t bits = 24;
  uint32_t compression = 0;
  // Written at offset 14 as the info header's declared size. Bytes() lays the file out with a
  // 40-byte info header whatever this says, so a test can declare another size without moving the
  // other fields.
  uint32_t infoSize = 40;
  // When not empty it must hold width * |height| values, since Bytes() indexes it without a check.
  // Left empty, the image data stays zero.
  std::vector<uint32_t> pixels;  // |height| rows of `width`, top row first

  std::vector<uint8_t> Bytes() const {
    const int32_t rows = std::abs(height);
    // BMP rows are padded to a multiple of four bytes. At 24 bits a row of 5 pixels has 15 bytes:
    // 15 + 3 = 18, and clearing the two low bits gives 16.
    const size_t stride = (static_cast<size_t>(bits) * static_cast<size_t>(width) / 8 + 3) & ~size_t{3};
    std::vector<uint8_t> out(54 + stride * static_cast<size_t>(rows), 0);
    // Writes the value low byte first, as BMP fields are stored, whatever the byte order of the
    // machine.
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<uint32_t>(out.size()));
    // The pixel data starts after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, infoSize);
    put32(18, static_cast<uint32_t>(width));
    // A negative height keeps its two's complement bits through the cast, so a reader that takes
    // the field as signed sees the top-down mark.
    put32(22, static_cast<uint32_t>(height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(bits);
    out[29] = static_cast<uint8_t>(bits >> 8);
    put32(30, compression);
    const bool known = bits == 24 || bits == 32;  // other depths keep zero pixels
    for (int32_t y = 0; y < rows && known && !pixels.empty(); ++y) {
      // A positive height means the file holds the bottom row first: with two rows, the top row y
      // = 0 goes to file row 1. A negative height keeps the order of `pixels`.
      const int32_t fileRow = height > 0 ? rows - 1 - y : y;
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
        size_t at = 54 + static_cast<size_t>(fileRow) * stride + static_cast<size_t>(x) * (bits / 8u);
        out[at++] = static_cast<uint8_t>(p);        // blue
        out[at++] = static_cast<uint8_t>(p >> 8);   // green
        out[at++] = static_cast<uint8_t>(p >> 16);  // red
        // Only 32-bit pixels have a fourth byte. At 24 bits that position belongs to the next
        // pixel or the padding, and after the last pixel of an unpadded row, such as one 4 wide,
        // it can lie past the end of the buffer.
        if (bits == 32) out[at] = static_cast<uint8_t>(p >> 24);
      }
    }
    return out;
  }
};

// The height may be negative for a top-down file; the pixel count uses its absolute value. The
// default colour has a zero alpha byte, which matters once a test sets `bits` to 32.
Bmp Solid(int32_t width, int32_t height, uint32_t colour = 0x00336699u) {
  Bmp b;
  b.width = width;
  b.height = height;
  b.pixels.assign(static_cast<size_t>(width * std::abs(height)), colour);
  return b;
}

// A mods folder of its own with a stickers folder.
struct ModsFolder {
  std::string path;
  ModsFolder() {
    // A local array and not a pointer to a literal, because mkdtemp writes the generated name over
    // the X characters.
    char pattern[] = "/tmp/gh_stickers_XXXXXX";
    path = mkdtemp(pattern);
    mkdir((path + "/stickers").c_str(), 0775);
    // Put() creates files but no folders, so the subfolder that "sub/max.bmp" needs is made here,
    // after its parent.
    mkdir((path + "/stickers/sub").c_str(), 0775);
  }
  ~ModsFolder() {
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  // `name` is relative to the stickers folder and may lead into "sub/". An empty vector still
  // creates an empty file; only the write is skipped.
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    FILE* f = std::fopen((path + "/stickers/" + name).c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  void Put(const std::string& name, const std::string& text) const {
    Put(name, std::vector<uint8_t>(text.begin(), text.end()));
  }
  // The folder above "stickers", which is what LoadStickers takes; its messages name files from
  // there, as in "stickers/ok.bmp".
  std::wstring Mods() const { return Utf8ToWide(path); }
};

// The first text that reads `text` in exactly `colour`.
const test::DrawnText* TextIn(const std::vector<test::DrawnText>& texts, const std::string& text, uint32_t colour) {
  // The result points into `texts`, so the caller must keep that vector alive while using it. The
  // colour tells a caption from its dark copy, which has the same text.
  for (const test::DrawnText& t : texts)
    if (t.text == text && t.colour == colour) return &t;
  return nullptr;
}

std::vector<std::string> IdsOf(const std::vector<Sticker>& stickers) {
  std::vector<std::string> ids;
  for (const Sticker& s : stickers) ids.push_back(s.id);
  return ids;
}

TEST(LoadStickers, FilesThatCannotBeUsedGiveOneMessageOrNone) {
  struct Case {
    const char* json;     // null: no stickers.json
    const char* problem;  // null: none
  };
  // Broken JSON or a root that is not an object gives a message. A missing "stickers" key, a value
  // that is not an array, and entries that are not objects are passed over silently.
  const Case cases[] = {
      {nullptr, nullptr},
      {"{\"stickers\": [", "stickers/stickers.json: fin de archivo inesperado"},
      {"[]", "stickers/stickers.json: se esperaba un objeto"},
      {"{\"pegatinas\": []}", nullptr},
      {"{\"stickers\": {\"id\": \"a\"}}", nullptr},
      {"{\"stickers\": [1, \"a\", null, []]}", nullptr},
  };
  for (const Case& c : cases) {
    ModsFolder mods;
    if (c.json != nullptr) mods.Put("stickers.json", std::string(c.json));
    std::vector<Sticker> out(1);  // emptied first
    std::vector<std::string> problems;
    LoadStickers(out, mods.Mods(), problems);
    EXPECT_TRUE(out.empty()) << (c.json ? c.json : "sin archivo");
    if (c.problem == nullptr) {
      // The streamed operand is evaluated only when the expectation fails, so problems[0] is not
      // read while the list is empty.
      EXPECT_TRUE(problems.empty()) << problems[0];
    } else {
      EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
  }
}

TEST(LoadStickers, EachBadStickerIsSkippedWithItsMessageAndTheRestLoad) {
  ModsFolder mods;
  mods.Put("ok.bmp", Solid(4, 3).Bytes());
  mods.Put("sub/max.bmp", Solid(96, 96).Bytes());
  // One pixel over the limit in width only; the next file is one over in height only. That one is
  // also stored top-down, and its message must show the height as 97, not -97.
  mods.Put("wide.bmp", Solid(97, 40).Bytes());
  mods.Put("tall.bmp", Solid(5, -97).Bytes());
  // One byte less than the 54 bytes of the two headers.
  mods.Put("tiny.bmp", std::vector<uint8_t>(53, 0));
  std::vector<uint8_t> notBm = Solid(2, 2).Bytes();
  notBm[1] = 'X';
  mods.Put("notbm.bmp", notBm);
  Bmp old = Solid(2, 2);
  // Twelve is the size of the older BITMAPCOREHEADER. The rest of the file is unchanged, so the
  // declared size alone must cause the refusal.
  old.infoSize = 12;
  mods.Put("old.bmp", old.Bytes());
  Bmp sixteen = Solid(2, 2);
  sixteen.bits = 16;
  mods.Put("sixteen.bmp", sixteen.Bytes());
  Bmp packed = Solid(2, 2);
  packed.compression = 1;
  mods.Put("packed.bmp", packed.Bytes());
  Bmp fields = Solid(2, 2);
  fields.bits = 32;
  // Compression 3 is BI_BITFIELDS, which still holds plain pixels. With 32 bits the file is
  // accepted, so "fields" is among the loaded ids below.
  fields.compression = 3;
  mods.Put("fields.bmp", fields.Bytes());
  std::vector<uint8_t> cut = Solid(3, 3).Bytes();
  // A 3 x 3 image has rows of 9 bytes padded to 12, 90 bytes in all. The byte removed is only
  // padding of the last row, yet the file counts as cut.
  cut.pop_back();
  mods.Put("cut.bmp", cut);
  std::vector<uint8_t> farData = Solid(2, 2).Bytes();
  // Raises the pixel data offset from 54 to 65535, far past the end of this 70-byte file.
  farData[10] = 0xFF;
  farData[11] = 0xFF;
  mods.Put("fardata.bmp", farData);
  // The order of the entries fixes the order of the messages. The second "ok" names a valid image,
  // so only its repeated id can refuse it, and "a..b.bmp" shows that two dots inside a plain file
  // name are refused too.
  mods.Put("stickers.json", std::string(R"({"stickers": [
    {"id": "ok", "caption": "Vale", "image": "ok.bmp", "extra": 1},
    {"id": "", "image": "ok.bmp"},
    {"id": "sinimagen"},
    {"id": "arriba", "image": "../ok.bmp"},
    {"id": "puntos", "image": "a..b.bmp"},
    {"id": "ok", "image": "sub/max.bmp"},
    {"id": "max", "image": "sub/max.bmp"},
    {"id": "falta", "image": "no_existe.bmp"},
    {"id": "wide", "image": "wide.bmp"},
    {"id": "tall", "image": "tall.bmp"},
    {"id": "tiny", "image": "tiny.bmp"},
    {"id": "notbm", "image": "notbm.bmp"},
    {"id": "old", "image": "old.bmp"},
    {"id": "sixteen", "image": "sixteen.bmp"},
    {"id": "packed", "image": "packed.bmp"},
    {"id": "fields", "image": "fields.bmp"},
    {"id": "cut", "image": "cut.bmp"},
    {"id": "fardata", "image": "fardata.bmp"}
  ]})"));
  std::vector<Sticker> out;
  std::vector<std::string> problems;
  LoadStickers(out, mods.Mods(), problems);
  EXPECT_EQ(IdsOf(out), (std::vector<std::string>{"ok", "max", "fields"}));
  const std::vector<std::string> expected = {
      "stickers/stickers.json: un sticker sin id o sin imagen",
      "stickers/stickers.json: un sticker sin id o sin imagen",
      "stickers/stickers.json: un sticker sin id o sin imagen",
      "stickers/stickers.json: un sticker sin id o sin imagen",
      "stickers/stickers.json: «ok» repetido",
      "stickers/no_existe.bmp: no se pudo leer",
      "stickers/wide.bmp: tamaño 97x40 (hasta 96)",
      "stickers/tall.bmp: tamaño 5x97 (hasta 96)",
      "stickers/tiny.bmp: no es un BMP",
      "stickers/notbm.bmp: no es un BMP",
      "stickers/old.bmp: cabecera BMP antigua",
      "stickers/sixteen.bmp: sólo BMP sin comprimir de 24 o 32 bits",
      "stickers/packed.bmp: sólo BMP sin comprimir de 24 o 32 bits",
      "stickers/cut.bmp: BMP cortado",
      "stickers/fardata.bmp: BMP cortado",
  };
  EXPECT_EQ(problems, expected);
  // Fatal, because the lines below index the three stickers.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].caption, "Vale");
  EXPECT_EQ(out[0].width, 4);
  EXPECT_EQ(out[0].height, 3);
  EXPECT_EQ(out[1].width, 96);
  EXPECT_EQ(out[1].height, 96);
  // Equal neighbours merge along a row but not across rows, so a solid 96 x 96 image gives 96
  // runs.
  EXPECT_EQ(out[1].runs.size(), 96u);  // one run a row
}

// The expectation is not fatal: after a failed decode the caller still gets the sticker as it was
// left, so tests assert the number of runs before indexing them.
Sticker Decoded(const Bmp& bmp) {
  Sticker s;
  std::string reason;
  EXPECT_TRUE(DecodeStickerBmp(bmp.Bytes(), s, reason)) << reason;
  return s;
}

TEST(DecodeStickerBmp, OnlyPureMagentaIsSeeThroughInTwentyFourBits) {
  Bmp b;
  b.width = 5;
  b.height = 1;
  // Red, red, magenta, almost magenta, red.
  b.pixels = {0xFF0000u, 0xFF0000u, 0xFF00FFu, 0xFF01FFu, 0xFF0000u};
  const Sticker s = Decoded(b);
  ASSERT_EQ(s.runs.size(), 3u);
  EXPECT_EQ(s.runs[0].x, 0);
  EXPECT_EQ(s.runs[0].length, 2);
  // The file's red, green, blue order is turned round and an opaque alpha added: 0xFF0000 becomes
  // 0xFF0000FF.
  EXPECT_EQ(s.runs[0].colour, 0xFF0000FFu);  // red in the low byte
  EXPECT_EQ(s.runs[1].x, 3);
  EXPECT_EQ(s.runs[1].length, 1);
  EXPECT_EQ(s.runs[1].colour, 0xFFFF01FFu);
  EXPECT_EQ(s.runs[2].x, 4);
}

TEST(DecodeStickerBmp, ThirtyTwoBitAlphaCountsOnlyWhenOneByteIsSet) {
  Bmp b;
  b.bits = 32;
  b.width = 3;
  b.height = 1;
  b.pixels = {0x00102030u, 0x00102030u, 0x00102030u};
  Sticker s = Decoded(b);
  ASSERT_EQ(s.runs.size(), 1u);  // all alpha bytes zero: opaque
  EXPECT_EQ(s.runs[0].length, 3);
  EXPECT_EQ(s.runs[0].colour, 0xFF302010u);

  // One alpha byte that is not zero makes the alpha of the whole image count. The outer pixels,
  // opaque a moment ago with the same values, now give no run, and the middle one keeps its 0x80.
  b.pixels = {0x00102030u, 0x80102030u, 0x00102030u};
  s = Decoded(b);
  ASSERT_EQ(s.runs.size(), 1u);  // the file's alpha: the zero pixels vanish
  EXPECT_EQ(s.runs[0].x, 1);
  EXPECT_EQ(s.runs[0].colour, 0x80302010u);
}

TEST(DecodeStickerBmp, TopDownAndBottomUpGiveTheSameRuns) {
  Bmp up;
  up.width = 3;
  up.height = 2;
  up.pixels = {0x111111u, 0xFF00FFu, 0x111111u, 0x222222u, 0x222222u, 0x333333u};
  // Only the sign of the height differs, so Bytes() writes the same picture with its rows in the
  // other order.
  Bmp down = up;
  down.height = -2;
  const Sticker a = Decoded(up), b = Decoded(down);
  ASSERT_EQ(a.runs.size(), 4u);
  ASSERT_EQ(b.runs.size(), a.runs.size());
  for (size_t i = 0; i < a.runs.size(); ++i) {
    EXPECT_EQ(a.runs[i].x, b.runs[i].x);
    EXPECT_EQ(a.runs[i].y, b.runs[i].y);
    EXPECT_EQ(a.runs[i].length, b.runs[i].length);
    EXPECT_EQ(a.runs[i].colour, b.runs[i].colour);
  }
  // The top row is split by its see-through pixel; the bottom row has two colours.
  EXPECT_EQ(a.runs[0].y, 0);
  EXPECT_EQ(a.runs[2].y, 1);
  EXPECT_EQ(a.runs[2].length, 2);
  EXPECT_EQ(b.height, 2);
}

TEST(RadialMenuPick, EightSectorsFromTheTopClockwiseWithADeadZone) {
  struct Case {
    uint32_t page, count;
    float x, y;
    int32_t pick;
  };
  const float d = 100.0f;
  // With y growing downwards, (d * edge, -d) lies 22.5 degrees clockwise from the top, half a
  // sector of 45. The factors 0.99 and 1.01 step just to either side of such a boundary, clear of
  // rounding.
  const float edge = std::tan(3.14159265f / 8.0f);  // the boundary between sectors 0 and 1
  // The pick is page * 8 + sector, or -1 when that is not below the count. On page 1 of nine
  // stickers the top gives 8, while the right is sector 2, index 10, and gives -1. The dead zone
  // ends at a distance of 40, which itself already picks.
  const Case cases[] = {
      {0, 8, 0.0f, 0.0f, -1},
      {0, 8, 0.0f, -39.9f, -1},
      {0, 8, 0.0f, -40.0f, 0},
      {0, 8, 0.0f, -d, 0},
      {0, 8, d, -d, 1},
      {0, 8, d, 0.0f, 2},
      {0, 8, d, d, 3},
      {0, 8, 0.0f, d, 4},
      {0, 8, -d, d, 5},
      {0, 8, -d, 0.0f, 6},
      {0, 8, -d, -d, 7},
      {0, 8, -d * edge * 0.99f, -d, 0},  // just left of the top still picks the top
      {0, 8, d * edge * 1.01f, -d, 1},
      {0, 5, -d, 0.0f, -1},  // a page that is not full leaves its last sectors empty
      {0, 5, 0.0f, d, 4},
      {1, 9, 0.0f, -d, 8},  // the second page of nine has one slot, at the top
      {1, 9, d, 0.0f, -1},
      {2, 9, 0.0f, -d, -1},
      {0, 0, 0.0f, -d, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RadialMenuPick(c.page, c.count, c.x, c.y), c.pick)
        << "page " << c.page << " count " << c.count << " at " << c.x << ", " << c.y;
}

TEST(StickerPageCount, OneToEightStickersMakeOnePage) {
  // An empty catalogue still has one page, so the count is never zero here.
  EXPECT_EQ(StickerPageCount(0), 1u);
  EXPECT_EQ(StickerPageCount(1), 1u);
  EXPECT_EQ(StickerPageCount(8), 1u);
  EXPECT_EQ(StickerPageCount(9), 2u);
  EXPECT_EQ(StickerPageCount(16), 2u);
  EXPECT_EQ(StickerPageCount(17), 3u);
}

// One sticker 4 x 2 of one colour, captioned.
std::vector<Sticker> OneSticker(const std::string& caption) {
  Sticker s;
  s.id = "uno";
  s.caption = caption;
  s.width = 4;
  s.height = 2;
  // Each run is x, y, length, colour. The two rows become two quads, the top row first, and the
  // pop tests rely on that order.
  s.runs = {{0, 0, 4, 0xFF0000FFu}, {0, 1, 4, 0xFF0000FFu}};
  return {s};
}

TEST(DrawStickerPop, GrowsBouncesAndFadesByAge) {
  struct Case {
    float age;
    float factor;  // 0: nothing drawn
    float lift;    // upwards
    uint32_t alpha;
  };
  // The factor climbs from 0.3 to 1.2 in 0.12 s and settles at 1 by 0.24 s. Two bounces follow,
  // with tops of 22 and 10. The fade runs from 2.7 to 3.2 s: at 2.95 half is left, and 127.5 is
  // cut to 127.
  const Case cases[] = {
      {0.0f, 0.3f, 0.0f, 255},  {0.06f, 0.75f, 0.0f, 255}, {0.12f, 1.2f, 0.0f, 255},  {0.18f, 1.1f, 0.0f, 255},
      {0.24f, 1.0f, 0.0f, 255}, {0.39f, 1.0f, 22.0f, 255}, {0.69f, 1.0f, 10.0f, 255}, {1.5f, 1.0f, 0.0f, 255},
      {2.7f, 1.0f, 0.0f, 255},  {2.95f, 1.0f, 0.0f, 127},  {3.19f, 1.0f, 0.0f, 5},    {3.2f, 0.0f, 0.0f, 0},
  };
  const std::vector<Sticker> stickers = OneSticker("");
  for (const Case& c : cases) {
    UiBatch batch;
    test::UseBlankFont(batch);
    // The x of 100.4 checks that the sticker is centred on a whole unit: the expected left edge is
    // counted from 100. At age 0.12 the scale is 2 * 1.2 = 2.4, so the width is 9.6 and the left
    // edge 95.2.
    DrawStickerPop(batch, stickers, StickerPop{0, 0, c.age}, 100.4f, 200.0f, 2.0f);
    const std::vector<Quad> quads = QuadsOf(batch);
    if (c.factor == 0.0f) {
      EXPECT_TRUE(quads.empty()) << c.age;
      continue;
    }
    ASSERT_EQ(quads.size(), 2u) << c.age;
    const float scale = 2.0f * c.factor;
    const float bottom = std::floor(200.0f - c.lift);
    EXPECT_NEAR(quads[0].w, 4.0f * scale, 1e-3f) << c.age;
    EXPECT_NEAR(quads[0].x, 100.0f - 2.0f * scale, 1e-3f) << c.age;
    EXPECT_NEAR(quads[1].y + quads[1].h, bottom, 1.01f) << c.age;  // the lift is floored
    EXPECT_EQ(quads[0].colour >> 24, c.alpha) << c.age;
  }
  // A bounce at its top lifts the sticker by 22 units exactly.
  UiBatch batch;
  DrawStickerPop(batch, stickers, StickerPop{0, 0, 0.39f}, 100.0f, 200.0f, 1.0f);
  // At scale 1 and factor 1 the bottom row is one unit high, so its y plus 1 is the sticker's
  // lower edge: 200 - 22 = 178.
  EXPECT_NEAR(QuadsOf(batch)[1].y + 1.0f, 178.0f, 1e-3f);
  // An index outside the list draws nothing.
  UiBatch none;
  DrawStickerPop(none, stickers, StickerPop{0, 1, 1.0f}, 100.0f, 200.0f, 1.0f);
  EXPECT_TRUE(none.vertices.empty());
}

TEST(DrawStickerPop, ACaptionWithALineBreakShowsAsTwoCentredLines) {
  UiBatch batch;
  test::UseBlankFont(batch);
  DrawStickerPop(batch, OneSticker("Hola\nqué tal"), StickerPop{3, 0, 1.0f}, 200.0f, 100.0f, 1.0f);
  const auto texts = TextsOf(batch);
  const test::DrawnText* first = TextIn(texts, "Hola", 0xFF5CD6FFu);
  const test::DrawnText* second = TextIn(texts, "qué tal", 0xFF5CD6FFu);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Each character of the blank font advances 8 units: "Hola" is 32 wide and starts 16 left of the
  // centre. "qué tal" has 7 characters in 8 bytes and starts 28 left, so the width goes by
  // characters, not bytes.
  EXPECT_FLOAT_EQ(first->x, 200.0f - 16.0f);
  EXPECT_FLOAT_EQ(first->y, 103.0f);
  EXPECT_FLOAT_EQ(second->x, 200.0f - 28.0f);
  EXPECT_FLOAT_EQ(second->y, 103.0f + 18.0f);
  // Under it a dark copy one unit down and right.
  const test::DrawnText* dark = TextIn(texts, "Hola", (216u << 24) + 0x1C0E14u);
  ASSERT_NE(dark, nullptr);
  EXPECT_FLOAT_EQ(dark->x, first->x + 1.0f);
}

// Distinct ids over one shared picture and caption. The caption's line break lets the wheel test
// see how the break is shown.
std::vector<Sticker> Stickers(size_t count) {
  std::vector<Sticker> out;
  for (size_t i = 0; i < count; ++i) {
    Sticker s = OneSticker("Dos\nlíneas")[0];
    s.id = "s" + std::to_string(i);
    out.push_back(s);
  }
  return out;
}

TEST(DrawStickerWheel, ShowsThePageItsSlotsAndTheCaptionOfThePick) {
  const std::vector<Sticker> stickers = Stickers(9);
  StickerWheel wheel;
  wheel.open = 1;
  // Straight right of the centre is sector 2 in RadialMenuPick, and 100 is well past the dead
  // zone.
  wheel.offsetX = 100.0f;  // the slot on the right
  UiBatch batch;
  test::UseBlankFont(batch);
  DrawStickerWheel(wheel, batch, stickers, 1280.0f, 720.0f);
  const std::vector<Quad> quads = QuadsOf(batch);
  EXPECT_TRUE(test::HasQuad(quads, 640 - 48, 360 - 22, 96, 44, 0xBE120A0Cu));
  // Eight slots less the picked one, which has its own colour and is 92 wide instead of 80. Slot
  // centres lie 150 from the wheel's centre at (640, 360), hence 790 and 210 in the checks around
  // this one.
  EXPECT_EQ(WithColour(quads, 0xAA120A0Cu).size(), 7u);  // the other slots of the first page
  EXPECT_TRUE(test::HasQuad(quads, 790 - 46, 360 - 46, 92, 92, 0xDC143446u));
  EXPECT_TRUE(test::HasQuad(quads, 640 - 40, 210 - 40, 80, 80, 0xAA120A0Cu));  // slot 0 at the top
  const auto texts = TextsOf(batch);
  EXPECT_NE(FindText(texts, "1 / 2"), nullptr);
  EXPECT_NE(FindText(texts, "rueda: página"), nullptr);
  // Under the wheel the caption's break is a space.
  const test::DrawnText* caption = FindText(texts, "Dos líneas");
  ASSERT_NE(caption, nullptr);
  EXPECT_FLOAT_EQ(caption->y, 360.0f + 208.0f);

  // The second page holds one sticker, at the top; nothing is picked to
  // the right of it.
  wheel.page = 1;
  // A fresh batch, so that the counts below hold this draw alone.
  UiBatch second;
  test::UseBlankFont(second);
  DrawStickerWheel(wheel, second, stickers, 1280.0f, 720.0f);
  const std::vector<Quad> q2 = QuadsOf(second);
  EXPECT_EQ(WithColour(q2, 0xAA120A0Cu).size(), 1u);
  EXPECT_TRUE(WithColour(q2, 0xDC143446u).empty());
  EXPECT_NE(FindText(TextsOf(second), "2 / 2"), nullptr);
  EXPECT_EQ(FindText(TextsOf(second), "Dos líneas"), nullptr);
}

// The game's own catalogue loads whole, each with a caption.
TEST(LoadStickers, TheShippedStickersLoad) {
  std::vector<Sticker> stickers;
  std::vector<std::string> problems;
  LoadStickers(stickers, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  // At least one full page of the wheel and at most two.
  EXPECT_GE(stickers.size(), 8u);
  EXPECT_LE(stickers.size(), 16u);
  for (const Sticker& s : stickers) {
    EXPECT_FALSE(s.caption.empty()) << s.id;
    // A sticker without runs would be wholly see-through and show nothing but its caption.
    EXPECT_FALSE(s.runs.empty()) << s.id;
  }
}

}  // namespace
}  // namespace game
