// The language step of start-up, run as the real program: the code comes
// from --lang, else LANG through "auto"; the language files' problems reach
// the log with the others.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "app/run_game.h"

namespace {

// The N of "(N problemas al cargar)", or -1.
int ProblemCount(const std::string& log) {
  const std::size_t end = log.find(" problemas al cargar)");
  if (end == std::string::npos) return -1;
  const std::size_t start = log.rfind('(', end);
  return start == std::string::npos ? -1 : std::stoi(log.substr(start + 1, end - start - 1));
}

TEST(StartupLanguage, CodeFromTheCommandLineOrLang) {
  GameFolder game;
  game.AddMods();
  mkdir((game.path + "/mods/lang").c_str(), 0775);
  mkdir((game.path + "/mods/lang/en").c_str(), 0775);
  game.Write("mods/lang/en/ui.json", R"({"strings":{"Listo":"Ready"}})");
  game.Write("mods/lang/en/roto.json", "{\"strings\":\n{\"a\" \"b\"}}");

  ASSERT_TRUE(RunGameProgram(game, {"--lang", "en"}, {"LANG=es_ES.UTF-8"}).Exited(0));
  std::string log = game.Read("informes/registro.txt");
  EXPECT_NE(log.find("] Idioma: English\n"), std::string::npos) << log;
  // Everything the bare mods folder lacks is reported in both languages; the
  // broken English file only in English.
  const int english = ProblemCount(log);
  // The broken file is named as the system opens it.
  const std::string problem =
      "]   mods: lang/en: " + game.path + "/mods/lang/en/roto.json línea 2: se esperaba ':' tras la clave\n";
  EXPECT_NE(log.find(problem), std::string::npos) << log;

  ASSERT_TRUE(RunGameProgram(game, {}, {"LANG=es_ES.UTF-8"}).Exited(0));
  log = game.Read("informes/registro.txt");
  EXPECT_NE(log.find("] Idioma: Español\n"), std::string::npos) << log;
  EXPECT_EQ(english, ProblemCount(log) + 1) << log;
  EXPECT_EQ(log.find("roto.json"), std::string::npos) << log;

  ASSERT_TRUE(RunGameProgram(game, {}, {"LANG=C"}).Exited(0));
  EXPECT_NE(game.Read("informes/registro.txt").find("] Idioma: English\n"), std::string::npos);
}

}  // namespace

namespace {

// The mods folder as the log names it: what stands between "] Mods: " and
// " (N problemas al cargar)".
std::string LoggedModsFolder(const std::string& log) {
  const std::string head = "] Mods: ";
  const std::size_t start = log.find(head);
  if (start == std::string::npos) return std::string();
  const std::size_t from = start + head.size();
  const std::size_t end = log.find(" (", from);
  return end == std::string::npos ? std::string() : log.substr(from, end - from);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The game finds mods beside itself first, else one folder up (an executable
// kept in a bin folder beside mods). The log names the folder it found as a
// path the system opens as written.
TEST(StartupFolders, ModsBesideTheExecutableOrOneUp) {
  GameFolder game;
  game.AddMods();
  mkdir((game.path + "/bin").c_str(), 0775);
  const std::string moved = game.path + "/bin/glimmerholt";
  ASSERT_EQ(std::rename(game.exe.c_str(), moved.c_str()), 0);
  game.exe = moved;

  ASSERT_TRUE(RunGameProgram(game, {"--lang", "es"}).Exited(0));
  std::string logged = LoggedModsFolder(game.Read("informes/registro.txt"));
  EXPECT_EQ(logged, game.path + "/mods");
  EXPECT_TRUE(IsFolder(logged)) << logged;

  mkdir((game.path + "/bin/mods").c_str(), 0775);
  ASSERT_TRUE(RunGameProgram(game, {"--lang", "es"}).Exited(0));
  logged = LoggedModsFolder(game.Read("bin/informes/registro.txt"));
  EXPECT_EQ(logged, game.path + "/bin/mods");
  EXPECT_TRUE(IsFolder(logged)) << logged;
}

}  // namespace
