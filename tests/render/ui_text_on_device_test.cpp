// Glyph quads cut to their ink: the same picture as whole cells on the real
// device (Xvfb with Mesa's software renderer), for every glyph of the
// shipped atlas at several scales, shadowed, over a colour ramp.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "ui_on_device.h"

namespace game {
namespace {

TEST(UiTextOnDevice, GlyphQuadsCutToTheirInkDrawTheSamePictureAsWholeCells) {
  test::UiOnDevice ui;
  constexpr uint32_t kW = 1280, kH = 720;
  std::string skip;
  ASSERT_TRUE(ui.Open(kW, kH, skip));
  if (!skip.empty()) GTEST_SKIP() << skip;

  // Every glyph the atlas has, a line of 32 at a time.
  std::vector<std::string> lines(1);
  for (uint32_t cp = 33; cp < 127; ++cp) lines.back() += static_cast<char>(cp);
  lines.back() += "¡¿ñÑáéíóúüÁÉÍÓÚÜçÇ·ºª€";
  std::vector<std::string> chunks;
  for (const char* p = lines.back().c_str(); *p != '\0';) {
    std::string chunk;
    for (int n = 0; n < 32 && *p != '\0'; ++n) {
      const char* start = p;
      DecodeUiChar(p);
      chunk.append(start, p);
    }
    chunks.push_back(chunk);
  }

  size_t wholeVertices = 0, cutVertices = 0;
  auto draw = [&](bool cut, size_t& vertexCount) {
    UiBatch batch;
    batch.SetFont(ui.font);
    if (!cut) batch.glyphInk.fill(GlyphInk{});
    batch.FillGradient(0xFF2040C0u, 0xFF20C080u, 0, 0, kW, kH);
    float y = 3.25f;
    for (const float scale : {1.0f, 1.5f, 2.0f, 0.75f, 1.25f}) {
      for (const std::string& chunk : chunks) {
        batch.DrawTextShadowed(chunk.c_str(), 0xF0FFFFFFu, 5.5f + scale, y, scale);
        y += 17.0f * scale;
      }
    }
    vertexCount = batch.vertices.size();
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(ui.Frame(batch, 0.0f, 0.0f, 0.0f, pixels, w, h));
    return pixels;
  };
  const std::vector<uint8_t> whole = draw(false, wholeVertices);
  const std::vector<uint8_t> cut = draw(true, cutVertices);
  ASSERT_EQ(whole.size(), cut.size());
  EXPECT_EQ(cutVertices, wholeVertices) << "the same glyphs are sent";
  size_t differ = 0, text = 0;
  int worst = 0;
  for (size_t i = 0; i + 3 < whole.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(whole[i + c] - cut[i + c]));
    worst = std::max(worst, most);
    if (most > 0) ++differ;
    if (whole[i] > 200 && whole[i + 1] > 200 && whole[i + 2] > 200) ++text;
  }
  EXPECT_GT(text, 5000u) << "the text is on the picture";
  EXPECT_LE(worst, 1) << "rounding at most";
  EXPECT_LT(differ, text / 100) << "and that rarely";
  EXPECT_EQ(ui.device.TakeGlError(), 0u);
}

}  // namespace
}  // namespace game
