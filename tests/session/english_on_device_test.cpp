// A session started in English, as the game starts one for a player whose
// system speaks English, drawn by the real OpenGL device: an item's
// tooltip, a creature's name tag, a biome's arrival notice, an
// achievement's banner and a merchant's row read in English in the HUD
// batch that goes to the screen; the frame is kept as english_hud.bmp in the
// build folder for a person to look at.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/shell.h"
#include "app/ui/font.h"
#include "core/files.h"
#include "core/translation.h"
#include "player/counters.h"
#include "player/death.h"
#include "player/inventory.h"
#include "place_and_face.h"
#include "render/ui_flush.h"
#include "screens/batch_quads.h"
#include "session/draw/render_frame.h"
#include "session/support/hud_layout.h"
#include "session/use/use_ray.h"
#include "session/use/use_step.h"
#include "device_session.h"
#include "english_start.h"

namespace game::test {
namespace {

// Every text of the batch, joined by line feeds, for the failure messages.
std::string AllTexts(const std::vector<DrawnText>& texts) {
  std::string all;
  for (const DrawnText& t : texts)
    if (t.colour != kTextShadowColour) all += "\n  " + t.text;
  return all;
}

bool Shows(const std::vector<DrawnText>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const DrawnText& t) { return t.text.find(part) != std::string::npos; });
}

TEST(EnglishOnDevice, NamesOfTheDataFilesReadInEnglishOnScreen) {
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  EnglishStart english(mods);
  ASSERT_TRUE(english.started);
  // The shell gives the session its mods folder (the guide, the achievements
  // and the boards read their rules from it), the glyph atlas and the HUD batch.
  Shell shell;
  shell.modsFolder = mods;
  DeviceSession d;
  constexpr uint32_t kW = 1280, kH = 720;
  const bool opened = d.Open(kW, kH, [&](DeviceSession& ds) {
    LoadGlyphFontFromMods(shell.font, mods);
    if (shell.font.loaded) ds.device.UploadFontTexture(shell.font.pixels.data(), 256, 256);
    shell.ui.SetFont(shell.font);
    ds.app.shell = &shell;
    ds.app.creatureDefs = &ds.creatures;
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  ASSERT_TRUE(shell.font.loaded);
  UiBatch& hud = shell.ui;
  SessionState& s = *d.state;
  s.platform.hud = &hud;
  ASSERT_TRUE(d.Frames(3));
  s.creatures.creatures.clear();

  // The data files were read through the English overlay.
  const ItemRegistry& items = d.items.items;
  const uint32_t bread = items.FindById("bread");
  ASSERT_NE(bread, kNoItemIndex);
  EXPECT_EQ(items.Get(bread)->name, "Bread");

  // A merchant's food counter in front of the hero, opened with the use key:
  // the inventory opens beside the counter's panel.
  ASSERT_TRUE(PlaceAndFace(s, d.items.furniture, "merchant_counter_food", d.device));
  s.inventory.slots = {};
  s.inventory.slots[0].id = static_cast<uint16_t>(bread);
  s.inventory.slots[0].count = 3;
  ASSERT_TRUE(UseTarget(s, true));
  ASSERT_TRUE(s.use.merchantOpen);
  ASSERT_TRUE(d.Frames(1));

  // The mouse over the first bag slot, for its tooltip.
  const HudFrame& last = s.panels.lastHud;
  float slotX = -1.0f, slotY = -1.0f;
  for (float y = 0.0f; y < last.uiHeight && slotX < 0.0f; y += 2.0f)
    for (float x = 0.0f; x < last.uiWidth && slotX < 0.0f; x += 2.0f)
      if (HudPanelHitTest(last.layout, x, y) == 0) {
        slotX = x + 8.0f;
        slotY = y + 8.0f;
      }
  ASSERT_GE(slotX, 0.0f);
  const float perPixel = HudUnitsPerPixel(d.window);
  d.window.mouseX = static_cast<int32_t>(std::lround(slotX / perPixel));
  d.window.mouseY = static_cast<int32_t>(std::lround(slotY / perPixel));

  // A wolf struck a moment ago, in front of the camera, wears its name tag.
  const std::vector<CreatureType>& types = d.creatures.creatureTypes;
  const auto wolf = std::find_if(types.begin(), types.end(), [](const CreatureType& t) { return t.id == "wolf"; });
  ASSERT_NE(wolf, types.end());
  const Camera& c = s.view.camera;
  const Vector3 e = s.view.eyePosition;
  const Vector3 ahead{e.x + 5.0f * std::sin(c.yaw), e.y - 1.0f, e.z + 5.0f * std::cos(c.yaw)};
  const int32_t struck =
      s.creatures.SpawnOne(types, *s.world.world, static_cast<uint32_t>(wolf - types.begin()), ahead, 3, 0.0f, 1.0f);
  ASSERT_GE(struck, 0);
  s.combat.feedback.lastTarget = static_cast<uint32_t>(struck);
  s.combat.feedback.markerTimer = 10.0f;

  // A new biome underfoot and the first sale's achievement.
  s.saving.discoveredBiomes = 0;
  IncrementStatistic(s.counters, "sell", "bread");
  ASSERT_TRUE(d.Frames(2));

  // The HUD of the next frame as it goes to the screen.
  s.combat.feedback.markerTimer = 10.0f;
  hud.Reset();
  DrawSessionHud(s, hud);
  const std::vector<DrawnText> texts = TextsOf(hud);
  const std::string shown = AllTexts(texts);
  d.device.BeginFrame(0.3f, 0.5f, 0.8f);
  FlushUiBatch(hud, &d.device);
  Picture picture;
  ASSERT_TRUE(d.Read(picture));
  d.device.EndFrame();
  EXPECT_EQ(d.device.TakeGlError(), 0u);
  EXPECT_TRUE(KeepPicture(picture, "english_hud.bmp"));

  EXPECT_NE(FindText(texts, "Bread"), nullptr) << "the tooltip's title:" << shown;
  EXPECT_TRUE(Shows(texts, wolf->name + "  Lv 3")) << "the name tag of " << wolf->name << ":" << shown;
  EXPECT_NE(wolf->name, "Lobo");
  EXPECT_TRUE(Shows(texts, "New biome: ")) << shown;
  std::string said;
  for (const HudMessage& m : s.hudMessages) said += "\n  " + m.text;
  const std::vector<std::string>& unlocked = s.saving.hero.achievements;
  EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "primera_venta"), unlocked.end());
  EXPECT_TRUE(Shows(texts, "Achievement: First Sale!")) << "messages:" << said << "\nshown:" << shown;
  EXPECT_TRUE(Shows(texts, "Bread")) << "the counter's row:" << shown;
  EXPECT_EQ(FindText(texts, "Pan"), nullptr) << shown;
  for (const char* spanish : {"Nuevo bioma", "Logro", "Nv ", "Lobo", "Vender"})
    EXPECT_FALSE(Shows(texts, spanish)) << spanish << " is shown:" << shown;
}

}  // namespace
}  // namespace game::test
