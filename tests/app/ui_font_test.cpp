/*
 * Tests the glyph atlas from its file to the quads drawn with it. ReadGlyphAtlas fills a GlyphFont
 * from bytes, LoadGlyphFontFromMods picks the file to read, and UiBatch::SetFont measures the ink
 * of each cell before text is drawn. The atlas is 256 texels square in cells of 16, so glyph g
 * sits at column g % 16, row g / 16, which is the arithmetic repeated through these tests. The
 * shipped atlas is also compared with the Unifont source and with a fresh run of the tool that
 * makes it; those tests are skipped where Unifont is not installed.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "recording_device.h"
#include "render/ui_flush.h"

namespace game {
namespace {

// A file that cannot be opened gives an empty vector, which ReadGlyphAtlas refuses.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

const std::string kAtlasPath = std::string(GH_SOURCE_DIR) + "/mods/ui/font_atlas.bin";

// Builds the smallest file that can pass: eight bytes of magic, then width and height as 32-bit
// numbers, then the pixels from byte 16 on. Sizes are not checked here, so that tests can ask for
// bad ones.
std::vector<uint8_t> MakeAtlas(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {'G', 'L', 'M', 'H', 'F', 'O', 'N', 'T'};
  for (uint32_t v : {width, height}) {
    // Lowest byte first: 16 becomes 16, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  bytes.resize(kFontAtlasFileSize, 0);
  // Marks the first pixel, so a test can tell whether the pixels were taken over.
  bytes[16] = 77;
  return bytes;
}

TEST(GlyphAtlas, FileChecks) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool ok;
  };
  std::vector<uint8_t> longer = MakeAtlas(8, 16);
  longer.push_back(0);
  std::vector<uint8_t> badMagic = MakeAtlas(8, 16);
  badMagic[0] = 'g';
  // Width and height must both be 1 to 16, the size of a cell, and the file length must match
  // exactly, so one extra byte is refused. A refused file leaves the blank font as it was, 8 by 16
  // with no pixels set.
  const Case cases[] = {
      {MakeAtlas(8, 16), true},   {MakeAtlas(1, 1), true},         {MakeAtlas(16, 16), true}, {MakeAtlas(0, 16), false},
      {MakeAtlas(17, 16), false}, {MakeAtlas(8, 0), false},        {MakeAtlas(8, 17), false}, {longer, false},
      {badMagic, false},          {std::vector<uint8_t>(), false},
  };
  for (const Case& c : cases) {
    GlyphFont font;
    EXPECT_EQ(ReadGlyphAtlas(c.bytes, font), c.ok);
    EXPECT_EQ(font.loaded, c.ok);
    if (!c.ok) {
      EXPECT_EQ(font.glyphWidth, 8u);
      EXPECT_EQ(font.glyphHeight, 16u);
      EXPECT_EQ(font.pixels[0], 0);
    } else {
      EXPECT_EQ(font.pixels[0], 77);
    }
  }
}

// Gives each test a temporary folder holding only mods/ui. Paths for Write are relative to that
// root, so a bare file name lands beside mods.
class AtlasFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gh_font_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    std::system(("mkdir -p '" + root_ + "/mods/ui'").c_str());
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  void Write(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::ofstream f(root_ + "/" + rel, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Widening byte by byte is enough because the temporary path is plain ASCII. The separator is a
  // backslash while Write uses slashes, and both have to lead to the same folder.
  std::wstring Mods() const { return std::wstring(root_.begin(), root_.end()) + L"\\mods"; }
  std::string root_;
};

TEST_F(AtlasFolders, BesideModsWinsOverUiFolder) {
  // The two files differ in glyph width, which shows which of them was loaded.
  Write("font_atlas.bin", MakeAtlas(7, 14));
  Write("mods/ui/font_atlas.bin", MakeAtlas(8, 16));
  GlyphFont font;
  LoadGlyphFontFromMods(font, Mods());
  EXPECT_TRUE(font.loaded);
  EXPECT_EQ(font.glyphWidth, 7u);
}

TEST_F(AtlasFolders, UiFolderWhenNothingBeside) {
  Write("mods/ui/font_atlas.bin", MakeAtlas(6, 12));
  GlyphFont font;
  LoadGlyphFontFromMods(font, Mods());
  EXPECT_TRUE(font.loaded);
  EXPECT_EQ(font.glyphHeight, 12u);
}

TEST_F(AtlasFolders, InvalidFirstFileIsNotFollowedBySecond) {
  // The first file found decides, even when its contents are refused: a width of 0 leaves the font
  // blank although a good file waits in mods/ui.
  Write("font_atlas.bin", MakeAtlas(0, 16));
  Write("mods/ui/font_atlas.bin", MakeAtlas(8, 16));
  GlyphFont font;
  font.loaded = true;  // whatever was there before, loading starts blank
  LoadGlyphFontFromMods(font, Mods());
  EXPECT_FALSE(font.loaded);
  EXPECT_EQ(font.glyphWidth, 8u);
}

TEST_F(AtlasFolders, NoFileKeepsBlankFont) {
  GlyphFont font;
  LoadGlyphFontFromMods(font, Mods());
  EXPECT_FALSE(font.loaded);
}

// Rows of a Unifont glyph, read straight from the font's own .hex file.
std::map<uint32_t, std::string> UnifontRows(const std::vector<uint32_t>& wanted) {
  std::map<uint32_t, std::string> out;
  std::ifstream f("/usr/share/unifont/unifont.hex");
  std::string line;
  while (std::getline(f, line)) {
    const size_t colon = line.find(':');
    // Without a colon there is no code point to cut out, and stoul throws on text that is not a
    // number.
    if (colon == std::string::npos) continue;
    const auto cp = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    for (uint32_t w : wanted) {
      if (w == cp) out[cp] = line.substr(colon + 1);
    }
  }
  // Code points not found are left out, and a missing file gives an empty map. The caller compares
  // sizes to decide whether to skip.
  return out;
}

TEST(GlyphAtlas, ShippedAtlasMatchesUnifont) {
  const std::vector<uint8_t> bytes = ReadAll(kAtlasPath);
  GlyphFont font;
  ASSERT_TRUE(ReadGlyphAtlas(bytes, font)) << kAtlasPath;
  EXPECT_EQ(font.glyphWidth, 8u);
  EXPECT_EQ(font.glyphHeight, 16u);
  const std::vector<uint32_t> letters = {'A', 'g', '?', 0xE1, 0xF1, 0xD1, 0xBF, 0xA1, 0xFC};
  const auto rows = UnifontRows(letters);
  if (rows.size() != letters.size()) GTEST_SKIP() << "unifont.hex is not installed";
  for (uint32_t cp : letters) {
    const std::string& hex = rows.at(cp);
    // 16 rows of two hex digits, so 8 pixels a row. A double-width glyph would have 64 digits and
    // not fit this loop.
    ASSERT_EQ(hex.size(), 32u);
    const uint32_t g = GlyphIndexOf(cp);
    for (uint32_t r = 0; r < 16; ++r) {
      const auto bits = static_cast<uint32_t>(std::stoul(hex.substr(r * 2, 2), nullptr, 16));
      for (uint32_t c = 0; c < 16; ++c) {
        // The top bit is the leftmost pixel: a row of 18 hex lights columns 3 and 4. Columns 8 to
        // 15 of the cell must stay empty.
        const bool on = c < 8 && (bits & (0x80u >> c)) != 0;
        // For A, glyph 33, the cell starts at texel 16, 32.
        const uint8_t px = font.pixels[((g / 16) * 16 + r) * 256 + (g % 16) * 16 + c];
        EXPECT_EQ(px, on ? 255 : 0) << "U+" << std::hex << cp << " row " << r << " col " << c;
      }
    }
  }
  // The solid texel and the unused cells.
  for (uint32_t y : {247u, 248u}) {
    for (uint32_t x : {247u, 248u}) EXPECT_EQ(font.pixels[y * 256 + x], 255);
  }
  // This texel is in cell 12 * 16 + 12 = 204, past 190, the glyph of U+00FF.
  EXPECT_EQ(font.pixels[200 * 256 + 200], 0);
}

TEST(GlyphAtlas, ShippedAtlasIsWhatTheToolMakes) {
  const std::string hex = "/usr/share/unifont/unifont.hex";
  if (access(hex.c_str(), R_OK) != 0) GTEST_SKIP() << "unifont.hex is not installed";
  char tmpl[] = "/tmp/gh_atlas_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string out = std::string(tmpl) + "/font_atlas.bin";
  const std::string cmd =
      "python3 '" + std::string(GH_SOURCE_DIR) + "/tools/make_font_atlas.py' '" + hex + "' '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // The comparison is byte for byte, so a change to the tool's output needs a new atlas shipped
  // with it.
  EXPECT_TRUE(ReadAll(out) == ReadAll(kAtlasPath));
  std::system(("rm -rf '" + std::string(tmpl) + "'").c_str());
}

TEST(GlyphAtlas, TextDrawnWithRealAtlasIsCovered) {
  GlyphFont font;
  ASSERT_TRUE(ReadGlyphAtlas(ReadAll(kAtlasPath), font));
  RecordingDevice device;
  ASSERT_TRUE(device.UploadFontTexture(font.pixels.data(), 256, 256));
  UiBatch batch;
  batch.SetFont(font);
  EXPECT_TRUE(batch.fontLoaded);
  const char* text = "Opciones: cañón ¿Sí?";
  // Twenty characters, the accented ones counting once each although they take two bytes.
  EXPECT_EQ(batch.MeasureText(text, 1.0f), 20 * 8.0f);
  batch.DrawTextShadowed(text, 0xFFFFFFFFu, 4, 4, 1.0f);
  batch.FillRect(0xFF00FF00u, 0, 0, 10, 10);
  FlushUiBatch(batch, &device);
  // Text and filled rectangle share one texture through the solid texel, so a single call draws
  // both.
  ASSERT_EQ(device.uiCalls.size(), 1u);
  const auto& v = device.uiCalls[0].vertices;
  // Every glyph quad covers some ink of its cell (space draws nothing), and
  // the ink stays in the left glyph-width columns so neighbours never touch.
  const size_t glyphQuads = (v.size() - 4) / 4;
  // Twenty characters less two spaces, each drawn once as shadow and once as text. The last four
  // vertices belong to the rectangle.
  EXPECT_EQ(glyphQuads, 2u * 18u);
  for (size_t q = 0; q < glyphQuads; ++q) {
    const UiVertex& tl = v[q * 4];
    // The quad is cut to the glyph's ink: its cell is the one its corner is in.
    const auto cx = static_cast<uint32_t>(tl.u * 256.0f) / 16 * 16;
    const auto cy = static_cast<uint32_t>(tl.v * 256.0f) / 16 * 16;
    EXPECT_LT(v[q * 4 + 1].x - tl.x, 16.0f) << "narrower than the whole cell";
    int ink = 0;
    for (uint32_t y = cy; y < cy + 16; ++y) {
      for (uint32_t x = cx; x < cx + 16; ++x) {
        if (device.fontPixels[y * 256 + x] != 0) {
          ++ink;
          EXPECT_LT(x - cx, 8u);
        }
      }
    }
    EXPECT_GT(ink, 0) << "quad " << q;
  }
  // The solid quad samples full coverage, so it shows at its own alpha.
  EXPECT_EQ(device.CoverageAt(v.back().u, v.back().v), 255);
}

// A glyph's quad covers its ink and a texel around it, each kept pixel
// sampling the atlas where the whole cell's quad did; a glyph without ink
// sends nothing, and without a font every glyph keeps its whole cell.
TEST(GlyphAtlas, GlyphQuadsAreCutToTheirInk) {
  GlyphFont font;
  font.loaded = true;
  const uint32_t a = GlyphIndexOf('A');
  const uint32_t cx = (a % 16) * 16, cy = (a / 16) * 16;
  // Ink in columns 2 to 4 and rows 3 to 9 of the cell.
  for (uint32_t y = 3; y < 10; ++y)
    for (uint32_t x = 2; x < 5; ++x) font.pixels[(cy + y) * 256 + cx + x] = 255;
  font.pixels[(cy + 15) * 256 + cx + 15] = 1;  // a faint texel in the far corner
  UiBatch batch;
  batch.SetFont(font);
  EXPECT_EQ(batch.glyphInk[a].x0, 2);
  // The end is exclusive, so ink in column 15 gives 16. A value of 1 already counts as ink, unlike
  // in the title text, which needs half coverage.
  EXPECT_EQ(batch.glyphInk[a].x1, 16);
  EXPECT_EQ(batch.glyphInk[GlyphIndexOf('B')].x1, 0) << "no ink";
  font.pixels[(cy + 15) * 256 + cx + 15] = 0;
  // The ink is measured in SetFont, so it has to be called again after the pixels change.
  batch.SetFont(font);
  batch.DrawText("AB", 0xFFFFFFFFu, 10.0f, 20.0f, 2.0f);
  ASSERT_EQ(batch.vertices.size(), 4u) << "B sends nothing";
  const UiVertex& tl = batch.vertices[0];
  const UiVertex& br = batch.vertices[2];
  // The whole cell maps 32 pixels onto texels 0.5 to 15.5.
  auto wholeU = [&](float x) { return (static_cast<float>(cx) + 0.5f + (x - 10.0f) * 15.0f / 32.0f) / 256.0f; };
  auto wholeV = [&](float y) { return (static_cast<float>(cy) + 0.5f + (y - 20.0f) * 15.0f / 32.0f) / 256.0f; };
  // One texel of margin around the ink: columns 2 to 5 widen to 1 to 6, rows 3 to 10 to 2 to 11.
  EXPECT_FLOAT_EQ(tl.u, (static_cast<float>(cx) + 1.0f) / 256.0f);
  EXPECT_FLOAT_EQ(br.u, (static_cast<float>(cx) + 6.0f) / 256.0f);
  EXPECT_FLOAT_EQ(tl.v, (static_cast<float>(cy) + 2.0f) / 256.0f);
  EXPECT_FLOAT_EQ(br.v, (static_cast<float>(cy) + 11.0f) / 256.0f);
  for (const UiVertex* v : {&tl, &br}) {
    EXPECT_NEAR(v->u, wholeU(v->x), 1e-6f);
    EXPECT_NEAR(v->v, wholeV(v->y), 1e-6f);
  }
  // 32 pixels cover 15 texels, so the left edge moves to 10 + 0.5 * 32 / 15 = 11.07 and the width
  // is 5 * 32 / 15 = 10.67.
  EXPECT_GT(tl.x, 10.0f);
  EXPECT_LT(br.x - tl.x, 12.0f);

  UiBatch blank;
  blank.SetFont(GlyphFont{});
  blank.DrawText("B", 0xFFFFFFFFu, 10.0f, 20.0f, 2.0f);
  ASSERT_EQ(blank.vertices.size(), 4u);
  EXPECT_EQ(blank.vertices[0].x, 10.0f);
  EXPECT_EQ(blank.vertices[2].x, 42.0f) << "the whole cell";
}

TEST(GlyphAtlas, TitleTextRunsAndRamp) {
  GlyphFont font;
  font.loaded = true;
  const uint32_t g = GlyphIndexOf('A');
  uint8_t* cell = font.pixels.data() + (g / 16) * 16 * 256 + (g % 16) * 16;
  // Columns 0 to 2 form one run, since 128 is just enough to count. Column 15 is a run of its own,
  // so the scan goes on past the glyph width of 8.
  cell[0] = 200;
  cell[1] = 128;
  cell[2] = 255;
  cell[4] = 127;  // below half coverage: no ink
  cell[15] = 130;
  cell[8 * 256 + 3] = 255;
  UiBatch b;
  GlyphFont::DrawText(b, font, "A", 0xFF000000u, 0xFFFFFFFFu, 0x80123456u, 10, 20, 2.0f);
  // Three runs, shadow pass first.
  ASSERT_EQ(b.vertices.size(), 2u * 3u * 4u);
  // The title shadow is offset by one font pixel, 2 at this scale, where the batch's own shadow
  // stays at one unit.
  EXPECT_EQ(b.vertices[0].x, 12.0f);
  EXPECT_EQ(b.vertices[0].y, 22.0f);
  EXPECT_EQ(b.vertices[0].rgba, 0x80123456u);
  EXPECT_EQ(b.vertices[1].x, 12.0f + 6.0f);
  EXPECT_EQ(b.vertices[2].y, 22.0f + 2.0f);
  const UiVertex* main = b.vertices.data() + 12;
  EXPECT_EQ(main[0].x, 10.0f);
  EXPECT_EQ(main[0].rgba, 0xFF000000u);
  EXPECT_EQ(main[4].x, 10.0f + 30.0f);
  EXPECT_EQ(main[4].u, kSolidTexel);
  // Row 8 of 16: halfway down the ramp, rounded.
  EXPECT_EQ(main[8].y, 20.0f + 16.0f);
  // 8 / 16 of the way from 0 to 255 is 127.5, rounded up to 128, or 80 hex.
  EXPECT_EQ(main[8].rgba, 0xFF808080u);

  UiBatch none;
  GlyphFont::DrawText(none, font, "A", 1, 1, 1, 0, 0, 0.0f);
  GlyphFont::DrawText(none, font, nullptr, 1, 1, 1, 0, 0, 1.0f);
  // Cleared only now, so that the two calls above draw nothing because of the zero scale and the
  // null text alone.
  font.loaded = false;
  GlyphFont::DrawText(none, font, "A", 1, 1, 1, 0, 0, 1.0f);
  EXPECT_TRUE(none.vertices.empty());
}

TEST(GlyphAtlas, TitleAlphaRampsTowardsOpaque) {
  GlyphFont font;
  font.loaded = true;
  font.glyphHeight = 4;
  const uint32_t g = GlyphIndexOf('B');
  uint8_t* cell = font.pixels.data() + (g / 16) * 16 * 256 + (g % 16) * 16;
  cell[2 * 256] = 255;  // row 2 of a 4-row glyph: t = 0.5
  cell[5 * 256] = 255;  // past the glyph height: not drawn
  UiBatch b;
  GlyphFont::DrawText(b, font, "B", 0x00000000u, 0x00FFFFFFu, 0, 0, 0, 1.0f);
  ASSERT_EQ(b.vertices.size(), 8u);
  // The lower colour has an alpha of 0, yet the result is 80 hex: alpha runs from the upper
  // colour's value towards 255 and ignores the lower one's.
  EXPECT_EQ(b.vertices[4].rgba, 0x80808080u);
}

}  // namespace
}  // namespace game
