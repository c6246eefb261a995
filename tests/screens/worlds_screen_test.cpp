/*
 * Exercises the screen that lists saved worlds, creates new ones and sends old ones to the trash.
 * The first tests call its text and layout helpers on values built in memory. The fixture tests
 * open the screen on a temporary saves folder, feed it one frame of input at a time, and then
 * check its state, the files on disk and the text recorded in a UiBatch. Opening comes before the
 * first frame, because it reads the folder and fills the lists. After a frame that ends the
 * screen, tests that go on with the list assign a fresh WorldsScreen and open it again.
 */
#include "screens/worlds_screen.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/files.h"
#include "core/paths.h"
#include "persist/world_info.h"
#include "screens/batch_quads.h"
#include "screens/world_rows.h"

namespace game {
namespace {

using test::FindText;
using test::TextsOf;

// Builds an entry in memory only: its path stays unset, so tests that trash an entry fill that in
// themselves. Without a folder argument the folder takes the world's name.
SavedWorldEntry Readable(std::string name, std::string folder = "") {
  SavedWorldEntry e;
  // The folder has to be set first, because the next line moves the name away.
  e.folderName = folder.empty() ? name : folder;
  e.info.name = std::move(name);
  e.info.generatorVersion = kCurrentGeneratorVersion;
  e.info.seed = 7;
  e.info.lastSaved = "2024-03-07 18:05";
  return e;
}

// Covers the grey line under a world's name, and which name is shown when the info is unusable or
// blank.
TEST(WorldRows, DetailOfEachKindOfWorld) {
  struct Case {
    double seconds;
    uint32_t seed;
    const char* seedText;
    uint32_t generator;
    bool creative;
    const char* lastSaved;
    const char* detail;
  };
  // Play time is cut to whole minutes, not rounded: 3725 s is 1 h and 125 s, shown as 2 min, and
  // 59.9 min stays 59. The seed's text is quoted only where it differs from the number, so "42" is
  // plain but "0042" is not. A generator on either side of 22 replaces the date with "terreno
  // antiguo", and a date that cannot be split, such as "ayer", is shown as it is.
  const Case cases[] = {
      {3725, 42, "", 22, false, "2024-03-07 18:05", "semilla 42 · 1 h 2 min · 07/03 18:05"},
      {59.9 * 60, 42, "42", 22, false, "2024-03-07 18:05", "semilla 42 · 59 min · 07/03 18:05"},
      {0, 42, "0042", 22, true, "2024-12-31 23:59", "creativo · semilla «0042» · 0 min · 31/12 23:59"},
      {600, 1, "", 21, false, "2024-03-07 18:05", "semilla 1 · 10 min · terreno antiguo"},
      {600, 1, "", 23, false, "2024-03-07 18:05", "semilla 1 · 10 min · terreno antiguo"},
      {7200, 5, "", 22, false, "ayer", "semilla 5 · 2 h 0 min · ayer"},
  };
  for (const Case& c : cases) {
    SavedWorldEntry e = Readable("Valle");
    e.info.playSeconds = c.seconds;
    e.info.seed = c.seed;
    e.info.seedText = c.seedText;
    e.info.generatorVersion = c.generator;
    e.info.creative = c.creative;
    e.info.lastSaved = c.lastSaved;
    EXPECT_EQ(WorldRowDetail(e), c.detail);
  }
  // A refused world ignores its info altogether: the detail is the damage notice, and the name
  // comes from the folder even though info.name is filled in.
  SavedWorldEntry damaged;
  damaged.folderName = "Roto";
  damaged.status = LoadResult::Refused;
  damaged.info.name = "Nombre viejo";
  EXPECT_EQ(WorldRowDetail(damaged), "Dañado: no se puede abrir");
  EXPECT_EQ(damaged.DisplayName(), "Roto");
  // A readable world with a blank name also falls back to its folder.
  SavedWorldEntry unnamed = Readable("", "Carpeta");
  EXPECT_EQ(unnamed.DisplayName(), "Carpeta");
}

// The folder is added only where it tells something: of the two worlds named "Mundo 1", the one
// whose folder matches its name stays bare and the other shows "Mundo 1 (2)" in parentheses.
// "Isla" is unique and stays as it is.
TEST(WorldRows, WorldsOfTheSameNameShowTheirFolders) {
  const std::vector<SavedWorldEntry> worlds = {Readable("Mundo 1"), Readable("Mundo 1", "Mundo 1 (2)"),
                                               Readable("Isla")};
  const std::vector<UiListRow> rows = WorldRows(worlds);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].label, "Mundo 1");
  EXPECT_EQ(rows[1].label, "Mundo 1 (Mundo 1 (2))");
  EXPECT_EQ(rows[2].label, "Isla");
  for (const UiListRow& r : rows) EXPECT_TRUE(r.enabled);
}

// The note "calculada a partir del texto" appears when the typed text is not exactly the seed's
// decimal form. That is why "  12345 " carries it although it parses as 12345, while "42" does
// not.
TEST(NewWorldForm, SeedPreviewsAndDifficultyLabels) {
  EXPECT_EQ(SeedPreview(""), "Semilla: al azar");
  EXPECT_EQ(SeedPreview(" \t "), "Semilla: al azar");
  EXPECT_EQ(SeedPreview("42"), "Semilla: 42");
  EXPECT_EQ(SeedPreview("  12345 "), "Semilla: 12345, calculada a partir del texto");
  // This is 2^32 - 1, the largest seed that fits in 32 bits. The value one higher, checked below,
  // must not be echoed as if it were the seed.
  EXPECT_EQ(SeedPreview("4294967295"), "Semilla: 4294967295");
  // FNV-1a of the bytes, worked by hand for "abc".
  uint32_t h = 0x811c9dc5u;
  // The byte is mixed in before the multiplication, and the product wraps modulo 2^32 as the hash
  // requires. The cast keeps a char above 127 from being sign-extended.
  for (const char c : std::string("abc")) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  EXPECT_EQ(SeedPreview("abc"), "Semilla: " + std::to_string(h) + ", calculada a partir del texto");
  EXPECT_NE(SeedPreview("4294967296"), "Semilla: 4294967296");

  const char* labels[] = {"Pacífico", "Normal", "Medio", "Difícil", "Hardcore"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DifficultyLabel(i), std::string("Dificultad mínima: ") + labels[i]);
  // An index outside the five levels gives the label of level 0.
  EXPECT_EQ(DifficultyLabel(9), "Dificultad mínima: Pacífico");
  // Level 0 has an empty key, the same value a world made without touching the option stores as
  // its minDifficulty.
  EXPECT_STREQ(MinDifficultyKey(0), "");
  EXPECT_STREQ(MinDifficultyKey(4), "hardcore");
}

TEST(WorldsLayout, ColumnsAndRowsFollowTheScreen) {
  // The arguments are line height, width and height. The two columns and their gap take 540 + 40 +
  // 380 = 960, so the left edge is at 160. The action centre is 40 + 380 / 2 = 230 past the list,
  // at 930. The height leaves 484 / 60, which is 8 full rows.
  const WorldsLayout l = LayoutWorldsScreen(18, 1280, 720);
  EXPECT_FLOAT_EQ(l.headingTop, 36);
  EXPECT_FLOAT_EQ(l.listTop, 36 + 18 + 120);
  EXPECT_FLOAT_EQ(l.columnWidth, 540);
  EXPECT_FLOAT_EQ(l.columnLeft, (1280 - 540 - 40 - 380) / 2.0f);
  EXPECT_FLOAT_EQ(l.actionCentre, l.columnLeft + 540 + 230);
  EXPECT_EQ(l.visibleRows, 8u);  // trunc((720 - 18 - 174 - 44) / 60)
  // With the heading at 20, the same sum would leave 300 - 18 - 158 - 44 = 80, a single row of 60.
  // The expected 3 is therefore a lower limit, not a result of the division.
  const WorldsLayout small = LayoutWorldsScreen(18, 800, 300);
  EXPECT_FLOAT_EQ(small.columnWidth, 380);
  EXPECT_FLOAT_EQ(small.headingTop, 20);
  EXPECT_EQ(small.visibleRows, 3u);
}

// A saves folder of the test's own, with the desktop trash beside it.
class WorldsScreenTest : public ::testing::Test {
 protected:
  // Temporary directory that holds both the saves folder and the trash; TearDown removes the whole
  // tree.
  std::string root;
  std::string saves;
  // The saves folder in the form the screen takes, wide and with a backslash. Results come back in
  // that form too, so tests pass them through NativePath before comparing them with saves.
  std::wstring wideSaves;
  WorldsScreen screen;
  // Used for updating and for drawing alike, so a pointer position worked out from it lands on the
  // row that is drawn there.
  WorldsLayout layout = LayoutWorldsScreen(18, 1280, 720);
  std::string savedData;
  // Tells a variable that was unset from one that was set, so TearDown can put back either state.
  bool hadData = false;

  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/gh_worlds_XXXXXX";
    root = mkdtemp(pattern);
    saves = root + "/saves";
    ::mkdir(saves.c_str(), 0755);
    wideSaves = Utf8ToWide(root) + L"\\saves";
    if (const char* d = std::getenv("XDG_DATA_HOME")) {
      // Copied at once, because the setenv below may invalidate the pointer getenv returned.
      savedData = d;
      hadData = true;
    }
    // Points the desktop trash into root, so deleting a world in a test does not touch the user's
    // own trash.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  }
  void TearDown() override {
    if (hadData) {
      setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::string error;
    RemoveDirectoryTree(root, error);
  }
  bool Exists(const std::string& path) const {
    // lstat does not follow links, so a symlink counts as existing even if its target is gone.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }
  // Pretends the mouse rests in a corner; returns whether the screen ended.
  bool Frame(UiInput in, const std::wstring& typed = L"") {
    // A coordinate left at 0 becomes 1, so frames that only press keys all report the same resting
    // pointer and none of them looks like a mouse move.
    in.mouseX = in.mouseX == 0 ? 1 : in.mouseX;
    in.mouseY = in.mouseY == 0 ? 1 : in.mouseY;
    return UpdateWorldsScreen(screen, in, typed, layout, 0.016f, result);
  }
  // Takes a pointer to one of UiInput's flags and returns a frame's input with just that flag set.
  UiInput Key(bool UiInput::*key) {
    UiInput in;
    in.*key = true;
    return in;
  }
  // Through the form: "Crear mundo nuevo", a name, Enter twice, then
  // "Crear y jugar".
  bool CreateThroughTheForm(const std::wstring& name, const std::wstring& seed = L"") {
    // Set by hand because a screen opened with worlds starts on the list, where Enter would open a
    // world instead.
    screen.focus = 1;
    screen.actionList.SetSelection(kWorldCreate);
    Frame(Key(&UiInput::confirm));
    EXPECT_EQ(screen.page, kWorldsFormPage);
    // One backspace for each byte of the suggested name. The suggestions are plain ASCII, so bytes
    // and characters agree, and the new name replaces the old text instead of following it.
    std::wstring erase(screen.form.name.text.size(), L'\b');
    Frame(UiInput(), erase + name);
    Frame(Key(&UiInput::confirm));
    Frame(UiInput(), seed);
    Frame(Key(&UiInput::confirm));
    // Field 0 is the name, 1 the seed and 2 the options list, whose first row creates the world.
    // The last Enter therefore ends the screen, and its return value says whether it did.
    EXPECT_EQ(screen.form.field, 2);
    return Frame(Key(&UiInput::confirm));
  }
  // Filled by Frame. It belongs to the fixture and not to the screen, so it outlives the reset to
  // a fresh WorldsScreen.
  WorldsScreenResult result;
};

TEST_F(WorldsScreenTest, WithoutWorldsTheActionsHaveTheFocus) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  EXPECT_TRUE(screen.worlds.empty());
  EXPECT_EQ(screen.focus, 1);
  EXPECT_FALSE(screen.actionList.rows[kWorldDelete].enabled);
  // Tab has nowhere to go while the list is empty, so the focus must stay on the actions.
  Frame(Key(&UiInput::tab));
  EXPECT_EQ(screen.focus, 1);
  EXPECT_EQ(screen.form.name.text, "Mundo 1");

  UiBatch batch;
  test::UseBlankFont(batch);
  GlyphFont font;
  DrawWorldsScreen(screen, batch, font, layout);
  EXPECT_NE(FindText(TextsOf(batch), "Aún no hay mundos: crea el primero"), nullptr);
  EXPECT_NE(FindText(TextsOf(batch), "Tu primera aventura empieza aquí"), nullptr);
}

TEST_F(WorldsScreenTest, AWorldCreatedTwiceGetsASecondFolderAndBothParse) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  // The spaces around the seed are deliberate: the file must keep the text as typed while the
  // number is parsed from it.
  ASSERT_TRUE(CreateThroughTheForm(L"Mundo", L"  12345 "));
  EXPECT_EQ(result.exit, ScreenExit::Chosen);
  EXPECT_EQ(NativePath(result.worldFolder), saves + "/Mundo");
  WorldInfo info;
  std::string error;
  ASSERT_EQ(ReadWorldInfo(result.worldFolder, info, error), LoadResult::Loaded) << error;
  EXPECT_EQ(info.name, "Mundo");
  EXPECT_EQ(info.seed, 12345u);
  EXPECT_EQ(info.seedText, "  12345 ");
  EXPECT_EQ(info.generatorVersion, kCurrentGeneratorVersion);
  EXPECT_FALSE(info.creative);
  EXPECT_EQ(info.minDifficulty, "");

  // The previous screen has ended. A fresh one shows that the list is read back from disk and not
  // remembered.
  screen = WorldsScreen();
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ASSERT_EQ(screen.worlds.size(), 1u);
  EXPECT_EQ(screen.focus, 0);
  // The previews say where the second one goes before it is made.
  Frame(Key(&UiInput::tab));
  screen.actionList.SetSelection(kWorldCreate);
  Frame(Key(&UiInput::confirm));
  // The name is typed but not confirmed, so the previews can be checked and the form left without
  // creating anything.
  Frame(UiInput(), std::wstring(screen.form.name.text.size(), L'\b') + L"Mundo");
  screen.form.UpdatePreviews(wideSaves);
  EXPECT_EQ(screen.form.pathLine, "Se guardará en saves/Mundo (2)");
  EXPECT_EQ(screen.form.seedLine, "Semilla: al azar");
  Frame(Key(&UiInput::back));
  EXPECT_EQ(screen.page, kWorldsListPage);
  ASSERT_TRUE(CreateThroughTheForm(L"Mundo"));
  EXPECT_EQ(NativePath(result.worldFolder), saves + "/Mundo (2)");
  ASSERT_EQ(ReadWorldInfo(result.worldFolder, info, error), LoadResult::Loaded) << error;
  // The stored name follows the folder, so the two worlds can be told apart in the list without a
  // folder in parentheses.
  EXPECT_EQ(info.name, "Mundo (2)");

  screen = WorldsScreen();
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  std::vector<std::string> labels;
  for (const UiListRow& row : screen.worldList.rows) labels.push_back(row.label);
  // Sorted so that the test does not depend on the order in which the screen lists the worlds.
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"Mundo", "Mundo (2)"}));
  EXPECT_EQ(HeadingOf(screen).subtitle, "2 mundos guardados");
}

TEST_F(WorldsScreenTest, ModeAndDifficultyCycleAndBlankNamesTakeTheDefault) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ::mkdir((saves + "/Mundo 1").c_str(), 0755);
  ::mkdir((saves + "/Mundo 2").c_str(), 0755);
  ::mkdir((saves + "/Mundo 4").c_str(), 0755);
  // Folders 1, 2 and 4 are taken and 3 is only a file, so the first free number is 3.
  std::ofstream(saves + "/Mundo 3") << "un archivo no ocupa el nombre";
  EXPECT_EQ(DefaultWorldName(wideSaves), "Mundo 3");

  screen.actionList.SetSelection(kWorldCreate);
  Frame(Key(&UiInput::confirm));
  // Three spaces count as a blank name, which makes the form use the default name, not the spaces.
  Frame(UiInput(), std::wstring(screen.form.name.text.size(), L'\b') + L"   ");
  Frame(Key(&UiInput::tab));
  Frame(Key(&UiInput::tab));
  ASSERT_EQ(screen.form.field, 2);
  Frame(Key(&UiInput::down));
  // On the mode row Enter switches the value and stays in the form; only the first row creates the
  // world.
  Frame(Key(&UiInput::confirm));
  EXPECT_EQ(screen.form.optionsList.rows[1].label, "Modo: creativo");
  EXPECT_EQ(screen.form.optionsList.rows[1].detail, "Fabricas sin materiales ni estación");
  Frame(Key(&UiInput::down));
  // Eight presses starting from "Pacífico" go once round the five levels and three further, since
  // 8 mod 5 = 3. They end on "Difícil", which is saved below as "hard".
  const char* cycle[] = {"Normal", "Medio", "Difícil", "Hardcore", "Pacífico", "Normal", "Medio", "Difícil"};
  for (const char* name : cycle) {
    Frame(Key(&UiInput::confirm));
    EXPECT_EQ(screen.form.optionsList.rows[2].label, std::string("Dificultad mínima: ") + name);
  }
  EXPECT_EQ(screen.form.optionsList.rows[2].detail, "Los personajes más suaves juegan aquí con ésta");
  screen.form.UpdatePreviews(wideSaves);
  EXPECT_EQ(screen.form.pathLine, "Se guardará en saves/Mundo 3 (2)");
  // Enter acts on the selected row, so the selection has to return to "Crear y jugar" before the
  // world can be made.
  screen.form.optionsList.SetSelection(0);
  ASSERT_TRUE(Frame(Key(&UiInput::confirm)));
  WorldInfo info;
  std::string error;
  ASSERT_EQ(ReadWorldInfo(result.worldFolder, info, error), LoadResult::Loaded) << error;
  // The file "Mundo 3" leaves the name free but not the folder: the world
  // goes beside it, and its name follows its folder.
  EXPECT_EQ(info.name, "Mundo 3 (2)");
  EXPECT_EQ(NativePath(result.worldFolder), saves + "/Mundo 3 (2)");
  EXPECT_TRUE(info.creative);
  EXPECT_EQ(info.minDifficulty, "hard");
  EXPECT_EQ(info.seedText, "");
}

TEST_F(WorldsScreenTest, DefaultNamesTakeTheFirstFreeFolder) {
  EXPECT_EQ(DefaultWorldName(wideSaves), "Mundo 1");
  // Uses up the whole numbered range, so the search has to fall back to "Mundo nuevo". That
  // fallback is returned even when its folder exists, and a gap that opens at 500 is preferred to
  // it again.
  for (int n = 1; n <= 999; ++n) ::mkdir((saves + "/Mundo " + std::to_string(n)).c_str(), 0755);
  EXPECT_EQ(DefaultWorldName(wideSaves), "Mundo nuevo");
  ::mkdir((saves + "/Mundo nuevo").c_str(), 0755);
  EXPECT_EQ(DefaultWorldName(wideSaves), "Mundo nuevo");
  ::rmdir((saves + "/Mundo 500").c_str());
  EXPECT_EQ(DefaultWorldName(wideSaves), "Mundo 500");
}

// Where the form puts its texts, as the batch records them (line height 18).
TEST_F(WorldsScreenTest, TheFormDrawsItsFieldsPreviewsAndOptionsInPlace) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  screen.actionList.SetSelection(kWorldCreate);
  Frame(Key(&UiInput::confirm));
  ASSERT_EQ(screen.page, kWorldsFormPage);
  Frame(UiInput(), std::wstring(screen.form.name.text.size(), L'\b') + L"Isla");
  Frame(Key(&UiInput::confirm));
  Frame(UiInput(), L"abc");
  UiBatch batch;
  test::UseBlankFont(batch);
  GlyphFont font;
  DrawWorldsScreen(screen, batch, font, layout);
  const auto texts = TextsOf(batch);
  EXPECT_EQ(HeadingOf(screen).title, "Mundo nuevo");
  EXPECT_NE(FindText(texts, "Nombre, semilla y modo de juego"), nullptr);
  uint32_t abc = 0;
  // The expected number comes from the parser itself, so this test checks where the line stands
  // and how it reads, not the hash.
  ASSERT_TRUE(ParseSeedText("abc", abc));
  const test::DrawnText* seedLine =
      FindText(texts, "Semilla: " + std::to_string(abc) + ", calculada a partir del texto");
  ASSERT_NE(seedLine, nullptr);
  EXPECT_FLOAT_EQ(seedLine->x, layout.columnLeft);
  EXPECT_FLOAT_EQ(seedLine->y, layout.listTop + 150);
  EXPECT_EQ(seedLine->colour, Rgba(200, 230, 200));
  const test::DrawnText* pathLine = FindText(texts, "Se guardará en saves/Isla");
  ASSERT_NE(pathLine, nullptr);
  // One line of 18 and a gap of 4 below the seed preview.
  EXPECT_FLOAT_EQ(pathLine->y, layout.listTop + 150 + 18 + 4);
  EXPECT_EQ(pathLine->colour, Rgba(180, 190, 200));
  for (const char* text :
       {"Crear y jugar", "Modo: supervivencia", "Fabricar gasta materiales", "Dificultad mínima: Pacífico",
        "Cada personaje juega con la suya", "Cancelar", "Tab: siguiente campo · Intro: seguir · Esc: volver"}) {
    EXPECT_NE(FindText(texts, text), nullptr) << text;
  }
  // The typing frames looked at the saves folder once per name typed; an
  // unchanged name keeps its preview even when the folder appears later.
  ::mkdir((saves + "/Isla").c_str(), 0755);
  screen.form.UpdatePreviews(wideSaves);
  EXPECT_EQ(screen.form.pathLine, "Se guardará en saves/Isla");
  // The Enter after the name moved the focus to the seed, so these keys turn "abc" into "ab" and
  // then "aba" while the name stays "Isla".
  Frame(UiInput(), L"\b");
  Frame(UiInput(), L"a");
  EXPECT_EQ(screen.form.name.text, "Isla");
  EXPECT_EQ(screen.form.seed.text, "aba");
}

TEST_F(WorldsScreenTest, TheEmptyListSaysSoInThePlaceOfTheFirstRow) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  UiBatch batch;
  test::UseBlankFont(batch);
  GlyphFont font;
  DrawWorldsScreen(screen, batch, font, layout);
  const auto texts = TextsOf(batch);
  const std::string empty = "Aún no hay mundos: crea el primero";
  const test::DrawnText* line = FindText(texts, empty);
  ASSERT_NE(line, nullptr);
  EXPECT_FLOAT_EQ(line->x, layout.columnLeft + (layout.columnWidth - batch.MeasureText(empty.c_str(), 1)) / 2);
  // Centres a line of 18 in a row 50 high, which puts it 16 below the top of the list.
  EXPECT_FLOAT_EQ(line->y, layout.listTop + (50 - 18) / 2.0f);
  EXPECT_EQ(line->colour, Rgba(210, 220, 230));
  EXPECT_NE(FindText(texts, "Intro: jugar · Supr: borrar · Tab: cambiar de columna · Esc: volver"), nullptr);
  EXPECT_NE(FindText(texts, "Crear mundo nuevo"), nullptr);
  EXPECT_NE(FindText(texts, "Volver"), nullptr);
}

TEST_F(WorldsScreenTest, ADeletedWorldGoesToTheTrashAndLeavesTheList) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ASSERT_TRUE(CreateThroughTheForm(L"Isla"));
  screen = WorldsScreen();
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ASSERT_TRUE(CreateThroughTheForm(L"Valle"));
  screen = WorldsScreen();
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ASSERT_EQ(screen.worlds.size(), 2u);
  screen.focus = 0;
  // The lower of the two rows, so that deleting it forces the selection to move up to row 0.
  const int32_t last = 1;
  screen.worldList.SetSelection(last);
  // Kept as a copy, because the entry leaves screen.worlds when it is deleted. Reading it from the
  // list also avoids assuming which world comes last.
  const std::string name = screen.worlds[last].DisplayName();
  // A frame without input lets the screen put the newly selected world's name on the delete
  // action.
  Frame(UiInput());
  EXPECT_EQ(screen.actionList.rows[kWorldDelete].label, "Borrar «" + name + "»");

  // Delete on the action column does nothing.
  screen.focus = 1;
  Frame(Key(&UiInput::deleteKey));
  EXPECT_EQ(screen.page, kWorldsListPage);
  screen.focus = 0;
  Frame(Key(&UiInput::deleteKey));
  ASSERT_EQ(screen.page, kWorldsDeletePage);
  EXPECT_EQ(screen.confirmList.selected, 0);
  UiBatch batch;
  test::UseBlankFont(batch);
  GlyphFont font;
  DrawWorldsScreen(screen, batch, font, layout);
  EXPECT_NE(FindText(TextsOf(batch), "¿Enviar «" + name + "» a la papelera de reciclaje?"), nullptr);
  EXPECT_NE(FindText(TextsOf(batch), "Si te arrepientes, lo recuperas desde la papelera."), nullptr);
  Frame(Key(&UiInput::back));
  EXPECT_EQ(screen.page, kWorldsListPage);

  Frame(Key(&UiInput::deleteKey));
  // The question opens on "Cancelar", so one step down is needed to reach the trash.
  Frame(Key(&UiInput::down));
  Frame(Key(&UiInput::confirm));
  EXPECT_EQ(screen.page, kWorldsListPage);
  EXPECT_EQ(screen.status, "«" + name + "» está en la papelera de reciclaje");
  ASSERT_EQ(screen.worlds.size(), 1u);
  EXPECT_EQ(screen.worldList.selected, 0);  // the new last row
  // The desktop trash keeps the moved folder under files and a matching .trashinfo record under
  // info; both have to be there for a file manager to restore it.
  EXPECT_TRUE(Exists(root + "/data/Trash/files/" + name + "/world.json"));
  EXPECT_TRUE(Exists(root + "/data/Trash/info/" + name + ".trashinfo"));
  EXPECT_FALSE(Exists(saves + "/" + name));

  // The last one: the list empties and the actions take the focus.
  Frame(Key(&UiInput::deleteKey));
  Frame(Key(&UiInput::down));
  Frame(Key(&UiInput::confirm));
  EXPECT_TRUE(screen.worlds.empty());
  EXPECT_EQ(screen.focus, 1);
}

// The question before the trash opens under a pointer resting where
// "Enviar a la papelera" is drawn (the second time it opens, after the
// pointer stood elsewhere on it): "Cancelar" stays chosen, Enter keeps the
// world, and only a real move chooses the trash.
TEST_F(WorldsScreenTest, TheTrashQuestionOpensWithCancelUnderARestingPointer) {
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ASSERT_TRUE(CreateThroughTheForm(L"Isla"));
  screen = WorldsScreen();
  OpenWorldsScreen(screen, wideSaves, "Elige un mundo");
  ASSERT_EQ(screen.worlds.size(), 1u);
  screen.focus = 0;
  Frame(Key(&UiInput::deleteKey));
  ASSERT_EQ(screen.page, kWorldsDeletePage);
  Frame(UiInput());
  Frame(Key(&UiInput::back));
  ASSERT_EQ(screen.page, kWorldsListPage);

  UiInput resting;
  resting.mouseX = layout.width / 2;
  // The list of answers starts 110 below listTop. One row pitch leads to the second answer, and 25
  // is the middle of a row 50 high.
  resting.mouseY = layout.listTop + 110 + UiList::kRowPitch + 25;  // "Enviar a la papelera"
  UiInput del = resting;
  del.deleteKey = true;
  Frame(del);
  ASSERT_EQ(screen.page, kWorldsDeletePage);
  Frame(resting);
  EXPECT_EQ(screen.confirmList.selected, 0);
  UiInput enter = resting;
  enter.confirm = true;
  Frame(enter);
  EXPECT_EQ(screen.page, kWorldsListPage);
  EXPECT_EQ(screen.worlds.size(), 1u);
  EXPECT_TRUE(Exists(saves + "/Isla/world.json"));

  // del was copied before the pointer moves, so the question opens under the same resting position
  // as before.
  Frame(del);
  Frame(resting);
  // One pixel is enough to count as a move.
  resting.mouseX += 1;
  Frame(resting);
  EXPECT_EQ(screen.confirmList.selected, 1) << "a real move still chooses";
}

TEST_F(WorldsScreenTest, OnlyAWorldFolderOfTheSavesFolderGoes) {
  SavedWorldEntry linked = Readable("Enlace");
  const std::string elsewhere = root + "/fuera";
  ::mkdir(elsewhere.c_str(), 0755);
  std::ofstream(elsewhere + "/world.json") << "{}";
  // The link's target holds a world.json, so the link itself is the only reason left to refuse it.
  // The check after the call makes sure that the target was not emptied through the link.
  ASSERT_EQ(::symlink(elsewhere.c_str(), (saves + "/Enlace").c_str()), 0);
  linked.path = wideSaves + L"\\Enlace";
  std::string error;
  EXPECT_FALSE(TrashSavedWorld(linked, wideSaves, error));
  EXPECT_EQ(error, "es un enlace, no la carpeta de un mundo");
  EXPECT_TRUE(Exists(elsewhere + "/world.json"));

  SavedWorldEntry outside = Readable("fuera");
  // This folder also has a world.json but lies beside saves, so only its place rules it out.
  outside.path = Utf8ToWide(elsewhere);
  EXPECT_FALSE(TrashSavedWorld(outside, wideSaves, error));
  EXPECT_EQ(error, "no está en la carpeta saves");

  SavedWorldEntry empty = Readable("Vacío");
  ::mkdir((saves + "/Vacío").c_str(), 0755);
  // The reverse case: inside saves, but with no world.json to show that it is a world.
  empty.path = wideSaves + L"\\Vacío";
  EXPECT_FALSE(TrashSavedWorld(empty, wideSaves, error));
  EXPECT_EQ(error, "no es la carpeta de un mundo");
  EXPECT_TRUE(Exists(saves + "/Vacío"));
}

// A world whose world.json is gone or is a folder stays in the list as
// damaged, saying which.
TEST_F(WorldsScreenTest, AWorldWithoutItsWorldJsonStaysListedAsDamaged) {
  ::mkdir((saves + "/SinFicha").c_str(), 0755);
  ::mkdir((saves + "/SinFicha/regions").c_str(), 0755);
  ::mkdir((saves + "/Carpeta").c_str(), 0755);
  ::mkdir((saves + "/Carpeta/world.json").c_str(), 0755);
  ::mkdir((saves + "/NoEsUnMundo").c_str(), 0755);
  OpenWorldsScreen(screen, wideSaves, "Mundo para la LAN");
  // "SinFicha" is recognised by its regions folder and "Carpeta" by having something called
  // world.json. "NoEsUnMundo" has neither and is left out.
  ASSERT_EQ(screen.worlds.size(), 2u);
  for (const UiListRow& row : screen.worldList.rows) {
    if (row.label == "SinFicha") {
      EXPECT_EQ(row.detail, "Dañado: no se puede abrir (falta world.json)");
    } else {
      EXPECT_EQ(row.label, "Carpeta");
      EXPECT_EQ(row.detail,
                "Dañado: no se puede abrir (world.json no es un archivo (una carpeta u otra cosa ocupa su sitio))");
    }
  }
}

TEST_F(WorldsScreenTest, ADamagedWorldStaysListedAndSaysWhyItDoesNotOpen) {
  ::mkdir((saves + "/Roto").c_str(), 0755);
  // JSON cut off in the middle of a value, so the file exists but cannot be parsed.
  std::ofstream(saves + "/Roto/world.json") << "{\"name\": ";
  OpenWorldsScreen(screen, wideSaves, "Mundo para la LAN");
  ASSERT_EQ(screen.worlds.size(), 1u);
  EXPECT_EQ(screen.worldList.rows[0].label, "Roto");
  const std::string& detail = screen.worldList.rows[0].detail;
  // Only the start is compared, so the wording of the parser's reason is free to change.
  EXPECT_EQ(detail.rfind("Dañado: no se puede abrir (", 0), 0u) << detail;  // with the reason
  EXPECT_EQ(detail.find(saves), std::string::npos) << detail;               // but not the path
  screen.focus = 0;
  // Enter on a damaged world must not end the screen; the reason goes to the status line instead.
  EXPECT_FALSE(Frame(Key(&UiInput::confirm)));
  EXPECT_EQ(screen.status.rfind("Ese mundo no se puede abrir: ", 0), 0u) << screen.status;
  EXPECT_GT(screen.statusTimer, 5.9f);
  UiBatch batch;
  test::UseBlankFont(batch);
  GlyphFont font;
  DrawWorldsScreen(screen, batch, font, layout);
  EXPECT_EQ(HeadingOf(screen).title, "Mundo para la LAN");
  const auto texts = TextsOf(batch);
  EXPECT_NE(FindText(texts, "1 mundo guardado"), nullptr);
  const test::DrawnText* status = FindText(texts, screen.status);
  ASSERT_NE(status, nullptr);
  // The status is right-aligned: its x plus its measured width leaves a margin of 24 at the
  // screen's edge.
  EXPECT_FLOAT_EQ(status->x + batch.MeasureText(screen.status.c_str(), 1) + 24, layout.width);
  EXPECT_GT(status->y, layout.height / 2);
  EXPECT_TRUE(Frame(Key(&UiInput::back)));
  EXPECT_EQ(result.exit, ScreenExit::Back);
}

}  // namespace
}  // namespace game
