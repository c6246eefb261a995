// What play shows, through the English overlay of mods/lang/en: the texts
// drawn with their numbers in, and every message the session's code pushes
// as a whole literal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/translation.h"

namespace {

using namespace game;
namespace fs = std::filesystem;

class EnglishPlayTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    TranslationTable& t = TranslationTable::Instance();
    t = TranslationTable();
    t.english = 1;
    t.modsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    std::vector<std::string> problems;
    LoadLanguage(t, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
  }
  void TearDown() override { TranslationTable::Instance() = TranslationTable(); }
};

TEST_F(EnglishPlayTexts, DrawnTextsWithTheirNumbers) {
  struct Case {
    const char* spanish;
    const char* english;
  };
  const Case cases[] = {
      {"Peligro Nv 7", "Danger Lv 7"},
      {"Verano · día 2 · Frío", "Summer · day 2 · Cold"},
      {"Invierno · día 7 · Frío · Arena", "Winter · day 7 · Cold · Sand"},
      {"Luna Carmesí", "Crimson Moon"},
      {"Puntos: 3 libres de 5  (nivel 10; uno cada 2 niveles)", "Points: 3 free of 5  (level 10; one every 2 levels)"},
      {"Por rango: +12,5 % velocidad", "Per rank: +12.5 % speed"},
      {"-20 % daño por caída", "-20 % fall damage"},
      {"Pide 5 puntos en esta rama", "Needs 5 points in this branch"},
      {"Tu personaje ha caído para siempre. Sus cosas quedan en una tumba en (40, 40)",
       "Your hero has fallen for good. Their things lie in a tomb at (40, 40)"},
      {"Pacífico: no pierdes nada", "Peaceful: you lose nothing"},
      {"Nuevo bioma: Xyz  +50 EXP", "New biome: Xyz  +50 XP"},
      {"Glimmerholt | FPS: 4 (máx 250 ms) | RED: Sin conexion",
       "Glimmerholt | FPS: 4 (max 250 ms) | NET: Not connected"},
      {"Glimmerholt | FPS: 4 (máx 250 ms) | RED: Sin conexion | PAUSA",
       "Glimmerholt | FPS: 4 (max 250 ms) | NET: Not connected | PAUSED"},
      {"Despertando a la fauna", "Waking the wildlife"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tr(c.spanish), c.english) << c.spanish;
}

// The whole literal at `at` (a '"' after blanks), when nothing is added
// to it; empty otherwise.
std::string WholeLiteralAt(const std::string& code, size_t at) {
  while (at < code.size() && (code[at] == ' ' || code[at] == '\n')) ++at;
  if (at >= code.size() || code[at] != '"') return {};
  std::string text;
  size_t i = at + 1;
  for (; i < code.size() && code[i] != '"'; ++i) {
    if (code[i] == '\\' && i + 1 < code.size()) ++i;
    text += code[i];
  }
  ++i;
  while (i < code.size() && (code[i] == ' ' || code[i] == '\n')) ++i;
  return i < code.size() && (code[i] == ',' || code[i] == ';' || code[i] == ')') ? text : std::string();
}

// Every message pushed onto the HUD, the status line or the loading screen
// as one whole literal has its English line.
TEST_F(EnglishPlayTexts, EveryWholeMessageOfThePlayCode) {
  struct Marker {
    const char* text;
    bool skipFirstArgument;
  };
  const Marker markers[] = {
      {"PushHudMessage(", true}, {"statusText = ", false}, {"ShowLoadingFrame(s, ", false}, {"Announce(s, ", false}};
  size_t checked = 0;
  for (const char* folder : {"session", "player"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(GH_SOURCE_DIR) / "src" / folder)) {
      if (entry.path().extension() != ".cpp") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string code = text.str();
      for (const Marker& m : markers) {
        for (size_t at = code.find(m.text); at != std::string::npos; at = code.find(m.text, at + 1)) {
          size_t from = at + std::string(m.text).size();
          if (m.skipFirstArgument) {
            from = code.find(',', from);
            if (from == std::string::npos) continue;
            ++from;
          }
          const std::string spanish = WholeLiteralAt(code, from);
          if (spanish.empty()) continue;
          ++checked;
          EXPECT_NE(Tr(spanish), spanish) << entry.path().filename().string() << ": " << spanish;
        }
      }
    }
  }
  EXPECT_GT(checked, 30u);
}

}  // namespace
