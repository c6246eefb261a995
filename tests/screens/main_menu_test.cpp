#include "screens/main_menu.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "app/ui/translate.h"
#include "core/paths.h"
#include "screens/batch_quads.h"
#include "session/english_start.h"

namespace game {
namespace {

using test::FindText;
using test::TextsOf;

UiInput MainMenuIdle(float x = 1, float y = 1) {
  UiInput in;
  in.mouseX = x;
  in.mouseY = y;
  return in;
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.worldsLine = "2 mundos · el último: Valle";
    state_.activeHeroName = "Ana";
    BuildMainMenu(menu_, state_);
    layout_ = LayoutMainMenu(batch_, 1280, 720);
    UpdateMainMenu(menu_, MainMenuIdle(), layout_, 0.01f);  // the mouse rests from here on
  }
  int32_t Frame(UiInput in, float dt = 0.01f) { return UpdateMainMenu(menu_, in, layout_, dt); }

  MainMenuState state_;
  MainMenu menu_;
  UiBatch batch_;
  MainMenuLayout layout_;
};

// A hero's name is the player's own: in English the hero row keeps it as
// typed, even when it is a Spanish word the table knows.
TEST(MainMenuEnglish, TheHeroRowKeepsTheHerosNameAsTyped) {
  test::EnglishStart english(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
  ASSERT_TRUE(english.started);
  for (const char* name : {"Jugador", "Hierro", "Ana"}) {
    MainMenuState state;
    state.activeHeroName = name;
    MainMenu menu;
    BuildMainMenu(menu, state);
    EXPECT_EQ(UiTr(menu.entries.rows[1].detail), std::string("Active: ") + name + " · Change or create");
  }
}

TEST_F(MainMenuTest, SixRowsWithTheirHints) {
  const auto& rows = menu_.entries.rows;
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].label, "Jugar");
  EXPECT_EQ(rows[0].detail, "2 mundos · el último: Valle");
  EXPECT_EQ(rows[1].label, "Personaje");
  EXPECT_EQ(rows[1].detail, "Activo: Ana · Cambiar o crear");
  EXPECT_EQ(rows[2].label, "Crear partida en LAN");
  EXPECT_EQ(rows[3].label, "Unirse a partida en LAN");
  EXPECT_EQ(rows[4].detail, "Teclas, ratón, distancia de visión");
  EXPECT_EQ(rows[5].label, "Salir");
  EXPECT_EQ(rows[5].detail, "");
  // The LAN rows wait for the LAN play to arrive.
  EXPECT_FALSE(rows[2].enabled);
  EXPECT_EQ(rows[2].detail, "Todavía no disponible");
  EXPECT_FALSE(rows[3].enabled);
  EXPECT_EQ(menu_.entries.selected, 0);

  MainMenuState lan;
  lan.lanHost = lan.lanJoin = true;
  MainMenu other;
  BuildMainMenu(other, lan);
  EXPECT_EQ(other.entries.rows[1].detail, "Crea o selecciona tu aventurero");
  EXPECT_EQ(other.entries.rows[2].detail, "Tu mundo, abierto a tu red local");
  EXPECT_EQ(other.entries.rows[3].detail, "Tu personaje viaja contigo");
  EXPECT_TRUE(other.entries.rows[3].enabled);
}

TEST_F(MainMenuTest, RowsLeadToTheirChoices) {
  EXPECT_FALSE(ChoiceForRow(kRowPlay).quit);
  EXPECT_EQ(ChoiceForRow(kRowPlay).mode, StartMode::Alone);
  EXPECT_TRUE(ChoiceForRow(kRowHeroes).heroes);
  EXPECT_EQ(ChoiceForRow(kRowHostLan).mode, StartMode::Host);
  EXPECT_EQ(ChoiceForRow(kRowJoinLan).mode, StartMode::Join);
  EXPECT_TRUE(ChoiceForRow(kRowOptions).options);
  EXPECT_TRUE(ChoiceForRow(kRowQuit).quit);
}

// Esc once selects "Salir" without quitting; Enter then quits.
TEST_F(MainMenuTest, EscapeSelectsQuitAndEnterQuits) {
  UiInput esc = MainMenuIdle();
  esc.back = true;
  EXPECT_EQ(Frame(esc), -1);
  EXPECT_EQ(menu_.entries.selected, kRowQuit);
  EXPECT_FALSE(menu_.wikiFocus);
  UiInput enter = MainMenuIdle();
  enter.confirm = true;
  EXPECT_EQ(Frame(enter), kRowQuit);
}

TEST_F(MainMenuTest, DownSkipsTheGreyedLanRows) {
  UiInput down = MainMenuIdle();
  down.down = true;
  Frame(down);
  EXPECT_EQ(menu_.entries.selected, kRowHeroes);
  Frame(down);
  EXPECT_EQ(menu_.entries.selected, kRowOptions);
}

// The menu opens with the pointer resting where the last screen left it
// (the pause menu's "Salir al menú principal" lies where "Salir" is, the
// wiki button in a corner): the first frame takes it as it finds it, so
// "Jugar" stays chosen and a later Enter plays, never quits; a real move
// then selects what lies under the pointer.
TEST(MainMenuOpening, APointerRestingWhereTheMenuOpensIsNoMove) {
  MainMenuState state;
  UiBatch batch;
  const MainMenuLayout layout = LayoutMainMenu(batch, 1280, 720);
  struct Case {
    const char* name;
    float x, y;
  };
  const Case cases[] = {
      {"over Salir", 640, layout.listTop + static_cast<float>(kRowQuit) * UiList::kRowPitch + 25},
      {"over the wiki button", layout.wikiX + 5, layout.wikiY + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainMenu menu;
    BuildMainMenu(menu, state);
    EXPECT_EQ(UpdateMainMenu(menu, MainMenuIdle(c.x, c.y), layout, 0.01f), -1);
    EXPECT_EQ(menu.entries.selected, kRowPlay);
    EXPECT_FALSE(menu.wikiFocus);
    EXPECT_EQ(UpdateMainMenu(menu, MainMenuIdle(c.x, c.y), layout, 0.01f), -1);
    UiInput enter = MainMenuIdle(c.x, c.y);
    enter.confirm = true;
    EXPECT_EQ(UpdateMainMenu(menu, enter, layout, 0.01f), kRowPlay);
    EXPECT_FALSE(ChoiceForRow(kRowPlay).quit);
  }
  MainMenu menu;
  BuildMainMenu(menu, state);
  const float quitY = layout.listTop + static_cast<float>(kRowQuit) * UiList::kRowPitch + 25;
  ASSERT_EQ(menu.entries.HitTest(640, quitY), -1) << "not placed before its first frame";
  UpdateMainMenu(menu, MainMenuIdle(640, quitY), layout, 0.01f);
  ASSERT_EQ(menu.entries.HitTest(640, quitY), kRowQuit);
  UpdateMainMenu(menu, MainMenuIdle(641, quitY), layout, 0.01f);
  EXPECT_EQ(menu.entries.selected, kRowQuit);
}

// A stub xdg-open on PATH that writes its arguments and answers `code`.
struct StubOpener {
  std::string folder;
  std::string oldPath;
  explicit StubOpener(int code, bool present = true) {
    char pattern[] = "/tmp/gh_xdg_XXXXXX";
    folder = mkdtemp(pattern);
    if (present) {
      std::ofstream script(folder + "/xdg-open");
      script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << folder << "/args\"; done\nexit " << code
             << "\n";
      script.close();
      chmod((folder + "/xdg-open").c_str(), 0755);
    }
    oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.c_str(), 1);
  }
  ~StubOpener() {
    setenv("PATH", oldPath.c_str(), 1);
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
    }
  }
  std::string Args() const {
    std::ifstream in(folder + "/args");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

void WaitForOpener(MainMenu& menu) {
  for (int i = 0; i < 400 && menu.wikiOpener > 0; ++i) {
    WatchWikiOpener(menu);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Tab moves the keyboard to the wiki button; Enter there opens the wiki
// with the address as xdg-open's one argument; Enter again within 1.5 s
// does nothing.
TEST_F(MainMenuTest, WikiOpensThroughXdgOpenWithTheAddressAsOneArgument) {
  StubOpener stub(0);
  UiInput tab = MainMenuIdle();
  tab.tab = true;
  Frame(tab);
  EXPECT_TRUE(menu_.wikiFocus);
  UiInput enter = MainMenuIdle();
  enter.confirm = true;
  EXPECT_EQ(Frame(enter), -1);  // Enter went to the button, not the list
  EXPECT_EQ(menu_.message, "Abriendo la wiki oficial en tu navegador...");
  EXPECT_EQ(menu_.messageColour, Rgba(240, 200, 40));
  EXPECT_FLOAT_EQ(menu_.messageTimer, 3.0f);
  WaitForOpener(menu_);
  EXPECT_EQ(stub.Args(), std::string(kWikiAddress) + "\n");
  EXPECT_EQ(menu_.message, "Abriendo la wiki oficial en tu navegador...");

  Frame(enter, 1.0f);  // within the cooldown
  WaitForOpener(menu_);
  EXPECT_EQ(stub.Args(), std::string(kWikiAddress) + "\n");
  Frame(MainMenuIdle(), 0.6f);
  Frame(enter);
  WaitForOpener(menu_);
  EXPECT_EQ(stub.Args(), std::string(kWikiAddress) + "\n" + kWikiAddress + "\n");

  // Up gives the keyboard back to the list without moving it.
  UiInput up = MainMenuIdle();
  up.up = true;
  Frame(up);
  EXPECT_FALSE(menu_.wikiFocus);
  EXPECT_EQ(menu_.entries.selected, kRowPlay);
}

// A browser that does not start is reported, whether xdg-open is missing or
// fails.
TEST_F(MainMenuTest, WikiFailureIsReported) {
  for (const bool present : {true, false}) {
    StubOpener stub(3, present);
    MainMenu menu;
    BuildMainMenu(menu, state_);
    UiInput tab = MainMenuIdle();
    tab.tab = true;
    UpdateMainMenu(menu, tab, layout_, 0.01f);
    UiInput enter = MainMenuIdle();
    enter.confirm = true;
    UpdateMainMenu(menu, enter, layout_, 0.01f);
    WaitForOpener(menu);
    EXPECT_EQ(menu.message, "No se pudo abrir el navegador") << present;
  }
}

TEST_F(MainMenuTest, MouseOverTheWikiButtonTakesTheFocusAndAClickOpensIt) {
  StubOpener stub(0);
  const float bx = layout_.wikiX + 5, by = layout_.wikiY + 5;
  Frame(MainMenuIdle(bx, by));
  EXPECT_TRUE(menu_.wikiFocus);
  UiInput click = MainMenuIdle(bx, by);
  click.click = true;
  EXPECT_EQ(Frame(click), -1);
  EXPECT_EQ(menu_.message, "Abriendo la wiki oficial en tu navegador...");
  WaitForOpener(menu_);
  // Moving over an entry gives the focus back to the list.
  Frame(MainMenuIdle(640, layout_.listTop + 10));
  EXPECT_FALSE(menu_.wikiFocus);
}

// With a window only tall enough for three rows the list shows three and
// scrolls; with fewer than three it shows all six.
TEST_F(MainMenuTest, ListFitsTheWindow) {
  struct Case {
    float height;
    uint32_t shown;
  };
  for (const Case c : {Case{720, 0}, Case{540, 4}, Case{600, 5}, Case{480, 3}, Case{400, 0}, Case{2000, 0}}) {
    const MainMenuLayout l = LayoutMainMenu(batch_, 1280, c.height);
    UpdateMainMenu(menu_, MainMenuIdle(), l, 0.01f);
    EXPECT_EQ(menu_.entries.visibleRows, c.shown) << c.height << " fit " << l.fit;
  }
  const MainMenuLayout l = LayoutMainMenu(batch_, 1280, 720);
  EXPECT_FLOAT_EQ(l.titleTop, std::max(0.09f * 720, 28.0f));
  EXPECT_FLOAT_EQ(l.listTop, l.titleTop + 18 + 137);
  EXPECT_FLOAT_EQ(l.hintBar, 720 - 48);
  EXPECT_FLOAT_EQ(l.wikiW, batch_.MeasureText(kWikiLabel, 1) + 64);
  EXPECT_FLOAT_EQ(l.wikiX, 1280 - l.wikiW - 16);
  EXPECT_FLOAT_EQ(l.wikiY, l.hintBar + 6);
}

// The problem line above the --no-save line; singular, plural and none.
TEST_F(MainMenuTest, StatusLines) {
  GlyphFont font;
  struct Case {
    size_t problems;
    bool noSave;
    const char* problemLine;
  };
  const Case cases[] = {
      {0, false, nullptr},
      {1, false, "1 problema al cargar: lo verás en la partida"},
      {2, true, "2 problemas al cargar: los verás en la partida"},
      {233, false, "233 problemas al cargar: los verás en la partida"},
  };
  for (const Case& c : cases) {
    state_.problemCount = c.problems;
    state_.noSave = c.noSave;
    UiBatch batch;
    test::UseBlankFont(batch);
    DrawMainMenu(batch, font, menu_, state_, layout_, 1280, 720);
    const auto texts = TextsOf(batch);
    const test::DrawnText* noSave = FindText(texts, "--no-save: esta sesión no carga ni guarda");
    EXPECT_EQ(noSave != nullptr, c.noSave);
    const float bottom = layout_.hintBar - layout_.lineA - 8;
    if (c.problemLine == nullptr) {
      EXPECT_EQ(FindText(texts, "1 problema al cargar: lo verás en la partida"), nullptr);
      continue;
    }
    const test::DrawnText* line = FindText(texts, c.problemLine);
    ASSERT_NE(line, nullptr) << c.problemLine;
    EXPECT_EQ(line->colour, Rgba(240, 200, 40));
    EXPECT_FLOAT_EQ(line->y, c.noSave ? bottom - (layout_.lineA + 4) : bottom);
    EXPECT_FLOAT_EQ(line->x + batch.MeasureText(c.problemLine, 1), 1280 - 16);
    if (noSave != nullptr) {
      EXPECT_FLOAT_EQ(noSave->y, bottom);
    }
  }
}

TEST_F(MainMenuTest, TitleNoticeAndHintBar) {
  GlyphFont font;
  state_.notice = "La última vez el juego se cerró de golpe";
  UiBatch batch;
  test::UseBlankFont(batch);
  DrawMainMenu(batch, font, menu_, state_, layout_, 1280, 720);
  const auto texts = TextsOf(batch);
  EXPECT_NE(FindText(texts, "Alfa 0.2.3.1 · motor vóxel propio"), nullptr);
  const test::DrawnText* notice = FindText(texts, state_.notice);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->colour, Rgba(240, 200, 40));
  const float tw = batch.MeasureText(state_.notice.c_str(), 1);
  EXPECT_FLOAT_EQ(notice->x, (1280 - tw - 32) / 2 + 16);
  EXPECT_FLOAT_EQ(notice->y, std::max(layout_.titleTop - 18 - 26, 6.0f) + 7);
  EXPECT_NE(FindText(texts, "Ratón, o flechas e Intro  ·  Tab: wiki"), nullptr);
  const test::DrawnText* wiki = FindText(texts, kWikiLabel);
  ASSERT_NE(wiki, nullptr);
  EXPECT_FLOAT_EQ(wiki->x, layout_.wikiX + 42);
  EXPECT_FLOAT_EQ(wiki->y, layout_.wikiY + 9);
  EXPECT_EQ(wiki->colour, Rgba(255, 255, 255));
}

}  // namespace
}  // namespace game
