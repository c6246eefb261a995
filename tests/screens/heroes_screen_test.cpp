/*
 * Drives the heroes screen without a window: each frame is one update call fed made-up mouse, key
 * and text input, and what it would show is read back from a recorded batch of texts and
 * rectangles. The fixture writes small JSON hero files into a temporary folder, opens the screen
 * on them and keeps one context, screen and layout that its helpers share. Tests go through the
 * order the screen expects: files first, then opening, then frames, then drawing. They check the
 * screen's state, the result it hands back and the files left on disk, including the desktop
 * trash. The last two tests exercise the appearance helpers without the fixture.
 */
#include "screens/heroes_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "content/creature_defs/creature_type.h"
#include "content/creature_defs/progression.h"
#include "core/files.h"
#include "core/paths.h"
#include "core/temp_folder.h"
#include "models/model_registry.h"
#include "player/player_items.h"
#include "screens/hero_form.h"
#include "screens/hero_preview.h"
#include "screens/ui_record.h"

namespace game {
namespace {

// lstat does not follow links and accepts a folder as well as a file, so this says that something
// holds the name, not that it can be read.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Binary mode keeps the bytes as they are for the before and after comparisons. A file that cannot
// be opened reads as an empty string, so a check that a file is gone needs Exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two races: a human with two colour options and an elf with none.
std::vector<CreatureType> TestRaces() {
  CreatureType human;
  human.id = "human";
  AppearanceOption skin;
  skin.name = "Piel";
  skin.choiceNames = {"Clara", "Morena", "Oscura"};
  // The colours run parallel to the names, one each. Skin has three choices and hair four, so
  // index 3 is valid for hair and past the end for skin, which the appearance tests rely on.
  skin.choiceColors = {0xFFC0D0F0u, 0xFF6080A0u, 0xFF304050u};
  AppearanceOption hair;
  hair.name = "Pelo";
  hair.choiceNames = {"Castaño", "Rubio", "Rojo", "Negro"};
  hair.choiceColors = {1, 2, 3, 4};
  human.appearance = {skin, hair};
  CreatureType elf;
  elf.id = "elf";
  // The order matters: tests use index 0 for the human and 1 for the elf.
  return {human, elf};
}

// The default pointer (1, 1) lies outside both panels, which begin at x 124 and y 131.5 in the
// fixture's layout, so a frame that tests keys does not also point at a row or a button.
UiInput Idle(float x = 1, float y = 1) {
  UiInput in;
  in.mouseX = x;
  in.mouseY = y;
  return in;
}

// Points the desktop's data folder at a folder of the test, so that deleted
// heroes land in a trash the test can look into.
class HeroesScreenTest : public ::testing::Test {
 protected:
  TempFolder home;
  std::wstring characters;
  std::string charactersNative;
  ItemRegistry items = testitems::Registry();
  ProgressionRules progression;
  // The context and the model registry hold plain pointers to these members, so a test that
  // changes one, as with progression.maxLevel, changes what the screen sees.
  std::vector<CreatureType> races = TestRaces();
  ModelRegistry models;
  HeroScreenContext ctx;
  HeroesScreen screen;
  HeroesLayout layout;
  // Serves both to measure the layout and to record what is drawn. The expected text positions
  // below count 8 units for each character.
  UiBatch batch = uirecord::FontBatch();
  std::string savedData;
  // Tells a variable that was unset from one set to an empty value, so that TearDown can bring
  // back either state.
  bool hadData = false;

  void SetUp() override {
    if (const char* d = std::getenv("XDG_DATA_HOME")) {
      savedData = d;
      hadData = true;
    }
    // The environment belongs to the whole process. It has to change before a hero is deleted, or
    // the file would land in the real trash of whoever runs the tests.
    setenv("XDG_DATA_HOME", (home.native + "/data").c_str(), 1);
    characters = home / L"characters";
    // The same folder in two spellings: the wide one goes to the game's own functions, the native
    // one to lstat, streams and unlink.
    charactersNative = home.native + "/characters";
    CreateDirectories(characters);
    models.races = &races;
    ctx.models = &models;
    ctx.items = &items;
    ctx.progression = &progression;
    ctx.charactersFolder = characters;
    // Every click position is computed from this layout, and Frame passes the same one to the
    // update, so the two cannot drift apart. A test that needs another size replaces the member
    // before it draws or clicks.
    layout = LayoutHeroesScreen(batch, 1280, 720);
  }
  // gtest runs this after a failed assertion too, so one broken test does not leave its trash
  // folder set for the next.
  void TearDown() override {
    if (hadData) {
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
  }
  // A hero file saved at "2024-05-<day>": the list shows the newest first.
  void Put(const std::string& name, int day, const std::string& extra = "") {
    // The day is padded to two digits, 1 giving "2024-05-01 10:00", so the dates also sort
    // correctly as text. The name and `extra` are pasted in unescaped: `extra` must begin with a
    // comma, and neither may break the JSON.
    const std::string text = "{\"name\": \"" + name + "\", \"race\": \"human\", \"lastSaved\": \"2024-05-" +
                             (day < 10 ? "0" : "") + std::to_string(day) + " 10:00\"" + extra + "}";
    const std::wstring path = characters + L"\\" + Utf8ToWide(name) + L".json";
    // A failed ASSERT returns from this helper alone. The test that called it goes on, already
    // marked as failed.
    ASSERT_TRUE(WriteFileBytes(path, text.data(), text.size(), false, false, nullptr));
  }
  // The active name goes into the context first because opening the screen reads it to pick the
  // selected row.
  void Open(const std::string& active = "") {
    ctx.activeHeroName = active;
    OpenHeroesScreen(screen, ctx);
  }
  // One update of the screen. It returns true on the frame that ends the screen, by choosing a
  // hero or by leaving it, and false while it stays open. The short default step barely moves the
  // message timers.
  bool Frame(UiInput in, float dt = 0.01f, const std::wstring& typed = L"") {
    HeroFrameInput input;
    input.ui = in;
    input.typed = typed;
    return UpdateHeroesScreen(screen, ctx, input, layout, dt);
  }
  // Takes the flag to press as a pointer to member, such as &UiInput::down. Each call is a whole
  // press: two calls in a row move twice, with no idle frame between them.
  bool Key(bool UiInput::*key) {
    UiInput in = Idle();
    in.*key = true;
    return Frame(in);
  }
  // `dt` is the time that passes in the click's own frame, so it stands for the gap since the
  // previous click. The double click test sets it by hand.
  bool Click(float x, float y, float dt = 0.01f) {
    UiInput in = Idle(x, y);
    in.click = true;
    return Frame(in, dt);
  }
  // Without the reset, texts of an earlier draw would still be found and a check that something is
  // missing would fail. The batch keeps this draw afterwards, so a test can also read its
  // rectangles.
  std::vector<uirecord::TextRun> DrawnTexts() {
    batch.Reset();
    DrawHeroesOverFigure(screen, ctx, batch, layout, 1, 1);
    return uirecord::Texts(batch);
  }
};

TEST_F(HeroesScreenTest, LayoutOfA1280x720Screen) {
  // The parts add up to 131.5, the figure the lines below build on.
  EXPECT_FLOAT_EQ(layout.top, 18 + 10 + 59.5f + 8 + 4 + 18 + 14);
  EXPECT_FLOAT_EQ(layout.listW, 540);
  EXPECT_FLOAT_EQ(layout.previewW, 460);
  // The panels are centred with 32 between them: 540 + 32 + 460 = 1032, and (1280 - 1032) / 2 =
  // 124. The preview then starts at 124 + 540 + 32 = 696.
  EXPECT_FLOAT_EQ(layout.left, 124);
  EXPECT_FLOAT_EQ(layout.previewX, 696);
  EXPECT_FLOAT_EQ(layout.panelH, 720 - 131.5f - 48 - 14);
  EXPECT_FLOAT_EQ(layout.rowsTop, 147.5f);
  EXPECT_FLOAT_EQ(layout.heroButtonsTop, 131.5f + 526.5f - 16 - 230);
  EXPECT_FLOAT_EQ(layout.formButtonsTop, 131.5f + 526.5f - 16 - 110);
  EXPECT_FLOAT_EQ(layout.deleteButtonsTop, 131.5f + 260);
  // Between the rows' top at 147.5 and the buttons at 412 there are 264.5 units: three rows of 70
  // fit, a fourth would need 280.
  EXPECT_EQ(layout.visibleRows, 3);
  // A small window keeps its panels at their least sizes and one row.
  const HeroesLayout small = LayoutHeroesScreen(batch, 640, 300);
  EXPECT_FLOAT_EQ(small.listW, 420);
  EXPECT_FLOAT_EQ(small.previewW, 320);
  EXPECT_FLOAT_EQ(small.left, 28);
  // The least height wins over the window's: the panel is 400 high in a window of 300, so it runs
  // past the bottom edge.
  EXPECT_FLOAT_EQ(small.panelH, 400);
  // The tall window has room for many more rows of 70, so five is a ceiling and not what happens
  // to fit.
  EXPECT_EQ(LayoutHeroesScreen(batch, 1920, 1400).visibleRows, 5);
}

TEST_F(HeroesScreenTest, OpeningSelectsTheActiveHeroOrTheFirstAndWithoutHeroesTheForm) {
  Open();
  EXPECT_EQ(screen.mode, HeroScreenMode::Create);
  EXPECT_EQ(screen.form.name.text, "Aventurero");
  EXPECT_EQ(screen.form.raceIndex, 0u);  // the human
  // One entry for each option of the human, skin and hair, both at their first choice.
  EXPECT_EQ(screen.form.appearance, std::vector<uint8_t>({0, 0}));
  EXPECT_EQ(screen.form.difficulty, 1);
  // Cancelling the form with no hero leaves the screen with the name that came in.
  ctx.activeHeroName = "Nadie";
  OpenHeroesScreen(screen, ctx);
  // Back ends the screen here because there is no list to return to. With heroes, the same key in
  // the form goes back to the list instead.
  EXPECT_TRUE(Key(&UiInput::back));
  EXPECT_FALSE(screen.result.chosen);
  EXPECT_EQ(screen.result.heroName, "Nadie");

  Put("Ana", 1);
  Put("Bruno", 2);
  Put("Carla", 3);
  ctx.notice = "«X» cayó en hardcore: elige o crea otro personaje";
  Open("Ana");
  EXPECT_EQ(screen.mode, HeroScreenMode::List);
  ASSERT_EQ(screen.heroes.size(), 3u);
  // Ana is the oldest of the three and so the last row: the active name decides the selection, not
  // the order.
  EXPECT_EQ(screen.heroes[screen.selected].name, "Ana");
  EXPECT_EQ(screen.message, ctx.notice);
  EXPECT_FLOAT_EQ(screen.messageTimer, 6.0f);
  // The notice stays in the context until the caller clears it, and would be shown again by the
  // next opening.
  ctx.notice.clear();
  Open("Nadie");
  // A name that matches no file falls back to the first row.
  EXPECT_EQ(screen.selected, 0);
  // The preview's hero is checked after an update, which is where the screen reads the selected
  // hero's file.
  Frame(Idle());
  EXPECT_EQ(screen.preview.hero.name, "Carla");  // the newest is first
}

TEST_F(HeroesScreenTest, KeysMoveBetweenRowsAndButtonsAndEnterChooses) {
  Put("Ana", 1);
  Put("Bruno", 2);
  Open("Bruno");
  // Bruno was saved later, so he is row 0 and Ana row 1.
  ASSERT_EQ(screen.selected, 0);
  Key(&UiInput::down);
  EXPECT_EQ(screen.selected, 1);
  EXPECT_FALSE(screen.buttonsFocus);
  // Down on the last hero hands the keyboard to the buttons, selection kept.
  Key(&UiInput::down);
  EXPECT_EQ(screen.selected, 1);
  EXPECT_TRUE(screen.buttonsFocus);
  EXPECT_EQ(screen.heroButtons.selected, 0);
  Key(&UiInput::down);
  EXPECT_EQ(screen.heroButtons.selected, 1);
  Key(&UiInput::up);
  Key(&UiInput::up);  // Up on the first button gives it back
  EXPECT_FALSE(screen.buttonsFocus);
  EXPECT_EQ(screen.heroButtons.selected, 0);
  Key(&UiInput::tab);
  EXPECT_TRUE(screen.buttonsFocus);
  // Tab goes both ways: it took the keyboard to the buttons and now gives it back to the rows,
  // where Up moves from Ana to Bruno.
  Key(&UiInput::tab);
  Key(&UiInput::up);
  EXPECT_EQ(screen.selected, 0);
  EXPECT_TRUE(Key(&UiInput::confirm));
  EXPECT_TRUE(screen.result.chosen);
  EXPECT_EQ(screen.result.heroName, "Bruno");
}

TEST_F(HeroesScreenTest, ADoubleClickChoosesAndClicksOnTwoRowsOnlySelect) {
  Put("Ana", 1);
  Put("Bruno", 2);
  Open();
  const float x = layout.left + 20;
  // Rows are 70 apart, so this is 10 units into the second row, where the older hero, Ana, stands.
  const float row1 = layout.rowsTop + 70 + 10;
  EXPECT_FALSE(Click(x, row1, 0.5f));
  EXPECT_EQ(screen.selected, 1);
  EXPECT_FALSE(Click(x, layout.rowsTop + 10, 0.1f));
  EXPECT_EQ(screen.selected, 0);
  // Only 0.2 s after the first click on this row, but a click on the other row came between, so it
  // starts a new pair.
  EXPECT_FALSE(Click(x, row1, 0.1f));
  EXPECT_FALSE(Click(x, row1, 0.4f));  // too slow for a double click
  // The click that came too late still counts as the first of a new pair, and this one follows it
  // within the limit, which lies between 0.3 and 0.4 s.
  EXPECT_TRUE(Click(x, row1, 0.3f));
  EXPECT_TRUE(screen.result.chosen);
  EXPECT_EQ(screen.result.heroName, "Ana");
}

TEST_F(HeroesScreenTest, AFallenHeroIsRefusedAndTheScreenStays) {
  Put("Caído", 1, ", \"fallen\": true, \"difficulty\": \"hardcore\"");
  Open();
  // False means the screen goes on: the refusal is a message and not a way out.
  EXPECT_FALSE(Key(&UiInput::confirm));
  EXPECT_FALSE(screen.result.chosen);
  EXPECT_EQ(screen.message, "«Caído» cayó en hardcore: ya no se puede jugar");
  EXPECT_FLOAT_EQ(screen.messageTimer, 4.0f);
  const auto texts = DrawnTexts();
  // The file gives no level and no appearance, so the row shows level 1 and the original look.
  EXPECT_NE(uirecord::FindText(texts, "Nv. 1 · Humano · aspecto original · Hardcore · CAÍDO"), nullptr);
}

// A hero whose file cannot be read stays on the list marked damaged, with
// the reason and without the path; choosing him is refused with a word
// (playing him would start a new hero under his name), and his file stays
// byte for byte.
TEST_F(HeroesScreenTest, AHeroWhoseFileCannotBeReadIsMarkedDamagedAndNotPlayed) {
  struct Case {
    const char* what;
    const char* file;  // written as Bea.json; empty: a folder there
    const char* detail;
  };
  const Case cases[] = {
      {"a folder", "",
       "Dañado: no se puede abrir (no es un archivo de personaje (una carpeta u otra cosa ocupa su sitio))"},
      {"a newer format", "{\"formatVersion\": 999, \"name\": \"Bea\", \"inventory\": []}",
       "Dañado: no se puede abrir ("},
      {"cut short", "{\"name\": \"Bea\", \"inventory\": [", "Dañado: no se puede abrir ("},
      {"no inventory list", "{\"name\": \"Bea\", \"inventory\": 3}",
       "Dañado: no se puede abrir ('inventory' debe ser una lista)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // Each case starts from an empty folder, or the Bea.json of the case before would still be
    // there.
    RemoveDirectoryTree(charactersNative, error);
    CreateDirectories(characters);
    Put("Ana", 1);
    const std::string bea = charactersNative + "/Bea.json";
    if (c.file[0] == '\0') {
      // The inner folder makes Bea.json a folder that is not empty, standing where a hero's file
      // is expected.
      ASSERT_TRUE(CreateDirectories(characters + L"\\Bea.json\\dentro"));
    } else {
      ASSERT_TRUE(WriteFileBytes(Utf8ToWide(bea), c.file, std::strlen(c.file), false, false, nullptr));
    }
    Open();
    ASSERT_EQ(screen.heroes.size(), 2u);
    ASSERT_EQ(screen.heroes[1].name, "Bea");  // the readable hero first
    const std::string detail = HeroRowDetail(screen.heroes[1], ctx.models);
    // rfind with position 0 asks whether the text begins with the expected words. Two cases stop
    // at the open bracket because the rest is the reader's own reason.
    EXPECT_EQ(detail.rfind(c.detail, 0), 0u) << detail;
    // The reason must not carry the folder's path, which would be long and of no use in a row.
    EXPECT_EQ(detail.find(charactersNative), std::string::npos) << detail;
    EXPECT_EQ(detail.back(), ')') << detail;
    const auto texts = DrawnTexts();
    const uirecord::TextRun* mark = uirecord::FindText(texts, "[DAÑADO]");
    ASSERT_NE(mark, nullptr);
    // The mark belongs to the second row: one pitch below the first, then the same 8 units of
    // inset as a name.
    EXPECT_FLOAT_EQ(mark->y, layout.rowsTop + kHeroRowPitch + 8);
    EXPECT_NE(uirecord::FindText(texts, "Su archivo se deja tal cual: no se juega ni se guarda encima"), nullptr);
    EXPECT_EQ(uirecord::FindText(texts, "[ACTIVO]"), nullptr);
    // Down to Bea, Enter: refused, the screen stays.
    EXPECT_FALSE(Key(&UiInput::down));
    ASSERT_EQ(screen.selected, 1);
    // Beside the figure, what is wrong instead of a new hero's figures.
    const auto selected = DrawnTexts();
    EXPECT_NE(uirecord::FindText(selected, "SU ARCHIVO NO SE PUEDE ABRIR"), nullptr);
    EXPECT_EQ(uirecord::FindText(selected, "DATOS DEL HÉROE"), nullptr);
    EXPECT_FALSE(Key(&UiInput::confirm));
    EXPECT_FALSE(screen.result.chosen);
    EXPECT_EQ(screen.message, "No se puede jugar con «Bea»: su archivo está dañado");
    EXPECT_GT(screen.messageTimer, 0.0f);
    // The folder case has no bytes to compare.
    if (c.file[0] != '\0') {
      EXPECT_EQ(ReadAll(bea), c.file);
    }
    // The readable one is still played.
    EXPECT_FALSE(Key(&UiInput::up));
    // The refusal leaves nothing behind that blocks the next choice: one row up, the same key ends
    // the screen with Ana.
    EXPECT_TRUE(Key(&UiInput::confirm));
    EXPECT_EQ(screen.result.heroName, "Ana");
  }
}

TEST_F(HeroesScreenTest, SevenHeroesScrollFiveRowsWithTheirMarks) {
  layout = LayoutHeroesScreen(batch, 1920, 1400);
  ASSERT_EQ(layout.visibleRows, 5);
  // H0 gets day 20 and H6 day 14, so newest first lists them in the order of their numbers.
  for (int i = 0; i < 7; ++i) Put("H" + std::to_string(i), 20 - i);
  Open();
  auto texts = DrawnTexts();
  EXPECT_NE(uirecord::FindText(texts, "Más personajes abajo"), nullptr);
  EXPECT_EQ(uirecord::FindText(texts, "Más personajes arriba"), nullptr);
  UiInput wheel = Idle();
  wheel.wheel = -10;
  Frame(wheel);
  // Ten notches down stop at 7 heroes - 5 visible rows = 2, which leaves the last page full: H2 to
  // H6.
  EXPECT_EQ(screen.scroll, 2);
  texts = DrawnTexts();
  EXPECT_EQ(uirecord::FindText(texts, "H1"), nullptr);
  const uirecord::TextRun* first = uirecord::FindText(texts, "H2");
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->y, layout.rowsTop + 8);
  EXPECT_NE(uirecord::FindText(texts, "H6"), nullptr);
  EXPECT_NE(uirecord::FindText(texts, "Más personajes arriba"), nullptr);
  EXPECT_EQ(uirecord::FindText(texts, "Más personajes abajo"), nullptr);
}

TEST_F(HeroesScreenTest, RowsShowTheActiveMarkDetailsAndKit) {
  Put("Ana", 1,
      ", \"level\": 3, \"appearance\": [0, 2], \"difficulty\": \"medium\", \"biomes\": [\"a\", \"b\"], "
      "\"inventory\": [{\"slot\": 0, \"item\": \"stone\", \"count\": 5}]");
  Open("Ana");
  // The details under the figure come from the hero read by an update, so drawing straight after
  // opening would not be enough.
  Frame(Idle());
  batch.Reset();
  DrawHeroesOverFigure(screen, ctx, batch, layout, 1, 1);
  const auto texts = uirecord::Texts(batch);
  const uirecord::TextRun* name = uirecord::FindText(texts, "Ana");
  ASSERT_NE(name, nullptr);
  EXPECT_FLOAT_EQ(name->x, layout.left + 12);
  EXPECT_EQ(name->colour, Rgba(124, 255, 0));
  const uirecord::TextRun* active = uirecord::FindText(texts, "[ACTIVO]");
  ASSERT_NE(active, nullptr);
  // The mark follows the name: 12 of inset, three letters of 8, then a gap of 4.
  EXPECT_FLOAT_EQ(active->x, layout.left + 12 + 3 * 8 + 4);
  const uirecord::TextRun* saved = uirecord::FindText(texts, "2024-05-01 10:00");
  ASSERT_NE(saved, nullptr);
  // The date is set against the right edge: its 16 characters take 128 units and end 12 before the
  // row does, at 652.
  EXPECT_FLOAT_EQ(saved->x + 16 * 8, layout.left + layout.listW - 12);
  // Appearance [0, 2] leaves the skin at its first choice, which is not worth a word, and takes
  // the third hair colour, so the hair is named.
  EXPECT_NE(uirecord::FindText(texts, "Nv. 3 · Humano · Pelo: Rojo · Medio"), nullptr);
  // Five stones in one slot count as one object: the figure is of occupied slots, not of items.
  EXPECT_NE(uirecord::FindText(texts, "1 objetos en mochila · 2 biomas pisados"), nullptr);
  const auto rects = uirecord::Rects(batch);
  // The row's box is 62 high in a pitch of 70, which leaves 8 between rows.
  EXPECT_TRUE(uirecord::HasRect(rects, layout.left, layout.rowsTop, layout.listW, 62, Rgba(32, 54, 42, 235)));
  // The details under the figure: level 3 needs round(100 x 3^1.4) = 466.
  EXPECT_NE(uirecord::FindText(texts, "Nivel 3 · 0 / 466 XP"), nullptr);
  EXPECT_NE(uirecord::FindText(texts, "Raza: Humano · Pelo: Rojo"), nullptr);
  // The file names no selected slot, so the first one is in hand.
  EXPECT_NE(uirecord::FindText(texts, "Mochila: 1 objetos guardados (En mano: N stone)"), nullptr);
  EXPECT_NE(uirecord::FindText(texts, "Biomas pisados: 2 diferentes"), nullptr);
  EXPECT_NE(uirecord::FindText(texts, "VISTA PREVIA 3D"), nullptr);
}

TEST_F(HeroesScreenTest, AHeroAtTheTopLevelShowsAFullBar) {
  // Level 10 is the top only under this rule, so it has to be in place before the screen is drawn.
  progression.maxLevel = 10;
  Put("Vieja", 1, ", \"level\": 10");
  Open();
  Frame(Idle());
  const auto texts = DrawnTexts();
  EXPECT_NE(uirecord::FindText(texts, "Nivel 10 (Máximo alcanzado)"), nullptr);
  const float py = PedestalTop(screen, layout) + 38;
  // A full bar spans the track inside its border: 460 - 56 = 404, less 1 on each side, is 402. The
  // file has no experience saved, so the width comes from the level alone.
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(batch), layout.previewX + 29, py + 47, layout.previewW - 56 - 2, 4,
                                Rgba(124, 255, 0)));
}

TEST_F(HeroesScreenTest, TheFormSavesAHeroFileThatReadsBack) {
  Open();
  ASSERT_EQ(screen.mode, HeroScreenMode::Create);
  // Backspace ten times, then a name of accented letters cut at 20 bytes.
  Frame(Idle(), 0.01f, std::wstring(10, L'\b') + L"ÁÉÍÓÚáéíóúñ");
  // The ten backspaces remove the ten letters of "Aventurero". The eleven typed letters take two
  // bytes each, 22 in all, so the last is dropped whole and ten remain, exactly 20 bytes.
  EXPECT_EQ(screen.form.name.text, "ÁÉÍÓÚáéíóú");
  Key(&UiInput::down);  // to the race
  Key(&UiInput::left);  // wraps to the last race
  EXPECT_EQ(screen.form.raceIndex, 1u);
  // The elf has no options, so changing race must also drop the human's two choices, or they would
  // be saved for a race that lacks them.
  EXPECT_TRUE(screen.form.appearance.empty());
  Key(&UiInput::right);
  // In the race section Enter moves on to the next one. It saves from the difficulty, as the end
  // of this test shows.
  Key(&UiInput::confirm);  // to the appearance
  Key(&UiInput::down);
  Key(&UiInput::left);  // hair: Castaño wraps to Negro
  EXPECT_EQ(screen.form.appearance, std::vector<uint8_t>({0, 3}));
  Key(&UiInput::down);  // to the difficulty
  EXPECT_EQ(screen.form.section, HeroFormSection::Difficulty);
  Key(&UiInput::right);
  Key(&UiInput::right);
  // Two steps from the starting 1. The saved file holds the word "hard" for this index, not the
  // number.
  EXPECT_EQ(screen.form.difficulty, 3);
  // Enter in the difficulty section saves at once.
  Key(&UiInput::confirm);
  EXPECT_EQ(screen.mode, HeroScreenMode::List);
  EXPECT_EQ(screen.message, "¡Héroe «ÁÉÍÓÚáéíóú» creado y guardado con éxito!");
  EXPECT_TRUE(screen.result.created);
  // Creating a hero does not start playing him: the player still has to choose him from the list.
  EXPECT_FALSE(screen.result.chosen);

  Hero hero;
  std::vector<std::string> problems;
  std::string error;
  // Reading the file through the game's own loader proves more than its existence: the accented
  // name has to survive as a file name too.
  ASSERT_EQ(LoadHero(characters, "ÁÉÍÓÚáéíóú", items, hero, problems, error), LoadResult::Loaded) << error;
  EXPECT_EQ(hero.race, "human");
  EXPECT_EQ(hero.appearance, std::vector<uint8_t>({0, 3}));
  EXPECT_EQ(hero.difficulty, "hard");
  EXPECT_EQ(hero.level, 1);
  ASSERT_EQ(screen.heroes.size(), 1u);
  EXPECT_EQ(screen.heroes[0].name, "ÁÉÍÓÚáéíóú");
}

TEST_F(HeroesScreenTest, NamesAreCleanedAndATakenNameIsRefused) {
  Put("Ana", 1, ", \"level\": 7");
  const std::string before = ReadAll(charactersNative + "/Ana.json");
  Open();
  Key(&UiInput::tab);  // nothing on the buttons yet
  OpenHeroForm(screen, ctx);
  struct Case {
    std::string typed;
    std::string saved;
  };
  // A name of blanks falls back to the default one, and the slash becomes an underscore, so a name
  // cannot point into another folder.
  const Case cases[] = {{"   ", "Aventurero"}, {"a/b", "a_b"}};
  for (const Case& c : cases) {
    OpenHeroForm(screen, ctx);
    // Set directly, without the form's handling of typed keys, so that the cleaning tested is the
    // one done on saving.
    screen.form.name.text = c.typed;
    ASSERT_TRUE(SaveNewHero(screen, ctx)) << screen.message;
    EXPECT_TRUE(Exists(charactersNative + "/" + c.saved + ".json")) << c.saved;
    // The list is read again after saving, and the new hero is the selected row.
    EXPECT_EQ(screen.heroes[screen.selected].name, c.saved);
  }
  // A new hero never replaces one of the same cleaned name.
  for (const char* typed : {"Ana", "a_b"}) {
    OpenHeroForm(screen, ctx);
    screen.form.name.text = typed;
    EXPECT_FALSE(SaveNewHero(screen, ctx));
    EXPECT_EQ(screen.message, "Ya existe un héroe con ese nombre");
    EXPECT_EQ(screen.mode, HeroScreenMode::Create);
    // The form stays open with the text as typed, so the player can correct it.
    EXPECT_EQ(screen.form.name.text, typed);
  }
  EXPECT_EQ(ReadAll(charactersNative + "/Ana.json"), before);
  // Ana, "Aventurero" and "a_b": the two refusals added nothing.
  EXPECT_EQ(screen.heroes.size(), 3u);
}

// Under --no-save the program neither loads nor saves: the heroes on disk are
// listed, but the form writes no file and a deletion leaves the file.
TEST_F(HeroesScreenTest, UnderNoSaveNothingIsWrittenOrDeleted) {
  Put("Ana", 1);
  const std::string before = ReadAll(charactersNative + "/Ana.json");
  ctx.noSave = true;
  Open("Ana");
  ASSERT_EQ(screen.heroes.size(), 1u);
  OpenHeroForm(screen, ctx);
  screen.form.name.text = "Bruno";
  EXPECT_FALSE(SaveNewHero(screen, ctx));
  EXPECT_EQ(screen.message, kHeroesNoSaveMessage);
  EXPECT_EQ(screen.mode, HeroScreenMode::Create);
  EXPECT_FALSE(Exists(charactersNative + "/Bruno.json"));

  // The refused save left the form open, so the test goes back to the list by hand before
  // deleting.
  screen.mode = HeroScreenMode::List;
  DeleteHero(screen, ctx, 0);
  EXPECT_EQ(screen.message, kHeroesNoSaveMessage);
  EXPECT_EQ(ReadAll(charactersNative + "/Ana.json"), before);
  EXPECT_EQ(screen.heroes.size(), 1u);
  // A refused deletion must not move the active hero on either.
  EXPECT_EQ(screen.activeName, "Ana");
}

TEST_F(HeroesScreenTest, TheFormsArrowsAndEscapeWithHeroes) {
  Put("Ana", 1);
  Open();
  Key(&UiInput::tab);
  Key(&UiInput::down);  // "Crear nuevo héroe"
  Key(&UiInput::confirm);
  ASSERT_EQ(screen.mode, HeroScreenMode::Create);
  // The race arrows of the form, then the difficulty arrows.
  const float y0 = layout.rowsTop;
  Click(layout.left + 20, y0 + 110);
  // Back from the first race wraps to the last. The click also takes the keyboard to the race
  // section.
  EXPECT_EQ(screen.form.raceIndex, 1u);
  EXPECT_EQ(screen.form.section, HeroFormSection::Race);
  Click(layout.left + layout.listW - 20, y0 + 110);
  EXPECT_EQ(screen.form.raceIndex, 0u);
  // The difficulty comes after the appearance box, so its place depends on the race: 10 of padding
  // and two option rows of 26 make 62, then a gap of 10. A race with other options would shift it.
  const float d = y0 + 234 + (10 + 26 * 2) + 10;
  Click(layout.left + 20, d + 30);
  EXPECT_EQ(screen.form.difficulty, 0);
  EXPECT_EQ(screen.form.section, HeroFormSection::Difficulty);
  Click(layout.left + 20, d + 30);
  // One more step back from 0 wraps to the last of five, which is Hardcore.
  EXPECT_EQ(screen.form.difficulty, 4);
  // The second option row's forward arrow.
  Click(layout.left + layout.listW - 20, y0 + 234 + 5 + 26 + 4);
  EXPECT_EQ(screen.form.appearanceRow, 1u);
  // The trip to the elf and back left both choices at 0, and one click on the arrow both selects
  // the hair row and moves it from Castaño to Rubio.
  EXPECT_EQ(screen.form.appearance, std::vector<uint8_t>({0, 1}));
  const auto texts = DrawnTexts();
  EXPECT_NE(uirecord::FindText(texts, "Hardcore"), nullptr);
  EXPECT_NE(uirecord::FindText(texts, "Rubio"), nullptr);
  EXPECT_NE(uirecord::FindText(texts, "Humano"), nullptr);
  EXPECT_FALSE(Key(&UiInput::back));
  EXPECT_EQ(screen.mode, HeroScreenMode::List);
  // Leaving the form saves nothing.
  EXPECT_EQ(screen.heroes.size(), 1u);
}

TEST_F(HeroesScreenTest, DeletingMovesTheFileToTheTrashAndTheActiveHeroMovesOn) {
  Put("Ana", 1);
  Put("Bruno", 2);
  Open("Ana");
  ASSERT_EQ(screen.heroes[screen.selected].name, "Ana");
  ASSERT_EQ(screen.selected, 1);
  screen.mode = HeroScreenMode::ConfirmDelete;
  auto texts = DrawnTexts();
  EXPECT_NE(uirecord::FindText(texts, "¿Seguro que deseas eliminar a «Ana»?"), nullptr);
  // The texts must suit this desktop: none may speak of another system's bin.
  for (const auto& t : texts) EXPECT_EQ(t.text.find("Windows"), std::string::npos) << t.text;
  Key(&UiInput::back);
  EXPECT_EQ(screen.mode, HeroScreenMode::List);
  EXPECT_TRUE(Exists(charactersNative + "/Ana.json"));

  screen.mode = HeroScreenMode::ConfirmDelete;
  // The question opens on its other button, so Enter alone does not delete.
  Key(&UiInput::down);  // "Enviar a la papelera"
  Key(&UiInput::confirm);
  EXPECT_EQ(screen.mode, HeroScreenMode::List);
  EXPECT_EQ(screen.message, "Personaje «Ana» eliminado: está en la papelera");
  EXPECT_FLOAT_EQ(screen.messageTimer, 3.5f);
  EXPECT_FALSE(Exists(charactersNative + "/Ana.json"));
  const std::string trash = home.native + "/data/Trash";
  EXPECT_TRUE(Exists(trash + "/files/Ana.json"));
  // The trash keeps a note beside each item with the path it came from, which is what lets a file
  // manager restore it.
  EXPECT_NE(ReadAll(trash + "/info/Ana.json.trashinfo").find("Path=" + charactersNative + "/Ana.json"),
            std::string::npos);
  // The deleted hero was the active one: the first listed takes its place.
  ASSERT_EQ(screen.heroes.size(), 1u);
  // Row 1 no longer exists, so the selection has to come back into range.
  EXPECT_EQ(screen.selected, 0);
  EXPECT_EQ(screen.activeName, "Bruno");
  EXPECT_TRUE(Key(&UiInput::back));
  EXPECT_FALSE(screen.result.chosen);
  // The caller passed in "Ana". Handing her name back would send it to a hero whose file is gone.
  EXPECT_EQ(screen.result.heroName, "Bruno");
}

TEST_F(HeroesScreenTest, DeletingTheOnlyHeroOpensTheFormAndLeavesNoActiveHero) {
  Put("Ana", 1);
  Open("Ana");
  screen.form.name.text = "Zoe";
  DeleteHero(screen, ctx, 0);
  EXPECT_EQ(screen.mode, HeroScreenMode::Create);
  // The form that opens when the last hero goes keeps the name already typed instead of starting
  // afresh.
  EXPECT_EQ(screen.form.name.text, "Zoe");
  EXPECT_EQ(screen.message, "Personaje «Ana» eliminado: está en la papelera");
  EXPECT_TRUE(Key(&UiInput::back));
  // Start-up's name for a game without heroes, never the deleted one.
  EXPECT_EQ(screen.result.heroName, FirstHeroName({}));
}

TEST_F(HeroesScreenTest, AFailedDeletionKeepsTheFileAndSaysWhy) {
  Put("Ana", 1);
  Put("Bruno", 2);
  Open();
  // A plain file where the trash keeps its items.
  ::mkdir((home.native + "/data").c_str(), 0755);
  ::mkdir((home.native + "/data/Trash").c_str(), 0755);
  // A file in the place of a folder makes the step fail whatever the user's rights, even for root,
  // which a folder without write permission would not.
  std::ofstream(home.native + "/data/Trash/files") << "x";
  // Row 1 is Ana, as Bruno is newer.
  DeleteHero(screen, ctx, 1);
  EXPECT_EQ(screen.message, "Error al borrar: no se pudo preparar la papelera en " + home.native + "/data/Trash");
  EXPECT_FLOAT_EQ(screen.messageTimer, 4.0f);
  EXPECT_TRUE(Exists(charactersNative + "/Ana.json"));
  EXPECT_EQ(screen.heroes.size(), 2u);
  // A file removed by hand meanwhile.
  ASSERT_EQ(::unlink((charactersNative + "/Bruno.json").c_str()), 0);
  DeleteHero(screen, ctx, 0);
  // The trash is still blocked here, so this message shows that the missing file is noticed before
  // the trash is prepared.
  EXPECT_EQ(screen.message, "Error al borrar: el archivo de personaje no existe");
  // A failed deletion leaves the list as it was, even with Bruno's file gone.
  EXPECT_EQ(screen.heroes.size(), 2u);
}

TEST_F(HeroesScreenTest, TheFigureTurnsByItselfAndByADragThatStartedInThePanel) {
  HeroPreview p;
  const float inside = layout.previewX + 10;
  const float outside = layout.previewX - 100;
  TurnHeroPreview(p, layout, outside, false, 1.0f);
  // It starts at 0.3 and turns 0.45 a second by itself, so one second brings it to 0.75.
  EXPECT_FLOAT_EQ(p.yaw, 0.3f + 0.45f);
  // Held outside: no drag, the figure keeps turning by itself.
  p.previousMouseX = outside;
  // The test sets previousMouseX before each step with the button held, since a drag turns by the
  // distance from there.
  TurnHeroPreview(p, layout, outside + 20, true, 1.0f);
  EXPECT_FALSE(p.dragging);
  p.previousMouseX = outside + 20;
  TurnHeroPreview(p, layout, inside, true, 0.0f);
  // The button was already down when the pointer came in: being held inside the panel is what
  // begins the drag.
  EXPECT_TRUE(p.dragging);
  const float yaw = p.yaw;
  p.previousMouseX = inside;
  TurnHeroPreview(p, layout, outside, true, 0.5f);  // the drag goes on outside
  // The pointer moved 110 to the left, which adds 110 x 0.015 = 1.65. The half second adds
  // nothing, because the figure does not turn by itself during a drag.
  EXPECT_FLOAT_EQ(p.yaw, yaw - (outside - inside) * 0.015f);
  TurnHeroPreview(p, layout, outside, false, 0.0f);
  EXPECT_FALSE(p.dragging);
}

TEST(HeroAppearance, TheFirstChosenOptionDescribesTheLook) {
  const std::vector<CreatureType> races = TestRaces();
  const CreatureType& human = races[0];
  struct Case {
    // May be null, for a race that is not known. The look is then the original one.
    const CreatureType* type;
    std::vector<uint8_t> choices;
    std::string text;
  };
  // The first option whose choice is neither 0 nor past its list gives the text. {1, 2} names the
  // skin although the hair is changed too, and in {0, 3, 9, 9} the entries beyond the two options
  // are ignored.
  const Case cases[] = {
      {nullptr, {1, 1}, "aspecto original"}, {&races[1], {1}, "aspecto original"},  {&human, {}, "aspecto original"},
      {&human, {0, 0}, "aspecto original"},  {&human, {0, 2}, "Pelo: Rojo"},        {&human, {1, 2}, "Piel: Morena"},
      {&human, {3, 1}, "Pelo: Rubio"},  // 3 is past the skin's choices
      {&human, {0, 4}, "aspecto original"},  {&human, {0, 3, 9, 9}, "Pelo: Negro"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribeAppearance(c.type, c.choices), c.text);
}

TEST(HeroAppearance, CyclingWrapsAndChangingRaceResets) {
  std::vector<CreatureType> races = TestRaces();
  ModelRegistry models;
  models.races = &races;
  HeroForm form;
  InitHeroForm(form, &models);
  form.appearance = {0, 3};
  CycleFormAppearance(form, &models, 1, +1);
  // The hair has four choices, so one step on from 3 is 0, and one step back from 0 is 3.
  EXPECT_EQ(form.appearance[1], 0);
  CycleFormAppearance(form, &models, 1, -1);
  EXPECT_EQ(form.appearance[1], 3);
  form.appearance[1] = 9;
  CycleFormAppearance(form, &models, 1, +1);
  // A stored choice past the end is brought back into range by the step: 9 + 1 = 10, and 10 modulo
  // 4 is 2.
  EXPECT_EQ(form.appearance[1], 2);
  CycleFormAppearance(form, &models, 5, +1);  // no such option
  EXPECT_EQ(form.appearance, std::vector<uint8_t>({0, 2}));
  ResetFormAppearance(form, &models);
  EXPECT_EQ(form.appearance, std::vector<uint8_t>({0, 0}));
  // Without a registry there are no options to choose from, so the list empties instead of keeping
  // stale entries.
  ResetFormAppearance(form, nullptr);
  EXPECT_TRUE(form.appearance.empty());
}

}  // namespace
}  // namespace game
