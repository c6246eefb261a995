// The HUD with the inventory and the crafting panel open, drawn by the real
// OpenGL device and read back; the frame is also kept as hud_inventory.bmp in
// the build folder for a person to look at.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "app/settings_keys.h"
#include "core/screenshot.h"
#include "models/model_loading.h"
#include "models/model_registry.h"
#include "player/inventory.h"
#include "screens/map_panel.h"
#include "session/draw/hud.h"
#include "world/keys.h"
#include "hero_status_fixture.h"
// Last: the window's X11 headers define names such as True.
#include "render/gl/device.h"
#include "render/gl_window.h"
#include "render/ui_flush.h"
#include "render/ui_on_device.h"

namespace game {
namespace {

TEST(HudOnDevice, InventoryAndCraftingPanelShowTheirColours) {
  test::UiOnDevice ui;
  constexpr uint32_t kW = 1280, kH = 720;
  std::string skip;
  ASSERT_TRUE(ui.Open(kW, kH, skip));
  if (!skip.empty()) GTEST_SKIP() << skip;
  OpenGLRenderDevice& device = ui.device;
  const GlyphFont& font = ui.font;
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  ItemContent content;
  data::ProblemList problems;
  LoadItemContent(mods, content, problems);
  // The icons the models make for the shipped items.
  ModelRegistry models;
  CreatureDefs creatures;
  LoadModelsAndCreatures(models, mods, content.items, creatures, problems);

  Inventory inventory;
  for (const char* id : {"wood_log", "cobblestone", "stick", "planks", "copper_coin"})
    if (const uint32_t item = content.items.FindById(id); item != kNoItemIndex)
      AddItem(inventory, static_cast<uint16_t>(item), 20, content.items);
  UiBatch batch;
  batch.SetFont(font);
  HudFrame frame;
  frame.batch = &batch;
  frame.uiWidth = kW;
  frame.uiHeight = kH;
  frame.lineHeight = batch.LineHeight();
  frame.mouseX = 700;
  frame.mouseY = 300;
  frame.slots.batch = &batch;
  frame.slots.items = &content.items;
  frame.slots.rarity = &content.rarity;
  frame.slots.icons = &models.icons;
  HudPanelLayout(frame.layout, inventory, false, frame.uiWidth, frame.uiHeight);
  test::HeroStatusFixture heroStatus(inventory);
  HudStatusView& status = heroStatus.status;
  status.inventoryOpen = true;
  InventoryScreenState state;
  state.open = true;
  state.stationMask = 0x3;
  CraftingPanel crafting;
  crafting.inventory = &inventory;
  crafting.items = &content.items;
  crafting.icons = &models.icons;
  HeroStats hero;
  InventoryScreenView screen;
  screen.inventory = &inventory;
  screen.state = &state;
  screen.crafting = &crafting;
  screen.recipes = &content.recipes;
  screen.hero = &hero;
  HudViews views;
  views.status = &status;
  views.inventory = &screen;
  DrawHud(frame, views);

  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(ui.Frame(batch, 0.3f, 0.5f, 0.8f, px, w, h));
  const std::vector<uint8_t> bmp = BuildScreenshotBmp(px, w, h);
  std::ofstream(std::string(GH_BINARY_DIR) + "/hud_inventory.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  auto at = [&](float x, float y) {
    const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
    return std::array<int, 3>{p[2], p[1], p[0]};
  };
  // The empty area right of the hotbar row inside the panel: the panel's fill
  // over the dimmed sky, darker than the bare sky in the corner.
  const auto panel = at(frame.layout.panelX + 560, frame.layout.panelY + 300);
  const auto sky = at(2, 2);
  EXPECT_LT(panel[0] + panel[1] + panel[2], sky[0] + sky[1] + sky[2]);
  // The crafting panel stands right of the inventory.
  EXPECT_GT(crafting.width, 0.0f);
  EXPECT_FLOAT_EQ(crafting.x, frame.layout.panelX + frame.layout.panelWidth + 12);
  // The same hero with the inventory closed: hotbar, bars, key hints.
  status.inventoryOpen = false;
  SettingsKeys keys = DefaultSettingsKeys();
  KeyHintsView hints;
  hints.keys = &keys;
  hints.mineHits = 2;
  hints.mineHitsNeeded = 3;
  views.hints = &hints;
  heroStatus.vitals.maxMana = heroStatus.vitals.mana = 80;
  heroStatus.vitals.maxStamina = 100;
  heroStatus.vitals.stamina = 60;
  heroStatus.xp.xp = 40;
  batch.Reset();
  DrawHud(frame, views);
  ASSERT_TRUE(ui.Frame(batch, 0.3f, 0.5f, 0.8f, px, w, h));
  const std::vector<uint8_t> closed = BuildScreenshotBmp(px, w, h);
  std::ofstream(std::string(GH_BINARY_DIR) + "/hud_closed.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(closed.data()), static_cast<std::streamsize>(closed.size()));
  // The crosshair's centre is white.
  EXPECT_EQ(at(kW / 2.0f, kH / 2.0f), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(device.TakeGlError(), 0u);
  device.Shutdown();
}

// The minimap's picture, drawn by the real device, shows what its cells drawn
// as rectangles show, pixel for pixel, at a hero standing between pixels and
// at a larger interface scale; a pin pushed after it shows over it.
TEST(HudOnDevice, MinimapPictureShowsWhatItsCellsShow) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow window;
  constexpr uint32_t kW = 640, kH = 360;
  if (!window.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&window.binding, kW, kH, false));
  std::vector<uint8_t> white(256 * 256, 255);
  ASSERT_TRUE(device.UploadFontTexture(white.data(), 256, 256));
  WorldMap map;
  uint32_t seed = 11;
  for (int32_t pz = -60; pz < 60; ++pz)
    for (int32_t px = -60; px < 60; ++px) {
      seed = seed * 1664525u + 1013904223u;
      if ((seed >> 28) == 0) continue;  // now and then a pixel never explored
      const auto tx = static_cast<int32_t>(std::floor(px / 16.0)), tz = static_cast<int32_t>(std::floor(pz / 16.0));
      const uint8_t block = static_cast<uint8_t>(1 + (seed >> 8) % 9);
      map.tiles[MakeColumnKey(tx, tz)].pixels[static_cast<size_t>((pz - 16 * tz) * 16 + (px - 16 * tx))] = {
          block, static_cast<uint8_t>(60 + (seed >> 16) % 3), static_cast<uint8_t>((seed >> 20) % 4)};
    }
  auto draw = [&](bool picture, float scale, std::vector<uint8_t>& pixels) {
    UiBatch batch;
    batch.scale = scale;
    const MapView view{40.0f, 12.0f, 168.0f, 168.0f, 10.37f, -6.81f, 2.0f};
    batch.FillRect(0xDC18120Eu, view.x, view.y, view.width, view.height);
    if (picture) {
      DrawWorldMapImage(batch, map, view);
    } else {
      DrawWorldMapCells(batch, map, view);
    }
    batch.FillRect(0xFF4650F0u, 120.0f, 90.0f, 8.0f, 8.0f);
    device.BeginFrame(0.3f, 0.5f, 0.8f);
    FlushUiBatch(batch, &device);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPixels(pixels, w, h));
    device.EndFrame();
  };
  for (const float scale : {1.0f, 1.5f}) {
    std::vector<uint8_t> cells, picture;
    draw(false, scale, cells);
    draw(true, scale, picture);
    ASSERT_EQ(cells.size(), picture.size());
    size_t differing = 0;
    for (size_t i = 0; i < cells.size(); i += 4)
      if (std::memcmp(&cells[i], &picture[i], 3) != 0) ++differing;
    EXPECT_EQ(differing, 0u) << "interface scale " << scale;
    const uint8_t* pin = picture.data() + (static_cast<size_t>(94 * scale) * kW + static_cast<size_t>(124 * scale)) * 4;
    EXPECT_EQ((std::array<int, 3>{pin[2], pin[1], pin[0]}), (std::array<int, 3>{0xF0, 0x50, 0x46}));
  }
  EXPECT_EQ(device.TakeGlError(), 0u);
  device.Shutdown();
}

}  // namespace
}  // namespace game
