/*
 * Tests the interface scale, the quad batch and the per-frame input against exact numbers. Drawing
 * calls append four vertices and six indices per quad to a UiBatch, and the tests read those
 * arrays back instead of rendering. UiInput::BeginFrame turns the presses stored in a
 * PlatformWindow into one frame's input and clears them there. The last tests switch the
 * process-wide translation table to English, because text is translated before it is measured or
 * drawn, and put it back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/input.h"
#include "app/window.h"
#include "app/ui/widgets.h"
#include "core/translation.h"
#include "recording_device.h"

namespace game {
namespace {

TEST(UiScale, WorkedExamples) {
  struct Case {
    uint32_t width, height;
    float guiScale;
    float expected;
  };
  // A guiScale of 0 follows the height, 1440 / 720 = 2, unless the window is too narrow: 900 wide
  // gives 900 / 1180 = 0.7627. At 400 wide, 400 / 1180 = 0.339 is raised to 0.6. A chosen scale
  // cannot pass the automatic one, so 3.0 at 1080 becomes 1.5, and 0.5 at 1440 is raised to 1.
  const Case cases[] = {
      {1280, 720, 0.0f, 1.0f},
      {2560, 1440, 0.0f, 2.0f},
      {1920, 1080, 3.0f, 1.5f},
      {900, 500, 0.0f, 900.0f / 1180.0f},
      {1000, 700, 0.0f, 1000.0f / 1180.0f},
      {3840, 2160, 0.0f, 3.0f},
      {1920, 1080, 0.0f, 1.5f},
      {1280, 720, 2.5f, 1.0f},
      {400, 300, 0.0f, 0.6f},
      {900, 500, 2.0f, 900.0f / 1180.0f},
      {2560, 1440, 1.25f, 1.25f},
      {2560, 1440, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(UiScaleForWindow(c.width, c.height, c.guiScale), c.expected)
        << c.width << "x" << c.height << " guiScale " << c.guiScale;
  }
  EXPECT_NEAR(UiScaleForWindow(900, 500, 0.0f), 0.7627f, 1e-4f);
  EXPECT_NEAR(UiScaleForWindow(1000, 700, 0.0f), 0.8475f, 1e-4f);
}

TEST(UiBatch, QuadsAndFrames) {
  UiBatch b;
  b.PushQuad(0xFF0000FFu, 10, 20, 30, 40, 0.1f, 0.2f, 0.3f, 0.4f);
  ASSERT_EQ(b.vertices.size(), 4u);
  // Corners run top left, top right, bottom right, bottom left, so vertex 2 lies at 10 + 30, 20 +
  // 40 and takes the second pair of texture coordinates.
  EXPECT_EQ(b.vertices[2].x, 40.0f);
  EXPECT_EQ(b.vertices[2].y, 60.0f);
  EXPECT_EQ(b.vertices[2].u, 0.3f);
  EXPECT_EQ(b.vertices[3].v, 0.4f);
  b.FillRect(1, 0, 0, 5, 5);
  EXPECT_EQ(std::vector<uint32_t>(b.indices.begin() + 6, b.indices.end()), (std::vector<uint32_t>{4, 5, 6, 6, 7, 4}));
  EXPECT_EQ(b.vertices[4].u, kSolidTexel);
  b.FillRect(1, 0, 0, 0, 5);
  b.FillRect(1, 0, 0, 5, -1);
  EXPECT_EQ(b.vertices.size(), 8u);
  b.FillRectUnchecked(1, 0, 0, -5, 5);  // a mirrored quad is still pushed
  EXPECT_EQ(b.vertices.size(), 12u);

  UiBatch f;
  f.DrawFrame(1, 0, 0, 10, 10, 2);
  // Four bars of four vertices. At a height of 4 below, the top and bottom bars leave 4 - 2 * 2 =
  // 0 for the sides, so only two are pushed.
  EXPECT_EQ(f.vertices.size(), 16u);
  f.Reset();
  f.DrawFrame(1, 0, 0, 10, 4, 2);  // no room for the side bars
  EXPECT_EQ(f.vertices.size(), 8u);
  f.Reset();
  f.DrawFrameChecked(1, 0, 0, 10, 10, 0);
  f.DrawFrameChecked(1, 0, 0, 0, 10, 1);
  EXPECT_TRUE(f.vertices.empty());
  EXPECT_TRUE(f.indices.empty());
}

// Glyph cell of each drawn quad, recovered from its texture coordinates.
std::vector<uint32_t> DrawnGlyphs(const UiBatch& b) {
  std::vector<uint32_t> glyphs;
  for (size_t q = 0; q < b.vertices.size(); q += 4) {
    // Undoes u = (column * 16 + 0.5) / 256. The added 0.01 keeps a rounding error from truncating
    // to the texel before.
    const auto cx = static_cast<uint32_t>(b.vertices[q].u * 256.0f - 0.5f + 0.01f);
    const auto cy = static_cast<uint32_t>(b.vertices[q].v * 256.0f - 0.5f + 0.01f);
    glyphs.push_back(cy / 16 * 16 + cx / 16);
  }
  return glyphs;
}

TEST(UiBatch, TextDecodesUtf8) {
  struct Case {
    const char* text;
    std::vector<uint32_t> glyphs;
  };
  // The glyph number is the code point less 32 up to the tilde, 126 - 32 = 94, and less 65 from
  // U+00A0 on, so é is 233 - 65 = 168. The no-break space therefore has a cell and a quad, unlike
  // the plain space. Glyph 31 is the question mark, 63 - 32.
  const Case cases[] = {
      {"é", {168}},            // é
      {"€", {31}},             // the euro sign: one question mark
      {"\xC3\x41", {31, 33}},  // broken sequence, then A
      {"A B", {33, 34}},       // a space advances but draws nothing
      {"\x80\x80", {31, 31}},  // each stray byte its own mark
      {"😀", {31}},             // a four-byte character
      {"\t", {31}},            // control characters too
      {"~\xC2\xA0\xC3\xBF", {94, 95, 190}},
  };
  for (const Case& c : cases) {
    UiBatch b;
    b.DrawText(c.text, 0xFFFFFFFFu, 0, 0, 1.0f);
    EXPECT_EQ(DrawnGlyphs(b), c.glyphs) << c.text;
  }
}

TEST(UiBatch, TextPlacesCellsAndLines) {
  UiBatch b;
  b.DrawText("Ab\nc", 0xFF00FF00u, 100, 50, 2.0f);
  ASSERT_EQ(b.vertices.size(), 12u);
  // The quad is the whole cell, the advance the glyph width.
  EXPECT_EQ(b.vertices[0].x, 100.0f);
  EXPECT_EQ(b.vertices[1].x, 132.0f);
  EXPECT_EQ(b.vertices[4].x, 116.0f);
  EXPECT_EQ(b.vertices[8].x, 100.0f);
  EXPECT_EQ(b.vertices[8].y, 50.0f + 36.0f);
  // Half-texel inset of the cell of A (glyph 33: column 1, row 2).
  EXPECT_FLOAT_EQ(b.vertices[0].u, 16.5f / 256.0f);
  EXPECT_FLOAT_EQ(b.vertices[0].v, 32.5f / 256.0f);
  EXPECT_FLOAT_EQ(b.vertices[2].u, 31.5f / 256.0f);
  EXPECT_FLOAT_EQ(b.vertices[2].v, 47.5f / 256.0f);
  EXPECT_EQ(b.vertices[0].rgba, 0xFF00FF00u);
}

TEST(UiBatch, Measuring) {
  UiBatch b;
  EXPECT_EQ(b.MeasureText("ab\ncde", 1.0f), 24.0f);
  EXPECT_EQ(b.MeasureText("abc\nd", 2.0f), 48.0f);
  EXPECT_EQ(b.MeasureText("", 1.0f), 0.0f);
  EXPECT_EQ(b.MeasureText(nullptr, 1.0f), 0.0f);
  EXPECT_EQ(b.MeasureText("ño€", 1.0f), 24.0f);
  GlyphFont font;
  // The title measure does not break lines: the newline counts as a sixth glyph, 6 * 8 = 48, where
  // the batch takes the widest line, 3 * 8 = 24.
  EXPECT_EQ(GlyphFont::MeasureText(font, "ab\ncde", 1.0f), 48.0f);
  // The title walk decodes only two-byte characters: the euro sign is one.
  EXPECT_EQ(GlyphFont::MeasureText(font, "€a", 1.0f), 16.0f);
  EXPECT_EQ(GlyphFont::MeasureText(font, "\xC3\x41", 0.5f), 8.0f);
}

TEST(UiBatch, ShadowedTextNeedsFontAndText) {
  UiBatch b;
  b.DrawTextShadowed("hola", 0xFFFFFFFFu, 0, 0, 1.0f);
  EXPECT_TRUE(b.vertices.empty());
  b.fontLoaded = true;
  b.DrawTextShadowed(nullptr, 0xFFFFFFFFu, 0, 0, 1.0f);
  EXPECT_TRUE(b.vertices.empty());
  b.DrawTextShadowed("h", 0xFF112233u, 10, 10, 3.0f);
  ASSERT_EQ(b.vertices.size(), 8u);
  EXPECT_EQ(b.vertices[0].rgba, kTextShadowColour);
  EXPECT_EQ(b.vertices[0].x, 11.0f);  // one unit whatever the scale
  EXPECT_EQ(b.vertices[4].rgba, 0xFF112233u);
  EXPECT_EQ(b.vertices[4].x, 10.0f);
}

TEST(UiBatch, GradientAndLine) {
  UiBatch b;
  b.FillGradient(0xFF000001u, 0xFF000002u, 0, 0, 10, 0);
  EXPECT_TRUE(b.vertices.empty());
  b.FillGradient(0xFF000001u, 0xFF000002u, 1, 2, 10, 20);
  ASSERT_EQ(b.vertices.size(), 4u);
  EXPECT_EQ(b.vertices[1].rgba, 0xFF000001u);
  EXPECT_EQ(b.vertices[2].rgba, 0xFF000002u);
  EXPECT_EQ(b.vertices[3].y, 22.0f);
  b.Reset();
  // These ends are 0.0005 apart, too close to form a line. The next one runs along x, so its width
  // of 4 reaches 2 to either side; vertices 0 and 1 carry the start colour, 2 and 3 the end
  // colour.
  b.DrawLine(1, 2, 5, 5, 5.0005f, 5, 4);
  EXPECT_TRUE(b.vertices.empty());
  b.DrawLine(1, 2, 0, 0, 10, 0, 4);
  ASSERT_EQ(b.vertices.size(), 4u);
  EXPECT_FLOAT_EQ(b.vertices[0].y, -2.0f);
  EXPECT_FLOAT_EQ(b.vertices[1].y, 2.0f);
  EXPECT_FLOAT_EQ(b.vertices[2].x, 10.0f);
  EXPECT_FLOAT_EQ(b.vertices[2].y, 2.0f);
  EXPECT_EQ(b.vertices[2].rgba, 2u);
  EXPECT_EQ(b.indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
}

TEST(UiInput, ReadsAndConsumesPresses) {
  PlatformWindow w;
  w.width = 2560;
  w.height = 1440;
  w.mouseX = 200;
  w.mouseY = 100;
  w.keyPressed[kUiKeyW] = 1;
  w.keyPressed[kUiKeyReturn] = 1;
  w.keyPressed[kUiKeyTab] = 1;
  w.leftClicked = true;
  w.wheel = -2.0f;
  UiInput in = UiInput::BeginFrame(w, false);
  EXPECT_EQ(in.mouseX, 100.0f);
  EXPECT_EQ(in.mouseY, 50.0f);
  EXPECT_TRUE(in.up && in.confirm && in.tab && in.click);
  EXPECT_FALSE(in.down || in.back || in.left || in.right || in.deleteKey);
  EXPECT_EQ(in.wheel, -2.0f);
  // Reading a press clears it in the window, so the same press cannot act again in the next frame.
  EXPECT_EQ(w.keyPressed[kUiKeyW], 0);
  EXPECT_FALSE(w.leftClicked);
  EXPECT_EQ(w.wheel, 0.0f);
  in = UiInput::BeginFrame(w, false);
  EXPECT_FALSE(in.up || in.click);
  // A scale factor of 0 means no scaling rather than a mouse at infinity.
  w.uiScaleFactor = 0.0f;
  EXPECT_EQ(UiInput::BeginFrame(w, false).mouseX, 200.0f);
}

TEST(UiInput, TextFieldAndTakenFlags) {
  PlatformWindow w;
  w.keyPressed[kUiKeyW] = 1;
  w.keyPressed[kUiKeySpace] = 1;
  // While a text field is active, W is a letter and not a move, and space does not confirm. The
  // arrow key below still moves.
  EXPECT_FALSE(UiInput::BeginFrame(w, true).up);
  w.keyPressed[kUiKeyUp] = 1;
  w.keyPressed[kUiKeySpace] = 1;
  UiInput in = UiInput::BeginFrame(w, true);
  EXPECT_TRUE(in.up);
  EXPECT_FALSE(in.confirm);

  // This flag withholds the keys only, so the click still arrives.
  w.keysTaken = true;
  w.leftClicked = true;
  w.keyPressed[kUiKeyEscape] = 1;
  in = UiInput::BeginFrame(w, false);
  EXPECT_TRUE(in.click);
  EXPECT_FALSE(in.back);

  // This one withholds keys, click and wheel, but the mouse position is still reported. The key
  // and click are cleared in the window all the same, so they do not turn up late once the flag
  // falls.
  w.keysTaken = false;
  w.inputTaken = true;
  w.leftClicked = true;
  w.keyPressed[kUiKeyDelete] = 1;
  w.wheel = 1.0f;
  w.mouseX = 64;
  in = UiInput::BeginFrame(w, false);
  EXPECT_FALSE(in.click || in.deleteKey);
  EXPECT_EQ(in.wheel, 0.0f);
  EXPECT_EQ(in.mouseX, 64.0f);
  EXPECT_EQ(w.keyPressed[kUiKeyDelete], 0);
  EXPECT_FALSE(w.leftClicked);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The interface draws every text in the active language.
class EnglishInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    TranslationTable& table = TranslationTable::Instance();
    table.english = 1;
    table.exact.emplace("Opciones", "Options");
  }
  void TearDown() override {
    TranslationTable& table = TranslationTable::Instance();
    table.english = 0;
    table.exact.erase("Opciones");
    // Entries cached in English would otherwise still be there for tests that expect Spanish.
    table.cache.clear();
  }
};

TEST_F(EnglishInterface, TextIsMeasuredAndFittedTranslated) {
  UiBatch b;
  EXPECT_EQ(b.MeasureText("Opciones", 1.0f), 7 * 8.0f);
  // Options takes 7 * 8 = 56 of the 100 units, so no ellipsis is needed.
  EXPECT_EQ(FitTextWithEllipsis(b, "Opciones", 100), "Options");
  b.DrawText("Opciones", 1, 0, 0, 1.0f);
  EXPECT_EQ(b.vertices.size(), 7u * 4u);
  {
    ScopedNoTranslation asTyped;
    EXPECT_EQ(b.MeasureText("Opciones", 1.0f), 8 * 8.0f);
  }
}

TEST_F(EnglishInterface, ResetReleasesABigTranslationCache) {
  TranslationTable& table = TranslationTable::Instance();
  UiBatch b;
  // The entries go in directly, so the count is right only if the cache starts empty. Reset keeps
  // 20000 entries and drops the whole cache at 20001.
  for (int i = 0; i < 20000; ++i) table.cache.emplace("t" + std::to_string(i), "x");
  b.Reset();
  EXPECT_EQ(table.cache.size(), 20000u);
  table.cache.emplace("one more", "x");
  b.Reset();
  EXPECT_TRUE(table.cache.empty());
}

}  // namespace
}  // namespace game
