// Texts the code builds, read back from what the real OpenGL device is
// handed in a game started in English: a seat's hint at the crosshair, a
// merchant's panel with nothing to sell, a fish slipping off the hook, a
// dungeon's room line and its cleared message, the errand board's explore
// errand, the heroes screen's delete question and a key rebinding prompt. Each comes out in English with no
// Spanish word in it (the words are told as the code walk of tests/core
// tells them); the last frame is kept as english_texts.bmp in the build
// folder for a person to look at.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../structures/dungeon_test_plan.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/files.h"
#include "core/lang_overlay.h"
#include "core/translation.h"
#include "core/vector_math.h"
#include "economy/errands.h"
#include "english_words.h"
#include "place_and_face.h"
#include "render/ui_flush.h"
#include "screens/batch_quads.h"
#include "screens/bounty_board.h"
#include "screens/heroes_screen.h"
#include "screens/option_list.h"
#include "screens/options_screen.h"
#include "session/draw/render_frame.h"
#include "session/use/use_step.h"
#include "session/world/dungeon_runtime.h"
#include "structures/dungeon_defs.h"
#include "world/blocks.h"
#include "device_session.h"
#include "english_start.h"

namespace game::test {
namespace {

constexpr uint32_t kW = 1280, kH = 720;
constexpr int32_t kPlatformY = 170;  // the dungeon's floor, above any terrain

class EnglishTextsOnDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    english_ = std::make_unique<EnglishStart>(mods_);
    ASSERT_TRUE(english_->started);
    words_ = SpanishWords::OfTheTable();
    shell_.modsFolder = mods_;
    opened_ = d_.Open(kW, kH, [&](DeviceSession& ds) {
      LoadGlyphFontFromMods(shell_.font, mods_);
      if (shell_.font.loaded) ds.device.UploadFontTexture(shell_.font.pixels.data(), 256, 256);
      shell_.ui.SetFont(shell_.font);
      ds.app.shell = &shell_;
      ds.app.creatureDefs = &ds.creatures;
    });
    if (!opened_) return;
    ASSERT_TRUE(shell_.font.loaded);
    d_.state->platform.hud = &shell_.ui;
    ASSERT_TRUE(d_.Frames(3));
    d_.state->creatures.creatures.clear();
  }
  void TearDown() override {
    if (opened_) d_.Close();
    english_.reset();
  }

  // What the batch holds goes to the device; its texts come back, shadows
  // left out.
  std::vector<std::string> ToTheDevice(const char* keep = nullptr) {
    UiBatch& b = shell_.ui;
    d_.device.BeginFrame(0.2f, 0.3f, 0.4f);
    FlushUiBatch(b, &d_.device);
    if (keep != nullptr) {
      Picture picture;
      EXPECT_TRUE(d_.Read(picture));
      EXPECT_TRUE(KeepPicture(picture, keep));
    }
    d_.device.EndFrame();
    EXPECT_EQ(d_.device.TakeGlError(), 0u);
    std::vector<std::string> texts;
    for (const DrawnText& t : TextsOf(b))
      if (t.colour != kTextShadowColour) texts.push_back(t.text);
    return texts;
  }
  std::vector<std::string> Hud(const char* keep = nullptr) {
    shell_.ui.Reset();
    DrawSessionHud(*d_.state, shell_.ui);
    return ToTheDevice(keep);
  }
  // The drawn text holding `part`, with no Spanish word anywhere on screen.
  void ExpectShown(const std::vector<std::string>& texts, const std::string& part) {
    std::string all;
    for (const std::string& t : texts) all += "\n  " + t;
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.find(part) != std::string::npos; }))
        << part << " is not drawn:" << all;
    for (const std::string& t : texts) {
      // A name the player typed or the data gives stays as it is.
      std::string text = t;
      for (const char* name : {"Ana"})
        for (size_t at = text.find(name); at != std::string::npos; at = text.find(name)) text.erase(at, 3);
      EXPECT_EQ(words_.In(text), "") << "Spanish on screen: " << t;
    }
  }

  const std::wstring mods_ = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  std::unique_ptr<EnglishStart> english_;
  SpanishWords words_;
  Shell shell_;
  DeviceSession d_;
  bool opened_ = false;
};

TEST_F(EnglishTextsOnDevice, ASeatsHintAndAMerchantWithNothingToBuy) {
  if (!opened_) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d_.state;
  s.inventory.slots = {};
  ASSERT_TRUE(PlaceAndFace(s, d_.items.furniture, "chair", d_.device));
  ASSERT_TRUE(d_.Frames(1));
  ExpectShown(Hud(), "sit down");

  ASSERT_TRUE(PlaceAndFace(s, d_.items.furniture, "merchant_counter_food", d_.device));
  ASSERT_TRUE(UseTarget(s, true));
  ASSERT_TRUE(s.use.merchantOpen);
  ASSERT_TRUE(d_.Frames(1));
  ExpectShown(Hud(), "You carry nothing that can be sold here");
}

TEST_F(EnglishTextsOnDevice, AFishSlipsOffTheHook) {
  if (!opened_) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d_.state;
  FishingRules& rules = d_.creatures.fishing.rules;
  rules.biteSeconds = 0.3f;
  rules.startProgress = 0.2f;
  rules.treasureChance = 0;
  rules.junkChance = 0;
  // A pond three blocks deep ahead of the hero, and a rod in his hand.
  d_.DigPondAhead();
  const uint16_t rod = static_cast<uint16_t>(d_.items.items.FindById("steel_fishing_rod"));
  ASSERT_NE(rod, kNoItem);
  s.inventory.slots = {};
  ItemStack& hand = s.inventory.slots[s.inventory.selectedSlot];
  hand.id = rod;
  hand.count = 1;
  const FishingSession& f = s.pastimes.fishing;
  d_.window.leftDown = true;
  ASSERT_TRUE(d_.Frames(1));
  d_.window.leftDown = false;
  for (int i = 0; i < 240 && f.fishingState != FishingState::Waiting; ++i) ASSERT_TRUE(d_.Frames(1));
  for (int i = 0; i < 120 && f.fishingState == FishingState::Waiting; ++i) ASSERT_TRUE(d_.Frames(1));
  ASSERT_EQ(f.fishingState, FishingState::Biting);
  d_.window.rightDown = true;
  ASSERT_TRUE(d_.Frames(1));
  ASSERT_EQ(f.fishingState, FishingState::Reeling);
  // The button let go: the bar sinks away from the fish and the line goes slack.
  d_.window.rightDown = false;
  for (int i = 0; i < 60 * 30 && f.fishingState == FishingState::Reeling; ++i) ASSERT_TRUE(d_.Frames(1));
  ASSERT_EQ(f.fishingState, FishingState::Idle);
  ExpectShown(Hud(), "slipped off the hook");
}

TEST_F(EnglishTextsOnDevice, ADungeonsRoomLineAndItsClearedCrypt) {
  if (!opened_) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d_.state;
  // The small test dungeon on a stone platform over the hero, bearing a
  // shipped dungeon's name.
  // Read here, under the English overlay: the shared Spanish copy would
  // show its Spanish name.
  static const DungeonDef def = ReadDawnCrypt();
  ASSERT_FALSE(def.name.empty());
  auto plan = TestPlan();
  plan->def = &def;
  const int32_t x = static_cast<int32_t>(std::floor(s.hero.body.position.x));
  const int32_t z = static_cast<int32_t>(std::floor(s.hero.body.position.z));
  ShiftPlan(*plan, x - 30, kPlatformY - kFloor, z - 16);
  std::shared_ptr<const DungeonPlan> shown = plan;
  s.dungeons.tracker.plansInRange = [shown](int32_t, int32_t, int32_t, DungeonPlanList& out) { out.push_back(shown); };
  s.dungeons.tracker.nearbyCountdown = 0.0f;  // looked for at the next frame
  World& world = *s.world.world;
  for (const DungeonRoom& r : plan->rooms)
    for (int32_t rz = r.z0 - 1; rz <= r.z1; ++rz)
      for (int32_t rx = r.x0 - 1; rx <= r.x1; ++rx) world.EditBlock(rx, kPlatformY - 1, rz, block::kStone, d_.device);
  const DungeonDoorway& locked = plan->doorways[4];
  for (int32_t rz = locked.z; rz <= locked.z + 6; ++rz)
    for (int32_t rx = locked.x - 2; rx <= locked.x + 2; ++rx)
      world.EditBlock(rx, kPlatformY - 1, rz, block::kStone, d_.device);
  // Into the arena through its open door: it closes on the boss.
  MotionBody& b = s.hero.body;
  b.position =
      Vector3{static_cast<float>(locked.x) + 0.5f, static_cast<float>(kPlatformY), static_cast<float>(locked.z) - 6.0f};
  b.velocity = Vector3{};
  ASSERT_TRUE(d_.Frames(2));
  ASSERT_EQ(s.dungeons.encounters.size(), 1u);
  ExpectShown(Hud(), "Boss arena");
  // The boss and his escort fall.
  const uint32_t group = s.dungeons.encounters[0].groupId;
  HordeSystem& hs = s.creatures.hordes;
  for (HordeUnit& u : hs.units) {
    if (u.removed || u.tag != group) continue;
    u.stats.health = 0.0f;
    hs.RemoveUnit(u);
  }
  ASSERT_TRUE(d_.Frames(1));
  EXPECT_TRUE(s.dungeons.encounters.empty());
  ExpectShown(Hud(), "defeated! The crypt opens");
}

TEST_F(EnglishTextsOnDevice, TheErrandBoardsExploreErrand) {
  if (!opened_) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  SessionState& s = *d_.state;
  ASSERT_TRUE(PlaceAndFace(s, d_.items.furniture, "bounty_board", d_.device));
  ASSERT_TRUE(UseTarget(s, true));
  ASSERT_TRUE(s.use.bountyBoardOpen);
  s.economy.board.panel.tab = kBoardErrandTab;
  // An explore errand taken in a game played in Spanish: the hero's save
  // keeps its name as the code gives it.
  AcceptedErrand taken;
  taken.kind = static_cast<uint8_t>(ErrandKind::Explore);
  taken.target = "*";
  taken.name = "un bioma nuevo";
  taken.count = 1;
  s.saving.errands = {taken};
  ASSERT_TRUE(d_.Frames(1));
  const std::vector<std::string> texts = Hud();
  const std::vector<BoardOffer>& offers = s.economy.board.errandOffers;
  ASSERT_TRUE(std::any_of(offers.begin(), offers.end(), [](const BoardOffer& o) {
    return o.kind == static_cast<uint8_t>(ErrandKind::Explore);
  })) << "no explore errand on today's board";
  // The offer, and the errand taken with its progress.
  EXPECT_TRUE(
      std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t == "Discover a new biome"; }));
  ExpectShown(texts, "Discover a new biome (");
}

TEST_F(EnglishTextsOnDevice, TheHeroDeleteQuestionAndAKeyRebindingPrompt) {
  if (!opened_) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  UiBatch& b = shell_.ui;
  HeroesScreen screen;
  HeroEntry ana;
  ana.name = "Ana";
  ana.loadResult = LoadResult::Loaded;
  screen.heroes = {ana};
  screen.selected = 0;
  screen.mode = HeroScreenMode::ConfirmDelete;
  HeroScreenContext ctx;
  ctx.items = &d_.items.items;
  const HeroesLayout layout = LayoutHeroesScreen(b, static_cast<float>(kW), static_cast<float>(kH));
  b.Reset();
  DrawHeroesOverFigure(screen, ctx, b, layout, 0, 0);
  ExpectShown(ToTheDevice(), "Do you really want to delete \"Ana\"?");

  OptionsScreenState options;
  BuildOptionList(options, d_.settings);
  const auto row =
      std::find_if(options.rows.begin(), options.rows.end(), [](const OptionRow& r) { return r.kind == kOptionKey; });
  ASSERT_NE(row, options.rows.end());
  options.selected = static_cast<int32_t>(row - options.rows.begin());
  options.capturing = true;
  b.Reset();
  DrawOptionsScreen(options, b, shell_.font, static_cast<float>(kW), static_cast<float>(kH));
  const std::vector<std::string> texts = ToTheDevice("english_texts.bmp");
  ExpectShown(texts, "Press the new key for \"" + Tr(row->label) + "\" (Esc cancels)");
  EXPECT_NE(Tr(row->label), row->label) << "the action's own name is in English too";
}

}  // namespace
}  // namespace game::test
