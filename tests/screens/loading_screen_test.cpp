/*
 * Exercises the loading screen from its tips file to its pixels. The tips reader and the clock are
 * called directly: the clock turns elapsed time and reported progress into a tip index, a shown
 * share and a signal that the window title is due. The fixture then draws whole frames into a
 * recording device, whose captured vertices are turned back into quads and texts, and feeds key
 * presses through the same screen state. That state carries over between calls, so the order of
 * the calls within a test matters. The last test draws on a real GL device and reads the pixels
 * back.
 */
#include "screens/loading_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <string>

#include "app/recording_device.h"
#include "app/ui/widgets.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/window.h"
#include "core/paths.h"
#include "render/gl/device.h"
#include "render/gl_window.h"
#include "screens/batch_quads.h"
#include "render/ui_flush.h"

namespace game {
namespace {

using test::FindText;
using test::Quad;
using test::QuadsOf;
using test::TextsOf;

// A mods folder of its own with the given ui/tips.json (none when null).
struct TipsFolder {
  std::string path;
  explicit TipsFolder(const char* text) {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/gh_tips_XXXXXX";
    path = mkdtemp(pattern);
    // With null text not even the ui folder is made, so the loader meets a missing file rather
    // than an empty one.
    if (text == nullptr) return;
    mkdir((path + "/ui").c_str(), 0775);
    FILE* f = std::fopen((path + "/ui/tips.json").c_str(), "wb");
    std::fputs(text, f);
    std::fclose(f);
  }
  // A failed removal is let pass: a leftover folder in /tmp does not fail the test.
  ~TipsFolder() {
    const std::string command = "rm -rf '" + path + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  std::wstring Mods() const { return Utf8ToWide(path); }
};

TEST(LoadTips, KeepsStringsOfOneTo300BytesInFileOrder) {
  // The two strings sit on either side of the limit: 300 bytes is kept, 301 is dropped.
  const std::string longest(300, 'a');
  const std::string tooLong(301, 'b');
  const std::string json =
      "{\"tips\": [\"Uno\", \"\", 7, \"" + tooLong + "\", \"" + longest + "\", null, \"Dos\", [\"tres\"]]}";
  TipsFolder folder(json.c_str());
  std::vector<std::string> problems;
  const std::vector<std::string> tips = LoadTips(folder.Mods(), problems);
  // The empty string, the number, the overlong string, the null and the nested array are all left
  // out without a problem being reported, and the kept ones do not change order.
  EXPECT_EQ(tips, (std::vector<std::string>{"Uno", longest, "Dos"}));
  EXPECT_TRUE(problems.empty());
}

TEST(LoadTips, ProblemsForAFileThatExistsButCannotBeUsed) {
  struct Case {
    const char* text;
    const char* problem;  // null: none, and no tips
  };
  // A missing file is normal and gives no problem. A missing key, a value that is not a list and a
  // top-level array share one message, while the trailing comma is a syntax error reported with
  // its line number.
  const Case cases[] = {
      {nullptr, nullptr},
      {"{\"consejos\": []}", "tips.json: falta la lista \"tips\""},
      {"{\"tips\": \"uno\"}", "tips.json: falta la lista \"tips\""},
      {"[\"uno\"]", "tips.json: falta la lista \"tips\""},
      {"{\"tips\": [\"uno\",]}", "tips.json:1:"},
  };
  for (const Case& c : cases) {
    TipsFolder folder(c.text);
    std::vector<std::string> problems;
    EXPECT_TRUE(LoadTips(folder.Mods(), problems).empty()) << (c.text ? c.text : "sin archivo");
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty());
    } else {
      ASSERT_EQ(problems.size(), 1u) << c.text;
      // rfind with position 0 can match only at the start, so this is a prefix check and the
      // wording after "tips.json:1:" stays free.
      EXPECT_EQ(problems[0].rfind(c.problem, 0), 0u) << problems[0];
    }
  }
  // An empty mods path counts as having no tips file: no tips and no problem.
  std::vector<std::string> problems;
  EXPECT_TRUE(LoadTips(std::wstring(), problems).empty());
  EXPECT_TRUE(problems.empty());
}

// The game's own tips file loads whole: about thirty tips, none too long.
TEST(LoadTips, TheShippedTipsLoad) {
  std::vector<std::string> problems;
  const std::vector<std::string> tips = LoadTips(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), problems);
  // The message after the macro is evaluated only when the check fails, so problems[0] is not read
  // while the list is empty.
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_GE(tips.size(), 25u);
  EXPECT_LE(tips.size(), 40u);
}

TEST(LoadingScreenClock, OneTipNeverChangesThreeTipsRotateEverySevenSeconds) {
  // 40 steps of 0.5 s make 20 s, long enough for two changes if there were another tip; 12345 mod
  // 1 is 0, so the index starts and stays at 0.
  LoadingScreen one(ScreenContext{}, "", {"solo"}, 12345);
  for (int i = 0; i < 40; ++i) AdvanceLoadingScreen(one, 0.5f, 0.0f);
  EXPECT_EQ(one.tipIndex, 0u);

  LoadingScreen three(ScreenContext{}, "", {"a", "b", "c"}, 4);  // starts at 4 mod 3 = 1
  EXPECT_EQ(three.tipIndex, 1u);
  std::vector<uint64_t> seen;
  // 176 frames of 0.125 s are 22 s. The step is exact in binary, so the changes at 7, 14 and 21 s
  // do not drift by a frame through rounding.
  for (int frame = 0; frame < 8 * 22; ++frame) {
    AdvanceLoadingScreen(three, 0.125f, 0.0f);
    if (seen.empty() || seen.back() != three.tipIndex) seen.push_back(three.tipIndex);
  }
  // 22 seconds: three changes, in file order, wrapping round.
  EXPECT_EQ(seen, (std::vector<uint64_t>{1, 2, 0, 1}));

  // With no tips there is nothing to take the start number modulo, and the index must still come
  // out as 0.
  LoadingScreen none(ScreenContext{}, "", {}, 99);
  EXPECT_EQ(none.tipIndex, 0u);
}

TEST(LoadingScreenClock, ProgressNeverGoesBackAndStopsAtOne) {
  LoadingScreen screen;
  AdvanceLoadingScreen(screen, 0.01f, 0.5f);
  // A lower report, 0.3 after 0.5, leaves the shown share where it was; the 1.2 below is cut to 1.
  AdvanceLoadingScreen(screen, 0.01f, 0.3f);
  EXPECT_FLOAT_EQ(screen.shownProgress, 0.5f);
  AdvanceLoadingScreen(screen, 0.01f, 1.2f);
  EXPECT_FLOAT_EQ(screen.shownProgress, 1.0f);
}

// The title is due about four times a second, and at once when loading
// reaches 100 %.
TEST(LoadingScreenClock, TitleIsDueFourTimesASecondAndAtTheEnd) {
  LoadingScreen screen;
  int due = 0;
  for (int i = 0; i < 16; ++i) {
    // The clock only reports that the title is due. The caller sets both counters back to zero,
    // which starts the next quarter second: 16 steps of 0.0625 s are one second, so four titles.
    if (AdvanceLoadingScreen(screen, 0.0625f, 0.2f)) {
      ++due;
      screen.titleTime = 0;
      screen.titleFrames = 0;
    }
  }
  EXPECT_EQ(due, 4);
  // At most 0.01 s has passed since the last reset, so it is the full progress that makes the
  // title due here.
  EXPECT_TRUE(AdvanceLoadingScreen(screen, 0.01f, 1.0f));
  // A negative rate leaves the FPS part out. Both numbers are rounded, not cut: 0.456 gives 46 and
  // 59.6 gives 60.
  EXPECT_EQ(LoadingTitle(0.0f, -1.0), L"Glimmerholt \u00B7 Cargando 0%");
  EXPECT_EQ(LoadingTitle(0.456f, 59.6), L"Glimmerholt \u00B7 Cargando 46% | FPS: 60");
}

TEST(WrapWords, JoinsWordsWhileTheyFitAndKeepsLongWordsWhole) {
  UiBatch batch;  // eight units a character
  // "uno dos" is 7 characters, 56 units, and fits in 64; adding "tres" would make 96, and "tres
  // cuatro" would need 88, so both break.
  EXPECT_EQ(WrapWords(batch, "uno dos tres cuatro", 64), (std::vector<std::string>{"uno dos", "tres", "cuatro"}));
  // The long word takes 17 * 8 = 136 units against a width of 40, yet it gets a line of its own
  // instead of being split.
  EXPECT_EQ(WrapWords(batch, "a larguisimapalabra b", 40), (std::vector<std::string>{"a", "larguisimapalabra", "b"}));
  EXPECT_EQ(WrapWords(batch, "  doble  espacio ", 400), (std::vector<std::string>{"doble espacio"}));
  EXPECT_TRUE(WrapWords(batch, "", 100).empty());
}

// Wires a shell to a window and a device that are plain members, so the raw pointers in the shell
// stay valid for the whole test. The screen is built last, on the finished shell, with start
// number 0 and so the first tip.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.open = true;  // no X window: events pump as nothing happened
    window_.width = 1280;
    window_.height = 720;
    shell_.font.loaded = true;  // blank atlas: the glyphs keep their whole cells
    test::UseBlankFont(shell_.ui);
    test::UseBlankFont(shell_.backdropUi);
    shell_.window = &window_;
    shell_.device = &device_;
    screen_ = LoadingScreen(ScreenContext{&shell_, nullptr}, "Generando el terreno", {"Consejo uno", "dos"}, 0);
  }

  // The menu batch of the last frame (the sky goes first).
  const RecordingDevice::UiCall& MenuCall() const { return device_.uiCalls.back(); }

  PlatformWindow window_;
  RecordingDevice device_;
  Shell shell_;
  LoadingScreen screen_;
};

// The fill grows with the progress, the step's label and the percentage
// stand above the bar.
TEST_F(LoadingScreenTest, BarFollowsProgressAndShowsLabelAndPercent) {
  screen_.startupMode = true;
  const LoadingBarLayout bar = LayoutLoadingBar(1280, 720);
  EXPECT_EQ(bar.width, 520.0f);
  EXPECT_EQ(bar.x, 380.0f);
  EXPECT_EQ(bar.y, 0.52f * 720);
  struct Case {
    float progress, shown;
    const char* percent;
  };
  // The cases share one screen and depend on their order: 0.3 comes after 0.6 and must still show
  // 0.6, and 1.7 is capped at 1.
  for (const Case c :
       {Case{0.25f, 0.25f, "25 %"}, Case{0.6f, 0.6f, "60 %"}, Case{0.3f, 0.6f, "60 %"}, Case{1.7f, 1.0f, "100 %"}}) {
    // Dropping the earlier calls keeps the count below at two for this frame alone.
    device_.uiCalls.clear();
    ASSERT_TRUE(DrawLoadingScreen(screen_, "Leyendo los datos", "", c.progress));
    ASSERT_EQ(device_.uiCalls.size(), 2u);  // the sky, then the screen
    const std::vector<Quad> quads = QuadsOf(MenuCall().vertices, 1.0f);
    // The fill is recognised by its pair of top and bottom colours; -1 remains if no quad has
    // them, which fails the width check.
    float fill = -1;
    for (const Quad& q : quads)
      if (q.colour == Rgba(160, 255, 70) && q.bottomColour == Rgba(84, 190, 0)) fill = q.w;
    // The fill runs inside a margin of 2 on both sides, so a quarter of the way is 516 * 0.25 =
    // 129 units wide.
    EXPECT_NEAR(fill, (520.0f - 4.0f) * c.shown, 1e-3f) << c.progress;
    // The device keeps bare vertices, while TextsOf takes a batch, so they are put into one that
    // has the same font.
    UiBatch replay;
    replay.SetFont(shell_.font);
    replay.vertices = MenuCall().vertices;
    const auto texts = TextsOf(replay);
    const test::DrawnText* label = FindText(texts, "Leyendo los datos");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, bar.x);
    const test::DrawnText* percent = FindText(texts, c.percent);
    ASSERT_NE(percent, nullptr) << c.percent;
    EXPECT_EQ(percent->colour, Rgba(124, 255, 0));
  }
}

TEST_F(LoadingScreenTest, StartupShowsTheFirstRunDetailAndGameModeTheLabelAndHint) {
  screen_.startupMode = true;
  screen_.detail = kFirstStartDetail;
  ASSERT_TRUE(DrawLoadingScreen(screen_, "Leyendo los datos", "", 0.1f));
  UiBatch replay;
  replay.SetFont(shell_.font);
  replay.vertices = MenuCall().vertices;
  auto texts = TextsOf(replay);
  ASSERT_NE(FindText(texts, kFirstStartDetail), nullptr);
  EXPECT_NE(FindText(texts, "Consejo"), nullptr);
  EXPECT_NE(FindText(texts, "Consejo uno"), nullptr);
  EXPECT_EQ(FindText(texts, "Esc: volver al menú"), nullptr);
  // The tile of the mascot, 96 units wide, centred.
  const std::vector<Quad> quads = QuadsOf(MenuCall().vertices, 1.0f);
  bool tile = false;
  for (const Quad& q : quads) tile = tile || (q.w == 96.0f && q.h == 6.0f && q.x == std::floor((1280 - 96) / 2.0f));
  EXPECT_TRUE(tile);

  // The same screen changes mode with its own detail still set: in game mode the detail passed to
  // the call is shown and the stored one is not.
  screen_.startupMode = false;
  ASSERT_TRUE(DrawLoadingScreen(screen_, "Terreno", "12 de 40 columnas", 0.2f));
  replay.vertices = MenuCall().vertices;
  texts = TextsOf(replay);
  EXPECT_NE(FindText(texts, "12 de 40 columnas"), nullptr);
  EXPECT_EQ(FindText(texts, kFirstStartDetail), nullptr);
  EXPECT_NE(FindText(texts, "Esc: volver al menú"), nullptr);
}

TEST_F(LoadingScreenTest, EscapeGivesUpOnlyInGameModeAndTypedTextIsDropped) {
  screen_.startupMode = true;
  window_.keyPressed[0x1B] = 1;
  window_.text = L"abc";
  EXPECT_TRUE(TakeLoadingScreenInput(screen_, window_, 0.01f));
  EXPECT_TRUE(window_.text.empty());  // it never reaches the next text field
  screen_.startupMode = false;
  // The press is set again for the second mode. The call after this one sets no key and returns
  // true, so a press is used up by the call that reads it.
  window_.keyPressed[0x1B] = 1;
  EXPECT_FALSE(TakeLoadingScreenInput(screen_, window_, 0.01f));
  // Giving up with Esc is told by the return value alone; stopped stays false, unlike when the
  // window is closed.
  EXPECT_FALSE(screen_.stopped);
  EXPECT_TRUE(TakeLoadingScreenInput(screen_, window_, 0.01f));
  window_.keyPressed[0x7B] = 1;
  EXPECT_TRUE(TakeLoadingScreenInput(screen_, window_, 0.01f));
  EXPECT_TRUE(screen_.screenshot.requested);
}

TEST_F(LoadingScreenTest, ClosedWindowStopsForGood) {
  EXPECT_TRUE(DrawLoadingScreen(screen_, "Leyendo los datos", "", 0.1f));
  EXPECT_EQ(device_.uiCalls.size(), 2u);
  window_.open = false;
  EXPECT_FALSE(DrawLoadingScreen(screen_, "Cargando modelos y criaturas", "", 0.3f));
  EXPECT_TRUE(screen_.stopped);
  // Reopening the window does not revive the screen: stopped is remembered, and the number of
  // recorded calls stays at two.
  window_.open = true;
  EXPECT_FALSE(DrawLoadingScreen(screen_, "Preparando los modelos", "", 0.7f));
  EXPECT_EQ(device_.uiCalls.size(), 2u);
}

TEST_F(LoadingScreenTest, TooSmallWindowDrawsNothing) {
  window_.width = 0;
  window_.height = 0;
  // A window without area skips the drawing but still returns true, so loading goes on.
  EXPECT_TRUE(DrawLoadingScreen(screen_, "Leyendo", "", 0.1f));
  EXPECT_TRUE(device_.uiCalls.empty());
}

// The frame on the real device, read back: the bar's fill in its green up
// to its share and no further.
TEST(LoadingScreenOnDevice, BarShowsItsShareInPixels) {
  // The last argument 0 keeps a value already set in the environment. It has to come before the
  // window and device are made, since the GL library reads it while setting up.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  test::TestGlWindow window;
  constexpr uint32_t kW = 640, kH = 400;
  if (!window.Open(kW, kH)) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  OpenGLRenderDevice device;
  ASSERT_TRUE(device.Initialize(&window.binding, kW, kH, false));
  Shell shell;
  LoadGlyphFontFromMods(shell.font, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  if (!shell.font.loaded) GTEST_SKIP() << "the glyph atlas is not in mods";
  ASSERT_TRUE(device.UploadFontTexture(shell.font.pixels.data(), 256, 256));
  shell.ui.SetFont(shell.font);
  LoadingScreen screen(ScreenContext{&shell, nullptr}, "", {}, 0);
  for (float progress : {0.3f, 0.75f}) {
    // The share is set directly, since DrawLoadingContents takes it from the screen and no clock
    // step runs here.
    screen.shownProgress = progress;
    shell.ui.Reset();
    DrawLoadingContents(shell.ui, screen, "Leyendo los datos", "", kW, kH);
    // The samples below use layout units as pixel coordinates, which holds at a scale of 1.
    shell.ui.scale = 1.0f;
    device.BeginFrame(0, 0, 0);
    FlushUiBatch(shell.ui, &device);
    std::vector<uint8_t> px;
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(device.ReadPixels(px, w, h));
    device.EndFrame();
    const LoadingBarLayout bar = LayoutLoadingBar(kW, kH);
    // Reads one pixel of four bytes, blue first, from rows stored top down without padding;
    // fractions of a coordinate are cut off.
    auto at = [&](float x, float y) {
      const uint8_t* p = px.data() + (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4;
      return std::array<int, 3>{p[2], p[1], p[0]};  // r, g, b
    };
    // The fill begins 2 units inside the bar, so its end is at bar.x + 2 + fill; the second sample
    // lies 4 further right, clear of the edge.
    const float fill = (bar.width - 4) * progress;
    const auto inside = at(bar.x + 4, bar.y + 9);
    const auto beyond = at(bar.x + 2 + fill + 4, bar.y + 9);
    EXPECT_GT(inside[1], 180) << progress;  // the green of the fill
    EXPECT_GT(inside[1], inside[2] + 60) << progress;
    EXPECT_LT(beyond[1], 60) << progress;  // the dark of the empty bar
  }
  EXPECT_EQ(device.TakeGlError(), 0u);
  device.Shutdown();
}

}  // namespace
}  // namespace game
