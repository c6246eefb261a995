// The sticker wheel and a sticker pop of the shipped catalogue drawn by the
// real OpenGL device and read back; the frame is also kept as
// stickers_wheel.bmp in the build folder for a person to look at.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "screens/stickers.h"
// Last: the window's X11 headers define names such as True.
#include "render/ui_on_device.h"

namespace game {
namespace {

TEST(StickersOnDevice, TheWheelAndAPopDrawWithoutAGlError) {
  test::UiOnDevice ui;
  constexpr uint32_t kW = 1280, kH = 720;
  std::string skip;
  ASSERT_TRUE(ui.Open(kW, kH, skip));
  if (!skip.empty()) GTEST_SKIP() << skip;
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  std::vector<Sticker> stickers;
  std::vector<std::string> problems;
  LoadStickers(stickers, mods, problems);
  ASSERT_GE(stickers.size(), 8u);

  UiBatch batch;
  batch.SetFont(ui.font);
  StickerWheel wheel;
  wheel.open = 1;
  wheel.offsetX = 120.0f;  // the slot on the right
  DrawStickerWheel(wheel, batch, stickers, kW, kH);
  // A pop settled at full size, twice as large as its image.
  const StickerPop pop{0, 5, 1.5f};
  DrawStickerPop(batch, stickers, pop, 200.0f, 600.0f, 2.0f);

  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(ui.Frame(batch, 0.3f, 0.5f, 0.8f, px, w, h));
  EXPECT_EQ(ui.device.TakeGlError(), 0u);
  const std::vector<uint8_t> bmp = BuildScreenshotBmp(px, w, h);
  std::ofstream(std::string(GH_BINARY_DIR) + "/stickers_wheel.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  auto at = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  auto rgb = [](uint32_t colour) {
    return std::array<int, 3>{static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                              static_cast<int>(colour >> 16 & 0xFF)};
  };
  // The middle of the pop's longest opaque run shows the run's colour.
  const Sticker& s = stickers[pop.sticker];
  const StickerRun* longest = nullptr;
  for (const StickerRun& r : s.runs)
    if ((r.colour >> 24) == 255 && (longest == nullptr || r.length > longest->length)) longest = &r;
  ASSERT_NE(longest, nullptr);
  const float left = 200.0f - static_cast<float>(s.width), top = 600.0f - 2.0f * static_cast<float>(s.height);
  const auto x = static_cast<uint32_t>(left + 2.0f * (longest->x + longest->length / 2.0f));
  const auto y = static_cast<uint32_t>(top + 2.0f * longest->y + 1.0f);
  EXPECT_EQ(at(x, y), rgb(longest->colour));
  // The picked slot's frame is drawn in its yellow, two pixels thick.
  EXPECT_EQ(at(640 + 150 - 46, 360), rgb(0xFF5CD6FFu));
  EXPECT_EQ(at(640 + 150 - 45, 360), rgb(0xFF5CD6FFu));
  ui.device.Shutdown();
}

}  // namespace
}  // namespace game
