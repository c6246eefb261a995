// Screenshots and fault reports in a play session drawn by the real OpenGL
// device: the screenshot key without Shift keeps the world alone, with Shift
// the interface too (the two files compared by ImageMagick where the HUD's
// hotbar lies); two reports filed at once leave two complete folders, each
// with its picture, and the hero's file is found under the name its loader
// gives it, however the hero is called.

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/shell.h"
#include "app/ui/font.h"
#include "core/temp_folder.h"
#include "device_session.h"
#include "player/hero.h"
#include "session/pause/captures.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kF12 = 123;
constexpr uint8_t kShift = 16;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How many pixels of the rectangle differ by more than a tenth, as
// ImageMagick counts them; -1 when it cannot tell.
long DifferingPixels(const std::string& a, const std::string& b, const char* crop) {
  const std::string command =
      "compare -metric AE -fuzz 10% \"" + a + "[" + crop + "]\" \"" + b + "[" + crop + "]\" null: 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  char line[128] = {};
  const bool read = fgets(line, sizeof line, p) != nullptr;
  const int status = pclose(p);
  if (!read || (status != 0 && WEXITSTATUS(status) > 1)) return -1;
  return std::strtol(line, nullptr, 10);
}

std::vector<fs::path> Shots(const fs::path& folder) {
  std::vector<fs::path> shots;
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder)) shots.push_back(e.path());
  std::sort(shots.begin(), shots.end());
  return shots;
}

TEST(SessionCaptures, ScreenshotsWithAndWithoutTheInterfaceAndTwoCompleteReports) {
  TempFolder base;
  Shell shell;
  shell.baseFolder = base.wide;
  shell.modsFolder = base / L"mods";  // the screenshots folder sits beside it
  test::DeviceSession d;
  constexpr uint32_t kW = 480, kH = 270;
  const bool opened = d.Open(kW, kH, [&](test::DeviceSession& ds) {
    LoadGlyphFontFromMods(shell.font, Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"));
    if (shell.font.loaded) ds.device.UploadFontTexture(shell.font.pixels.data(), 256, 256);
    shell.ui.SetFont(shell.font);
    ds.app.shell = &shell;
  });
  if (!opened) GTEST_SKIP() << "no X display with a GLX configuration (run under Xvfb)";
  if (!shell.font.loaded) GTEST_SKIP() << "the glyph atlas is not in mods";
  SessionState& s = *d.state;
  s.platform.hud = &shell.ui;
  s.clock.stopped = true;
  s.sky.weather.mode = 1;  // clear: nothing falls between the two pictures
  s.view.camera.pitch = 0.2f;
  ASSERT_TRUE(d.Frames(3));

  const fs::path shots = base.native + "/screenshots";
  d.window.keyPressed[kF12] = 1;
  ASSERT_TRUE(d.Frames(1));
  EXPECT_EQ(s.statusText.rfind("Captura guardada: screenshots/", 0), 0u) << s.statusText;
  d.window.keyDown[kShift] = 1;
  d.window.keyPressed[kF12] = 1;
  ASSERT_TRUE(d.Frames(1));
  d.window.keyDown[kShift] = 0;
  const std::vector<fs::path> taken = Shots(shots);
  ASSERT_EQ(taken.size(), 2u);
  // Kept in the build folder for a person to look at.
  fs::copy_file(taken[0], fs::path(GH_BINARY_DIR) / "capture_world.bmp", fs::copy_options::overwrite_existing);
  fs::copy_file(taken[1], fs::path(GH_BINARY_DIR) / "capture_with_hud.bmp", fs::copy_options::overwrite_existing);
  // The hotbar is drawn at the bottom centre of the HUD: only the picture
  // taken with Shift shows it; a patch of the world right of the crosshair,
  // where the HUD draws nothing, is the same in both.
  const long hotbar = DifferingPixels(taken[0].string(), taken[1].string(), "256x36+112+228");
  const long world = DifferingPixels(taken[0].string(), taken[1].string(), "100x30+260+145");
  if (hotbar < 0) GTEST_SKIP() << "ImageMagick's compare is not installed";
  EXPECT_GT(hotbar, 256 * 36 / 10);
  EXPECT_LT(world, 100 * 30 / 20);

  // Two reports at once, for a hero whose name would climb out of the
  // characters folder as a raw path.
  s.heroName = "../secreto";
  s.charactersFolder = base / L"characters";
  const std::wstring heroFile = HeroFilePath(s.charactersFolder, s.heroName);
  CreateDirectories(s.charactersFolder);
  ASSERT_TRUE(WriteFileBytes(heroFile, "{\"name\":\"x\"}", 12, false, false, nullptr));
  ASSERT_TRUE(WriteFileBytes(base / L"secreto.json", "no", 2, false, false, nullptr));
  for (int i = 0; i < 2; ++i) {
    s.screens.faultReportRequested = true;
    FileFaultReportWhenAsked(s);
    ASSERT_TRUE(s.captures.request.requested);
    ASSERT_TRUE(d.Frames(1));  // the frame's end takes the picture that completes it
    EXPECT_EQ(s.statusText.rfind("Informe guardado en informes/informe_", 0), 0u) << s.statusText;
  }
  const std::vector<fs::path> reports = Shots(base.native + "/informes");
  ASSERT_EQ(reports.size(), 2u);
  for (const fs::path& r : reports) {
    for (const char* f : {"informe.txt", "captura.bmp", "personaje.json"}) EXPECT_TRUE(fs::exists(r / f)) << r << f;
    EXPECT_EQ(ReadAll(r / "personaje.json"), "{\"name\":\"x\"}");
    EXPECT_NE(ReadAll(r / "informe.txt").find("Personaje: ../secreto, nivel 1\r\n"), std::string::npos);
  }
  d.Close();
}

}  // namespace
}  // namespace game
