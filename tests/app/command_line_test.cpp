/*
 * Checks how command-line arguments become the fields of game::CommandLine. A table pairs each
 * argument list with the result expected of it, and one loop parses every row through a helper
 * that builds argv as main would receive it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

game::CommandLine Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  // Stands in argv[0], where a program finds its own name, so the options start at index 1.
  static std::string exe = "glimmerholt";
  argv.push_back(exe.data());
  for (std::string& a : args) argv.push_back(a.data());
  // argv points into args and has no closing null pointer, so the count is its only bound.
  return game::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, OptionsAndTheirValues) {
  struct Case {
    std::vector<std::string> args;
    bool exportModels, noSave, forceCrash, serverMode;
    std::string language;
    std::wstring saveFolder;
  };
  // --export-models suppresses serverMode in either order. --lang consumes the next argument, even
  // "--export-models", but --save-dir leaves its value to be read as an option too: "--save-dir
  // --server" sets both fields.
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
    // Names the failing row, since EXPECT lets the loop continue.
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

}  // namespace
