// The heroes screen drawn by the real OpenGL device under Xvfb with the
// shipped races and models: the selected hero's figure beside his data, in
// list mode and in the creation form, on a device that a world left lit by
// midnight or by noon, and on a fresh one. The figure must always be lit the
// same, never a dark silhouette. The frames stay in the build folder
// (hero_preview_*.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/screenshot.h"
#include "core/temp_folder.h"
#include "models/model_loading.h"
#include "render/sky_colours.h"
#include "screens/hero_preview.h"
#include "screens/heroes_screen.h"
#include "shipped_models.h"
// Last: the window's X11 headers define names such as True.
#include "render/ui_on_device.h"

namespace game {
namespace {

constexpr uint32_t kW = 960, kH = 640;

// The light and fog that a world leaves on the device at an hour: its sky's
// light, fog and ambient, and the hero's lantern far off in the world.
FrameEnvironment WorldLightAt(float hours) {
  SkyColours sky;
  SkyColorsAt(sky, hours);
  FrameEnvironment e;
  float* v = e.values;
  v[0] = sky.lightDirection.x, v[1] = sky.lightDirection.y, v[2] = sky.lightDirection.z;
  for (int i = 0; i < 3; ++i) v[3 + i] = sky.lightColour[i], v[6 + i] = sky.horizon[i], v[9 + i] = sky.zenith[i];
  v[12] = sky.ambient;
  v[13] = 0.45f * 80.0f, v[14] = 80.0f;
  v[15] = 812.5f, v[16] = 71.2f, v[17] = -344.5f, v[18] = 13.0f;
  v[19] = 1.0f, v[20] = 0.78f, v[21] = 0.47f;
  v[22] = v[23] = v[24] = 1.0f;
  return e;
}

struct Figure {
  uint32_t pixels = 0;    // pixels the figure changed
  double brightness = 0;  // their mean, 0..255
  uint32_t dark = 0;      // of them, how many are nearly black
  double spread = 0;      // standard deviation of their brightness
};

double Brightness(const uint8_t* bgra) { return (bgra[0] + bgra[1] + bgra[2]) / 3.0; }

// The figure: the pixels that differ between the screen drawn with it and
// without it.
Figure FigureIn(const std::vector<uint8_t>& with, const std::vector<uint8_t>& without) {
  Figure f;
  double sum = 0, squares = 0;
  for (size_t i = 0; i + 3 < with.size() && i + 3 < without.size(); i += 4) {
    const int d = std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) +
                  std::abs(with[i + 2] - without[i + 2]);
    if (d <= 6) continue;
    const double b = Brightness(&with[i]);
    ++f.pixels;
    sum += b;
    squares += b * b;
    if (b < 24.0) ++f.dark;
  }
  if (f.pixels > 0) {
    f.brightness = sum / f.pixels;
    f.spread = std::sqrt(std::max(0.0, squares / f.pixels - f.brightness * f.brightness));
  }
  return f;
}

class HeroPreviewOnDevice : public ::testing::Test {
 protected:
  test::UiOnDevice gl;
  ItemContent items;
  CreatureDefs creatures;
  ModelRegistry models;
  TempFolder home;
  HeroScreenContext ctx;
  std::string skip;

  void SetUp() override {
    ASSERT_TRUE(gl.Open(kW, kH, skip));
    if (!skip.empty()) return;
    test::LoadShippedModels(items, creatures, models, &gl.device);
    ASSERT_NE(models.races, nullptr);
    ASSERT_FALSE(models.races->empty());
    // A saved hero with a lantern in hand, as a player who went back to the
    // screen from a world has.
    const std::wstring characters = home / L"characters";
    CreateDirectories(characters);
    const std::string ana =
        "{\"name\": \"Ana\", \"race\": \"human\", \"lastSaved\": \"2026-01-02 10:00\", \"selectedSlot\": 0, "
        "\"inventory\": [{\"slot\": 0, \"item\": \"lantern\", \"count\": 3}]}";
    ASSERT_TRUE(WriteFileBytes(characters + L"\\Ana.json", ana.data(), ana.size(), false, false, nullptr));
    ctx.models = &models;
    ctx.items = &items.items;
    ctx.progression = &creatures.progression;
    ctx.races = &creatures.races;
    ctx.charactersFolder = characters;
    ctx.activeHeroName = "Ana";
  }
  void TearDown() override {
    if (skip.empty()) {
      models.ReleaseMeshes(&gl.device);
      EXPECT_EQ(gl.device.TakeGlError(), 0u);
      gl.device.Shutdown();
    }
  }

  // One frame of the screen as its loop draws it: the panels, the figure
  // between the two passes, the texts over it.
  UiBatch batch;

  HeroesLayout Layout() {
    batch.SetFont(gl.font);
    return LayoutHeroesScreen(batch, kW, kH);
  }

  std::vector<uint8_t> Draw(HeroesScreen& screen, bool figure) {
    const HeroesLayout layout = Layout();
    gl.device.BeginFrame(0.02f, 0.03f, 0.05f);
    batch.Reset();
    DrawHeroesUnderFigure(screen, batch, gl.font, layout);
    FlushUiBatch(batch, &gl.device);
    if (figure) DrawHeroFigure(screen, ctx, &gl.device, layout, 0.0f);
    batch.Reset();
    DrawHeroesOverFigure(screen, ctx, batch, layout, 1, 1);
    FlushUiBatch(batch, &gl.device);
    std::vector<uint8_t> pixels;
    uint32_t w = 0, h = 0;
    EXPECT_TRUE(gl.device.ReadPixels(pixels, w, h));
    gl.device.EndFrame();
    return pixels;
  }
};

TEST_F(HeroPreviewOnDevice, TheFigureIsLitWhateverAWorldLeftOnTheDevice) {
  if (!skip.empty()) GTEST_SKIP() << skip;
  struct Case {
    const char* name;
    bool world;
    float hours;
    HeroScreenMode mode;
  };
  const Case cases[] = {
      // The untouched device first: the later cases leave a world's light.
      {"fresh_list", false, 0.0f, HeroScreenMode::List},     {"fresh_form", false, 0.0f, HeroScreenMode::Create},
      {"noon_list", true, 12.0f, HeroScreenMode::List},      {"midnight_list", true, 0.0f, HeroScreenMode::List},
      {"midnight_form", true, 0.0f, HeroScreenMode::Create},
  };
  double freshList = 0, freshForm = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.world) {
      gl.device.SetEnvironment(WorldLightAt(c.hours));
      const PointLight spell{812.0f, 72.0f, -344.0f, 6.0f, 0.3f, 0.4f, 1.0f, 1.0f};
      gl.device.SetPointLights(&spell, 1);
    }
    HeroesScreen screen;
    OpenHeroesScreen(screen, ctx);
    ASSERT_EQ(screen.heroes.size(), 1u);
    // The list selects Ana and reads her whole for the figure.
    HeroFrameInput idle;
    UpdateHeroesScreen(screen, ctx, idle, Layout(), 0.0f);
    screen.mode = c.mode;
    const std::vector<uint8_t> without = Draw(screen, false);
    const std::vector<uint8_t> with = Draw(screen, true);
    EXPECT_EQ(gl.device.TakeGlError(), 0u);
    const std::vector<uint8_t> bmp = BuildScreenshotBmp(with, kW, kH);
    WriteFileBytes(Utf8ToWide(std::string(GH_BINARY_DIR) + "/hero_preview_" + c.name + ".bmp"), bmp.data(), bmp.size(),
                   false, true, nullptr);

    const Figure f = FigureIn(with, without);
    SCOPED_TRACE("figure: " + std::to_string(f.pixels) + " pixels, brightness " + std::to_string(f.brightness) +
                 ", spread " + std::to_string(f.spread) + ", nearly black " + std::to_string(f.dark));
    RecordProperty(std::string("figure_brightness_") + c.name, std::to_string(f.brightness));
    // A figure is there, lit: neither a black silhouette nor one flat tone.
    EXPECT_GT(f.pixels, 3000u);
    EXPECT_GT(f.brightness, 35.0);
    EXPECT_GT(f.spread, 15.0);
    EXPECT_LT(f.dark, f.pixels / 4);
    // Lit as on a device no world has touched.
    const bool form = c.mode == HeroScreenMode::Create;
    double& fresh = form ? freshForm : freshList;
    if (!c.world) {
      fresh = f.brightness;
    } else {
      EXPECT_NEAR(f.brightness, fresh, 0.05 * fresh);
    }
  }
}

}  // namespace
}  // namespace game
