/*
 * Checks the translation of the game's Spanish texts into English, from single words to whole data
 * files. Language files are written under mods/lang/en, LoadLanguage reads them into the one
 * process-wide TranslationTable, and Tr, TrC, TrFormat and TranslateKey then answer from it. That
 * order matters: a file written after loading has no effect until the next load. Since the table
 * is shared, each test that fills it starts from a fresh one and leaves a default one behind. The
 * tests of the shipped files use the real mods folder of the source tree.
 */
#include "core/translation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/files.h"
#include "core/json.h"
#include "core/paths.h"

namespace fs = std::filesystem;

namespace {

using game::TranslationTable;

std::wstring Wide(const std::string& s) { return game::Utf8ToWide(s.data(), s.size()); }

// A fresh mods folder with language files, and the process-wide table reset
// to English with those files loaded.
class TranslationTest : public ::testing::Test {
 protected:
  // The table starts in English but empty; a test sees its own files only after it calls Load.
  void SetUp() override {
    char tmpl[] = "/tmp/gh_tr_XXXXXX";
    root_ = mkdtemp(tmpl);
    fs::create_directories(root_ / "mods" / "lang" / "en");
    Reset(1);
  }
  void TearDown() override {
    // Back to Spanish, so later tests in the same process do not inherit this test's texts.
    Reset(0);
    fs::remove_all(root_);
  }
  void Reset(uint8_t english) {
    TranslationTable& t = TranslationTable::Instance();
    // Assigning a default table over the shared one drops entries, cache and recorded shapes at
    // once, while its address stays valid for code that holds a reference.
    t = TranslationTable();
    t.english = english;
    t.overlayEnglish = 0;
    t.modsFolder = Wide((root_ / "mods").string());
  }
  void WriteLang(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "mods" / "lang" / "en" / name, std::ios::binary) << text;
  }
  // Problems do not mean an empty table: the files that could be read are loaded all the same.
  std::vector<std::string> Load() {
    std::vector<std::string> problems;
    game::LoadLanguage(TranslationTable::Instance(), problems);
    return problems;
  }
  std::string ReadMissing() {
    std::ifstream f(root_ / "missing.txt", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  fs::path root_;
};

TEST_F(TranslationTest, SpanishPassesUnchangedAndLoadsNothing) {
  WriteLang("ui.json", R"({"strings":{"Jugar":"Play"}})");
  // The language file exists by now, so the empty table below is due to the language and not to a
  // lack of files.
  Reset(0);
  Load();
  EXPECT_TRUE(TranslationTable::Instance().exact.empty());
  EXPECT_EQ(game::Tr("Jugar"), "Jugar");
  const char* text = "Jugar";
  // Compares the addresses, not the letters: untranslated text must come back as the caller's own
  // pointer.
  EXPECT_EQ(game::TrC(text), text);
}

TEST_F(TranslationTest, TranslatesByTable) {
  WriteLang("a.json", R"({"strings":{
    "Jugar":"Play",
    "Espada":"Sword",
    "Nivel {0}":"Level {0}",
    "{0} de {1}":"{1} {0}",
    "Cofre de {0}":"{0} chest",
    "Daño: {0}":"Damage: {0}",
    "Madera":"Wood",
    "{1} contra {0}":"{0} versus {1}",
    "Tiene {0} y {1}":"Has {2}{0}",
    "@mueble:{0} de {1}":"{0} made of {1}"
  }})");
  // Gaps are filled by number, not by place: in "B contra A" the key "{1} contra {0}" makes B gap
  // 1 and A gap 0, and "{0} versus {1}" gives "A versus B". "Silla de Madera" fits "{0} de {1}";
  // Madera becomes Wood, Silla has no entry and stays, and the swapped gaps give "Wood Silla".
  ASSERT_TRUE(Load().empty());
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Jugar", "Play"},
      {"Nivel 7", "Level 7"},
      {"Nivel ", "Nivel "},               // the last gap may not be empty
      {"Cofre de roble", "roble chest"},  // the longer pattern wins
      {"Silla de Madera", "Wood Silla"},  // gaps are translated too
      {"Daño: 1,5", "Damage: 1.5"},       // decimal comma of a number gap
      {"Espada · Nivel 3", "Sword · Level 3"},
      {"Espada: Nivel 3", "Sword: Level 3"},
      {"  Espada  ", "  Sword  "},  // two spaces split too; the spaces stay
      {"Jugar\nEspada\n", "Play\nSword\n"},
      {"1234", "1234"},
      {"--", "--"},
      {"B contra A", "A versus B"},
      {"Tiene x y z", "Has x"},  // a number the key does not use gives nothing
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game::Tr(c.in), c.out) << c.in;
}

TEST_F(TranslationTest, SeparatorPiecesKeepTheirSpaces) {
  WriteLang("a.json", R"({"strings":{"Espada":"Sword","Escudo":"Shield"}})");
  Load();
  EXPECT_EQ(game::Tr("Espada,  Escudo"), "Sword,  Shield");
  EXPECT_EQ(game::Tr("Espada - x"), "Sword - x");
  // No piece has an entry, so the whole text stays as it was.
  EXPECT_EQ(game::Tr("x - y"), "x - y");
}

TEST_F(TranslationTest, PatternKeysThatAreExact) {
  // A key becomes a pattern only with well-formed number gaps and some words around them. Here
  // there is no text between the gaps, just punctuation, a gap that is not a number, or a brace
  // left open, so each one is kept as an exact text.
  WriteLang("a.json", R"({"strings":{"{0}{1}":"A","{0}: {1}":"B","{x}":"C","{}":"D","Oro {1":"E"}})");
  Load();
  TranslationTable& t = TranslationTable::Instance();
  EXPECT_TRUE(t.patterns.empty());
  for (const char* k : {"{0}{1}", "{0}: {1}", "{x}", "{}", "Oro {1"}) EXPECT_EQ(t.exact.count(k), 1u) << k;
  EXPECT_EQ(game::Tr("{0}: {1}"), "B");
  // As a pattern, "{0}: {1}" would match nearly any text with a colon and turn this into "B".
  EXPECT_EQ(game::Tr("1: 2"), "1: 2");
}

TEST_F(TranslationTest, LaterFileWinsAndBadFilesAreReported) {
  WriteLang("a.json", R"({"strings":{"Jugar":"Play","Salir":"Quit"}})");
  // An empty key, an empty translation and a value that is not a string are passed over without a
  // report; the good entry beside them still counts and replaces the one from a.json.
  WriteLang("b.json", R"({"strings":{"Jugar":"Start","":"x","Vacio":"","Num":3}})");
  WriteLang("c.json", "{\"strings\":{\n\"Hola\":\"Hi\",\n\"Adios\" \"Bye\"\n}}");
  WriteLang("d.json", R"({"other":{"Hola":"Hi"}})");
  WriteLang("notes.txt", R"({"strings":{"Hola":"Hi"}})");
  std::vector<std::string> problems = Load();
  ASSERT_EQ(problems.size(), 1u);
  // Named as the system opens it.
  const std::string path = (root_ / "mods" / "lang" / "en" / "c.json").string();
  EXPECT_EQ(problems[0], "lang/en: " + path + " línea 3: se esperaba ':' tras la clave");
  EXPECT_EQ(game::Tr("Jugar"), "Start");
  EXPECT_EQ(game::Tr("Salir"), "Quit");
  // Three files offer "Hola", and none may count: c.json is broken, so even its entries before the
  // error are dropped, d.json has no "strings", and notes.txt is not a .json file.
  EXPECT_EQ(game::Tr("Hola"), "Hola");
  EXPECT_EQ(TranslationTable::Instance().exact.count("Vacio"), 0u);
}

TEST_F(TranslationTest, TranslateKey) {
  std::string_view args[] = {"Silla", "roble"};
  // Nothing is loaded yet, so the key itself is the text: the context up to the colon is dropped
  // and the gaps are filled.
  EXPECT_EQ(game::TranslateKey("@mueble:{0} de {1}", args, 2), "Silla de roble");
  // Without a colon there is no context to remove, and just the "@" goes.
  EXPECT_EQ(game::TranslateKey("@mueble", args, 2), "mueble");
  // There are two arguments, numbered 0 and 1, so {2} gives nothing.
  EXPECT_EQ(game::TranslateKey("{0}{2}{1}", args, 2), "Sillaroble");
  EXPECT_EQ(game::TranslateKey("", args, 2), "");
  // Gaps that are not numbers or not closed are copied as they stand.
  EXPECT_EQ(game::TranslateKey("{a}{0", args, 2), "{a}{0");
  WriteLang("a.json", R"({"strings":{"@mueble:{0} de {1}":"{1} {0}"}})");
  Load();
  // The lookup uses the key with its context, so "@mueble:{0} de {1}" can have another translation
  // than "{0} de {1}".
  EXPECT_EQ(game::TranslateKey("@mueble:{0} de {1}", args, 2), "roble Silla");
}

// A line the table made is drawn as it is: a name put in by the player stays
// as typed when the drawing translates the finished line again.
TEST_F(TranslationTest, AFinishedLineIsNotTranslatedAgain) {
  WriteLang("a.json", R"({"strings":{"Madera":"Wood","Activo: {0} · Cambiar":"Active: {0} · Change"}})");
  ASSERT_TRUE(Load().empty());
  // TrFormat translates the key but puts the argument in as given: "Madera" stays although the
  // table knows it.
  const std::string line = game::TrFormat("Activo: {0} · Cambiar", {"Madera"});
  EXPECT_EQ(line, "Active: Madera · Change");
  // The line still holds "Madera" between a separator and a colon, where it would be translated as
  // a piece. It stays because the table remembers the lines it has made.
  EXPECT_EQ(game::Tr(line), line);
  EXPECT_STREQ(game::TrC(line.c_str()), line.c_str());
  // Unfinished text still has its pieces translated.
  EXPECT_EQ(game::Tr("Activo: Madera · Cambiar"), "Active: Wood · Change");
}

TEST_F(TranslationTest, TrCKeepsPointersAndSkipsUnchangedNumberShapes) {
  WriteLang("a.json", R"({"strings":{"Jugar":"Play"}})");
  Load();
  TranslationTable& t = TranslationTable::Instance();
  const char* a = game::TrC("Jugar");
  EXPECT_STREQ(a, "Play");
  // Adds 299 different texts to make the cache grow; a container that moved its strings would
  // leave the pointer a dangling.
  for (int i = 1; i < 300; ++i) game::TrC(std::string(static_cast<size_t>(i), 'q').c_str());
  EXPECT_EQ(game::TrC("Jugar"), a);  // same storage after the cache grew
  // Pointers from TrC point into this cache, so a is not used after this.
  t.cache.clear();
  std::string first = "Nivel 12 de 30";
  game::TrC(first.c_str());
  size_t cached = t.cache.size();
  std::string other = "Nivel 13 de 31";
  // Digits are replaced by "#" for the lookup of unchanged texts: "Nivel 12 de 30" left "Nivel #
  // de #" behind, so this text skips the table and the caller's pointer comes back. A counter that
  // changes each frame therefore does not fill the cache.
  EXPECT_EQ(game::TrC(other.c_str()), other.c_str());  // same shape: not looked up, not stored
  EXPECT_EQ(t.cache.size(), cached);
  EXPECT_EQ(t.unchangedShapes.count("Nivel # de #"), 1u);
  EXPECT_EQ(game::TrC(nullptr), nullptr);
  // While the count is above zero, Tr and TrC pass text through even if it has a translation. Each
  // increase needs its own ReleaseUse, which takes one off.
  ++t.suspendCount;
  const char* s = "Jugar";
  EXPECT_EQ(game::TrC(s), s);
  EXPECT_EQ(game::Tr("Jugar"), "Jugar");
  TranslationTable::ReleaseUse();
  EXPECT_EQ(game::Tr("Jugar"), "Play");
}

TEST_F(TranslationTest, RecordsMissingTexts) {
  TranslationTable& t = TranslationTable::Instance();
  WriteLang("a.json", R"({"strings":{"Espada":"Sword of the north"}})");
  Load();
  t.recordMisses = 1;
  t.missingFile = (root_ / "missing.txt").string();
  game::Tr("Abrir la puerta");
  // The same text again must not add a second line to the file.
  game::Tr("Abrir la puerta");
  game::Tr("abc");
  game::Tr("1234");
  game::Tr("Sword of the north");  // a translation itself
  game::Tr("the north.");          // stands inside a translation
  game::Tr("Uno de dos\ncosa");
  EXPECT_EQ(ReadMissing(), "[es] Abrir la puerta\n[??] abc\n[es] Uno de dos\n[es] Uno de dos|cosa\n");
}

// The English that ships in mods/lang/en loads without a problem and turns
// the interface's own texts, numbers and names into English.
TEST(ShippedLanguage, EnglishLoads) {
  TranslationTable& t = TranslationTable::Instance();
  // This test has no fixture, so it resets the shared table itself, here and again at its end.
  t = TranslationTable();
  t.english = 1;
  t.modsFolder = Wide(std::string(GH_SOURCE_DIR) + "/mods");
  std::vector<std::string> problems;
  game::LoadLanguage(t, problems);
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_GT(t.exact.size(), 10u);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Cargando modelos y criaturas", "Loading models and creatures"},
      {"Ana (Nv. 3)", "Ana (Lv. 3)"},
      {"Ana (Nv. 3, caído)", "Ana (Lv. 3, fallen)"},
      {"4 mundos · el último: Valle", "worlds: 4 · the latest: Valle"},
      {"Captura guardada: screenshots/captura_20250314_213005_123.bmp",
       "Screenshot saved: screenshots/captura_20250314_213005_123.bmp"},
      {"Glimmerholt · Cargando 40%", "Glimmerholt · Loading 40%"},
      // Screens and play: the menu, the loading counts, the map's line and
      // the inventory's statistics come out whole, numbers kept.
      {"Alfa 0.2.3.1 · motor vóxel propio", "Alpha 0.2.3.1 · our own voxel engine"},
      {"34 de 137 columnas", "columns: 34 of 137"},
      {"Tú: -536, -584   ·   N arriba   ·   cursor: -343, -475", "You: -536, -584   ·   N up   ·   cursor: -343, -475"},
      {"Armadura 0   Vida 40   Daño +0 %", "Armour 0   Health 40   Damage +0 %"},
      {"Salir al menú principal", "Leave to the main menu"},
      // A world's own name is the player's, never translated.
      {"Mundo 1", "Mundo 1"},
      // The trade panel's footer, and a save file of a newer game.
      {"Cada clic compra uno", "Each click buys one"},
      {"Cada clic pone o quita la pila entera", "Each click puts up or takes down the whole stack"},
      {"/s/Valle/players.json: guardado con una versión más nueva del juego (formato 2); no se escribe encima",
       "/s/Valle/players.json: saved by a newer version of the game (format 2); it is not written over"},
      {"Ana.json: guardado con una versión más nueva del juego (formato 3)",
       "Ana.json: saved by a newer version of the game (format 3)"},
  };
  // Unlike the tests above, these rows depend on the shipped files: changing a translation there
  // means changing its row here.
  for (const Case& c : cases) EXPECT_EQ(game::Tr(c.in), c.out) << c.in;
  t = TranslationTable();
}

// The English tips replace the Spanish list whole, so both must hold the same
// number of tips or the loading screen would show a different set.
TEST(ShippedLanguage, EveryTipHasItsEnglish) {
  auto tips = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    data::JsonValue root;
    data::JsonError error;
    EXPECT_TRUE(data::ParseJson(text.str(), root, error)) << path;
    const data::JsonValue* list = root.Find("tips");
    // A missing list counts as 0 tips, which the lower limit below turns into a failure.
    return list != nullptr ? list->items.size() : size_t{0};
  };
  const std::string mods = std::string(GH_SOURCE_DIR) + "/mods";
  const size_t spanish = tips(mods + "/ui/tips.json");
  // Without this limit, two lists that both came back empty would compare as equal.
  EXPECT_GT(spanish, 20u);
  EXPECT_EQ(tips(mods + "/lang/en/ui/tips.json"), spanish);
}

// Start-up's language step, end to end: a data file read through the file
// layer comes back with its English texts.
TEST_F(TranslationTest, StartLanguageInstallsTheOverlay) {
  fs::create_directories(root_ / "mods" / "items");
  // A translated data file sits at the same relative path under lang/en as the file it covers:
  // items/a.json in both.
  fs::create_directories(root_ / "mods" / "lang" / "en" / "items");
  std::ofstream(root_ / "mods" / "items" / "a.json") << R"({"id":"pico","name":"Pico","power":3})";
  std::ofstream(root_ / "mods" / "lang" / "en" / "items" / "a.json") << R"({"name":"Pickaxe","power":9})";
  WriteLang("ui.json", R"({"strings":{"Jugar":"Play"}})");
  // Set but empty: misses are recorded in the table, but there is no file to write them to.
  setenv("GLIMMERHOLT_LANG_MISSING", "", 1);
  std::vector<std::string> problems;
  // The slashes at the end of the folder are stripped, whichever kind they are; modsFolder is
  // compared without them below.
  EXPECT_TRUE(game::StartLanguage("en", Wide((root_ / "mods").string()) + L"\\/", problems));
  unsetenv("GLIMMERHOLT_LANG_MISSING");
  TranslationTable& t = TranslationTable::Instance();
  EXPECT_EQ(t.modsFolder, Wide((root_ / "mods").string()));
  EXPECT_EQ(t.overlayEnglish, 1);
  EXPECT_EQ(t.recordMisses, 1);
  EXPECT_TRUE(t.missingFile.empty());
  EXPECT_EQ(game::Tr("Jugar"), "Play");
  std::string text;
  ASSERT_TRUE(game::ReadFileText(t.modsFolder + L"\\items\\a.json", text));
  // Only the name is taken from the English file: its power of 9 is ignored and the 3 stays, so a
  // translation cannot change the game's numbers. The joined object is written out anew, hence the
  // indentation.
  EXPECT_EQ(text, "{\n  \"id\": \"pico\",\n  \"name\": \"Pickaxe\",\n  \"power\": 3\n}\n");
  // The name from the English file is remembered as a finished translation, so drawing it does not
  // translate it again.
  EXPECT_TRUE(t.IsProduced("Pickaxe"));
  EXPECT_FALSE(game::StartLanguage("es", t.modsFolder, problems));
  // After the switch to Spanish the same read gives the file's own bytes, without the new layout.
  ASSERT_TRUE(game::ReadFileText(t.modsFolder + L"\\items\\a.json", text));
  EXPECT_EQ(text, R"({"id":"pico","name":"Pico","power":3})");
  // The overlay belongs to the file layer and not to the table, so resetting the table in TearDown
  // would not remove it.
  game::SetTextOverlay(nullptr);
}

TEST(TranslationWords, LooksSpanish) {
  struct Case {
    const char* text;
    bool spanish;
  } cases[] = {
      {"Año", true}, {"¿Qué?", true}, {"pingüino", false}, {"Casa DE campo", true}, {"Dead", false},
      {"MAS", true}, {"y", true},     {"", false},         {"hello world", false},  {"a1de2", true},
  };
  for (const Case& c : cases) EXPECT_EQ(game::LooksSpanish(c.text), c.spanish) << c.text;
}

TEST(TranslationWords, UsesEnglishUi) {
  const char* old = getenv("LANG");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
  // the variable.
  std::string saved = old ? old : "";
  EXPECT_TRUE(game::UsesEnglishUi("en"));
  EXPECT_FALSE(game::UsesEnglishUi("es"));
  // The setting is compared with its case, so "EN" does not count as English.
  EXPECT_FALSE(game::UsesEnglishUi("EN"));
  EXPECT_FALSE(game::UsesEnglishUi("fr"));
  setenv("LANG", "es_ES.UTF-8", 1);
  // "auto" and an empty setting both follow LANG. Spanish there gives Spanish, while "C", an empty
  // value and no value at all give English.
  EXPECT_FALSE(game::UsesEnglishUi("auto"));
  EXPECT_FALSE(game::UsesEnglishUi(""));
  setenv("LANG", "C", 1);
  EXPECT_TRUE(game::UsesEnglishUi("auto"));
  setenv("LANG", "", 1);
  EXPECT_TRUE(game::UsesEnglishUi("auto"));
  unsetenv("LANG");
  EXPECT_TRUE(game::UsesEnglishUi("auto"));
  // If LANG was not set at the start, the unsetenv above has already put that back.
  if (old) setenv("LANG", saved.c_str(), 1);
}

}  // namespace
