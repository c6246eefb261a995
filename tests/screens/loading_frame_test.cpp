/*
 * Checks the loading frame in two ways: as quads captured by a recording device, and as pixels
 * read back from a real OpenGL device. The fixture wires window, font, batch and device into a
 * shell and begins the loading screen, after which each DrawLoadingFrame call adds one UI call to
 * the record. Expected positions come from LayoutLoadingBar at the same scale as the drawing, so
 * the tests follow the layout instead of fixed coordinates. The device test fills and flushes the
 * batch itself, and is skipped without a display or the glyph atlas.
 */
#include "screens/loading_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/recording_device.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/window.h"
#include "core/paths.h"
#include "render/gl_window.h"
#include "render/gl/device.h"

namespace game {
namespace {

struct Quad {
  float x, y, w, h;
  uint32_t colour;
};

// Vertices come in fours, with the first and third at opposite corners, which gives position and
// size. Dividing by the scale turns window pixels back into layout units. The colour is taken from
// the first vertex alone, and an incomplete group at the end is ignored.
std::vector<Quad> QuadsOf(const RecordingDevice::UiCall& call, float scale) {
  std::vector<Quad> quads;
  for (size_t i = 0; i + 3 < call.vertices.size(); i += 4) {
    const UiVertex& a = call.vertices[i];
    const UiVertex& c = call.vertices[i + 2];
    quads.push_back({a.x / scale, a.y / scale, (c.x - a.x) / scale, (c.y - a.y) / scale, a.rgba});
  }
  return quads;
}

class LoadingFrameTest : public ::testing::Test {
 protected:
  // The shell's pointers and font must be in place before BeginLoadingScreen, which receives the
  // shell through the context.
  void SetUp() override {
    window_.open = true;  // no X window: events pump as nothing happened
    window_.width = 1280;
    window_.height = 720;
    deviceRecord_ = &device_;
    shell_.font.loaded = true;  // blank atlas: the quads are pushed all the same
    shell_.ui.SetFont(shell_.font);
    shell_.window = &window_;
    shell_.device = &device_;
    ScreenContext screen;
    screen.shell = &shell_;
    BeginLoadingScreen(loading_, screen, true, 5);
  }

  // The shell points to the window and the device, so they are declared before it and destroyed
  // after it.
  PlatformWindow window_;
  RecordingDevice device_;
  RecordingDevice* deviceRecord_ = nullptr;
  Shell shell_;
  LoadingScreen loading_;
};

TEST_F(LoadingFrameTest, BeginsWithNothingDrawnAndTheFirstRunNote) {
  EXPECT_TRUE(deviceRecord_->uiCalls.empty());
  EXPECT_FALSE(loading_.closed);
  EXPECT_TRUE(loading_.ignoreEsc);
  EXPECT_EQ(loading_.note, "La primera vez tarda un poco más");
  EXPECT_EQ(loading_.shownPercent, 0);
}

// The fill grows with the bar; the label's glyphs are drawn in the label
// colour above it.
TEST_F(LoadingFrameTest, BarFillFollowsProgressAndLabelIsDrawn) {
  struct Case {
    float bar;
    float share;
  };
  const float scale = UiScaleForWindow(1280, 720, window_.guiScale);
  // The layout at share 1.0 gives the full fill width against which each partial fill is measured.
  const LoadingBarLayout full = LayoutLoadingBar(1280 / scale, 720 / scale, 1.0f);
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 0.25f}, Case{0.6f, 0.6f}, Case{1.0f, 1.0f}, Case{1.7f, 1.0f},
                       Case{-3.0f, 0.0f}}) {
    // Clearing the record first makes the single expected call the one for this bar value.
    deviceRecord_->uiCalls.clear();
    DrawLoadingFrame(loading_, "Leyendo los datos", "", c.bar);
    ASSERT_EQ(deviceRecord_->uiCalls.size(), 1u) << c.bar;
    const std::vector<Quad> quads = QuadsOf(deviceRecord_->uiCalls[0], scale);
    // -1 stands for "no fill quad found". Bars of 1.7 and -3.0 are clamped to full and empty, so
    // the latter must leave it at -1.
    float fill = -1;
    for (const Quad& q : quads)
      if (q.colour == kLoadingBarFill && q.y == full.fillY) fill = q.w;
    if (c.share == 0.0f) {
      EXPECT_EQ(fill, -1.0f) << c.bar;  // an empty bar has no fill quad
    } else {
      EXPECT_NEAR(fill, full.fillWidth * c.share, 1e-3f) << c.bar;
    }
    // Only quads between the label's top and the bar are counted, which keeps other text in the
    // same colour out. The lower bound is 12 glyphs; the label has 15 letters without its spaces.
    size_t labelGlyphs = 0;
    for (const Quad& q : quads)
      if (q.colour == kLoadingLabel && q.y >= full.labelY - 1 && q.y < full.y) ++labelGlyphs;
    EXPECT_GE(labelGlyphs, std::strlen("Leyendodatos")) << c.bar;
    // Adding 0.5 before the cast rounds to the nearest percent, from the clamped share and not the
    // raw bar.
    EXPECT_EQ(loading_.shownPercent, static_cast<int32_t>(c.share * 100 + 0.5f));
  }
}

TEST_F(LoadingFrameTest, ClosedWindowStopsDrawing) {
  DrawLoadingFrame(loading_, "Leyendo los datos", "", 0.1f);
  EXPECT_EQ(deviceRecord_->uiCalls.size(), 1u);
  // Closing is remembered: the second call notices the closed window and draws nothing, and
  // opening the window again does not resume drawing, so the record stays at one call.
  window_.open = false;
  DrawLoadingFrame(loading_, "Cargando modelos y criaturas", "", 0.3f);
  EXPECT_TRUE(loading_.closed);
  window_.open = true;
  DrawLoadingFrame(loading_, "Preparando los modelos", "", 0.7f);
  EXPECT_EQ(deviceRecord_->uiCalls.size(), 1u);
}

// The frame on the real device, read back: dark backdrop, a light outline
// round the bar, the fill up to the bar's share and no further.
TEST(LoadingFrameOnDevice, BarShowsItsShareInPixels) {
  // The final 0 keeps a value already set in the environment. It has to come before the window
  // opens, while the GL driver is still to be chosen.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow window;
  constexpr uint32_t kW = 320, kH = 200;
  if (!window.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&window.binding, kW, kH, false));
  GlyphFont font;
  LoadGlyphFontFromMods(font, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  if (!font.loaded) GTEST_SKIP() << "the glyph atlas is not in mods";
  ASSERT_TRUE(device.UploadFontTexture(font.pixels.data(), 256, 256));
  UiBatch ui;
  ui.SetFont(font);
  LoadingScreen loading;
  for (float bar : {0.3f, 0.75f}) {
    FillLoadingFrame(ui, &font, kW, kH, 1.0f, loading, "Leyendo los datos", "", bar);
    device.BeginFrame(0, 0, 0);
    ui.Flush(&device);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    // The pixels are read between the flush and EndFrame, while the drawn frame is still the
    // current one.
    ASSERT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    const float scale = UiScaleForWindow(kW, kH, 1.0f);
    const LoadingBarLayout l = LayoutLoadingBar(kW / scale, kH / scale, bar);
    // Takes layout units and truncates to a pixel. Pixels are four bytes with blue first, hence
    // the reversed indices.
    auto at = [&](float x, float y) {
      const auto ix = static_cast<uint32_t>(x * scale), iy = static_cast<uint32_t>(y * scale);
      const uint8_t* p = px.data() + (static_cast<size_t>(iy) * w + ix) * 4;
      return std::array<int, 3>{p[2], p[1], p[0]};  // r, g, b
    };
    // Samples are taken at mid height, 2 units inside each end of the fill and 6 units past it, so
    // rounding at the edges cannot decide the result.
    const float midY = l.fillY + l.fillHeight / 2;
    const auto filled = at(l.fillX + 2, midY);
    const auto lastFilled = at(l.fillX + l.fillWidth - 2, midY);
    const auto empty = at(l.fillX + l.fillWidth + 6, midY);
    const auto outline = at(l.x + 1, midY);
    const auto backdrop = at(4, 4);
    EXPECT_EQ(filled, (std::array<int, 3>{0x4A, 0xC0, 0x6E})) << bar;
    EXPECT_EQ(lastFilled, filled) << bar;
    EXPECT_NE(empty, filled) << bar;
    EXPECT_GT(outline[0] + outline[1] + outline[2], 500) << bar;
    EXPECT_EQ(backdrop, (std::array<int, 3>{0x0D, 0x12, 0x1A})) << bar;
    // The label's row holds light glyph pixels.
    int light = 0;
    // Scans one pixel row, 10 units below the label's top. A pixel counts as light when its
    // channels add up to more than 600 of a possible 765.
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = px.data() + (static_cast<size_t>((l.labelY + 10) * scale) * w + x) * 4;
      light += p[0] + p[1] + p[2] > 600 ? 1 : 0;
    }
    EXPECT_GT(light, 20) << bar;
  }
  EXPECT_EQ(device.TakeGlError(), 0u);
  device.Shutdown();
}

}  // namespace
}  // namespace game
