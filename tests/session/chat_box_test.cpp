// The chat box: its keys in the frame (open, type, send, cancel), the other
// text box and panels of the keys, and what it draws on the HUD.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/widgets.h"
#include "hand_fixture.h"
#include "session/draw/chat_box.h"
#include "session/events/chat_input.h"
#include "session/frame/key_actions.h"
#include "session/support/hud_layout.h"

namespace {

using namespace game;
using game::test::HandRig;

constexpr uint8_t kEnter = 13, kEsc = 27, kTab = 9, kM = 77;

// One frame; the window's key edges of the last frame are gone, as the
// event pump leaves them, and the keys a box took then are free again, as
// the frame's start leaves them.
void Frame(HandRig& rig, const std::wstring& typed = L"", uint8_t key = 0) {
  std::fill(std::begin(rig.window.keyPressed), std::end(rig.window.keyPressed), uint8_t{0});
  rig.window.keysTaken = false;
  rig.window.text = typed;
  if (key != 0) rig.window.keyPressed[key] = 1;
  RunKeyActions(rig.S());
}

TEST(ChatBox, EnterOpensTypesAndSendsALine) {
  HandRig rig;
  SessionState& s = rig.S();
  s.heroName = "Rocío";
  Frame(rig, L"", kEnter);
  ASSERT_TRUE(s.events.chatOpen);
  // While typing, the digit keys and the map key do nothing, and the open
  // box counts as a panel from the next frame on.
  Frame(rig, L"hola 5", '5');
  EXPECT_TRUE(s.panels.uiOpen);
  EXPECT_FALSE(s.hand.worldInteraction);
  Frame(rig, L" ñ", kM);
  EXPECT_EQ(s.inventory.selectedSlot, 0u);
  EXPECT_FALSE(s.panels.map.open);
  EXPECT_EQ(s.events.chatText, "hola 5 ñ");
  Frame(rig, L"\b", 0);
  EXPECT_EQ(s.events.chatText, "hola 5 ") << "backspace takes both bytes of ñ";
  Frame(rig, L"\b\by", kEnter);
  EXPECT_FALSE(s.events.chatOpen);
  EXPECT_EQ(s.events.chatText, "");
  ASSERT_EQ(s.events.chatLog.size(), 1u);
  EXPECT_EQ(s.events.chatLog[0].name, "Rocío");
  EXPECT_EQ(s.events.chatLog[0].text, "hola y");
  // The Enter that sent the line does not open the box again.
  EXPECT_FALSE(s.events.chatOpen);
  // A command runs instead of being said; Esc drops a line.
  Frame(rig, L"", kEnter);
  Frame(rig, L"  /semilla", kEnter);
  EXPECT_EQ(s.events.chatLog.back().text, "Semilla del mundo: 0");
  Frame(rig, L"", kEnter);
  Frame(rig, L"secreto", kEsc);
  EXPECT_FALSE(s.events.chatOpen);
  EXPECT_FALSE(s.flags.menuOpen) << "the Esc that closed the chat does not pause";
  EXPECT_EQ(s.events.chatLog.size(), 2u);
}

TEST(ChatBox, TheLineGrowsWhileAtMost119BytesLong) {
  std::string text(119, 'a');
  TypeIntoLine(text, L"ñ", 119);
  EXPECT_EQ(text.size(), 121u);
  TypeIntoLine(text, L"b", 119);
  EXPECT_EQ(text.size(), 121u);
  std::string full(120, 'a');
  TypeIntoLine(full, L"ñ", 119);
  EXPECT_EQ(full.size(), 120u);
  std::string controls = "x";
  TypeIntoLine(controls, std::wstring{L'\x01', L'\t', L'\x1b', L'z'}, 119);
  EXPECT_EQ(controls, "xz");
}

TEST(ChatBox, NoChatWhileAPanelIsOpenOrTheHeroIsDead) {
  HandRig rig;
  SessionState& s = rig.S();
  Frame(rig, L"", kTab);
  Frame(rig, L"", kEnter);
  EXPECT_FALSE(s.events.chatOpen);
  Frame(rig, L"", kTab);
  s.flags.dead = true;
  Frame(rig, L"", kEnter);
  EXPECT_FALSE(s.events.chatOpen);
  s.flags.dead = false;
  Frame(rig, L"", kEnter);
  EXPECT_TRUE(s.events.chatOpen);
}

TEST(ChatBox, CodexSkillsGuideAndPetNameKeys) {
  HandRig rig;
  SessionState& s = rig.S();
  const SettingsKeys& keys = rig.settings.settings.keys;
  const uint8_t codex = keys[KeyActionIndex("codex")];
  const uint8_t skills = keys[KeyActionIndex("skills")];
  const uint8_t guide = keys[KeyActionIndex("guide")];
  // The codex and the map may be open together; Esc closes the codex first.
  Frame(rig, L"", codex);
  EXPECT_TRUE(s.panels.codex.open);
  EXPECT_TRUE(s.panels.uiOpen);
  Frame(rig, L"", kM);
  EXPECT_TRUE(s.panels.map.open);
  Frame(rig, L"", kEsc);
  EXPECT_FALSE(s.panels.codex.open);
  EXPECT_TRUE(s.panels.map.open);
  Frame(rig, L"", kEsc);
  EXPECT_FALSE(s.panels.map.open);
  // Skills close the inventory; an open inventory keeps skills shut.
  Frame(rig, L"", kTab);
  Frame(rig, L"", skills);
  EXPECT_TRUE(s.panels.skillsOpen);
  EXPECT_FALSE(s.inventoryScreen.open);
  // Neither the codex nor the map opens over the skills panel.
  Frame(rig, L"", codex);
  Frame(rig, L"", kM);
  EXPECT_FALSE(s.panels.codex.open);
  EXPECT_FALSE(s.panels.map.open);
  Frame(rig, L"", kTab);
  EXPECT_TRUE(s.inventoryScreen.open);
  EXPECT_FALSE(s.panels.skillsOpen);
  Frame(rig, L"", kTab);
  Frame(rig, L"", skills);
  Frame(rig, L"", kEsc);
  EXPECT_FALSE(s.panels.skillsOpen);
  EXPECT_FALSE(s.flags.menuOpen);
  s.flags.dead = true;
  Frame(rig, L"", skills);
  EXPECT_FALSE(s.panels.skillsOpen) << "a dead hero opens no skills";
  s.flags.dead = false;
  // The guide key flips the saved setting, only with no panel open.
  Frame(rig, L"", guide);
  EXPECT_TRUE(s.saving.hero.guide.hidden);
  Frame(rig, L"", kTab);
  Frame(rig, L"", guide);
  EXPECT_TRUE(s.saving.hero.guide.hidden);
  Frame(rig, L"", kTab);
  Frame(rig, L"", guide);
  EXPECT_FALSE(s.saving.hero.guide.hidden);
  // The pet-name box: typed text replaces the offered name; a typed line
  // end counts as Enter.
  s.panels.petNaming = {true, "", "Bigotes"};
  Frame(rig, L"Luna", '3');
  EXPECT_EQ(s.inventory.selectedSlot, 0u);
  EXPECT_TRUE(s.panels.petNaming.open);
  Frame(rig, L"\r");
  EXPECT_FALSE(s.panels.petNaming.open);
  EXPECT_EQ(s.panels.petNaming.name, "Luna");
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, "¡Luna es tu mascota!");
  s.panels.petNaming = {true, "", "Bigotes"};
  Frame(rig, L"", kEnter);
  EXPECT_EQ(s.hudMessages.back().text, "¡Bigotes es tu mascota!");
  s.panels.petNaming = {true, "", "Bigotes"};
  Frame(rig, std::wstring(60, L'x'), kEsc);
  EXPECT_FALSE(s.panels.petNaming.open);
  EXPECT_EQ(s.panels.petNaming.text.size(), 40u);
}

// A codex with two journal groups of a hundred entries and three
// achievements, one unlocked with a title.
void FillCodex(SessionState& s) {
  game::AchievementState& a = s.economy.achievementState;
  for (const char* name : {"Bestiario", "Minerales"}) {
    game::CodexGroup group;
    group.name = name;
    group.entries.resize(100);
    a.journal.push_back(std::move(group));
  }
  const char* titles[3] = {"", "Minero", ""};
  for (int i = 0; i < 3; ++i) {
    game::Achievement achievement;
    achievement.id = "logro_" + std::to_string(i);
    achievement.name = "Logro " + std::to_string(i);
    achievement.title = titles[i];
    s.economy.achievements.push_back(achievement);
    a.rows.push_back({achievement.name, "", achievement.title, 0, 1, static_cast<uint8_t>(i == 1), 0});
  }
  s.saving.hero.achievements = {"logro_1"};
}

TEST(ChatBox, CodexTabsAndTheTitleButton) {
  HandRig rig;
  SessionState& s = rig.S();
  FillCodex(s);
  rig.window.width = 1280;
  rig.window.height = 720;
  const float unit = 1.0f / HudUnitsPerPixel(rig.window);
  const game::CodexPanel r = game::PlaceCodex({}, HudWidth(rig.window), HudHeight(rig.window));
  auto clickAt = [&](float x, float y) {
    rig.window.mouseX = static_cast<int32_t>(x * unit);
    rig.window.mouseY = static_cast<int32_t>(y * unit);
    rig.window.leftClicked = true;
    Frame(rig);
  };
  Frame(rig, L"", rig.settings.settings.keys[KeyActionIndex("codex")]);
  ASSERT_TRUE(s.panels.codex.open);
  EXPECT_EQ(s.economy.achievementState.lastRevision, 0u);  // looked at again this frame
  rig.window.wheel = -1.0f;
  Frame(rig);
  EXPECT_EQ(s.panels.codex.panel.scroll, 1u);
  clickAt(r.x + 100.0f, r.y + 52.0f + 44.0f + 20.0f);  // group 1
  EXPECT_EQ(s.panels.codex.panel.selected, 1u);
  EXPECT_EQ(s.panels.codex.panel.scroll, 0u);
  clickAt(r.x + 100.0f, r.y + 52.0f + 88.0f + 20.0f);  // row 2: the achievements
  EXPECT_EQ(s.panels.codex.panel.selected, 2u);
  // Three achievements fit: the wheel leaves the list at its top.
  rig.window.wheel = -1.0f;
  Frame(rig);
  EXPECT_EQ(s.panels.codex.panel.scroll, 0u);
  const game::Rect area = game::CodexContentRect(r.x, r.y, r.width, r.height);
  const float buttonX = area.x + area.w - 6.0f - 65.0f;
  clickAt(buttonX, area.y + 20.0f);  // row 0: locked
  EXPECT_EQ(s.saving.hero.title, "");
  clickAt(buttonX, area.y + 48.0f + 20.0f);  // row 1
  EXPECT_EQ(s.saving.hero.title, "Minero");
  EXPECT_EQ(s.economy.achievementState.rows[1].worn, 1);
  EXPECT_EQ(s.hudMessages.back().text, "Llevas el título «Minero»");
  EXPECT_FALSE(rig.window.leftClicked);
}

// The colours of the quads drawn, in order, and how many.
std::vector<uint32_t> QuadColours(const UiBatch& ui) {
  std::vector<uint32_t> colours;
  for (size_t i = 0; i + 3 < ui.vertices.size(); i += 4) colours.push_back(ui.vertices[i].rgba);
  return colours;
}

UiBatch TestBatch() {
  UiBatch ui;
  ui.fontLoaded = true;  // the glyph quads are counted; their atlas is not needed
  return ui;
}

TEST(ChatBox, ClosedLinesFadeAfterNineSecondsAndGoAtTen) {
  std::vector<ChatLine> log = {{"", "vieja", 0, 10.0f}, {"Ana", "hola", 0xFF112233u, 9.5f}};
  UiBatch ui = TestBatch();
  ChatInput::Draw(log, ui, false, "", 500.0f, 400.0f, 0.0f);
  const std::vector<uint32_t> colours = QuadColours(ui);
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours[0], (70u << 24) | 0x0e0808u) << "the background at half strength";
  const uint32_t halfAlpha = 127u << 24;
  EXPECT_NE(std::find(colours.begin(), colours.end(), halfAlpha | 0x112233u), colours.end()) << "the name";
  EXPECT_NE(std::find(colours.begin(), colours.end(), halfAlpha | 0xf5f0f0u), colours.end()) << "the text";
  // "<Ana> " + "hola": one background, shadow and glyph quads of 5 + 4
  // characters (the space is not drawn): 1 + 2 * (5 + 4).
  EXPECT_EQ(colours.size(), 19u) << "the line aged 10 s is not drawn";
  UiBatch none = TestBatch();
  ChatInput::Draw({{"", "x", 0, 10.0f}}, none, false, "", 500.0f, 400.0f, 0.0f);
  EXPECT_TRUE(none.vertices.empty());
}

TEST(ChatBox, OpenShowsFourteenLinesOfAnyAgeAndTheTail) {
  std::vector<ChatLine> log;
  for (int i = 0; i < 20; ++i) log.push_back({"", "a", 0, 500.0f});
  UiBatch ui = TestBatch();
  ChatInput::Draw(log, ui, true, "", 500.0f, 400.0f, 0.25f);
  size_t backgrounds = 0;
  for (uint32_t c : QuadColours(ui))
    if (c == ((140u << 24) | 0x0e0808u)) ++backgrounds;
  EXPECT_EQ(backgrounds, 14u);
  const std::vector<uint32_t> colours = QuadColours(ui);
  EXPECT_EQ(colours[0], 0xd70e0808u) << "the box";
  EXPECT_NE(std::find(colours.begin(), colours.end(), 0xff968882u), colours.end()) << "the hint of an empty box";
  // A text wider than the box shows its tail and the caret follows it.
  UiBatch typing = TestBatch();
  const std::string input = "0123456789" + std::string(60, 'x');  // 70 glyphs of 8 units
  ChatInput::Draw({}, typing, true, input, 500.0f, 200.0f, 0.25f);
  float caretX = -1.0f;
  size_t whiteGlyphs = 0;
  for (size_t i = 0; i + 3 < typing.vertices.size(); i += 4) {
    const UiVertex& v = typing.vertices[i];
    if (v.rgba != 0xffffffffu) continue;
    if (v.u == kSolidTexel && v.v == kSolidTexel)
      caretX = v.x;
    else
      ++whiteGlyphs;
  }
  EXPECT_EQ(whiteGlyphs, 22u) << "(200 - 24) / 8 characters fit";
  EXPECT_FLOAT_EQ(caretX, 22.0f * 8.0f + 17.0f);
  // Past the blink's lit part there is no caret.
  UiBatch dark = TestBatch();
  ChatInput::Draw({}, dark, true, "x", 500.0f, 200.0f, 0.75f);
  for (size_t i = 0; i + 3 < dark.vertices.size(); i += 4)
    EXPECT_FALSE(dark.vertices[i].rgba == 0xffffffffu && dark.vertices[i].u == kSolidTexel);
}

TEST(ChatBox, LongWordsKeepALineOfTheirOwn) {
  const UiBatch ui = TestBatch();  // 8 units a glyph
  const std::vector<std::string> lines = WrapWords(ui, "uno dos  supercalifragilistico tres", 80.0f);
  const std::vector<std::string> expected = {"uno dos", "supercalifragilistico", "tres"};
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(WrapWords(ui, "", 80.0f).empty());
}

}  // namespace
