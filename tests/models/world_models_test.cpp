// Through the real OpenGL device under Xvfb: the render_world tool draws a
// workbench, a chest, a ladder and a ripe crop on a ledge in the sky, each
// model in its cell; a workbench turned by the wall around it is drawn
// turned; the hero's hands hold an item in first person and the whole hero
// stands where it was put in third person; and model_sheet poses and draws
// every shipped race and creature with no GL error and no mesh left behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "render/bmp_image.h"
#include "render/camera.h"

namespace {

using game::testing::Image;
using game::testing::ReadBmp;

bool HaveDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

// Runs a tool of the build folder; its output in `output`.
int RunTool(const std::string& command, std::string& output) {
  // One log per process: the tests of this file run side by side.
  const std::string log = std::string(GH_BINARY_DIR) + "/models_tool_" + std::to_string(getpid()) + ".txt";
  const int status =
      std::system(("LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 " + command + " >'" + log + "' 2>&1").c_str());
  std::ifstream in(log);
  output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(log.c_str());
  return status;
}

// The ledge: stone at y 119 from x 543 to 557 on z 60, models on it.
constexpr int32_t kWorldModelsY = 120, kZ = 60;
const float kEye[3] = {551.0f, 123.5f, 68.0f};
const float kDir[3] = {0.0f, -0.45f, -1.0f};

std::string Scene(bool workbenchOpenEast, const std::string& out) {
  std::string args = "'" + std::string(GH_BINARY_DIR) +
                     "/render_world' --seed 20261213 --view 3 --models --at 551 123.5 68 --dir 0 -0.45 -1 --out '" +
                     out + "'";
  auto block = [&](int32_t x, int32_t y, int32_t z, const char* name) {
    args += " --block " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " " + name;
  };
  for (int32_t x = 543; x <= 557; ++x) block(x, kWorldModelsY - 1, kZ, "stone");
  // The workbench backs onto the walls around it: open to +x, or to +z.
  block(544, kWorldModelsY, kZ, "workbench");
  block(543, kWorldModelsY, kZ, "stone");
  block(544, kWorldModelsY, kZ - 1, "stone");
  block(workbenchOpenEast ? 544 : 545, kWorldModelsY, workbenchOpenEast ? kZ + 1 : kZ, "stone");
  block(548, kWorldModelsY, kZ, "chest");
  block(547, kWorldModelsY, kZ, "stone");
  block(549, kWorldModelsY, kZ, "stone");
  block(548, kWorldModelsY, kZ - 1, "stone");
  block(552, kWorldModelsY, kZ, "ladder");
  block(552, kWorldModelsY, kZ - 1, "stone");
  args += " --crop 556 " + std::to_string(kWorldModelsY) + " " + std::to_string(kZ) + " 0 8";
  return args;
}

// Share of pixels around the cell's centre that are warm (wood, straw,
// gold): neither the grey stone nor the blue sky.
double WarmShare(const Image& img, int32_t cellX) {
  float vp[16];
  game::MakeViewProjection(vp, game::Vector3{kEye[0], kEye[1], kEye[2]}, game::Vector3{kDir[0], kDir[1], kDir[2]},
                           70.0f, static_cast<float>(img.width) / static_cast<float>(img.height), 0.1f, 32.0f * 5);
  float sx = 0, sy = 0, depth = 0;
  if (!game::ProjectPoint(vp, game::Vector3{cellX + 0.5f, kWorldModelsY + 0.4f, kZ + 0.5f}, sx, sy, depth)) return 0;
  const int32_t px = static_cast<int32_t>((sx * 0.5f + 0.5f) * img.width);
  const int32_t py = static_cast<int32_t>((0.5f - sy * 0.5f) * img.height);
  int warm = 0, all = 0;
  for (int32_t y = py - 8; y <= py + 8; ++y)
    for (int32_t x = px - 8; x <= px + 8; ++x, ++all) {
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const uint8_t* p = img.At(x, y);
      warm += p[2] > p[0] + 25 ? 1 : 0;
    }
  return static_cast<double>(warm) / all;
}

// Pixel difference over the box around a cell between two pictures.
double Difference(const Image& a, const Image& b, int32_t cellX) {
  float vp[16];
  game::MakeViewProjection(vp, game::Vector3{kEye[0], kEye[1], kEye[2]}, game::Vector3{kDir[0], kDir[1], kDir[2]},
                           70.0f, static_cast<float>(a.width) / static_cast<float>(a.height), 0.1f, 32.0f * 5);
  float sx = 0, sy = 0, depth = 0;
  game::ProjectPoint(vp, game::Vector3{cellX + 0.5f, kWorldModelsY + 0.4f, kZ + 0.5f}, sx, sy, depth);
  const int32_t px = static_cast<int32_t>((sx * 0.5f + 0.5f) * a.width);
  const int32_t py = static_cast<int32_t>((0.5f - sy * 0.5f) * a.height);
  double sum = 0;
  int n = 0;
  for (int32_t y = py - 20; y <= py + 20; ++y)
    for (int32_t x = px - 20; x <= px + 20; ++x, ++n) {
      if (x < 0 || y < 0 || x >= a.width || y >= a.height) continue;
      for (int c = 0; c < 3; ++c) sum += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
    }
  return sum / n;
}

TEST(WorldModels, EachModelStandsInItsCellTurnedByItsFacing) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (run under Xvfb)";
  const std::string dir = GH_BINARY_DIR;
  std::string output;
  const std::string east = dir + "/world_models_east.bmp", south = dir + "/world_models_south.bmp";
  const int status = RunTool(Scene(true, east), output);
  if (output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << output;
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("error GL 0x0\n"), std::string::npos) << output;
  ASSERT_EQ(RunTool(Scene(false, south), output), 0) << output;
  Image a, b;
  ASSERT_TRUE(ReadBmp(east, a));
  ASSERT_TRUE(ReadBmp(south, b));
  for (int32_t x : {544, 548, 552, 556}) EXPECT_GT(WarmShare(a, x), 0.15) << "cell x " << x;
  // Only the workbench turned between the two pictures.
  EXPECT_GT(Difference(a, b, 544), 8.0);
  EXPECT_LT(Difference(a, b, 548), 1.0);
  EXPECT_LT(Difference(a, b, 556), 1.0);
}

TEST(WorldModels, EveryRaceAndCreatureIsPosedAndDrawn) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (run under Xvfb)";
  const std::string dir = GH_BINARY_DIR;
  std::string output;
  const int status = RunTool("'" + dir + "/model_sheet' --pages figures --mods '" + std::string(GH_SOURCE_DIR) +
                                 "/mods' --out '" + dir + "/model_sheet_figures.bmp'",
                             output);
  if (output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << output;
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("error GL 0x0, 0 mallas sin liberar"), std::string::npos) << output;
  EXPECT_EQ(output.find("Modelo '"), std::string::npos) << output;  // no model problem reported
  Image sheet;
  ASSERT_TRUE(ReadBmp(dir + "/model_sheet_figures.bmp", sheet));
  EXPECT_EQ(sheet.width, 1280);
  EXPECT_GE(sheet.height, 720 * 2);
}

}  // namespace

namespace {

// Mean difference per channel over a rectangle given in shares of the picture.
double RegionDifference(const Image& a, const Image& b, double x0, double y0, double x1, double y1) {
  double sum = 0;
  int n = 0;
  for (int32_t y = static_cast<int32_t>(y0 * a.height); y < static_cast<int32_t>(y1 * a.height); ++y)
    for (int32_t x = static_cast<int32_t>(x0 * a.width); x < static_cast<int32_t>(x1 * a.width); ++x, ++n)
      for (int c = 0; c < 3; ++c) sum += std::abs(a.At(x, y)[c] - b.At(x, y)[c]);
  return n > 0 ? sum / (3.0 * n) : 0;
}

std::string HeroScene(const std::string& hero, const std::string& out) {
  std::string args = "'" + std::string(GH_BINARY_DIR) +
                     "/render_world' --seed 20261213 --view 3 --models --at 551 121.5 64 --dir 0 -0.3 -1 --out '" +
                     out + "'";
  for (int32_t x = 543; x <= 557; ++x) args += " --block " + std::to_string(x) + " 119 60 stone";
  return args + " " + hero;
}

// The hero's hands hold the sword at the lower right of the view, and in
// third person the whole figure stands on the ledge where it was put; an
// unknown race is refused.
TEST(WorldModels, TheHeroInFirstAndThirdPerson) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display (run under Xvfb)";
  const std::string dir = GH_BINARY_DIR;
  const std::string bare = dir + "/world_models_bare.bmp", hands = dir + "/world_models_hands.bmp",
                    figure = dir + "/world_models_hero.bmp";
  std::string output;
  const int status = RunTool(HeroScene("--hero elfo bronze_sword", bare), output);
  if (output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
  EXPECT_NE(output.find("no hay raza elfo"), std::string::npos) << output;
  ASSERT_EQ(RunTool(HeroScene("--hero human bronze_sword", hands), output), 0) << output;
  EXPECT_NE(output.find("error GL 0x0\n"), std::string::npos) << output;
  ASSERT_EQ(
      RunTool(HeroScene("--hero orc bronze_sword --offhand iron_shield --third 550.5 120 60.5 0.4", figure), output), 0)
      << output;
  EXPECT_NE(output.find("error GL 0x0\n"), std::string::npos) << output;
  Image a, b, c;
  ASSERT_TRUE(ReadBmp(bare, a));
  ASSERT_TRUE(ReadBmp(hands, b));
  ASSERT_TRUE(ReadBmp(figure, c));
  // The hands and the blade: the lower middle and right; the sky above the
  // ledge's left end is left alone.
  EXPECT_GT(RegionDifference(a, b, 0.55, 0.6, 0.8, 1.0), 8.0);
  EXPECT_LT(RegionDifference(a, b, 0.0, 0.0, 0.3, 0.3), 0.5);
  // The figure stands over the cell in front of the eye, about a block and
  // a half tall; nothing else changes.
  float vp[16];
  game::MakeViewProjection(vp, game::Vector3{551, 121.5f, 64}, game::Vector3{0, -0.3f, -1}, 70.0f,
                           static_cast<float>(c.width) / static_cast<float>(c.height), 0.1f, 32.0f * 5);
  float fx = 0, fy = 0, head = 0, depth = 0;
  ASSERT_TRUE(game::ProjectPoint(vp, game::Vector3{550.5f, 120.2f, 60.5f}, fx, fy, depth));
  ASSERT_TRUE(game::ProjectPoint(vp, game::Vector3{550.5f, 121.2f, 60.5f}, fx, head, depth));
  const double x = fx * 0.5 + 0.5, yFeet = 0.5 - fy * 0.5, yHead = 0.5 - head * 0.5;
  EXPECT_GT(RegionDifference(a, c, x - 0.02, yHead, x + 0.02, yFeet), 8.0);
  EXPECT_LT(RegionDifference(a, c, 0.0, 0.0, 0.25, 0.25), 0.5);
  EXPECT_LT(RegionDifference(a, c, 0.0, 0.6, 0.3, 1.0), 0.5);
}

}  // namespace
