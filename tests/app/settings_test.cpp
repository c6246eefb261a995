/*
 * Checks user settings in two layers: JSON text turned into a UserSettings value and back, and the
 * settings file on disk being opened, saved or moved aside. The text tests feed strings through
 * Load and compare the return code, the exact list of Spanish warnings and the resulting fields,
 * so a reworded message fails here. The file tests work in a temporary folder and follow one
 * SettingsFile through open and save, because the damaged flag set by opening decides what saving
 * does. Fields such as keys, volumes and graphicsEffects are checked by index, so reordering those
 * arrays breaks expectations across several tests.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "core/json.h"

namespace game {
namespace {

using Problems = std::vector<std::string>;

// The result code separates two outcomes: 0 means the text was usable, even if single values were
// replaced with a warning, and 2 means the whole text was rejected and defaults are in force. The
// length is passed along with the pointer, so the empty string arrives as zero bytes.
int Load(const std::string& text, UserSettings& s, Problems& problems) {
  return LoadUserSettings(text.data(), text.size(), s, problems);
}

// Takes members without braces or a leading comma. V1("\"fov\": 49") gives {"formatVersion": 1,
// "fov": 49}, and an empty argument gives {"formatVersion": 1} with no dangling comma, which the
// parser would reject.
std::string V1(const std::string& members) {
  return "{\"formatVersion\": 1" + (members.empty() ? std::string() : ", " + members) + "}";
}

// Pins a sample of defaults that the later cases lean on. Key values are codes: 87 is W, the key
// that the move_back cases collide with, and 187 is the one written out as "Plus".
TEST(Settings, DefaultsMatchTheDesign) {
  const UserSettings s;
  EXPECT_EQ(s.viewDistance, 12);
  EXPECT_EQ(s.fov, 70);
  EXPECT_EQ(s.language, "auto");
  EXPECT_EQ(s.maxFps, 60);
  EXPECT_EQ(s.volumes[1], 0.65f);
  EXPECT_TRUE(s.graphicsEffects[7]);
  EXPECT_FALSE(s.graphicsEffects[8]);
  EXPECT_EQ(s.keys[0], 87);
  EXPECT_EQ(s.keys[33], 187);
  EXPECT_EQ(s.keys[41], 90);
}

// A file rejected as a whole must give code 2, exactly one warning and a full set of defaults,
// whatever the struct held before.
TEST(Settings, UnusableFiles) {
  struct Case {
    std::string text;
    std::string warning;
  };
  // The position in a parse error counts from 1. In {"formatVersion": 1,} the quoted name fills
  // columns 2 to 16, the comma is column 20 and the closing brace, where a key was expected, is
  // column 21. A version of 1e300 does not fit 32 bits and is reported as 4294967295, so it still
  // reads as newer and not as invalid.
  const Case cases[] = {
      {"{}", "settings.json: falta formatVersion o no es válido. Se usan las opciones por defecto"},
      {"[]", "settings.json: se esperaba un objeto {...}. Se usan las opciones por defecto"},
      {"{\"formatVersion\": 2}",
       "settings.json: es de una versión más nueva del juego (formato 2). Se usan las opciones "
       "por defecto"},
      {"{\"formatVersion\": 1e300}",
       "settings.json: es de una versión más nueva del juego (formato 4294967295). Se usan las "
       "opciones por defecto"},
      {"{\"formatVersion\": 1.5}",
       "settings.json: falta formatVersion o no es válido. Se usan las opciones por defecto"},
      {"{\"formatVersion\": 0}", "settings.json: falta formatVersion o no es válido. Se usan las opciones por defecto"},
      {"{\"formatVersion\": \"1\"}",
       "settings.json: falta formatVersion o no es válido. Se usan las opciones por defecto"},
      {"{\"formatVersion\": 1,}",
       "settings.json: línea 1, columna 21: se esperaba el nombre de una clave entre comillas. "
       "Se usan las opciones por defecto"},
      {"",
       "settings.json: línea 1, columna 1: fin de archivo inesperado. Se usan las opciones por "
       "defecto"},
  };
  for (const Case& c : cases) {
    UserSettings s;
    // A value other than the default 12, so the check at the end of the loop proves that a
    // rejected load resets the struct and does not merely leave it alone.
    s.viewDistance = 3;
    Problems problems;
    EXPECT_EQ(Load(c.text, s, problems), 2) << c.text;
    EXPECT_EQ(problems, Problems{c.warning}) << c.text;
    EXPECT_EQ(s.viewDistance, 12);
  }
  // The version is judged by its numeric value: 1.0 passes as 1, while 1.5 in the table above is
  // refused.
  UserSettings s;
  Problems problems;
  EXPECT_EQ(Load("{\"formatVersion\": 1.0}", s, problems), 0);
  EXPECT_TRUE(problems.empty());
}

// One row of the value table. The members go through V1, and the warnings leave out the
// "settings.json: " prefix, which the loop adds. An empty warnings list is a claim too: the value
// must be accepted or corrected silently.
struct ValueCase {
  std::string members;
  std::vector<std::string> warnings;
  std::function<void(const UserSettings&)> check;
};

// A bad value inside a well-formed file costs only that value: the load still returns 0. Some
// options answer a bad value with a warning and a default, others are clamped or rounded without a
// word, and the rows record which is which.
TEST(Settings, ValuesWarningsAndDefaults) {
  const ValueCase cases[] = {
      {"\"viewDistance\": 20",
       {"viewDistance debe ser un entero entre 2 y 16; se usa 12"},
       [](const UserSettings& s) { EXPECT_EQ(s.viewDistance, 12); }},
      {"\"viewDistance\": 7.5",
       {"viewDistance debe ser un entero entre 2 y 16; se usa 12"},
       [](const UserSettings& s) { EXPECT_EQ(s.viewDistance, 12); }},
      {"\"viewDistance\": 1e300",
       {"viewDistance debe ser un entero entre 2 y 16; se usa 12"},
       [](const UserSettings& s) { EXPECT_EQ(s.viewDistance, 12); }},
      {"\"viewDistance\": 16", {}, [](const UserSettings& s) { EXPECT_EQ(s.viewDistance, 16); }},
      {"\"fov\": 49",
       {"fov debe ser un entero entre 50 y 110; se usa 70"},
       [](const UserSettings& s) { EXPECT_EQ(s.fov, 70); }},
      {"\"fov\": \"90\"",
       {"fov debe ser un entero entre 50 y 110; se usa 70"},
       [](const UserSettings& s) { EXPECT_EQ(s.fov, 70); }},
      {"\"renderScale\": 0.77",
       {},
       [](const UserSettings& s) {
         // Values within range are snapped to a grid without a warning. 0.77 becomes 0.75 here,
         // while 0.65 survives the round trip below, so the steps are finer than quarters.
         EXPECT_EQ(s.renderScale, 0.75f);
         EXPECT_TRUE(s.renderScaleFromFile);
       }},
      {"\"renderScale\": 0.4",
       {"renderScale debe estar entre 0.5 y 1; se usa 1"},
       [](const UserSettings& s) {
         EXPECT_EQ(s.renderScale, 1.0f);
         // The flag is set although 0.4 was refused, and the next row shows the same for null: it
         // records that the key was present, not that its value was used.
         EXPECT_TRUE(s.renderScaleFromFile);
       }},
      {"\"renderScale\": null",
       {"renderScale debe estar entre 0.5 y 1; se usa 1"},
       [](const UserSettings& s) { EXPECT_TRUE(s.renderScaleFromFile); }},
      {"\"guiScale\": 1.3", {}, [](const UserSettings& s) { EXPECT_EQ(s.guiScale, 1.25f); }},
      {"\"guiScale\": 0.5",
       {"guiScale debe ser 0 (automático) o estar entre 1 y 3; se usa automático"},
       [](const UserSettings& s) { EXPECT_EQ(s.guiScale, 0.0f); }},
      {"\"guiScale\": 0", {}, [](const UserSettings& s) { EXPECT_EQ(s.guiScale, 0.0f); }},
      {"\"maxFps\": 75",
       {"maxFps debe ser 30, 60, 90, 120, 144 o 0 (sin límite); se usa 60"},
       [](const UserSettings& s) { EXPECT_EQ(s.maxFps, 60); }},
      {"\"maxFps\": 0", {}, [](const UserSettings& s) { EXPECT_EQ(s.maxFps, 0); }},
      {"\"mouseSensitivity\": 0.2",
       {},  // the single-precision bound: what the writer writes
       [](const UserSettings& s) { EXPECT_EQ(s.mouseSensitivity, 0.2f); }},
      {"\"mouseSensitivity\": 0.19999",
       {"mouseSensitivity debe estar entre 0.2 y 3; se usa 1"},
       [](const UserSettings& s) { EXPECT_EQ(s.mouseSensitivity, 1.0f); }},
      {"\"mouseSensitivity\": 1e300",
       {"mouseSensitivity debe estar entre 0.2 y 3; se usa 1"},
       [](const UserSettings& s) { EXPECT_EQ(s.mouseSensitivity, 1.0f); }},
      {"\"captureMouse\": 1",
       {"captureMouse debe ser true o false; se usa true"},
       [](const UserSettings& s) { EXPECT_TRUE(s.captureMouse); }},
      {"\"wheelHotbar\": \"no\"",
       {"wheelHotbar debe ser true o false; se usa true"},
       [](const UserSettings& s) { EXPECT_TRUE(s.wheelHotbar); }},
      {"\"wheelHotbar\": false", {}, [](const UserSettings& s) { EXPECT_FALSE(s.wheelHotbar); }},
      {"\"language\": \"fr\"",
       {"language debe ser \"auto\", \"es\" o \"en\"; se usa \"auto\""},
       [](const UserSettings& s) { EXPECT_EQ(s.language, "auto"); }},
      {"\"language\": \"en\"", {}, [](const UserSettings& s) { EXPECT_EQ(s.language, "en"); }},
      {"\"devMode\": 0",
       {"devMode debe ser true o false; se usa false"},
       [](const UserSettings& s) { EXPECT_FALSE(s.devMode); }},
      {"\"backend\": \"OpenGL\"",
       {"backend debe ser \"d3d11\" u \"opengl\"; se usa d3d11"},
       [](const UserSettings& s) { EXPECT_EQ(s.backend, 0); }},
      {"\"backend\": \"opengl\"", {}, [](const UserSettings& s) { EXPECT_EQ(s.backend, 1); }},
      {"\"audio\": {\"music\": 1.5, \"sfx\": -2, \"master\": \"x\", \"creatures\": 1e300, "
       "\"environment\": -1e300}",
       {},
       [](const UserSettings& s) {
         // Volumes are clamped to 0..1 silently: 1.5 and 1e300 end at 1, -2 and -1e300 at 0. Text
         // is no number, so master keeps its default 0.8. The index order is master, music, sfx,
         // creatures, environment, whatever the order in the file.
         EXPECT_EQ(s.volumes[0], 0.8f);
         EXPECT_EQ(s.volumes[1], 1.0f);
         EXPECT_EQ(s.volumes[2], 0.0f);
         EXPECT_EQ(s.volumes[3], 1.0f);
         EXPECT_EQ(s.volumes[4], 0.0f);
       }},
      {"\"audio\": 3", {}, [](const UserSettings& s) { EXPECT_EQ(s.volumes[0], 0.8f); }},
      {"\"simDistance\": -5, \"lodFarFrom\": 40, \"lodFrom\": 1e300, \"plantLevel\": 2.9, "
       "\"critters\": -1e300, \"waterDebug\": 1e300, \"plantDensity\": 7, \"plantDistance\": -3",
       {},
       [](const UserSettings& s) {
         // These options are clamped without a warning: -5 rises to -1, 40 drops to 32 and 2.9
         // loses its fraction. waterDebug stops at the largest int, so 1e300 must be limited
         // before the conversion, since converting an out-of-range double to int is undefined in
         // C++.
         EXPECT_EQ(s.simDistance, -1);
         EXPECT_EQ(s.lodFarFrom, 32);
         EXPECT_EQ(s.lodFrom, 16);
         EXPECT_EQ(s.plantLevel, 2);
         EXPECT_EQ(s.critters, 0);
         EXPECT_EQ(s.waterDebug, 2147483647);
         EXPECT_EQ(s.plantDensity, 1.0f);
         EXPECT_EQ(s.plantDistance, 0.0f);
       }},
      {"\"waterDebug\": -3.7, \"simDistance\": \"5\", \"meshAO\": 0",
       {},
       [](const UserSettings& s) {
         // Fractions are cut toward zero, so -3.7 gives -3 where rounding down would give -4. A
         // number in quotes and a 0 in place of a boolean are ignored silently.
         EXPECT_EQ(s.waterDebug, -3);
         EXPECT_EQ(s.simDistance, -1);
         EXPECT_TRUE(s.meshAO);
       }},
      {"\"graphics\": {\"bloom\": true, \"sunShadows\": 1, \"msaa\": 3, \"horizonKm\": 2.5, "
       "\"farLife\": true, \"sunRays\": false}",
       {"el efecto gráfico «bloom» no existe; se ignora",
        "graphics.sunShadows debe ser true o false; se deja encendido",
        "graphics.msaa debe ser 0, 2, 4 u 8; se deja en 0",
        "graphics.horizonKm debe ser un entero de 0 a 4; se deja en 0"},
       [](const UserSettings& s) {
         // One bad entry does not spoil its neighbours: farLife (index 9) is switched on and
         // sunRays (index 7, on by default) is switched off, although four other entries in the
         // same object were refused.
         EXPECT_FALSE(s.graphicsEffects[8]);
         EXPECT_TRUE(s.graphicsEffects[9]);
         EXPECT_FALSE(s.graphicsEffects[7]);
         EXPECT_EQ(s.msaa, 0);
         EXPECT_EQ(s.horizonKm, 0);
       }},
      {"\"graphics\": {\"msaa\": 8, \"horizonKm\": 4}",
       {},
       [](const UserSettings& s) {
         EXPECT_EQ(s.msaa, 8);
         EXPECT_EQ(s.horizonKm, 4);
       }},
      {"\"keys\": \"WASD\"",
       {"keys debe ser un objeto {\"acción\": \"tecla\"}; se usan las teclas por defecto"},
       [](const UserSettings& s) { EXPECT_EQ(s.keys, UserSettings().keys); }},
      {"\"keys\": {\"jump\": \"\"}", {}, [](const UserSettings& s) { EXPECT_EQ(s.keys[4], 0); }},
      {"\"keys\": {\"jump\": \"space\"}",
       {"la tecla «space» de «Saltar» no existe o no se puede usar; se deja Espacio"},
       [](const UserSettings& s) { EXPECT_EQ(s.keys[4], 32); }},
      {"\"keys\": {\"jump\": 32}",
       {"la tecla de «Saltar» debe ser un texto; se deja Espacio"},
       [](const UserSettings& s) { EXPECT_EQ(s.keys[4], 32); }},
      {"\"keys\": {\"fly\": \"F\"}", {"la acción «fly» no existe; se ignora"}, [](const UserSettings&) {}},
      {"\"keys\": {\"move_back\": \"W\"}",
       {"«Avanzar» y «Retroceder» tenían la misma tecla (W); «Retroceder» vuelve a S"},
       [](const UserSettings& s) { EXPECT_EQ(s.keys[1], 83); }},
      {"\"keys\": {\"move_back\": \"W\", \"sprint\": \"S\"}",
       {"«Avanzar» y «Retroceder» tenían la misma tecla (W); «Retroceder» queda sin tecla"},
       [](const UserSettings& s) {
         // The duplicate W is taken from move_back, which would normally return to its default S.
         // Sprint already holds S (83), so move_back ends unbound as 0 instead of creating a
         // second clash.
         EXPECT_EQ(s.keys[1], 0);
         EXPECT_EQ(s.keys[5], 83);
       }},
      {"\"keys\": {\"save\": \"F10\"}",
       {"la tecla «F10» de «Guardar partida» no existe o no se puede usar; se deja F5"},
       [](const UserSettings& s) { EXPECT_EQ(s.keys[35], 116); }},
      {"\"graphics\": []",
       {"graphics debe ser un objeto {...}; se usa la calidad alta"},
       [](const UserSettings& s) { EXPECT_TRUE(s.graphicsEffects[0]); }},
      {"\"unknown\": 5, \"discordPresence\": false, \"mobileTuned\": true",
       {},
       [](const UserSettings& s) {
         EXPECT_FALSE(s.discordPresence);
         EXPECT_TRUE(s.mobileTuned);
       }},
  };
  for (const ValueCase& c : cases) {
    UserSettings s;
    Problems problems;
    EXPECT_EQ(Load(V1(c.members), s, problems), 0) << c.members;
    // The whole list is compared, so a missing, extra or reordered warning fails the row.
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back("settings.json: " + w);
    EXPECT_EQ(problems, expected) << c.members;
    c.check(s);
  }
}

// Saves a struct with many changed fields, loads the text and compares field by field. Floats are
// compared exactly, so the writer has to print enough digits for the same float to come back. A
// newly saved option needs a value and a comparison here.
TEST(Settings, EveryWrittenKeyRoundTrips) {
  UserSettings s;
  s.viewDistance = 5;
  s.fov = 95;
  s.backend = 1;
  s.captureMouse = false;
  s.wheelHotbar = false;
  s.language = "es";
  s.devMode = true;
  s.guiScale = 2.75f;
  s.renderScale = 0.65f;
  s.mobileTuned = true;
  s.plantLevel = 3;
  s.critters = 1;
  s.minimalShading = true;
  s.simDistance = 9;
  s.meshAO = false;
  s.volumes = {0.1f, 0.2f, 0.3f, 0.4f, 0.55f};
  s.graphicsEffects = {false, true, false, true, false, true, false, true, true, true};
  s.msaa = 4;
  s.horizonKm = 3;
  s.maxFps = 144;
  s.discordPresence = false;
  // Bindings must all differ, or the duplicate rule would change them on loading. Indices 0 to 8
  // keep 112 to 120, which are F1 to F9 and stop short of F10, a key the loader refuses. The loops
  // below overwrite the rest: 9 to 34 get A to Z, and 35 to 41 get 0 to 6.
  for (int i = 0; i < kSettingsKeyCount; ++i) s.keys[i] = static_cast<uint8_t>(112 + (i % 9));
  s.keys[0] = 0;
  for (int i = 9; i < 35; ++i) s.keys[i] = static_cast<uint8_t>('A' + (i - 9));
  for (int i = 35; i < kSettingsKeyCount; ++i) s.keys[i] = static_cast<uint8_t>('0' + (i - 35));
  s.mouseSensitivity = 0.2f;  // the lowest value must read back too
  const std::string text = WriteUserSettingsJson(s);
  UserSettings back;
  // Neither the default 12 nor the saved 5, so a match below can only come from the text.
  back.viewDistance = 2;
  Problems problems;
  ASSERT_EQ(Load(text, back, problems), 0) << text;
  // The streamed message is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(back.viewDistance, s.viewDistance);
  EXPECT_EQ(back.mouseSensitivity, s.mouseSensitivity);
  EXPECT_EQ(back.fov, s.fov);
  EXPECT_EQ(back.backend, s.backend);
  EXPECT_EQ(back.captureMouse, s.captureMouse);
  EXPECT_EQ(back.wheelHotbar, s.wheelHotbar);
  EXPECT_EQ(back.language, s.language);
  EXPECT_EQ(back.devMode, s.devMode);
  EXPECT_EQ(back.guiScale, s.guiScale);
  EXPECT_EQ(back.renderScale, s.renderScale);
  // Compared with true and not with s, because the flag is set by loading and s was filled in by
  // hand.
  EXPECT_TRUE(back.renderScaleFromFile);
  EXPECT_EQ(back.mobileTuned, s.mobileTuned);
  EXPECT_EQ(back.plantLevel, s.plantLevel);
  EXPECT_EQ(back.critters, s.critters);
  EXPECT_EQ(back.minimalShading, s.minimalShading);
  EXPECT_EQ(back.simDistance, s.simDistance);
  EXPECT_EQ(back.meshAO, s.meshAO);
  EXPECT_EQ(back.volumes, s.volumes);
  EXPECT_EQ(back.graphicsEffects, s.graphicsEffects);
  EXPECT_EQ(back.msaa, s.msaa);
  EXPECT_EQ(back.horizonKm, s.horizonKm);
  EXPECT_EQ(back.maxFps, s.maxFps);
  EXPECT_EQ(back.discordPresence, s.discordPresence);
  EXPECT_EQ(back.keys, s.keys);
  // The written text is the same again.
  EXPECT_EQ(WriteUserSettingsJson(back), text);
}

// Reads the written text with the plain JSON parser and not the settings loader, so the names,
// their order and the stored text are checked without the loader's corrections hiding a mistake.
TEST(Settings, WrittenLayout) {
  UserSettings s;
  s.keys[4] = 0;    // unbound: empty string
  s.keys[5] = 250;  // a key without a name reads back as no key
  const std::string text = WriteUserSettingsJson(s);
  data::JsonValue root;
  data::JsonError error;
  ASSERT_TRUE(data::ParseJson(text, root, error));
  // The complete list of top-level keys in file order. Adding, removing or moving a written option
  // means changing it here as well.
  const std::vector<std::string> order = {
      "formatVersion", "viewDistance", "mouseSensitivity", "fov",      "captureMouse",   "mobileTuned",
      "wheelHotbar",   "language",     "devMode",          "guiScale", "maxFps",         "discordPresence",
      "renderScale",   "meshAO",       "plantLevel",       "critters", "minimalShading", "simDistance",
      "backend",       "audio",        "graphics",         "keys"};
  EXPECT_EQ(root.keys, order);
  EXPECT_EQ(root.Find("backend")->text, "d3d11");
  EXPECT_EQ(root.Find("graphics")->keys.back(), "horizonKm");
  // The same position that farLife has in graphicsEffects, so names and flags line up by index.
  EXPECT_EQ(root.Find("graphics")->keys[9], "farLife");
  EXPECT_EQ(root.Find("audio")->keys, (std::vector<std::string>{"master", "music", "sfx", "creatures", "environment"}));
  const data::JsonValue* keys = root.Find("keys");
  ASSERT_TRUE(keys->IsObject());
  // Has to stop the test on failure, since the lines below index keys and items directly. The two
  // vectors run in parallel: items[i] is the value of keys[i].
  ASSERT_EQ(keys->keys.size(), 42u);
  EXPECT_EQ(keys->keys[33], "view_farther");
  EXPECT_EQ(keys->items[33].text, "Plus");
  EXPECT_EQ(keys->items[4].text, "");
  EXPECT_EQ(keys->items[5].text, "");
  EXPECT_EQ(keys->items[35].text, "F5");
  // The 22 characters are the brace and newline, two spaces of indent, the 15 of the quoted name,
  // then colon, space and 1. This fixes both the indent and formatVersion as the first member.
  EXPECT_EQ(text.substr(0, 22), "{\n  \"formatVersion\": 1");
  EXPECT_EQ(text.back(), '\n');
  // Read-only keys never reach the file.
  for (const char* gone : {"waterDebug", "lodFrom", "lodFarFrom", "caveCulling", "plantDensity", "plantDistance"}) {
    EXPECT_EQ(root.Find(gone), nullptr) << gone;
  }
}

// Gives each test a new folder under /tmp and removes it afterwards, so directory listings contain
// only what that test produced.
class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and is copied
    // into root_ only after the call.
    char tmpl[] = "/tmp/gh_settings_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  // Names the same file as Native, but as a wide string with a backslash before the file name. The
  // tests need the code under test to resolve both to one file. Widening goes byte by byte, which
  // is right only while the folder name is plain ASCII.
  std::wstring Path() const { return std::wstring(root_.begin(), root_.end()) + L"\\settings.json"; }
  std::string Native() const { return root_ + "/settings.json"; }
  void Write(const std::string& text) { std::ofstream(Native(), std::ios::binary) << text; }
  std::string Read(const std::string& path) const {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Lists names as ls prints them: sorted, one per line and without dot files. The sorting matters
  // to callers, as "settings.dañado-..." comes before "settings.json". If ls cannot be started the
  // list is empty.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    FILE* p = popen(("ls -1 '" + root_ + "'").c_str(), "r");
    char line[512];
    while (p != nullptr && fgets(line, sizeof line, p) != nullptr) {
      std::string s(line);
      if (!s.empty() && s.back() == '\n') s.pop_back();
      out.push_back(s);
    }
    if (p != nullptr) pclose(p);
    return out;
  }
  std::string root_;
};

// OpenSettingsFile returns true when there was no file yet and false once one exists. Both opens
// share one problems list, so the final empty check covers the first run as well. The listing also
// shows that saving leaves no visible temporary file behind.
TEST_F(SettingsFolder, FirstRunAndSave) {
  SettingsFile file;
  Problems problems;
  EXPECT_TRUE(OpenSettingsFile(file, Path(), problems));
  EXPECT_FALSE(file.damaged);
  file.settings.viewDistance = 7;
  std::string error;
  ASSERT_TRUE(SaveUserSettings(file, error)) << error;
  EXPECT_EQ(Entries(), std::vector<std::string>{"settings.json"});
  SettingsFile again;
  EXPECT_FALSE(OpenSettingsFile(again, Path(), problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(again.settings.viewDistance, 7);
}

// Opening a damaged file only sets the flag. The move happens on the next save, which first puts
// the old bytes under a dated name and then writes a new settings.json.
TEST_F(SettingsFolder, DamagedFileIsSetAsideNeverLost) {
  Write("{}");
  SettingsFile file;
  Problems problems;
  EXPECT_FALSE(OpenSettingsFile(file, Path(), problems));
  EXPECT_TRUE(file.damaged);
  ASSERT_EQ(problems.size(), 1u);
  std::string error;
  ASSERT_TRUE(SaveUserSettings(file, error)) << error;
  // Cleared by the successful save, because settings.json is now a good file and the next save has
  // nothing to set aside.
  EXPECT_FALSE(file.damaged);
  std::vector<std::string> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  // A reference into entries, so it must not be read after entries is assigned again further down.
  const std::string& aside = entries[0];
  // settings.dañado-YYYYMMDD-HHMMSS.json
  ASSERT_EQ(aside.size(), std::string("settings.dañado-20260101-000000.json").size()) << aside;
  // Offsets are in bytes, and ñ takes two in UTF-8, so the prefix is 17 long. Eight date digits
  // follow at 17 to 24, which puts the second dash at 25.
  EXPECT_EQ(aside.substr(0, 17), "settings.dañado-");
  EXPECT_EQ(aside[25], '-');
  EXPECT_EQ(aside.substr(aside.size() - 5), ".json");
  EXPECT_EQ(Read(root_ + "/" + aside), "{}");
  EXPECT_EQ(entries[1], "settings.json");

  // A second damaged file in the same second keeps the first one too.
  Write("[1]");
  EXPECT_FALSE(OpenSettingsFile(file, Path(), problems));
  ASSERT_TRUE(SaveUserSettings(file, error)) << error;
  entries = Entries();
  EXPECT_GE(entries.size(), 3u);
  // Counts by content and not by name, since the clock may or may not have moved on between the
  // two saves. Each damaged text must exist exactly once; the new settings.json matches neither.
  int kept = 0;
  for (const std::string& e : entries) {
    const std::string content = Read(root_ + "/" + e);
    kept += content == "{}" || content == "[1]";
  }
  EXPECT_EQ(kept, 2);
}

// When the damaged file cannot be moved, saving must fail and leave it untouched, even though the
// player's current settings are then not stored.
TEST_F(SettingsFolder, CannotSetAsideMeansNoWrite) {
  Write("not json");
  SettingsFile file;
  Problems problems;
  OpenSettingsFile(file, Path(), problems);
  ASSERT_TRUE(file.damaged);
  // Folders squat on every name the file could be set aside under for the
  // next few seconds, so the move fails.
  const std::time_t now = std::time(nullptr);
  for (int d = 0; d < 5; ++d) {
    const std::time_t t = now + d;
    std::tm tm{};
    localtime_r(&t, &tm);
    char name[64];
    // Must follow the naming of the code under test exactly, local time included. Five names are
    // blocked, from now to four seconds later, so the save has to happen within that span.
    std::strftime(name, sizeof name, "settings.dañado-%Y%m%d-%H%M%S.json", &tm);
    const std::string dir = root_ + "/" + name;
    mkdir(dir.c_str(), 0755);
    // Makes the folder non-empty, so it can be neither removed with rmdir nor replaced by a
    // rename.
    std::ofstream(dir + "/x") << "x";
  }
  std::string error;
  EXPECT_FALSE(SaveUserSettings(file, error));
  EXPECT_EQ(error, "no se pudo apartar el settings.json dañado; no se escribe encima");
  // The flag stays set, so the file still counts as damaged for a later save.
  EXPECT_TRUE(file.damaged);
  EXPECT_EQ(Read(Native()), "not json");
}

// The file was never opened, so it has no path. Saving then reports success without writing, and a
// caller cannot tell from the result that nothing was stored.
TEST_F(SettingsFolder, EmptyPathNeverWrites) {
  SettingsFile file;
  std::string error;
  EXPECT_TRUE(SaveUserSettings(file, error));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(SettingsFolder, OversizedFileIsDamaged) {
  // The text is valid JSON and unknown keys are ignored, so size is the only reason to refuse it:
  // 262144 pad characters (256 KiB) plus 31 around them make 262175 bytes. The warning is the one
  // for an unreadable file, not a parse error with line and column.
  Write(V1("\"pad\": \"" + std::string(262144, 'x') + "\""));
  SettingsFile file;
  Problems problems;
  OpenSettingsFile(file, Path(), problems);
  EXPECT_TRUE(file.damaged);
  EXPECT_EQ(problems, Problems{"settings.json: no se pudo leer. Se usan las opciones por defecto"});
}

}  // namespace
}  // namespace game
