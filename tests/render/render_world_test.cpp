// The render_world tool on a real display: a generated world seen from its
// spawn point through the OpenGL device. The picture it writes stays in the
// build folder (render_world_spawn.bmp) for a person to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"
#include "render/bmp_image.h"

namespace {

using game::kQualityPresets;
using game::QualityPreset;
using game::testing::Image;
using game::testing::ReadBmp;

// The clear colour of the tool's midday sky, as bytes.
bool IsSky(const uint8_t* p) {
  const int b = p[0], g = p[1], r = p[2];
  return std::abs(r - 135) <= 6 && std::abs(g - 184) <= 6 && std::abs(b - 242) <= 6;
}

double SkyShare(const Image& img, int32_t y0, int32_t y1) {
  size_t sky = 0, all = 0;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = 0; x < img.width; x += 4, ++all) sky += IsSky(img.At(x, y)) ? 1 : 0;
  return all ? static_cast<double>(sky) / static_cast<double>(all) : 0.0;
}

TEST(RenderWorldTool, SpawnViewHasSkyAboveAndTerrainBelow) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  const std::string dir = GH_BINARY_DIR;
  const std::string bmp = dir + "/render_world_spawn.bmp";
  const std::string log = dir + "/render_world_spawn.txt";
  std::remove(bmp.c_str());
  const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 '" + dir +
                              "/render_world' --seed 20261213 --view 6 --out '" + bmp + "' >'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream logFile(log);
  const std::string output((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  if (output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << output;
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("error GL 0x0\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("sin liberar"), std::string::npos) << output;
  EXPECT_EQ(output.find("no termin"), std::string::npos) << output;

  Image img;
  ASSERT_TRUE(ReadBmp(bmp, img)) << bmp;
  EXPECT_EQ(img.width, 1280);
  EXPECT_EQ(img.height, 720);
  // The top tenth is open sky; the bottom third is ground, not sky.
  EXPECT_GT(SkyShare(img, 0, img.height / 10), 0.8);
  EXPECT_LT(SkyShare(img, img.height * 2 / 3, img.height), 0.05);
  // The ground is lit and shaded, not a flat fill.
  std::vector<int> lows;
  int distinct = 0;
  uint32_t last = 0;
  for (int32_t x = 0; x < img.width; x += 8) {
    const uint8_t* p = img.At(x, img.height - 40);
    const uint32_t c = p[0] | (p[1] << 8) | (p[2] << 16);
    if (c != last) ++distinct;
    last = c;
  }
  EXPECT_GT(distinct, 10);
}

// Runs the tool from high above the spawn of the test world, with and
// without far terrain; the log and the picture come back.
struct ToolRun {
  int status = -1;
  std::string output;
  Image image;
};
ToolRun RunTool(const std::string& args, const std::string& name) {
  const std::string dir = GH_BINARY_DIR;
  const std::string bmp = dir + "/" + name + ".bmp", log = dir + "/" + name + ".txt";
  std::remove(bmp.c_str());
  const std::string command = "LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0 '" + dir + "/render_world' " + args +
                              " --out '" + bmp + "' >'" + log + "' 2>&1";
  ToolRun run;
  run.status = std::system(command.c_str());
  std::ifstream logFile(log);
  run.output.assign((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
  ReadBmp(bmp, run.image);
  return run;
}

// The far terrain fills the band between the edge of the loaded ground and
// the sky that is empty without it; every far mesh goes back to the device.
// The pictures stay in the build folder (render_world_high.bmp,
// render_world_horizon.bmp) to look at the seam.
TEST(RenderWorldTool, HorizonFillsTheDistanceBeyondTheLoadedGround) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  const std::string view = "--seed 20261213 --view 4 --at 544 125 64 --dir 0.8 -0.2 0.56";
  const ToolRun near = RunTool(view, "render_world_high");
  if (near.output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << near.output;
  const ToolRun far = RunTool(view + " --horizon 1", "render_world_horizon");
  for (const ToolRun* r : {&near, &far}) {
    ASSERT_EQ(r->status, 0) << r->output;
    EXPECT_NE(r->output.find("error GL 0x0\n"), std::string::npos) << r->output;
    EXPECT_EQ(r->output.find("sin liberar"), std::string::npos) << r->output;
    EXPECT_EQ(r->output.find("no termin"), std::string::npos) << r->output;
    ASSERT_EQ(r->image.width, 1280);
  }
  EXPECT_NE(far.output.find("losetas lejanas"), std::string::npos) << far.output;
  // Rows a little above the middle: beyond the loaded ground, below the sky.
  const int32_t y0 = far.image.height * 40 / 100, y1 = far.image.height * 55 / 100;
  const double without = SkyShare(near.image, y0, y1), with = SkyShare(far.image, y0, y1);
  EXPECT_LT(with, without - 0.3) << "sky share " << without << " without far terrain, " << with << " with it";
  // The top stays sky.
  EXPECT_GT(SkyShare(far.image, 0, far.image.height / 10), 0.8);
}

// The structures as the tool draws them: a desert village, the north gate
// of a walled city and the boss room of a dungeon, in the world of seed 5
// (a scan found all three within one 512-block area). Pictures stay in the
// build folder as render_world_<name>.bmp.
TEST(RenderWorldTool, StructureViewsDrawWithoutGlErrors) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  struct View {
    const char* name;
    const char* args;
  };
  const View kViews[] = {
      {"render_world_village", "--seed 5 --view 3 --at 196 92 2790 --dir 0.35 -0.5 1"},
      {"render_world_city_gate", "--seed 5 --view 3 --at 169.5 84 2545 --dir 0 -0.28 1"},
      {"render_world_dungeon_room", "--seed 5 --view 3 --at 71 45.6 2744 --dir 1 -0.15 0.9"},
  };
  for (const View& v : kViews) {
    const ToolRun run = RunTool(v.args, v.name);
    if (run.output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << run.output;
    ASSERT_EQ(run.status, 0) << v.name << ": " << run.output;
    EXPECT_NE(run.output.find("error GL 0x0\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("render_world: mods/"), std::string::npos)
        << "structure files with faults: " << run.output;
    ASSERT_EQ(run.image.width, 1280) << v.name;
    // Whatever the view, the lower half shows the structure, not the sky.
    EXPECT_LT(SkyShare(run.image, run.image.height / 2, run.image.height), 0.05) << v.name;
  }
}

// --costs draws the same view at the low preset with each drawing setting
// on in turn: every quality draws without a GL error, and each line says
// what the setting costs against the low preset.
TEST(RenderWorldTool, CostsOfTheSettingsAreMeasuredWithoutGlErrors) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  const ToolRun run = RunTool("--seed 20261213 --view 2 --costs 1", "render_world_costs");
  if (run.output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << run.output;
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("error GL 0x0\n"), std::string::npos) << run.output;
  for (const char* name :
       {"Baja", "Color y tono", "Agua detallada", "Rayos y destello solar", "Antialiasing x4", "Escala 0,5"}) {
    EXPECT_NE(run.output.find(std::string("render_world: coste ") + name), std::string::npos) << name << run.output;
  }
  EXPECT_NE(run.output.find(" ms CPU  x1.00\n"), std::string::npos) << run.output;
}

// How far two pictures of the same size differ: the mean difference of a
// channel, and the share of pixels whose largest channel difference is over
// 24 (an edge moved, a block changed colour).
struct PictureDifference {
  double meanChannel = 0;
  double changedShare = 0;
};
PictureDifference ComparePictures(const Image& a, const Image& b) {
  PictureDifference d;
  const size_t pixels = static_cast<size_t>(a.width) * a.height;
  size_t changed = 0;
  double sum = 0;
  for (size_t i = 0; i < pixels; ++i) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(a.bgra[i * 4 + c] - b.bgra[i * 4 + c]);
      sum += diff;
      largest = std::max(largest, diff);
    }
    changed += largest > 24 ? 1 : 0;
  }
  d.meanChannel = pixels ? sum / (3.0 * static_cast<double>(pixels)) : 0;
  d.changedShare = pixels ? static_cast<double>(changed) / static_cast<double>(pixels) : 0;
  return d;
}

unsigned long long TrianglesOf(const std::string& log) {
  const size_t at = log.find(" triángulos");
  if (at == std::string::npos) return 0;
  const size_t start = log.rfind(' ', at - 1);
  return std::strtoull(log.c_str() + start + 1, nullptr, 10);
}

// The land seen from high above at view 6, three ways: every face and only
// full meshes (the picture as it was), only the faces that can face the eye
// (the same picture), and the game's automatic coarse meshes for the far
// columns (the same within a small tolerance), with fewer triangles each.
TEST(RenderWorldTool, FewerTrianglesKeepThePicture) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  const std::string view = "--seed 20261213 --view 6 --at 544 125 64 --dir 0.8 -0.2 0.56";
  const char* names[3] = {"render_world_every_face", "render_world_facing_faces", "render_world_coarse_far"};
  struct Cleanup {
    const char* const* names;
    ~Cleanup() {
      for (int i = 0; i < 3; ++i)
        for (const char* ext : {".bmp", ".txt"})
          std::remove((std::string(GH_BINARY_DIR) + "/" + names[i] + ext).c_str());
    }
  } cleanup{names};
  const ToolRun every = RunTool(view + " --all-faces", names[0]);
  if (every.output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << every.output;
  const ToolRun facing = RunTool(view, names[1]);
  const ToolRun coarse = RunTool(view + " --lod auto", names[2]);
  for (const ToolRun* r : {&every, &facing, &coarse}) {
    ASSERT_EQ(r->status, 0) << r->output;
    EXPECT_NE(r->output.find("error GL 0x0\n"), std::string::npos) << r->output;
    ASSERT_EQ(r->image.width, 1280);
    ASSERT_EQ(r->image.height, 720);
  }
  EXPECT_NE(coarse.output.find("detalle 4/5"), std::string::npos) << coarse.output;
  const PictureDifference culled = ComparePictures(every.image, facing.image);
  EXPECT_LT(culled.meanChannel, 0.01);
  EXPECT_LT(culled.changedShare, 0.0001);
  const PictureDifference far = ComparePictures(every.image, coarse.image);
  EXPECT_LT(far.meanChannel, 1.0);
  EXPECT_LT(far.changedShare, 0.02);
  const unsigned long long all = TrianglesOf(every.output), fewer = TrianglesOf(facing.output),
                           fewest = TrianglesOf(coarse.output);
  EXPECT_GT(all, 0u) << every.output;
  EXPECT_LT(fewer, all) << facing.output;
  EXPECT_LT(fewest, fewer) << coarse.output;
}

// The sections wholly behind the solid ground near the eye are left out,
// and so are those whose box the land drawn before them hides (the tool
// draws a frame first so that the tests have answered): at the spawn of a
// hilly world, at full detail and with the game's coarse far meshes, the
// picture is the same as when every section is drawn, with far fewer
// triangles.
TEST(RenderWorldTool, SectionsBehindTheGroundAreLeftOutAndThePictureStays) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  struct Variant {
    const char* name;
    const char* args;
  };
  const Variant variants[] = {
      {"render_world_ground_full", "--seed 4242 --view 6 --models"},
      {"render_world_ground_coarse", "--seed 4242 --view 6 --models --lod auto"},
  };
  for (const Variant& v : variants) {
    const std::string hiddenName = std::string(v.name) + "_hidden", allName = std::string(v.name) + "_all";
    const ToolRun hidden = RunTool(v.args, hiddenName);
    if (hidden.output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display";
    const ToolRun all = RunTool(std::string(v.args) + " --no-occlusion", allName);
    for (const std::string& name : {hiddenName, allName})
      for (const char* ext : {".bmp", ".txt"}) std::remove((std::string(GH_BINARY_DIR) + "/" + name + ext).c_str());
    ASSERT_EQ(hidden.status, 0) << hidden.output;
    ASSERT_EQ(all.status, 0) << all.output;
    ASSERT_EQ(hidden.image.width, all.image.width);
    ASSERT_EQ(hidden.image.height, all.image.height);
    EXPECT_EQ(all.output.find(" 0 secciones ocultas") == std::string::npos, false) << all.output;
    EXPECT_EQ(hidden.output.find(" 0 secciones ocultas"), std::string::npos) << hidden.output;
    // Stalactites in the caves under the spawn are left out with them.
    EXPECT_NE(hidden.output.find("bloques con modelo ocultos"), std::string::npos) << hidden.output;
    EXPECT_EQ(hidden.output.find(" 0 bloques con modelo ocultos"), std::string::npos) << hidden.output;
    EXPECT_EQ(hidden.output.find(" 0 secciones ocultas por lo ya dibujado"), std::string::npos) << hidden.output;
    EXPECT_NE(hidden.output.find("secciones ocultas por lo ya dibujado"), std::string::npos) << hidden.output;
    const PictureDifference d = ComparePictures(hidden.image, all.image);
    EXPECT_LT(d.changedShare, 0.0005) << v.name;
    const unsigned long long fewer = TrianglesOf(hidden.output), every = TrianglesOf(all.output);
    EXPECT_LT(fewer * 10, every * 8) << v.name << "\n" << hidden.output << all.output;
  }
}

// The terrain draws the tool counted with a shading whose name holds
// `part`, from its line "dibujos del terreno por sombreado: sencillo N
// +mena N ... +mena+dibujo+agua N".
unsigned ShadingDraws(const std::string& log, const std::string& part) {
  const size_t line = log.find("por sombreado:");
  if (line == std::string::npos) return 0;
  std::istringstream words(log.substr(line + 14, log.find('\n', line) - line - 14));
  std::string name;
  unsigned count = 0, sum = 0;
  while (words >> name >> count)
    if (name.find(part) != std::string::npos) sum += count;
  return sum;
}

// The terrain draws each mesh with the program its blocks need (without
// the water, ore or pattern code where the mesh has none): drawn again with
// every mesh in the full program, the same land has the same pixels at the
// default effects and at every preset, over water and ore from high above
// and at a city gate of patterned stone.
TEST(RenderWorldTool, EachMeshShadedOnlyForWhatItHoldsKeepsThePicture) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display (run under Xvfb)";
  struct View {
    const char* name;
    const char* args;
    const char* needs;  // a part of the shader the view must use
  };
  const View kViews[] = {
      {"render_world_shading_high", "--seed 20261213 --view 3 --at 544 125 64 --dir 0.8 -0.2 0.56", "agua"},
      {"render_world_shading_gate", "--seed 5 --view 3 --at 169.5 84 2545 --dir 0 -0.28 1", "dibujo"},
  };
  for (const View& v : kViews) {
    const ToolRun run = RunTool(std::string(v.args) + " --compare-shading", v.name);
    for (const char* ext : {".bmp", ".txt"}) std::remove((std::string(GH_BINARY_DIR) + "/" + v.name + ext).c_str());
    if (run.output.find("no hay pantalla X") != std::string::npos) GTEST_SKIP() << "no GLX display: " << run.output;
    ASSERT_EQ(run.status, 0) << v.args << run.output;
    EXPECT_NE(run.output.find("error GL 0x0\n"), std::string::npos) << run.output;
    std::vector<std::string> qualities = {"pedida"};
    for (const QualityPreset& p : kQualityPresets) qualities.emplace_back(p.name);
    for (const std::string& quality : qualities) {
      EXPECT_NE(run.output.find("con todo el sombreado (" + quality + "), 0 píxeles distintos"), std::string::npos)
          << v.name << " at " << quality << ": " << run.output;
    }
    // The plain program and the ones the view is about both drew.
    EXPECT_GT(ShadingDraws(run.output, "sencillo"), 0u) << v.args << run.output;
    EXPECT_GT(ShadingDraws(run.output, v.needs), 0u) << v.args << run.output;
  }
}

}  // namespace
