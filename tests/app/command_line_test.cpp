#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "app/menu_stars.h"

namespace {

game::CommandLine Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  static std::string exe = "glimmerholt";
  argv.push_back(exe.data());
  for (std::string& a : args) argv.push_back(a.data());
  return game::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> args;
    bool exportModels, noSave, forceCrash, serverMode;
    std::string language;
    std::wstring saveFolder;
  };
  const Case kCases[] = {
      {{}, false, false, false, false, "", L""},
      {{"--server", "--export-models"}, true, false, false, false, "", L""},
      {{"--export-models", "--server"}, true, false, false, false, "", L""},
      {{"--lang", "--export-models"}, false, false, false, false, "--export-models", L""},
      {{"--no-save", "--lang"}, false, true, false, false, "", L""},
      {{"--lang", "en", "--forzar-fallo"}, false, false, true, false, "en", L""},
      {{"--save-dir", "/home/ana/juego"}, false, false, false, false, "", L"\\home\\ana\\juego"},
      {{"--save-dir"}, false, false, false, false, "", L""},
      {{"--save-dir", "a", "--save-dir", "b"}, false, false, false, false, "", L"b"},
      {{"--save-dir", "--save-dir", "x"}, false, false, false, false, "", L"x"},
      {{"--save-dir", "--server"}, false, false, false, true, "", L"--server"},
      {{"--SERVER", "-server", "server"}, false, false, false, false, "", L""},
      {{"--save-dir", "partidas/ñ"}, false, false, false, false, "", L"partidas\\\x00F1"},
  };
  for (const Case& c : kCases) {
    const game::CommandLine line = Parse(c.args);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(line.exportModels, c.exportModels) << joined;
    EXPECT_EQ(line.noSave, c.noSave) << joined;
    EXPECT_EQ(line.forceCrash, c.forceCrash) << joined;
    EXPECT_EQ(line.serverMode, c.serverMode) << joined;
    EXPECT_EQ(line.language, c.language) << joined;
    EXPECT_TRUE(line.saveFolder == c.saveFolder) << joined;
  }
}

// The sky is checked against an independent transcription of its rule.
TEST(MenuStars, TheSameSkyEveryRun) {
  const std::vector<game::MenuStar> stars = game::MakeMenuStars();
  ASSERT_EQ(stars.size(), 260u);
  uint32_t state = 0x13579BDF;
  auto draw = [&] {
    state = state * 1664525u + 1013904223u;
    return ((state >> 8) & 0xFFFF) / 65535.0;
  };
  std::size_t kept = 0;
  while (kept < 260) {
    double v[3] = {2 * draw() - 1, 2 * draw() - 1, 2 * draw() - 1};
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length < 0.2 || v[1] / length < 0.02) continue;
    const double size = 1.5 + 2 * draw();
    const double brightness = 0.45 + 0.55 * draw();
    const game::MenuStar& s = stars[kept++];
    ASSERT_NEAR(s.x, v[0] / length, 1e-5);
    ASSERT_NEAR(s.y, v[1] / length, 1e-5);
    ASSERT_NEAR(s.z, v[2] / length, 1e-5);
    ASSERT_NEAR(s.size, size, 1e-5);
    ASSERT_NEAR(s.brightness, brightness, 1e-5);
    ASSERT_GE(s.y, 0.02f);
  }
}

}  // namespace
