// A loading screen in the middle of play (a teleport, a respawn, the wait
// for a host), drawn by the real OpenGL device while the world is drawn at
// half the window's resolution: the screen itself shows at the window's
// own, as sharp as the menus, and the world after it at its half again.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/ui/font.h"
#include "device_session.h"
#include "screens/loading_screen.h"
#include "session/start/terrain_loading.h"

namespace game {
namespace {

constexpr uint32_t kWindowW = 1280, kWindowH = 720;  // one interface unit a pixel

// Red, green and blue at a pixel of a picture read back (rows from the top,
// blue, green, red).
std::array<int, 3> PixelAt(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t x, uint32_t y) {
  const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
  return {p[2], p[1], p[0]};
}

// The share of the picture's 2 x 2 squares (from even corners) whose four
// pixels are alike: all of them when the picture was drawn at half size and
// blown up.
double WholeSquares(const test::Picture& p) {
  uint64_t squares = 0, whole = 0;
  for (uint32_t y = 0; y + 1 < p.height; y += 2)
    for (uint32_t x = 0; x + 1 < p.width; x += 2) {
      ++squares;
      const auto a = PixelAt(p.pixels, p.width, x, y);
      whole += a == PixelAt(p.pixels, p.width, x + 1, y) && a == PixelAt(p.pixels, p.width, x, y + 1) &&
               a == PixelAt(p.pixels, p.width, x + 1, y + 1);
    }
  return squares == 0 ? 0.0 : static_cast<double>(whole) / static_cast<double>(squares);
}

TEST(LoadingOnDevice, ALoadingScreenInPlayShowsAtTheWindowsResolution) {
  test::DeviceSession ds;
  if (!ds.Open(kWindowW, kWindowH, [](test::DeviceSession& d) { d.settings.settings.renderScale = 0.5f; }))
    GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *ds.state;
  ASSERT_TRUE(ds.Frames(2));
  test::Picture world;
  ASSERT_TRUE(ds.Read(world));
  EXPECT_GT(WholeSquares(world), 0.95) << "the world is drawn at half the window's size";

  Shell shell;
  LoadGlyphFontFromMods(shell.font, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  if (!shell.font.loaded) GTEST_SKIP() << "the glyph atlas is not in mods";
  ASSERT_TRUE(ds.device.UploadFontTexture(shell.font.pixels.data(), 256, 256));
  shell.ui.SetFont(shell.font);
  shell.backdropUi.SetFont(shell.font);
  shell.window = &ds.window;
  shell.device = &ds.device;
  const ScreenshotFn keep = [](const std::vector<uint8_t>&, uint32_t, uint32_t) { return std::string(); };
  s.loadingScreen = LoadingScreen(ScreenContext{&shell, keep}, s.world.info.name, {}, 0);
  s.loadingScreen.screenshot.requested = true;  // the frame as shown, read back before it is presented
  ASSERT_TRUE(ShowLoadingFrame(s, "Teletransporte", "", 0.5f));
  const MenuScreenshot& shot = s.loadingScreen.screenshot;
  ASSERT_EQ(shot.width, kWindowW);
  ASSERT_EQ(shot.height, kWindowH);
  // The bar's one-unit outline is one pixel wide: its left column is the
  // outline's grey, the column right of it the bar's dark inside, then the
  // fill's green.
  const LoadingBarLayout bar = LayoutLoadingBar(kWindowW, kWindowH);
  const auto x = static_cast<uint32_t>(bar.x);
  const auto y = static_cast<uint32_t>(bar.y + 9.0f);
  const auto outline = PixelAt(shot.pixels, kWindowW, x, y);
  const auto inside = PixelAt(shot.pixels, kWindowW, x + 1, y);
  const auto fill = PixelAt(shot.pixels, kWindowW, x + 2, y);
  EXPECT_GT(outline[1], inside[1] + 60) << "outline " << outline[1] << ", inside " << inside[1];
  EXPECT_GT(fill[1], inside[1] + 60) << "fill " << fill[1] << ", inside " << inside[1];
  EXPECT_LT(WholeSquares(test::Picture{shot.pixels, shot.width, shot.height}), 0.95);

  // The play that follows draws the world at its half size again.
  ASSERT_TRUE(ds.Frames(2));
  ASSERT_TRUE(ds.Read(world));
  EXPECT_GT(WholeSquares(world), 0.95) << "the world is drawn at half the window's size";
  s.loadingScreen = LoadingScreen();
}

}  // namespace
}  // namespace game
