#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/run_game.h"

namespace {

// The real executable, started on a base folder of its own.
class SettingsStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gh_startup_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + base_ + "'").c_str()); }
  // Runs the game up to its main menu, which is closed as a player would.
  // Without a display the run ends where the window would open, after the
  // settings; with one it goes on to the main menu.
  int Run(const std::string& extra = "", bool display = true) {
    const pid_t child = fork();
    if (child == 0) {
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      setenv("GLIMMERHOLT_SIN_DIALOGOS", "1", 1);
      setenv("LANG", "es_ES.UTF-8", 1);
      if (!display) unsetenv("DISPLAY");
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      std::string exe = GH_EXE_PATH;
      std::string flag = "--save-dir";
      std::string extraArg = extra;
      std::vector<char*> argv = {exe.data(), flag.data(), base_.data()};
      if (!extraArg.empty()) argv.push_back(extraArg.data());
      argv.push_back(nullptr);
      execv(exe.c_str(), argv.data());
      _exit(121);
    }
    return WaitClosingMainMenu(child);
  }
  std::string Read(const std::string& rel) const {
    std::ifstream f(base_ + "/" + rel, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string base_;
};

TEST_F(SettingsStartup, FirstRunWritesTheMediumPreset) {
  // Settings come before the window: without a display the run ends there,
  // before the card is known, with the preset of an unknown card.
  Run("", false);
  const std::string text = Read("settings.json");
  EXPECT_NE(text.find("\"viewDistance\": 10,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"fancyWater\": false,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"leafSway\": true,"), std::string::npos) << text;
  EXPECT_NE(Read("informes/registro.txt").find("Primer arranque: tarjeta desconocida -> preset Media"),
            std::string::npos);
}

TEST_F(SettingsStartup, FirstStartOnASoftwareRendererChoosesLowOnceAndKeepsThePlayersChoice) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under Xvfb)";
  Run();
  std::string text = Read("settings.json");
  if (Read("informes/registro.txt").find("Gráficos: OpenGL") == std::string::npos) {
    GTEST_SKIP() << "the window or the GL device did not open here";
  }
  EXPECT_NE(text.find("\"viewDistance\": 6,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"skyAmbient\": false,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"leafSway\": false,"), std::string::npos) << text;
  const std::string log = Read("informes/registro.txt");
  const size_t line = log.find("Primer arranque: llvmpipe");
  EXPECT_NE(line, std::string::npos) << log;
  EXPECT_NE(log.find("-> preset Baja", line), std::string::npos) << log;
  // One line for the first start, the one that names the card.
  EXPECT_EQ(log.find("Primer arranque"), line) << log;
  EXPECT_EQ(log.find("Primer arranque", line + 1), std::string::npos) << log;
  // The player picks a longer view; the second start is no first start and
  // keeps it.
  const size_t at = text.find("\"viewDistance\": 6,");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, std::strlen("\"viewDistance\": 6,"), "\"viewDistance\": 12,");
  std::ofstream(base_ + "/settings.json", std::ios::binary) << text;
  Run();
  EXPECT_EQ(Read("settings.json"), text);
  EXPECT_EQ(Read("informes/registro.txt").find("Primer arranque"), std::string::npos);
}

TEST_F(SettingsStartup, DamagedFileIsNeverWrittenOver) {
  std::ofstream(base_ + "/settings.json") << "{\"formatVersion\": 1,";
  Run();  // settings come before the window: no display needed here
  EXPECT_EQ(Read("settings.json"), "{\"formatVersion\": 1,");
  // The start-up problems reach the log once loading is done, past the window.
  if (std::getenv("DISPLAY") != nullptr) {
    EXPECT_NE(Read("informes/registro.txt").find("settings.json: línea 1, columna 21"), std::string::npos);
  }
}

TEST_F(SettingsStartup, NoSaveNeitherReadsNorWrites) {
  std::ofstream(base_ + "/settings.json") << "{\"formatVersion\": 1, \"fov\": 300}";
  Run("--no-save");
  EXPECT_EQ(Read("settings.json"), "{\"formatVersion\": 1, \"fov\": 300}");
  EXPECT_EQ(Read("informes/registro.txt").find("fov debe ser"), std::string::npos);
}

}  // namespace
