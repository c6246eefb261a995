/*
 * Checks the key table, the names and labels of keys, the reading of bindings from settings
 * members and the clean-up of shared keys. Most tests are tables of cases that feed a key code, a
 * name or a list of members to the functions and compare the exact result. Warnings go through a
 * collecting sink, so their wording and order are tested too. The character hook behind the labels
 * is shared by the whole process, so tests that depend on it set it first.
 */
#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace game;

namespace {

// Sink() hands out a lambda that holds a pointer to this object, so a Collected must outlive every
// sink taken from it. The "settings.json: " prefix is added here, which is why the expected
// warnings carry it although the functions under test never write it.
struct Collected {
  std::vector<std::string> lines;
  KeyWarning Sink() {
    return [this](const std::string& s) { lines.push_back("settings.json: " + s); };
  }
};

// With isText false the member stands for a JSON value that is not a text, and Read passes it on
// as a null text pointer; its text is then ignored.
struct Member {
  std::string name;
  bool isText;
  std::string text;
};

std::vector<std::string> Read(const std::vector<Member>& in, KeyBindings& keys) {
  // Sized in full before the loop, because members keeps pointers to its elements and a vector
  // growing under them would leave those pointers dangling.
  std::vector<std::string_view> texts(in.size());
  std::vector<KeyBindingMember> members;
  for (size_t i = 0; i < in.size(); ++i) {
    texts[i] = in[i].text;
    members.push_back({in[i].name, in[i].isText ? &texts[i] : nullptr});
  }
  Collected c;
  ReadKeyBindings(members, keys, c.Sink());
  return c.lines;
}

// The callers use the result directly as an index into a KeyBindings, so the id they pass has to
// be in the table.
int Row(std::string_view id) {
  for (int i = 0; i < kKeyActionCount; ++i)
    if (KeyActionTable[i].id == id) return i;
  return -1;
}

uint32_t HookN(uint8_t) { return 0xD1; }  // Shift on the Spanish layout's Ñ key
// DEL is a control character with nothing to print, so the label has to fall back to the key's
// name.
uint32_t HookDel(uint8_t) { return 127; }
uint32_t HookZero(uint8_t) { return 0; }
// The euro sign: a real character, but one above the single-byte range, so it must not become a
// label.
uint32_t HookWide(uint8_t) { return 0x20AC; }

}  // namespace

TEST(KeyBindings, TableIsConsistent) {
  // A set swallows duplicates, so a size of 42 below proves both that there are 42 rows and that
  // no id, or no default key, occurs twice.
  std::set<std::string_view> ids;
  std::set<uint32_t> defaults;
  for (const KeyAction& a : KeyActionTable) {
    ids.insert(a.id);
    defaults.insert(a.defaultKey);
    EXPECT_FALSE(KeyDisplayName(static_cast<uint8_t>(a.defaultKey)).empty()) << a.id;
  }
  EXPECT_EQ(ids.size(), 42u);
  EXPECT_EQ(defaults.size(), 42u) << "the defaults must not clash";
  EXPECT_EQ(std::size(NamedKeyTable), 45u);
  const KeyBindings d = DefaultKeyBindings();
  EXPECT_EQ(d[0], 87);
  EXPECT_EQ(d[Row("view_farther")], 187);
  EXPECT_EQ(d[Row("stickers")], 90);
  // Looked up by position, not by id, so inserting or moving a row before these shows up here as
  // well.
  EXPECT_EQ(KeyActionTable[9].label, "Árbol de habilidades");
  EXPECT_EQ(KeyActionTable[26].group, "Cámara y mundo");
}

// An empty name means that the key cannot be named: 0 is no key, and F10 (121) is left out between
// F9 (120) and F11 (122).
TEST(KeyBindings, DisplayNames) {
  struct Case {
    int code;
    const char* name;
  } const cases[] = {
      {0, ""},
      {65, "A"},
      {90, "Z"},
      {48, "0"},
      {57, "9"},
      {112, "F1"},
      {120, "F9"},
      {121, ""},
      {122, "F11"},
      {135, "F24"},
      {32, "Space"},
      {8, "Backspace"},
      {96, "Num0"},
      {105, "Num9"},
      {106, "NumMultiply"},
      {110, "NumDecimal"},
      {187, "Plus"},
      {226, "Oem102"},
      {223, "Oem8"},
      {27, ""},
      {200, ""},
      {255, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyDisplayName(static_cast<uint8_t>(c.code)), c.name) << c.code;
}

// The reverse direction keeps two results apart: 0 for the empty text, which means no key, and -1
// for a name that does not exist. Case and spaces count, so "a" and " A" both give -1.
TEST(KeyBindings, NamesToCodes) {
  struct Case {
    const char* name;
    int code;
  } const cases[] = {
      {"", 0},          {"A", 65},       {"Z", 90},     {"a", -1},      {"5", 53},     {"+", -1},
      {"F1", 112},      {"F9", 120},     {"F10", -1},   {"F11", 122},   {"F24", 135},  {"F25", -1},
      {"F0", -1},       {"f5", -1},      {"Space", 32}, {"space", -1},  {"SPACE", -1}, {"Num7", 103},
      {"NumPlus", 107}, {"Oem102", 226}, {"Plus", 187}, {"Escape", -1}, {"AB", -1},    {" A", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
  // Every named code reads back as itself.
  for (int code = 1; code < 256; ++code) {
    const std::string_view n = KeyDisplayName(static_cast<uint8_t>(code));
    if (!n.empty()) {
      EXPECT_EQ(KeyCodeFromName(n), code) << n;
    }
  }
}

TEST(KeyBindings, LabelsWithoutWindow) {
  // An earlier test could have left a hook behind; without one the punctuation keys show their
  // fixed characters, such as "+" for 187.
  SetKeyCharacterHook(nullptr);
  struct Case {
    int code;
    const char* label;
  } const cases[] = {
      {0, "Sin tecla"}, {87, "W"},    {49, "1"},      {116, "F5"},    {121, "?"},    {32, "Espacio"}, {16, "Mayús"},
      {33, "Re Pág"},   {46, "Supr"}, {101, "Num 5"}, {111, "Num /"}, {187, "+"},    {189, "-"},      {186, ";"},
      {192, "`"},       {220, "\\"},  {222, "'"},     {226, "<"},     {223, "Oem8"}, {27, "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyLabel(static_cast<uint8_t>(c.code)), c.label) << c.code;
}

// The hook's answer is used only when it is a printable character: 0xD1 becomes the two UTF-8
// bytes of Ñ, while DEL and the euro sign give way to the key's name. Zero means that the layout
// has no answer, so 191 shows its fixed "/", and 223, which has no fixed character, shows its
// name.
TEST(KeyBindings, LabelsAskTheLayout) {
  SetKeyCharacterHook(&HookN);
  EXPECT_EQ(KeyLabel(192), "Ñ");  // Ñ as UTF-8
  EXPECT_EQ(KeyLabel(32), "Espacio") << "Spanish labels never ask the layout";
  SetKeyCharacterHook(&HookDel);
  EXPECT_EQ(KeyLabel(187), "Plus");
  SetKeyCharacterHook(&HookWide);
  EXPECT_EQ(KeyLabel(191), "Oem2");
  SetKeyCharacterHook(&HookZero);
  EXPECT_EQ(KeyLabel(191), "/");
  EXPECT_EQ(KeyLabel(223), "Oem8");
  SetKeyCharacterHook(nullptr);
}

// Clashes are judged only after all members are read. That is why swapping W and S gives no
// warning, and why a first "jump": "J" overwritten by "X" does not disturb codex on J (74).
TEST(KeyBindings, ReadingWarnings) {
  struct Case {
    const char* what;
    std::vector<Member> members;
    // Only the rows a case is about; the others are not compared.
    std::vector<std::pair<const char*, int>> expectKeys;
    std::vector<std::string> warnings;
  } const cases[] = {
      {"empty text unbinds", {{"jump", true, ""}}, {{"jump", 0}}, {}},
      {"lower-case space",
       {{"jump", true, "space"}},
       {{"jump", 32}},
       {"settings.json: la tecla «space» de «Saltar» no existe o no se puede usar; se deja Espacio"}},
      {"number instead of text",
       {{"jump", false, ""}},
       {{"jump", 32}},
       {"settings.json: la tecla de «Saltar» debe ser un texto; se deja Espacio"}},
      {"unknown action", {{"fly", true, "F"}}, {}, {"settings.json: la acción «fly» no existe; se ignora"}},
      {"clash goes back to default",
       {{"move_back", true, "W"}},
       {{"move_forward", 87}, {"move_back", 83}},
       {"settings.json: «Avanzar» y «Retroceder» tenían la misma tecla (W); «Retroceder» vuelve a S"}},
      {"clash with default taken",
       {{"move_back", true, "W"}, {"sprint", true, "S"}},
       {{"move_forward", 87}, {"move_back", 0}, {"sprint", 83}},
       {"settings.json: «Avanzar» y «Retroceder» tenían la misma tecla (W); «Retroceder» queda sin tecla"}},
      {"F10 refused",
       {{"save", true, "F10"}},
       {{"save", 116}},
       {"settings.json: la tecla «F10» de «Guardar partida» no existe o no se puede usar; se deja F5"}},
      {"twice, last wins",
       {{"jump", true, "J"}, {"jump", true, "X"}},
       {{"jump", 88}, {"codex", 74}},
       {"settings.json: «jump» aparece dos veces; vale la última"}},
      {"twice, the first clashes no more",
       {{"jump", true, "J"}, {"codex", true, "Space"}, {"jump", true, "Space"}},
       {{"jump", 32}, {"codex", 74}},
       {"settings.json: «jump» aparece dos veces; vale la última",
        "settings.json: «Saltar» y «Códice (diario y logros)» tenían la misma tecla (Espacio); «Códice (diario y "
        "logros)» vuelve a J"}},
      {"swap is fine",
       {{"move_forward", true, "S"}, {"move_back", true, "W"}},
       {{"move_forward", 83}, {"move_back", 87}},
       {}},
      {"punctuation label in clash",
       {{"view_nearer", true, "Plus"}},
       {{"view_farther", 187}, {"view_nearer", 189}},
       {"settings.json: «Ver más lejos» y «Ver más cerca» tenían la misma tecla (+); «Ver más cerca» vuelve a -"}},
      {"unbound rows never clash", {{"jump", true, ""}, {"sprint", true, ""}}, {{"jump", 0}, {"sprint", 0}}, {}},
  };
  // Clash warnings quote key labels, so a hook left in place could change the expected "+" and
  // "-".
  SetKeyCharacterHook(nullptr);
  for (const Case& c : cases) {
    KeyBindings keys = DefaultKeyBindings();
    const std::vector<std::string> got = Read(c.members, keys);
    EXPECT_EQ(got, c.warnings) << c.what;
    for (const auto& [id, code] : c.expectKeys) EXPECT_EQ(keys[Row(id)], code) << c.what << " " << id;
  }
}

TEST(KeyBindings, CleanUpKeepsTheEarlierRowAndEndsWithoutClashes) {
  // Everything on one key: only the first row keeps it; the rest go home
  // (their defaults are all free once the shared key is gone) or lose it.
  KeyBindings keys;
  // All 42 rows now hold W (87). Row 0 has W as its default and keeps it, and the other 41 return
  // to their own distinct defaults, hence 41 warnings.
  keys.fill(87);
  Collected c;
  CleanSharedKeys(keys, c.Sink());
  EXPECT_EQ(keys, DefaultKeyBindings());
  EXPECT_EQ(c.lines.size(), 41u);

  // A brute-force check on many mixed tables: afterwards no two rows share a
  // non-zero key, and a row changed only when it clashed.
  uint32_t seed = 12345;
  for (int round = 0; round < 500; ++round) {
    KeyBindings k;
    for (auto& v : k) {
      seed = seed * 1664525u + 1013904223u;
      // About one row in eight is unbound; the others get a code from 48 to 97. Only 50 codes for
      // 42 rows make clashes frequent.
      v = static_cast<uint8_t>((seed >> 24) % 8 == 0 ? 0 : 48 + (seed >> 16) % 50);
    }
    const KeyBindings before = k;
    CleanSharedKeys(k, [](const std::string&) {});
    for (int i = 0; i < kKeyActionCount; ++i) {
      for (int j = 0; j < i; ++j)
        if (k[i] != 0) {
          EXPECT_NE(k[i], k[j]) << round << " " << i << " " << j;
        }
      bool clashed = false;
      // A row counts as clashing only when an earlier row held the same non-zero key before the
      // clean-up; the earlier of the two is the one that keeps it.
      for (int j = 0; j < i; ++j) clashed |= before[i] != 0 && before[j] == before[i];
      if (!clashed && i > 0) {
        // unchanged unless an earlier row moved onto it... which cannot be:
        // rows move only to their own free defaults.
        EXPECT_EQ(k[i], before[i]) << round << " " << i;
      }
    }
  }
}

namespace {

// The README's table of controls is the player's copy of the key table:
// every action on its default key, with the label the options screen shows.
TEST(KeyBindings, TheReadmeListsEveryActionOnItsDefaultKey) {
  std::ifstream file(std::string(GH_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(file.good());
  std::vector<std::string> rows;
  for (std::string line; std::getline(file, line);)
    if (line.rfind("| ", 0) == 0) rows.push_back(line);
  size_t listed = 0;
  for (const game::KeyAction& action : game::KeyActionTable) {
    // For the save action this is "| F5 | Guardar partida | ". The closing bar makes the whole
    // label match, not just its beginning.
    const std::string start = "| " + std::string(game::KeyDisplayName(static_cast<uint8_t>(action.defaultKey))) +
                              " | " + std::string(action.label) + " | ";
    bool found = false;
    for (const std::string& row : rows) found = found || row.rfind(start, 0) == 0;
    EXPECT_TRUE(found) << start;
    listed += found ? 1 : 0;
  }
  // Two header rows and one row per action, nothing else.
  EXPECT_EQ(rows.size(), listed + 2);
}

}  // namespace
